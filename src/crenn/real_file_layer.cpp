/*
 * Performs a box's file work on the machine's disk. RealFileLayer::open makes a RealFileHandle,
 * lets it open its QFile and returns it only when that worked; reads, writes, truncation and data
 * flushes then go through the handle, while renaming, removal and folder flushes work on paths. On
 * Unix the transfers use the descriptor with explicit offsets; elsewhere they share QFile's
 * position under a mutex. Failures come back as return values, with details put into an optional
 * FileFailure.
 */
#include "crenn/real_file_layer.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

void tellSystemFailure(FileFailure* failure, int number) {
    if (!failure) return;
    failure->systemError = number;
    failure->reason = qt_error_string(number);
}

// QFile supplies a text but no system number here, so systemError is 0; a null failure means the
// caller wants no details.
void tellFileFailure(FileFailure* failure, const QFile& file) {
    if (!failure) return;
    failure->systemError = 0;
    failure->reason = file.errorString();
}

class RealFileHandle : public FileHandle {
public:
    explicit RealFileHandle(const QString& path) : file_(path) {}

    bool openAs(FileLayer::OpenMode mode, FileFailure* failure) {
        // Without QFile's own buffer, calls on the QFile and direct calls on its descriptor see
        // the same bytes.
        QIODevice::OpenMode flags = QIODevice::Unbuffered;
        switch (mode) {
        case FileLayer::OpenMode::Read: flags |= QIODevice::ReadOnly; break;
        case FileLayer::OpenMode::ReadWrite: flags |= QIODevice::ReadWrite; break;
        case FileLayer::OpenMode::Truncate: flags |= QIODevice::WriteOnly | QIODevice::Truncate; break;
        }
        if (!file_.open(flags)) {
            tellFileFailure(failure, file_);
            return false;
        }
        descriptor_ = file_.handle();
        return true;
    }

    QString path() const override { return file_.fileName(); }
    qint64 size() override { return file_.size(); }

    // Returns the bytes read, fewer than n only where the file ends, or -1 on an error. On Unix,
    // asking for 100 bytes at offset 950 of a 1000-byte file gets 50, then 0, and returns 50.
    qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) override {
#ifdef Q_OS_UNIX
        qint64 done = 0;
        while (done < n) {
            const ssize_t got = ::pread(descriptor_, into + done, size_t(n - done), off_t(offset + done));
            // A signal interrupted the call before any byte moved, so the same range is asked for
            // again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                tellSystemFailure(failure, errno);
                return -1;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
#else
        std::lock_guard<std::mutex> hold(positioned_);
        if (!file_.seek(offset)) {
            tellFileFailure(failure, file_);
            return -1;
        }
        const qint64 got = file_.read(into, n);
        if (got < 0) tellFileFailure(failure, file_);
        return got;
#endif
    }

    // True means all n bytes were handed to the system, not that they reached the device;
    // flushData does that. After false, a leading part of the range may already be overwritten.
    bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) override {
        qint64 done = 0;
#ifdef Q_OS_UNIX
        while (done < n) {
            const ssize_t written = ::pwrite(descriptor_, bytes + done, size_t(n - done), off_t(offset + done));
            if (written < 0 && errno == EINTR) continue;
            // Zero counts as a failure too, since retrying a write that makes no progress could
            // loop forever.
            if (written <= 0) {
                if (written < 0) tellSystemFailure(failure, errno);
                else if (failure) *failure = {QStringLiteral("nothing more could be written"), 0};
                return false;
            }
            done += written;
        }
#else
        std::lock_guard<std::mutex> hold(positioned_);
        if (!file_.seek(offset)) {
            tellFileFailure(failure, file_);
            return false;
        }
        while (done < n) {
            const qint64 written = file_.write(bytes + done, n - done);
            if (written <= 0) {
                if (failure)
                    *failure = {file_.error() != QFileDevice::NoError ? file_.errorString()
                                                                      : QStringLiteral("nothing more could be written"),
                                0};
                return false;
            }
            done += written;
        }
#endif
        return true;
    }

    bool truncate(qint64 size, FileFailure* failure) override {
        if (file_.resize(size)) return true;
        tellFileFailure(failure, file_);
        return false;
    }

    bool flushData(FileFailure* failure) override {
#if defined(Q_OS_LINUX)
        // fdatasync leaves out metadata not needed to read the data back, such as timestamps, but
        // does store a changed file size.
        while (::fdatasync(descriptor_) != 0) {
            if (errno == EINTR) continue;
            tellSystemFailure(failure, errno);
            return false;
        }
#elif defined(Q_OS_UNIX)
        while (::fsync(descriptor_) != 0) {
            if (errno == EINTR) continue;
            tellSystemFailure(failure, errno);
            return false;
        }
#elif defined(Q_OS_WIN)
        if (::_commit(descriptor_) != 0) {
            tellSystemFailure(failure, errno);
            return false;
        }
#endif
        return true;
    }

private:
    QFile file_;
    // Borrowed from file_, which closes it; valid only after openAs succeeded.
    int descriptor_ = -1;
#ifndef Q_OS_UNIX
    std::mutex positioned_; // seek and read or write as one step
#endif
};

} // namespace

std::shared_ptr<FileLayer> FileLayer::real() {
    // Built once, on the first call, even when threads race for it; one instance can serve all
    // callers because the layer holds no state.
    static const std::shared_ptr<FileLayer> layer = std::make_shared<RealFileLayer>();
    return layer;
}

std::shared_ptr<FileHandle> RealFileLayer::open(const QString& path, OpenMode mode, FileFailure* failure) {
    auto handle = std::make_shared<RealFileHandle>(path);
    if (!handle->openAs(mode, failure)) return nullptr;
    return handle;
}

bool RealFileLayer::exists(const QString& path) { return QFileInfo::exists(path); }

bool RealFileLayer::rename(const QString& from, const QString& to, FileFailure* failure) {
    // std::filesystem replaces an existing target in one step (QFile refuses one).
    std::error_code error;
    // The error_code overload reports a failed rename through error instead of throwing.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    if (!error) return true;
    if (failure) *failure = {QString::fromStdString(error.message()), error.value()};
    return false;
}

bool RealFileLayer::remove(const QString& path, FileFailure* failure) {
    QFile file(path);
    if (file.remove()) return true;
    tellFileFailure(failure, file);
    return false;
}

// Makes changes to the folder's entries, such as a rename or a new file, last through a power
// loss; flushing a file's data alone does not ensure that. Outside Unix it does nothing and
// returns true.
bool RealFileLayer::flushFolder(const QString& folder, FileFailure* failure) {
#ifdef Q_OS_UNIX
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        tellSystemFailure(failure, errno);
        return false;
    }
    int result;
    do result = ::fsync(descriptor);
    while (result != 0 && errno == EINTR);
    // Saved before close, which may overwrite errno.
    const int number = errno;
    ::close(descriptor);
    if (result != 0) {
        tellSystemFailure(failure, number);
        return false;
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(failure);
#endif
    return true;
}
