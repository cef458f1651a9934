#include "crenn/box.h"

#include "crenn/crenn.h"
#include "utils/background_pool.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

bool defaultCompactionStrategy(qint64 entries, qint64 deletedEntries) {
    if (deletedEntries <= 60) return false;
    if (entries == 0) return true;
    return double(deletedEntries) / double(entries) > 0.15;
}

BoxBaseImpl::BoxBaseImpl(CrennImpl* store, QString name, std::unique_ptr<StorageBackendVm> backend,
                         std::type_index valueType, QString valueTypeName)
    : store_(store), name_(std::move(name)), backend_(std::move(backend)), valueType_(valueType),
      valueTypeName_(std::move(valueTypeName)), keystore_(&notifier_) {}

void BoxBaseImpl::checkOpen() const {
    if (!open_) throw CrennError("Box has already been closed.");
}

std::vector<CrennKey> BoxBaseImpl::keys() const {
    checkOpen();
    return keystore_.getKeys();
}

qint64 BoxBaseImpl::length() const {
    checkOpen();
    return keystore_.length();
}

bool BoxBaseImpl::containsKey(const CrennKey& key) const {
    checkOpen();
    return keystore_.containsKey(key);
}

std::optional<CrennValue> BoxBaseImpl::getValue(const CrennKey& key) const {
    checkOpen();
    FramePtr frame = keystore_.get(key);
    if (!frame) return std::nullopt;
    return frame->value;
}

std::optional<CrennDamage> BoxBaseImpl::initialize() { return backend_->initialize(store_, keystore_); }

QCoro::Task<> BoxBaseImpl::writeFrames(std::vector<FramePtr> frames, EncodeOn where) {
    checkOpen();
    if (!keystore_.beginTransaction(frames)) co_return;
    auto self = shared_from_this();
    std::exception_ptr failure;
    std::shared_ptr<CrennSignal> flush;
    try {
        flush = co_await backend_->writeFrames(frames, where);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        keystore_.cancelTransaction();
        std::rethrow_exception(failure);
    }
    keystore_.commitTransaction();
    // A durable box's batch counts as written once it is on the device; a
    // flush that fails is this write's failure (the memory keeps what the
    // file holds, the caller hears that it may not last).
    co_await StorageBackendVm::awaitFlush(std::move(flush));
    // The batch is in the file: from here on the write has succeeded, and
    // its caller hears so at once. A compaction the dead weight calls for
    // runs on by itself, its copy made on a worker; one that fails (a full
    // disk) leaves the box on its own file with the dead weight counted, so
    // the next write tries again.
    if (open_ && !backend_->isCompactionScheduled() &&
        defaultCompactionStrategy(keystore_.length(), keystore_.deletedEntries()))
        runDetached(compactOrWarn(), QStringLiteral("The compaction of box ") + name_);
}

QCoro::Task<> BoxBaseImpl::compactOrWarn() {
    try {
        co_await compact();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Box" << name_ << "was not compacted; the next write tries again:" << e.what();
    }
}

QCoro::Task<> BoxBaseImpl::putAllValues(std::vector<std::pair<CrennKey, CrennValue>> entries, EncodeOn where) {
    checkOpen();
    for (const auto& entry : entries) entry.first.checkStorable();
    std::vector<FramePtr> frames;
    frames.reserve(entries.size());
    for (auto& [key, value] : entries) frames.push_back(Frame::put(std::move(key), std::move(value)));
    co_await writeFrames(std::move(frames), where);
}

QCoro::Task<> BoxBaseImpl::deleteKey(CrennKey key) { std::vector<CrennKey> one;
    one.push_back(std::move(key));
    co_await deleteAll(std::move(one)); }

QCoro::Task<> BoxBaseImpl::deleteAll(std::vector<CrennKey> keys) {
    checkOpen();
    std::vector<FramePtr> frames;
    for (auto& key : keys)
        if (keystore_.containsKey(key)) frames.push_back(Frame::deletion(std::move(key)));
    co_await writeFrames(std::move(frames));
}

QCoro::Task<qint64> BoxBaseImpl::clear(EncodeOn where) {
    checkOpen();
    auto self = shared_from_this();
    co_await backend_->clear(where);
    // The dropped records are let go of on a worker: freeing a whole
    // catalogue's texts would hold the interface thread as long as reading it.
    std::vector<FramePtr> released = keystore_.frames();
    const qint64 count = keystore_.clear();
    if (!released.empty())
        (void)QtConcurrent::run(backgroundPool(),
                                [dropped = std::move(released)]() mutable { dropped.clear(); });
    co_return count;
}

QCoro::Task<> BoxBaseImpl::compact() {
    checkOpen();
    if (!backend_->supportsCompaction() || keystore_.deletedEntries() == 0) co_return;
    auto self = shared_from_this();
    co_await backend_->compact(keystore_);
}

QCoro::Task<> BoxBaseImpl::close() {
    if (!open_) co_return;
    auto self = shared_from_this();
    open_ = false;
    keystore_.close();
    const std::shared_ptr<CrennSignal> closing = store_->beginClosing(name_);
    store_->unregisterBox(name_);
    try {
        co_await backend_->close();
    } catch (...) {
        store_->endClosing(name_, closing);
        throw;
    }
    store_->endClosing(name_, closing);
}

void BoxBaseImpl::closeNow() {
    open_ = false;
    keystore_.close();
    store_->unregisterBox(name_);
    backend_->closeNow();
}
