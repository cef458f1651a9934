// The offline batch upload end to end: stored offline records of a signed-in
// cashier (boxes in a temporary folder) gathered into the pending lists,
// written as batch files and uploaded to the backend double, which keeps each
// record once; then the marking, the failure paths and the backup copies.

#include "support/fault_proxy.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/crenn/offline_upload.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/isolate_functions.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes_sync.h"
#include "utils/languages/languages.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kSyncUser = QStringLiteral("501");
const QString kUploadRoute = QStringLiteral("sync/v1/offline/init");

// The history read of the fallback is another part's: here it is only recorded.
class UploadingCommon : public CommonController {
public:
    QStringList historyReads;
    bool readsHistory = false; // the read goes to the backend as well
    QCoro::Task<> fetchSyncedList(int page, int size) override {
        historyReads << QStringLiteral("%1 %2").arg(page).arg(size);
        if (readsHistory) co_await CommonController::fetchSyncedList(page, size);
    }
};

OrderInitRequestModel storedOrder(const char* id, qint64 code, const char* channel = "OFF",
                                  const char* shift = "SHIFT-1") {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.posShiftId = QString::fromLatin1(shift);
    r.txnChannelType = QString::fromLatin1(channel);
    r.displayOrderId = QString::fromLatin1(id);
    r.offlineDisplayId = QString::fromLatin1(id);
    r.status = QStringLiteral("Not synced");
    r.statusCode = code;
    r.syncCount = code == 0 ? 0 : 1;
    OrderItems line;
    line.itemId = QStringLiteral("1001");
    line.itemName = QStringLiteral("قهوة");
    line.purchaseCount = QStringLiteral("2");
    line.itemPrice = QStringLiteral("7.5");
    r.orderItems = QList<OrderItems>{line};
    r.amount = 15.0;
    return r;
}

PaymentRequestModel storedPayment(const char* id, qint64 code) {
    PaymentRequestModel p;
    p.txnRefNo = QString::fromLatin1(id);
    p.displayOrderId = QString::fromLatin1(id);
    p.paymentMode = QStringLiteral("CSH");
    p.paymentType = QStringLiteral("SINGL");
    p.amountToBeCollected = 15.0;
    p.txnChannelType = QStringLiteral("OFF");
    p.statusCode = code;
    return p;
}

ReturnRequestModel storedReturn(const char* id, qint64 code, const char* returnId = nullptr) {
    ReturnRequestModel r;
    if (returnId) r.returnId = QString::fromLatin1(returnId);
    r.orderId = QString::fromLatin1(id);
    r.displayOrderId = QString::fromLatin1(id);
    r.reason = QStringLiteral("Damaged");
    r.paymentMode = QStringLiteral("CSH");
    r.statusCode = code;
    return r;
}

template <typename R> QStringList idsOf(const QList<PendingSyncRecord<R>>& list) {
    QStringList ids;
    for (const auto& p : list) ids << p.record().displayOrderId.value_or(QString());
    return ids;
}

// The displayOrderIds of a batch file's JSON list.
QStringList idsInFile(const QByteArray& content) {
    QStringList ids;
    const TestBackend::Json list = TestBackend::Json::parse(content.toStdString(), nullptr, false);
    if (!list.is_array()) return {QStringLiteral("not a list")};
    for (const auto& record : list)
        ids << (record.contains("displayOrderId") && record["displayOrderId"].is_string()
                    ? QString::fromStdString(record["displayOrderId"].get<std::string>())
                    : QStringLiteral("none"));
    return ids;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OfflineUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        Feedback::setInstance(&feedback);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Registry::instance().reset();
        auto& registry = Registry::instance();
        const TestBackend::Json signIn = {
            {"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        auth->userId = kSyncUser;
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        common = registry.putPermanent<CommonController>(new UploadingCommon());
        common->isOnline = true;
        now = QDateTime(QDate(2026, 3, 5), QTime(15, 15, 7));
        common->clock = [this] { return now; };
        support = dir.filePath(QStringLiteral("support"));
        documents = dir.filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        OfflineUploadSettings& settings = offlineUploadSettings(*common);
        settings.supportFolder = [this] { return support; };
        settings.documentsFolder = [this] { return documents; };
        settings.fallbackDelay = std::chrono::milliseconds(10);
        settings.failureClearDelay = std::chrono::milliseconds(20);
    }

    void TearDown() override {
        DioServices::resetTimeouts();
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        runTask(Crenn().closeAll());
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
        backend.reset();
        // The settings file is written on a thread of its own: done before
        // the folder holding it is removed.
        SettingsStore::instance().sync();
    }

    UploadingCommon& uploader() { return *static_cast<UploadingCommon*>(common); }

    std::shared_ptr<BoxImpl<OrderInitRequestModel>> ordersBox() {
        return runTask(Crenn().openBox<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kSyncUser));
    }
    std::shared_ptr<BoxImpl<PaymentRequestModel>> paymentsBox() {
        return runTask(Crenn().openBox<PaymentRequestModel>(QStringLiteral("pay-init-box") + kSyncUser));
    }
    std::shared_ptr<BoxImpl<ReturnRequestModel>> returnsBox() {
        return runTask(Crenn().openBox<ReturnRequestModel>(QStringLiteral("returnrequest") + kSyncUser));
    }
    void store(std::vector<OrderInitRequestModel> orders, std::vector<PaymentRequestModel> payments,
               std::vector<ReturnRequestModel> returns) {
        if (!orders.empty()) runTask(ordersBox()->addAll(std::move(orders)));
        if (!payments.empty()) runTask(paymentsBox()->addAll(std::move(payments)));
        if (!returns.empty()) runTask(returnsBox()->addAll(std::move(returns)));
    }
    // "code/count/status" of each stored record of a box, in key order.
    template <typename R> QStringList states(const std::shared_ptr<BoxImpl<R>>& box) {
        QStringList out;
        for (const R& r : box->values())
            out << QStringLiteral("%1:%2/%3/%4")
                       .arg(r.displayOrderId.value_or(QString()))
                       .arg(r.statusCode.value_or(-1))
                       .arg(r.syncCount.value_or(0))
                       .arg(r.status.value_or(QString()));
        return out;
    }
    QList<TestBackend::Request> uploads() const { return backend->requestsTo(kUploadRoute); }
    // "name filename content-type" of each part of an upload.
    static QStringList partHeads(const TestBackend::Request& request) {
        QStringList heads;
        for (const auto& part : sync_double::parseForm(request))
            heads << QStringLiteral("%1 %2 %3")
                         .arg(QString::fromUtf8(part.name), part.fileName, QString::fromUtf8(part.contentType));
        return heads;
    }
    static QStringList partIds(const TestBackend::Request& request, const QString& fileName) {
        for (const auto& part : sync_double::parseForm(request))
            if (part.fileName == fileName) return idsInFile(part.content);
        return {};
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }
    void sync() {
        runTask(common->generateJsonforTble());
        runTask(generateSyncJson(*common));
    }

    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    AuthController* auth = nullptr;
    CommonController* common = nullptr;
    QDateTime now;
    QString support;
    QString documents;
};

