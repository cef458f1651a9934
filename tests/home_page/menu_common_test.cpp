/*
 * Checks the functions of menu_common one by one, with no menu on screen. Tests put the shared
 * controllers and the connectivity double into a known state, call a function, then read back
 * controller fields, recorded toasts or the requests the backend logged. Start values are mostly
 * chosen to differ from the expected result, so a call that does nothing fails. Coroutines go
 * through runTask, except where a task has to stay suspended while others start; those go through
 * runDetached.
 */
#include "home_fixture.h"

#include "modules/home/controllers/menu_common.h"
#include "modules/sales/controllers/sales_controller.h"
#include "utils/detached_task.h"

#include <QAction>
#include <qcorosignal.h>

namespace {

class MenuCommonTest : public HomeTest {
protected:
    CommonController* makeCommon() override { return new SyncRecordingCommon(); }
    // The unchecked cast relies on makeCommon() above: the fixture's common must be the
    // SyncRecordingCommon built there.
    SyncRecordingCommon* recording() { return static_cast<SyncRecordingCommon*>(common); }
    int offlineSwitchAnnouncements() const { return switchAnnouncements; }
    // Call this once, before the switching to be counted: earlier updates are missed, and a second
    // connection would count each update twice. Updates without the "offline-switch" tag are
    // ignored.
    void followSwitch() {
        QObject::connect(common, &Controller::updated, common, [this](const QStringList& tags) {
            if (tags.contains(QStringLiteral("offline-switch"))) ++switchAnnouncements;
        });
    }
    int switchAnnouncements = 0;
};

} // namespace

TEST_F(MenuCommonTest, TheCardShowsTheNameUpperCasedAndCutPastSeventeenCharacters) {
    // The limit counts characters, not bytes, and the dots come on top of it: 18 characters become
    // the first 17 plus "...", 20 in all. The Arabic name has 19 characters including its two
    // spaces, so it loses its last two letters; upper-casing leaves it unchanged.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("falcon grill"), QStringLiteral("FALCON GRILL")},
        {QStringLiteral("falcon grill olay"), QStringLiteral("FALCON GRILL OLAY")},      // 17: whole
        {QStringLiteral("falcon grill olaya"), QStringLiteral("FALCON GRILL OLAY...")},  // 18: cut
        {QStringLiteral("مطعم الصقر للمشويات"), QStringLiteral("مطعم الصقر للمشوي...")}, // 19 Arabic letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu_common::cardName(c.name), c.shown) << c.name.toStdString();

    // Both names are set, so picking the wrong one for the language shows up. Each is shorter than
    // 17 characters and comes back uncut.
    auth->merchantName = QStringLiteral("Falcon Grill");
    auth->merchantNameArabic = QStringLiteral("مطعم الصقر");
    useLanguage(QStringLiteral("en_EN"));
    EXPECT_EQ(menu_common::merchantCardName(), QStringLiteral("FALCON GRILL"));
    useLanguage(QStringLiteral("ar_SA"));
    EXPECT_EQ(menu_common::merchantCardName(), QStringLiteral("مطعم الصقر"));
}

