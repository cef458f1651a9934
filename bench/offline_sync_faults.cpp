// The time to drain 1,000 offline orders, their 1,000 payments and 50
// returns (ten invoices with two returns each), made in ten waves between the
// first presses, to the backend double through
// the faults of a network and a server: the uploads go through a loopback
// proxy that drops them mid-request and before or mid-reply, answers 500 and
// 502, never answers, sends one twice and resets one, and the backend stops
// and starts again between two presses. Each press comes after the wait of
// a lost reply (an injected clock), so the presses themselves are timed, not
// the waits. Reported beside wall time: the processor time of this thread,
// the presses a drain took and the load of the machine.

#include "bench_support.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/crenn/offline_upload.h"
#include "common/crenn/sales_boxes.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "platform/registry.h"
#include "support/fault_proxy.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kDrainOrders = 1000;
constexpr int kDrainWaves = 10; // kDrainOrders / kDrainWaves orders and 5 returns each
const QString kDrainUser = QStringLiteral("501");

OrderInitRequestModel drainOrder(int n) {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.posShiftId = QStringLiteral("SHIFT-1");
    r.txnChannelType = QStringLiteral("OFF");
    r.displayOrderId = QStringLiteral("OFF-%1").arg(n);
    r.offlineDisplayId = r.displayOrderId;
    r.statusCode = 0;
    OrderItems line;
    line.itemId = QStringLiteral("1001");
    line.itemName = QStringLiteral("قهوة");
    line.purchaseCount = QStringLiteral("2");
    line.itemPrice = QStringLiteral("7.5");
    r.orderItems = QList<OrderItems>{line};
    r.amount = 15.0;
    return r;
}

PaymentRequestModel drainPayment(int n) {
    PaymentRequestModel p;
    p.txnRefNo = QStringLiteral("OFF-%1").arg(n);
    p.displayOrderId = p.txnRefNo;
    p.paymentMode = QStringLiteral("CSH");
    p.paymentType = QStringLiteral("SINGL");
    p.amountToBeCollected = 15.0;
    p.amountReceived = 15.0;
    p.txnChannelType = QStringLiteral("OFF");
    p.statusCode = 0;
    return p;
}

ReturnRequestModel drainReturn(int n) {
    ReturnRequestModel r;
    const int invoice = n < 20 ? n / 2 : n - 10;
    r.orderId = QStringLiteral("OFF-%1").arg(invoice);
    r.displayOrderId = r.orderId;
    r.returnId = QStringLiteral("RT-%1").arg(n);
    r.reason = QStringLiteral("Damaged");
    r.paymentMode = QStringLiteral("CSH");
    r.statusCode = 0;
    return r;
}

struct Drain {
    double wallMs = 0;
    double cpuMs = 0;
    int presses = 0;
    bool drained = false;
};