TEST_F(OfflineUploadTest, AMixedPendingSetIsListedUploadedInOrderAndMarked) {
    store({storedOrder("A1", 0), storedOrder("A2", 2, "OFF", "SHIFT-OLD"), storedOrder("A3", 3),
           storedOrder("A4", 0, "ON"), storedOrder("A5", 0, "OFF", "")},
          {storedPayment("P1", 0), storedPayment("P2", 3)}, {storedReturn("R1", 0), storedReturn("R2", 2)});

    common->includeSyncFields = false;
    runTask(common->generateJsonforTble());
    // Every offline order not synced, whatever its shift; synced records deleted.
    EXPECT_EQ(idsOf(common->pendingSyncOrders), (QStringList{"A1", "A2", "A5"}));
    EXPECT_EQ(idsOf(common->pendingSyncPayments), (QStringList{"P1"}));
    EXPECT_EQ(idsOf(common->pendingSyncReturns), (QStringList{"R1", "R2"}));
    EXPECT_TRUE(common->includeSyncFields);
    EXPECT_EQ(ordersBox()->length(), 4);
    EXPECT_EQ(paymentsBox()->length(), 1);

    runTask(generateSyncJson(*common));
    ASSERT_EQ(uploads().size(), 1);
    const TestBackend::Request request = uploads().first();
    EXPECT_EQ(request.bearer(), auth->accessToken());
    EXPECT_EQ(partHeads(request), (QStringList{"file orders.json application/json", "file payments.json application/json",
                                               "file returns.json application/json", "data  application/json"}));
    EXPECT_EQ(partIds(request, "orders.json"), (QStringList{"A1", "A2", "A5"}));
    EXPECT_EQ(partIds(request, "payments.json"), (QStringList{"P1"}));
    EXPECT_EQ(partIds(request, "returns.json"), (QStringList{"R1", "R2"}));
    const auto parts = sync_double::parseForm(request);
    const TestBackend::Json data = TestBackend::Json::parse(parts.last().content.toStdString());
    EXPECT_EQ(data["companyCode"], "C101");
    EXPECT_EQ(data["branchCode"], "B01");
    EXPECT_TRUE(data["languageId"].is_string());
    // The files on disk are what was sent, UTF-8 as written.
    EXPECT_EQ(common->syncOrdersFile, support + "/orders.json");
    EXPECT_EQ(fileBytes(common->syncOrdersFile), parts[0].content);
    EXPECT_TRUE(parts[0].content.contains("قهوة"));
    EXPECT_EQ(sync_double::storedIds(*backend, "ORDER"), (QStringList{"A1", "A2", "A5"}));

    // Marked: one more upload, processing; the order made online untouched.
    EXPECT_EQ(states(ordersBox()), (QStringList{"A1:1/1/Sync processing..", "A2:1/2/Sync processing..",
                                                "A4:0/0/Not synced", "A5:1/1/Sync processing.."}));
    EXPECT_EQ(states(paymentsBox()), (QStringList{"P1:1/1/Sync processing.."}));
    EXPECT_EQ(states(returnsBox()), (QStringList{"R1:1/1/Sync processing..", "R2:1/1/Sync processing.."}));
    // No result came within the wait: the newest history entry was read, the lists rebuilt.
    EXPECT_EQ(uploader().historyReads, (QStringList{"0 1"}));
    EXPECT_EQ(idsOf(common->pendingSyncOrders), (QStringList{"A1", "A2", "A5"}));
    EXPECT_TRUE(failedToasts().isEmpty());
}

