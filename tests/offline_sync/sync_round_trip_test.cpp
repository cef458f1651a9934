// The offline sync end to end against the backend double: a Sync press
// uploads the stored records, the double announces each kind's result on
// the notification socket, the result loads the history, which marks the
// records synced, and the next rebuild of the lists deletes them. Then the
// same with every fault the double can make, at random from a fixed seed.

#include "offline_sync/sync_history_fixture.h"

#include "common/crenn/offline_upload.h"
#include "common/services/notification_socket.h"
#include "common/services/notification_sound.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"

#include <QSet>
#include <functional>
#include <random>

namespace {

class SyncRoundTripTest : public SyncHistoryTest {
protected:
    void SetUp() override {
        SyncHistoryTest::SetUp();
        if (HasFatalFailure()) return;
        NotificationSound::setInstance(std::make_unique<SilentNotificationSound>());
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl();
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        auth->deviceId = QStringLiteral("PC-1");
        auto& registry = Registry::instance();
        registry.put<TerminalController>(new TerminalController());
        home = registry.put<HomeController>(new HomeController());
        home->batchRefreshDelay = std::chrono::milliseconds(1);
        OfflineUploadSettings& upload = offlineUploadSettings(*common);
        upload.supportFolder = [this] { return dir.path(); };
        upload.documentsFolder = [this] { return dir.path(); };
        upload.fallbackDelay = std::chrono::milliseconds(3000);
        upload.failureClearDelay = std::chrono::milliseconds(1);
        common->syncSettledClearDelay = std::chrono::milliseconds(5);
        common->clock = [this] { return tillNow; };
        runTask(auth->connectSocket());
        ASSERT_TRUE(waitUntil([&] { return !backend->socketPaths().isEmpty(); }));
    }

    // A Sync press as the sync screens make it, run until the upload ends;
    // answered runs once an accepted upload's records are marked.
    void pressSync(std::function<void()> answered = {}) {
        runTask(common->generateJsonforTble());
        common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = false;
        runTask(generateSyncJson(*common, std::move(answered)));
    }

    // The records left in the three boxes.
    qint64 recordsLeft() {
        return runTask(Crenn().openBox<OrderInitRequestModel>(box("orderinit_req")))->length() +
               runTask(Crenn().openBox<PaymentRequestModel>(box("pay-init-box")))->length() +
               runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")))->length();
    }

    // Stores count new offline records of each kind (code 0); their ids.
    QStringList storeNew(const QString& kind, int count, int first = 0) {
        QStringList ids;
        for (int i = first; i < first + count; ++i) {
            ids << QStringLiteral("%1-%2").arg(kind).arg(i);
            storeRecord(kind, ids.last(), 0);
        }
        return ids;
    }

    static void flushRoundTrip() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QDateTime tillNow = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    HomeController* home = nullptr;
};

QSet<QString> roundTripSet(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

} // namespace

TEST_F(SyncRoundTripTest, ResultsOverTheSocketMarkTheRecordsSyncedAndTheNextRebuildDeletesThem) {
    const QStringList orders = storeNew(QStringLiteral("ORDER"), 3);
    const QStringList payments = storeNew(QStringLiteral("PAYMENT"), 2);
    const QStringList returns = storeNew(QStringLiteral("RETURN"), 1);
    pressSync();

    // One result per kind comes over the socket. The press ends after the
    // fallback wait whatever came meanwhile, and on a loaded machine a result
    // and its history read may still be on the way: each is waited for.
    const auto successToasts = [&] {
        QStringList toasts;
        for (const auto& call : feedback.calls())
            if (call.type == ToastType::SUCCESS) toasts << call.title + QLatin1Char('/') + call.text;
        toasts.sort();
        return toasts;
    };
    ASSERT_TRUE(waitUntil([&] {
        return common->orderSyncResultSeen && common->paymentSyncResultSeen && common->returnSyncResultSeen &&
               successToasts().size() >= 3;
    }));
    EXPECT_EQ(sync_double::resultMessagesSent(*backend), 3);
    EXPECT_TRUE(common->syncResultReceived);
    const QStringList toasts = successToasts();
    const QString complete = QStringLiteral("/Sync Complete");
    QStringList expected{trKey(QStringLiteral("orders_label")) + complete,
                         trKey(QStringLiteral("payments_label")) + complete,
                         trKey(QStringLiteral("returns_label")) + complete};
    expected.sort();
    EXPECT_EQ(toasts, expected);
    // Synced, then deleted by the rebuild that followed the first result.
    EXPECT_EQ(recordsLeft(), 0);
    EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), orders);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("PAYMENT")), payments);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("RETURN")), returns);
    EXPECT_EQ(sync_double::refusals(*backend), 0);
    EXPECT_EQ(common->syncHistoryRows.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; }));
}

