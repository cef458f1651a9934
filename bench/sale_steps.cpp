// The steps of a sale on the sales page alone, offscreen in a window of its
// own: the till's page and controllers without the main window's other
// pages, the printers or the customer display (the whole till's taps are
// timed by day_steps):
// the tap on make payment of a saved order up to the payment screen and the
// cart panel drawn (budget 150 ms, median); the tap on save, the order saved
// at the test backend on loopback, up to the make-payment bar drawn (budget
// 100 ms in every run); both also to the end of the receipt captures they
// start, with the interface thread's processor time over it;
// a whole sale at the backend: saved, the payment screen up, paid in cash
// and the next order's cart drawn (budget 250 ms, median); and the call the
// success dialog's new order makes (PaymentController::newOrderAfterPayment:
// prices reset and the cart emptied, the page drawn) in a store with
// catalogues of 1,000, 20,000 and 100,000 items (budget 50 ms), with the
// memory the first one adds.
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
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sub_screens/save_order_button.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"

#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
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

// Of the resident memory, the pages backed by files (the store's mapped
// files, the libraries): the rest is the heap and the stacks.
double residentFileBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 2 ? fields[2].toDouble() * 4096 : 0;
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
    // The run goes on from where it stopped: the same start.
    void stopAgain() { stop(); }
    size_t count() const { return runs_.size(); }
    // Their min, median and max as counters, named with prefix; and the
    // median of this thread's processor time.
    Figures report(benchmark::State& state, const std::string& prefix = std::string()) {
        std::vector<double> cpu;
        for (const auto& run : runs_) cpu.push_back(run.second);
        std::sort(cpu.begin(), cpu.end());
        std::sort(runs_.begin(), runs_.end());
        Figures f;
        if (!runs_.empty())
            f = {runs_.front().first, runs_[runs_.size() / 2].first, runs_.back().first, runs_.back().second};
        state.counters[prefix + "min_ms"] = f.min;
        state.counters[prefix + "median_ms"] = f.median;
        state.counters[prefix + "max_ms"] = f.max;
        state.counters[prefix + "max_run_cpu_ms"] = f.maxCpu;
        state.counters[prefix + "median_cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
        return f;
    }

private:
    std::chrono::steady_clock::time_point start_;
    double cpuStart_ = 0;
    std::vector<std::pair<double, double>> runs_;
};

// A run past its budget, with its figures: a skipped benchmark shows no counters.
void stepOverBudget(benchmark::State& state, const char* what, Figures f) {
    const QString processor =
        f.maxCpu > 0 ? QStringLiteral(" (its processor time %1 ms)").arg(f.maxCpu, 0, 'f', 1) : QString();
    overBudget(state, "sale step", QStringLiteral("%1: min %2, median %3, max %4 ms%5")
                            .arg(QLatin1String(what))
                            .arg(f.min, 0, 'f', 1)
                            .arg(f.median, 0, 'f', 1)
                            .arg(f.max, 0, 'f', 1)
                            .arg(processor)
                            .toStdString()
                            .c_str());
}

// Runs the event loop until done, for at most 30 s: false when it never was
// (a step that is stuck fails its benchmark instead of hanging it).
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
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
        // The demo cashier may save orders (the save button checks it).
        t->auth->permissionCodes.append(SaveOrderButton::kSavePermission);
        t->common = registry.putPermanent<CommonController>(new CommonController());
        t->common->isMobile = false;
        t->common->isOnline = true;
        t->sales = registry.putPermanent<SalesController>(new SalesController());
        return t;
    }();
    return *t;
}

SalesController* sales() { return till().sales; }

