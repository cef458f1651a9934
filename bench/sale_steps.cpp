// The steps of a sale the cashier waits for, offscreen on the real widgets:
// make payment from a saved order up to the cart panel repainted with the
// payment bar (budget 150 ms), and the new order after a payment (prices
// reset and the cart emptied) with catalogues of 1,000, 20,000 and 100,000
// items (budget 50 ms), with the memory the first one adds.
#include "widget_frames.h"

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sales_right_view.h"
#include "platform/registry.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

const QSize kWindow(1366, 768);

// The resident memory of this process in bytes.
double residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

SalesController* sales() {
    static SalesController* s = [] {
        auto* common = new CommonController();
        common->isMobile = false;
        common->isOnline = false;
        Registry::instance().putPermanent<CommonController>(common);
        auto* auth = new AuthController();
        auth->merchantType = QStringLiteral("STORE");
        Registry::instance().putPermanent<AuthController>(auth);
        auto* c = new SalesController();
        Registry::instance().putPermanent<SalesController>(c);
        return c;
    }();
    return s;
}

OrderItems line(int n) {
    OrderItems l;
    l.itemId = QString::number(1000 + n);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.unit = QStringLiteral("Piece");
    l.itemPrice = QStringLiteral("10.0");
    l.purchaseCount = QStringLiteral("1");
    l.totalAmount = 10.0;
    return l;
}

// A saved order of three lines, as the make-payment bar finds it.
void savedOrder(SalesController* s) {
    s->cartItems = {line(1), line(2), line(3)};
    s->addMoreItems.clear();
    OrderInitResponseModel order;
    order.orderId = QStringLiteral("ORD-1");
    order.displayOrderId = QStringLiteral("D-1");
    order.paymentStatus = QStringLiteral("A");
    order.totalOrderAmt = 34.5;
    order.subTotal = 30.0;
    order.orderItemList = s->cartItems;
    s->orderResponse.data = order;
    s->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    s->orderRequest.amount = 34.5;
    s->receiptCapturePending = false;
}

void BM_MakePaymentToPaymentBar(benchmark::State& state) {
    SalesController* s = sales();
    QWidget window;
    window.resize(int(kWindow.width() * 0.4), kWindow.height());
    auto* panel = new SalesRightView(&window);
    panel->setGeometry(window.rect());
    window.show();
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        Registry::instance().remove<PaymentController>();
        savedOrder(s);
        s->update({QStringLiteral("cart-update"), QStringLiteral("cart-button")});
        settleEvents();
        drawFrame(&window);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto task = s->panelMakePayment(true);
        while (s->cartPanelActionRunning) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settleEvents();
        drawFrame(&window);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        // The captures started beside it end before the next run.
        while (s->capturesRunning() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs.empty() ? 0 : runs[runs.size() / 2];
    state.counters["min_ms"] = runs.empty() ? 0 : runs.front();
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = runs.empty() ? 0 : runs.back();
    if (median > 150) state.SkipWithError("make payment took longer than 150 ms");
}
BENCHMARK(BM_MakePaymentToPaymentBar)->Unit(benchmark::kMillisecond)->Iterations(20);

// One store item with a retail and a wholesale price.
StoreItemsModel storeItem(int n) {
    SelectedUnits unit;
    SelectedUnitDetails details;
    details.unitId = QStringLiteral("U1");
    details.unitName = QStringLiteral("Piece");
    unit.selectedUnitDetails = details;
    unit.salesPrice = 10.0 + n % 50;
    unit.baseSalesPrice = unit.salesPrice;
    unit.wholeSalesPrice = 9.0 + n % 50;
    unit.barcode = QString::number(6281000000000LL + n);
    StoreItemsModel item;
    item.itemId = QString::number(100000 + n);
    item.itemName = QStringLiteral("Store item %1").arg(n);
    item.itemCode = QStringLiteral("IC%1").arg(n);
    item.isCombo = QStringLiteral("N");
    item.selectedUnits = QList<SelectedUnits>{unit};
    return item;
}

void BM_NewOrderAfterPayment(benchmark::State& state) {
    SalesController* s = sales();
    s->storeItems.clear();
    for (int n = 0; n < state.range(0); ++n) s->storeItems.append(storeItem(n));
    s->filterItems();
    // What the search and the tiles hold of the catalogue meanwhile.
    const QList<StoreItemsModel> held = s->storeSearchItems;
    const double before = residentBytes();
    bool first = true;
    double firstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->cartItems = {line(1), line(2)};
        s->orderRequest.orderStatus = QStringLiteral("PAYORDER");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s->resetPrice();
        s->clearItemsFromCart();
        settleEvents();
        if (first) {
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.counters["first_growth_MB"] = (residentBytes() - before) / (1024 * 1024);
            first = false;
        }
    }
    benchmark::DoNotOptimize(held.size());
    state.counters["items"] = double(state.range(0));
    state.counters["first_ms"] = firstMs;
    if (firstMs > 50) state.SkipWithError("the first new order took longer than 50 ms");
}
BENCHMARK(BM_NewOrderAfterPayment)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