TEST_F(SyncRoundTripTest, EachPressTakesItsOwnResultOverTheSocketWhileARepeatedDeliveryIsTakenOnce) {
    // Every press's result reads the same ("Status : COMPLETED"): each must
    // still be heard, not left to the read after the wait. The last press's
    // result is delivered twice and is told once.
    const auto completed = [&] {
        int n = 0;
        for (const auto& call : feedback.calls())
            n += call.type == ToastType::SUCCESS && call.title == trKey(QStringLiteral("orders_label"));
        return n;
    };
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        storeNew(QStringLiteral("ORDER"), 2, press * 2);
        sync_double::setRepeatResultMessages(*backend, press == 2);
        pressSync();
        EXPECT_TRUE(common->syncResultReceived);
        ASSERT_TRUE(waitUntil([&] { return completed() == press + 1 && !common->isSyncing; }));
        ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
        flushRoundTrip();
        EXPECT_EQ(recordsLeft(), 0);
        tillNow = tillNow.addSecs(120);
    }
    EXPECT_EQ(sync_double::resultMessagesSent(*backend), 3);
    EXPECT_EQ(completed(), 3);
}

TEST_F(SyncRoundTripTest, AnErrorResultOfAKindNotUploadedShowsItsToastAndOffersNoBackup) {
    storeNew(QStringLiteral("ORDER"), 1);
    pressSync();
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    EXPECT_TRUE(common->syncReturnsFile.isEmpty());
    feedback.clear();
    EXPECT_EQ(backend->push(QStringLiteral(R"({"msgFor":"BATCH_OFFLINE_RETURN","message":"Status : FAILED"})")), 1);
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    EXPECT_EQ(feedback.calls().first().type, ToastType::FAILED);
    EXPECT_EQ(feedback.calls().first().title, trKey(QStringLiteral("returns_label")));
    EXPECT_TRUE(common->backupReturnsPath.isEmpty());
    EXPECT_TRUE(common->backupOrdersPath.isEmpty());
}

TEST_F(SyncRoundTripTest, ALostResultIsLearntFromTheHistoryByTheNextPress) {
    // The batch is stored, but its result messages are lost and the read
    // after the wait fails: the records stay processing.
    const QStringList orders = storeNew(QStringLiteral("ORDER"), 2);
    const QStringList payments = storeNew(QStringLiteral("PAYMENT"), 1);
    sync_double::setDropResultMessages(*backend, true);
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError);
    pressSync();
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    ASSERT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), orders);
    ASSERT_EQ(recordsLeft(), 3);

    // Pressed again a minute later, well within the wait of a lost reply:
    // the press reads the history, learns that the batch was stored, sends
    // nothing again and says the sync is complete.
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::None);
    tillNow = tillNow.addSecs(60);
    feedback.clear();
    pressSync();
    EXPECT_EQ(recordsLeft(), 0);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), orders);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("PAYMENT")), payments);
    EXPECT_EQ(sync_double::refusals(*backend), 0);
    EXPECT_EQ(sync_double::batches(*backend).size(), 1u);
    QStringList toasts;
    for (const auto& call : feedback.calls()) toasts << call.title + QLatin1Char('/') + call.text;
    EXPECT_EQ(toasts, QStringList{trKey(QStringLiteral("sync_label")) + QStringLiteral("/Sync Complete")});
}

