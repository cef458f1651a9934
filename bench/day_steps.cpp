// The cashier-visible steps of a counter day, on the whole till started as
// at launch (offscreen, 1366 by 768) against the backend double and its
// receipt printer on loopback, as the day's test harness starts it:
// - a scanned barcode until its line shows in the cart panel (target 50 ms);
// - a tap on the pay button of a cash order until the receipt printer has
//   taken the receipt's last byte (target 300 ms);
// - the sync of 100 offline orders: a tap on Sync in the menu's sync dialog
//   until the last of them is marked synced in its box, after the backend's
//   result messages came over the socket (target 3 s);
// - the same for 1,000 offline orders with the dialog open all along, its
//   rows following the sync: within 3 s, and the window answering within
//   100 ms throughout, from the tap that opens the dialog (the widest gap
//   of the event loop, reported as ui_gap_max_ms); once more with the
//   history tab opened when a third of them went up;
// - the sync dialog's opening over 1,000 and 10,000 pending orders, from
//   the tap on the menu's entry to the pending rows drawn: within 100 ms;
// - the first payment screen and the first success dialog of a process: a
//   new till process signed in to its sales page, a take-out order saved,
//   then the tap on make payment until the payment screen is drawn, and the
//   tap on pay (cash) until the success dialog is drawn, each within 100 ms
//   (the medians of three processes).
// Each iteration times one step on the wall clock; the run reports the
// minimum and the median.
#include "bench_budget.h"
#include "offline_bench_order.h"
#include "day/day_till.h"
#include "ui_gap_probe.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_init_request_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

