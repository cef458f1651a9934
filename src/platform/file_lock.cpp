#include "platform/file_lock.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace {
// A lock file that is replaced again after every try is given up on after this many.
constexpr int kAttempts = 100;

#ifdef Q_OS_WIN
HANDLE osHandle(const QFile& file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())); }
#endif
} // namespace

bool ExclusiveFileLock::open(QString* error) {
    // Never emptied on opening: a lock file holds nothing, and where locks
    // are enforced on the bytes (Windows) emptying one that another process
    // holds would fail before the lock could tell who holds it.
    if (file_.open(QIODevice::ReadWrite)) return true;
    if (error) *error = "Cannot open " + file_.fileName() + ": " + file_.errorString();
    return false;
}

bool ExclusiveFileLock::lockOpenFile(QString* error) {
#ifdef Q_OS_WIN
    OVERLAPPED overlapped = {};
    if (LockFileEx(osHandle(file_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &overlapped))
        return true;
    const DWORD code = GetLastError();
    heldByAnother_ = code == ERROR_LOCK_VIOLATION;
    if (error)
        *error = "Could not lock " + file_.fileName() + ": " +
                 (code == ERROR_LOCK_VIOLATION ? QStringLiteral("another process holds it")
                                               : "error " + QString::number(code));
#else
    if (::flock(file_.handle(), LOCK_EX | LOCK_NB) == 0) return true;
    const int code = errno;
    heldByAnother_ = code == EWOULDBLOCK;
    if (error)
        *error = "Could not lock " + file_.fileName() + ": " +
                 (code == EWOULDBLOCK ? QStringLiteral("another process holds it")
                                      : QString::fromLocal8Bit(std::strerror(code)));
#endif
    return false;
}

bool ExclusiveFileLock::stillAtPath() const {
#ifdef Q_OS_WIN
    // Files are opened without delete sharing, so a file that any process
    // holds open can be neither removed nor replaced: the locked file is the
    // one at the path.
    return true;
#else
    struct stat held = {};
    struct stat atPath = {};
    if (::fstat(file_.handle(), &held) != 0) return false;
    if (::stat(QFile::encodeName(file_.fileName()).constData(), &atPath) != 0) return false;
    return held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
#endif
}

bool ExclusiveFileLock::tryLock(QString* error) {
    if (locked_) return true;
    heldByAnother_ = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!open(error)) return false;
        if (!lockOpenFile(error)) {
            file_.close();
            return false;
        }
        if (stillAtPath()) {
            locked_ = true;
            return true;
        }
        // The holder before removed this file while it was being opened here;
        // closing gives up the lock on it, and the next try takes the file at the path.
        file_.close();
    }
    if (error) *error = "Could not lock " + file_.fileName() + ": the lock file keeps being replaced";
    return false;
}

void ExclusiveFileLock::unlock() {
    if (locked_) {
#ifdef Q_OS_WIN
        OVERLAPPED overlapped = {};
        UnlockFileEx(osHandle(file_), 0, MAXDWORD, MAXDWORD, &overlapped);
#else
        ::flock(file_.handle(), LOCK_UN);
#endif
        locked_ = false;
    }
    file_.close();
}

void ExclusiveFileLock::unlockAndRemove() {
    if (!locked_) {
        unlock();
        return;
    }
    const QString path = file_.fileName();
#ifdef Q_OS_WIN
    // An open file cannot be removed here: give it up first. When another
    // process opens it in between, the removal fails and the file is theirs.
    unlock();
    QFile::remove(path);
#else
    // Removed while still held: whoever locks this file afterwards finds it
    // gone from its path and takes the lock on a new one.
    QFile::remove(path);
    unlock();
#endif
}
