#pragma once

// Real file-system failures for tests of the roads that write: the kernel
// refuses the write, nothing in the code under test is replaced.

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process grows past limit bytes: a write
// that crosses it stops part way and the rest fails with EFBIG ("File too
// large"), as on a disk that fills up. SIGXFSZ is ignored meanwhile, as the
// till ignores it. The limit is the process's: keep it around the one write
// that is to fail (limit = the size the target file has now, so its next
// write fails while smaller files can still grow up to it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// While it lives, the file at path (which must not exist yet) sits on a full
// disk: it is a link to /dev/full, which opens for writing and refuses every
// write with ENOSPC ("No space left on device"). Used for a file that the
// code creates afresh, such as a box's compaction file.
class FullDiskFile {
public:
    explicit FullDiskFile(const QString& path) : path_(path) { linked_ = QFile::link("/dev/full", path); }
    ~FullDiskFile() {
        if (QFileInfo(path_).isSymLink()) QFile::remove(path_);
    }
    FullDiskFile(const FullDiskFile&) = delete;
    FullDiskFile& operator=(const FullDiskFile&) = delete;
    bool isInPlace() const { return linked_; }

private:
    QString path_;
    bool linked_ = false;
};
#endif
