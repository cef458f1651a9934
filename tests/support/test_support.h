#pragma once

#include "test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <memory>
#include <qcorotask.h>

// Runs a task to completion on the current thread's event loop.
template <typename T> T runTask(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }
inline void runTask(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop until pred is true or timeoutMs passes.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

// A backend double on free loopback ports with the demo data loaded.
inline std::unique_ptr<TestBackend> startBackend() {
    auto backend = std::make_unique<TestBackend>();
    if (!backend->loadDemoData() || !backend->start()) return nullptr;
    return backend;
}
