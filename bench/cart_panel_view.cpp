// The cart panel offscreen with 200 lines: a quantity change shown (the line
// updated and the panel repainted) with a budget of 16 ms, and the panel
// opened (built, laid out and drawn) with a budget of 100 ms.
#include "widget_frames.h"

#include "common/controllers/common_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sales_right_view.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

namespace {

// Measures a cart panel widget over one prefilled cart. Both benchmarks get the same controller
// from a helper that builds and registers it on first use, so quantities changed by one run stay
// in the cart for whatever runs after it. One case creates and deletes a panel in each iteration,
// the other keeps a single panel and edits one line.
constexpr int kLines = 200;
const QSize kWindow(1366, 768);

SalesController* sales() {
    static SalesController* s = [] {
        auto* common = new CommonController();
        common->isMobile = false;
        Registry::instance().putPermanent<CommonController>(common);
        auto* c = new SalesController();
        Registry::instance().putPermanent<SalesController>(c);
        c->orderRequest.orderStatus = QStringLiteral("INITORDER");
        for (int n = 0; n < kLines; ++n) {
            OrderItems line;
            // Ids run from 1000 to 1199, so no two lines share an item.
            line.itemId = QString::number(1000 + n);
            line.unitId = QStringLiteral("U1");
            line.itemName = QStringLiteral("Dish %1").arg(n);
            line.unit = QStringLiteral("Plate");
            line.itemPrice = QStringLiteral("10.0");
            line.purchaseCount = QStringLiteral("1");
            line.totalAmount = 10.0;
            c->cartItems << line;
        }
        c->calculateTotalnew();
        return c;
    }();
    return s;
}

void BM_OpenPanel(benchmark::State& state) {
    SalesController* s = sales();
    QWidget window;
    // 40% of the width, truncated: 1366 * 0.4 = 546.4 gives 546 pixels.
    window.resize(int(kWindow.width() * 0.4), kWindow.height());
    for (auto _ : state) {
        auto* panel = new SalesRightView(&window);
        panel->setGeometry(window.rect());
        window.show();
        drawFrame(&window);
        state.PauseTiming();
        // Deleted with the clock paused, so teardown is not timed and the next iteration starts
        // without this panel in the window.
        delete panel;
        settleEvents();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(s);
}
BENCHMARK(BM_OpenPanel)->Unit(benchmark::kMillisecond);

void BM_QuantityChange(benchmark::State& state) {
    SalesController* s = sales();
    QWidget window;
    window.resize(int(kWindow.width() * 0.4), kWindow.height());
    // Built and drawn once before the loop, so its construction stays out of the figure; the
    // window owns it and deletes it.
    auto* panel = new SalesRightView(&window);
    panel->setGeometry(window.rect());
    window.show();
    drawFrame(&window);
    int n = 0;
    for (auto _ : state) {
        // Cycles through 2, 3, 4, 5, 6 and back to 2, so successive iterations never set the same
        // quantity.
        s->numberPadQuantity = QString::number(2 + (n++ % 5));
        s->calcualteFromNumberPad(kLines - 1);
        settleEvents();
        drawFrame(&window);
    }
}
BENCHMARK(BM_QuantityChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
