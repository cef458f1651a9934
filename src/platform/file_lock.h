#pragma once

#include <QFile>
#include <QString>

// An exclusive operating-system lock over a whole file, taken without
// waiting. The file is created, or emptied when present. The lock holds
// until unlock() or the end of the object (or of the process).
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const QString& path) : file_(path) {}
    ~ExclusiveFileLock() { unlock(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Opens the file for writing and locks it; on failure returns false with
    // the file system's error in *error.
    bool open(QString* error);
    bool tryLock(QString* error);
    bool isLocked() const { return locked_; }
    void unlock();

private:
    QFile file_;
    bool locked_ = false;
};