Drain drainOnce() {
    QTemporaryDir dir;
    // The settings of this drain alone: the newest batch seen, kept by an
    // earlier run against another backend, would make every log of this
    // backend's fresh batches look old, and nothing would ever be marked synced.
    SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
    auto backend = std::make_unique<TestBackend>();
    backend->loadDemoData();
    registerAllRoutes(*backend);
    if (!backend->start()) return {};
    FaultProxy proxy(backend->httpPort());
    if (!proxy.start()) return {};
    proxy.setFilter([](const QString& path) { return path == QLatin1String("sync/v1/offline/init"); });
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    DioServices::setTimeouts(std::chrono::milliseconds(5000), std::chrono::milliseconds(1500));

    Crenn().init(dir.filePath(QStringLiteral("store")));
    await(registerAllCrennAdapters());
    Registry::instance().reset();
    auto* auth = Registry::instance().putPermanent<AuthController>(new AuthController());
    Session::setInstance(auth);
    const Json signIn = {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
    const DioResult token = await(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
    if (token.statusCode() != 200) return {};
    auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
    auth->userId = kDrainUser;
    auth->companyCode = QStringLiteral("C101");
    auth->branchCode = QStringLiteral("B01");
    auto* common = Registry::instance().putPermanent<CommonController>(new CommonController());
    common->isOnline = true;
    common->syncSettledClearDelay = std::chrono::milliseconds(1);
    QDateTime now = QDateTime::currentDateTime();
    common->clock = [&now] { return now; };
    const QString support = dir.filePath(QStringLiteral("support"));
    OfflineUploadSettings& settings = offlineUploadSettings(*common);
    settings.supportFolder = [support] { return support; };
    settings.fallbackDelay = std::chrono::milliseconds(10);
    settings.failureClearDelay = std::chrono::milliseconds(20);

    // The records come in ten waves, one before each of the first presses,
    // so that every fault meets records of its own.
    auto storeWave = [](int wave) {
        std::vector<OrderInitRequestModel> orders;
        std::vector<PaymentRequestModel> payments;
        std::vector<ReturnRequestModel> returns;
        for (int n = wave * kDrainOrders / kDrainWaves; n < (wave + 1) * kDrainOrders / kDrainWaves; ++n) {
            orders.push_back(drainOrder(n));
            payments.push_back(drainPayment(n));
        }
        for (int n = wave * 5; n < wave * 5 + 5; ++n) returns.push_back(drainReturn(n));
        await(await(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(kDrainUser)))
                  ->addAll(std::move(orders)));
        await(await(SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(kDrainUser)))
                  ->addAll(std::move(payments)));
        await(await(SalesBoxes::open<ReturnRequestModel>(SalesBoxes::returns(kDrainUser)))->addAll(std::move(returns)));
    };

    using Fault = FaultProxy::Fault;
    const QList<Fault> faults = {Fault::DropMidRequest, Fault::DropBeforeReply, Fault::ServerError,
                                 Fault::DropMidReply,   Fault::BadGateway,      Fault::NoAnswer,
                                 Fault::Duplicate,      Fault::ResetBeforeReply};
    Drain drain;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = threadCpuMs();
    double storingWallMs = 0;
    double storingCpuMs = 0;
    for (; drain.presses < 40; ++drain.presses) {
        if (drain.presses < kDrainWaves) {
            // Storing the wave is the sale's time, not the drain's.
            QElapsedTimer stored;
            stored.start();
            const double cpuStored = threadCpuMs();
            storeWave(drain.presses);
            storingWallMs += double(stored.nsecsElapsed()) / 1e6;
            storingCpuMs += threadCpuMs() - cpuStored;
        }
        await(common->generateJsonforTble());
        if (common->pendingSyncOrders.isEmpty() && common->pendingSyncPayments.isEmpty() &&
            common->pendingSyncReturns.isEmpty()) {
            drain.drained = true;
            break;
        }
        if (drain.presses < faults.size()) proxy.queue({faults[drain.presses]});
        if (drain.presses == faults.size()) backend->refuseHttp(true);
        if (drain.presses == faults.size() + 1) backend->refuseHttp(false);
        now = now.addSecs(11 * 60);
        common->isSyncing = false;
        await(generateSyncJson(*common));
        while (DioServices::transfersInFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    drain.wallMs = double(wall.nsecsElapsed()) / 1e6 - storingWallMs;
    drain.cpuMs = threadCpuMs() - cpuBefore - storingCpuMs;
    await(Crenn().closeAll());
    Registry::instance().reset();
    Session::setInstance(nullptr);
    DioServices::resetTimeouts();
    return drain;
}

// The one-minute load average of the machine, for the report.
double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

void BM_DrainThousandOrdersThroughFaults(benchmark::State& state) {
    std::vector<double> wall, cpu;
    int presses = 0;
    for (auto _ : state) {
        const Drain drain = drainOnce();
        if (!drain.drained) {
            state.SkipWithError("the records were not drained");
            return;
        }
        wall.push_back(drain.wallMs);
        cpu.push_back(drain.cpuMs);
        presses = drain.presses;
        state.SetIterationTime(drain.wallMs / 1e3);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["wall_min_ms"] = wall.front();
    state.counters["wall_median_ms"] = wall[wall.size() / 2];
    state.counters["wall_max_ms"] = wall.back();
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["presses"] = presses;
    state.counters["load1"] = loadAverage();
}
BENCHMARK(BM_DrainThousandOrdersThroughFaults)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
