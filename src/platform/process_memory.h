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

// Backs the memory a bulk read is about to fill (a box read into memory) in
// large steps: while it lives, the allocator's heap grows by kStepBytes at a
// time, and each growth is backed by the system in one call when noticed
// (noticeGrowth, called between records) instead of one page fault per page
// as the records are built, which on a virtual machine costs tens of
// microseconds each. What is not used is given back after it, as before.
// Where the platform has no such calls it does nothing.
class BulkHeapGrowth {
public:
    static constexpr qint64 kStepBytes = 32 << 20;
    BulkHeapGrowth();
    ~BulkHeapGrowth();
    BulkHeapGrowth(const BulkHeapGrowth&) = delete;
    BulkHeapGrowth& operator=(const BulkHeapGrowth&) = delete;
    void noticeGrowth() {
        if (active_) backGrowth();
    }
    // The bytes backed ahead so far (for the tests).
    qint64 backedBytes() const { return backed_; }

private:
    void backGrowth();
    bool active_ = false;
    quintptr end_ = 0; // the heap's end last seen
    qint64 backed_ = 0;
};
