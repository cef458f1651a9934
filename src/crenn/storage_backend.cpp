#include "crenn/storage_backend.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn_error.h"
#include "crenn/keystore.h"
#include "platform/file_lock.h"
#include "platform/process_memory.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <qcorotimer.h>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// Writes all n bytes, or fails with the file system's reason and error
// number. A write that stops part way (a full disk, a size limit) is carried
// on, so that the reason the system gives for the rest is what is reported.
bool writeFully(QFile& file, const char* bytes, qint64 n, QString* reason, int* systemError) {
    qint64 done = 0;
    while (done < n) {
#ifdef Q_OS_UNIX
        // Straight to the descriptor (the handles are unbuffered): the error
        // number is the one this write got.
        const ssize_t written = ::write(file.handle(), bytes + done, size_t(n - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            *systemError = written < 0 ? errno : 0;
            *reason = written < 0 ? qt_error_string(errno) : QStringLiteral("nothing more could be written");
            return false;
        }
#else
        const qint64 written = file.write(bytes + done, n - done);
        if (written <= 0) {
            *systemError = 0;
            *reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                           : QStringLiteral("nothing more could be written");
            return false;
        }
#endif
        done += written;
    }
    return true;
}

// A whole box file in memory, read with one call. Never mapped: a mapping
// of a file that is cut shorter (a torn tail, a compaction, another program)
// faults when its lost pages are read.
class FileImage {
public:
    explicit FileImage(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw CrennFileError(path + ": " + file.errorString());
        copy_ = file.readAll();
        if (file.error() != QFileDevice::NoError) throw CrennFileError(path + ": " + file.errorString());
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(copy_.constData()); }
    qint64 size() const { return copy_.size(); }
    QByteArray bytes(qint64 offset, qint64 length) const { return copy_.mid(offset, length); }

private:
    QByteArray copy_;
};

// Writes a new file whole and on disk, or not at all: under a temporary
// name first, then renamed. Every write is checked to its last byte (a size
// limit can cut one short without an error).
bool writeSideFile(const QString& path, const QByteArray& bytes, QString* reason) {
    const QString temporary = path + QStringLiteral(".part");
    QFile out(temporary);
    int systemError = 0;
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!ok) *reason = out.errorString();
    else ok = writeFully(out, bytes.constData(), bytes.size(), reason, &systemError);
#ifdef Q_OS_UNIX
    if (ok && ::fsync(out.handle()) != 0) {
        *reason = qt_error_string(errno);
        ok = false;
    }
#endif
    out.close();
    if (ok && !QFile::rename(temporary, path)) {
        *reason = QStringLiteral("cannot rename ") + temporary;
        ok = false;
    }
    if (!ok) QFile::remove(temporary);
    return ok;
}

