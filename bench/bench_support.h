#pragma once

// Shared by the benchmark programs: running a task to its end on the
// current thread's event loop.

#include <QCoreApplication>
#include <optional>
#include <qcorotask.h>

template <typename T> T await(QCoro::Task<T>&& task) {
    std::optional<T> result;
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        result.emplace(co_await std::move(task));
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return std::move(*result);
}

inline void await(QCoro::Task<>&& task) {
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}
