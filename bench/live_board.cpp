// Live orders board figures against the backend double on loopback, with a
// day of 500 counter orders (the demo day's orders repeated with ids of
// their own, every status, some cancelled):
// - decoding and sorting a 500-row list reply within 50 ms: the till's own
//   part, from the reply's bytes in hand to the rows; beside it the whole
//   load through the board (the double's own work on this thread and
//   loopback included) and the reading of the decoded "data" alone;
// - 1,000 socket messages of every kind (new orders, lines added to orders on
//   the board, status moves, cancels) applied one after the other to the
//   loaded board, within 1 ms per message.
#include "bench_budget.h"
#include "bench_support.h"

#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/live_order/models/order_cancel_socket_model.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "test_backend.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kBoardRows = 500;
constexpr int kMessages = 1000;

// The demo day's counter orders repeated to n rows: display ids 10000 and
// up, statuses 1 to 4 in turn, every ninth order cancelled.
TestBackend::Json boardDay(int n) {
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
        rows.push_back(row);
    }
    return rows;
}

// A till signed in as the demo cashier, its board open, the backend's day
// holding kBoardRows orders.
struct BoardTill {
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    LiveOrderController* board = nullptr;

    LivePendingOrderListRequestModel request() const {
        return {auth->companyCode, auth->branchCode, QStringLiteral("ALL")};
    }
};

BoardTill& boardTill() {
    static BoardTill* t = [] {
        auto* t = new BoardTill();
        SettingsStore::useFile(t->dir.filePath(QStringLiteral("settings.ini")));
        t->backend = std::make_unique<TestBackend>();
        if (!t->backend->loadDemoData() || !t->backend->start()) qFatal("The test backend did not start");
        t->backend->state()["live_orders"]["counterOrders"] = boardDay(kBoardRows);
        InstallationSettings::instance().baseUrl = t->backend->baseUrl();
        Feedback::setInstance(&t->feedback);
        Navigation::setInstance(&t->navigation);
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
        t->board = registry.putPermanent<LiveOrderController>(new LiveOrderController());
        return t;
    }();
    return *t;
}

