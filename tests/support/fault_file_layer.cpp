/*
 * Two name maps point at shared nodes, and each node holds its bytes twice: as written and as
 * flushed. Writes and renames touch the first side; flushData copies a node's bytes across and
 * flushFolder copies a folder's names across, so a new file is sure to survive a cut whole only
 * once both have run. survivors joins the flushed names to the flushed bytes, and powerCut and
 * afterPowerCut build fresh nodes from the result. Handles keep a bare pointer to the layer, which
 * must outlive them.
 */
#include "support/fault_file_layer.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

class FaultFileHandle : public FileHandle {
public:
    FaultFileHandle(FaultFileLayer* layer, QString path, std::shared_ptr<FaultFileLayer::Node> node, int epoch)
        : layer_(layer), path_(std::move(path)), node_(std::move(node)), epoch_(epoch) {}

    QString path() const override { return path_; }

    qint64 size() override {
        std::lock_guard<std::mutex> hold(layer_->mutex_);
        if (!alive(nullptr)) return -1;
        return node_->now.size();
    }

    qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) override {
        std::lock_guard<std::mutex> hold(layer_->mutex_);
        if (!alive(failure)) return -1;
        // Reading past the end comes back short instead of failing: with 10 bytes held, offset 8
        // and n 4 give 2, and offset 10 gives 0. n must not be negative, since clamp needs its
        // bounds in order.
        const qint64 count = std::clamp<qint64>(node_->now.size() - offset, 0, n);
        std::copy_n(node_->now.constData() + offset, count, into);
        return count;
    }

    bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) override {
        std::lock_guard<std::mutex> hold(layer_->mutex_);
        if (!alive(failure)) return false;
        // A write beyond the end fills the gap with zeros: 4 bytes held and 2 written at offset 6
        // make 8, with bytes 4 and 5 zero.
        if (node_->now.size() < offset + n) node_->now.resize(offset + n, '\0');
        // The non-const data() detaches the array, so a flushed copy still sharing its buffer
        // keeps the old bytes.
        std::copy_n(bytes, n, node_->now.data() + offset);
        return true;
    }

    bool truncate(qint64 size, FileFailure* failure) override {
        std::lock_guard<std::mutex> hold(layer_->mutex_);
        if (!alive(failure)) return false;
        node_->now.resize(size, '\0');
        return true;
    }

    bool flushData(FileFailure* failure) override {
        std::unique_lock<std::mutex> hold(layer_->mutex_);
        // Waiting gives up the lock, so the epoch is checked afterwards: a flush held across a
        // powerCut fails. Writes made during the wait are flushed too, because now is copied only
        // after it.
        layer_->waitWhileHeld(hold);
        if (!alive(failure)) return false;
        // The exchange disarms the failure as it takes it, so one failNextFlush hits one flush.
        if (auto failed = std::exchange(layer_->nextFlushFailure_, std::nullopt)) {
            if (failure) *failure = *failed;
            return false;
        }
        node_->flushed = node_->now;
        ++layer_->fileFlushes_;
        return true;
    }

private:
    // The caller holds the layer's lock. A handle keeps the epoch it was opened in, and powerCut
    // raises the layer's, which cuts off the older handles at once.
    bool alive(FileFailure* failure) const {
        if (epoch_ == layer_->epoch_) return true;
        if (failure) *failure = {QStringLiteral("the machine lost power"), 5};
        return false;
    }

    FaultFileLayer* layer_;
    QString path_;
    std::shared_ptr<FaultFileLayer::Node> node_;
    int epoch_;
};

QString FaultFileLayer::folderOfPath(const QString& path) { return QFileInfo(path).absolutePath(); }

std::shared_ptr<FileHandle> FaultFileLayer::open(const QString& path, OpenMode mode, FileFailure* failure) {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = names_.find(path);
    std::shared_ptr<Node> node;
    if (found != names_.end()) {
        node = found->second;
        // The flushed bytes stay, so a cut before the next flush brings the old content back.
        if (mode == OpenMode::Truncate) node->now.clear();
    } else if (mode == OpenMode::Read) {
        if (failure) *failure = {QStringLiteral("No such file or directory"), 2};
        return nullptr;
    } else {
        node = std::make_shared<Node>();
        // The name enters names_ only; until flushFolder runs, a cut loses the file even if its
        // data was flushed.
        names_[path] = node;
    }
    return std::make_shared<FaultFileHandle>(this, path, node, epoch_);
}

bool FaultFileLayer::exists(const QString& path) {
    std::lock_guard<std::mutex> hold(mutex_);
    return names_.count(path) > 0;
}

bool FaultFileLayer::rename(const QString& from, const QString& to, FileFailure* failure) {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = names_.find(from);
    if (found == names_.end()) {
        if (failure) *failure = {QStringLiteral("No such file or directory"), 2};
        return false;
    }
    auto node = found->second;
    names_.erase(found);
    // The node itself moves, so open handles go on working on it, and an entry already at the
    // target is replaced. A cut still sees the old name until the folder is flushed; a move
    // between folders needs both flushed.
    names_[to] = node;
    return true;
}

