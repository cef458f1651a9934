// Offline upload figures: 1,000 stored offline orders of 5 lines, 1,000
// payments and 200 returns. Rebuilding the pending lists and writing the
// three batch files (on the worker) must stay under 300 ms; marking the
// 1,000 orders uploaded (one write per box, then the lists rebuilt) under
// 150 ms. And one history page of 1,000 logs (orders, payments and
// returns) applied to 3,000 stored offline records, found by their
// displayOrderId and written back with one write per box: under 150 ms.
// The boxes are opened durable, as the till opens them: each write batch is
// flushed to the device before it counts as done.
#include "bench_budget.h"
#include "bench_support.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/crenn/offline_upload.h"
#include "common/crenn/sales_boxes.h"
#include "common/crenn/sync_log_apply.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// Runs three Google Benchmark cases, each on a store in a temporary directory of its own. The
// first two fill that store through OfflineSyncBench and drive its CommonController; the history
// case stores its own records and applies one prebuilt page to them again and again. Set-up and
// result checks stay outside the steady_clock span, whose samples are sorted so that the median
// can be held against the budget. main asks for the exit code after the benchmarks have run.
constexpr int kBenchOrders = 1000;
constexpr int kBenchPayments = 1000;
constexpr int kBenchReturns = 200;
// Names the boxes and is also set as the signed-in userId; the two must stay the same for the
// controller to work on the records stored here.
const QString kBenchUser = QStringLiteral("501");

OrderInitRequestModel benchOrder(int n) {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.posShiftId = QStringLiteral("SHIFT-1");
    r.posTerminalId = QStringLiteral("12");
    r.cashierId = QStringLiteral("34");
    r.txnChannelType = QStringLiteral("OFF");
    // Only the suffix varies, so n keeps the ids distinct: n = 7 ends in 4007, n = 12 in 40012.
    r.displayOrderId = QStringLiteral("20260305140709123400%1").arg(n);
    r.offlineDisplayId = r.displayOrderId;
    r.statusCode = 0;
    QList<OrderItems> lines;
    for (int l = 0; l < 5; ++l) {
        OrderItems line;
        line.itemId = QString::number(1000 + l);
        line.unitId = QStringLiteral("U1");
        line.itemName = QStringLiteral("Item %1").arg(l);
        line.itemNamewithtAR = QStringLiteral("صنف %1").arg(l);
        line.itemPrice = QStringLiteral("12.5");
        line.purchaseCount = QStringLiteral("2");
        line.taxAmount = 1.875;
        // Two pieces at 12.5 make 25, and tax of 1.875 on each adds 3.75, giving 28.75.
        line.totalAmount = 28.75;
        line.itemNotes = QList<AdditionalNotes>();
        lines << line;
    }
    r.orderItems = lines;
    // Five lines of 28.75; change this together with the line count or the prices.
    r.amount = 143.75;
    return r;
}

PaymentRequestModel benchPayment(int n) {
    PaymentRequestModel p;
    p.txnRefNo = QStringLiteral("PAY-%1").arg(n);
    // The payment is its own reference, such as PAY-7 in both fields, and does not point at an
    // order from benchOrder.
    p.displayOrderId = p.txnRefNo;
    p.paymentMode = QStringLiteral("CSH");
    p.paymentType = QStringLiteral("SINGL");
    p.amountToBeCollected = 143.75;
    p.txnChannelType = QStringLiteral("OFF");
    p.statusCode = 0;
    return p;
}

ReturnRequestModel benchReturn(int n) {
    ReturnRequestModel r;
    r.orderId = QStringLiteral("RET-%1").arg(n);
    r.displayOrderId = r.orderId;
    r.reason = QStringLiteral("Damaged");
    r.paymentMode = QStringLiteral("CSH");
    r.statusCode = 0;
    return r;
}

// The store, the signed-in cashier and the stored records, made once per run.
struct OfflineSyncBench {
    // Members are destroyed after the destructor's body, so the directory is removed only once
    // closeAll has finished with the store inside it.
    QTemporaryDir dir;
    CommonController* common = nullptr;

