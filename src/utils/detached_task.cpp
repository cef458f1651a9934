/*
 * Starts a task inside a coroutine that catches whatever it throws and logs it.
 */
#include "utils/detached_task.h"

#include <QtGlobal>
#include <exception>

namespace {

// Taken by value, so the coroutine's frame keeps both alive after runDetached returns.
QCoro::Task<> guarded(QCoro::Task<> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning("%s failed: %s", qPrintable(what), e.what());
    } catch (...) {
        qWarning("%s failed", qPrintable(what));
    }
}

} // namespace

void runDetached(QCoro::Task<> task, QString what) {
    auto running = guarded(std::move(task), std::move(what));
    Q_UNUSED(running);
}
