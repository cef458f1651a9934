// The steps of a sale the cashier waits for, offscreen on the real widgets:
// make payment from a saved order up to the payment screen and the cart
// panel drawn (budget 150 ms, median); saving an order at the test backend
// on loopback up to the make-payment bar drawn (budget 100 ms in every run);
// a whole sale at the backend: saved, the payment screen up, paid in cash
// and the next order's cart drawn (budget 250 ms, median); and the new order
// after a payment (prices reset and the cart emptied) with catalogues of
// 1,000, 20,000 and 100,000 items (budget 50 ms), with the memory the first
// one adds.
#include "widget_frames.h"

#include "bench_support.h"
#include "test_backend.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sales_right_view.h"
#include "common/components/rebuild_region.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"

#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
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

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double min = 0;
    double median = 0;
    double max = 0;
    // The processor time of the slowest run.
    double maxCpu = 0;
};

// Times runs by the wall clock and by this thread's processor time.
class Runs {
public:
    void start() {
        cpuStart_ = threadCpuMs();
        start_ = std::chrono::steady_clock::now();
    }
    void stop() { runs_.push_back({msSince(start_), threadCpuMs() - cpuStart_}); }
    size_t count() const { return runs_.size(); }
    // Their min, median and max as counters.
    Figures report(benchmark::State& state) {
        std::sort(runs_.begin(), runs_.end());
        Figures f;
        if (!runs_.empty())
            f = {runs_.front().first, runs_[runs_.size() / 2].first, runs_.back().first, runs_.back().second};
        state.counters["min_ms"] = f.min;
        state.counters["median_ms"] = f.median;
        state.counters["max_ms"] = f.max;
        state.counters["max_run_cpu_ms"] = f.maxCpu;
        return f;
    }

private:
    std::chrono::steady_clock::time_point start_;
    double cpuStart_ = 0;
    std::vector<std::pair<double, double>> runs_;
};

// A run past its budget, with its figures: a skipped benchmark shows no counters.
void overBudget(benchmark::State& state, const char* what, Figures f) {
    const QString processor =
        f.maxCpu > 0 ? QStringLiteral(" (its processor time %1 ms)").arg(f.maxCpu, 0, 'f', 1) : QString();
    state.SkipWithError(QStringLiteral("%1: min %2, median %3, max %4 ms%5")
                            .arg(QLatin1String(what))
                            .arg(f.min, 0, 'f', 1)
                            .arg(f.median, 0, 'f', 1)
                            .arg(f.max, 0, 'f', 1)
                            .arg(processor)
                            .toStdString()
                            .c_str());
}

void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// A till signed in as the demo cashier against the test backend on
// loopback, with its settings and box store in a temporary folder.
struct Till {
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    CommonController* common = nullptr;
    SalesController* sales = nullptr;
};

