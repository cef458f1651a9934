// Second returns of one invoice through the sync dialog's own actions, as a
// cashier syncs an offline day: Sync, the three batch results arriving in
// every order with their history reads answering in every order, the history
// tab read between presses, the dialog closed and opened again. The backend
// ends with every order, payment and return exactly once, and the till never
// lets go of a record that did not reach it. The system's own notification
// sound plays the results, with no audio device to play them on.

#include "offline_sync/sync_history_fixture.h"

#include "common/components/app_fonts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/crenn/offline_sync_alert.h"
#include "common/crenn/offline_upload.h"
#include "common/services/notification_socket.h"
#include "common/services/notification_sound.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/menu_actions.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/theme_settings/app_theme.h"

#include <QMap>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

class SecondReturnTest : public SyncHistoryTest {
protected:
    void SetUp() override {
        SyncHistoryTest::SetUp();
        if (HasFatalFailure()) return;
        NotificationSound::setInstance(std::make_unique<SystemNotificationSound>());
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl();
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        auth->deviceId = QStringLiteral("PC-1");
        auto& registry = Registry::instance();
        auto* terminal = registry.put<TerminalController>(new TerminalController());
        terminal->terminalId = QStringLiteral("T1");
        terminal->shiftId = QStringLiteral("S1");
        home = registry.put<HomeController>(new HomeController());
        home->batchRefreshDelay = std::chrono::milliseconds(1);
        OfflineUploadSettings& upload = offlineUploadSettings(*common);
        upload.supportFolder = [this] { return dir.filePath(QStringLiteral("support")); };
        upload.documentsFolder = [this] { return dir.path(); };
        // The results are what the presses wait for; the read after a
        // minute without them never comes into it.
        upload.fallbackDelay = std::chrono::minutes(10);
        upload.failureClearDelay = std::chrono::milliseconds(1);
        common->syncSettledClearDelay = std::chrono::milliseconds(5);
        // The results are sent by the test, in the order each round names.
        sync_double::setDropResultMessages(*backend, true);

        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        window.resize(1366, 768);
        window.show();
        ViewMetrics::setWindowSizeOverride(window.size());
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<WidgetFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());

