#include "platform/thread_priority.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <gtest/gtest.h>

#if defined(__linux__)
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int niceOfThisThread() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// A worker that lowers itself runs below the thread that started it, and
// asking again does not push it lower still; the starting thread (the
// interface thread in the till) keeps its own priority.
TEST(ThreadPriority, WorkerRunsBelowAndTheStarterKeepsItsOwn) {
    const int before = niceOfThisThread();
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    const int worker = QtConcurrent::run(&pool, [] {
                           runBelowInterfacePriority();
                           runBelowInterfacePriority();
                           return niceOfThisThread();
                       }).result();
    EXPECT_EQ(worker, std::min(before + 5, 19));
    EXPECT_EQ(niceOfThisThread(), before);
}

} // namespace
#endif
