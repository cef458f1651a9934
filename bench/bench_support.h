#pragma once

// Shared by the benchmark programs: running a task to its end on the
// current thread's event loop, the processor time of this thread, and a heap
// that keeps what it frees.

#include <QCoreApplication>
#include <ctime>
#include <exception>
#include <optional>
#include <qcorotask.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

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

// Keeps the memory the process frees for its next use instead of giving it
// back to the system. With the C library's defaults, whether the megabytes of
// a large image go back after each use depends on what else lies at the top
// of the heap, which is settled once per process: a bench that draws large
// images then ran at one of two speeds, two to four times apart on a machine
// where fresh memory costs tens of microseconds a page, whatever the code
// did. Call it first in main; the memory a bench still takes fresh shows in
// minorPageFaults.
inline void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

// The pages this process has taken fresh from the system so far (0 where it
// is not told).
inline long minorPageFaults() {
#if defined(__unix__) || defined(__APPLE__)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_minflt;
#endif
    return 0;
}