// The pending lists share the records the box holds: a record stored again
// (a result written, a sale stored anew) is listed as it is now after the
// next rebuild, a list made before keeps what it listed, and a listed
// record changed in memory leaves the stored one as it is.
TEST_F(OfflineUploadTest, ARebuildListsARecordStoredAgainAsItIsNowAndNoListChangesTheBox) {
    store({storedOrder("A1", 0), storedOrder("A2", 0), storedOrder("A3", 0)}, {}, {});
    runTask(common->generateJsonforTble());
    const QList<PendingSyncRecord<OrderInitRequestModel>> before = common->pendingSyncOrders;
    ASSERT_EQ(idsOf(before), (QStringList{"A1", "A2", "A3"}));

    auto box = ordersBox();
    const std::vector<CrennKey> keys = box->keys();
    ASSERT_EQ(keys.size(), 3u);
    OrderInitRequestModel refused = *box->get(keys[1]);
    refused.statusCode = 2;
    refused.syncCount = 1;
    refused.status = QStringLiteral("Item 7 unknown");
    runTask(box->put(keys[1], refused));
    runTask(common->generateJsonforTble());
    ASSERT_EQ(idsOf(common->pendingSyncOrders), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(common->pendingSyncOrders[1].key, keys[1]);
    EXPECT_EQ(common->pendingSyncOrders[1].record().statusCode, 2);
    EXPECT_EQ(common->pendingSyncOrders[1].record().status, QStringLiteral("Item 7 unknown"));
    EXPECT_EQ(before[1].record().statusCode, 0);
    EXPECT_EQ(before[1].record().status, QStringLiteral("Not synced"));

    common->pendingSyncOrders[0].edit().status = QStringLiteral("changed in memory");
    EXPECT_EQ(common->pendingSyncOrders[0].record().status, QStringLiteral("changed in memory"));
    EXPECT_EQ(before[0].record().status, QStringLiteral("Not synced"));
    EXPECT_EQ(states(ordersBox()), (QStringList{"A1:0/0/Not synced", "A2:2/1/Item 7 unknown", "A3:0/0/Not synced"}));
    // The next rebuild lists the box again, not what memory changed.
    runTask(common->generateJsonforTble());
    EXPECT_EQ(common->pendingSyncOrders[0].record().status, QStringLiteral("Not synced"));
}

// The first rebuild since the till started reads the boxes from their files
// (on a worker, off the window's thread): every record is listed as from an
// open box, and the boxes stay open durable, as the sales boxes always are,
// for the marks an upload writes.
TEST_F(OfflineUploadTest, TheFirstRebuildReadsTheClosedBoxesAndLeavesThemDurable) {
    store({storedOrder("A1", 0), storedOrder("A2", 3), storedOrder("A3", 2)}, {storedPayment("P1", 0)},
          {storedReturn("R1", 1)});
    runTask(Crenn().closeAll());
    runTask(common->generateJsonforTble());
    EXPECT_EQ(idsOf(common->pendingSyncOrders), (QStringList{"A1", "A3"}));
    EXPECT_EQ(idsOf(common->pendingSyncPayments), (QStringList{"P1"}));
    EXPECT_EQ(idsOf(common->pendingSyncReturns), (QStringList{"R1"}));
    for (const char* name : {"orderinit_req", "pay-init-box", "returnrequest"})
        ASSERT_TRUE(Crenn().isBoxOpen(QString::fromLatin1(name) + kSyncUser)) << name;
    EXPECT_TRUE(Crenn().box<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kSyncUser)->backend().isDurable());
    EXPECT_TRUE(Crenn().box<PaymentRequestModel>(QStringLiteral("pay-init-box") + kSyncUser)->backend().isDurable());
    EXPECT_TRUE(Crenn().box<ReturnRequestModel>(QStringLiteral("returnrequest") + kSyncUser)->backend().isDurable());
    EXPECT_EQ(ordersBox()->length(), 2);
}

TEST_F(OfflineUploadTest, AProcessingRecordIsSentAgainOnlyWhenTheHistoryLeftItUnnamed) {
    store({storedOrder("A1", 0)}, {storedPayment("P1", 0)}, {});
    sync();
    ASSERT_EQ(uploads().size(), 1);
    common->isSyncing = false; // as the history read after the upload leaves it

    // Pressed again at once: the backend may still be working on them.
    sync();
    EXPECT_EQ(uploads().size(), 1);
    EXPECT_FALSE(common->isSyncing);

    struct Case {
        int minutesLater;
        int historyReadMinutes; // -1: none since
        bool sent;
    } cases[] = {{9, 9, false}, {11, -1, false}, {11, 5, false}, {11, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesLater);
        const QDateTime uploadedAt(QDate(2026, 3, 5), QTime(15, 15, 7));
        now = uploadedAt.addSecs(60 * c.minutesLater);
        if (c.historyReadMinutes >= 0) common->syncHistoryReadAt = uploadedAt.addSecs(60 * c.historyReadMinutes);
        else common->syncHistoryReadAt.reset();
        const qsizetype before = uploads().size();
        sync();
        EXPECT_EQ(uploads().size() - before, c.sent ? 1 : 0);
        common->isSyncing = false;
    }
    // Uploaded twice without a result: two uploads, still processing; the
    // double refused the copies it already held.
    EXPECT_EQ(states(ordersBox()), (QStringList{"A1:1/2/Sync processing.."}));
    EXPECT_EQ(sync_double::refusals(*backend), 2);
    EXPECT_EQ(sync_double::storedIds(*backend, "ORDER"), (QStringList{"A1"}));
}

