#include "crenn/storage_backend.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn_error.h"
#include "crenn/flush_worker.h"
#include "crenn/keystore.h"
#include "platform/file_lock.h"
#include "platform/process_memory.h"
#include "platform/thread_priority.h"
#include "utils/background_pool.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <qcorofuture.h>
#include <qcorotimer.h>
#include <utility>
#include <vector>

namespace {
[[noreturn]] void throwFileFailure(const QString& what, const QString& path, const FileFailure& failure) {
    throw CrennFileError(what + " " + path + ": " + failure.reason, failure.systemError);
}

// A whole box file in memory, read with one call. Never mapped: a mapping
// of a file that is cut shorter (a torn tail, a compaction, another program)
// faults when its lost pages are read.
class FileImage {
public:
    FileImage(FileLayer& layer, const QString& path) {
        FileFailure failure;
        auto file = layer.open(path, FileLayer::OpenMode::Read, &failure);
        if (!file) throw CrennFileError(path + ": " + failure.reason, failure.systemError);
        const qint64 size = file->size();
        copy_.resize(std::max<qint64>(size, 0));
        const qint64 got = file->read(0, copy_.data(), copy_.size(), &failure);
        if (got < 0) throw CrennFileError(path + ": " + failure.reason, failure.systemError);
        copy_.truncate(got);
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(copy_.constData()); }
    qint64 size() const { return copy_.size(); }
    QByteArray bytes(qint64 offset, qint64 length) const { return copy_.mid(offset, length); }

private:
    QByteArray copy_;
};

// Writes a new file whole and on disk, or not at all: under a temporary
// name first, flushed, then renamed. Every write is checked to its last byte
// (a size limit can cut one short without an error).
bool writeSideFile(FileLayer& layer, const QString& path, const QByteArray& bytes, QString* reason) {
    const QString temporary = path + QStringLiteral(".part");
    FileFailure failure;
    bool ok = false;
    if (auto out = layer.open(temporary, FileLayer::OpenMode::Truncate, &failure))
        ok = out->write(0, bytes.constData(), bytes.size(), &failure) && out->flushData(&failure);
    if (ok && !layer.rename(temporary, path, &failure)) {
        failure.reason = QStringLiteral("cannot rename ") + temporary;
        ok = false;
    }
    if (!ok) {
        *reason = failure.reason;
        layer.remove(temporary, nullptr);
    }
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

// Whether the frame at pos is all in the file by its own length. A write cut
// short leaves a frame shorter than its length says; one that is whole by
// its length and still fails its checksum was changed after it was written.
bool wholeByLength(const uint8_t* bytes, qint64 size, qint64 pos) {
    if (size - pos < 4) return false;
    const quint32 length = quint32(bytes[pos]) | quint32(bytes[pos + 1]) << 8 | quint32(bytes[pos + 2]) << 16 |
                           quint32(bytes[pos + 3]) << 24;
    return length >= 8 && qint64(length) <= size - pos;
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

FramePtr FrameHelper::frameWithLength(const uint8_t* bytes, qint64 size, qint64 pos, qint64 length,
                                      const TypeRegistryImpl* registry) {
    // The shortest frame: length, key type, a text key's length byte, CRC.
    if (pos < 0 || length < 10 || length > size - pos) return nullptr;
    QByteArray copy(reinterpret_cast<const char*>(bytes + pos), length);
    for (int i = 0; i < 4; ++i) copy[i] = char(quint32(length) >> (8 * i));
    BinaryReader reader(reinterpret_cast<const uint8_t*>(copy.constData()), length, registry);
    FramePtr frame;
    try {
        frame = reader.readFrame(pos);
    } catch (const std::exception&) {
        return nullptr; // the checksum agreed by chance over bytes that are no record
    }
    return frame;
}

qint64 FrameIoHelper::framesFromFile(const QString& path, Keystore& keystore, const TypeRegistryImpl* registry,
                                      qint64 pieceBytes) {
    return framesFromFile(*FileLayer::real(), path, keystore, registry, pieceBytes);
}

qint64 FrameIoHelper::framesFromFile(FileLayer& layer, const QString& path, Keystore& keystore,
                                      const TypeRegistryImpl* registry, qint64 pieceBytes) {
    // Forward through one buffer that is reused: the file's bytes pass
    // through the same few pages of memory instead of a fresh copy of the
    // whole file, and no mapping of the file exists while it is read.
    FileFailure failure;
    auto file = layer.open(path, FileLayer::OpenMode::Read, &failure);
    if (!file) throw CrennFileError(path + ": " + failure.reason, failure.systemError);
    qint64 unread = std::max<qint64>(file->size(), 0);
    qint64 readAt = 0;     // the file offset of the next read
    // Never zeroed, and grown to the longest frame met with an eighth to
    // spare: a catalogue's frames are groups of megabytes each, a little
    // longer or shorter, and every byte of a new buffer is new memory.
    qint64 capacity = std::clamp<qint64>(unread, 1, std::max<qint64>(pieceBytes, 1));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(capacity)]);
    qint64 valid = 0;      // bytes in the buffer
    qint64 pos = 0;        // the next frame's place in the buffer
    qint64 bufferAt = 0;   // the file offset of the buffer's first byte
    BinaryReader reader(buffer.get(), 0, registry);
    BulkHeapGrowth heap;
    for (;;) {
        // A whole frame in the buffer, or every byte the file still has.
        qint64 held = valid - pos;
        for (;;) {
            qint64 wanted = 4;
            if (held >= 4) {
                const uint8_t* p = buffer.get() + pos;
                wanted = qint64(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
            }
            wanted = std::min(wanted, held + unread);
            if (held >= wanted) break;
            if (pos > 0) {
                std::memmove(buffer.get(), buffer.get() + pos, size_t(held));
                bufferAt += pos;
                pos = 0;
                valid = held;
            }
            if (capacity < wanted) {
                const qint64 grown = std::min(wanted + wanted / 8, held + unread);
                std::unique_ptr<uint8_t[]> bigger(new uint8_t[size_t(grown)]);
                std::memcpy(bigger.get(), buffer.get(), size_t(held));
                buffer = std::move(bigger);
                capacity = grown;
            }
            while (valid < capacity && unread > 0) {
                const qint64 got = file->read(readAt, reinterpret_cast<char*>(buffer.get()) + valid,
                                              std::min(capacity - valid, unread), &failure);
                if (got < 0) throw CrennFileError(path + ": " + failure.reason, failure.systemError);
                if (got == 0) {
                    unread = 0; // the file ended before its measured size
                    break;
                }
                readAt += got;
                valid += got;
                unread -= got;
            }
            reader.retarget(buffer.get(), valid);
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

BufferedFileReader::BufferedFileReader(FileHandle& file, qint64 bufferSize) : file_(file), buffer_(bufferSize, '\0') {}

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
    FileFailure failure;
    const qint64 read = file_.read(loaded_, buffer_.data() + remaining, buffer_.size() - remaining, &failure);
    if (read < 0) throw CrennFileError(file_.path() + ": " + failure.reason, failure.systemError);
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
    FileFailure failure;
    if (!file_.write(written_, pending_.constData(), pending_.size(), &failure))
        throwFileFailure(QStringLiteral("Cannot write"), file_.path(), failure);
    written_ += pending_.size();
    pending_.clear();
}

// The group commit of one durable box, on the thread of the event loop. A
// flush covers every write that ended before it started; writes that end
// while it runs wait for the next one, which starts when it ends. The flush
// job keeps its own handle, so a box closed at once (a failed opening, the
// end of the store) never pulls the file from under a running flush.
class FlushGroup : public std::enable_shared_from_this<FlushGroup> {
public:
    FlushGroup(std::shared_ptr<FileLayer> layer, QString folder, bool folderChanged)
        : layer_(std::move(layer)), folder_(std::move(folder)), folderChanged_(folderChanged) {}

    void setWorker(FlushWorker* worker) { worker_ = worker; }
    void setFile(std::shared_ptr<FileHandle> file) { file_ = std::move(file); }
    // The folder's entry of the box file changed (made, renamed) and is not yet flushed.
    void noteFolderChanged() { folderChanged_ = true; }

    // A flush that covers everything written so far: it completes, with the
    // failure of the flush if there is one, once those bytes are on the device.
    std::shared_ptr<CrennSignal> request() {
        if (!next_) next_ = std::make_shared<CrennSignal>();
        last_ = next_;
        auto covering = next_;
        if (!running_) start();
        return covering;
    }
    // Completes once every flush requested so far has ended.
    std::shared_ptr<CrennSignal> idle() const { return last_ ? last_ : CrennSignal::completed(); }

private:
    void start() {
        auto covered = std::exchange(next_, nullptr);
        running_ = true;
        const bool withFolder = std::exchange(folderChanged_, false);
        auto job = [file = file_, layer = layer_, folder = folder_, withFolder]() -> std::optional<FileFailure> {
            FileFailure failure;
            if (file && !file->flushData(&failure)) {
                failure.reason = "Cannot flush " + file->path() + ": " + failure.reason;
                return failure;
            }
            if (withFolder && !layer->flushFolder(folder, &failure)) {
                failure.reason = "Cannot flush " + folder + ": " + failure.reason;
                return failure;
            }
            return std::nullopt;
        };
        worker_->run(std::move(job), [self = shared_from_this(), covered, withFolder](std::optional<FileFailure> failure) {
            self->running_ = false;
            if (failure && withFolder) self->folderChanged_ = true; // the next flush tries the folder again
            covered->complete(failure ? std::make_exception_ptr(CrennFileError(failure->reason, failure->systemError))
                                      : nullptr);
            if (self->next_) self->start();
        });
    }

    std::shared_ptr<FileLayer> layer_;
    QString folder_;
    FlushWorker* worker_ = nullptr;
    std::shared_ptr<FileHandle> file_;
    std::shared_ptr<CrennSignal> next_; // the flush the writes of now wait for
    std::shared_ptr<CrennSignal> last_; // the last flush asked for
    bool running_ = false;
    bool folderChanged_ = false;
};

namespace {
// One job on the flush worker: ended completes when it has run, and failure
// then holds its failure, if any. Started by a plain function and awaited
// through the signal, so that no temporary that owns memory sits in an
// awaiting expression (GCC's coroutines may destroy those twice).
struct WorkerFlush {
    std::shared_ptr<CrennSignal> ended = std::make_shared<CrennSignal>();
    std::shared_ptr<std::optional<FileFailure>> failure = std::make_shared<std::optional<FileFailure>>();
};

WorkerFlush startOnWorker(FlushWorker* worker, FlushWorker::Job job) {
    WorkerFlush flush;
    worker->run(std::move(job), [ended = flush.ended, failure = flush.failure](std::optional<FileFailure> result) {
        *failure = std::move(result);
        ended->complete();
    });
    return flush;
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }
} // namespace

StorageBackendVm::StorageBackendVm(QString path, std::unique_ptr<ExclusiveFileLock> lock, bool crashRecovery,
                                   std::shared_ptr<FileLayer> layer, bool folderChanged)
    : path_(std::move(path)), lockPath_(lock->path()), crashRecovery_(crashRecovery), layer_(std::move(layer)),
      lock_(std::move(lock)), flushes_(std::make_shared<FlushGroup>(layer_, folderOf(path_), folderChanged)) {}

StorageBackendVm::~StorageBackendVm() { closeNow(); }

void StorageBackendVm::fail(const FileFailure& failure, const QString& what, const QString& path) const {
    throwFileFailure(what, path, failure);
}

void StorageBackendVm::makeDurable(FlushWorker* worker) {
    worker_ = worker;
    flushes_->setWorker(worker);
    durable_ = true;
}

void StorageBackendVm::open() {
    // Not in append mode: every batch is written at the write offset, so a
    // failed write can be cut off and never sits in front of later batches.
    FileFailure failure;
    file_ = layer_->open(path_, FileLayer::OpenMode::ReadWrite, &failure);
    if (!file_) fail(failure, QStringLiteral("Cannot open"), path_);
    flushes_->setFile(file_);
    writeOffset_ = file_->size();
}

void StorageBackendVm::dropContent() {
    FileFailure failure;
    if (!file_->truncate(0, &failure)) fail(failure, QStringLiteral("Cannot truncate"), path_);
    writeOffset_ = 0;
}

std::optional<CrennDamage> StorageBackendVm::initialize(const TypeRegistryImpl* registry, Keystore& keystore) {
    registry_ = registry;
    const qint64 damagedAt = FrameIoHelper::framesFromFile(*layer_, path_, keystore, registry);
    if (damagedAt == -1 || !crashRecovery_) return std::nullopt;
    qInfo().noquote() << "Recovering corrupted box.";
    // Damage is rare: the whole file is read once more, to search it.
    const FileImage image(*layer_, path_);
    const std::vector<FramePtr> later =
        FrameHelper::framesAfterDamage(image.data(), image.size(), damagedAt, registry);
    // A frame whose length field alone was changed reads back whole with the
    // length its place gives it: up to the next intact frame, or the end of
    // the file. Its checksum covers its length, so it agrees again only for
    // the bytes as they were written. A write cut short leaves a frame that
    // its length says is longer than the file, and the checksum its own
    // prefix would end in does not stand at the file's end.
    const qint64 regionEnd = later.empty() ? image.size() : later.front()->offset;
    const FramePtr mended =
        FrameHelper::frameWithLength(image.data(), image.size(), damagedAt, regionEnd - damagedAt, registry);
    if (!mended && later.empty() && !wholeByLength(image.data(), image.size(), damagedAt)) {
        // A torn tail, as a write cut short leaves it: nothing behind it to keep.
        cutAt(damagedAt);
        return std::nullopt;
    }
    // From here on the file holds damage: a frame that its length says is
    // whole fails its checksum (a changed byte, a bad sector; a write cut
    // short never leaves one), a frame's length was changed, or intact
    // records follow the damage. Only a mended length loses no frame.
    damageLostFrames_ = !mended;
    std::vector<FramePtr> kept;
    if (mended) kept.push_back(mended);
    kept.insert(kept.end(), later.begin(), later.end());

    // Damage in the middle (a changed byte, a bad sector): the records behind
    // it are real and may be money. Every byte from the damage on is kept
    // aside first; only then is the box file mended.
    CrennDamage damage{path_, sideFilePath(), damagedAt, image.size() - damagedAt, qint64(kept.size())};
    const QByteArray damaged = image.bytes(damagedAt, damage.keptBytes);
    QByteArray tail;
    for (const FramePtr& frame : kept) {
        QByteArray bytes = image.bytes(frame->offset, frame->length);
        // The mended frame's own length, as it was written.
        if (frame == mended)
            for (int i = 0; i < 4; ++i) bytes[i] = char(quint32(frame->length) >> (8 * i));
        tail += bytes;
    }

    QString sideError;
    if (!writeSideFile(*layer_, damage.keptAside, damaged, &sideError)) {
        // Nothing is dropped that could not be kept: the damaged bytes stay
        // where they are, the frames read back count where they lie, and
        // the next opening tries again.
        qWarning().noquote() << "Damage at offset" << damagedAt << "in" << path_
                             << "could not be kept aside:" << sideError;
        for (const FramePtr& frame : kept) keystore.insert(frame, false);
        holdsDamage_ = true;
        // Told all the same, now: the damage is met now (a full disk is the
        // usual reason), though kept aside only by a later opening.
        damage.keptAside.clear();
        damage.keptBytes = 0;
        return damage;
    }

    // The frames read back move up to where the damage began. Should this
    // stop part way, the file still holds every frame that is not yet
    // overwritten and the side file the rest, and the next opening reads
    // them again.
    FileFailure failure;
    if (!tail.isEmpty() && !file_->write(damagedAt, tail.constData(), tail.size(), &failure))
        fail(failure, QStringLiteral("Cannot write"), path_);
    if (!file_->truncate(damagedAt + tail.size(), &failure)) fail(failure, QStringLiteral("Cannot truncate"), path_);
    qint64 offset = damagedAt;
    for (const FramePtr& frame : kept) {
        frame->offset = offset;
        offset += frame->length;
        keystore.insert(frame, false);
    }
    writeOffset_ = offset;
    if (mended)
        qWarning().noquote() << "Damaged bytes of" << path_ << "from offset" << damagedAt << "kept in"
                             << damage.keptAside << "- the frame there had only its length changed and was mended,"
                             << later.size() << "intact records after it were kept";
    else
        qWarning().noquote() << "Damaged bytes of" << path_ << "from offset" << damagedAt << "kept in"
                             << damage.keptAside << "-" << later.size() << "intact records after them were kept";
    return damage;
}

void StorageBackendVm::cutAt(qint64 offset) {
    FileFailure failure;
    if (!file_->truncate(offset, &failure)) fail(failure, QStringLiteral("Cannot truncate"), path_);
    writeOffset_ = offset;
}

QString StorageBackendVm::sideFilePath() const {
    // Never a box's name: box files end in ".crenn", compaction files in
    // ".crennc" and lock files in ".lock".
    QString base = path_;
    base.chop(int(QStringLiteral(".crenn").size()));
    base += QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base + QStringLiteral(".bin");
    for (int n = 2; layer_->exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n) + ".bin";
    return candidate;
}

QCoro::Task<std::shared_ptr<CrennSignal>> StorageBackendVm::writeFrames(std::vector<FramePtr> frames,
                                                                         EncodeOn where) {
    if (where == EncodeOn::Worker)
        co_return co_await sync_.syncWriteTask([this, &frames] { return writeTurnOnWorker(std::move(frames)); });
    co_return co_await sync_.syncWrite([this, &frames]() -> std::shared_ptr<CrennSignal> {
        if (closed_) throw CrennError("Box has already been closed.");
        BinaryWriter writer(registry_, 4096);
        for (const FramePtr& frame : frames) frame->length = writer.writeFrame(*frame);
        const QByteArrayView bytes = writer.toBytes();
        FileFailure failure;
        if (!file_->write(writeOffset_, bytes.data(), bytes.size(), &failure)) {
            // Whatever part of the batch reached the file is cut off again.
            // Should even that fail, the next batch still starts at the write
            // offset, and the next opening cuts off what lies behind it.
            file_->truncate(writeOffset_, nullptr);
            fail(failure, QStringLiteral("Cannot write"), path_);
        }
        return batchWritten(frames);
    });
}

std::shared_ptr<CrennSignal> StorageBackendVm::batchWritten(const std::vector<FramePtr>& frames) {
    for (const FramePtr& frame : frames) {
        frame->offset = writeOffset_;
        writeOffset_ += frame->length;
    }
    // Asked for inside the turn, so that the flush starts after this
    // batch's write and covers it.
    return durable_ ? flushes_->request() : nullptr;
}

namespace {
// What a worker made of one batch: each frame's length, or why the batch
// did not reach the file.
struct WorkerBatch {
    std::vector<qint64> lengths;
    std::optional<FileFailure> failure;
    std::exception_ptr error;
};

// Encodes the frames and writes them at offset, all on the calling thread.
// It only reads the frames' values, which nothing changes once they are in
// a batch, and writes through its own reference to the file's handle; the
// write turn it runs in keeps every other file operation of the box waiting.
//
// The frames go to the file a few megabytes at a time: a whole catalogue
// encoded into one buffer first took as much memory again as the catalogue,
// doubled by the buffer's growth. A failure cuts off the whole batch, as
// before.
WorkerBatch encodeAndWrite(const TypeRegistryImpl* registry, std::vector<FramePtr> frames,
                           std::shared_ptr<FileHandle> file, qint64 offset) {
    runBelowInterfacePriority();
    constexpr qint64 kWriteStepBytes = 8 * 1024 * 1024;
    WorkerBatch batch;
    try {
        batch.lengths.reserve(frames.size());
        qint64 at = offset;
        auto writer = std::make_unique<BinaryWriter>(registry, 4096);
        auto writeOut = [&]() {
            const QByteArrayView bytes = writer->toBytes();
            FileFailure failure;
            if (!file->write(at, bytes.data(), bytes.size(), &failure)) {
                file->truncate(offset, nullptr);
                batch.failure = failure;
                return false;
            }
            at += bytes.size();
            writer = std::make_unique<BinaryWriter>(registry, 4096);
            return true;
        };
        for (const FramePtr& frame : frames) {
            batch.lengths.push_back(writer->writeFrame(*frame));
            if (writer->position() >= kWriteStepBytes && !writeOut()) return batch;
        }
        if (writer->position() > 0 || frames.empty()) writeOut();
    } catch (...) {
        batch.error = std::current_exception();
    }
    return batch;
}
} // namespace

QCoro::Task<std::shared_ptr<CrennSignal>> StorageBackendVm::writeTurnOnWorker(std::vector<FramePtr> frames) {
    if (closed_) throw CrennError("Box has already been closed.");
    QFuture<WorkerBatch> future =
        QtConcurrent::run(backgroundPool(), &encodeAndWrite, registry_, frames, file_, writeOffset_);
    co_await future;
    WorkerBatch batch = future.result();
    if (batch.error) std::rethrow_exception(batch.error);
    if (batch.failure) fail(*batch.failure, QStringLiteral("Cannot write"), path_);
    for (size_t i = 0; i < frames.size(); ++i) frames[i]->length = batch.lengths[i];
    co_return batchWritten(frames);
}

QCoro::Task<> StorageBackendVm::awaitFlush(std::shared_ptr<CrennSignal> flush) {
    if (!flush) co_return;
    co_await CrennSignal::wait(flush);
    if (flush->error()) std::rethrow_exception(flush->error());
}

QCoro::Task<> StorageBackendVm::compact(Keystore& keystore) {
    // One compaction at a time: one asked for while another runs (set off by
    // a write, or asked for again) waits for that one and shares its outcome.
    if (compacting_) {
        const std::shared_ptr<CrennSignal> running = compacting_;
        co_await CrennSignal::wait(running);
        if (running->error()) std::rethrow_exception(running->error());
        co_return;
    }
    compacting_ = std::make_shared<CrennSignal>();
    std::exception_ptr failure;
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
            const bool done = co_await sync_.syncReadWriteTask([this, &keystore] { return compactTurn(keystore); });
            if (done) break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    std::exchange(compacting_, nullptr)->complete(failure);
    if (failure) std::rethrow_exception(failure);
}

namespace {
// The place and length of one live frame in the box file.
struct LiveSpan {
    qint64 offset = 0;
    qint64 length = 0;
};

// What a worker made of a compaction's copy: its handle, open, or why it
// could not be made (the copy is gone then).
struct CompactCopy {
    std::shared_ptr<FileHandle> file;
    std::exception_ptr error;
};

// Copies the live frames of the box file, in file order, into a new file at
// compactPath. Runs on a worker inside the compaction's read-write turn, so
// nothing writes to the box file meanwhile; it reads through its own
// reference to the box's handle, which a box closed at once keeps alive.
CompactCopy copyLiveFrames(std::shared_ptr<FileLayer> layer, std::shared_ptr<FileHandle> from,
                           QString compactPath, std::vector<LiveSpan> spans) {
    CompactCopy copy;
    FileFailure failure;
    auto out = layer->open(compactPath, FileLayer::OpenMode::Truncate, &failure);
    if (!out) {
        copy.error = std::make_exception_ptr(
            CrennFileError("Cannot open " + compactPath + ": " + failure.reason, failure.systemError));
        return copy;
    }
    try {
        if (!from) throw CrennError("Box has already been closed.");
        BufferedFileReader reader(*from);
        BufferedFileWriter writer(*out);
        for (const LiveSpan& span : spans) {
            const qint64 gap = span.offset - reader.offset();
            if (gap != 0) {
                if (gap < 0) throw CrennError("Could not compact box: Unexpected EOF.");
                if (reader.remainingInBuffer() < gap && reader.loadBytes(gap) < gap)
                    throw CrennError("Could not compact box: Unexpected EOF.");
                reader.skip(gap);
            }
            if (reader.remainingInBuffer() < span.length && reader.loadBytes(span.length) < span.length)
                throw CrennError("Could not compact box: Unexpected EOF.");
            writer.write(reader.peek(), span.length);
            reader.skip(span.length);
        }
        writer.flush();
        copy.file = std::move(out);
    } catch (...) {
        // The box stays on its own file; the half-written copy goes away.
        out.reset();
        layer->remove(compactPath, nullptr);
        copy.error = std::current_exception();
    }
    return copy;
}
} // namespace

QCoro::Task<bool> StorageBackendVm::compactTurn(Keystore& keystore) {
    if (closed_) co_return true;
    if (keystore.pendingTransactions() > 0) co_return false;
    // The batches already written reach the device before the file they sit
    // in is replaced.
    if (durable_) {
        const auto earlier = flushes_->idle();
        co_await CrennSignal::wait(earlier);
    }
    if (closed_) co_return true;
    if (keystore.pendingTransactions() > 0) co_return false;

    // The live frames as they stand now: a write that begins while the copy
    // is made waits for this turn to end before it reaches the file, and its
    // frame takes its place after the copy's.
    std::vector<FramePtr> frames = keystore.frames();
    std::stable_sort(frames.begin(), frames.end(),
                     [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
    const qint64 dropped = keystore.deletedEntries();
    std::vector<LiveSpan> spans;
    spans.reserve(frames.size());
    for (const FramePtr& frame : frames)
        if (frame->offset != -1) spans.push_back({frame->offset, frame->length});
    QString compactPath = path_;
    compactPath.chop(int(QStringLiteral(".crenn").size()));
    compactPath += QStringLiteral(".crennc");
    const QString folder = folderOf(path_);

    // The copy is read and written on a worker: a box of a thousand offline
    // orders is megabytes, whose copy held the window on a loaded machine.
    QFuture<CompactCopy> copying =
        QtConcurrent::run(backgroundPool(), &copyLiveFrames, layer_, file_, compactPath, std::move(spans));
    co_await copying;
    CompactCopy copy = copying.result();
    if (copy.error) std::rethrow_exception(copy.error);
    std::shared_ptr<FileHandle> written = std::move(copy.file);
    // A box closed at once meanwhile (the end of the store) stays on its own
    // file: its lock is given up, so the copy must not take its place.
    if (closed_) {
        written.reset();
        layer_->remove(compactPath, nullptr);
        co_return true;
    }

    // A durable box's new file is whole on the device, and so is its name,
    // before it replaces the box file; the replacement is flushed too. A cut
    // at any step leaves the old file or the new one whole, and the opening
    // finds the one that is.
    if (durable_) {
        FlushWorker::Job job = [written, layer = layer_, folder]() -> std::optional<FileFailure> {
            FileFailure failed;
            if (!written->flushData(&failed)) {
                failed.reason = "Cannot flush " + written->path() + ": " + failed.reason;
                return failed;
            }
            if (!layer->flushFolder(folder, &failed)) {
                failed.reason = "Cannot flush " + folder + ": " + failed.reason;
                return failed;
            }
            return std::nullopt;
        };
        const WorkerFlush flushed = startOnWorker(worker_, std::move(job));
        co_await CrennSignal::wait(flushed.ended);
        if (const std::optional<FileFailure>& failed = *flushed.failure) {
            // The box stays on its own file; the copy goes away.
            written.reset();
            layer_->remove(compactPath, nullptr);
            throw CrennFileError(failed->reason, failed->systemError);
        }
        if (closed_) {
            written.reset();
            layer_->remove(compactPath, nullptr);
            co_return true;
        }
    }
    written.reset();

    closeHandles();
    FileFailure renameFailure;
    if (!layer_->rename(compactPath, path_, &renameFailure)) {
        layer_->remove(compactPath, nullptr);
        open();
        throw CrennFileError("Cannot rename " + compactPath + ": " + renameFailure.reason, renameFailure.systemError);
    }
    open();
    qint64 offset = 0;
    for (const FramePtr& frame : frames) {
        if (frame->offset == -1) continue;
        frame->offset = offset;
        offset += frame->length;
    }
    keystore.forgetDeletedEntries(dropped);
    if (!durable_) {
        flushes_->noteFolderChanged(); // should the box turn durable later
        co_return true;
    }
    FlushWorker::Job job = [layer = layer_, folder]() -> std::optional<FileFailure> {
        FileFailure failed;
        if (layer->flushFolder(folder, &failed)) return std::nullopt;
        failed.reason = "Cannot flush " + folder + ": " + failed.reason;
        return failed;
    };
    const WorkerFlush flushed = startOnWorker(worker_, std::move(job));
    co_await CrennSignal::wait(flushed.ended);
    if (const std::optional<FileFailure>& failed = *flushed.failure) {
        // The box works on its new file; the next flush tries the folder again.
        flushes_->noteFolderChanged();
        throw CrennFileError(failed->reason, failed->systemError);
    }
    co_return true;
}

namespace {
// Empties a box file, on a worker: the file system frees the blocks of a
// whole catalogue there, waiting on the disk. Its own reference to the
// handle keeps the file open should the box be closed at once meanwhile.
std::optional<FileFailure> emptyFile(std::shared_ptr<FileHandle> file) {
    FileFailure failure;
    if (!file) return FileFailure{QStringLiteral("the box has already been closed")};
    if (!file->truncate(0, &failure)) return failure;
    return std::nullopt;
}
} // namespace

QCoro::Task<std::shared_ptr<CrennSignal>> StorageBackendVm::clearTurnOnWorker() {
    if (closed_) throw CrennError("Box has already been closed.");
    // The future is a named local, as in a worker's write.
    QFuture<std::optional<FileFailure>> future = QtConcurrent::run(backgroundPool(), &emptyFile, file_);
    co_await future;
    const std::optional<FileFailure> failure = future.result();
    if (failure) fail(*failure, QStringLiteral("Cannot truncate"), path_);
    writeOffset_ = 0;
    if (closed_) throw CrennError("Box has already been closed.");
    co_return durable_ ? flushes_->request() : nullptr;
}

QCoro::Task<> StorageBackendVm::clear(EncodeOn where) {
    if (where == EncodeOn::Worker) {
        const auto flush = co_await sync_.syncReadWriteTask([this] { return clearTurnOnWorker(); });
        co_await awaitFlush(flush);
        co_return;
    }
    const auto flush = co_await sync_.syncReadWrite([this]() -> std::shared_ptr<CrennSignal> {
        if (closed_) throw CrennError("Box has already been closed.");
        FileFailure failure;
        if (!file_->truncate(0, &failure)) fail(failure, QStringLiteral("Cannot truncate"), path_);
        writeOffset_ = 0;
        return durable_ ? flushes_->request() : nullptr;
    });
    co_await awaitFlush(flush);
}

void StorageBackendVm::closeHandles() {
    file_.reset();
    flushes_->setFile(nullptr);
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
    co_await sync_.syncReadWriteTask([this]() -> QCoro::Task<> { return closeTurn(); });
}

QCoro::Task<> StorageBackendVm::closeTurn() {
    // The lock is given up only when the box's flushes have ended.
    if (durable_) {
        const auto earlier = flushes_->idle();
        co_await CrennSignal::wait(earlier);
    }
    closeNow();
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
    bool folderChanged = false;
    try {
        boxFile = findCrennFileAndCleanUp(name, home, &folderChanged);
    } catch (...) {
        lock->unlockAndRemove();
        throw;
    }
    // From here the backend owns the lock and gives it up when it goes.
    auto backend = std::make_unique<StorageBackendVm>(boxFile, std::move(lock), crashRecovery, layer_, folderChanged);
    backend->open();
    return backend;
}

QString BackendManager::findCrennFileAndCleanUp(const QString& name, const QString& path, bool* folderChanged) {
    const QString boxFile = path + separator() + name + ".crenn";
    const QString compactFile = path + separator() + name + ".crennc";
    FileFailure failure;
    if (layer_->exists(boxFile)) {
        if (layer_->exists(compactFile) && !layer_->remove(compactFile, &failure))
            throw CrennFileError("Cannot delete " + compactFile + ": " + failure.reason, failure.systemError);
        return boxFile;
    }
    if (folderChanged) *folderChanged = true;
    if (layer_->exists(compactFile)) {
        qInfo().noquote() << "Restoring compacted file.";
        if (!layer_->rename(compactFile, boxFile, &failure))
            throw CrennFileError("Cannot rename " + compactFile + ": " + failure.reason, failure.systemError);
        return boxFile;
    }
    if (!layer_->open(boxFile, FileLayer::OpenMode::Truncate, &failure))
        throw CrennFileError("Cannot create " + boxFile + ": " + failure.reason, failure.systemError);
    return boxFile;
}