// Whether a frame may start at pos: a length that fits and a known key type.
// Cheap, so that the CRC is computed only where both hold.
bool mayStartFrame(const uint8_t* bytes, qint64 size, qint64 pos) {
    if (size - pos < 10) return false; // length, key type, shortest key, CRC
    const quint32 length = quint32(bytes[pos]) | quint32(bytes[pos + 1]) << 8 | quint32(bytes[pos + 2]) << 16 |
                           quint32(bytes[pos + 3]) << 24;
    if (length < 10 || qint64(length) > size - pos) return false;
    return bytes[pos + 4] <= 1;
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

std::vector<FramePtr> FrameHelper::framesAfterDamage(const uint8_t* bytes, qint64 size, qint64 damagedAt,
                                                     const TypeRegistryImpl* registry) {
    std::vector<FramePtr> found;
    BinaryReader reader(bytes, size, registry);
    qint64 pos = damagedAt + 1;
    while (pos < size) {
        FramePtr frame;
        if (mayStartFrame(bytes, size, pos)) {
            reader.rewind(pos);
            try {
                frame = reader.readFrame(pos);
            } catch (const std::exception&) {
                // The CRC agreed by chance over bytes that are no record.
                frame = nullptr;
            }
        }
        if (!frame) {
            ++pos;
            continue;
        }
        found.push_back(frame);
        pos += frame->length;
    }
    return found;
}

qint64 FrameIoHelper::framesFromFile(const QString& path, Keystore& keystore, const TypeRegistryImpl* registry,
                                      qint64 pieceBytes) {
    // Forward through one buffer that is reused: the file's bytes pass
    // through the same few pages of memory instead of a fresh copy of the
    // whole file, and no mapping of the file exists while it is read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw CrennFileError(path + ": " + file.errorString());
    qint64 unread = file.size();
    std::vector<uint8_t> buffer(size_t(std::clamp<qint64>(unread, 1, std::max<qint64>(pieceBytes, 1))));
    qint64 valid = 0;      // bytes in the buffer
    qint64 pos = 0;        // the next frame's place in the buffer
    qint64 bufferAt = 0;   // the file offset of the buffer's first byte
    BinaryReader reader(buffer.data(), 0, registry);
    BulkHeapGrowth heap;
    for (;;) {
        // A whole frame in the buffer, or every byte the file still has.
        qint64 held = valid - pos;
        for (;;) {
            qint64 wanted = 4;
            if (held >= 4) {
                const uint8_t* p = buffer.data() + pos;
                wanted = qint64(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
            }
            wanted = std::min(wanted, held + unread);
            if (held >= wanted) break;
            if (pos > 0) {
                std::memmove(buffer.data(), buffer.data() + pos, size_t(held));
                bufferAt += pos;
                pos = 0;
                valid = held;
            }
            if (qint64(buffer.size()) < wanted) buffer.resize(size_t(wanted));
            while (valid < qint64(buffer.size()) && unread > 0) {
                const qint64 got = file.read(reinterpret_cast<char*>(buffer.data()) + valid,
                                             std::min(qint64(buffer.size()) - valid, unread));
                if (got < 0) throw CrennFileError(path + ": " + file.errorString());
                if (got == 0) {
                    unread = 0; // the file ended before its measured size
                    break;
                }
                valid += got;
                unread -= got;
            }
            reader.retarget(buffer.data(), valid);
            held = valid - pos;
        }
        if (held == 0) return -1;
        reader.rewind(pos);
        FramePtr frame = reader.readFrame(bufferAt + pos);
        if (!frame) return bufferAt + pos;
        keystore.insert(frame, false);
        pos = reader.usedBytes();
        heap.noticeGrowth();
    }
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
    int systemError = 0;
    if (!writeFully(file_, pending_.constData(), pending_.size(), &reason, &systemError))
        throw CrennFileError("Cannot write " + file_.fileName() + ": " + reason, systemError);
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

std::optional<CrennDamage> StorageBackendVm::initialize(const TypeRegistryImpl* registry, Keystore& keystore) {
    registry_ = registry;
    const qint64 damagedAt = FrameIoHelper::framesFromFile(path_, keystore, registry);
    if (damagedAt == -1 || !crashRecovery_) return std::nullopt;
    qInfo().noquote() << "Recovering corrupted box.";
    // Damage is rare: the whole file is read once more, to search it.
    const FileImage image(path_);
    const std::vector<FramePtr> later =
        FrameHelper::framesAfterDamage(image.data(), image.size(), damagedAt, registry);
    if (later.empty()) {
        // A torn tail, as a write cut short leaves it: nothing behind it to keep.
        cutAt(damagedAt);
        return std::nullopt;
    }

    // Damage in the middle (a changed byte, a bad sector): the records behind
    // it are real and may be money. Every byte from the damage on is kept
    // aside first; only then is the box file mended.
    CrennDamage damage{path_, sideFilePath(), damagedAt, image.size() - damagedAt, qint64(later.size())};
    const QByteArray damaged = image.bytes(damagedAt, damage.keptBytes);
    QByteArray tail;
    for (const FramePtr& frame : later) tail += image.bytes(frame->offset, frame->length);

    QString sideError;
    if (!writeSideFile(damage.keptAside, damaged, &sideError)) {
        // Nothing is dropped that could not be kept: the damaged bytes stay
        // where they are, the frames behind them count where they lie, and
        // the next opening tries again.
        qWarning().noquote() << "Damage at offset" << damagedAt << "in" << path_
                             << "could not be kept aside:" << sideError;
        for (const FramePtr& frame : later) keystore.insert(frame, false);
        holdsDamage_ = true;
        return std::nullopt;
    }

    // The intact frames move up to where the damage began. Should this stop
    // part way, the file still holds every frame that is not yet overwritten
    // and the side file the rest, and the next opening reads them again.
    QString reason;
    int systemError = 0;
    if (!writeFile_.seek(damagedAt)) fail(writeFile_, "Cannot seek");
    if (!writeFully(writeFile_, tail.constData(), tail.size(), &reason, &systemError))
        throw CrennFileError("Cannot write " + path_ + ": " + reason, systemError);
    if (!writeFile_.resize(damagedAt + tail.size())) fail(writeFile_, "Cannot truncate");
    qint64 offset = damagedAt;
    for (const FramePtr& frame : later) {
        frame->offset = offset;
        offset += frame->length;
        keystore.insert(frame, false);
    }
    writeOffset_ = offset;
    qWarning().noquote() << "Damaged bytes of" << path_ << "from offset" << damagedAt << "kept in"
                         << damage.keptAside << "-" << later.size() << "intact records after them were kept";
    return damage;
}

void StorageBackendVm::cutAt(qint64 offset) {
    if (!writeFile_.resize(offset)) fail(writeFile_, "Cannot truncate");
    writeOffset_ = offset;
}

QString StorageBackendVm::sideFilePath() const {
    // Never a box's name: box files end in ".crenn", compaction files in
    // ".crennc" and lock files in ".lock".
    QString base = path_;
    base.chop(int(QStringLiteral(".crenn").size()));
    base += QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base + QStringLiteral(".bin");
    for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n) + ".bin";
    return candidate;
}

QCoro::Task<> StorageBackendVm::writeFrames(std::vector<FramePtr> frames) {
    co_await sync_.syncWrite([this, &frames] {
        if (closed_) throw CrennError("Box has already been closed.");
        BinaryWriter writer(registry_, 4096);
        for (const FramePtr& frame : frames) frame->length = writer.writeFrame(*frame);
        const QByteArrayView bytes = writer.toBytes();
        QString reason;
        int systemError = 0;
        bool ok = writeFile_.seek(writeOffset_);
        if (!ok) reason = writeFile_.errorString();
        else ok = writeFully(writeFile_, bytes.data(), bytes.size(), &reason, &systemError);
        if (!ok) {
            // Whatever part of the batch reached the file is cut off again.
            // Should even that fail, the next batch still starts at the write
            // offset, and the next opening cuts off what lies behind it.
            writeFile_.resize(writeOffset_);
            writeFile_.seek(writeOffset_);
            throw CrennFileError("Cannot write " + writeFile_.fileName() + ": " + reason, systemError);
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