// The switch by what the connectivity layer reports: turning online needs a
// connection (a report of no kinds at all counts as none), turning offline
// always works; the toasts only where asked for.
TEST_F(MenuCommonTest, TheOnlineSwitchAsksTheConnectivityOnceAndToastsOnlyWhenAsked) {
    followSwitch();
    const QString online = tr("you_are_online_label") + " / " + tr("switching_to_online_mode_label");
    // Going offline is expected among the failed toasts even though the switch did what was asked.
    const QString offline = tr("you_are_offline_label") + " / " + tr("switching_to_offline_mode_label");
    const struct {
        QList<ConnectivityKind> kinds;
        bool on;
        bool toasts;
        bool onlineAfter;
        QStringList succeeded;
        QStringList failed;
    } cases[] = {
        {{ConnectivityKind::Wifi}, true, true, true, {online}, {}},
        {{ConnectivityKind::Ethernet, ConnectivityKind::Vpn}, true, false, true, {}, {}},
        {{ConnectivityKind::None}, true, true, false, {}, {}},
        {{}, true, true, false, {}, {}},
        {{ConnectivityKind::Wifi}, false, true, false, {}, {offline}},
        {{ConnectivityKind::Wifi}, false, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kinds " << c.kinds.size() << " on " << c.on << " toasts " << c.toasts);
        connectivity.set(c.kinds);
        // Starts from the opposite of the requested state. A refused switch to online therefore
        // shows as a flag that stayed false, and a granted one as a real change.
        common->isOnline = !c.on;
        widgets->succeeded.clear();
        widgets->failed.clear();
        // The counter runs on through all cases, so each compares with its own starting value. The
        // two refused cases must announce as well, although their flag does not change.
        const int before = offlineSwitchAnnouncements();
        // The empty check has to come first, because first() must not be called on an empty list.
        // For a longer list the expectation looks at the first kind only.
        EXPECT_EQ(menu_common::connectionAvailable(),
                  !c.kinds.isEmpty() && c.kinds.first() != ConnectivityKind::None);
        menu_common::switchOnline(c.on, c.toasts);
        EXPECT_EQ(common->isOnline, c.onlineAfter);
        EXPECT_EQ(widgets->succeeded, c.succeeded);
        EXPECT_EQ(widgets->failed, c.failed);
        EXPECT_GT(offlineSwitchAnnouncements(), before);
    }
}

// Offline by the cashier's choice holds when the network reports again, and
// the switch turned on again ends the choice.
TEST_F(MenuCommonTest, OfflineByChoiceOutlastsTheNetworkUntilSwitchedOnAgain) {
    common->connectivityDebounceMs = 0;
    common->checkconnectivityStatus();
    common->settleConnectivity();
    menu_common::switchOnline(false, true);
    // The loss and the return of the network are settled separately, so the controller handles two
    // reports instead of just the final Wifi state.
    connectivity.set({ConnectivityKind::None});
    common->settleConnectivity();
    connectivity.set({ConnectivityKind::Wifi});
    common->settleConnectivity();
    EXPECT_FALSE(common->isOnline);
    EXPECT_TRUE(common->isOfflineChosen());

    // Works because the last report set above is Wifi; turning online without a connection would
    // be refused.
    menu_common::switchOnline(true, true);
    EXPECT_TRUE(common->isOnline);
    EXPECT_FALSE(common->isOfflineChosen());
}

// The invoice list shows the sales module in its invoice mode from the first
// page and asks the backend for it with the merchant's codes.
TEST_F(MenuCommonTest, TheInvoiceListLoadAsksForTheFirstPageOfFiftyNewestFirst) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    HomeController* home = ensureRegistered<HomeController>();
    SalesController::registerFactory();
    SalesController* sales = registered<SalesController>();
    // Page 3 and the module "TERMINAL" are wrong on purpose: the load itself must bring them to
    // page 1 and "SALE".
    sales->invoiceListPage = 3;
    home->moduleCode.set(QStringLiteral("TERMINAL"));

    runTask(menu_common::loadInvoiceList());

    EXPECT_EQ(home->moduleCode(), QStringLiteral("SALE"));
    EXPECT_TRUE(sales->invoiceListMode);
    EXPECT_EQ(sales->invoiceListPage, 1);
    const auto received = backend->requestsTo(kInvoiceListPath);
    ASSERT_EQ(received.size(), 1);
    const Json expected =
        Json::parse(QStringLiteral(R"({"companyCode":"%1","branchCode":"%2","pageSize":50,)"
                                   R"("pageNumber":1,"sortBy":"addDate","sortDirection":"DESC"})")
                        .arg(auth->companyCode, auth->branchCode)
                        .toStdString());
    EXPECT_EQ(received.first().json(), expected);
    // The expected body is built from these same auth fields, so an empty company code on both
    // sides would still match; this check rules that out.
    EXPECT_FALSE(auth->companyCode.isEmpty());
}

TEST_F(MenuCommonTest, TheSyncRefreshEmptiesTheBackupPathsAndRebuildsTheUploadLists) {
    // All three paths start filled, so one that is left untouched fails its check below.
    common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
    common->backupPaymentsPath = QStringLiteral("/tmp/payments.json");
    common->backupReturnsPath = QStringLiteral("/tmp/returns.json");
    runTask(menu_common::refreshSyncData());
    EXPECT_EQ(common->backupOrdersPath, QString());
    EXPECT_EQ(common->backupPaymentsPath, QString());
    EXPECT_EQ(common->backupReturnsPath, QString());
    EXPECT_EQ(recording()->rebuilds, 1);
}

// A second tap while an entry's steps run is ignored; once they end, the
// entry runs again, and another entry is never held up by it.
TEST_F(MenuCommonTest, AnEntryRunsItsAwaitedStepsOnceAtATime) {
    // Serves as a hand-operated signal: steps stays suspended at its co_await until gate.trigger()
    // is called.
    QAction gate;
    int started = 0;
    // The count rises before the suspension, so it tells how often the steps were entered, not how
    // often they finished. The coroutine reaches its captures through this lambda object, so steps
    // and gate must outlive every run.
    auto steps = [&]() -> QCoro::Task<> {
        ++started;
        co_await qCoro(&gate, &QAction::triggered);
    };
    int otherStarted = 0;
    auto other = [&]() -> QCoro::Task<> {
        ++otherStarted;
        co_return;
    };
    // Detached, because waiting here for the first run would never end: the gate is triggered only
    // further down. The second call finds "language" still running and leaves started at 1.
    runDetached(menu_common::runAlone(QStringLiteral("language"), steps), QStringLiteral("first"));
    runDetached(menu_common::runAlone(QStringLiteral("language"), steps), QStringLiteral("second"));
    runTask(menu_common::runAlone(QStringLiteral("theme"), other));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(otherStarted, 1);
    EXPECT_TRUE(menu_common::isRunning(QStringLiteral("language")));

    gate.trigger();
    // Polled rather than checked at once, as the resumed run may need the event loop to finish.
    // Only then is the key free for the third run.
    EXPECT_TRUE(waitUntil([] { return !menu_common::isRunning(QStringLiteral("language")); }));
    runDetached(menu_common::runAlone(QStringLiteral("language"), steps), QStringLiteral("third"));
    EXPECT_EQ(started, 2);
    // Ends the third run before the locals it refers to go out of scope, and leaves "language" no
    // longer marked as running.
    gate.trigger();
    EXPECT_TRUE(waitUntil([] { return !menu_common::isRunning(QStringLiteral("language")); }));
}
