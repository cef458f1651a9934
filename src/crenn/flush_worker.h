#pragma once

#include "crenn/file_layer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

// The store's one thread for flushes to the device, so that the thread of
// the event loop never waits on the disk. Jobs run one after another in the
// order given; each one's answer is handed back on the thread that made the
// worker, through its event loop.
class FlushWorker {
public:
    using Job = std::function<std::optional<FileFailure>()>;
    using Done = std::function<void(std::optional<FileFailure>)>;

    // exitWait: how long the end of the worker waits for the job that runs.
    explicit FlushWorker(std::chrono::milliseconds exitWait = kExitWait);
    // Waits for the job that runs now, up to exitWait; jobs not yet started
    // are dropped and their answers never come. A job that runs longer (a
    // device that stopped answering) is left to run on with what it holds,
    // and its thread ends with the process: the end of a store, and so the
    // exit of the till, never hangs on the disk.
    ~FlushWorker();
    FlushWorker(const FlushWorker&) = delete;
    FlushWorker& operator=(const FlushWorker&) = delete;

    void run(Job job, Done done);
    // Ends the thread as the destructor does (the running job waited for up
    // to exitWait, queued ones dropped) and keeps the worker: jobs given
    // later never run. The end of the application calls it, so that no
    // thread of the store runs on while the process ends.
    void stop();

    static constexpr std::chrono::milliseconds kExitWait{3000};

private:
    std::chrono::milliseconds exitWait_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> onWorker_;
    std::unique_ptr<QObject> onCaller_;
    // Set when the worker ends without its running job: that job's answer
    // is never handed back.
    std::shared_ptr<std::atomic<bool>> abandoned_;
    bool stopped_ = false;
};
