#pragma once

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/box.h"
#include "crenn/file_layer.h"
#include "crenn/flush_worker.h"
#include "crenn/type_registry.h"

#include <QHash>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

// The box store: one per process (Crenn()). It knows the store home, opens
// boxes by name (lower-cased; only [a-z0-9_.-] is accepted) and keeps them
// open until they are closed, lets concurrent opens of one name share one
// opening, and is the registry of type adapters. Everything runs on the
// thread of the event loop.
class CrennImpl : public TypeRegistryImpl {
public:
    CrennImpl() = default;
    ~CrennImpl() override;
    CrennImpl(const CrennImpl&) = delete;
    CrennImpl& operator=(const CrennImpl&) = delete;

    void init(const QString& path);
    const std::optional<QString>& homePath() const { return home_; }
    // The files of boxes opened from now on are reached through layer (the
    // real file system unless set; tests give one in memory).
    void setFileLayer(std::shared_ptr<FileLayer> layer);
    const std::shared_ptr<FileLayer>& fileLayer() const { return layer_; }

    // Opens (or returns the open) box for values of class T; CrennValue
    // means values of any class. A durable box reports a change done only
    // once it is on the device; a box opened durable stays durable until
    // it is closed, whoever opens it again.
    template <typename T = CrennValue>
    QCoro::Task<std::shared_ptr<BoxImpl<T>>> openBox(QString name, bool durable = false) {
        co_return co_await openAs<T>(std::move(name), durable, nullptr, false);
    }

    // As openBox, but a box not yet open has its file read, and its records
    // decoded, on a thread of worker: a box as large as a whole catalogue
    // would otherwise hold the interface for as long as that takes. Other
    // openings of the same name meanwhile wait for this one, as they do for
    // any.
    template <typename T = CrennValue>
    QCoro::Task<std::shared_ptr<BoxImpl<T>>> openBoxReadOnWorker(QString name, QThreadPool* worker,
                                                                 bool durable = false) {
        co_return co_await openAs<T>(std::move(name), durable, worker, false);
    }

    // As openBox, for a box about to be replaced whole (the catalogue): a box
    // not yet open has its file emptied before it is read, so the content
    // it drops is never decoded. The emptying, and the reading of what is
    // left, run on a thread of worker (the store's background pool when
    // none is given): cutting a file of a whole catalogue waits on the disk
    // for as long as the interface must not. The lock on the file is taken
    // first, here; other openings of the same name wait for this one. A box
    // already open is returned as it is, for the caller to clear.
    template <typename T = CrennValue>
    QCoro::Task<std::shared_ptr<BoxImpl<T>>> openBoxToReplace(QString name, QThreadPool* worker = nullptr) {
        co_return co_await openAs<T>(std::move(name), false, worker, true);
    }

    // The open box of that name, checked for its value class.
    template <typename T = CrennValue> std::shared_ptr<BoxImpl<T>> box(const QString& name) const {
        std::shared_ptr<BoxBaseImpl> found = boxes_.value(name.toLower());
        if (!found) throw CrennError("Box not found. Did you forget to call Crenn.openBox()?");
        if (found->valueType() != std::type_index(typeid(T)))
            throw CrennError("The box \"" + found->name() + "\" is already open and of type Box<" +
                             found->valueTypeName() + ">.");
        return std::static_pointer_cast<BoxImpl<T>>(found);
    }