TEST_F(OfflineUploadTest, APressWithOnlyRecordsProcessingPastTheirWaitReadsTheHistoryAndSendsThem) {
    // The reply of the first upload is lost on the way back (a proxy that
    // gave up): the backend may have the batch, so its records wait.
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    proxy.setFilter([](const QString& path) { return path == QLatin1String("sync/v1/offline/init"); });
    proxy.queue({FaultProxy::Fault::ResetBeforeReply});
    uploader().readsHistory = true;
    store({storedOrder("A1", 0)}, {storedPayment("P1", 0)}, {});
    sync();
    EXPECT_EQ(states(ordersBox()), (QStringList{"A1:1/1/Sync processing.."}));
    EXPECT_TRUE(sync_double::storedIds(*backend, "ORDER").isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing; }));

    // Pressed again within the wait: the press reads the history for their
    // result, finds none, sends nothing and tells the cashier why.
    feedback.clear();
    uploader().historyReads.clear();
    const qsizetype uploadsBefore = uploads().size();
    sync();
    EXPECT_EQ(uploader().historyReads, QStringList{QStringLiteral("0 10")});
    EXPECT_EQ(uploads().size(), uploadsBefore);
    EXPECT_EQ(proxy.requestsSeen(), 2); // the upload and the read
    QStringList toasts;
    for (const auto& c : feedback.calls()) toasts << c.title + " / " + c.text;
    EXPECT_EQ(toasts, (QStringList{"Sync / Sync processing.."}));

    // Past the wait, with the history never opened: the press reads the
    // history, finds neither record named and sends both.
    now = now.addSecs(11 * 60);
    uploader().historyReads.clear();
    sync();
    EXPECT_EQ(uploader().historyReads.first(), QStringLiteral("0 10"));
    EXPECT_EQ(sync_double::storedIds(*backend, "ORDER"), (QStringList{"A1"}));
    EXPECT_EQ(sync_double::storedIds(*backend, "PAYMENT"), (QStringList{"P1"}));
    // The fallback read named them: synced, gone at the next rebuild.
    runTask(common->generateJsonforTble());
    EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
    EXPECT_TRUE(common->pendingSyncPayments.isEmpty());
}

TEST_F(OfflineUploadTest, EveryReturnOfOneInvoiceReachesTheBackendBeforeItIsDeleted) {
    uploader().readsHistory = true;
    store({}, {}, {storedReturn("INV-7", 0, "RT-1"), storedReturn("INV-7", 0, "RT-2"), storedReturn("INV-8", 0, "RT-3")});
    sync();
    runTask(common->generateJsonforTble());
    EXPECT_TRUE(common->pendingSyncReturns.isEmpty());
    // Both returns of the invoice went with the one press, in box order.
    EXPECT_EQ(sync_double::storedIds(*backend, "RETURN"), (QStringList{"INV-7", "INV-7", "INV-8"}));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(partIds(uploads()[0], "returns.json"), (QStringList{"INV-7", "INV-7", "INV-8"}));
    EXPECT_EQ(sync_double::refusals(*backend), 0);
    EXPECT_EQ(returnsBox()->length(), 0);
}