    // The order matters: the store is initialised and the adapters registered before a typed box
    // is opened, and the AuthController is registered and filled in before the CommonController is
    // created.
    OfflineSyncBench() {
        Crenn().init(dir.filePath(QStringLiteral("store")));
        await(registerAllCrennAdapters());
        auto* auth = Registry::instance().putPermanent<AuthController>(new AuthController());
        auth->userId = kBenchUser;
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        common = new CommonController();
        const QString support = dir.filePath(QStringLiteral("support"));
        // The path is captured by value because the lambda outlives this constructor; a captured
        // reference would dangle by the time a benchmark calls supportFolder.
        offlineUploadSettings(*common).supportFolder = [support] { return support; };
        std::vector<OrderInitRequestModel> orders;
        std::vector<PaymentRequestModel> payments;
        std::vector<ReturnRequestModel> returns;
        for (int n = 0; n < kBenchOrders; ++n) orders.push_back(benchOrder(n));
        for (int n = 0; n < kBenchPayments; ++n) payments.push_back(benchPayment(n));
        for (int n = 0; n < kBenchReturns; ++n) returns.push_back(benchReturn(n));
        // The inner await yields the opened box and the outer one waits for the insert. Each kind
        // goes in with a single addAll, and its vector is moved from, so it must not be read
        // afterwards.
        await(await(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(kBenchUser)))
                  ->addAll(std::move(orders)));
        await(await(SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(kBenchUser)))
                  ->addAll(std::move(payments)));
        await(await(SalesBoxes::open<ReturnRequestModel>(SalesBoxes::returns(kBenchUser)))
                  ->addAll(std::move(returns)));
    }
    // Takes things down in reverse: the controller first, then the boxes, then the registry that
    // holds the AuthController.
    ~OfflineSyncBench() {
        delete common;
        await(Crenn().closeAll());
        Registry::instance().reset();
    }
};

// Sorts the caller's samples in place. With 15 samples the median is index 7, the eighth smallest;
// an even count takes the upper of the two middle ones. A few slow samples therefore raise max_ms
// without breaking the budget, and a median exactly on the budget passes.
void reportMs(benchmark::State& state, std::vector<double>& ms, double budget, const char* over) {
    std::sort(ms.begin(), ms.end());
    // Without a sample, front() and back() below would be undefined.
    if (ms.empty()) return;
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    if (ms[ms.size() / 2] > budget) overBudget(state, "offline sync", over);
}

void BM_RebuildAndWriteBatchFiles(benchmark::State& state) {
    OfflineSyncBench bench;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        await(bench.common->generateJsonforTble());
        const auto files = await(writeSyncFiles(*bench.common, dueSyncBatch(*bench.common),
                                                offlineUploadSettings(*bench.common).supportFolder()));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // A null result is tested before its size is read. The order count must be exactly 1,000
        // on every pass: lists that were added to instead of rebuilt would hold 2,000 on the
        // second. SkipWithError does not leave a range-for loop, so the remaining passes still
        // run.
        if (!files || files->size() != 3 || bench.common->pendingSyncOrders.size() != kBenchOrders)
            state.SkipWithError("the batch files were not written");
    }
    reportMs(state, ms, 300, "rebuilding the lists and writing the files took longer than 300 ms");
}
BENCHMARK(BM_RebuildAndWriteBatchFiles)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_MarkUploadedOrders(benchmark::State& state) {
    OfflineSyncBench bench;
    std::vector<double> ms;
    for (auto _ : state) {
        // Fills the pending lists before the clock starts, so this rebuild is not part of the
        // sample.
        await(bench.common->generateJsonforTble());
        // The 1,000 orders as the upload sent them.
        bench.common->pendingSyncPayments.clear();
        // With payments and returns emptied, orders are the only pending records handed to
        // updateSyncCount.
        bench.common->pendingSyncReturns.clear();
        const auto start = std::chrono::steady_clock::now();
        await(updateSyncCount(*bench.common));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The box name is spelled out here, so it must stay equal to the one SalesBoxes::orderRequests
    // gives for the box opened in the constructor.
    const auto orders = Crenn().box<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kBenchUser)->values();
    // The size is compared first, so back() is reached only when there are records.
    if (orders.size() != size_t(kBenchOrders) || orders.back().statusCode != 1)
        state.SkipWithError("the orders were not marked");
    reportMs(state, ms, 150, "marking 1,000 uploaded records took longer than 150 ms");
}
// The library's own time per iteration also includes the rebuild before the clock; the min, median
// and max counters cover updateSyncCount alone.
BENCHMARK(BM_MarkUploadedOrders)->Unit(benchmark::kMillisecond)->Iterations(15);

// One history page applied to the stored records.

constexpr int kRecordsPerKind = 1000;
constexpr int kLogsPerKind = 334; // 1,002 logs in all
// The same id as kBenchUser, yet the records never mix, since each benchmark has its own directory
// and closes its boxes before the next one starts.
const QString kHistoryUser = QStringLiteral("501");

OrderItems historyLine(int n) {
    OrderItems l;
    l.itemId = QString::number(1000 + n);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.itemNamewithtAR = QStringLiteral("صنف %1").arg(n);
    l.itemPrice = QStringLiteral("12.5");
    l.purchaseCount = QStringLiteral("2");
    return l;
}

