#pragma once

#include "crenn/file_layer.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// The machine's files, but one kind of call (a read, or a truncation) on the
// file whose path ends in held waits, on whichever thread makes it, while the
// layer holds it; the test lets it go, or makes it fail. A call held too
// long goes on by itself and says so: a call the interface thread makes then
// fails the test instead of hanging it.
class HeldFileLayer : public FileLayer {
public:
    enum class Call { Read, Truncate };
    HeldFileLayer(QString held, Call call) : held_(std::move(held)), call_(call) {}

    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override {
        std::shared_ptr<FileHandle> file = real_->open(path, mode, failure);
        if (!file || !path.endsWith(held_)) return file;
        return std::make_shared<Handle>(std::move(file), state_, call_);
    }
    bool exists(const QString& path) override { return real_->exists(path); }
    bool rename(const QString& from, const QString& to, FileFailure* failure) override {
        return real_->rename(from, to, failure);
    }
    bool remove(const QString& path, FileFailure* failure) override { return real_->remove(path, failure); }
    bool flushFolder(const QString& folder, FileFailure* failure) override {
        return real_->flushFolder(folder, failure);
    }

    // A held call waits now.
    bool waiting() const {
        std::lock_guard lock(state_->mutex);
        return state_->waiting > 0;
    }
    // A held call went on by itself.
    bool wentOnByItself() const {
        std::lock_guard lock(state_->mutex);
        return state_->timedOut;
    }
    // The calls waiting go on, and later ones do not wait; with failing, the
    // first of them fails (as a disk that cannot be read or written does).
    void release(bool failing = false) {
        std::lock_guard lock(state_->mutex);
        state_->held = false;
        state_->failing = failing;
        state_->changed.notify_all();
    }
    // From now on the calls wait again.
    void hold() {
        std::lock_guard lock(state_->mutex);
        state_->held = true;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int waiting = 0;
        bool held = true;
        bool failing = false;
        bool timedOut = false;
    };
    class Handle : public FileHandle {
    public:
        Handle(std::shared_ptr<FileHandle> file, std::shared_ptr<State> state, Call call)
            : file_(std::move(file)), state_(std::move(state)), call_(call) {}
        QString path() const override { return file_->path(); }
        qint64 size() override { return file_->size(); }
        qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) override {
            if (call_ == Call::Read && !passHold(failure)) return -1;
            return file_->read(offset, into, n, failure);
        }
        bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) override {
            return file_->write(offset, bytes, n, failure);
        }
        bool truncate(qint64 size, FileFailure* failure) override {
            if (call_ == Call::Truncate && !passHold(failure)) return false;
            return file_->truncate(size, failure);
        }
        bool flushData(FileFailure* failure) override { return file_->flushData(failure); }

    private:
        // Waits while the layer holds; false when the call is to fail.
        bool passHold(FileFailure* failure) {
            std::unique_lock lock(state_->mutex);
            if (state_->held) {
                ++state_->waiting;
                if (!state_->changed.wait_for(lock, std::chrono::seconds(15), [&] { return !state_->held; })) {
                    state_->timedOut = true;
                    state_->held = false;
                }
                --state_->waiting;
            }
            if (!state_->failing) return true;
            state_->failing = false;
            if (failure) *failure = FileFailure{QStringLiteral("Input/output error"), 5};
            return false;
        }

        std::shared_ptr<FileHandle> file_;
        std::shared_ptr<State> state_;
        Call call_;
    };

    QString held_;
    Call call_;
    std::shared_ptr<FileLayer> real_ = FileLayer::real();
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
