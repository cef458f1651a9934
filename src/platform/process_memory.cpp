#include "platform/process_memory.h"

#include <QFile>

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
} // namespace

BulkHeapGrowth::BulkHeapGrowth() {
    const std::lock_guard<std::mutex> hold(gBulkReadsLock);
    if (gBulkReads++ > 0) return;
    gTopPadded = mallopt(M_TOP_PAD, int(kStepBytes)) == 1;
    if (!gTopPadded) return;
    active_ = true;
    end_ = quintptr(sbrk(0));
}

BulkHeapGrowth::~BulkHeapGrowth() {
    const std::lock_guard<std::mutex> hold(gBulkReadsLock);
    if (--gBulkReads > 0 || !gTopPadded) return;
    gTopPadded = false;
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

void BulkHeapGrowth::backGrowth() {
    const quintptr end = quintptr(sbrk(0));
    if (end <= end_) {
        end_ = end;
        return;
    }
    // The heap grew (by a step at least): its new pages are backed now, in one
    // call. Pages the records already use are skipped by the system.
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (end_ + page - 1) & ~(page - 1);
    if (end > from && madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE) == 0)
        backed_ += qint64(end - from);
    else if (end > from)
        active_ = false; // an older system: the pages fault in one by one, as without this
    end_ = end;
}
#else
BulkHeapGrowth::BulkHeapGrowth() = default;
BulkHeapGrowth::~BulkHeapGrowth() = default;
void BulkHeapGrowth::backGrowth() {}
#endif