    bool isBoxOpen(const QString& name) const { return boxes_.contains(name.toLower()); }
    // Waits until no opening of that name is under way (one that reads its
    // box on a worker takes a while); whether it failed is its opener's to
    // hear. A box of that name is then either open or not.
    QCoro::Task<> openingSettled(QString name) {
        const QString lower = name.toLower();
        while (const std::shared_ptr<CrennSignal> pending = pending_.value(lower)) co_await CrennSignal::wait(pending);
    }
    // The open box of that name whatever its value class; nullptr when it is not open.
    std::shared_ptr<BoxBaseImpl> openedBox(const QString& name) const { return boxes_.value(name.toLower()); }
    void unregisterBox(const QString& name);
    // A box that has left the open boxes and is still closing: an opening
    // of its name waits for the signal (completed when it has closed).
    std::shared_ptr<CrennSignal> beginClosing(const QString& name);
    void endClosing(const QString& name, const std::shared_ptr<CrennSignal>& closing);
    // Ends the flush worker's thread (see FlushWorker::stop); the boxes'
    // flushes asked for later never end.
    void stopFlushWorker() {
        if (flushWorker_) flushWorker_->stop();
    }
    // Closes every open box (end of the process, tests).
    QCoro::Task<> closeAll();
    // Told, after the box has opened, each time an opening kept damaged bytes
    // aside (and read back the intact records behind them, if any). The box
    // file is mended then, so one damage is told once.
    void setDamageListener(std::function<void(const CrennDamage&)> listener) { damageListener_ = std::move(listener); }

private:
    using Factory =
        std::shared_ptr<BoxBaseImpl> (*)(CrennImpl*, const QString&, std::unique_ptr<StorageBackendVm>);
    template <typename T>
    static std::shared_ptr<BoxBaseImpl> make(CrennImpl* store, const QString& name,
                                             std::unique_ptr<StorageBackendVm> backend) {
        return std::make_shared<BoxImpl<T>>(store, name, std::move(backend));
    }
    // readOn: the box file is read on that worker; dropContent: it is
    // emptied first, on readOn or on the background pool.
    template <typename T>
    QCoro::Task<std::shared_ptr<BoxImpl<T>>> openAs(QString name, bool durable, QThreadPool* readOn,
                                                     bool dropContent) {
        const QString lower = checkedName(name);
        // A box of that name still closing holds its file's lock until its
        // writes are down: opening it again waits for that, or the lock
        // would seem held by another process.
        while (!boxes_.contains(lower) && !pending_.contains(lower)) {
            const std::shared_ptr<CrennSignal> closing = closing_.value(lower);
            if (!closing) break;
            co_await CrennSignal::wait(closing);
        }
        if (!boxes_.contains(lower)) {
            if (auto pending = pending_.value(lower)) {
                co_await CrennSignal::wait(pending);
                if (pending->error()) std::rethrow_exception(pending->error());
            } else if (readOn || dropContent) {
                co_await openNewOnWorker(lower, &CrennImpl::make<T>, readOn, dropContent);
            } else {
                openNew(lower, &CrennImpl::make<T>);
            }
        }
        auto opened = box<T>(lower);
        if (durable) makeDurable(*opened);
        co_return opened;
    }
    static QString checkedName(const QString& name);
    void openNew(const QString& name, Factory make);
    // As openNew, the box file read (after it was emptied, with dropContent)
    // on a thread of worker, or of the background pool when worker is null;
    // the box joins the open boxes (or the opening fails) back on this thread.
    QCoro::Task<> openNewOnWorker(QString name, Factory make, QThreadPool* worker, bool dropContent);
    // Once an opening has read the box file (or failed to).
    void opened(const QString& name, const std::shared_ptr<CrennSignal>& signal, std::shared_ptr<BoxBaseImpl> box,
                const std::optional<CrennDamage>& damage);
    void openFailed(const QString& name, const std::shared_ptr<CrennSignal>& signal,
                    const std::shared_ptr<BoxBaseImpl>& box, std::exception_ptr error);
    void makeDurable(BoxBaseImpl& box);

    QHash<QString, std::shared_ptr<BoxBaseImpl>> boxes_;
    QHash<QString, std::shared_ptr<CrennSignal>> pending_;
    QHash<QString, std::shared_ptr<CrennSignal>> closing_;
    std::optional<BackendManager> manager_;
    std::optional<QString> home_;
    std::function<void(const CrennDamage&)> damageListener_;
    std::shared_ptr<FileLayer> layer_ = FileLayer::real();
    // Made with the first durable box; its thread ends with the store.
    std::unique_ptr<FlushWorker> flushWorker_;
};

// The store of this process.
CrennImpl& Crenn();

namespace CrennX {
// Sets the store home to path joined to the user's documents folder (an
// absolute path stands as it is).
QCoro::Task<> initInDocuments(const QString& path);
} // namespace CrennX
