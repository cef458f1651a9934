// Painting figures of a waiting screen: the raised shadow of a large card
// drawn from the image cache against blurring it afresh, and one turn of the
// loading indicator on that card (the indicator's own square only).
#include "common/components/box_shadow.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

const QRectF kCard(10, 10, 800, 600);

void BM_CardShadowBlurred(benchmark::State& state) {
    QImage target(820, 640, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        clearShadowCache();
        QPainter p(&target);
        paintBoxShadows(p, kCard, CornerRadii::all(10), raisedShadow());
    }
}
BENCHMARK(BM_CardShadowBlurred)->Unit(benchmark::kMicrosecond);

void BM_CardShadowCached(benchmark::State& state) {
    QImage target(820, 640, QImage::Format_ARGB32_Premultiplied);
    clearShadowCache();
    for (auto _ : state) {
        QPainter p(&target);
        paintBoxShadows(p, kCard, CornerRadii::all(10), raisedShadow());
    }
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
