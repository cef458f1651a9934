// Offline sales through a power cut: the till's store runs on a file layer
// in memory whose flushes are let go one at a time, and the power is cut at
// each of them in turn, while orders, payments and returns are made through
// the sales and payment code (and while the sales boxes compact), then while
// a Sync uploads them and marks them. After each cut the till starts again on
// what the device kept: every step the cashier was told of is there, whole,
// and nothing half written is read. Once the network is back, a Sync brings
// each record to the backend double exactly once.

#include "offline_sync/sync_history_fixture.h"
#include "sales_offline/whole_sales.h"
#include "support/fault_file_layer.h"

#include "common/crenn/offline_upload.h"
#include "common/crenn/sales_boxes.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <map>

namespace {

// Where a run of the till's code stands: whether it has ended, and whether
// the power was cut meanwhile (what it reports after the cut was never told
// on the dead till).
struct PowerCutRun {
    QStringList* reported = nullptr;
    bool cut = false;
    bool ended = false;
    void report(const QString& line) {
        if (!cut) reported->append(line);
    }
};

// One round of the day as the screens call the controllers: an offline
// order, its cash payment and the return of one of its lines, each reported
// once its call says it is done; then the two busiest sales boxes compact,
// as they do by themselves once dead records pile up.
QCoro::Task<> powerCutSaleRound(SalesController* sales, PaymentController* payment, QString user,
                                PowerCutRun* run) {
    OrderInitRequestModel request;
    request.customerId = QStringLiteral("CU1");
    request.addUser = user;
    request.posShiftId = QStringLiteral("SH1");
    request.cashierId = QStringLiteral("CASH34");
    request.posTerminalId = QStringLiteral("TERM12");
    request.orderItems = QList<OrderItems>{whole_sales::plainLine("1001", "10"), whole_sales::plainLine("1002", "4")};
    request.amount = 28.0;
    sales->orderRequest = request;
    const OrderInitResponseModel order = co_await sales->generateOrdrInitResponse(false);
    if (order.displayOrderId) {
        run->report(QStringLiteral("order ") + *order.displayOrderId);

        sales->orderResponse.data = order;
        PaymentRequestModel& pay = payment->paymentRequest;
        pay = PaymentRequestModel();
        pay.txnRefNo = order.orderId;
        pay.displayOrderId = order.displayOrderId;
        pay.amountReceived = order.totalPayableAmt.value_or(0.0);
        pay.amountToBeCollected = order.totalPayableAmt.value_or(0.0);
        pay.paymentType = QStringLiteral("SINGL");
        pay.paymentMode = QStringLiteral("CSH");
        pay.txnChannelType = QStringLiteral("OFF");
        if (co_await payment->generatePayinitResponse()) run->report(QStringLiteral("pay ") + *order.orderId);

        ReturnRequestModel refund;
        refund.displayOrderId = order.displayOrderId;
        refund.terminalId = QStringLiteral("TERM12");
        refund.posShiftId = QStringLiteral("SH1");
        Items item;
        item.offlineOrderItemId = order.orderItemList->first().offlineOrderItemId;
        item.returnQty = QStringLiteral("1");
        refund.items = QList<Items>{item};
        sales->returnRequest = refund;
        const std::optional<SaveReturnResponseModel> saved = co_await sales->generateReturnResponse();
        if (saved && saved->returnId) run->report(QStringLiteral("return ") + *saved->returnId);
    }
    try {
        auto steps = co_await SalesBoxes::open(SalesBoxes::saleSteps());
        co_await steps->compact();
        auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
        co_await orders->compact();
    } catch (const std::exception&) {
        // A compaction cut short leaves the box on its old file.
    }
    run->ended = true;
}

// A Sync as the sync dialog makes it: the history read when it opens (its
// results mark the records the backend has), then the Sync press.
QCoro::Task<> powerCutSyncRound(CommonController* common, PowerCutRun* run) {
    co_await common->fetchSyncedList(0);
    co_await common->generateJsonforTble();
    co_await generateSyncJson(*common);
    run->ended = true;
}

class PowerCutTest : public SyncHistoryTest {
protected:
    void SetUp() override {
        SyncHistoryTest::SetUp();
        if (HasFatalFailure()) return;
        common->isOnline = false;
        auth->merchantName = QStringLiteral("Falcon Grill");
        auth->merchantDetailsModel.tinNo = QStringLiteral("300000000000003");
        OfflineUploadSettings& upload = offlineUploadSettings(*common);
        upload.supportFolder = [this] { return dir.path(); };
        upload.documentsFolder = [this] { return dir.path(); };
        upload.fallbackDelay = std::chrono::milliseconds(20);
        upload.failureClearDelay = std::chrono::milliseconds(1);
        common->syncSettledClearDelay = std::chrono::milliseconds(1);
        // The till's store starts on the layer, in a home of its own.
        runTask(Crenn().closeAll());
        startTill(layer);
    }

