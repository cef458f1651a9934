#pragma once

#include "test_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <exception>
#include <memory>
#include <optional>
#include <qcorotask.h>

// The folder of the pictures the tests draw for people to look at
// (build/gallery), made when missing.
inline QString galleryDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    return dir;
}

namespace detail {
// QCoro's own waitFor never returns when the task throws; this one rethrows.
template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error, bool* done) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::exception_ptr* error, bool* done) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
inline void spinUntil(const bool& done) {
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}
} // namespace detail

// Runs a task to completion on the current thread's event loop; an exception
// of the task is rethrown here.
template <typename T> T runTask(QCoro::Task<T>&& task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive<T>(std::move(task), &result, &error, &done);
    detail::spinUntil(done);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}
inline void runTask(QCoro::Task<>&& task) {
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::driveVoid(std::move(task), &error, &done);
    detail::spinUntil(done);
    if (error) std::rethrow_exception(error);
}

// The suite's one bound on a wait for what a test expects to come. A wait
// ends as soon as its condition holds, so the bound costs a passing test
// nothing; it only decides when a test gives up. It is long enough for a
// loaded machine or a small one (two busy cores, a test program beside every
// core) to finish any step of a test, so only a state that never comes fails.
// A check that something does NOT happen within a time is another matter and
// names its own short time.
inline constexpr int kWaitBoundMs = 60000;

// Spins the event loop until pred is true or timeoutMs passes.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = kWaitBoundMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

// Waits, with the suite's bound, until actual == expected, then checks it as
// ASSERT_EQ does: a wait that times out fails the test and prints the value
// seen last. Both expressions are read again on each turn of the event loop.
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                                \
    do {                                                                                                     \
        waitUntil([&] { return (actual) == (expected); });                                                   \
        ASSERT_EQ(actual, expected);                                                                         \
    } while (false)

// A backend double on free loopback ports with the demo data loaded, keeping
// its state in a fresh temporary folder of its own: no test sees another's.
inline std::unique_ptr<TestBackend> startBackend() {
    auto backend = std::make_unique<TestBackend>();
    if (!backend->loadDemoData() || !backend->keepStateIn(QString()) || !backend->start()) return nullptr;
    return backend;
}