        runTask(auth->connectSocket());
        ASSERT_TRUE(waitUntil([&] { return !backend->socketPaths().isEmpty(); }));
    }

    void TearDown() override {
        while (dialogs && dialogs->closeTop()) {
        }
        flush();
        ViewMetrics::setWindowSizeOverride(QSize());
        SyncHistoryTest::TearDown();
        Feedback::setInstance(nullptr);
        NotificationSound::setInstance(nullptr);
    }

    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QWidget* shown(const char* name) const {
        for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Taps the control once it shows.
    void tap(const char* name) {
        QWidget* w = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (w = shown(name)) != nullptr; })) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    // The menu's Sync Data: the day's lists rebuilt, then the dialog.
    void openDialog() {
        ASSERT_TRUE(runTask(home_menu::syncData([] {})));
        AlertFrame frame;
        frame.width = window.width() - 100;
        frame.height = window.height() - 100;
        frame.tapOutsideCloses = false;
        alert(OfflineSyncAlert::framed(new OfflineSyncAlert(0)), frame);
        flush();
        ASSERT_EQ(dialogs->count(), 1);
    }
    void closeDialog() {
        tap("syncClose");
        ASSERT_EQ(dialogs->count(), 0);
    }
    // The history tab, read to its end, and back to the pending tab. The
    // tab reads the history when the dialog holds no page yet (as after the
    // menu opened it); a page the results loaded is shown as it is.
    void readHistoryTab(bool reads) {
        const int before = this->reads();
        tap("historyTab");
        ASSERT_TRUE(waitUntil([&] {
            return this->reads() == before + int(reads) && !common->isSyncListLoading && !common->isSyncPageLoading;
        }));
        tap("pendingTab");
    }

    // One offline sale of an invoice, its payment and its return.
    void storeSale(const QString& invoice) {
        OrderInitRequestModel order;
        order.displayOrderId = invoice;
        order.txnChannelType = QStringLiteral("OFF");
        order.posShiftId = QStringLiteral("S1");
        order.status = QStringLiteral("Not Uploaded");
        order.statusCode = 0;
        runTask(runTask(Crenn().openBox<OrderInitRequestModel>(box("orderinit_req")))->add(order));
        PaymentRequestModel payment;
        payment.displayOrderId = invoice;
        payment.status = QStringLiteral("Not Uploaded");
        payment.statusCode = 0;
        runTask(runTask(Crenn().openBox<PaymentRequestModel>(box("pay-init-box")))->add(payment));
        storeReturn(invoice, 1);
        ordersMade << invoice;
    }
    // The invoice's n-th return; its id.
    QString storeReturn(const QString& invoice, int n) {
        ReturnRequestModel ret;
        ret.displayOrderId = invoice;
        ret.returnId = invoice + QStringLiteral("/R%1").arg(n);
        ret.status = QStringLiteral("Not Uploaded");
        ret.statusCode = 0;
        runTask(runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")))->add(ret));
        returnsMade << *ret.returnId;
        return *ret.returnId;
    }

    // The till's returns: return id to status code.
    QMap<QString, qint64> tillReturns() {
        QMap<QString, qint64> out;
        auto returns = runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")));
        for (const ReturnRequestModel& r : returns->values())
            out.insert(r.returnId.value_or(QString()), r.statusCode.value_or(0));
        return out;
    }
    qint64 tillRecords() {
        return runTask(Crenn().openBox<OrderInitRequestModel>(box("orderinit_req")))->length() +
               runTask(Crenn().openBox<PaymentRequestModel>(box("pay-init-box")))->length() +
               runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")))->length();
    }
    // The returns the backend stored, by return id, as often as stored.
    QStringList backendReturns() {
        QStringList out;
        for (const auto& key : sync_double::syncState(*backend)["storedKeys"]["RETURN"])
            out << QString::fromStdString(key.get<std::string>()).remove(QStringLiteral("return:"));
        return out;
    }
    // Every return made is still in the till or reached the backend, and
    // none is marked synced that the backend does not hold.
    void expectNothingLost(const char* when) {
        SCOPED_TRACE(when);
        const QMap<QString, qint64> till = tillReturns();
        const QStringList stored = backendReturns();
        for (const QString& id : returnsMade) {
            EXPECT_TRUE(till.contains(id) || stored.contains(id)) << "lost: " << id.toStdString();
            if (till.value(id) == 3) {
                EXPECT_TRUE(stored.contains(id)) << "marked synced, never uploaded: " << id.toStdString();
            }
        }
    }

    int uploads() const { return int(backend->requestsTo(QStringLiteral("sync/v1/offline/init")).size()); }
    int reads() const { return int(backend->requestsTo(QStringLiteral("sync/v1/offline/list")).size()); }
    int seenFlags() const {
        return int(common->orderSyncResultSeen) + int(common->paymentSyncResultSeen) + int(common->returnSyncResultSeen);
    }

    // Sync on the dialog, until the upload is answered and what went is
    // marked processing.
    void pressSync(int processing) {
        const int before = uploads();
        tap("syncButton");
        ASSERT_TRUE(waitUntil([&] {
            const QMap<QString, qint64> till = tillReturns();
            return uploads() == before + 1 && std::count(till.begin(), till.end(), qint64(1)) == processing;
        }));
    }

    // The three results, in the order given ('O', 'P', 'R'); each first one
    // of its kind starts a history read. held: the reads are answered one at
    // a time, oldest or newest first by the pattern, each once the refresh
    // before it has rebuilt the lists; closing: the dialog is closed while
    // the reads wait.
    void deliverResults(const char* kinds, bool held, const std::array<bool, 3>& newestFirst, bool closing) {
        sync_double::setHoldHistoryReplies(*backend, held);
        const int readsBefore = reads();
        for (const char* k = kinds; *k; ++k) {
            const char* kind = *k == 'O' ? "ORDER" : *k == 'P' ? "PAYMENT" : "RETURN";
            // The batch's number keeps a result from being taken for a
            // repeat of the one before it, which the socket's stream drops.
            ASSERT_EQ(backend->push(
                          QStringLiteral(R"({"msgFor":"BATCH_OFFLINE_%1","message":"Status : COMPLETED","syncId":%2})")
                              .arg(QLatin1String(kind))
                              .arg(uploads())),
                      1);
        }
        if (held) {
            ASSERT_TRUE(waitUntil([&] { return reads() == readsBefore + 3; }));
            if (closing) closeDialog();
            for (int n = 0; n < 3; ++n) {
                ASSERT_TRUE(backend->releaseOneHeld(newestFirst[size_t(n)]));
                ASSERT_TRUE(waitUntil([&] { return seenFlags() == n + 1; })) << n;
            }
            sync_double::setHoldHistoryReplies(*backend, false);
        }
        ASSERT_TRUE(waitUntil([&] { return seenFlags() == 3 && !common->isSyncing; }));
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }

    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<WidgetFeedback> widgets;
    HomeController* home = nullptr;
    QStringList ordersMade;
    QStringList returnsMade;
};

} // namespace

