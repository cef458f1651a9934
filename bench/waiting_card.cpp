// Painting figures of a waiting screen: the raised shadow of a large card
// drawn from the image cache against blurring it afresh (a cold cache, as
// the first screen of a process finds it: within 10 ms for the card's three
// shadows), and one turn of the loading indicator on that card (the
// indicator's own square only).
#include "bench_budget.h"
#include "common/components/box_shadow.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

const QRectF kCard(10, 10, 800, 600);

// The median wall time of one run, in ms, as the counter the budget reads.
class RunClock {
public:
    void start() { start_ = std::chrono::steady_clock::now(); }
    void stop() { runs_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count()); }
    void report(benchmark::State& state) {
        if (runs_.empty()) return;
        std::sort(runs_.begin(), runs_.end());
        state.counters["median_ms"] = runs_[runs_.size() / 2];
        state.counters["max_ms"] = runs_.back();
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::vector<double> runs_;
};

void BM_CardShadowBlurred(benchmark::State& state) {
    QImage target(820, 640, QImage::Format_ARGB32_Premultiplied);
    RunClock clock;
    for (auto _ : state) {
        clearShadowCache();
        clock.start();
        QPainter p(&target);
        paintBoxShadows(p, kCard, CornerRadii::all(10), raisedShadow());
        p.end();
        clock.stop();
    }
    clock.report(state);
}
BENCHMARK(BM_CardShadowBlurred)->Unit(benchmark::kMicrosecond);

// The same with the card as large as the payment screen's boxes and the
// window: each run blurs afresh.
void BM_WindowShadowBlurred(benchmark::State& state) {
    const QRectF box(10, 10, 1346, 748);
    QImage target(1366, 768, QImage::Format_ARGB32_Premultiplied);
    RunClock clock;
    for (auto _ : state) {
        clearShadowCache();
        clock.start();
        QPainter p(&target);
        paintBoxShadows(p, box, CornerRadii::all(12), raisedShadow());
        p.end();
        clock.stop();
    }
    clock.report(state);
}
BENCHMARK(BM_WindowShadowBlurred)->Unit(benchmark::kMicrosecond);

void BM_CardShadowCached(benchmark::State& state) {
    QImage target(820, 640, QImage::Format_ARGB32_Premultiplied);
    clearShadowCache();
    {
        // Blurred once before the runs: each run draws from the cache only.
        QPainter p(&target);
        paintBoxShadows(p, kCard, CornerRadii::all(10), raisedShadow());
    }
    const int kept = shadowCacheCount();
    for (auto _ : state) {
        QPainter p(&target);
        paintBoxShadows(p, kCard, CornerRadii::all(10), raisedShadow());
    }
    if (shadowCacheCount() != kept) state.SkipWithError("a run blurred again instead of drawing from the cache");
}
BENCHMARK(BM_CardShadowCached)->Unit(benchmark::kMicrosecond);

// One frame of the spinner as the window repaints it: the indicator's square.
void BM_SpinnerFrameOnCard(benchmark::State& state) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* loading = new LodingScreen(15);
    layout->addWidget(new CardView({.margin = {}, .height = 600, .width = 800, .child = loading}));
    window.resize(820, 640);
    window.show();
    QCoreApplication::processEvents();
    ActivityIndicator* ring = loading->indicator();
    for (auto _ : state) {
        ring->repaint();
    }
    state.counters["ownBackground"] = ring->paintsOwnBackground() ? 1 : 0;
}
BENCHMARK(BM_SpinnerFrameOnCard)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    // A cold cache's three shadows within 10 ms, however large the box.
    reporter.limit("BM_CardShadowBlurred", "median_ms", 10, "the wall time of blurring a card's shadows, ms");
    reporter.limit("BM_WindowShadowBlurred", "median_ms", 10, "the wall time of blurring a window's shadows, ms");
    const int code = runWithBudgets(reporter);
    benchmark::Shutdown();
    return code;
}