TEST_F(OfflineUploadTest, ABackendWhoseBatchesAreNumberedBelowTheOnesSeenStillMarksItsRecordsSynced) {
    // The till once read batch 35 of another backend (or of this one before
    // its batches were numbered again); this backend's newest batch is lower.
    // An older till kept that number under one name for every business.
    const QString ownNewest = QStringLiteral("offline_sync_newest_batch_C101_B01");
    SettingsStore::instance().setString(ownNewest, QStringLiteral("35"));
    SettingsStore::instance().setString(QStringLiteral("offline_sync_newest_batch"), QStringLiteral("35"));
    uploader().readsHistory = true;
    store({storedOrder("A1", 0), storedOrder("A2", 0)}, {storedPayment("P1", 0)}, {});
    sync();
    ASSERT_EQ(uploads().size(), 1);
    runTask(common->generateJsonforTble());
    EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
    EXPECT_TRUE(common->pendingSyncPayments.isEmpty());
    EXPECT_LT(SettingsStore::instance().string(ownNewest).value_or(QString()).toLongLong(), 35);

    // Counted from this backend's batches, the next upload is marked as well.
    store({storedOrder("A3", 0)}, {}, {});
    common->isSyncing = false;
    sync();
    runTask(common->generateJsonforTble());
    EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
    EXPECT_EQ(sync_double::storedIds(*backend, "ORDER"), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(sync_double::refusals(*backend), 0);
    EXPECT_TRUE(failedToasts().isEmpty());
}

TEST_F(OfflineUploadTest, EachBusinessSignedInInTurnOnOneTillSeesItsOwnBatchResultLand) {
    // The backend keeps the sync history, and numbers its batches, per
    // business: the restaurant's first batch and the fuel station's first
    // batch are both batch 1. Either may go first, on a till that starts
    // afresh or with the one number an older till kept for all businesses.
    struct Business {
        const char* userName;
        const char* userId;
        const char* companyCode;
        const char* branchCode;
    };
    const Business restaurant{"cashier1", "501", "C101", "B01"};
    const Business fuel{"fuel1", "505", "C103", "B03"};
    struct Case {
        const char* what;
        const char* olderTillsNewest; // nullptr: none kept
        std::vector<const Business*> turns;
    };
    const Case cases[] = {
        {"restaurant first", nullptr, {&restaurant, &fuel, &restaurant, &fuel}},
        {"fuel station first", nullptr, {&fuel, &restaurant, &fuel}},
        {"after an older till read the restaurant's batch 1", "1", {&restaurant, &fuel, &fuel, &restaurant}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A till of its own and a backend of its own for each case.
        ++round;
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings-%1.ini").arg(round)));
        if (c.olderTillsNewest)
            SettingsStore::instance().setString(QStringLiteral("offline_sync_newest_batch"),
                                                QString::fromLatin1(c.olderTillsNewest));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        Registry::instance().reset();
        auth = Registry::instance().putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        common = Registry::instance().putPermanent<CommonController>(new UploadingCommon());
        common->isOnline = true;
        common->clock = [this] { return now; };
        OfflineUploadSettings& settings = offlineUploadSettings(*common);
        settings.supportFolder = [this] { return support; };
        settings.documentsFolder = [this] { return documents; };
        settings.fallbackDelay = std::chrono::milliseconds(10);
        uploader().readsHistory = true;

        QMap<QString, int> synced; // per business
        for (const Business* b : c.turns) {
            const QString id = QStringLiteral("%1-%2-%3").arg(b->companyCode).arg(round).arg(synced[b->companyCode] + 1);
            SCOPED_TRACE(id.toStdString());
            const TestBackend::Json signIn = {
                {"grant_type", "password"}, {"username", b->userName}, {"password", "Cashier@123"}};
            const DioResult token =
                runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
            ASSERT_EQ(token.statusCode(), 200);
            auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
            auth->userId = QString::fromLatin1(b->userId);
            auth->companyCode = QString::fromLatin1(b->companyCode);
            auth->branchCode = QString::fromLatin1(b->branchCode);

            OrderInitRequestModel order = storedOrder(qPrintable(id), 0);
            order.companyCode = auth->companyCode;
            order.branchCode = auth->branchCode;
            auto box = runTask(Crenn().openBox<OrderInitRequestModel>(QStringLiteral("orderinit_req") + auth->userId));
            runTask(box->add(std::move(order)));
            const qsizetype sent = uploads().size();
            common->isSyncing = false;
            sync();
            ASSERT_EQ(uploads().size(), sent + 1);
            // The batch's result landed: the order was marked synced and let
            // go, nothing waits, and the next press has nothing to send.
            EXPECT_EQ(states(box), QStringList());
            EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
            // Numbered within its business.
            ++synced[b->companyCode];
            TestBackend::ScopeGuard scope(*backend, b == &restaurant ? std::string() : std::string("fuel"));
            EXPECT_EQ(sync_double::batches(*backend).back()["syncId"], synced[b->companyCode]);
        }
        EXPECT_EQ(sync_double::refusals(*backend), 0);
        EXPECT_TRUE(failedToasts().isEmpty());
    }
}

TEST_F(OfflineUploadTest, ARecordWithoutADisplayIdIsMarkedAsSent) {
    PaymentRequestModel bare = storedPayment("P0", 0);
    bare.displayOrderId.reset();
    store({}, {bare}, {});
    sync();
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(paymentsBox()->values().front().statusCode, 1);
    common->isSyncing = false;
    sync();
    EXPECT_EQ(uploads().size(), 1);
}

// A number of a batch file's record, written as a number or as a text.
double uploadedAmount(const TestBackend::Json& record, const char* key) {
    if (!record.contains(key)) return -1;
    const TestBackend::Json& v = record[key];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return -1;
}

TEST_F(OfflineUploadTest, AThousandOfflineOrdersDrainThroughNetworkAndServerFaultsExactlyOnce) {
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    proxy.setFilter([](const QString& path) { return path == QLatin1String("sync/v1/offline/init"); });
    DioServices::setTimeouts(std::chrono::milliseconds(5000), std::chrono::milliseconds(1500));
    uploader().readsHistory = true;
    common->syncSettledClearDelay = std::chrono::milliseconds(1);

    // The records come in ten waves, one before each of the first presses,
    // so that every fault meets records of its own.
    constexpr int kOrders = 1000;
    constexpr int kWaves = 10;
    auto storeWave = [&](int wave) {
        std::vector<OrderInitRequestModel> orders;
        std::vector<PaymentRequestModel> payments;
        std::vector<ReturnRequestModel> returns;
        for (int i = wave * kOrders / kWaves; i < (wave + 1) * kOrders / kWaves; ++i) {
            const QByteArray id = "OFF-" + QByteArray::number(i);
            OrderInitRequestModel o = storedOrder(id.constData(), 0);
            o.amount = 10.0 + i * 0.25;
            orders.push_back(o);
            PaymentRequestModel p = storedPayment(id.constData(), 0);
            p.amountReceived = 10.0 + i * 0.25;
            payments.push_back(p);
        }
        // 50 returns: the first ten invoices get two returns each, thirty more one.
        for (int i = wave * 5; i < wave * 5 + 5; ++i) {
            const int invoice = i < 20 ? i / 2 : i - 10;
            const QByteArray id = "OFF-" + QByteArray::number(invoice);
            const QByteArray own = "RT-" + QByteArray::number(i);
            ReturnRequestModel r = storedReturn(id.constData(), 0, own.constData());
            r.totalPayableAmt = 1.0 + i;
            returns.push_back(r);
        }
        store(orders, payments, returns);
    };

    using Fault = FaultProxy::Fault;
    const QList<Fault> faults = {Fault::DropMidRequest, Fault::DropBeforeReply, Fault::ServerError,
                                 Fault::DropMidReply,   Fault::BadGateway,      Fault::NoAnswer,
                                 Fault::Duplicate,      Fault::ResetBeforeReply};
    int press = 0;
    for (; press < 40; ++press) {
        if (press < kWaves) storeWave(press);
        runTask(common->generateJsonforTble());
        if (common->pendingSyncOrders.isEmpty() && common->pendingSyncPayments.isEmpty() &&
            common->pendingSyncReturns.isEmpty())
            break;
        if (press < faults.size()) proxy.queue({faults[press]});
        // The backend restarted between two presses: the gateway answers 502 meanwhile.
        if (press == faults.size()) backend->refuseHttp(true);
        if (press == faults.size() + 1) backend->refuseHttp(false);
        // Each press comes after the wait of a lost reply.
        now = now.addSecs(11 * 60);
        common->isSyncing = false;
        runTask(generateSyncJson(*common));
        ASSERT_TRUE(waitUntil([&] { return DioServices::transfersInFlight() == 0; }));
    }
    EXPECT_GE(press, kWaves);
    // Every fault met an upload.
    EXPECT_EQ(proxy.queuedFaults(), 0);
    EXPECT_LT(press, 40) << "still pending after 40 presses";

    // Each record reached the backend once.
    auto expectOnce = [&](const QString& kind, int count) {
        const QStringList stored = sync_double::storedIds(*backend, kind);
        EXPECT_EQ(stored.size(), count) << qPrintable(kind);
        if (kind != QLatin1String("RETURN")) {
            EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), count);
        }
    };
    expectOnce(QStringLiteral("ORDER"), kOrders);
    expectOnce(QStringLiteral("PAYMENT"), kOrders);
    expectOnce(QStringLiteral("RETURN"), 50);
    const TestBackend::Json keys = sync_double::syncState(*backend)["storedKeys"]["RETURN"];
    EXPECT_EQ(keys.size(), 50u);
    // Every copy sent carried the amount taken.
    int checked = 0;
    for (const TestBackend::Request& upload : uploads()) {
        for (const auto& part : sync_double::parseForm(upload)) {
            const TestBackend::Json list = TestBackend::Json::parse(part.content.toStdString(), nullptr, false);
            if (!list.is_array()) continue;
            for (const auto& record : list) {
                const int n = QString::fromStdString(record.value("displayOrderId", std::string())).mid(4).toInt();
                if (part.fileName == QLatin1String("orders.json")) {
                    EXPECT_DOUBLE_EQ(uploadedAmount(record, "amountcc"), 10.0 + n * 0.25);
                } else if (part.fileName == QLatin1String("payments.json")) {
                    EXPECT_DOUBLE_EQ(uploadedAmount(record, "netCollectedAmount"), 10.0 + n * 0.25);
                } else {
                    const int own = QString::fromStdString(record.value("returnId", std::string())).mid(3).toInt();
                    EXPECT_DOUBLE_EQ(uploadedAmount(record, "totalPayableAmt"), 1.0 + own);
                }
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2 * kOrders + 50);
    // Nothing left on the till, nothing marked failed.
    EXPECT_EQ(ordersBox()->length(), 0);
    EXPECT_EQ(paymentsBox()->length(), 0);
    EXPECT_EQ(returnsBox()->length(), 0);
}

TEST_F(OfflineUploadTest, AResultBeforeTheWaitEndsSkipsTheFallbackRead) {
    // The result can come only while the notification socket is open.
    InstallationSettings::instance().socketUrl = backend->socketBaseUrl();
    auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
    runTask(auth->connectSocket());
    ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket()->isOpen(); }));
    offlineUploadSettings(*common).fallbackDelay = std::chrono::milliseconds(300);
    store({}, {storedPayment("P1", 0)}, {});
    runTask(common->generateJsonforTble());
    bool done = false;
    // The coroutine keeps its arguments, not a lambda's captures: the lambda
    // object is gone before the upload ends.
    auto runUpload = [](CommonController* controller, bool* finished) -> QCoro::Task<> {
        co_await generateSyncJson(*controller);
        *finished = true;
    };
    auto upload = runUpload(common, &done);
    ASSERT_TRUE(waitUntil([&] { return paymentsBox()->values().front().statusCode == 1; }));
    common->syncResultReceived = true; // as a batch result message sets it
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(uploader().historyReads.isEmpty());
}

