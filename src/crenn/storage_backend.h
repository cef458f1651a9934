#pragma once

#include "crenn/file_layer.h"
#include "crenn/frame.h"
#include "crenn/read_write_sync.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class ExclusiveFileLock;
class FlushGroup;
class FlushWorker;
class Keystore;
class TypeRegistryImpl;

// Where a write batch is encoded and written (or a box file emptied): on the
// thread of the event loop (the usual small batch, answered without a hop
// between threads), or on a worker thread for a batch so large that encoding
// it would hold the interface (a whole catalogue), or a file so large that
// the file system takes a while to free its blocks. Either way the file
// operations reach the file in the order they were asked for.
enum class EncodeOn { EventLoop, Worker };

// Reads a whole box file image into a keystore.
namespace FrameHelper {
// -1 when every frame was good, else the offset of the first damaged frame.
// An intact frame whose content cannot be decoded raises its decoding error.
qint64 framesFromBytes(const uint8_t* bytes, qint64 size, Keystore& keystore, const TypeRegistryImpl* registry);
// The intact frames that follow damage at damagedAt, in file order, each with
// its offset in the image. A frame start is found again where a length, a
// key type and the CRC over them agree and the content decodes; the frames
// right behind it are read on from there. Empty for a torn tail.
std::vector<FramePtr> framesAfterDamage(const uint8_t* bytes, qint64 size, qint64 damagedAt,
                                        const TypeRegistryImpl* registry);
// The frame at pos read as `length` bytes long, whatever its length field
// says. A frame whose length field alone was changed after it was written
// reads back whole this way (its checksum, which covers the length, agrees
// again); null for anything else, a write cut short included.
FramePtr frameWithLength(const uint8_t* bytes, qint64 size, qint64 pos, qint64 length,
                         const TypeRegistryImpl* registry);
} // namespace FrameHelper
namespace FrameIoHelper {
// As framesFromBytes over the file's bytes, read forward in pieces of about
// pieceBytes (a frame longer than that is read whole). The file is never mapped.
constexpr qint64 kPieceBytes = 1 << 20;
qint64 framesFromFile(const QString& path, Keystore& keystore, const TypeRegistryImpl* registry,
                      qint64 pieceBytes = kPieceBytes);
qint64 framesFromFile(FileLayer& layer, const QString& path, Keystore& keystore, const TypeRegistryImpl* registry,
                      qint64 pieceBytes = kPieceBytes);
}

// Reads a file forward through one buffer (compaction).
class BufferedFileReader {
public:
    static constexpr qint64 kDefaultSize = 64000;
    explicit BufferedFileReader(FileHandle& file, qint64 bufferSize = kDefaultSize);
    qint64 offset() const { return loaded_ - (valid_ - pos_); }
    qint64 remainingInBuffer() const { return valid_ - pos_; }
    // Makes at least n bytes available when the file holds them; returns how many are.
    qint64 loadBytes(qint64 n);
    const char* peek() const { return buffer_.constData() + pos_; }
    void skip(qint64 n) { pos_ += n; }

private:
    FileHandle& file_;
    QByteArray buffer_;
    qint64 valid_ = 0;
    qint64 pos_ = 0;
    qint64 loaded_ = 0;
};

// Collects bytes and writes them out whenever 64,000 or more are held.
class BufferedFileWriter {
public:
    static constexpr qint64 kFlushThreshold = 64000;
    explicit BufferedFileWriter(FileHandle& file) : file_(file) {}
    void write(const char* bytes, qint64 n);
    void flush();

private:
    FileHandle& file_;
    QByteArray pending_;
    qint64 written_ = 0;
};

// What an opening did with damage (intact frames behind it, a last frame
// whole by its length that fails its checksum, or a frame whose length field
// alone was changed): the bytes from the damage on were kept in a side file
// next to the box, and the frames that read back whole from them (the
// damaged frame itself when only its length had changed, and the intact
// frames behind it) were moved up to where it began.
struct CrennDamage {
    QString boxPath;
    QString keptAside; // the side file; empty when it could not be written (the damage stays in the box file)
    qint64 damagedAt = 0;
    qint64 keptBytes = 0;
    qint64 recoveredFrames = 0;
};

// The files of one open box: the box file, reached through the store's file
// layer with one handle for reads and writes, and the locked lock file.
//
// A durable box has every write batch (and every clearing and compaction)
// on the device before the operation that asked for it is told it is done.
// Its flushes run on the store's flush worker; writes that end while a flush
// runs share the next one.
class StorageBackendVm {
public:
    // The lock is the box's lock file, already locked by this process.
    // folderChanged: the opening made or renamed the box file, so its entry
    // in the folder is not yet known to be on the device.
    StorageBackendVm(QString path, std::unique_ptr<ExclusiveFileLock> lock, bool crashRecovery,
                     std::shared_ptr<FileLayer> layer = FileLayer::real(), bool folderChanged = false);
    // Closes at once, as closeNow().
    ~StorageBackendVm();