bool FaultFileLayer::remove(const QString& path, FileFailure* failure) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (names_.erase(path) > 0) return true;
    if (failure) *failure = {QStringLiteral("No such file or directory"), 2};
    return false;
}

void FaultFileLayer::waitWhileHeld(std::unique_lock<std::mutex>& hold) {
    if (!holding_) return;
    // With tickets 0, 1 and 2 waiting, releaseOneFlush raises releasedUpTo_ to 1 and only ticket 0
    // goes on. releaseFlushes(true) raises it to 3, so all three go on while the next flush draws
    // 3 and waits.
    const int ticket = heldSoFar_++;
    ++held_;
    released_.wait(hold, [this, ticket] { return !holding_ || ticket < releasedUpTo_; });
    --held_;
}

bool FaultFileLayer::flushFolder(const QString& folder, FileFailure*) {
    std::unique_lock<std::mutex> hold(mutex_);
    waitWhileHeld(hold);
    const QString wanted = QFileInfo(folder).absoluteFilePath();
    // The folder's old entries go first, so names removed or renamed away since the last flush
    // disappear from the flushed side. Subfolders are not touched.
    for (auto it = flushedNames_.begin(); it != flushedNames_.end();)
        it = folderOfPath(it->first) == wanted ? flushedNames_.erase(it) : std::next(it);
    for (const auto& [path, node] : names_)
        if (folderOfPath(path) == wanted) flushedNames_[path] = node;
    ++folderFlushes_;
    return true;
}

std::map<QString, QByteArray> FaultFileLayer::survivors(Cut how) {
    std::map<QString, QByteArray> left;
    for (const auto& [path, node] : flushedNames_) {
        QByteArray kept = node->flushed;
        // Only a tail appended after the flushed bytes can survive in part; a
        // file cut or rewritten since falls back to what was flushed.
        if (how == Cut::Torn && node->now.size() > kept.size() && node->now.startsWith(kept)) {
            const qint64 tail = node->now.size() - kept.size();
            // The bound is exclusive, hence the + 1: with 4 bytes flushed and 10 written the tail
            // is 6, and 4 to 10 bytes are kept.
            kept = node->now.left(kept.size() + qint64(random_.bounded(quint64(tail) + 1)));
        }
        left[path] = kept;
    }
    return left;
}

void FaultFileLayer::powerCut(Cut how) {
    std::lock_guard<std::mutex> hold(mutex_);
    ++epoch_;
    // What survived is on the device from here on.
    names_.clear();
    for (auto& [path, kept] : survivors(how)) {
        auto node = std::make_shared<Node>();
        node->now = kept;
        node->flushed = kept;
        names_[path] = node;
    }
    flushedNames_ = names_;
}

std::shared_ptr<FaultFileLayer> FaultFileLayer::afterPowerCut(Cut how, const QString& folder, const QString& movedTo) {
    auto copy = std::make_shared<FaultFileLayer>(random_.generate());
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto& [path, kept] : survivors(how)) {
        QString moved = path;
        // The slash keeps a sibling out: with folder "/a/box", "/a/box/x" moves but "/a/box2/x"
        // keeps its path. folder must be spelled as in the stored paths, without a trailing slash.
        if (moved.startsWith(folder + QLatin1Char('/'))) moved = movedTo + moved.mid(folder.size());
        auto node = std::make_shared<Node>();
        node->now = kept;
        node->flushed = kept;
        copy->names_[moved] = node;
    }
    copy->flushedNames_ = copy->names_;
    return copy;
}

void FaultFileLayer::holdFlushes() {
    std::lock_guard<std::mutex> hold(mutex_);
    holding_ = true;
}

void FaultFileLayer::releaseFlushes(bool keepHolding) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        holding_ = keepHolding;
        // Raising the mark frees the present waiters even if holdFlushes is called again before
        // they wake.
        releasedUpTo_ = heldSoFar_;
    }
    released_.notify_all();
}

void FaultFileLayer::releaseOneFlush() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // The check saves up no release for a flush that has not started.
        if (releasedUpTo_ < heldSoFar_) ++releasedUpTo_;
    }
    released_.notify_all();
}

int FaultFileLayer::heldFlushes() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return held_;
}

void FaultFileLayer::failNextFlush(const QString& reason, int systemError) {
    std::lock_guard<std::mutex> hold(mutex_);
    nextFlushFailure_ = FileFailure{reason, systemError};
}

int FaultFileLayer::flushesHeldSoFar() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return heldSoFar_;
}

int FaultFileLayer::fileFlushes() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return fileFlushes_;
}

int FaultFileLayer::folderFlushes() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return folderFlushes_;
}

QByteArray FaultFileLayer::bytes(const QString& path) const {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = names_.find(path);
    return found == names_.end() ? QByteArray() : found->second->now;
}

QByteArray FaultFileLayer::flushedBytes(const QString& path) const {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = flushedNames_.find(path);
    // The lookup goes by flushed name, so a file renamed since the last folder flush is found
    // under its old one. Empty can also mean its data was never flushed; flushedExists tells the
    // two apart.
    return found == flushedNames_.end() ? QByteArray() : found->second->flushed;
}

bool FaultFileLayer::flushedExists(const QString& path) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return flushedNames_.count(path) > 0;
}
