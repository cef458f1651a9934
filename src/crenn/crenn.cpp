#include "crenn/crenn.h"

#include "platform/thread_priority.h"
#include "utils/background_pool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

CrennImpl::~CrennImpl() {
    for (const auto& box : boxes_) box->backend().closeNow();
}

void CrennImpl::init(const QString& path) {
    home_ = path;
    manager_ = BackendManager(layer_);
}

void CrennImpl::setFileLayer(std::shared_ptr<FileLayer> layer) {
    layer_ = std::move(layer);
    manager_ = BackendManager(layer_);
}

void CrennImpl::makeDurable(BoxBaseImpl& box) {
    if (box.backend().isDurable()) return;
    if (!flushWorker_) {
        flushWorker_ = std::make_unique<FlushWorker>();
        // The store lives on until the process ends, after the application:
        // its thread ends with the application, so it never runs on while
        // the process takes down what it uses.
        static const bool endsWithApplication = [] {
            qAddPostRoutine([] { Crenn().stopFlushWorker(); });
            return true;
        }();
        Q_UNUSED(endsWithApplication);
    }
    box.backend().makeDurable(flushWorker_.get());
}

QString CrennImpl::checkedName(const QString& name) {
    // Box names become file names; only plain names can never leave the store
    // home. A name that starts with "." (".", ".." among them) would make a
    // hidden file, or one named by dots alone.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_-][a-z0-9_.-]*$"));
    const QString lower = name.toLower();
    if (!plain.match(lower).hasMatch())
        throw CrennError("Box name \"" + name +
                         "\" is not allowed: use only a-z, 0-9, \"_\", \".\" and \"-\", and do not start with \".\".");
    return lower;
}

void CrennImpl::openNew(const QString& name, Factory make) {
    auto signal = std::make_shared<CrennSignal>();
    pending_.insert(name, signal);
    std::shared_ptr<BoxBaseImpl> box;
    std::optional<CrennDamage> damage;
    try {
        if (!manager_) manager_ = BackendManager(layer_);
        box = make(this, name, manager_->open(name, home_, true));
        damage = box->initialize();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Cannot open box" << name << ":" << e.what();
        openFailed(name, signal, box, std::current_exception());
        throw;
    }
    opened(name, signal, std::move(box), damage);
}

namespace {
struct CrennWorkerRead {
    std::optional<CrennDamage> damage;
    std::exception_ptr error;
    QString what;
};
} // namespace

QCoro::Task<> CrennImpl::openNewOnWorker(QString name, Factory make, QThreadPool* worker, bool dropContent) {
    auto signal = std::make_shared<CrennSignal>();
    pending_.insert(name, signal);
    std::shared_ptr<BoxBaseImpl> box;
    CrennWorkerRead read;
    try {
        // The lock is taken here, before anything of the box is read.
        if (!manager_) manager_ = BackendManager(layer_);
        box = make(this, name, manager_->open(name, home_, true));
    } catch (const std::exception& e) {
        read.error = std::current_exception();
        read.what = QString::fromUtf8(e.what());
    }
    if (!read.error) {
        // Nothing else reaches the box until it joins the open boxes: the
        // worker has its file and its keystore to itself. The type adapters
        // it reads through are all registered before the first box opens.
        // The future is a named local: a temporary in the awaited expression,
        // holding the box, would be destroyed twice by the compiler.
        // A box to be replaced has its file emptied there too: the file
        // system frees a whole catalogue's blocks, waiting on the disk.
        auto reading = [dropContent](std::shared_ptr<BoxBaseImpl> b) {
            runBelowInterfacePriority();
            CrennWorkerRead r;
            try {
                if (dropContent) b->backend().dropContent();
                r.damage = b->initialize();
            } catch (const std::exception& e) {
                r.error = std::current_exception();
                r.what = QString::fromUtf8(e.what());
            } catch (...) {
                r.error = std::current_exception();
                r.what = QStringLiteral("an unknown error");
            }
            return r;
        };
        QFuture<CrennWorkerRead> future = QtConcurrent::run(worker ? worker : backgroundPool(), reading, box);
        co_await future;
        read = future.result();
    }
    if (read.error) {
        qWarning().noquote() << "Cannot open box" << name << ":" << read.what;
        openFailed(name, signal, box, read.error);
        std::rethrow_exception(read.error);
    }
    opened(name, signal, std::move(box), read.damage);
}

void CrennImpl::opened(const QString& name, const std::shared_ptr<CrennSignal>& signal,
                       std::shared_ptr<BoxBaseImpl> box, const std::optional<CrennDamage>& damage) {
    boxes_.insert(name, std::move(box));
    pending_.remove(name);
    signal->complete();
    if (damage && damageListener_) damageListener_(*damage);
}

void CrennImpl::openFailed(const QString& name, const std::shared_ptr<CrennSignal>& signal,
                           const std::shared_ptr<BoxBaseImpl>& box, std::exception_ptr error) {
    if (box) box->closeNow();
    if (pending_.value(name) == signal) pending_.remove(name);
    signal->complete(error);
}

void CrennImpl::unregisterBox(const QString& name) {
    const QString lower = name.toLower();
    pending_.remove(lower);
    boxes_.remove(lower);
}

std::shared_ptr<CrennSignal> CrennImpl::beginClosing(const QString& name) {
    auto signal = std::make_shared<CrennSignal>();
    closing_.insert(name.toLower(), signal);
    return signal;
}

void CrennImpl::endClosing(const QString& name, const std::shared_ptr<CrennSignal>& closing) {
    const QString lower = name.toLower();
    if (closing_.value(lower) == closing) closing_.remove(lower);
    closing->complete();
}

QCoro::Task<> CrennImpl::closeAll() {
    const auto open = boxes_.values();
    for (const auto& box : open) co_await box->close();
}

CrennImpl& Crenn() {
    static CrennImpl store;
    return store;
}

QCoro::Task<> CrennX::initInDocuments(const QString& path) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    Crenn().init(QDir(documents).filePath(path));
    co_return;
}
