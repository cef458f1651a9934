// The live orders board's grid on screen (offscreen platform, a window of
// 1366 x 768) with a day of 500 counter orders loaded from the backend
// double on loopback:
// - one "ORDER-INIT" socket message for a new order, from the message in
//   hand until the board's grid shows it, painted: within 100 ms;
// - the first build of the board of 500 orders, to the window painted:
//   within 300 ms;
// - a switch of the status tab, from the tap's step to the window painted:
//   within 100 ms, also with 60 delivery partner orders listed under the
//   counter orders (each of whose cards is built at every switch).
// Only the cells of the lines in view are made, so each case also checks
// that the board shows the order it should and no more cells than its view
// holds.
#include "bench_budget.h"
#include "bench_support.h"
#include "ui_gap_probe.h"

#include "common/components/app_fonts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/live_order/screens/jahez_view.h"
#include "modules/live_order/screens/live_order.h"
#include "modules/live_order/screens/live_order_home.h"
#include "common/components/texts.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "test_backend.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kViewBoardRows = 500;

// The demo day's counter orders repeated to n rows, every status, every
// ninth cancelled.
TestBackend::Json viewBoardDay(int n) {
    QFile file(QStringLiteral(TEST_BACKEND_DATA_DIR "/live_orders.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("The demo live orders are missing");
    const TestBackend::Json demo = TestBackend::Json::parse(file.readAll().toStdString())["counterOrders"];
    TestBackend::Json rows = TestBackend::Json::array();
    for (int i = 0; i < n; ++i) {
        TestBackend::Json row = demo[size_t(i) % demo.size()];
        row["displayOrderId"] = std::to_string(10000 + i);
        row["orderId"] = "ORD-" + std::to_string(10000 + i);
        row["deliveryStatus"] = 1 + i % 4;
        row["orderStatus"] = i % 9 == 8 ? "C" : "A";
        row["orderTimeStr"] = "DAY 09:05:00";
        rows.push_back(row);
    }
    return rows;
}

constexpr int kPartnerOrders = 60;

// The demo's delivery partner orders repeated to n, each with numbers of its
// own, new and accepted in turn.
TestBackend::Json partnerDay(int n) {
    QFile file(QStringLiteral(TEST_BACKEND_DATA_DIR "/jahez_orders.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("The demo partner orders are missing");
    const TestBackend::Json demo = TestBackend::Json::parse(file.readAll().toStdString())["orders"];
    TestBackend::Json rows = TestBackend::Json::array();
    for (int i = 0; i < n; ++i) {
        TestBackend::Json row = demo[size_t(i) % demo.size()];
        row["orderId"] = "JZ-" + std::to_string(20000 + i);
        row["jahez_id"] = 500000 + i;
        row["orderStatus"] = i % 2 == 0 ? "N" : "A";
        rows.push_back(row);
    }
    return rows;
}

struct ViewTill {
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    LiveOrderController* board = nullptr;
    QWidget window;

    LivePendingOrderListRequestModel request() const {
        return {auth->companyCode, auth->branchCode, QStringLiteral("ALL")};
    }
    // The board loaded again: the all tab of the day's orders.
    void reload() {
        board->clearItemsFromCart();
        board->selectedStatusTab = QStringLiteral("all_label");
        await(board->getLiveOrdersList(request()));
        QCoreApplication::processEvents();
    }
};

ViewTill& viewTill() {
    static ViewTill* t = [] {
        auto* t = new ViewTill();
        SettingsStore::useFile(t->dir.filePath(QStringLiteral("settings.ini")));
        t->backend = std::make_unique<TestBackend>();
        if (!t->backend->loadDemoData() || !t->backend->start()) qFatal("The test backend did not start");
        t->backend->state()["live_orders"]["counterOrders"] = viewBoardDay(kViewBoardRows);
        InstallationSettings::instance().baseUrl = t->backend->baseUrl();
        Feedback::setInstance(&t->feedback);
        Navigation::setInstance(&t->navigation);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        AppFonts::install();
        const TestBackend::Json signIn = {
            {"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = await(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        if (token.statusCode() != 200) qFatal("The demo cashier could not sign in");
        auto& registry = Registry::instance();
        t->auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(t->auth);
        t->auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        t->auth->companyCode = QStringLiteral("C101");
        t->auth->branchCode = QStringLiteral("B01");
        t->auth->merchantType = QStringLiteral("RESTAURANT");
        registry.putPermanent<CommonController>(new CommonController())->isMobile = false;
        t->board = registry.putPermanent<LiveOrderController>(new LiveOrderController());
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        t->window.resize(1366, 768);
        new QVBoxLayout(&t->window);
        t->window.show();
        t->reload();
        return t;
    }();
    return *t;
}

// Lets the deferred rebuild run, its new content show and the replaced
// content go.
void settleBoard() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window painted as the screen would show it: a cell made but not
// painted is not on the screen yet.
void paintWindow(QWidget& window) {
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

int shownCells(const QWidget& window) {
    int n = 0;
    for (QWidget* cell : window.findChildren<QWidget*>(QStringLiteral("liveOrderCell")))
        if (cell->isVisibleTo(&window)) ++n;
    return n;
}

// The lines of the partner's grid under the counter orders (four cards a
// line at 1366 x 768), 0 when it is not shown.
int partnerGridLines(const QWidget& window) {
    for (JahezView* grid : window.findChildren<JahezView*>())
        if (grid->isVisibleTo(&window)) return grid->height() / JahezView::kCardHeight;
    return 0;
}

// Whether a shown cell carries the order number.
bool showsOrder(const QWidget& window, const QString& number) {
    for (QWidget* cell : window.findChildren<QWidget*>(QStringLiteral("liveOrderCell"))) {
        if (!cell->isVisibleTo(&window)) continue;
        for (TextView* text : cell->findChildren<TextView*>(QStringLiteral("liveCellNumber")))
            if (text->text() == number) return true;
    }
    return false;
}

// The number the board's first cell shows.
QString firstOrderNumber(const ViewTill& t) {
    if (t.board->visibleOrderList.isEmpty() || !t.board->visibleOrderList.first()) return QString();
    return LiveOrderScreen::cellLook(*t.board, *t.board->visibleOrderList.first()).orderNumber;
}

// The region of 1366 x 768 shows under three lines of four cells; with a
// line made either side that is at most five lines.
constexpr int kMostCellsMade = 5 * 4;

void BM_BoardFirstBuildOf500(benchmark::State& state) {
    ViewTill& t = viewTill();
    double wallMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        auto* screen = new LiveOrderScreen();
        t.window.layout()->addWidget(screen);
        settleBoard();
        paintWindow(t.window);
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - cpu;
        state.PauseTiming();
        const int cells = shownCells(t.window);
        if (cells == 0 || cells > kMostCellsMade || !showsOrder(t.window, firstOrderNumber(t)))
        {
            state.SkipWithError("the board does not show its first orders, or made cells it does not show");
            break;
        }
        delete screen;
        settleBoard();
        state.ResumeTiming();
    }
    state.counters["rows"] = kViewBoardRows;
    state.counters["ms"] = wallMs / double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
}
BENCHMARK(BM_BoardFirstBuildOf500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The status tab switched as its tap does, between the pending and the
// accepted tabs of the 500 orders, on the whole board page (the tabs, the
// board, the order card), where the tap makes the board anew: to the window
// painted. partnerOrders: the delivery partner's orders the board must list
// under the counter orders.
void timeTabSwitches(benchmark::State& state, int partnerOrders) {
    ViewTill& t = viewTill();
    auto* screen = new LiveOrderReturnScreen();
    t.window.layout()->addWidget(screen);
    settleBoard();
    const QString tabs[] = {QStringLiteral("pending_label"), QStringLiteral("accepted_label")};
    int turn = 0;
    double wallMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        live_tabs::selectTab(*t.board, tabs[turn++ % 2], true);
        settleBoard();
        paintWindow(t.window);
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - cpu;
        state.PauseTiming();
        const int cells = shownCells(t.window);
        if (cells == 0 || cells > kMostCellsMade || !showsOrder(t.window, firstOrderNumber(t))) {
            state.SkipWithError("the tab's orders are not on the board, or it made cells it does not show");
            break;
        }
        if (partnerGridLines(t.window) != (partnerOrders + 3) / 4) {
            state.SkipWithError("the tab's partner orders are not on the board");
            break;
        }
        state.ResumeTiming();
    }
    live_tabs::selectTab(*t.board, QStringLiteral("all_label"), true);
    delete screen;
    settleBoard();
    state.counters["rows"] = kViewBoardRows;
    state.counters["ms"] = wallMs / double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
}

void BM_BoardTabSwitchOf500(benchmark::State& state) { timeTabSwitches(state, 0); }
BENCHMARK(BM_BoardTabSwitchOf500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same switch on a busy day that also brought the delivery partner's
// orders, listed under the counter orders: a switch keeps the partner cards
// the load listed (all of them here) and builds each again, previewing its
// first lines.
void BM_BoardTabSwitchOf500WithPartnerOrders(benchmark::State& state) {
    ViewTill& t = viewTill();
    t.backend->state()["jahez_orders"]["orders"] = partnerDay(kPartnerOrders);
    t.board->selectedStatusTab = QStringLiteral("all_label");
    await(t.board->getJahizOrdersList(t.request()));
    if (t.board->jahezOrderList.size() != kPartnerOrders) {
        state.SkipWithError("the partner's orders were not loaded");
        return;
    }
    timeTabSwitches(state, kPartnerOrders);
    t.backend->state()["jahez_orders"]["orders"] = TestBackend::Json::array();
    await(t.board->getJahizOrdersList(t.request()));
    state.counters["partner_orders"] = kPartnerOrders;
}
BENCHMARK(BM_BoardTabSwitchOf500WithPartnerOrders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BoardAfterOneSocketMessage(benchmark::State& state) {
    ViewTill& t = viewTill();
    auto* screen = new LiveOrderScreen();
    t.window.layout()->addWidget(screen);
    settleBoard();
    // New display ids across the library's runs of this benchmark.
    static int fresh = 30000;
    double wallMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OrderInitSocketModel m;
        m.orderDisplayId = QString::number(fresh++);
        m.deliveryType = QStringLiteral("EFR");
        m.totalOrderAmt = QStringLiteral("48.0");
        m.modDate = QStringLiteral("2026-03-04 12:30:00");
        m.itemsCount = 3;
        m.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Tea"), QStringLiteral("شاي"), 12.0},
                                               {QStringLiteral("Cake"), QStringLiteral("كعكة"), 24.0}};
        const QString text = wire::dump(m.toJson());
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        await(t.board->updateLiveOrderDetailsFromSocketData(text));
        settleBoard();
        paintWindow(t.window);
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - cpu;
        state.PauseTiming();
        if (!showsOrder(t.window, *m.orderDisplayId)) {
            state.SkipWithError("the new order is not on the board");
            break;
        }
        // Back to 500 rows now and then, so every run rebuilds a board of its size.
        if (t.board->visibleOrderList.size() > kViewBoardRows + 20) {
            t.reload();
            settleBoard();
        }
        state.ResumeTiming();
    }
    delete screen;
    settleBoard();
    state.counters["ms"] = wallMs / double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
}
BENCHMARK(BM_BoardAfterOneSocketMessage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A burst of 60 new orders read from the socket in one go, as a rush brings
// them, on the whole board page (the status tabs, the board, the order
// card): the window's widest gap from the burst in hand until the board
// shows the last of them, painted, within 100 ms.
void BM_BoardBurstOfSixtyNewOrders(benchmark::State& state) {
    ViewTill& t = viewTill();
    t.reload();
    auto* page = new LiveOrderReturnScreen();
    t.window.layout()->addWidget(page);
    settleBoard();
    static int fresh = 60000;
    double widest = 0;
    for (auto _ : state) {
        QStringList texts;
        for (int n = 0; n < 60; ++n) {
            OrderInitSocketModel m;
            m.orderDisplayId = QString::number(fresh++);
            m.deliveryType = QStringLiteral("EFR");
            m.totalOrderAmt = QStringLiteral("48.0");
            m.modDate = QStringLiteral("2026-03-04 12:30:00");
            m.itemsCount = 2;
            m.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Tea"), QStringLiteral("شاي"), 12.0},
                                                   {QStringLiteral("Cake"), QStringLiteral("كعكة"), 24.0}};
            texts << wire::dump(m.toJson());
        }
        const QString last = QString::number(fresh - 1);
        UiGapProbe gaps;
        QElapsedTimer wall;
        gaps.start();
        wall.start();
        // One turn of the event loop takes the whole burst, as one read of
        // the socket hands its messages on one after the other.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                for (const QString& text : texts) await(t.board->updateLiveOrderDetailsFromSocketData(text));
            },
            Qt::QueuedConnection);
        bool shown = false;
        while (!shown && wall.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            shown = showsOrder(t.window, last);
        }
        paintWindow(t.window);
        const double gap = gaps.stop();
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        widest = std::max(widest, gap);
        if (!shown) {
            state.SkipWithError("the burst's last order is not on the board");
            break;
        }
        state.PauseTiming();
        // Back to 500 rows now and then.
        if (t.board->visibleOrderList.size() > kViewBoardRows + 200) {
            t.reload();
            settleBoard();
        }
        state.ResumeTiming();
    }
    delete page;
    settleBoard();
    state.counters["ui_gap_max_ms"] = widest;
    if (widest > 100) overBudget(state, "live board", "a burst of 60 new orders held the window over 100 ms");
}
BENCHMARK(BM_BoardBurstOfSixtyNewOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    reporter.limit("BM_BoardAfterOneSocketMessage", "ms", 100.0, "the mean rebuild after one message in ms");
    reporter.limit("BM_BoardFirstBuildOf500", "ms", 300.0, "the mean first build of 500 orders in ms");
    // Also the switch of the board that lists the partner's orders.
    reporter.limit("BM_BoardTabSwitchOf500", "ms", 100.0, "the mean tab switch over 500 orders in ms");
    const int result = runWithBudgets(reporter);
    benchmark::Shutdown();
    return result;
}