// Builds both the stored ids and the ids in the logs, for example O-3, so a change of format here
// keeps the two matching.
QString historyId(const char* kind, int n) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n); }

void storeHistoryRecords() {
    std::vector<OrderInitRequestModel> orders;
    std::vector<PaymentRequestModel> payments;
    std::vector<ReturnRequestModel> returns;
    QList<OrderItems> lines;
    for (int i = 0; i < 5; ++i) lines << historyLine(i);
    for (int n = 0; n < kRecordsPerKind; ++n) {
        OrderInitRequestModel o;
        o.displayOrderId = historyId("O", n);
        o.txnChannelType = QStringLiteral("OFF");
        o.posShiftId = QStringLiteral("S1");
        o.orderItems = lines;
        o.status = QStringLiteral("Sync processing..");
        // The same code that BM_MarkUploadedOrders expects after marking, so these records start
        // out as uploaded ones whose result is still to come.
        o.statusCode = 1;
        orders.push_back(o);
        PaymentRequestModel p;
        p.displayOrderId = historyId("P", n);
        p.txnRefNo = QString::number(n);
        p.paymentMode = QStringLiteral("CSH");
        p.status = QStringLiteral("Sync processing..");
        p.statusCode = 1;
        payments.push_back(p);
        ReturnRequestModel r;
        r.displayOrderId = historyId("R", n);
        r.status = QStringLiteral("Sync processing..");
        r.statusCode = 1;
        returns.push_back(r);
    }
    await(await(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(kHistoryUser)))
              ->addAll(std::move(orders)));
    await(await(SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(kHistoryUser)))
              ->addAll(std::move(payments)));
    await(await(SalesBoxes::open<ReturnRequestModel>(SalesBoxes::returns(kHistoryUser)))
              ->addAll(std::move(returns)));
}

// Ten batches of about 100 logs each, every kind's logs spread over the
// stored records.
sync_history_model::SyncDataListModel historyPageOfLogs() {
    QList<sync_history_model::Content> batches;
    const char* kinds[] = {"ORDER", "PAYMENT", "RETURN"};
    const char* prefixes[] = {"O", "P", "R"};
    // All ten batches exist before the loops, so batches[n % 10] is in range and the reference
    // taken there is not invalidated by growth.
    for (int b = 0; b < 10; ++b) batches << sync_history_model::Content{};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        // i restarts for each kind while n runs on through all 1,002 logs, so batches 0 and 1 get
        // 101 logs and the other eight get 100.
        for (int i = 0; i < kLogsPerKind; ++i, ++n) {
            sync_history_model::SyncLogs log;
            // Steps through every third record: i = 333 gives 999, so the ids never wrap and no
            // record gets two logs. More than 334 logs per kind would wrap, with 334 giving record
            // 2.
            log.displayOrderId = historyId(prefixes[k], i * 3 % kRecordsPerKind);
            log.transactionType = QString::fromLatin1(kinds[k]);
            // Every seventh log fails, starting with i = 0, which makes 48 of the 334 for each
            // kind.
            log.status = i % 7 ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED");
            log.transactionResponse = QStringLiteral("Saved as invoice %1").arg(n);
            sync_history_model::Content& batch = batches[n % 10];
            batch.orderStatus = batch.paymentStatus = batch.returnStatus = QStringLiteral("SUCCESS");
            // The list is unset in a new Content and must be created before the first append.
            if (!batch.syncLogs) batch.syncLogs = QList<sync_history_model::SyncLogs>();
            batch.syncLogs->append(log);
        }
    }
    sync_history_model::SyncDataListModel page;
    page.content = batches;
    page.totalPages = 1;
    return page;
}

void BM_ApplyHistoryPage(benchmark::State& state) {
    QTemporaryDir dir;
    Crenn().init(dir.path());
    await(registerAllCrennAdapters());
    storeHistoryRecords();
    const sync_history_model::SyncDataListModel page = historyPageOfLogs();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int matched = await(sync_log_apply::applyPage(page, kHistoryUser));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Every log has a stored record, so each pass must match 3 × 334 = 1,002, including later
        // passes over records the page has already been applied to.
        if (matched != 3 * kLogsPerKind) state.SkipWithError("the logs did not find their records");
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["min_ms"] = ms.front();
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
        if (ms[ms.size() / 2] > 150) overBudget(state, "sync history", "a page took longer than 150 ms");
    }
    // Closes the boxes while dir still exists; it is removed when the function returns.
    await(Crenn().closeAll());
}
BENCHMARK(BM_ApplyHistoryPage)->Unit(benchmark::kMillisecond)->Iterations(30);


} // namespace

// The exit code is read last because overBudget is called while the benchmarks run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return budgetExitCode();
}
