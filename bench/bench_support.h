#pragma once

// Shared by the benchmark programs: running a task to its end on the
// current thread's event loop, and the processor time of this thread.

#include <QCoreApplication>
#include <ctime>
#include <exception>
#include <optional>
#include <qcorotask.h>

// Runs the event loop until the task ends. A task that throws ends too: its
// exception is thrown here, instead of leaving the loop to spin for ever.
// Each turn sleeps until an event comes (a reply, a timer, a worker's
// result): a turn bounded by a few milliseconds does not wait and would spin,
// and the processor time a bench reports beside its wall time would count
// the spinning.
template <typename T> T await(QCoro::Task<T>&& task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<>&& task) {
    std::exception_ptr error;
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (error) std::rethrow_exception(error);
}

// The processor time this thread has used, in milliseconds. Beside a wall
// time it tells a step that worked long from one that waited for a processor
// on a shared machine.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