TEST_F(OfflineUploadTest, AKindWithNothingPendingSendsNoPartAndKeepsNoFile) {
    store({storedOrder("A1", 0)}, {storedPayment("P1", 0)}, {});
    sync();
    EXPECT_FALSE(common->syncOrdersFile.isEmpty());
    common->isSyncing = false;

    // Only payments and returns are due next time.
    store({}, {storedPayment("P2", 0)}, {storedReturn("R1", 0)});
    sync();
    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(partHeads(uploads()[1]), (QStringList{"file payments.json application/json",
                                                    "file returns.json application/json", "data  application/json"}));
    EXPECT_EQ(partIds(uploads()[1], "payments.json"), (QStringList{"P2"}));
    EXPECT_TRUE(common->syncOrdersFile.isEmpty());
    EXPECT_EQ(common->syncPaymentsFile, support + "/payments.json");
    EXPECT_EQ(idsInFile(fileBytes(common->syncPaymentsFile)), (QStringList{"P2"}));
    EXPECT_EQ(common->syncReturnsFile, support + "/returns.json");
}

TEST_F(OfflineUploadTest, AFailedUploadOffersItsFilesAndCountsOnlyAnUnknownOutcomeAsProcessing) {
    DioServices::setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(400));
    // The Sync button is read hidden as soon as the press ends: a clearing
    // due within a few milliseconds comes first on a busy machine.
    offlineUploadSettings(*common).failureClearDelay = std::chrono::seconds(1);
    struct Case {
        const char* name;
        std::function<void(TestBackend&)> fault;
        bool unknown;             // the backend may have taken the batch
        bool storedByBackend;
    };
    const Case cases[] = {
        {"server error", [](TestBackend& b) { sync_double::setUploadFault(b, sync_double::UploadFault::ServerError); },
         false, false},
        {"no answer", [](TestBackend& b) { sync_double::setUploadFault(b, sync_double::UploadFault::NoAnswer); }, true,
         false},
        {"stored, then a server error",
         [](TestBackend& b) { sync_double::setUploadFault(b, sync_double::UploadFault::StoreThenServerError); }, false,
         true},
        {"stored, reply cut off", [](TestBackend& b) { sync_double::setUploadFault(b, sync_double::UploadFault::CutReply); },
         true, true},
        {"refused with another responseCode",
         [](TestBackend& b) {
             b.route("POST", kUploadRoute, [](const TestBackend::Request&) {
                 return TestBackend::Reply::fail(QStringLiteral("Invalid batch"), 0);
             });
         },
         false, false},
        {"bad request",
         [](TestBackend& b) {
             b.route("POST", kUploadRoute, [](const TestBackend::Request&) {
                 return TestBackend::Reply::badRequest(QStringLiteral("Invalid batch"));
             });
         },
         false, false},
        // The till's idle connection, closed under it, is found closed first:
        // an upload sent on it could not tell whether the backend took it.
        {"backend down",
         [](TestBackend& b) {
             b.refuseHttp(true);
             EXPECT_FALSE(runTask(DioServices::probeBackend()));
         },
         false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // A fresh cashier per case: records of its own, a double without faults.
        auth->userId = QStringLiteral("6%1").arg(n);
        backend->refuseHttp(false);
        registerAllRoutes(*backend);
        sync_double::setUploadFault(*backend, sync_double::UploadFault::None);
        feedback.clear();
        common->backupOrdersPath = common->backupPaymentsPath = common->backupReturnsPath = QString();
        auto payments = runTask(Crenn().openBox<PaymentRequestModel>(QStringLiteral("pay-init-box") + auth->userId));
        runTask(payments->add(storedPayment(qPrintable(QStringLiteral("P-%1").arg(n)), 0)));

        c.fault(*backend);
        const qsizetype before = uploads().size();
        sync();
        // A backend out of reach also turns the till offline, with its own toast.
        EXPECT_EQ(failedToasts().count(QStringLiteral("Error / Not Uploaded")), 1);
        EXPECT_TRUE(common->isSyncing);
        EXPECT_EQ(common->backupPaymentsPath, common->syncPaymentsFile);
        EXPECT_EQ(common->backupPaymentsPath, support + "/payments.json");
        EXPECT_TRUE(common->backupOrdersPath.isEmpty());
        EXPECT_TRUE(common->backupReturnsPath.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; }));
        EXPECT_EQ(payments->values().front().statusCode, c.unknown ? 1 : 0);
        EXPECT_EQ(payments->values().front().syncCount, c.unknown ? 1 : 0);
        EXPECT_EQ(sync_double::storedIds(*backend, "PAYMENT").contains(QStringLiteral("P-%1").arg(n)),
                  c.storedByBackend);

        // Pressed again with the backend well: only a clear refusal is sent again.
        backend->refuseHttp(false);
        registerAllRoutes(*backend);
        sync_double::setUploadFault(*backend, sync_double::UploadFault::None);
        const qsizetype afterFailure = uploads().size();
        sync();
        EXPECT_EQ(uploads().size() - afterFailure, c.unknown ? 0 : 1);
        // Sent again after the backend stored it: refused as a copy, nothing stored twice.
        EXPECT_EQ(sync_double::refusals(*backend), !c.unknown && c.storedByBackend ? 1 : 0);
        EXPECT_EQ(sync_double::storedIds(*backend, "PAYMENT").count(QStringLiteral("P-%1").arg(n)),
                  c.storedByBackend || !c.unknown ? 1 : 0);
        sync_double::syncState(*backend)["refusals"] = 0;
        common->isSyncing = false;
        Q_UNUSED(before);
    }
}

