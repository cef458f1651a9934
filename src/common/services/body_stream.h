#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <mutex>

class QThreadPool;

// A reader of a reply's body that takes it piece by piece as it arrives,
// so that a large reply (a supermarket's catalogue) is never held whole.
// Its calls come on a worker thread, one at a time and in the body's order.
class BodySink {
public:
    virtual ~BodySink() = default;
    // The next piece of the body. False when the sink refuses the rest (the
    // body passes a bound or cannot be read): the call then ends with an
    // error result, and no more pieces come.
    virtual bool take(QByteArrayView piece) = 0;
    // Why the sink refused, for the console.
    virtual QString refusal() const { return QString(); }
    // The sink refused for the body's size (past a bound of its own).
    virtual bool refusedForSize() const { return false; }
    // The body has ended: whole, or cut off (a failed or stopped transfer, a
    // refusal). Called once, after the last piece.
    virtual void end(bool whole) = 0;
    // The sink refused the whole body at its end: a sink that reads its
    // pieces in batches may come upon what it refuses (a bound passed) only
    // then. The call ends with an error result, as for a refused piece.
    virtual bool refusedAtEnd() const { return false; }
};

// Told on the interface thread by a BodyStream.
class BodyStreamSignals : public QObject {
    Q_OBJECT
signals:
    // The pieces waiting for the sink fell below the high mark, or the sink
    // refused: the reader of the reply may read on (or stop).
    void drained();
    // The sink has taken the end of the body.
    void ended();
};

// Carries the pieces of one reply from the interface thread, where the
// network layer hands them over, to a BodySink on a worker. At most
// kHighBytes wait for the sink: past that the reply is not read (the network
// layer then stops reading from the connection too), so a sink slower than
// the network bounds what is held instead of letting it pile up.
class BodyStream : public std::enable_shared_from_this<BodyStream> {
public:
    static constexpr qint64 kHighBytes = 4 * 1024 * 1024;

    static std::shared_ptr<BodyStream> make(std::shared_ptr<BodySink> sink);
    // The one worker thread that every sink runs on, and where a caller makes
    // what it needs of a sink's records: a large reply's records are then made
    // in one allocator arena, whose freed pages go back to the system together,
    // instead of in the arenas of several pool threads that each keep some.
    static QThreadPool* readerThread();
    ~BodyStream();
    BodyStream(const BodyStream&) = delete;
    BodyStream& operator=(const BodyStream&) = delete;

    // Interface thread: whether to read more of the reply now.
    bool wantsMore() const;
    bool refused() const;
    QString refusal() const;
    bool refusedForSize() const;
    bool hasEnded() const;
    // Interface thread: the next piece, and the end of the body (whole or
    // cut off). Pieces after the end are dropped.
    void push(QByteArray piece);
    void close(bool whole);
    // Interface thread: tells the reader to read on a turn later, as when
    // the sink drained (a reader that stopped with bytes left to read).
    void postDrained() { post(&BodyStreamSignals::drained); }
    // Lives on the interface thread; its signals come as queued events.
    BodyStreamSignals* notifier() const { return signals_; }

private:
    explicit BodyStream(std::shared_ptr<BodySink> sink);
    void startDrain(std::unique_lock<std::mutex>& lock);
    void drain();
    void post(void (BodyStreamSignals::*signal)());

    std::shared_ptr<BodySink> sink_;
    BodyStreamSignals* signals_;
    mutable std::mutex lock_;
    std::deque<QByteArray> pieces_;
    qint64 queued_ = 0;
    bool running_ = false;
    bool closed_ = false;
    bool whole_ = false;
    bool ended_ = false;
    bool refused_ = false;
    bool refusedForSize_ = false;
    QString refusal_;
};