void BM_CounterListLoad(benchmark::State& state) {
    BoardTill& t = boardTill();
    double cpuMs = 0;
    for (auto _ : state) {
        t.board->clearItemsFromCart();
        const double cpu = threadCpuMs();
        await(t.board->getLiveOrdersList(t.request()));
        cpuMs += threadCpuMs() - cpu;
        if (t.board->liveOrderResponse.data->size() != kBoardRows) state.SkipWithError("the list was not loaded");
    }
    state.counters["rows"] = kBoardRows;
    state.counters["till_cpu_ms"] = cpuMs / double(state.iterations());
}
BENCHMARK(BM_CounterListLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CounterListDecode(benchmark::State& state) {
    const Json data = Json::parse(boardDay(kBoardRows).dump());
    for (auto _ : state) {
        QList<LiveOrderList> rows = pendingordersFromJsonPend(data, QStringLiteral("RESTAURANT"));
        if (rows.size() != kBoardRows) state.SkipWithError("the list was not decoded");
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = kBoardRows;
}
BENCHMARK(BM_CounterListDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The till's own part of a load: the reply's bytes, as the REST client holds
// them, decoded and read into rows (the sort that follows only files row
// pointers into their lists).
void BM_CounterReplyBytesDecode(benchmark::State& state) {
    const TestBackend::Json envelope = {
        {"status", 200}, {"message", "Success"}, {"responseCode", 1}, {"data", boardDay(kBoardRows)}};
    const QByteArray bytes = QByteArray::fromStdString(envelope.dump());
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<Json> reply = DioServices::decodeReply(bytes);
        if (!reply) state.SkipWithError("the reply was not decoded");
        QList<LiveOrderList> rows = pendingordersFromJsonPend((*reply)["data"], QStringLiteral("RESTAURANT"));
        if (rows.size() != kBoardRows) state.SkipWithError("the list was not decoded");
        benchmark::DoNotOptimize(rows);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["min_ms"] = ms.front();
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
        if (ms[ms.size() / 2] > 50) overBudget(state, "live board", "decoding a 500-row reply took longer than 50 ms");
    }
    state.counters["rows"] = kBoardRows;
    state.counters["reply_kB"] = double(bytes.size()) / 1e3;
}
BENCHMARK(BM_CounterReplyBytesDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The mixed stream: in every ten messages four new orders, two with lines
// added to an order on the board, three status moves and one cancel.
QStringList boardMessages() {
    QStringList texts;
    int fresh = 20000;
    for (int i = 0; i < kMessages; ++i) {
        const QString onBoard = QString::number(10000 + (i * 37) % kBoardRows);
        switch (i % 10) {
        case 0:
        case 3:
        case 5:
        case 8: {
            OrderInitSocketModel m;
            m.orderDisplayId = QString::number(fresh++);
            m.deliveryType = QStringLiteral("EFR");
            m.totalOrderAmt = QStringLiteral("48.0");
            m.modDate = QStringLiteral("2026-03-04 12:30:00");
            m.itemsCount = 3;
            m.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Tea"), QStringLiteral("شاي"), 12.0},
                                                   {QStringLiteral("Cake"), QStringLiteral("كعكة"), 24.0}};
            texts << wire::dump(m.toJson());
            break;
        }
        case 1:
        case 6: {
            OrderInitSocketModel m;
            m.orderDisplayId = onBoard;
            m.deliveryType = QStringLiteral("PFS");
            m.itemsCount = 4;
            m.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Juice"), QStringLiteral("عصير"), 9.5}};
            texts << wire::dump(m.toJson());
            break;
        }
        case 9: {
            OrderCancelSocketModel m;
            m.deviceId = QStringLiteral("PC-OTHER");
            m.orderDisplayId = onBoard;
            texts << wire::dump(m.toJson());
            break;
        }
        default: {
            LiveOrderStatusUpdateSocketModel m;
            m.deviceInfo = QStringLiteral("PC-OTHER");
            m.deliveryStatus = 2 + i % 3;
            m.orderDisplayId = onBoard;
            texts << wire::dump(m.toJson());
        }
        }
    }
    return texts;
}

void BM_SocketMessagesOnABoardOf500(benchmark::State& state) {
    BoardTill& t = boardTill();
    const QStringList texts = boardMessages();
    LiveOrderController* board = t.board;
    std::vector<double> wallMs, cpuMs;
    for (auto _ : state) {
        state.PauseTiming();
        board->clearItemsFromCart();
        board->selectedStatusTab = QStringLiteral("pending_label");
        await(board->getLiveOrdersList(t.request()));
        state.ResumeTiming();
        for (const QString& text : texts) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = threadCpuMs();
            if (text.contains(QLatin1String("\"ORDER-INIT\"")))
                await(board->updateLiveOrderDetailsFromSocketData(text));
            else if (text.contains(QLatin1String("\"ORDER-CANCEL\"")))
                await(board->updateCancelledLiveOrderDetailsFromSocketData(text));
            else
                await(board->updateLiveOrderStatusUpdateFromSocketData(text));
            cpuMs.push_back(threadCpuMs() - cpu);
            wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["rows_after"] = double(board->liveOrderResponse.data->size());
    // Each message's own wall time, with its processor time beside it.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double wallTotal = 0;
    for (double w : wallMs) wallTotal += w;
    if (!wallMs.empty()) {
        state.counters["per_message_ms"] = wallTotal / double(wallMs.size());
        state.counters["per_message_median_ms"] = median(wallMs);
        state.counters["per_message_max_ms"] = *std::max_element(wallMs.begin(), wallMs.end());
        state.counters["per_message_cpu_median_ms"] = median(cpuMs);
        if (wallTotal / double(wallMs.size()) > 1)
            overBudget(state, "live board", "a socket message took longer than 1 ms on average");
    }
}
BENCHMARK(BM_SocketMessagesOnABoardOf500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return budgetExitCode();
}
