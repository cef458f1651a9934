#pragma once

#include "crenn/file_layer.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// A file system in memory for tests of what a power cut leaves. For each file
// it keeps the bytes written apart from the bytes flushed to the "device",
// and for the folders the entries made, renamed or removed apart from those
// flushed. A power cut drops everything not flushed; a flush can be held
// until released, or made to fail. Thread-safe: flushes run on the store's
// worker while writes go on.
class FaultFileLayer : public FileLayer {
public:
    enum class Cut {
        Whole, // the unflushed tail of every file is gone
        Torn,  // a prefix of each unflushed tail survives, its length drawn from the seed
    };
    explicit FaultFileLayer(quint32 seed = 1) : random_(seed) {}

    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override;
    bool exists(const QString& path) override;
    bool rename(const QString& from, const QString& to, FileFailure* failure) override;
    bool remove(const QString& path, FileFailure* failure) override;
    bool flushFolder(const QString& folder, FileFailure* failure) override;

    // The machine loses power: files and folders fall back to what was
    // flushed. Handles opened before fail every later call, as those of a
    // dead process would; open the store anew.
    void powerCut(Cut how);
    // What a power cut now would leave, as a layer of its own with every
    // path under folder moved under movedTo (so that another store can open
    // it while this one goes on). This layer is left as it is.
    std::shared_ptr<FaultFileLayer> afterPowerCut(Cut how, const QString& folder, const QString& movedTo);

    // From now on every flush (of a file or a folder) waits, once started, until released.
    void holdFlushes();
    // Lets the flushes waiting now go on; with keepHolding, later ones wait again.
    void releaseFlushes(bool keepHolding = false);
    // Lets only the flush that has waited longest go on (none when none
    // waits); the others, and later ones, go on waiting. Where flushes run on
    // several threads, several can wait at once: a test that steps through
    // them one by one releases them this way.
    void releaseOneFlush();
    // Flushes started and waiting for the release; all that ever waited.
    int heldFlushes() const;
    int flushesHeldSoFar() const;
    // The next file flush fails with this reason and changes nothing.
    void failNextFlush(const QString& reason = QStringLiteral("Input/output error"), int systemError = 5);
    // File flushes that ended well, and folder flushes.
    int fileFlushes() const;
    int folderFlushes() const;

    // The bytes a file holds now (empty when it does not exist), and those it
    // would hold after a whole cut.
    QByteArray bytes(const QString& path) const;
    QByteArray flushedBytes(const QString& path) const;
    bool flushedExists(const QString& path) const;

    struct Node {
        QByteArray now;
        QByteArray flushed;
    };

private:
    friend class FaultFileHandle;
    static QString folderOfPath(const QString& path);
    // The files a cut leaves, by name; the caller holds the lock.
    std::map<QString, QByteArray> survivors(Cut how);
    // Waits while flushes are held; the caller holds the lock.
    void waitWhileHeld(std::unique_lock<std::mutex>& hold);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<QString, std::shared_ptr<Node>> names_;        // the folders as they are
    std::map<QString, std::shared_ptr<Node>> flushedNames_; // the folders as flushed
    QRandomGenerator random_;
    int epoch_ = 0;
    bool holding_ = false;
    int held_ = 0;
    // Each held flush draws the next ticket (heldSoFar_); those below
    // releasedUpTo_ go on.
    int releasedUpTo_ = 0;
    int heldSoFar_ = 0;
    std::optional<FileFailure> nextFlushFailure_;
    int fileFlushes_ = 0;
    int folderFlushes_ = 0;
};
