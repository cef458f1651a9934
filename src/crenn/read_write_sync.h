#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <qcorotask.h>
#include <type_traits>
#include <vector>

// The completion of one queued task or of one box opening. Waiters are
// resumed from the event loop, so a long queue never deepens the stack.
class CrennSignal {
public:
    bool isDone() const { return done_; }
    std::exception_ptr error() const { return error_; }
    void complete(std::exception_ptr error = nullptr) {
        done_ = true;
        error_ = error;
        auto waiters = std::move(waiters_);
        for (auto h : waiters) {
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [h] { h.resume(); }, Qt::QueuedConnection);
            else
                h.resume();
        }
    }

    struct Awaiter {
        std::shared_ptr<CrennSignal> signal;
        bool await_ready() const noexcept { return signal->done_; }
        void await_suspend(std::coroutine_handle<> h) { signal->waiters_.push_back(h); }
        void await_resume() const noexcept {}
    };
    static Awaiter wait(std::shared_ptr<CrennSignal> s) { return Awaiter{std::move(s)}; }
    static std::shared_ptr<CrennSignal> completed() {
        auto s = std::make_shared<CrennSignal>();
        s->done_ = true;
        return s;
    }

private:
    bool done_ = false;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiters_;
};

// Orders the file operations of one box: a write turn starts when the write
// before it has ended; a read-write turn when every earlier turn has ended. A
// task that fails still ends its turn, so it never blocks the ones behind it.
class ReadWriteSync {
public:
    template <typename F> auto syncWrite(F task) -> QCoro::Task<std::invoke_result_t<F>> {
        auto before = writeTail_;
        auto mine = std::make_shared<CrennSignal>();
        writeTail_ = mine;
        co_await CrennSignal::wait(before);
        if (gate) co_await passGate(false, mine);
        co_return runTurn(task, mine);
    }

    // As syncWrite, for a task that awaits (encoding and writing on another
    // thread): the turn ends when the task's own coroutine does.
    template <typename F> auto syncWriteTask(F task) -> std::invoke_result_t<F> {
        auto before = writeTail_;
        auto mine = std::make_shared<CrennSignal>();
        writeTail_ = mine;
        co_await CrennSignal::wait(before);
        if (gate) co_await passGate(false, mine);
        struct Done {
            const std::shared_ptr<CrennSignal>& s;
            ~Done() { s->complete(); }
        } done{mine};
        co_return co_await task();
    }

    template <typename F> auto syncReadWrite(F task) -> QCoro::Task<std::invoke_result_t<F>> {
        auto readBefore = readTail_;
        auto writeBefore = writeTail_;
        auto mine = std::make_shared<CrennSignal>();
        readTail_ = mine;
        writeTail_ = mine;
        co_await CrennSignal::wait(readBefore);
        co_await CrennSignal::wait(writeBefore);
        if (gate) co_await passGate(true, mine);
        co_return runTurn(task, mine);
    }

    // As syncReadWrite, for a task that awaits (a flush on another thread):
    // the turn ends when the task's own coroutine does.
    template <typename F> auto syncReadWriteTask(F task) -> std::invoke_result_t<F> {
        auto readBefore = readTail_;
        auto writeBefore = writeTail_;
        auto mine = std::make_shared<CrennSignal>();
        readTail_ = mine;
        writeTail_ = mine;
        co_await CrennSignal::wait(readBefore);
        co_await CrennSignal::wait(writeBefore);
        if (gate) co_await passGate(true, mine);
        struct Done {
            const std::shared_ptr<CrennSignal>& s;
            ~Done() { s->complete(); }
        } done{mine};
        co_return co_await task();
    }

    std::shared_ptr<CrennSignal> writeTail() const { return writeTail_; }

    // Awaited at the start of every turn, before the turn touches a file; a
    // failure of the gate fails the turn. Empty in the product: tests use it
    // to hold turns back or to make one fail.
    std::function<QCoro::Task<>(bool readWrite)> gate;

private:
    QCoro::Task<> passGate(bool readWrite, std::shared_ptr<CrennSignal> mine) {
        if (!gate) co_return;
        std::exception_ptr failure;
        try {
            co_await gate(readWrite);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            mine->complete();
            std::rethrow_exception(failure);
        }
    }

    template <typename F> static std::invoke_result_t<F> runTurn(F& task, const std::shared_ptr<CrennSignal>& mine) {
        struct Done {
            const std::shared_ptr<CrennSignal>& s;
            ~Done() { s->complete(); }
        } done{mine};
        return task();
    }

    std::shared_ptr<CrennSignal> readTail_ = CrennSignal::completed();
    std::shared_ptr<CrennSignal> writeTail_ = CrennSignal::completed();
};