// The desktop sales page as the till shows it (its selling side with the
// order types, the catalogue or the payment screen, and the cart panel),
// in a window of the till's size.
struct SalePage {
    QWidget window;
    Sales* page = nullptr;
    bool showsPaymentScreen() const {
        for (PaymentHome* home : window.findChildren<PaymentHome*>())
            if (home->isVisibleTo(&window)) return true;
        return false;
    }
    // Everything queued done, then the window drawn.
    void draw() {
        settleEvents();
        drawFrame(&window);
    }
    SalePage() {
        window.resize(kWindow);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        page = new Sales();
        row->addWidget(page);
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

// The receipt captures and the posts a step started, to their end: the
// clock of the step's run goes on (withCaptures, from the same start), and
// this thread's processor time over it is the interface thread's share.
void untilCapturesEnd(SalesController* s, Runs& withCaptures) {
    waitFor([s] { return s->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
    withCaptures.stopAgain();
}

// A tap on the shown button of that object name, as the cashier's finger
// gives it. False when no such button is shown.
bool tapNamed(QWidget& window, const char* name) {
    for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (!w->isVisibleTo(&window) || !w->isEnabled()) continue;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }
    return false;
}

// From the tap on the make-payment bar to the payment screen drawn; beside
// it, to the end of the receipt captures the step starts.
void BM_MakePaymentToPaymentScreen(benchmark::State& state) {
    SalesController* s = sales();
    SalePage page;
    Runs runs, withCaptures;
    for (auto _ : state) {
        state.PauseTiming();
        Registry::instance().remove<PaymentController>();
        savedOrder(s);
        s->update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("sales-types")});
        page.draw();
        state.ResumeTiming();
        runs.start();
        withCaptures.start();
        if (!tapNamed(page.window, "panelMakePayment")) {
            state.SkipWithError("the make-payment bar was not shown");
            break;
        }
        if (!waitFor([s, &page] { return !s->cartPanelActionRunning && page.showsPaymentScreen(); })) {
            state.SkipWithError("the payment screen was not shown");
            break;
        }
        page.draw();
        runs.stop();
        untilCapturesEnd(s, withCaptures);
    }
    withCaptures.report(state, "to_captures_end_");
    const Figures f = runs.report(state);
    if (f.median > 150) stepOverBudget(state, "make payment took longer than 150 ms", f);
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
// test backend: every run within 100 ms; beside it, to the end of the
// receipt captures the save starts.
void BM_SalesPageAloneSaveToPaymentBar(benchmark::State& state) {
    SalesController* s = sales();
    SalePage page;
    Runs runs, withCaptures;
    for (auto _ : state) {
        state.PauseTiming();
        newCart(s);
        page.draw();
        state.ResumeTiming();
        runs.start();
        withCaptures.start();
        if (!tapNamed(page.window, "saveOrderButton")) {
            state.SkipWithError("the save button was not shown");
            break;
        }
        const bool saved = waitFor([s, &page] {
            if (s->isLoading || s->orderRequest.orderStatus != QLatin1String("SAVEORDER")) return false;
            for (QWidget* w : page.window.findChildren<QWidget*>(QStringLiteral("panelMakePayment")))
                if (w->isVisibleTo(&page.window)) return true;
            return false;
        });
        if (!saved) {
            state.SkipWithError(s->orderRequest.orderStatus == QLatin1String("SAVEORDER")
                                    ? "the order was saved but the make-payment bar was not shown"
                                    : "the tap did not save the order");
            break;
        }
        page.draw();
        runs.stop();
        untilCapturesEnd(s, withCaptures);
    }
    withCaptures.report(state, "to_captures_end_");
    const Figures f = runs.report(state);
    if (f.max > 100) stepOverBudget(state, "a save took longer than 100 ms", f);
}
BENCHMARK(BM_SalesPageAloneSaveToPaymentBar)->Unit(benchmark::kMillisecond)->Iterations(20);

// A whole sale at the test backend, through the controller calls the taps
// make (no button is tapped here; the save and make-payment benches tap
// theirs): save, make payment, pay in cash (the success step included), then
// the next order's cart drawn.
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
        state.PauseTiming();
        waitFor([s] { return s->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
        state.ResumeTiming();
    }
    const Figures f = runs.report(state);
    if (!paid)
        stepOverBudget(state, "a payment did not succeed", f);
    else if (f.median > 250)
        stepOverBudget(state, "a whole sale took longer than 250 ms", f);
}
BENCHMARK(BM_WholeSale)->Unit(benchmark::kMillisecond)->Iterations(20);

// 1,000 whole sales in one process, as BM_WholeSale makes them, each step
// timed on its own: reports the slowest step (which, in which sale, with its
// processor time), the median of each, the steps that did not end within
// 10 s (stuck: the soak goes on with the next sale), and the sales whose
// make-payment bar was gone one turn of the event loop after the save.
void BM_SoakThousandSales(benchmark::State& state) {
    SalesController* s = sales();
    till().auth->merchantType = QStringLiteral("RESTAURANT");
    SalePage page;
    // SOAK_SALES makes a shorter soak, for a heap profiler's run.
    const int kSales = qEnvironmentVariableIsSet("SOAK_SALES") ? qEnvironmentVariableIntValue("SOAK_SALES") : 1000;
    const char* names[] = {"save", "make_payment", "pay", "new_order"};
    std::vector<double> steps[4];
    double slowest = 0, slowestCpu = 0;
    int slowestStep = -1, slowestSale = -1, stuck = 0, barGone = 0, unpaid = 0;
    const double before = residentBytes();
    const double fileBefore = residentFileBytes();
    // After the first 50 sales the caches are warm: the growth from there on
    // is what each further sale keeps.
    double warm = 0, fileWarm = 0;
    // A step awaited for at most 10 s; false when it did not end.
    // A step that did not end is left to run on (its task kept, its end
    // noted where it can still be), so the soak goes on.
    static std::vector<QCoro::Task<>> leftRunning;
    auto within = [](QCoro::Task<>&& task) {
        auto done = std::make_shared<bool>(false);
        auto drive = [](QCoro::Task<> t, std::shared_ptr<bool> end) -> QCoro::Task<> {
            co_await std::move(t);
            *end = true;
        }(std::move(task), done);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*done && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (!*done) leftRunning.push_back(std::move(drive));
        return *done;
    };
    for (auto _ : state) {
        for (int sale = 0; sale < kSales; ++sale) {
            if (sale == 50) {
                warm = residentBytes();
                fileWarm = residentFileBytes();
            }
            newCart(s);
            page.draw();
            for (int step = 0; step < 4; ++step) {
                const auto start = std::chrono::steady_clock::now();
                const double cpu = threadCpuMs();
                bool ended = true;
                PaymentController* payment = registered<PaymentController>();
                switch (step) {
                case 0:
                    ended = within(s->intOrder());
                    break;
                case 1:
                    ended = within(s->panelMakePayment(true));
                    break;
                case 2:
                    if (!payment) {
                        ended = false;
                        break;
                    }
                    payment->paymentRequest.amountToBeCollected = s->orderRequest.amount;
                    ended = within(payment->payInit());
                    if (ended && !payment->isPaymentSuccess) ++unpaid;
                    break;
                default:
                    ended = payment && within(payment->newOrderAfterPayment());
                }
                page.draw();
                const double ms = msSince(start);
                const double cpuMs = threadCpuMs() - cpu;
                steps[step].push_back(ms);
                if (ms > slowest) {
                    slowest = ms;
                    slowestCpu = cpuMs;
                    slowestStep = step;
                    slowestSale = sale;
                }
                if (!ended) {
                    ++stuck;
                    std::fprintf(stderr, "sale %d: the %s step did not end within 10 s\n", sale, names[step]);
                    break;
                }
                if (step == 0) {
                    // The bar the cashier taps next stays after the save.
                    QCoreApplication::processEvents();
                    bool shown = false;
                    for (QWidget* w : page.window.findChildren<QWidget*>(QStringLiteral("panelMakePayment")))
                        shown = shown || w->isVisibleTo(&page.window);
                    if (!shown) {
                        ++barGone;
                        std::fprintf(stderr, "sale %d: the make-payment bar was gone a turn after the save "
                                             "(status %s, saving %d)\n",
                                     sale, qPrintable(s->orderRequest.orderStatus.value_or(QString())),
                                     int(s->isLoading));
                    }
                }
            }
            waitFor([s] { return s->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
        }
    }
    for (int step = 0; step < 4; ++step) {
        std::vector<double>& v = steps[step];
        std::sort(v.begin(), v.end());
        if (v.empty()) continue;
        state.counters[std::string(names[step]) + "_median_ms"] = v[v.size() / 2];
        state.counters[std::string(names[step]) + "_max_ms"] = v.back();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestCpu;
    state.counters["slowest_step"] = slowestStep;
    state.counters["slowest_sale"] = slowestSale;
    state.counters["stuck_steps"] = stuck;
    state.counters["bar_gone_after_save"] = barGone;
    state.counters["unpaid"] = unpaid;
    const double after = residentBytes(), fileAfter = residentFileBytes();
    state.counters["growth_MB"] = (after - before) / (1024 * 1024);
    state.counters["growth_file_MB"] = (fileAfter - fileBefore) / (1024 * 1024);
    if (warm > 0) {
        state.counters["growth_after_50_MB"] = (after - warm) / (1024 * 1024);
        state.counters["growth_after_50_file_MB"] = (fileAfter - fileWarm) / (1024 * 1024);
    }
    if (slowestStep >= 0)
        std::fprintf(stderr, "soak: the slowest step was %s of sale %d: %.1f ms (processor %.1f ms)\n",
                     names[slowestStep], slowestSale, slowest, slowestCpu);
    if (stuck > 0 || barGone > 0 || unpaid > 0)
        overBudget(state, "soak", std::to_string(stuck) + " stuck steps, " + std::to_string(barGone) +
                                      " make-payment bars gone after the save, " + std::to_string(unpaid) +
                                      " payments that did not succeed");
}
BENCHMARK(BM_SoakThousandSales)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The new order after a payment, as the success dialog's button calls it
// (PaymentController::newOrderAfterPayment), with the sales page on screen
// and the catalogue of a store of that many items: to the emptied cart and
// the page drawn.
void BM_NewOrderCallByCatalogueSize(benchmark::State& state) {
    SalesController* s = sales();
    till().auth->merchantType = QStringLiteral("STORE");
    s->storeItems.clear();
    for (int n = 0; n < state.range(0); ++n) s->storeItems.append(storeItem(n));
    s->filterItems();
    // What the search and the tiles hold of the catalogue meanwhile.
    const QList<StoreItemsModel> held = s->storeSearchItems;
    SalePage page;
    const double before = residentBytes();
    bool first = true;
    double firstMs = 0;
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        Registry::instance().remove<PaymentController>();
        savedOrder(s);
        s->cartItems = {line(1), line(2)};
        s->orderRequest.orderStatus = QStringLiteral("PAYORDER");
        auto* payment = Registry::instance().put<PaymentController>(new PaymentController());
        s->update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
        page.draw();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        runs.start();
        await(payment->newOrderAfterPayment());
        page.draw();
        runs.stop();
        if (first) {
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.counters["first_growth_MB"] = (residentBytes() - before) / (1024 * 1024);
            first = false;
        }
        if (s->cartLineCount() != 0) {
            state.SkipWithError("the cart was not emptied");
            break;
        }
        state.PauseTiming();
        waitFor([s] { return s->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(held.size());
    runs.report(state);
    state.counters["items"] = double(state.range(0));
    state.counters["first_ms"] = firstMs;
    if (firstMs > 50) stepOverBudget(state, "the first new order took longer than 50 ms", {firstMs, firstMs, firstMs});
}
BENCHMARK(BM_NewOrderCallByCatalogueSize)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