    const QString& path() const { return path_; }
    const QString& lockPath() const { return lockPath_; }
    qint64 writeOffset() const { return writeOffset_; }
    // False while damaged bytes that could not be kept aside still sit in
    // the box file: a compaction would drop them.
    bool supportsCompaction() const { return !holdsDamage_; }
    // Whether the opening met damage in the box file (kept aside or not)
    // that cost a frame, as against a clean file, a torn tail that was cut
    // off, or a frame whose changed length field was mended: frames written
    // may be missing from what the box holds.
    bool damageLostFrames() const { return damageLostFrames_; }
    bool isCompactionScheduled() const { return compacting_ != nullptr; }
    bool isDurable() const { return durable_; }
    // From now on every change is flushed to the device on worker, which
    // must outlive the box. A box once durable stays so.
    void makeDurable(FlushWorker* worker);

    // A new handle; the write offset is the file length.
    void open();
    // Empties the box file before it is read (a box about to be replaced
    // whole), under the lock the opening holds.
    void dropContent();
    // Reads the box file into the keystore. A torn tail (a last frame shorter
    // than its length) is cut off; damage that intact frames follow, a last
    // frame whole by its length whose checksum fails, or a last frame whose
    // length alone was changed (it reads back whole with the length that
    // ends it at the file's end), is kept in a side file and the frames that
    // read back whole are kept, which the result tells.
    std::optional<CrennDamage> initialize(const TypeRegistryImpl* registry, Keystore& keystore);

    // Encodes the frames and appends them with one write, in a write turn.
    // For a durable box the answer is the flush that covers the batch (await
    // it with awaitFlush()); null otherwise.
    QCoro::Task<std::shared_ptr<CrennSignal>> writeFrames(std::vector<FramePtr> frames,
                                                          EncodeOn where = EncodeOn::EventLoop);
    // Waits for a flush that writeFrames() answered; its failure is raised here.
    static QCoro::Task<> awaitFlush(std::shared_ptr<CrennSignal> flush);
    // Copies the live frames into a fresh file once no write batch is pending.
    QCoro::Task<> compact(Keystore& keystore);
    // Empties the box file, once every earlier operation has ended.
    QCoro::Task<> clear(EncodeOn where = EncodeOn::EventLoop);
    QCoro::Task<> close();
    // Closes the handle at once (a failed opening) and gives up the lock,
    // deleting the lock file. A flush that runs keeps its handle until it ends.
    void closeNow();
    ReadWriteSync& sync() { return sync_; }

private:
    QCoro::Task<bool> compactTurn(Keystore& keystore);
    QCoro::Task<std::shared_ptr<CrennSignal>> writeTurnOnWorker(std::vector<FramePtr> frames);
    QCoro::Task<std::shared_ptr<CrennSignal>> clearTurnOnWorker();
    // After a batch reached the file at the write offset: the frames' places,
    // and the flush that covers it for a durable box.
    std::shared_ptr<CrennSignal> batchWritten(const std::vector<FramePtr>& frames);
    QCoro::Task<> closeTurn();
    void cutAt(qint64 offset);
    QString sideFilePath() const;
    void closeHandles();
    [[noreturn]] void fail(const FileFailure& failure, const QString& what, const QString& path) const;

    QString path_;
    QString lockPath_;
    bool crashRecovery_;
    std::shared_ptr<FileLayer> layer_;
    std::shared_ptr<FileHandle> file_;
    std::unique_ptr<ExclusiveFileLock> lock_;
    std::shared_ptr<FlushGroup> flushes_;
    FlushWorker* worker_ = nullptr;
    const TypeRegistryImpl* registry_ = nullptr;
    qint64 writeOffset_ = 0;
    // Completes when the compaction that runs ends; null while none runs.
    std::shared_ptr<CrennSignal> compacting_;
    bool holdsDamage_ = false;
    bool damageLostFrames_ = false;
    bool closed_ = false;
    bool durable_ = false;
    ReadWriteSync sync_;
};

// Makes the file backends of boxes in a store home. A box's lock file is
// locked before any other file of the box is touched, so a box that another
// process holds is neither cleaned up, nor opened, nor measured here.
class BackendManager {
public:
    explicit BackendManager(std::shared_ptr<FileLayer> layer = FileLayer::real()) : layer_(std::move(layer)) {}
    static BackendManager select() { return BackendManager(); }
    static QString separator();
    std::unique_ptr<StorageBackendVm> open(const QString& name, const std::optional<QString>& path,
                                           bool crashRecovery);
    // folderChanged (when given) tells whether the box file was made or
    // renamed into place here.
    QString findCrennFileAndCleanUp(const QString& name, const QString& path, bool* folderChanged = nullptr);

private:
    std::shared_ptr<FileLayer> layer_;
};
