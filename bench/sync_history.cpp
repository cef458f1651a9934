// Sync history figures: one history page of 1,000 logs (orders, payments and
// returns) applied to 3,000 stored offline records, found by their
// displayOrderId and written back with one write per box. The budget is
// 150 ms per page.
#include "bench_support.h"
#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sync_log_apply.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// Times how long one page of sync logs takes to be applied to boxes filled beforehand, and reports
// an error when the median goes over budget. The boxes are filled once, the page is built once,
// and the runs then apply that same page again and again, so a later run meets the records as the
// earlier ones left them. Records and logs find each other only through ids built by the same
// helper and through the one user id that names the boxes and goes to the apply call.
constexpr int kRecordsPerKind = 1000;
// A third of the records, rounded up: with the step of 3 used for the ids, the last log names
// record 333 * 3 = 999, so no record is named twice.
constexpr int kLogsPerKind = 334; // 1,002 logs in all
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

// Gives "O-12" for "O" and 12. Stored records and logs must both take their ids from here, or
// nothing matches.
QString historyId(const char* kind, int n) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n); }

// Fills three boxes, each with a single addAll. The box names end in the user id, as in
// orderinit_req501.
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
    await(await(Crenn().openBox<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kHistoryUser))
              ->addAll(std::move(orders)));
    await(await(Crenn().openBox<PaymentRequestModel>(QStringLiteral("pay-init-box") + kHistoryUser))
              ->addAll(std::move(payments)));
    await(await(Crenn().openBox<ReturnRequestModel>(QStringLiteral("returnrequest") + kHistoryUser))
              ->addAll(std::move(returns)));
}

// Ten batches of about 100 logs each, every kind's logs spread over the
// stored records.
sync_history_model::SyncDataListModel historyPageOfLogs() {
    QList<sync_history_model::Content> batches;
    const char* kinds[] = {"ORDER", "PAYMENT", "RETURN"};
    const char* prefixes[] = {"O", "P", "R"};
    // All ten exist before the logs are dealt out, since the loop below indexes them.
    for (int b = 0; b < 10; ++b) batches << sync_history_model::Content{};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        // n runs on across the kinds while i restarts, so payments begin at n = 334 in batch 4,
        // and each batch holds logs of all three kinds.
        for (int i = 0; i < kLogsPerKind; ++i, ++n) {
            sync_history_model::SyncLogs log;
            log.displayOrderId = historyId(prefixes[k], i * 3 % kRecordsPerKind);
            log.transactionType = QString::fromLatin1(kinds[k]);
            // Every seventh log fails, starting with the first: 48 of the 334 of each kind.
            log.status = i % 7 ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED");
            log.transactionResponse = QStringLiteral("Saved as invoice %1").arg(n);
            sync_history_model::Content& batch = batches[n % 10];
            batch.orderStatus = batch.paymentStatus = batch.returnStatus = QStringLiteral("SUCCESS");
            // The list is optional and must be made before the first append.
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
    // Declared first, so the folder is removed only after closeAll below has finished with the
    // boxes.
    QTemporaryDir dir;
    Crenn().init(dir.path());
    await(registerAllCrennAdapters());
    storeHistoryRecords();
    const sync_history_model::SyncDataListModel page = historyPageOfLogs();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int matched = await(sync_log_apply::applyPage(page, kHistoryUser));
        // Taken before the count is checked, so the check is not in the figure.
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (matched != 3 * kLogsPerKind) state.SkipWithError("the logs did not find their records");
    }
    std::sort(ms.begin(), ms.end());
    // front() and the median need at least one run.
    if (!ms.empty()) {
        state.counters["min_ms"] = ms.front();
        // With 30 runs this is ms[15], the upper of the two middle values.
        state.counters["median_ms"] = ms[ms.size() / 2];
        if (ms[ms.size() / 2] > 150) state.SkipWithError("a page took longer than 150 ms");
    }
    await(Crenn().closeAll());
}
// A fixed count keeps the library from calling the function repeatedly to find one, which would
// fill the boxes anew each time.
BENCHMARK(BM_ApplyHistoryPage)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