// The backend double on a thread of its own, as the merchant's backend is a
// process of its own: its work (a sync's thousand records kept, its state
// written) never holds the till's thread, whose answers the benches time. It
// goes back to the thread that made it at the end, to be deleted there.
class BackendThread {
public:
    explicit BackendThread(TestBackend* backend) : backend_(backend), home_(QThread::currentThread()) {
        thread_.setObjectName(QStringLiteral("backend double"));
        thread_.start();
        backend_->moveToThread(&thread_);
    }
    ~BackendThread() {
        QThread* home = home_;
        QMetaObject::invokeMethod(
            backend_, [backend = backend_, home] { backend->moveToThread(home); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // Runs work with the backend on its thread and waits for it.
    template <typename F> void run(F work) { QMetaObject::invokeMethod(backend_, work, Qt::BlockingQueuedConnection); }

private:
    TestBackend* backend_;
    QThread* home_;
    QThread thread_;
};

std::unique_ptr<day::DayTill> dayTill;
std::unique_ptr<BackendThread> dayBackend;

// Starts the services with the backend on its own thread (kept in backend)
// and the till in home; signs in as the demo cashier, opens Counter 1 and
// waits for the sales page with its settings; false when a step is not
// reached.
bool reachTheSalesPage(day::DayTill& till, const QString& home, std::unique_ptr<BackendThread>& backend) {
    if (!till.startServices()) return false;
    const day::DayServices services = till.services();
    backend = std::make_unique<BackendThread>(till.backend.get());
    if (!till.startTill(home, services)) return false;
    if (!waitUntil([&] { return till.named("loginForm") != nullptr; }, 10000)) return false;
    if (!till.typeInto("userNameField", "cashier1") || !till.typeInto("passwordField", "Cashier@123")) return false;
    if (!till.tapNamed("loginButton")) return false;
    if (!till.waitForText(day::tr("save_user_info_label"), 10000) || !till.tapText(day::tr("cancel_label"))) return false;
    const QString counter = QString::fromUtf8("الكاشير 1");
    if (!till.waitForText(counter, 10000) || !till.tapText(counter)) return false;
    if (!till.tapText(QStringLiteral("100")) || !till.tapText(day::tr("open_terminal_label")) ||
        !till.tapText(day::tr("yes_label")))
        return false;
    if (!waitUntil([&] { return till.named("categoryGrid") != nullptr; }, 10000)) return false;
    return waitUntil([&] { return !till.find<SalesController>()->billSundries.isEmpty(); }, 10000);
}

void BM_ScanToLineShown(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    if (!till.tapNamed("orderTabTakeOut")) {
        state.SkipWithError("no take-out tab");
        return;
    }
    const QStringList codes = {QStringLiteral("6282001"), QStringLiteral("6282002")};
    int i = 0;
    // The list is looked for among the windows' views only when the one in
    // hand is gone: walking every view on each poll would be timed as the
    // till's own work.
    QPointer<CartLineList> list;
    const auto rows = [&] {
        if (!list || !list->isVisible()) list = till.cartList();
        return list ? list->lines()->rows() : QList<CartRow>{};
    };
    for (auto _ : state) {
        const QList<CartRow> before = rows();
        QElapsedTimer timer;
        timer.start();
        till.scan(codes[i++ % codes.size()]);
        const bool shown = waitUntil([&] { return rows() != before; }, 5000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError("the scanned line was not shown");
            return;
        }
    }
    // The next case starts from an empty cart.
    if (till.tapNamed("clearAllButton")) waitUntil([&] { return till.cartRows().isEmpty(); });
}

void BM_PayToLastReceiptByte(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    for (auto _ : state) {
        const int jobs = int(till.receiptPrinter.connections().size());
        const bool ready = till.tapNamed("orderTabTakeOut") && waitUntil([&] { return till.cartRows().isEmpty(); }) &&
                           (till.scan(QStringLiteral("6282001")), till.waitForCartRows(1)) &&
                           till.tapNamed("saveOrderButton") && till.tapNamed("panelMakePayment", 10000) &&
                           waitUntil([&] { return till.named("PaymentHome") != nullptr; }, 10000) &&
                           till.tapText(QStringLiteral("200"));
        if (!ready) {
            state.SkipWithError("the order did not reach its payment");
            return;
        }
        const qint64 tappedAt = till.receiptPrinter.now();
        till.tapNamed("makePaymentButton");
        const bool printed = waitUntil(
            [&] {
                const auto& c = till.receiptPrinter.connections();
                return c.size() > jobs && c[jobs].isClosed();
            },
            15000);
        if (!printed) {
            state.SkipWithError("no receipt reached the printer");
            return;
        }
        state.SetIterationTime(double(till.receiptPrinter.connections()[jobs].lastByteMs - tappedAt) / 1e3);
        // The success dialog's new order leaves the payment.
        till.tapText(day::tr("new_order_label"));
    }
}

// The shown view of that name under root, or null: looked for among root's
// children only, so that the wait costs little beside what it times.
QWidget* shownUnder(QWidget* root, const char* name) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (w->isVisible()) return w;
    return nullptr;
}

// The end of the first frame that draws a view of that name, timed from
// the timer's start: the window's paint in which the view takes its first
// paint event, to the end of that paint. What the event loop
// runs after it (a receipt capture, a later frame) is not the cashier's wait
// for the view, nor is a repaint of the whole window the bench would ask for.
class FirstFrame : public QObject {
public:
    FirstFrame(const char* name, const QElapsedTimer& timer) : name_(QString::fromLatin1(name)), timer_(timer) {
        qApp->installEventFilter(this);
    }
    ~FirstFrame() override { qApp->removeEventFilter(this); }
    // The milliseconds to the frame's end; below zero until it ended.
    double ms() const { return ms_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ms_ >= 0) return false;
        if (painting_) {
            // A window's paint sends events to its views alone; the first
            // event to anything else (a timer, a socket, a posted call) comes
            // from the event loop, after the frame.
            if (!watched->isWidgetType()) ended();
            return false;
        }
        // The view itself: a view inside it may be painted into an image
        // (a hidden receipt strip captured), which is no frame.
        if (event->type() != QEvent::Paint || watched->objectName() != name_) return false;
        painting_ = true;
        // Should nothing else come, a call posted now runs after the frame.
        QMetaObject::invokeMethod(this, [this] { ended(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void ended() {
        if (ms_ < 0) ms_ = double(timer_.nsecsElapsed()) / 1e6;
    }
    const QString name_;
    const QElapsedTimer& timer_;
    bool painting_ = false;
    double ms_ = -1;
};

// The till's offline orders box of the signed-in cashier holding count
// orders of its own, whatever an earlier round left in it; their ids are
// new for each round.
void fillOrdersBox(day::DayTill& till, int count) {
    static int round = 0;
    ++round;
    auto* common = till.find<CommonController>();
    const QString user = till.find<AuthController>()->userId;
    QList<OrderInitRequestModel> orders;
    for (int n = 0; n < count; ++n)
        orders << offlineBenchOrder(QStringLiteral("20261216%1%2").arg(round, 4, 10, QLatin1Char('0')).arg(n, 6, 10, QLatin1Char('0')));
    auto box = runTask(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(user)));
    runTask(box->deleteAll(box->keys()));
    runTask(box->addAll(std::vector<OrderInitRequestModel>(orders.begin(), orders.end())));
    runTask(common->generateJsonforTble());
}

// The Sync Data dialog opened over count pending orders: from the tap on the
// menu's sync entry to the end of the first frame that draws the pending
// rows (within 100 ms, the median of five openings), and the window's
// widest gap meanwhile.
void BM_SyncDataOpen(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    auto* common = till.find<CommonController>();
    const int count = int(state.range(0));
    fillOrdersBox(till, count);
    std::vector<double> opened;
    for (auto _ : state) {
        if (!till.tapNamed("HomeActionButton", 10000)) {
            state.SkipWithError("no menu");
            return;
        }
        QWidget* entry = nullptr;
        if (!waitUntil([&] { return (entry = shownUnder(till.root.get(), "menuSync")) != nullptr; }, 10000)) {
            state.SkipWithError("no sync entry in the menu");
            return;
        }
        QElapsedTimer timer;
        FirstFrame frame("pendingRows", timer);
        UiGapProbe gaps;
        timer.start();
        gaps.start();
        day::DayTill::tap(entry);
        const bool drawn = waitUntil([&] { return frame.ms() >= 0; }, 30000);
        const double gap = gaps.stop();
        const double ms = frame.ms();
        const bool listed = common->pendingSyncOrders.size() == count;
        till.tapNamed("syncClose");
        waitUntil([&] { return till.named("offlineSyncAlert") == nullptr; }, 20000);
        if (!drawn || !listed) {
            state.SkipWithError("the sync dialog did not draw the pending orders");
            return;
        }
        state.SetIterationTime(ms / 1000);
        opened.push_back(ms);
        state.counters["ui_gap_max_ms"] = std::max(state.counters["ui_gap_max_ms"].value, gap);
    }
    fillOrdersBox(till, 0);
    if (opened.empty()) return;
    std::sort(opened.begin(), opened.end());
    const double median = opened[opened.size() / 2];
    state.counters["open_median_ms"] = median;
    state.counters["open_max_ms"] = opened.back();
    if (median > 100) overBudget(state, "sync data", "the dialog took " + std::to_string(int(median)) + " ms to open");
}

// count offline orders synced from the menu's sync dialog, open until the
// last is marked synced; budgetMs over the whole sync and maxGapMs over the
// event loop's widest gap meanwhile (0: none).
void syncOfflineOrders(benchmark::State& state, int count, double budgetMs, double maxGapMs, bool historyTab = false) {
    day::DayTill& till = *dayTill;
    auto* common = till.find<CommonController>();
    const QString user = till.find<AuthController>()->userId;
    // The Sync button comes back soon after each sync's history load.
    common->syncSettledClearDelay = std::chrono::milliseconds(10);
    for (auto _ : state) {
        fillOrdersBox(till, count);
        // The window is probed from the tap that opens the dialog: its
        // opening over the pending orders is part of what the cashier waits
        // through.
        UiGapProbe gaps;
        const bool opened = till.tapNamed("HomeActionButton", 10000) && (gaps.start(), till.tapNamed("menuSync", 10000)) &&
                            waitUntil([&] { return common->pendingSyncOrders.size() == count && !common->isSyncing; }, 20000);
        // The next round, or the next case, starts from a closed dialog, also
        // after a round that stopped short.
        const auto closeDialog = [&] {
            runTask(common->generateJsonforTble());
            till.tapNamed("syncClose");
            waitUntil([&] { return till.named("offlineSyncAlert") == nullptr && !common->isSyncing; }, 20000);
        };
        if (!opened) {
            closeDialog();
            state.SkipWithError("the sync dialog did not list the orders");
            return;
        }
        // The orders the box still holds unsynced. The till deletes a record
        // from the box once it is synced, as it rebuilds its pending list, so
        // a synced order is one that is gone or marked synced. The till
        // closes the box between its uses: it is opened again for each look.
        const auto unsynced = [&] {
            auto now = runTask(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(user)));
            int n = 0;
            for (const CrennKey& key : now->keys()) {
                const std::optional<OrderInitRequestModel> r = now->get(key);
                n += r && r->statusCode != 3 ? 1 : 0;
            }
            return n;
        };
        // A redraw may replace the button under the tap: the timing starts at
        // the tap that set the upload off.
        QElapsedTimer timer;
        bool started = false;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            timer.start();
            till.tapNamed("syncButton");
            started = waitUntil([&] { return common->isSyncing; }, 1000);
        }
        // With historyTab, the cashier turns to the history once a third of
        // the orders went up, while their results follow. An order that went
        // up is listed processing (or synced), or has left the list: a
        // rebuild of the list drops the synced ones, so the list never holds
        // a third of them synced.
        if (historyTab && started) {
            const bool wentUp = waitUntil(
                [&] {
                    qsizetype up = count - common->pendingSyncOrders.size();
                    for (const auto& entry : common->pendingSyncOrders)
                        up += entry.record.statusCode.value_or(0) != 0 ? 1 : 0;
                    return up * 3 >= count;
                },
                60000);
            if (!wentUp) {
                closeDialog();
                state.SkipWithError("the orders did not go up");
                return;
            }
            till.tapNamed("historyTab");
        }
        // The window is probed until the till's pending list, the one the
        // dialog shows, holds no order left to sync; the box, whose reading
        // is the bench's own work, is read after that.
        const bool marked = waitUntil(
            [&] {
                for (const auto& entry : common->pendingSyncOrders)
                    if (entry.record.statusCode.value_or(0) != 3) return false;
                return true;
            },
            120000);
        const double gap = gaps.stop();
        const bool done = marked && waitUntil([&] { return unsynced() == 0; }, 30000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        if (!done) {
            closeDialog();
            state.SkipWithError("the orders were not all marked synced");
            return;
        }
        state.counters["ui_gap_max_ms"] = std::max(state.counters["ui_gap_max_ms"].value, gap);
        state.counters["sync_max_ms"] = std::max(state.counters["sync_max_ms"].value, ms);
        if (budgetMs > 0 && ms > budgetMs)
            overBudget(state, "sync", "a sync of " + std::to_string(count) + " took " + std::to_string(int(ms)) + " ms");
        if (maxGapMs > 0 && gap > maxGapMs)
            overBudget(state, "sync", "the window did not answer for " + std::to_string(int(gap)) + " ms");
        closeDialog();
    }
}

void BM_SyncOfHundredOfflineOrders(benchmark::State& state) { syncOfflineOrders(state, 100, 0, 0); }
void BM_SyncOfThousandOfflineOrdersDialogOpen(benchmark::State& state) { syncOfflineOrders(state, 1000, 3000, 100); }
void BM_SyncOfThousandOfflineOrdersHistoryTab(benchmark::State& state) { syncOfflineOrders(state, 1000, 3000, 100, true); }

// With FIRST_SALE_LOG set, a step just timed is printed to the error stream
// with the steady clock at its two ends, in seconds (on Linux the monotonic
// clock, which perf record -k CLOCK_MONOTONIC stamps its samples with).
void logStep(const char* what, double ms) {
    if (!qEnvironmentVariableIsSet("FIRST_SALE_LOG")) return;
    const double end = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "first sale %s %.1f ms: %.6f %.6f\n", what, ms, end - ms / 1e3, end);
}

// The child of BM_FirstPaymentScreenOfAProcess: a till of its own in a new
// process, to its sales page, then its first payment screen and its first
// success dialog; prints the milliseconds of both.
int firstSaleChild() {
    day::DayTill till;
    QTemporaryDir home;
    std::unique_ptr<BackendThread> backend;
    if (!reachTheSalesPage(till, home.path(), backend)) return 2;
    QWidget* root = till.root.get();
    if (!till.tapNamed("orderTabTakeOut") || !waitUntil([&] { return till.cartRows().isEmpty(); })) return 3;
    till.scan(QStringLiteral("6282001"));
    if (!till.waitForCartRows(1) || !till.tapNamed("saveOrderButton")) return 3;
    QWidget* bar = nullptr;
    if (!waitUntil([&] { return (bar = shownUnder(root, "panelMakePayment")) && bar->isEnabled(); }, 10000)) return 4;
    QElapsedTimer timer;
    std::optional<FirstFrame> frame;
    frame.emplace("PaymentHome", timer);
    timer.start();
    day::DayTill::tap(bar);
    if (!waitUntil([&] { return frame->ms() >= 0; }, 10000)) return 5;
    const double paymentScreenMs = frame->ms();
    logStep("payment screen", paymentScreenMs);
    if (!till.tapText(QStringLiteral("200"))) return 6;
    QWidget* pay = nullptr;
    if (!waitUntil([&] { return (pay = shownUnder(root, "makePaymentButton")) && pay->isEnabled(); }, 10000)) return 6;
    frame.emplace("PaymentSuccess", timer);
    timer.start();
    day::DayTill::tap(pay);
    if (!waitUntil([&] { return frame->ms() >= 0; }, 10000)) return 7;
    const double successMs = frame->ms();
    frame.reset();
    logStep("success dialog", successMs);
    std::printf("%.3f %.3f\n", paymentScreenMs, successMs);
    std::fflush(stdout);
    till.stop();
    backend.reset();
    return 0;
}

void BM_FirstPaymentScreenOfAProcess(benchmark::State& state) {
    std::vector<double> screens, dialogs;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-sale")});
        double screen = 0, dialog = 0;
        if (!child.waitForFinished(180000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &screen, &dialog) != 2) {
            state.SkipWithError(("the new process did not reach its first payment (exit " +
                                 std::to_string(child.exitCode()) + ")").c_str());
            return;
        }
        state.SetIterationTime(screen / 1000);
        screens.push_back(screen);
        dialogs.push_back(dialog);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["payment_screen_median_ms"] = median(screens);
    state.counters["payment_screen_max_ms"] = *std::max_element(screens.begin(), screens.end());
    state.counters["success_dialog_median_ms"] = median(dialogs);
    state.counters["success_dialog_max_ms"] = *std::max_element(dialogs.begin(), dialogs.end());
    if (median(screens) > 100) overBudget(state, "first sale", "the first payment screen took longer than 100 ms");
    if (median(dialogs) > 100) overBudget(state, "first sale", "the first success dialog took longer than 100 ms");
}

double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_ScanToLineShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);
BENCHMARK(BM_PayToLastReceiptByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);

BENCHMARK(BM_SyncOfHundredOfflineOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);
BENCHMARK(BM_FirstPaymentScreenOfAProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncDataOpen)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SyncOfThousandOfflineOrdersDialogOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SyncOfThousandOfflineOrdersHistoryTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", smallest);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--first-sale") == 0) return firstSaleChild();
    benchmark::Initialize(&argc, argv);
    dayTill = std::make_unique<day::DayTill>();
    QTemporaryDir home;
    if (!reachTheSalesPage(*dayTill, home.path(), dayBackend)) {
        std::fprintf(stderr, "the sales page was not reached\n");
        dayBackend.reset();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    dayTill->stop();
    dayBackend.reset();
    dayTill.reset();
    benchmark::Shutdown();
    return budgetExitCode();
}