    void TearDown() override {
        layer->releaseFlushes();
        runTask(Crenn().closeAll());
        Crenn().setFileLayer(FileLayer::real());
        SyncHistoryTest::TearDown();
    }

    // The till starts on what the device holds: the store on the layer, the
    // start-up pass of half-done steps, and the sales and payment code anew.
    void startTill(std::shared_ptr<FaultFileLayer> files) {
        layer = std::move(files);
        home = dir.filePath(QStringLiteral("home-%1").arg(++starts));
        ASSERT_TRUE(QDir().mkpath(home));
        Crenn().setFileLayer(layer);
        Crenn().init(home);
        runTask(recoverSaleSteps());
        ASSERT_EQ(runTask(recoverSaleSteps()), 0);
        Registry::instance().remove<SalesController>();
        sales = Registry::instance().put<SalesController>(new SalesController());
        sales->selectedOrderType = QStringLiteral("take_out_label");
        payment = std::make_unique<PaymentController>();
        payment->authController = auth;
        payment->salesController = sales;
    }

    // Runs the code that start() begins, flush by flush, and cuts the power
    // at the flush numbered cutAt (counted from 0), the cut whole or torn.
    // The till then starts again on what the device kept. False when the
    // code ended before that flush.
    bool runAndCut(const std::function<QCoro::Task<>(PowerCutRun*)>& start, int cutAt,
                   FaultFileLayer::Cut how, const std::function<bool()>& settled) {
        PowerCutRun run{&reported};
        layer->holdFlushes();
        int held = layer->flushesHeldSoFar();
        QCoro::Task<> task = start(&run);
        const auto quiet = [&] { return run.ended && settled() && layer->heldFlushes() == 0; };
        for (int point = 0;; ++point) {
            EXPECT_TRUE(waitUntil([&] { return quiet() || layer->flushesHeldSoFar() > held; }))
                << "flush " << point;
            if (layer->flushesHeldSoFar() == held) {
                layer->releaseFlushes();
                return false;
            }
            ++held;
            if (point == cutAt) break;
            layer->releaseFlushes(true);
        }
        cutInCompaction = false;
        for (const QString& box : {SalesBoxes::saleSteps(), SalesBoxes::orders(auth->userId)})
            cutInCompaction |= layer->exists(QDir(home).filePath(box + QStringLiteral(".crennc")));
        // The device keeps what was flushed; the dead till's code runs out
        // on the old layer, its writes and reports lost with it.
        auto kept = layer->afterPowerCut(how, home, dir.filePath(QStringLiteral("home-%1").arg(starts + 1)));
        run.cut = true;
        layer->releaseFlushes();
        EXPECT_TRUE(waitUntil(quiet, 20000));
        runTask(Crenn().closeAll());
        startTill(kept);
        return true;
    }

    // The records the boxes hold now, by kind and display id.
    std::map<QString, QSet<QString>> storedIds() {
        std::map<QString, QSet<QString>> ids;
        const QString user = auth->userId;
        for (const auto& r : whole_sales::boxValues<OrderInitRequestModel>(SalesBoxes::orderRequests(user)))
            ids["ORDER"].insert(r.displayOrderId.value_or(QString()));
        for (const auto& r : whole_sales::boxValues<PaymentRequestModel>(SalesBoxes::paymentRequests(user)))
            ids["PAYMENT"].insert(r.displayOrderId.value_or(QString()));
        for (const auto& r : whole_sales::boxValues<ReturnRequestModel>(SalesBoxes::returns(user)))
            ids["RETURN"].insert(r.displayOrderId.value_or(QString()));
        return ids;
    }

