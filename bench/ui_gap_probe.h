#pragma once

// The longest time the event loop of this thread went without turning: what
// a cashier meets as a frozen window (a tap, a key or a repaint waits that
// long). A timer fires every few milliseconds while the probe runs; the
// widest gap between two of its firings is the figure.
//
// With UI_GAP_PROBE_LOG set, each gap over 50 ms is printed to the error
// stream with the steady clock at its two ends, in seconds (on Linux the
// monotonic clock, which perf record -k CLOCK_MONOTONIC stamps its samples
// with): the interface thread's samples between them are what held it.
//
// Beside each gap the probe takes the processor time this thread used in it:
// a gap of 150 ms in which the thread worked 5 ms waited for a processor on
// a loaded machine; one in which it worked 140 ms is the till's own work.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

class UiGapProbe {
public:
    UiGapProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    // Starts anew: the widest gap from now on.
    void start() {
        widestMs_ = 0;
        widestCpuMs_ = 0;
        clock_.start();
        lastMs_ = 0;
        lastCpuMs_ = threadCpuMs();
        timer_.start();
    }
    // Stops, counting the time since the last firing as a gap too.
    double stop() {
        tick();
        timer_.stop();
        return widestMs_;
    }
    double widestMs() const { return widestMs_; }
    // The processor time this thread used within the widest gap.
    double widestCpuMs() const { return widestCpuMs_; }

private:
    static constexpr int kTickMs = 5;
    void tick() {
        const double now = double(clock_.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs();
        if (logging_ && now - lastMs_ > 50) {
            const double end =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            std::fprintf(stderr, "ui gap %.1f ms (processor %.1f ms): %.6f %.6f\n", now - lastMs_, cpu - lastCpuMs_,
                         end - (now - lastMs_) / 1e3, end);
        }
        if (now - lastMs_ > widestMs_) {
            widestMs_ = now - lastMs_;
            widestCpuMs_ = cpu - lastCpuMs_;
        }
        lastMs_ = now;
        lastCpuMs_ = cpu;
    }
    const bool logging_ = qEnvironmentVariableIsSet("UI_GAP_PROBE_LOG");
    QTimer timer_;
    QElapsedTimer clock_;
    double lastMs_ = 0;
    double lastCpuMs_ = 0;
    double widestMs_ = 0;
    double widestCpuMs_ = 0;
};
