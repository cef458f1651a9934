#pragma once

#include "crenn/file_layer.h"

#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// The store's one thread for flushes to the device, so that the thread of
// the event loop never waits on the disk. Jobs run one after another in the
// order given; each one's answer is handed back on the thread that made the
// worker, through its event loop.
class FlushWorker {
public:
    using Job = std::function<std::optional<FileFailure>()>;
    using Done = std::function<void(std::optional<FileFailure>)>;

    FlushWorker();
    // Waits for the job that runs now; jobs not yet started are dropped and
    // their answers never come.
    ~FlushWorker();
    FlushWorker(const FlushWorker&) = delete;
    FlushWorker& operator=(const FlushWorker&) = delete;

    void run(Job job, Done done);

private:
    QThread thread_;
    std::unique_ptr<QObject> onWorker_;
    std::unique_ptr<QObject> onCaller_;
};