TEST_F(OfflineUploadTest, TheBackupDownloadCopiesEachOfferedFileUnderANameOfItsOwn) {
    store({}, {storedPayment("P1", 0)}, {});
    sync_double::setUploadFault(*backend, sync_double::UploadFault::ServerError);
    sync();
    ASSERT_FALSE(common->backupPaymentsPath.isEmpty());
    const QByteArray sent = fileBytes(common->backupPaymentsPath);

    EXPECT_EQ(runTask(downloadFile(*common)), std::optional<QString>(documents));
    EXPECT_EQ(runTask(downloadFile(*common)), std::optional<QString>(documents)); // the same second
    now = QDateTime(QDate(2026, 3, 5), QTime(3, 15, 7));                            // 12 hours earlier on the clock
    EXPECT_EQ(runTask(downloadFile(*common)), std::optional<QString>(documents));
    const QStringList made = QDir(documents).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made, (QStringList{"Qorvel-payments2026-03-05 03-15-07.json", "Qorvel-payments2026-03-05 15-15-07 (2).json",
                                 "Qorvel-payments2026-03-05 15-15-07.json"}));
    for (const QString& name : made) EXPECT_EQ(fileBytes(documents + "/" + name), sent) << qPrintable(name);

    documents = dir.filePath(QStringLiteral("no-such-folder"));
    EXPECT_EQ(runTask(downloadFile(*common)), std::nullopt);
}

