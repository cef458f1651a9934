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
//   history tab opened when a third of them went up; both again for 10,000
//   orders, the window answering within 100 ms;
// - the sync dialog's opening over 1,000 and 10,000 pending orders, from
//   the tap on the menu's entry to the pending rows drawn: within 100 ms;
//   also with every order refused with an Arabic reason of its own, and
//   with an order stored anew before each opening (as a sale does);
// - the first payment screen and the first success dialog of a process: a
//   new till process signed in to its sales page, a take-out order saved,
//   then the tap on make payment until the payment screen is drawn, and the
//   tap on pay (cash) until the success dialog is drawn, each within 100 ms
//   (the medians of three processes).
// - the tap on save of a take-out order until the make-payment bar is drawn,
//   and the tap on the success dialog's new order until the next order's
//   tiles are drawn with the dialog gone: every run within 100 ms;
// - the sign-in at 20,000 and 100,000 items, in a new till process against
//   a backend double in this one: the tap that answers the sign-in's last
//   question (whether to keep the user) until the first group's tiles are
//   drawn on the sales page, within 1 s at 100,000 items, with the window
//   answering within 100 ms until the catalogue's offline copy is written;
//   and the process's resident memory after its first sign-in (at most
//   250 MB at 100,000 items) and its peak (at most 350 MB).
// Each iteration times one step on the wall clock; the run reports the
// minimum and the median.
#include "bench_budget.h"
#include "bench_support.h"
#include "offline_bench_order.h"
#include "day/day_till.h"
#include "ui_gap_probe.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/services/dio_services.h"
#include "large_catalogue.h"
#include "platform/dialog_host.h"
#include "platform/process_memory.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_init_request_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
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
    FirstFrame(const char* name, const QElapsedTimer& timer)
        : FirstFrame(timer, [view = QString::fromLatin1(name)](QObject* w) { return w->objectName() == view; }) {}
    // The first frame that paints a widget isView accepts.
    FirstFrame(const QElapsedTimer& timer, std::function<bool(QObject*)> isView)
        : isView_(std::move(isView)), timer_(timer) {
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
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !isView_(watched)) return false;
        painting_ = true;
        // Should nothing else come, a call posted now runs after the frame.
        QMetaObject::invokeMethod(this, [this] { ended(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void ended() {
        if (ms_ < 0) ms_ = double(timer_.nsecsElapsed()) / 1e6;
    }
    const std::function<bool(QObject*)> isView_;
    const QElapsedTimer& timer_;
    bool painting_ = false;
    double ms_ = -1;
};

// With STEP_LOG set, a step just timed is printed to the error stream
// with the steady clock at its two ends, in seconds (on Linux the monotonic
// clock, which perf record -k CLOCK_MONOTONIC stamps its samples with).
// endedAgoMs: how long ago the step ended.
void logStep(const char* what, double ms, double endedAgoMs = 0) {
    if (!qEnvironmentVariableIsSet("STEP_LOG")) return;
    const double end = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() -
                       endedAgoMs / 1e3;
    std::fprintf(stderr, "step %s %.1f ms: %.6f %.6f\n", what, ms, end - ms / 1e3, end);
}

// The till's offline orders box of the signed-in cashier holding count
// orders of its own, whatever an earlier round left in it; their ids are
// new for each round. With refused, each was sent and refused by the
// backend with a reason of its own, in Arabic: every status cell's text
// differs and has to be shaped.
void fillOrdersBox(day::DayTill& till, int count, bool refused = false) {
    static int round = 0;
    ++round;
    auto* common = till.find<CommonController>();
    const QString user = till.find<AuthController>()->userId;
    QList<OrderInitRequestModel> orders;
    for (int n = 0; n < count; ++n) {
        orders << offlineBenchOrder(QStringLiteral("20261216%1%2").arg(round, 4, 10, QLatin1Char('0')).arg(n, 6, 10, QLatin1Char('0')));
        if (refused) {
            orders.back().statusCode = 2;
            orders.back().syncCount = 1;
            orders.back().status = QString::fromUtf8("\u0627\u0644\u0635\u0646\u0641 %1 \u063a\u064a\u0631 \u0645\u0639\u0631\u0648\u0641").arg(n);
        }
    }
    auto box = runTask(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(user)));
    runTask(box->deleteAll(box->keys()));
    runTask(box->addAll(std::vector<OrderInitRequestModel>(orders.begin(), orders.end())));
    runTask(common->generateJsonforTble());
}

// The Sync Data dialog opened over count pending orders (the first
// argument): from the tap on the menu's sync entry to the end of the first
// frame that draws the pending rows (within 100 ms, the median of five
// openings), and the window's widest gap meanwhile. The second argument:
// 1, every order was refused with a reason of its own; 2, before each
// opening an order is stored again (as a sale stores one), so that the
// opening reads the box anew.
void BM_SyncDataOpen(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    auto* common = till.find<CommonController>();
    const int count = int(state.range(0));
    fillOrdersBox(till, count, state.range(1) == 1);
    // The interface thread's processor time from the tap to the frame: what
    // the opening itself costs, apart from a wait for a processor under load.
    std::vector<double> opened, cpus;
    for (auto _ : state) {
        if (state.range(1) == 2) {
            auto box = runTask(SalesBoxes::open<OrderInitRequestModel>(
                SalesBoxes::orderRequests(till.find<AuthController>()->userId)));
            const CrennKey key = box->keys().back();
            runTask(box->put(key, *box->get(key)));
        }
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
        const double cpuBefore = threadCpuMs();
        timer.start();
        gaps.start();
        day::DayTill::tap(entry);
        const bool drawn = waitUntil([&] { return frame.ms() >= 0; }, 30000);
        const double cpu = threadCpuMs() - cpuBefore;
        const double gap = gaps.stop();
        const double ms = frame.ms();
        logStep("sync open", ms, double(timer.nsecsElapsed()) / 1e6 - ms);
        const bool listed = common->pendingSyncOrders.size() == count;
        till.tapNamed("syncClose");
        waitUntil([&] { return till.named("offlineSyncAlert") == nullptr; }, 20000);
        if (!drawn || !listed) {
            state.SkipWithError("the sync dialog did not draw the pending orders");
            return;
        }
        state.SetIterationTime(ms / 1000);
        opened.push_back(ms);
        cpus.push_back(cpu);
        state.counters["ui_gap_max_ms"] = std::max(state.counters["ui_gap_max_ms"].value, gap);
    }
    fillOrdersBox(till, 0);
    if (opened.empty()) return;
    std::sort(opened.begin(), opened.end());
    const double median = opened[opened.size() / 2];
    state.counters["open_median_ms"] = median;
    state.counters["open_max_ms"] = opened.back();
    std::sort(cpus.begin(), cpus.end());
    state.counters["ui_cpu_median_ms"] = cpus[cpus.size() / 2];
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
                    for (const auto& entry : std::as_const(common->pendingSyncOrders))
                        up += entry.record().statusCode.value_or(0) != 0 ? 1 : 0;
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
        // is the bench's own work, is read after that. The list is read as
        // it stands: a walk that detached it (it is shared with the till's
        // copy of its last rebuild) copied a thousand records on the
        // window's thread after each rebuild, timed as the till's own gap.
        const bool marked = waitUntil(
            [&] {
                for (const auto& entry : std::as_const(common->pendingSyncOrders))
                    if (entry.record().statusCode.value_or(0) != 3) return false;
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
        if (gap > state.counters["ui_gap_max_ms"].value) {
            state.counters["ui_gap_max_ms"] = gap;
            // What the thread itself worked in that gap.
            state.counters["ui_gap_cpu_ms"] = gaps.widestCpuMs();
        }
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
// Ten thousand: the window's answer is what counts (the backend double's own
// work on ten thousand records sets the sync's length).
void BM_SyncOfTenThousandOfflineOrdersDialogOpen(benchmark::State& state) { syncOfflineOrders(state, 10000, 0, 100); }
void BM_SyncOfTenThousandOfflineOrdersHistoryTab(benchmark::State& state) { syncOfflineOrders(state, 10000, 0, 100, true); }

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

// The end of the first frame that draws the catalogue's tiles (the grid's
// viewport painted with tiles in its model), timed from the timer's start;
// ended as FirstFrame ends a frame.
class FirstTilesFrame : public FirstFrame {
public:
    explicit FirstTilesFrame(const QElapsedTimer& timer) : FirstFrame(timer, &tilesViewport) {}

private:
    static bool tilesViewport(QObject* watched) {
        auto* grid = qobject_cast<QListView*>(static_cast<QWidget*>(watched)->parentWidget());
        return grid && grid->viewport() == watched && grid->objectName() == QLatin1String("categoryGrid") &&
               grid->model() && grid->model()->rowCount() > 0;
    }
};

// A new take-out order with one scanned line in the cart panel, not saved
// yet; false when the till does not get there.
bool takeOutOrderOfOneLine(day::DayTill& till) {
    return till.tapNamed("orderTabTakeOut") && waitUntil([&] { return till.cartRows().isEmpty(); }) &&
           (till.scan(QStringLiteral("6282001")), till.waitForCartRows(1));
}

// The new-order button of the payment success dialog when it is the dialog
// shown on top and its buttons can be tapped (the print handed over); else
// null. Pages of the main window have a new-order button of their own.
QWidget* successDialogsNewOrder(day::DayTill& till) {
    DialogHost* dialogs = till.root->dialogHost();
    QWidget* top = dialogs && dialogs->isOpen() ? dialogs->topContent() : nullptr;
    if (!top) return nullptr;
    QWidget* success = top->objectName() == QLatin1String("PaymentSuccess")
                           ? top
                           : top->findChild<QWidget*>(QStringLiteral("PaymentSuccess"));
    return success ? shownUnder(success, "newOrderButton") : nullptr;
}

// Reports the runs' median and max, and the interface thread's processor
// time in the slowest run (cpus, one per run; a slow run that worked little
// waited for a processor); a run over budgetMs is over the budget.
void reportStepRuns(benchmark::State& state, std::vector<double> runs, const std::vector<double>& cpus,
                    double budgetMs, const char* what) {
    if (runs.empty()) return;
    const auto slowest = std::max_element(runs.begin(), runs.end()) - runs.begin();
    if (size_t(slowest) < cpus.size()) state.counters["max_run_cpu_ms"] = cpus[size_t(slowest)];
    std::sort(runs.begin(), runs.end());
    state.counters["min_ms"] = runs.front();
    state.counters["median_ms"] = runs[runs.size() / 2];
    state.counters["max_ms"] = runs.back();
    if (runs.back() > budgetMs) overBudget(state, "sale step", what);
}

// The tap on save of a take-out order of one line until the end of the
// first frame that draws the make-payment bar, in the whole till: the order
// posted to the backend, its kitchen tickets and receipt strips started, the
// customer display fed, every page of the main window that follows the
// cart. Within 100 ms in every run.
void BM_SaveOrderToPaymentBar(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    QWidget* root = till.root.get();
    std::vector<double> runs, cpus;
    for (auto _ : state) {
        QWidget* save = nullptr;
        if (!takeOutOrderOfOneLine(till) ||
            !waitUntil([&] { return (save = shownUnder(root, "saveOrderButton")) && save->isEnabled(); })) {
            state.SkipWithError("the order did not reach its save");
            return;
        }
        QElapsedTimer timer;
        FirstFrame bar("panelMakePayment", timer);
        const double cpuBefore = threadCpuMs();
        timer.start();
        day::DayTill::tap(save);
        if (!waitUntil([&] { return bar.ms() >= 0; }, 10000)) {
            state.SkipWithError("the make-payment bar was not drawn");
            return;
        }
        cpus.push_back(threadCpuMs() - cpuBefore);
        state.SetIterationTime(bar.ms() / 1e3);
        runs.push_back(bar.ms());
        logStep("save", bar.ms(), double(timer.nsecsElapsed()) / 1e6 - bar.ms());
        // The save's captures and posts end before the next order starts.
        auto* sales = till.find<SalesController>();
        waitUntil([&] { return sales->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
    }
    reportStepRuns(state, runs, cpus, 100, "a save took longer than 100 ms to its make-payment bar");
}

// The tap on the success dialog's new order until the end of the first frame
// that draws the catalogue's tiles with the dialog gone, in the whole till:
// the paid order's traces dropped, the cart emptied, the page built for the
// next order. Within 100 ms in every run.
void BM_NewOrderAfterPayment(benchmark::State& state) {
    day::DayTill& till = *dayTill;
    std::vector<double> runs, cpus;
    for (auto _ : state) {
        QWidget* newOrder = nullptr;
        const char* missed = nullptr;
        if (!takeOutOrderOfOneLine(till))
            missed = "the order's line";
        else if (!till.tapNamed("saveOrderButton") || !till.tapNamed("panelMakePayment", 10000))
            missed = "the save";
        else if (!waitUntil([&] { return till.named("PaymentHome") != nullptr; }, 10000) ||
                 !till.tapText(QStringLiteral("200")) || !till.tapNamed("makePaymentButton"))
            missed = "the payment";
        else if (!waitUntil([&] { return (newOrder = successDialogsNewOrder(till)) && newOrder->isEnabled(); }, 15000))
            missed = "the success dialog";
        if (missed) {
            state.SkipWithError((std::string("the order did not reach ") + missed).c_str());
            return;
        }
        QElapsedTimer timer;
        DialogHost* dialogs = till.root->dialogHost();
        FirstFrame tiles(timer, [dialogs](QObject* watched) {
            auto* grid = qobject_cast<QListView*>(static_cast<QWidget*>(watched)->parentWidget());
            return grid && grid->viewport() == watched && grid->objectName() == QLatin1String("categoryGrid") &&
                   grid->model() && grid->model()->rowCount() > 0 && !(dialogs && dialogs->isOpen());
        });
        const double cpuBefore = threadCpuMs();
        timer.start();
        day::DayTill::tap(newOrder);
        if (!waitUntil([&] { return tiles.ms() >= 0; }, 10000) || !till.cartRows().isEmpty()) {
            state.SkipWithError("the next order's page was not drawn");
            return;
        }
        cpus.push_back(threadCpuMs() - cpuBefore);
        state.SetIterationTime(tiles.ms() / 1e3);
        runs.push_back(tiles.ms());
        logStep("new order", tiles.ms(), double(timer.nsecsElapsed()) / 1e6 - tiles.ms());

        auto* sales = till.find<SalesController>();
        waitUntil([&] { return sales->capturesRunning() == 0 && DioServices::transfersInFlight() == 0; });
    }
    reportStepRuns(state, runs, cpus, 100, "a new order took longer than 100 ms to its page");
}

// Runs the task on the event loop until it ends.
bool awaited(QCoro::Task<>&& task, int timeoutMs) {
    bool done = false;
    auto drive = [](QCoro::Task<> t, bool* end) -> QCoro::Task<> {
        co_await std::move(t);
        *end = true;
    }(std::move(task), &done);
    return waitUntil([&] { return done; }, timeoutMs);
}

// The child of BM_SignInOkToFirstTiles: a new till signed in as the demo
// cashier against the parent's services. The first sign-in opens Counter 1
// (its counter steps are the cashier's, so it is not timed); the process's
// memory is taken once its catalogue is kept offline and the till settled.
// Then signIns times signed out from the menu and in again, each timed from
// the tap that answers whether to keep the user to the first tiles drawn,
// the window's widest gap taken on until the offline copy is written.
// Prints "@tiles <resident MB> <peak MB>" and a line "@tiles-sign-in <ms>
// <gap ms>" for each timed sign-in.
int signInTilesChild(const QStringList& a) {
    if (a.size() != 9) return 2;
    day::DayServices services;
    services.baseUrl = a[0];
    services.socketUrl = a[1];
    services.receiptHost = a[2];
    services.receiptPort = quint16(a[3].toUInt());
    services.kitchenHost = a[4];
    services.kitchenPort = quint16(a[5].toUInt());
    services.agentPort = quint16(a[6].toUInt());
    services.agentCertSha256 = a[7];
    const int signIns = a[8].toInt();
    constexpr int kBoundMs = 300000;
    day::DayTill till;
    QTemporaryDir home;
    if (!till.startTill(home.path(), services)) return 3;
    // Where a sign-in stopped, for the error stream.
    const auto failed = [&](const char* step) {
        std::fprintf(stderr, "sign-in child: %s failed; shown: %s\n", step,
                     qPrintable(till.shownTexts().join(QStringLiteral(" | ")).left(600)));
        return false;
    };
    const auto signIn = [&](bool openCounter, double* ms, double* gap) {
        if (!waitUntil([&] { return till.named("loginForm") != nullptr; }, kBoundMs)) return failed("the sign-in page");
        if (!till.typeInto("userNameField", "cashier1") || !till.typeInto("passwordField", "Cashier@123") ||
            !till.tapNamed("loginButton") || !till.waitForText(day::tr("save_user_info_label"), kBoundMs))
            return failed("the sign-in");
        QElapsedTimer timer;
        FirstTilesFrame tiles(timer);
        UiGapProbe probe;
        timer.start();
        probe.start();
        if (!till.tapText(day::tr("cancel_label"))) return failed("the answer to keeping the user");
        // A counter the backend still has open is entered at once.
        const QString counter = QString::fromUtf8("الكاشير 1");
        if (openCounter && waitUntil([&] { return tiles.ms() >= 0 || till.withText(counter); }, kBoundMs) &&
            tiles.ms() < 0) {
            if (!till.tapText(counter) || !till.tapText(QStringLiteral("100")) ||
                !till.tapText(day::tr("open_terminal_label")) || !till.tapText(day::tr("yes_label")))
                return failed("opening the counter");
        }
        if (!waitUntil([&] { return tiles.ms() >= 0; }, kBoundMs)) return failed("the first tiles");
        *ms = tiles.ms();
        auto* sales = till.find<SalesController>();
        if (!sales || !awaited(sales->offlineCatalogueWritten(), kBoundMs)) return failed("the offline copy");
        *gap = probe.stop();
        return true;
    };
    double ms = 0, gap = 0;
    if (!signIn(true, &ms, &gap)) return 4;
    // What the till holds once settled after the sign-in.
    QTest::qWait(1000);
    std::printf("@tiles %.1f %.1f\n", double(residentBytes()) / 1e6, double(peakResidentBytes()) / 1e6);
    std::fflush(stdout);
    for (int i = 0; i < signIns; ++i) {
        if (!till.tapNamed("HomeActionButton") || !till.tapNamed("menuSignOut") || !till.tapText(day::tr("yes_label")))
            return 5;
        if (!signIn(false, &ms, &gap)) return 6;
        std::printf("@tiles-sign-in %.1f %.1f\n", ms, gap);
        std::fflush(stdout);
    }
    till.stop();
    return 0;
}

double middle(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SignInOkToFirstTiles(benchmark::State& state) {
    const int items = int(state.range(0));
    day::DayTill services;
    if (!services.startServices()) {
        state.SkipWithError("the services did not start");
        return;
    }
    large_catalogue::serve(*services.backend, items);
    const day::DayServices s = services.services();
    BackendThread backend(services.backend.get());
    std::vector<double> times, gaps, resident, peak;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--sign-in-tiles"), s.baseUrl, s.socketUrl, s.receiptHost,
                     QString::number(s.receiptPort), s.kitchenHost, QString::number(s.kitchenPort),
                     QString::number(s.agentPort), s.agentCertSha256, QStringLiteral("3")});
        // The printers and the payment agent answer from this thread: the
        // loop turns while the child runs.
        QElapsedTimer waited;
        waited.start();
        while (child.state() != QProcess::NotRunning && waited.elapsed() < 900000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            child.waitForFinished(5);
        }
        const bool ended = child.state() == QProcess::NotRunning;
        std::vector<double> run;
        double mb = 0, peakMb = 0;
        bool memory = false;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            double ms = 0, gap = 0;
            if (std::sscanf(line.constData(), "@tiles %lf %lf", &mb, &peakMb) == 2) memory = true;
            else if (std::sscanf(line.constData(), "@tiles-sign-in %lf %lf", &ms, &gap) == 2) {
                run.push_back(ms);
                gaps.push_back(gap);
            }
        }
        if (!ended || child.exitCode() != 0 || !memory || run.size() != 3) {
            if (!ended) child.kill();
            state.SkipWithError(("the new till did not sign in (exit " + std::to_string(child.exitCode()) + ")").c_str());
            return;
        }
        state.SetIterationTime(middle(run) / 1000);
        times.insert(times.end(), run.begin(), run.end());
        resident.push_back(mb);
        peak.push_back(peakMb);
    }
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["median_ms"] = middle(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["ui_gap_median_ms"] = middle(gaps);
    state.counters["ui_gap_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["resident_MB"] = middle(resident);
    state.counters["peak_MB"] = middle(peak);
    state.counters["items"] = items;
    if (items >= 100000) {
        if (middle(times) > 1000) overBudget(state, "sign-in", "the first tiles took longer than 1 s");
        if (middle(resident) > 250) overBudget(state, "sign-in", "resident memory after the sign-in over 250 MB");
        if (middle(peak) > 350) overBudget(state, "sign-in", "peak memory over 350 MB");
    }
    if (middle(gaps) > 100) overBudget(state, "sign-in", "the window did not answer for longer than 100 ms");
}

double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_ScanToLineShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);
BENCHMARK(BM_PayToLastReceiptByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SaveOrderToPaymentBar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NewOrderAfterPayment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(BM_SyncOfHundredOfflineOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", smallest);
BENCHMARK(BM_FirstPaymentScreenOfAProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncDataOpen)->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})->Args({10000, 2})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SyncOfThousandOfflineOrdersDialogOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SyncOfThousandOfflineOrdersHistoryTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SyncOfTenThousandOfflineOrdersDialogOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(2)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SyncOfTenThousandOfflineOrdersHistoryTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(2)->ComputeStatistics("min", smallest);
BENCHMARK(BM_SignInOkToFirstTiles)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A till of its own starts as the till does, before any thread.
    if (argc >= 2 && std::strcmp(argv[1], "--sign-in-tiles") == 0) useOneAllocatorHeap();
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--first-sale") == 0) return firstSaleChild();
    if (argc >= 2 && std::strcmp(argv[1], "--sign-in-tiles") == 0) return signInTilesChild(app.arguments().mid(2));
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
