#pragma once

#include <QtGlobal>

// What the process holds in memory, for the figures of the benchmarks.

// The resident memory of this process in bytes; -1 where the platform does
// not tell.
qint64 residentBytes();

// Hands memory that the allocator keeps after it was freed back to the
// system where it can, so that a resident figure shows what is in use.
void releaseFreedMemory();