TEST_F(SyncRoundTripTest, AnEarlierBatchsLateResultDuringThePressesHistoryReadLeavesThePressItsOwnEnd) {
    offlineUploadSettings(*common).fallbackDelay = std::chrono::milliseconds(40);
    // A read's end clears the syncing mark a turn later: on a loaded
    // machine the press's own read may be cleared before the press sends.
    common->syncSettledClearDelay = std::chrono::milliseconds(0);
    // Batch 1 is stored, but its results are lost and the read after the
    // wait fails: its records stay processing, so the next press reads the
    // history before it sends.
    const QStringList first = storeNew(QStringLiteral("ORDER"), 2);
    sync_double::setDropResultMessages(*backend, true);
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError);
    pressSync();
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    ASSERT_EQ(recordsLeft(), 2);
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::None);
    sync_double::setDropResultMessages(*backend, false);
    tillNow = tillNow.addSecs(60);
    const QStringList second = storeNew(QStringLiteral("ORDER"), 2, 2);

    // The press's read is held; batch 1's result comes late meanwhile, and
    // the read it starts is answered first and ends its own cycle.
    const QString historyPath = QStringLiteral("sync/v1/offline/list");
    const qsizetype readsBefore = backend->requestsTo(historyPath).size();
    sync_double::setHoldHistoryReplies(*backend, true);
    runTask(common->generateJsonforTble());
    common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = false;
    bool done = false;
    auto press = [](CommonController* controller, bool* finished) -> QCoro::Task<> {
        co_await generateSyncJson(*controller);
        *finished = true;
    };
    auto running = press(common, &done);
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(historyPath).size() == readsBefore + 1; }));
    ASSERT_EQ(sync_double::announceBatchResults(*backend, sync_double::batches(*backend)[0]), 1);
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(historyPath).size() == readsBefore + 2; }));
    sync_double::setHoldHistoryReplies(*backend, false);
    ASSERT_TRUE(backend->releaseOneHeld(/*newest=*/true));
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    ASSERT_TRUE(backend->releaseOneHeld());

    // The press sends batch 2; its result is heard and read: the Sync
    // button comes back and nothing is left pending.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; }));
    EXPECT_TRUE(waitUntil([&] { return common->pendingSyncOrders.isEmpty(); }));
    EXPECT_EQ(recordsLeft(), 0);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), first + second);
    EXPECT_EQ(sync_double::refusals(*backend), 0);
}

TEST_F(SyncRoundTripTest, AResultSentWhileTheSocketReconnectsIsReadFromTheHistoryWithoutTheWholeWait) {
    // A wait far past the suite's bound: a press that sat it out fails here.
    offlineUploadSettings(*common).fallbackDelay = std::chrono::minutes(10);
    auth->notificationSocket()->setBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
    // When the backend sends the results after its answer: at once, before
    // the till has even read the answer, or as it usually does.
    const int resultDelays[] = {0, 100};
    QStringList orders, returns;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(resultDelays[round]);
        sync_double::setResultMessageDelay(*backend, resultDelays[round]);
        orders << storeNew(QStringLiteral("ORDER"), 2, round * 2);
        returns << storeNew(QStringLiteral("RETURN"), 1, round);
        runTask(common->generateJsonforTble());
        // The socket drops as soon as the upload is answered and cannot come
        // back before the results are sent: they reach no till. One sent
        // before that, while the till still marks what went up, is lost too.
        sync_double::setDropResultMessages(*backend, true);
        bool done = false;
        auto press = [](CommonController* controller, TestBackend* server, bool* finished) -> QCoro::Task<> {
            co_await generateSyncJson(*controller, [server] {
                server->refuseSockets(true);
                server->closeSockets();
                sync_double::setDropResultMessages(*server, false);
            });
            *finished = true;
        };
        auto running = press(common, backend.get(), &done);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
        EXPECT_FALSE(common->syncResultReceived);
        EXPECT_EQ(recordsLeft(), 0);
        EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), orders);
        EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("RETURN")), returns);
        backend->refuseSockets(false);
        ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket()->isOpen(); }));
    }
}

TEST_F(SyncRoundTripTest, LateRepeatedAndUnheardResultsLeaveEveryRecordStoredOnceAndNothingPending) {
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.fallbackDelay = std::chrono::milliseconds(40);
    auth->notificationSocket()->setBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
    enum class Heard { Clean, Late, Twice, Reconnecting };
    // Each press's result messages: after the next press has begun, twice,
    // or sent while the till's socket is down, in turns.
    const Heard turns[] = {Heard::Late, Heard::Twice, Heard::Reconnecting, Heard::Late,
                           Heard::Reconnecting, Heard::Twice, Heard::Clean, Heard::Late};
    QStringList orders, payments, returns;
    int presses = 0;
    for (; presses < 40; ++presses) {
        if (presses < 6) {
            orders << storeNew(QStringLiteral("ORDER"), 10, presses * 10);
            payments << storeNew(QStringLiteral("PAYMENT"), 10, presses * 10);
            returns << storeNew(QStringLiteral("RETURN"), 5, presses * 5);
        } else if (recordsLeft() == 0) {
            break;
        }
        const Heard heard = presses < 8 ? turns[presses] : Heard::Clean;
        SCOPED_TRACE(presses);
        sync_double::setResultMessageDelay(*backend, heard == Heard::Late ? 400 : 20);
        sync_double::setRepeatResultMessages(*backend, heard == Heard::Twice);
        std::function<void()> answered;
        if (heard == Heard::Reconnecting)
            answered = [this] {
                backend->refuseSockets(true);
                backend->closeSockets();
            };
        pressSync(answered);
        ASSERT_TRUE(waitUntil([&] { return !common->isSyncing && DioServices::transfersInFlight() == 0; }));
        if (heard == Heard::Reconnecting) {
            // Back once the results went to nobody.
            ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
            backend->refuseSockets(false);
            ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket()->isOpen(); }));
        }
        // A late result is not waited for: it comes during the next press.
        flushRoundTrip();
        tillNow = tillNow.addSecs(120);
    }
    ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
    EXPECT_EQ(recordsLeft(), 0) << "after " << presses << " presses";
    for (const auto& [kind, ids] : {std::pair{QStringLiteral("ORDER"), orders}, std::pair{QStringLiteral("PAYMENT"), payments},
                                    std::pair{QStringLiteral("RETURN"), returns}}) {
        const QStringList stored = sync_double::storedIds(*backend, kind);
        EXPECT_EQ(roundTripSet(stored), roundTripSet(ids)) << qPrintable(kind);
        EXPECT_EQ(stored.size(), ids.size()) << qPrintable(kind);
    }
    // Nothing stored was told to the cashier as failed.
    for (const auto& call : feedback.calls())
        EXPECT_NE(call.type, ToastType::FAILED) << qPrintable(call.title + QLatin1Char('/') + call.text);
}

