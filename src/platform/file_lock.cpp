#include "platform/file_lock.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#endif

bool ExclusiveFileLock::open(QString* error) {
    if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    if (error) *error = file_.fileName() + ": " + file_.errorString();
    return false;
}

bool ExclusiveFileLock::tryLock(QString* error) {
    if (locked_) return true;
#ifdef Q_OS_WIN
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file_.handle()));
    OVERLAPPED overlapped = {};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &overlapped)) {
        locked_ = true;
        return true;
    }
    if (error) *error = "Could not lock " + file_.fileName() + ": error " + QString::number(GetLastError());
#else
    if (::flock(file_.handle(), LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return true;
    }
    if (error) *error = "Could not lock " + file_.fileName() + ": " + QString::fromLocal8Bit(std::strerror(errno));
#endif
    return false;
}

void ExclusiveFileLock::unlock() {
    if (locked_) {
#ifdef Q_OS_WIN
        HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file_.handle()));
        OVERLAPPED overlapped = {};
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &overlapped);
#else
        ::flock(file_.handle(), LOCK_UN);
#endif
        locked_ = false;
    }
    file_.close();
}