TEST_F(SecondReturnTest, ASecondReturnGoesWithItsFirstOrWaitsForTheUploadItMissedAndReachesTheBackendOnce) {
    const char* orders[] = {"OPR", "ORP", "POR", "PRO", "ROP", "RPO"};
    const std::array<bool, 3> patterns[] = {{false, false, false}, {true, true, true}, {false, true, false},
                                            {true, false, false}};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Four invoices, two of them returned twice: in even rounds before
        // the press, in odd ones while the first return is being uploaded.
        const bool secondsFirst = round % 2 == 0;
        QStringList invoices;
        for (int i = 0; i < 4; ++i) {
            invoices << QStringLiteral("INV-%1-%2").arg(round).arg(i);
            storeSale(invoices.last());
        }
        QStringList seconds;
        auto storeSeconds = [&] {
            for (int i = 0; i < 4; i += 2) seconds << storeReturn(invoices[i], 2);
        };
        if (secondsFirst) storeSeconds();
        // The press takes the sales, their payments and every return made;
        // a return made after the upload waits for its first's result.
        ASSERT_NO_FATAL_FAILURE(openDialog());
        ASSERT_NO_FATAL_FAILURE(pressSync(4 + int(seconds.size())));
        if (!secondsFirst) storeSeconds();
        // Results answered as they come in every fifth round; else their
        // reads held and answered in the round's order.
        const bool held = round % 5 != 4;
        const bool closing = held && round % 3 == 0;
        ASSERT_NO_FATAL_FAILURE(deliverResults(orders[round % 6], held, patterns[round % 4], closing));
        expectNothingLost("after the first results");
        const QStringList waiting = secondsFirst ? QStringList() : seconds;
        for (const QString& id : waiting) EXPECT_EQ(tillReturns().value(id, -1), 0) << id.toStdString();

        // Read the history, close, open again, read it again, close, open.
        if (!closing) {
            ASSERT_NO_FATAL_FAILURE(readHistoryTab(false));
            ASSERT_NO_FATAL_FAILURE(closeDialog());
        }
        ASSERT_NO_FATAL_FAILURE(openDialog());
        ASSERT_NO_FATAL_FAILURE(readHistoryTab(true));
        ASSERT_NO_FATAL_FAILURE(closeDialog());
        ASSERT_NO_FATAL_FAILURE(openDialog());
        expectNothingLost("after the dialog was opened again");
        // What the dialog lists to sync: the second returns that missed the
        // upload, not uploaded.
        QStringList listed;
        for (const auto& p : common->pendingSyncReturns) listed << p.record().returnId.value_or(QString());
        EXPECT_EQ(listed, waiting);
        EXPECT_TRUE(common->pendingSyncOrders.isEmpty());
        EXPECT_TRUE(common->pendingSyncPayments.isEmpty());

        // The next press takes them, on their own.
        if (!waiting.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(pressSync(int(waiting.size())));
            ASSERT_NO_FATAL_FAILURE(
                deliverResults(orders[(round + 3) % 6], held, patterns[(round + 1) % 4], false));
            expectNothingLost("after the second results");
            ASSERT_NO_FATAL_FAILURE(closeDialog());
            ASSERT_NO_FATAL_FAILURE(openDialog());
        }
        EXPECT_EQ(tillRecords(), 0);
        ASSERT_NO_FATAL_FAILURE(closeDialog());
        if (HasFailure()) break;
    }
    // Each once at the backend; nothing refused as sent twice.
    QStringList stored = backendReturns();
    EXPECT_EQ(stored.size(), returnsMade.size());
    stored.sort();
    QStringList made = returnsMade;
    made.sort();
    EXPECT_EQ(stored, made);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("ORDER")), ordersMade);
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("PAYMENT")), ordersMade);
    EXPECT_EQ(sync_double::refusals(*backend), 0);
}
