#pragma once

#include <QtGlobal>

// What the process holds in memory, for the figures of the benchmarks.

// The resident memory of this process in bytes; -1 where the platform does
// not tell.
qint64 residentBytes();

// The highest resident memory of this process in bytes since it started, or
// since resetPeakResident; -1 where the platform does not tell.
qint64 peakResidentBytes();

// Starts the peak anew at the present resident memory. False where the
// platform cannot: the peak then still counts from the start of the process.
bool resetPeakResident();

// Hands memory that the allocator keeps after it was freed back to the
// system where it can, so that a resident figure shows what is in use.
void releaseFreedMemory();
