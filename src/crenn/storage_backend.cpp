#include "crenn/storage_backend.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn_error.h"
#include "crenn/keystore.h"
#include "platform/file_lock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <qcorotimer.h>

namespace {
// Writes all n bytes, or fails with the file system's reason. A write that
// stops part way (a full disk, a size limit) is carried on, so that the
// reason the system gives for the rest is what is reported.
bool writeFully(QFile& file, const char* bytes, qint64 n, QString* reason) {
    qint64 done = 0;
    while (done < n) {
        const qint64 written = file.write(bytes + done, n - done);
        if (written <= 0) {
            *reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                           : QStringLiteral("nothing more could be written");
            return false;
        }
        done += written;
    }
    return true;
}
} // namespace

qint64 FrameHelper::framesFromBytes(const uint8_t* bytes, qint64 size, Keystore& keystore,
                                    const TypeRegistryImpl* registry) {
    BinaryReader reader(bytes, size, registry);
    while (reader.availableBytes() > 0) {
        const qint64 offset = reader.usedBytes();
        FramePtr frame = reader.readFrame(offset);
        if (!frame) return offset;
        keystore.insert(frame, false);
    }
    return -1;
}

qint64 FrameIoHelper::framesFromFile(const QString& path, Keystore& keystore, const TypeRegistryImpl* registry) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw CrennFileError(path + ": " + file.errorString());
    // The image is mapped where the platform allows it (no copy), else read in one call.
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            struct Unmap {
                QFile& f;
                uchar* p;
                ~Unmap() { f.unmap(p); }
            } unmap{file, mapped};
            return FrameHelper::framesFromBytes(mapped, size, keystore, registry);
        }
    }
    const QByteArray image = file.readAll();
    if (file.error() != QFileDevice::NoError) throw CrennFileError(path + ": " + file.errorString());
    return FrameHelper::framesFromBytes(reinterpret_cast<const uint8_t*>(image.constData()), image.size(), keystore,
                                        registry);
}

BufferedFileReader::BufferedFileReader(QFile& file, qint64 bufferSize) : file_(file), buffer_(bufferSize, '\0') {}

qint64 BufferedFileReader::loadBytes(qint64 n) {
    const qint64 remaining = valid_ - pos_;
    if (remaining >= n) return remaining;
    if (buffer_.size() < n) {
        QByteArray bigger(n, '\0');
        std::memcpy(bigger.data(), buffer_.constData() + pos_, size_t(remaining));
        buffer_ = std::move(bigger);
    } else if (remaining > 0) {
        std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(remaining));
    }
    pos_ = 0;
    const qint64 read = file_.read(buffer_.data() + remaining, buffer_.size() - remaining);
    if (read < 0) throw CrennFileError(file_.fileName() + ": " + file_.errorString());
    valid_ = remaining + read;
    loaded_ += read;
    return valid_;
}

void BufferedFileWriter::write(const char* bytes, qint64 n) {
    pending_.append(bytes, n);
    if (pending_.size() >= kFlushThreshold) flush();
}

void BufferedFileWriter::flush() {
    if (pending_.isEmpty()) return;
    QString reason;
    if (!writeFully(file_, pending_.constData(), pending_.size(), &reason))
        throw CrennFileError("Cannot write " + file_.fileName() + ": " + reason);
    pending_.clear();
}

StorageBackendVm::StorageBackendVm(QString path, std::unique_ptr<ExclusiveFileLock> lock, bool crashRecovery)
    : path_(std::move(path)), lockPath_(lock->path()), crashRecovery_(crashRecovery), readFile_(path_),
      writeFile_(path_), lock_(std::move(lock)) {}

StorageBackendVm::~StorageBackendVm() { closeNow(); }

void StorageBackendVm::fail(const QFile& file, const QString& what) {
    throw CrennFileError(what + " " + file.fileName() + ": " + file.errorString());
}

