#include "common/services/body_stream.h"

#include "platform/thread_priority.h"

#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace {
struct OneReaderThread : QThreadPool {
    OneReaderThread() {
        setMaxThreadCount(1);
        setObjectName(QStringLiteral("body readers"));
    }
};
Q_GLOBAL_STATIC(OneReaderThread, gBodyReaderThread)
} // namespace

QThreadPool* BodyStream::readerThread() {
    return gBodyReaderThread();
}

std::shared_ptr<BodyStream> BodyStream::make(std::shared_ptr<BodySink> sink) {
    return std::shared_ptr<BodyStream>(new BodyStream(std::move(sink)));
}

BodyStream::BodyStream(std::shared_ptr<BodySink> sink) : sink_(std::move(sink)), signals_(new BodyStreamSignals) {}

// The last holder may be a worker: the signals' object belongs to the
// interface thread and goes there, after the events already posted to it.
BodyStream::~BodyStream() { signals_->deleteLater(); }

bool BodyStream::wantsMore() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return !refused_ && !closed_ && queued_ < kHighBytes;
}

bool BodyStream::refused() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return refused_;
}

QString BodyStream::refusal() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return refusal_;
}

bool BodyStream::refusedForSize() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return refusedForSize_;
}

bool BodyStream::hasEnded() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return ended_;
}

void BodyStream::push(QByteArray piece) {
    if (piece.isEmpty()) return;
    std::unique_lock<std::mutex> lock(lock_);
    if (closed_ || refused_) return;
    queued_ += piece.size();
    pieces_.push_back(std::move(piece));
    startDrain(lock);
}

void BodyStream::close(bool whole) {
    std::unique_lock<std::mutex> lock(lock_);
    if (closed_) return;
    closed_ = true;
    whole_ = whole;
    startDrain(lock);
}

void BodyStream::startDrain(std::unique_lock<std::mutex>&) {
    if (running_) return;
    running_ = true;
    // The worker holds the stream until it has drained it.
    (void)QtConcurrent::run(readerThread(), [self = shared_from_this()] { self->drain(); });
}

void BodyStream::post(void (BodyStreamSignals::*signal)()) {
    // Queued to the interface thread: the object lives as long as this
    // stream, which the caller holds.
    QMetaObject::invokeMethod(signals_, [s = signals_, signal] { emit(s->*signal)(); }, Qt::QueuedConnection);
}

void BodyStream::drain() {
    runBelowInterfacePriority();
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        if (pieces_.empty()) {
            if (closed_ && !ended_) {
                const bool whole = whole_ && !refused_;
                lock.unlock();
                sink_->end(whole);
                lock.lock();
                if (whole && sink_->refusedAtEnd()) {
                    refused_ = true;
                    refusal_ = sink_->refusal();
                    refusedForSize_ = sink_->refusedForSize();
                }
                ended_ = true;
                post(&BodyStreamSignals::ended);
            }
            running_ = false;
            return;
        }
        QByteArray piece = std::move(pieces_.front());
        pieces_.pop_front();
        const bool skip = refused_;
        const qsizetype size = piece.size();
        lock.unlock();
        const bool taken = skip || sink_->take(piece);
        // Freed before the lock is taken again: giving a piece back to the
        // system can take a while, and the reader's own checks of the stream
        // (on the interface thread) wait for this lock.
        piece = QByteArray();
        lock.lock();
        const bool wasFull = queued_ >= kHighBytes;
        queued_ -= size;
        if (!taken) {
            refused_ = true;
            refusal_ = sink_->refusal();
            refusedForSize_ = sink_->refusedForSize();
            // What still waits is dropped; the reader is told to stop.
            for (const QByteArray& p : pieces_) queued_ -= p.size();
            pieces_.clear();
            post(&BodyStreamSignals::drained);
        } else if (wasFull && queued_ < kHighBytes) {
            post(&BodyStreamSignals::drained);
        }
    }
}