TEST_F(SyncRoundTripTest, AThousandRecordsReachTheBackendOnceThroughEveryFault) {
    const quint64 seed = 20261215;
    std::mt19937_64 rng(seed);
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.fallbackDelay = std::chrono::milliseconds(40);
    // The receive bound is what a press that meets no answer waits; it must
    // still be one that a busy machine's answer meets, or the clean presses
    // time out too and records are left when the presses run out.
    DioServices::setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
    // The records come in waves over the first 50 presses (400 orders, 400
    // payments, 200 returns), so the faults meet records at every stage.
    QStringList orders, payments, returns;
    sync_double::setRandomHistoryFaults(*backend, seed, 0.25, 0.25);
    const sync_double::UploadFault faults[] = {sync_double::UploadFault::ServerError,
                                               sync_double::UploadFault::NoAnswer,
                                               sync_double::UploadFault::StoreThenServerError,
                                               sync_double::UploadFault::CutReply};
    int presses = 0;
    int faulted = 0;
    for (; presses < 150; ++presses) {
        if (presses < 50) {
            orders << storeNew(QStringLiteral("ORDER"), 8, presses * 8);
            payments << storeNew(QStringLiteral("PAYMENT"), 8, presses * 8);
            returns << storeNew(QStringLiteral("RETURN"), 4, presses * 4);
        } else if (recordsLeft() == 0) {
            break;
        }
        // The first rounds fault at random; the last ones run clean, as a
        // network that has come back does.
        sync_double::UploadFault fault = sync_double::UploadFault::None;
        if (presses < 60 && rng() % 100 < 55) fault = faults[rng() % 4];
        if (presses == 60) sync_double::setRandomHistoryFaults(*backend, seed, 0, 0);
        faulted += fault != sync_double::UploadFault::None;
        sync_double::setUploadFault(*backend, fault);
        pressSync();
        ASSERT_TRUE(waitUntil([&] { return !common->isSyncing && DioServices::transfersInFlight() == 0; }))
            << "press " << presses;
        // Late results are announced and handled before the next press.
        ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
        flushRoundTrip();
        tillNow = tillNow.addSecs(120);
    }
    EXPECT_GT(faulted, 20);
    EXPECT_GT(sync_double::resultMessagesDropped(*backend), 0);
    EXPECT_EQ(recordsLeft(), 0) << "after " << presses << " presses";
    // Each record exactly once at the backend. A record the backend stored
    // under a 500 went again (a status answer is a failure the till resends)
    // and was refused as a copy: copies are counted, never stored.
    EXPECT_EQ(roundTripSet(sync_double::storedIds(*backend, QStringLiteral("ORDER"))), roundTripSet(orders));
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")).size(), orders.size());
    EXPECT_EQ(roundTripSet(sync_double::storedIds(*backend, QStringLiteral("PAYMENT"))), roundTripSet(payments));
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("PAYMENT")).size(), payments.size());
    EXPECT_EQ(roundTripSet(sync_double::storedIds(*backend, QStringLiteral("RETURN"))), roundTripSet(returns));
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("RETURN")).size(), returns.size());
    EXPECT_FALSE(common->isSyncing);
}