void StorageBackendVm::open() {
    readFile_.setFileName(path_);
    writeFile_.setFileName(path_);
    if (!readFile_.open(QIODevice::ReadOnly)) fail(readFile_, "Cannot open");
    // Not in append mode: every batch is written at the write offset, so a
    // failed write can be cut off and never sits in front of later batches.
    if (!writeFile_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        readFile_.close();
        fail(writeFile_, "Cannot open");
    }
    writeOffset_ = writeFile_.size();
}

void StorageBackendVm::initialize(const TypeRegistryImpl* registry, Keystore& keystore) {
    registry_ = registry;
    const qint64 damagedAt = FrameIoHelper::framesFromFile(path_, keystore, registry);
    if (damagedAt != -1 && crashRecovery_) {
        qInfo().noquote() << "Recovering corrupted box.";
        if (!writeFile_.resize(damagedAt)) fail(writeFile_, "Cannot truncate");
        writeOffset_ = damagedAt;
    }
}

QCoro::Task<> StorageBackendVm::writeFrames(std::vector<FramePtr> frames) {
    co_await sync_.syncWrite([this, &frames] {
        if (closed_) throw CrennError("Box has already been closed.");
        BinaryWriter writer(registry_, 4096);
        for (const FramePtr& frame : frames) frame->length = writer.writeFrame(*frame);
        const QByteArrayView bytes = writer.toBytes();
        QString reason;
        bool ok = writeFile_.seek(writeOffset_);
        if (!ok) reason = writeFile_.errorString();
        else ok = writeFully(writeFile_, bytes.data(), bytes.size(), &reason);
        if (!ok) {
            // Whatever part of the batch reached the file is cut off again.
            // Should even that fail, the next batch still starts at the write
            // offset, and the next opening cuts off what lies behind it.
            writeFile_.resize(writeOffset_);
            writeFile_.seek(writeOffset_);
            throw CrennFileError("Cannot write " + writeFile_.fileName() + ": " + reason);
        }
        for (const FramePtr& frame : frames) {
            frame->offset = writeOffset_;
            writeOffset_ += frame->length;
        }
    });
}

QCoro::Task<> StorageBackendVm::compact(Keystore& keystore) {
    if (compactionScheduled_) co_return;
    compactionScheduled_ = true;
    try {
        for (;;) {
            if (closed_) break;
            // A pending batch may still be cancelled and bring back a frame it
            // replaced; wait until the box is idle so the new file holds it.
            if (keystore.pendingTransactions() > 0) {
                auto tail = sync_.writeTail();
                if (tail->isDone()) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                else co_await CrennSignal::wait(tail);
                continue;
            }
            const bool done = co_await sync_.syncReadWrite([this, &keystore] {
                if (closed_) return true;
                if (keystore.pendingTransactions() > 0) return false;
                compactNow(keystore.frames());
                return true;
            });
            if (done) break;
        }
    } catch (...) {
        compactionScheduled_ = false;
        throw;
    }
    compactionScheduled_ = false;
}

