#pragma once

#include <QFile>
#include <QString>

// An exclusive operating-system lock over a whole file, taken without
// waiting. The lock holds until unlock(), unlockAndRemove() or the end of the
// object (or of the process).
//
// A lock file may be removed by its holder when it is done with it. The lock
// is then given up only after the file has left its path, and a lock that was
// won on a file that no longer sits at its path is given up and taken again
// on the file that does: so two holders never lock two different files of
// the same name.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const QString& path) : file_(path) {}
    ~ExclusiveFileLock() { unlock(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    QString path() const { return file_.fileName(); }

    // Creates the file when missing and locks it. False, with the reason in
    // *error, when another holds it or the file cannot be opened.
    bool tryLock(QString* error);
    bool isLocked() const { return locked_; }
    // After a failed tryLock(): true when it failed because another holds the lock.
    bool heldByAnother() const { return heldByAnother_; }
    // Gives the lock up and leaves the file in place.
    void unlock();
    // Removes the file and gives the lock up; the removal happens while the
    // lock is still held wherever the platform allows it.
    void unlockAndRemove();

private:
    bool open(QString* error);
    bool lockOpenFile(QString* error);
    // True when the locked file is still the one at the path.
    bool stillAtPath() const;

    QFile file_;
    bool locked_ = false;
    bool heldByAnother_ = false;
};