TEST_F(OfflineUploadTest, AnUnwritableFolderSendsNothingAndMarksNothing) {
    store({storedOrder("A1", 0)}, {}, {});
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    support = dir.filePath(QStringLiteral("blocker/support")); // under a file: cannot be made
    sync();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(failedToasts(), (QStringList{"Error / Not Uploaded"}));
    EXPECT_TRUE(common->backupOrdersPath.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    EXPECT_EQ(states(ordersBox()), (QStringList{"A1:0/0/Not synced"}));
}

TEST_F(OfflineUploadTest, ARecordOfAnotherKindInABoxIsLeftAsItIs) {
    {
        // A payment stored in the orders box.
        auto stray = runTask(Crenn().openBox<PaymentRequestModel>(QStringLiteral("orderinit_req") + kSyncUser));
        runTask(stray->add(storedPayment("STRAY", 0)));
        runTask(stray->close());
    }
    store({storedOrder("A1", 0)}, {}, {});
    sync();
    EXPECT_EQ(idsOf(common->pendingSyncOrders), (QStringList{"A1"}));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(partIds(uploads().first(), "orders.json"), (QStringList{"A1"}));
    auto orders = ordersBox();
    EXPECT_EQ(orders->length(), 2);
    EXPECT_EQ(orders->get(1)->statusCode, 1);
    EXPECT_ANY_THROW(orders->get(0)); // still there, still a payment
}

TEST(OfflineSyncWorker, WritesTheWholeTextOrNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("orders.json"));
    EXPECT_EQ(writeToFileIfNotEmpty(QByteArray(), QStringLiteral("orders.json"), folder.path()), std::nullopt);
    EXPECT_FALSE(QFile::exists(path));

    const QByteArray longer = QByteArray(5000, 'x');
    EXPECT_EQ(runTask(writeFileOnWorker(longer, QStringLiteral("orders.json"), folder.path())),
              std::optional<QString>(path));
    const QByteArray arabic = QStringLiteral("[{\"itemName\":\"قهوة\"}]").toUtf8();
    EXPECT_EQ(runTask(writeFileOnWorker(arabic, QStringLiteral("orders.json"), folder.path())),
              std::optional<QString>(path));
    EXPECT_EQ(fileBytes(path), arabic); // replaced whole, not overwritten in part

    EXPECT_EQ(runTask(writeFileOnWorker(arabic, QStringLiteral("orders.json"), folder.filePath("missing/deeper"))),
              std::nullopt);
}

TEST(OfflineSyncForm, AFormReadsBackPartByPart) {
    const QList<DioServices::FormPart> parts = {
        {"file", QStringLiteral("orders.json"), "application/json", "[1,2]"},
        {"file", QStringLiteral("a\"b\r\nc.json"), "", "--not a boundary\r\n"},
        {"data", QString(), "application/json", "{\"companyCode\":\"C101\"}"},
    };
    const auto [body, type] = DioServices::encodeMultipart(parts);
    TestBackend::Request request;
    request.headers.insert("content-type", type);
    request.body = body;
    const QList<sync_double::FormPart> back = sync_double::parseForm(request);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].fileName, QStringLiteral("orders.json"));
    EXPECT_EQ(back[0].content, QByteArray("[1,2]"));
    // A name cannot break its header line.
    EXPECT_EQ(back[1].fileName, QStringLiteral("a%22b%0D%0Ac.json"));
    EXPECT_EQ(back[1].content, QByteArray("--not a boundary\r\n"));
    EXPECT_EQ(back[2].name, QByteArray("data"));
    EXPECT_TRUE(back[2].fileName.isEmpty());
}

} // namespace
