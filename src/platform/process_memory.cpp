#include "platform/process_memory.h"

#include <QFile>

#include <atomic>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

qint64 residentBytes() {
#if defined(__linux__)
    // "size resident shared ..." in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return -1;
    bool ok = false;
    const qint64 pages = fields[1].toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
#else
    return -1;
#endif
}

qint64 residentFileBytes() {
#if defined(__linux__)
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 3) return -1;
    bool ok = false;
    const qint64 pages = fields[2].toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
#else
    return -1;
#endif
}

qint64 heapInUseBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

qint64 peakResidentBytes() {
#if defined(__linux__)
    // A line "VmHWM:   12345 kB" among others.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:")) continue;
        QByteArray value = line.mid(6).trimmed();
        if (!value.endsWith(" kB")) return -1;
        value.chop(3);
        bool ok = false;
        const qint64 kb = value.trimmed().toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    }
    return -1;
#else
    return -1;
#endif
}

bool resetPeakResident() {
#if defined(__linux__)
    // "5" resets the peak resident figure to the present one (Linux 4.0 on).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly)) return false;
    return refs.write("5") == 1 && refs.flush();
#else
    return false;
#endif
}

void useOneAllocatorHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

#if defined(__GLIBC__) && defined(__linux__)
namespace {
// The allocator's own default padding (mallopt(3)).
constexpr int kDefaultTopPad = 128 * 1024;
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
// The first of the bulk reads that overlap (nested, or on other threads) sets
// the padding; the last to end puts the default back.
std::mutex gBulkReadsLock;
int gBulkReads = 0;
bool gTopPadded = false;
// The heap's end up to which its growth is backed; 0 once backing failed
// (an older system: the pages then fault in one by one, as without this).
std::atomic<quintptr> gBackedEnd{0};
std::atomic<bool> gBacking{false};
} // namespace

BulkHeapGrowth::BulkHeapGrowth() {
    const std::lock_guard<std::mutex> hold(gBulkReadsLock);
    if (gBulkReads++ == 0) {
        gTopPadded = mallopt(M_TOP_PAD, int(kStepBytes)) == 1;
        if (gTopPadded) gBackedEnd = quintptr(sbrk(0));
        gBacking = gTopPadded;
    }
    active_ = gTopPadded && gBackedEnd != 0;
}

BulkHeapGrowth::~BulkHeapGrowth() {
    const std::lock_guard<std::mutex> hold(gBulkReadsLock);
    if (--gBulkReads > 0 || !gTopPadded) return;
    gBacking = false;
    gTopPadded = false;
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

void BulkHeapGrowth::noticeGrowthOfAnyRead() {
    if (gBacking.load(std::memory_order_relaxed)) backGrowth();
}

void BulkHeapGrowth::backGrowth() {
    if (quintptr(sbrk(0)) == gBackedEnd.load(std::memory_order_relaxed)) return;
    const std::lock_guard<std::mutex> hold(gBulkReadsLock);
    const quintptr backed = gBackedEnd;
    const quintptr end = quintptr(sbrk(0));
    if (backed == 0 || end == backed) return;
    if (end < backed) {
        gBackedEnd = end; // the heap was trimmed: its next growth is new memory again
        return;
    }
    // The heap grew (by a step at least): its new pages are backed now, in one
    // call. Pages the records already use are skipped by the system. Small
    // pages: a large one must be found whole and zeroed whole, which on a
    // busy machine took several times as long as the small pages it stands
    // for (a 100,000-item catalogue read in two to four seconds of processor
    // time instead of one).
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (backed + page - 1) & ~(page - 1);
    if (end > from) {
        void* at = reinterpret_cast<void*>(from);
        if (madvise(at, end - from, MADV_POPULATE_WRITE) != 0) {
            gBackedEnd = 0;
            return;
        }
    }
    gBackedEnd = end;
}
#else
BulkHeapGrowth::BulkHeapGrowth() = default;
BulkHeapGrowth::~BulkHeapGrowth() = default;
void BulkHeapGrowth::noticeGrowthOfAnyRead() {}
void BulkHeapGrowth::backGrowth() {}
#endif