    std::shared_ptr<FaultFileLayer> layer = std::make_shared<FaultFileLayer>(20261216);
    QString home;
    int starts = 0;
    QStringList reported;
    // Whether the last cut came while a sales box was being compacted (its
    // new file written, not yet in place).
    bool cutInCompaction = false;
    SalesController* sales = nullptr;
    std::unique_ptr<PaymentController> payment;
};

TEST_F(PowerCutTest, EveryReportedSaleSurvivesACutAtAnyFlushAndReachesTheBackendOnce) {
    const QString user = auth->userId;
    const auto noUpload = [] { return true; };
    // Rounds of the day, each cut at a later flush than the one before,
    // until a round runs whole: every flush of the round is cut once with
    // nothing unflushed left, and once with the unflushed tails torn.
    int cuts = 0;
    int compactionCuts = 0;
    for (int cutAt = 0; cutAt < 120; ++cutAt) {
        SCOPED_TRACE(QStringLiteral("sales, cut at flush %1").arg(cutAt).toStdString());
        const bool torn = cutAt % 2;
        const bool wasCut =
            runAndCut([&](PowerCutRun* run) { return powerCutSaleRound(sales, payment.get(), user, run); },
                      cutAt / 2, torn ? FaultFileLayer::Cut::Torn : FaultFileLayer::Cut::Whole, noUpload);
        if (!wasCut) {
            if (torn) break;
            continue;
        }
        ++cuts;
        compactionCuts += cutInCompaction;
        const QStringList problems = whole_sales::halfSteps(user, reported);
        ASSERT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    }
    EXPECT_GT(cuts, 24);
    EXPECT_GT(compactionCuts, 0);
    EXPECT_FALSE(reported.isEmpty());

    // What the cashier was told of, by the display id its record carries.
    std::map<QString, QSet<QString>> told;
    const auto orders = whole_sales::boxValues<OrderInitResponseModel>(SalesBoxes::orders(user));
    for (const QString& line : reported) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0), id = line.section(QLatin1Char(' '), 1);
        if (kind == QLatin1String("order")) told["ORDER"].insert(id);
        if (kind == QLatin1String("pay"))
            for (const auto& o : orders)
                if (o.orderId == id) told["PAYMENT"].insert(o.displayOrderId.value_or(QString()));
    }
    for (const auto& r : whole_sales::boxValues<ReturnRequestModel>(SalesBoxes::returns(user)))
        for (const QString& line : reported)
            if (line == QStringLiteral("return ") + r.returnId.value_or(QString()))
                told["RETURN"].insert(r.displayOrderId.value_or(QString()));
    ASSERT_EQ(told["RETURN"].size(), reported.filter(QStringLiteral("return ")).size());

    // The network is back: Syncs, each cut at a later flush, until one runs
    // whole. After each cut every told record is still in its box or at the
    // backend.
    common->isOnline = true;
    const auto syncSettled = [&] { return !common->isSyncing && DioServices::transfersInFlight() == 0; };
    int syncCuts = 0;
    for (int cutAt = 0; cutAt < 40; ++cutAt) {
        SCOPED_TRACE(QStringLiteral("sync, cut at flush %1").arg(cutAt).toStdString());
        const bool wasCut =
            runAndCut([&](PowerCutRun* run) { return powerCutSyncRound(common, run); }, cutAt,
                      cutAt % 2 ? FaultFileLayer::Cut::Whole : FaultFileLayer::Cut::Torn, syncSettled);
        if (!wasCut) break;
        ++syncCuts;
        const auto stored = storedIds();
        for (const auto& [kind, ids] : told)
            for (const QString& id : ids)
                EXPECT_TRUE((stored.count(kind) && stored.at(kind).contains(id)) ||
                            sync_double::storedIds(*backend, kind).contains(id))
                    << kind.toStdString() << " " << id.toStdString() << " is lost";
    }
    EXPECT_GT(syncCuts, 0);

    // Syncs without cuts until nothing is left to send.
    for (int press = 0; press < 5; ++press) {
        PowerCutRun run{&reported};
        runTask(powerCutSyncRound(common, &run));
        ASSERT_TRUE(waitUntil(syncSettled, 20000));
        runTask(common->generateJsonforTble());
        if (common->pendingSyncOrders.isEmpty() && common->pendingSyncPayments.isEmpty() &&
            common->pendingSyncReturns.isEmpty())
            break;
    }
    for (const QString& kind :
         {QStringLiteral("ORDER"), QStringLiteral("PAYMENT"), QStringLiteral("RETURN")}) {
        SCOPED_TRACE(kind.toStdString());
        const QStringList atBackend = sync_double::storedIds(*backend, kind);
        const QSet<QString> once(atBackend.begin(), atBackend.end());
        EXPECT_EQ(once.size(), atBackend.size()) << atBackend.join(' ').toStdString();
        for (const QString& id : told[kind])
            EXPECT_TRUE(once.contains(id)) << id.toStdString() << " never arrived";
    }
    EXPECT_EQ(sync_double::refusals(*backend), 0);
}

} // namespace
