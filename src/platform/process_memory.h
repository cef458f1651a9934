#pragma once

#include <QtGlobal>

// What the process holds in memory, for the figures of the benchmarks.

// The resident memory of this process in bytes; -1 where the platform does
// not tell.
qint64 residentBytes();

// Of the resident memory, the pages shared with files (the libraries, mapped
// files) in bytes; -1 where the platform does not tell.
qint64 residentFileBytes();

// The bytes the allocator has handed out and not had back (the live heap);
// -1 where the allocator does not tell.
qint64 heapInUseBytes();

// The highest resident memory of this process in bytes since it started, or
// since resetPeakResident; -1 where the platform does not tell.
qint64 peakResidentBytes();

// Starts the peak anew at the present resident memory. False where the
// platform cannot: the peak then still counts from the start of the process.
bool resetPeakResident();

// Has every thread allocate from the one heap the main thread grows, instead
// of a heap of its own for each thread that allocates. A large box is read,
// and its records made, on a worker: in a heap of its own the allocator grows
// that heap a page at a time (a system call and a fault for every page), while
// the main heap grows in large steps that BulkHeapGrowth backs in one call,
// which made a 100,000-item catalogue's offline start take about a third more
// processor time. Call it first thing in main, before any thread is started:
// the allocator fixes the number of its heaps when a second thread first
// allocates. Does nothing where the allocator has no such setting.
void useOneAllocatorHeap();

// Hands memory that the allocator keeps after it was freed back to the
// system where it can, so that a resident figure shows what is in use.
void releaseFreedMemory();

// Backs the memory a bulk read is about to fill (a box read into memory, a
// catalogue built from a reply) in large steps: while one lives, the
// allocator's heap grows by kStepBytes at a time, and each growth is backed
// by the system in one call when noticed (noticeGrowth, called between
// records) instead of one page fault per page as the records are built. The
// pages are the system's small ones: large pages, each found and zeroed
// whole, made a bulk read several times slower on a busy machine. What is
// not used is given back after it, as before.
// Reads may overlap (nested, or on several threads): each one's notices back
// whatever the heap grew by since the last. Where the platform has no such
// calls it does nothing.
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
    // The same from code that reads inside a bulk read it does not hold (the
    // records of a list): backs the growth while any bulk read lives.
    static void noticeGrowthOfAnyRead();

private:
    static void backGrowth();
    bool active_ = false;
};