void StorageBackendVm::compactNow(std::vector<FramePtr> frames) {
    std::stable_sort(frames.begin(), frames.end(),
                     [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
    QString compactPath = path_;
    compactPath.chop(int(QStringLiteral(".crenn").size()));
    compactPath += QStringLiteral(".crennc");

    QFile out(compactPath);
    // Unbuffered: the writer below hands over large blocks and learns at once when one fails.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) fail(out, "Cannot open");
    try {
        if (!readFile_.seek(0)) fail(readFile_, "Cannot seek");
        BufferedFileReader reader(readFile_);
        BufferedFileWriter writer(out);
        for (const FramePtr& frame : frames) {
            if (frame->offset == -1) continue;
            const qint64 gap = frame->offset - reader.offset();
            if (gap != 0) {
                if (gap < 0) throw CrennError("Could not compact box: Unexpected EOF.");
                if (reader.remainingInBuffer() < gap && reader.loadBytes(gap) < gap)
                    throw CrennError("Could not compact box: Unexpected EOF.");
                reader.skip(gap);
            }
            if (reader.remainingInBuffer() < frame->length && reader.loadBytes(frame->length) < frame->length)
                throw CrennError("Could not compact box: Unexpected EOF.");
            writer.write(reader.peek(), frame->length);
            reader.skip(frame->length);
        }
        writer.flush();
        out.close();
    } catch (...) {
        // The box stays on its own file; the half-written copy goes away.
        out.close();
        QFile::remove(compactPath);
        throw;
    }

    closeHandles();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(compactPath.toStdU16String()),
                            std::filesystem::path(path_.toStdU16String()), error);
    if (error) {
        QFile::remove(compactPath);
        open();
        throw CrennFileError("Cannot rename " + compactPath + ": " + QString::fromStdString(error.message()));
    }
    open();
    qint64 offset = 0;
    for (const FramePtr& frame : frames) {
        if (frame->offset == -1) continue;
        frame->offset = offset;
        offset += frame->length;
    }
}

QCoro::Task<> StorageBackendVm::clear() {
    co_await sync_.syncReadWrite([this] {
        if (closed_) throw CrennError("Box has already been closed.");
        if (!writeFile_.resize(0)) fail(writeFile_, "Cannot truncate");
        writeFile_.seek(0);
        writeOffset_ = 0;
    });
}

void StorageBackendVm::closeHandles() {
    readFile_.close();
    writeFile_.close();
}

void StorageBackendVm::closeNow() {
    closed_ = true;
    closeHandles();
    if (lock_) {
        lock_->unlockAndRemove();
        lock_.reset();
    }
}

QCoro::Task<> StorageBackendVm::close() {
    closed_ = true;
    co_await sync_.syncReadWrite([this] { closeNow(); });
}

QString BackendManager::separator() { return QString(QDir::separator()); }

std::unique_ptr<StorageBackendVm> BackendManager::open(const QString& name, const std::optional<QString>& path,
                                                       bool crashRecovery) {
    if (!path) throw CrennError("You need to initialize Crenn or provide a path to store the box.");
    QString home = *path;
    if (home.endsWith(separator()) || home.endsWith(QLatin1Char('/'))) home.chop(1);
    std::error_code madeError;
    std::filesystem::create_directories(std::filesystem::path(home.toStdU16String()), madeError);
    if (madeError)
        throw CrennFileError("Cannot create folder " + home + ": " + QString::fromStdString(madeError.message()));

    auto lock = std::make_unique<ExclusiveFileLock>(home + separator() + name + ".lock");
    QString error;
    if (!lock->tryLock(&error)) throw CrennFileError(error);
    QString boxFile;
    try {
        boxFile = findCrennFileAndCleanUp(name, home);
    } catch (...) {
        lock->unlockAndRemove();
        throw;
    }
    // From here the backend owns the lock and gives it up when it goes.
    auto backend = std::make_unique<StorageBackendVm>(boxFile, std::move(lock), crashRecovery);
    backend->open();
    return backend;
}

QString BackendManager::findCrennFileAndCleanUp(const QString& name, const QString& path) {
    const QString boxFile = path + separator() + name + ".crenn";
    const QString compactFile = path + separator() + name + ".crennc";
    if (QFileInfo::exists(boxFile)) {
        QFile leftover(compactFile);
        if (leftover.exists() && !leftover.remove())
            throw CrennFileError("Cannot delete " + compactFile + ": " + leftover.errorString());
        return boxFile;
    }
    if (QFileInfo::exists(compactFile)) {
        qInfo().noquote() << "Restoring compacted file.";
        QFile compacted(compactFile);
        if (!compacted.rename(boxFile))
            throw CrennFileError("Cannot rename " + compactFile + ": " + compacted.errorString());
        return boxFile;
    }
    QFile file(boxFile);
    if (!file.open(QIODevice::WriteOnly)) throw CrennFileError("Cannot create " + boxFile + ": " + file.errorString());
    file.close();
    return boxFile;
}
