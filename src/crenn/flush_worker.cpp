#include "crenn/flush_worker.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <utility>

FlushWorker::FlushWorker() : onWorker_(std::make_unique<QObject>()), onCaller_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("box store flushes"));
    onWorker_->moveToThread(&thread_);
    thread_.start();
}

FlushWorker::~FlushWorker() {
    thread_.quit();
    thread_.wait();
    onWorker_.reset();
    // Answers still queued for the caller go with it.
    onCaller_.reset();
}

void FlushWorker::run(Job job, Done done) {
    QObject* caller = onCaller_.get();
    QMetaObject::invokeMethod(
        onWorker_.get(),
        [job = std::move(job), done = std::move(done), caller]() mutable {
            std::optional<FileFailure> failure = job();
            // The caller's object outlives this call: the worker's thread is
            // joined before it goes. The job goes back with the answer, so
            // what it holds (a file's handle) is let go on the caller's thread.
            QMetaObject::invokeMethod(
                caller,
                [job = std::move(job), done = std::move(done), failure = std::move(failure)]() mutable {
                    job = nullptr;
                    done(failure);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
