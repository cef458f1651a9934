#pragma once

#include "crenn/frame.h"
#include "crenn/read_write_sync.h"

#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class ExclusiveFileLock;
class Keystore;
class TypeRegistryImpl;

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
} // namespace FrameHelper
namespace FrameIoHelper {
// As framesFromBytes over the file's bytes, read forward in pieces of about
// pieceBytes (a frame longer than that is read whole). The file is never mapped.
constexpr qint64 kPieceBytes = 1 << 20;
qint64 framesFromFile(const QString& path, Keystore& keystore, const TypeRegistryImpl* registry,
                      qint64 pieceBytes = kPieceBytes);
}

// Reads a file forward through one buffer (compaction).
class BufferedFileReader {
public:
    static constexpr qint64 kDefaultSize = 64000;
    explicit BufferedFileReader(QFile& file, qint64 bufferSize = kDefaultSize);
    qint64 offset() const { return loaded_ - (valid_ - pos_); }
    qint64 remainingInBuffer() const { return valid_ - pos_; }
    // Makes at least n bytes available when the file holds them; returns how many are.
    qint64 loadBytes(qint64 n);
    const char* peek() const { return buffer_.constData() + pos_; }
    void skip(qint64 n) { pos_ += n; }

private:
    QFile& file_;
    QByteArray buffer_;
    qint64 valid_ = 0;
    qint64 pos_ = 0;
    qint64 loaded_ = 0;
};

// Collects bytes and writes them out whenever 64,000 or more are held.
class BufferedFileWriter {
public:
    static constexpr qint64 kFlushThreshold = 64000;
    explicit BufferedFileWriter(QFile& file) : file_(file) {}
    void write(const char* bytes, qint64 n);
    void flush();

private:
    QFile& file_;
    QByteArray pending_;
};

// What an opening did with damage that intact frames follow: the bytes from
// the damage on were kept in a side file next to the box, and the intact
// frames behind the damage were read back and moved up to where it began.
struct CrennDamage {
    QString boxPath;
    QString keptAside; // the side file
    qint64 damagedAt = 0;
    qint64 keptBytes = 0;
    qint64 recoveredFrames = 0;
};

// The files of one open box: the box file with a read handle and a handle
// that writes at the write offset, and the locked lock file.
class StorageBackendVm {
public:
    // The lock is the box's lock file, already locked by this process.
    StorageBackendVm(QString path, std::unique_ptr<ExclusiveFileLock> lock, bool crashRecovery);
    // Closes at once, as closeNow().
    ~StorageBackendVm();

    const QString& path() const { return path_; }
    const QString& lockPath() const { return lockPath_; }
    qint64 writeOffset() const { return writeOffset_; }
    // False while damaged bytes that could not be kept aside still sit in
    // the box file: a compaction would drop them.
    bool supportsCompaction() const { return !holdsDamage_; }
    bool isCompactionScheduled() const { return compactionScheduled_; }

    // New read and write handles; the write offset is the file length.
    void open();
    // Reads the box file into the keystore. A damaged tail is cut off; damage
    // that intact frames follow is kept in a side file and those frames are
    // read back, which the result tells.
    std::optional<CrennDamage> initialize(const TypeRegistryImpl* registry, Keystore& keystore);

    // Encodes the frames and appends them with one write, in a write turn.
    QCoro::Task<> writeFrames(std::vector<FramePtr> frames);
    // Copies the live frames into a fresh file once no write batch is pending.
    QCoro::Task<> compact(Keystore& keystore);
    QCoro::Task<> clear();
    QCoro::Task<> close();
    // Closes the handles at once (a failed opening) and gives up the lock,
    // deleting the lock file.
    void closeNow();
    ReadWriteSync& sync() { return sync_; }

private:
    void compactNow(std::vector<FramePtr> frames);
    void cutAt(qint64 offset);
    QString sideFilePath() const;
    void closeHandles();
    [[noreturn]] void fail(const QFile& file, const QString& what);

    QString path_;
    QString lockPath_;
    bool crashRecovery_;
    QFile readFile_;
    QFile writeFile_;
    std::unique_ptr<ExclusiveFileLock> lock_;
    const TypeRegistryImpl* registry_ = nullptr;
    qint64 writeOffset_ = 0;
    bool compactionScheduled_ = false;
    bool holdsDamage_ = false;
    bool closed_ = false;
    ReadWriteSync sync_;
};

// Makes the file backends of boxes in a store home. A box's lock file is
// locked before any other file of the box is touched, so a box that another
// process holds is neither cleaned up, nor opened, nor measured here.
class BackendManager {
public:
    static BackendManager select() { return BackendManager(); }
    static QString separator();
    std::unique_ptr<StorageBackendVm> open(const QString& name, const std::optional<QString>& path,
                                           bool crashRecovery);
    QString findCrennFileAndCleanUp(const QString& name, const QString& path);
};
