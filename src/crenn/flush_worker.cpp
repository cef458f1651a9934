#include "crenn/flush_worker.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <utility>

FlushWorker::FlushWorker(std::chrono::milliseconds exitWait)
    : exitWait_(exitWait), thread_(std::make_unique<QThread>()), onWorker_(std::make_unique<QObject>()),
      onCaller_(std::make_unique<QObject>()), abandoned_(std::make_shared<std::atomic<bool>>(false)) {
    thread_->setObjectName(QStringLiteral("box store flushes"));
    onWorker_->moveToThread(thread_.get());
    thread_->start();
}

FlushWorker::~FlushWorker() {
    stop();
    if (abandoned_->load()) {
        // The job still uses the thread and the objects it posts through,
        // and nothing else will: they are left unfreed.
        (void)thread_.release();
        (void)onWorker_.release();
        (void)onCaller_.release();
        return;
    }
    onWorker_.reset();
    // Answers still queued for the caller go with it.
    onCaller_.reset();
}

void FlushWorker::stop() {
    if (std::exchange(stopped_, true)) return;
    thread_->quit();
    if (!thread_->wait(QDeadlineTimer(exitWait_))) {
        // The job may end any time later: its answer is dropped.
        abandoned_->store(true);
        qWarning(
            "Box store: a flush to the device did not end in %lld ms; it is left to end with the process",
            static_cast<long long>(exitWait_.count()));
    }
}

void FlushWorker::run(Job job, Done done) {
    QObject* caller = onCaller_.get();
    QMetaObject::invokeMethod(
        onWorker_.get(),
        [job = std::move(job), done = std::move(done), caller, abandoned = abandoned_]() mutable {
            std::optional<FileFailure> failure = job();
            // The caller's object outlives this call: the worker's thread is
            // joined before it goes, or both are left for good. The job goes
            // back with the answer, so what it holds (a file's handle) is let
            // go on the caller's thread.
            if (abandoned->load()) return;
            QMetaObject::invokeMethod(
                caller,
                [job = std::move(job), done = std::move(done), failure = std::move(failure),
                 abandoned]() mutable {
                    job = nullptr;
                    if (!abandoned->load()) done(failure);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
