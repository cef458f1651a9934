#include "platform/process_memory.h"

#include <QFile>

#if defined(__linux__)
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