Till& till() {
    static Till* t = [] {
        auto* t = new Till();
        SettingsStore::useFile(t->dir.filePath(QStringLiteral("settings.ini")));
        t->backend = std::make_unique<TestBackend>();
        if (!t->backend->loadDemoData() || !t->backend->start()) qFatal("The test backend did not start");
        InstallationSettings::instance().baseUrl = t->backend->baseUrl();
        Feedback::setInstance(&t->feedback);
        Navigation::setInstance(&t->navigation);
        Crenn().init(t->dir.filePath(QStringLiteral("store")));
        await(registerAllCrennAdapters());
        const TestBackend::Json signIn = {
            {"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = await(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        if (token.statusCode() != 200) qFatal("The demo cashier could not sign in");
        auto& registry = Registry::instance();
        t->auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(t->auth);
        t->auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        t->auth->userId = QStringLiteral("501");
        t->auth->companyCode = QStringLiteral("C101");
        t->auth->branchCode = QStringLiteral("B01");
        t->auth->merchantType = QStringLiteral("RESTAURANT");
        t->common = registry.putPermanent<CommonController>(new CommonController());
        t->common->isMobile = false;
        t->common->isOnline = true;
        t->sales = registry.putPermanent<SalesController>(new SalesController());
        return t;
    }();
    return *t;
}

SalesController* sales() { return till().sales; }

// The desktop sales page's two sides as the payment screen shows them: the
// body (the payment screen while the order is in payment, rebuilt on
// "sales-types" as the page does) and the cart panel.
struct SalePage {
    QWidget window;
    RebuildRegion* body = nullptr;
    bool showsPaymentScreen() const { return body && qobject_cast<PaymentHome*>(body->content()); }
    // Everything queued done, then the window drawn.
    void draw() {
        settleEvents();
        drawFrame(&window);
    }
    SalePage() {
        window.resize(kWindow);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        body = new RebuildRegion(sales(), {QStringLiteral("sales-types")}, [] {
            if (sales()->orderRequest.orderStatus == QLatin1String("PAYORDER")) return static_cast<QWidget*>(new PaymentHome());
            return new QWidget();
        });
        body->setFixedWidth(int(kWindow.width() * 0.6));
        row->addWidget(body);
        row->addWidget(new SalesRightView(), 1);
        window.show();
        settleEvents();
    }
};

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

// The captures, the payment start-up and the posts started beside a step end
// before the next run, untimed.
void untimedWorkBeside(benchmark::State& state, SalesController* s) {
    state.PauseTiming();
    waitFor([s] { return s->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
    state.ResumeTiming();
}

void BM_MakePaymentToPaymentScreen(benchmark::State& state) {
    SalesController* s = sales();
    SalePage page;
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        Registry::instance().remove<PaymentController>();
        savedOrder(s);
        s->update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("sales-types")});
        page.draw();
        state.ResumeTiming();
        runs.start();
        auto task = s->panelMakePayment(true);
        waitFor([s] { return !s->cartPanelActionRunning; });
        page.draw();
        runs.stop();
        if (!page.showsPaymentScreen()) {
            state.SkipWithError("the payment screen was not shown");
            break;
        }
        untimedWorkBeside(state, s);
    }
    const Figures f = runs.report(state);
    if (f.median > 150) overBudget(state, "make payment took longer than 150 ms", f);
}
BENCHMARK(BM_MakePaymentToPaymentScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// A new take-out cart of three lines, not saved yet.
void newCart(SalesController* s) {
    Registry::instance().remove<PaymentController>();
    s->clearItemsFromCart();
    s->orderResponse.data.reset();
    s->orderRequest.orderStatus = QStringLiteral("INITORDER");
    s->selectedOrderType = QStringLiteral("take_out_label");
    s->cartItems = {line(1), line(2), line(3)};
    s->calculateTotalnew();
    s->update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
}

// Save from the tap to the make-payment bar drawn, the order posted to the
// test backend: every run within 100 ms.
void BM_SaveOrderToPaymentBar(benchmark::State& state) {
    SalesController* s = sales();
    SalePage page;
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        newCart(s);
        page.draw();
        state.ResumeTiming();
        runs.start();
        auto task = s->intOrder();
        waitFor([s] { return !s->isLoading && s->orderRequest.orderStatus == QLatin1String("SAVEORDER"); });
        page.draw();
        runs.stop();
        untimedWorkBeside(state, s);
    }
    const Figures f = runs.report(state);
    if (f.max > 100) overBudget(state, "a save took longer than 100 ms", f);
}
BENCHMARK(BM_SaveOrderToPaymentBar)->Unit(benchmark::kMillisecond)->Iterations(20);

// A whole sale at the test backend, as the cashier taps it: save, make
// payment, pay in cash (the success step included), then the next order's
// cart drawn.
void BM_WholeSale(benchmark::State& state) {
    SalesController* s = sales();
    SalePage page;
    Runs runs;
    bool paid = true;
    const double before = residentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        newCart(s);
        page.draw();
        state.ResumeTiming();
        runs.start();
        await(s->intOrder());
        page.draw();
        await(s->panelMakePayment(true));
        page.draw();
        PaymentController* payment = registered<PaymentController>();
        if (!payment || !s->orderResponse.data) {
            state.SkipWithError("the order was not saved or its payment not opened");
            break;
        }
        payment->paymentRequest.amountToBeCollected = s->orderRequest.amount;
        await(payment->payInit());
        paid = paid && payment->isPaymentSuccess;
        await(payment->newOrderAfterPayment());
        page.draw();
        runs.stop();
        if (runs.count() == 1) state.counters["first_sale_growth_MB"] = (residentBytes() - before) / (1024 * 1024);
        untimedWorkBeside(state, s);
    }
    const Figures f = runs.report(state);
    if (!paid)
        overBudget(state, "a payment did not succeed", f);
    else if (f.median > 250)
        overBudget(state, "a whole sale took longer than 250 ms", f);
}
BENCHMARK(BM_WholeSale)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    till().auth->merchantType = QStringLiteral("STORE");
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
    if (firstMs > 50) overBudget(state, "the first new order took longer than 50 ms", {firstMs, firstMs, firstMs});
}
BENCHMARK(BM_NewOrderAfterPayment)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
