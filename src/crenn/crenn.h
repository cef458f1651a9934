#pragma once

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/box.h"
#include "crenn/file_layer.h"
#include "crenn/flush_worker.h"
#include "crenn/type_registry.h"

#include <QHash>
#include <QString>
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
            } else {
                openNew(lower, [](CrennImpl* store, const QString& n, std::unique_ptr<StorageBackendVm> backend) {
                    return std::shared_ptr<BoxBaseImpl>(std::make_shared<BoxImpl<T>>(store, n, std::move(backend)));
                });
            }
        }
        auto opened = box<T>(lower);
        if (durable) makeDurable(*opened);
        co_return opened;
    }

    // As openBox, for a box about to be replaced whole (the catalogue): a box
    // not yet open has its file emptied before it is read, so the content
    // it drops is never decoded. A box already open is returned as it is,
    // for the caller to clear.
    template <typename T = CrennValue> QCoro::Task<std::shared_ptr<BoxImpl<T>>> openBoxToReplace(QString name) {
        const QString lower = checkedName(name);
        if (!boxes_.contains(lower) && !pending_.contains(lower))
            openNew(
                lower,
                [](CrennImpl* store, const QString& n, std::unique_ptr<StorageBackendVm> backend) {
                    return std::shared_ptr<BoxBaseImpl>(std::make_shared<BoxImpl<T>>(store, n, std::move(backend)));
                },
                true);
        co_return co_await openBox<T>(name);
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
    static QString checkedName(const QString& name);
    // dropContent: the box file is emptied before it is read.
    void openNew(const QString& name, Factory make, bool dropContent = false);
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
