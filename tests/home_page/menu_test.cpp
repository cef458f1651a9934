#include "home_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_image_container.h"
#include "common/components/turning_sync_mark.h"
#include "common/crenn/offline_sync_alert.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/home_action_button.h"
#include "modules/home/screens/sub_screens/top_view.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/screens/close_terminal_views.h"

#include <QAbstractButton>
#include <QAction>
#include <qcorosignal.h>

namespace {

const QString kMenuCounterList = QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite");

class DisplayRecordingAuth : public AuthController {
public:
    QCoro::Task<> showPresentationDataCustomer() override {
        ++displayRefreshes;
        co_return;
    }
    int displayRefreshes = 0;
};

// A sales engine whose own feed of the customer display stays silent: it
// pushes as its cart is cleared, which the feed's tests cover.
class QuietDisplaySales : public SalesController {
public:
    void showPrsentaion() override {}
    void changePresentation(QString) override {}
};

// Counts the close reports; while a gate is set, each waits for it.
class ReportRecordingTerminal : public TerminalController {
public:
    QCoro::Task<> getCloseTerminalReport() override {
        ++reports;
        if (gate) co_await qCoro(gate.data(), &QAction::triggered);
    }
    int reports = 0;
    QPointer<QAction> gate;
};

class RecordingLiveOrders : public LiveOrderController {
public:
    QCoro::Task<> initLiveOrder() override {
        ++loads;
        co_return;
    }
    int loads = 0;
};

class MenuTest : public HomeTest {
protected:
    CommonController* makeCommon() override { return new SyncRecordingCommon(); }
    AuthController* makeAuth() override { return new DisplayRecordingAuth(); }

    void SetUp() override {
        HomeTest::SetUp();
        terminal = new ReportRecordingTerminal();
        Registry::instance().put<TerminalController>(terminal);
        ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
        ASSERT_EQ(registered<TerminalController>(), terminal);
        home = ensureRegistered<HomeController>();
        SalesController::registerFactory();
        sales = registered<SalesController>();
        live = new RecordingLiveOrders();
        Registry::instance().put<LiveOrderController>(live);
        counter = terminal->terminalId;
        shift = terminal->shiftId;
        ASSERT_FALSE(counter.isEmpty());
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }
    void TearDown() override {
        delete bar;
        HomeTest::TearDown();
    }

    DisplayRecordingAuth* recordingAuth() { return static_cast<DisplayRecordingAuth*>(auth); }
    SyncRecordingCommon* recordingCommon() { return static_cast<SyncRecordingCommon*>(common); }

    void showBar() {
        delete bar;
        bar = new TopView(&window);
        bar->resize(window.width(), 120);
        bar->show();
        flush();
    }
    // Opens the menu through the top bar's menu button.
    QWidget* openMenu() {
        if (!bar) showBar();
        auto* button = shown<HomeActionButton>(bar, QStringLiteral("HomeActionButton"));
        if (!button) return nullptr;
        tapWidget(button);
        return menu();
    }
    // The open menu, null when it is closed.
    QWidget* menu() {
        flush();
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("homeMenu")))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // The top dialog's content of type W.
    template <typename W> W* topDialog() {
        flush();
        QWidget* top = dialogs->topContent();
        if (!top) return nullptr;
        if (auto* w = qobject_cast<W*>(top)) return w;
        return top->findChild<W*>();
    }
    void tapTile(const char* name) {
        QWidget* m = menu();
        ASSERT_TRUE(m) << name;
        QWidget* tile = shown<QWidget>(m, QString::fromLatin1(name));
        ASSERT_TRUE(tile) << name;
        tapWidget(tile);
    }
    QStringList tileOrder(QWidget* m) {
        QStringList names;
        QList<QWidget*> tiles;
        for (QWidget* w : m->findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("menu")) &&
                w->objectName() != QLatin1String("menuTiles") &&
                w->objectName() != QLatin1String("menuUserCard") && w->isVisibleTo(m))
                tiles << w;
        std::sort(tiles.begin(), tiles.end(), [m](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(m, QPoint(0, 0)), pb = b->mapTo(m, QPoint(0, 0));
            if (pa.y() != pb.y()) return pa.y() < pb.y();
            // Rows read from the reading start.
            return QApplication::layoutDirection() == Qt::RightToLeft ? pa.x() > pb.x() : pa.x() < pb.x();
        });
        for (QWidget* w : tiles)
            names << w->objectName();
        return names;
    }
    int counterLoads() const { return backend->requestsTo(kMenuCounterList).size(); }
    void setDay(bool open) {
        terminal->terminalId = open ? counter : QString();
        terminal->shiftId = open ? shift : QString();
    }

    ReportRecordingTerminal* terminal = nullptr;
    HomeController* home = nullptr;
    SalesController* sales = nullptr;
    RecordingLiveOrders* live = nullptr;
    QWidget* bar = nullptr;
    QString counter, shift;
};

const QStringList kAllTiles = {"menuOnline",        "menuSync",        "menuLiveOrders", "menuTerminal",
                               "menuCloseTerminal", "menuInvoiceList", "menuSettings",   "menuLanguage",
                               "menuTheme",         "menuSupport",     "menuSignOut"};

} // namespace

// The menu button ends the top bar; the menu is 270 by 660 at the reading
// end's top corner, with the user card, the tiles in order two to a row and
// the version line; a tap outside it closes it.
TEST_F(MenuTest, TheMenuOpensAtTheTopCornerWithTheUserCardTheTilesAndTheVersion) {
    auth->merchantType = QStringLiteral("RESTAURANT");
    auth->merchantName = QStringLiteral("Falcon Grill Olaya Branch");
    auth->merchantNameArabic = QStringLiteral("مطعم الصقر");
    for (const char* locale : {"en_EN", "ar_SA"}) {
        const bool arabic = QString::fromLatin1(locale) == QLatin1String("ar_SA");
        useLanguage(QString::fromLatin1(locale));
        showBar();
        // The menu button is the last of the bar's row.
        auto* button = shown<HomeActionButton>(bar, QStringLiteral("HomeActionButton"));
        ASSERT_TRUE(button) << locale;
        for (const char* other : {"salesReturnButton", "receiveCashButton", "salesButton"})
            EXPECT_EQ(centreX(button) > centreX(shown<QWidget>(bar, QString::fromLatin1(other))), !arabic)
                << locale;

        QWidget* m = openMenu();
        ASSERT_TRUE(m) << locale;
        QWidget* page = dialogs->topContent();
        EXPECT_EQ(page->size(), QSize(270, 660)) << locale;
        const QRect at(page->mapTo(&window, QPoint(0, 0)), page->size());
        EXPECT_LT(at.top(), 40) << locale;
        if (arabic) {
            EXPECT_LT(at.left(), 40) << locale;
        } else {
            EXPECT_GT(at.right(), window.width() - 40) << locale;
        }

        QWidget* card = shown<QWidget>(m, QStringLiteral("menuUserCard"));
        ASSERT_TRUE(card);
        EXPECT_EQ(texts(card),
                  (QStringList{arabic ? QStringLiteral("مطعم الصقر") : QStringLiteral("FALCON GRILL OLAY..."),
                               auth->branchCode}))
            << locale;
        EXPECT_EQ(tileOrder(m), kAllTiles) << locale;
        // Two to a row, the second of a row towards the reading end.
        EXPECT_EQ(centreX(shown<QWidget>(m, "menuOnline")) < centreX(shown<QWidget>(m, "menuSync")), !arabic)
            << locale;
        QWidget* version = shown<QWidget>(m, QStringLiteral("versionLine"));
        ASSERT_TRUE(version);
        EXPECT_EQ(texts(version->parentWidget()).last(), QStringLiteral("V ") + common->appVersion);
        EXPECT_EQ(texts(shown<QWidget>(m, "menuTheme")), QStringList{tr("dark_label")}) << locale;
        EXPECT_EQ(texts(shown<QWidget>(m, "menuLiveOrders")), QStringList{tr("live_order_label")}) << locale;
        auto* logo = m->findChild<ImageContainer*>(QStringLiteral("merchantLogo"));
        ASSERT_TRUE(logo);
        EXPECT_TRUE(waitUntil([&] { return logo->isSettled(); }));
        saveGallery(arabic ? QStringLiteral("menu_ar") : QStringLiteral("menu_en"));

        // A tap outside the card closes it.
        QTest::mouseClick(page->parentWidget(), Qt::LeftButton, {},
                          QPoint(window.width() / 2, window.height() - 20));
        flush();
        EXPECT_FALSE(menu()) << locale;
    }
}

// Ten tiles for fuel stations and stores (no live orders), eleven for the
// others; live orders is grey without 459 and 689.
TEST_F(MenuTest, LiveOrdersIsHiddenByMerchantTypeAndGreyWithoutItsCodes) {
    const struct {
        const char* type;
        QList<qint64> codes;
        bool shownTile;
        bool greyed;
    } cases[] = {
        {"FUEL", {459, 689}, false, false},     {"STORE", {459, 689}, false, false},
        {"RESTAURANT", {459}, true, false},     {"SERVICE", {689}, true, false},
        {"RESTAURANT", {368, 692}, true, true},
    };
    for (const auto& c : cases) {
        auth->merchantType = QString::fromLatin1(c.type);
        auth->permissionCodes = c.codes;
        QWidget* m = openMenu();
        ASSERT_TRUE(m) << c.type;
        EXPECT_EQ(tileOrder(m).size(), c.shownTile ? 11 : 10) << c.type;
        QWidget* tile = shown<QWidget>(m, QStringLiteral("menuLiveOrders"));
        EXPECT_EQ(tile != nullptr, c.shownTile) << c.type;
        if (tile) {
            EXPECT_EQ(tile->property("greyed").toBool(), c.greyed) << c.type;
        }
        dialogs->closeTop();
        flush();
    }
}

// The demo's cashier2 holds 689 but not 459, as the backend signs it in, and
// opens the live orders board.
TEST_F(MenuTest, TheDemoCashierWithSixEightyNineOpensLiveOrders) {
    EXPECT_TRUE(auth->hasPermission(689));
    EXPECT_FALSE(auth->hasPermission(459));
    auth->merchantType = QStringLiteral("RESTAURANT");
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    EXPECT_FALSE(shown<QWidget>(m, "menuLiveOrders")->property("greyed").toBool());
    live->selectedStatusTab = QStringLiteral("pending_label");
    ASSERT_NO_FATAL_FAILURE(tapTile("menuLiveOrders"));
    EXPECT_EQ(home->moduleCode(), QStringLiteral("LIVEORDER"));
    EXPECT_TRUE(home->isLiveOrderBoardOpen);
    EXPECT_EQ(live->selectedStatusTab, QStringLiteral("all_label"));
    EXPECT_EQ(live->loads, 1);
    EXPECT_FALSE(menu());
    EXPECT_TRUE(widgets->failed.isEmpty());
}

// Each entry by online flag, open day and permission: the module it shows,
// its toast, whether the menu is still open and whether the counters reload.
TEST_F(MenuTest, EachEntryFollowsTheOnlineFlagTheDayAndThePermission) {
    enum Toast { None, Offline, Permission };
    struct Case {
        const char* tile;
        bool online;
        bool day;
        QList<qint64> codes;
        const char* module; // afterwards; "BEFORE": unchanged
        Toast toast;
        bool menuOpen;
        bool countersReloaded;
    };
    const QList<qint64> all = {459, 689, 692};
    const Case cases[] = {
        {"menuLiveOrders", false, true, all, "BEFORE", Offline, true, false},
        {"menuLiveOrders", true, true, {692}, "BEFORE", Permission, true, false},
        {"menuLiveOrders", true, false, all, "BEFORE", None, false, false},
        {"menuLiveOrders", true, true, {459}, "LIVEORDER", None, false, false},
        {"menuTerminal", false, true, all, "BEFORE", Offline, false, false},
        {"menuTerminal", true, true, {}, "TERMINAL", None, false, true},
        {"menuCloseTerminal", false, true, all, "BEFORE", Offline, false, false},
        {"menuCloseTerminal", true, true, all, "CLOSE-TERMINAL", None, false, false},
        {"menuCloseTerminal", true, true, {459}, "BEFORE", Permission, false, false},
        {"menuCloseTerminal", true, false, all, "TERMINAL", None, false, true},
        {"menuCloseTerminal", true, false, {459}, "BEFORE", Permission, false, true},
        {"menuSync", true, false, all, "BEFORE", None, false, false},
        {"menuInvoiceList", true, false, all, "BEFORE", None, false, false},
        {"menuInvoiceList", false, true, {}, "SALE", None, false, false},
        {"menuSignOut", false, true, all, "BEFORE", Offline, false, false},
        {"menuSupport", false, true, all, "BEFORE", None, true, false},
    };
    auth->merchantType = QStringLiteral("RESTAURANT");
    QList<QUrl> launched;
    common->urlLauncher = [&](const QUrl& url) {
        launched << url;
        return true;
    };
    InstallationSettings::instance().supportChatUrl = QStringLiteral("https://support.example/chat");
    for (const Case& c : cases) {
        const std::string at = std::string(c.tile) + (c.online ? " online" : " offline") +
                               (c.day ? " day" : " no day") + " codes " + std::to_string(c.codes.size());
        common->isOnline = true;
        auth->permissionCodes = c.codes;
        setDay(c.day);
        home->moduleCode.set(QStringLiteral("BEFORE"));
        home->isLiveOrderBoardOpen = false;
        terminal->reports = 0;
        ASSERT_TRUE(openMenu()) << at;
        common->isOnline = c.online;
        widgets->failed.clear();
        const int loadsBefore = counterLoads();
        ASSERT_NO_FATAL_FAILURE(tapTile(c.tile));
        EXPECT_EQ(home->moduleCode(), QString::fromLatin1(c.module)) << at;
        const QStringList toasts[] = {{},
                                      {tr("error_label") + " / " + tr("you_are_offline_label")},
                                      {tr("permission_required_label") + " / " + tr("contact_admin_label")}};
        EXPECT_EQ(widgets->failed, toasts[c.toast]) << at;
        EXPECT_EQ(menu() != nullptr, c.menuOpen) << at;
        if (c.countersReloaded) {
            EXPECT_TRUE(waitUntil([&] { return counterLoads() > loadsBefore; })) << at;
        }
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        if (!c.countersReloaded) {
            EXPECT_EQ(counterLoads(), loadsBefore) << at;
        }
        EXPECT_EQ(terminal->reports, QString::fromLatin1(c.module) == QLatin1String("CLOSE-TERMINAL") ? 1 : 0)
            << at;
        EXPECT_EQ(dialogs->count(), c.menuOpen ? 1 : 0) << at; // nothing else opened
        while (dialogs->closeTop()) {
        }
        flush();
    }
    EXPECT_EQ(launched.size(), 1); // the support page, offline too
}

// The invoice list resets what the sales page was showing and loads the first
// page; the backend receives the merchant's codes, page 1 of 50, newest first.
TEST_F(MenuTest, TheInvoiceListResetsTheSalesPageAndAsksForTheFirstPage) {
    common->isReservationOrder = true;
    common->reservationOrderView = true;
    sales->tableOrdersMode = true;
    sales->pendingSearch = QStringLiteral("A-1");
    sales->invoices = {InvoiceListModel{}};
    sales->invoicesShown = {InvoiceListModel{}};
    home->isLiveOrderBoardOpen = true;
    backend->clearLog();
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuInvoiceList"));
    EXPECT_FALSE(menu());
    ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(kInvoiceListPath).isEmpty(); }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_FALSE(common->reservationOrderView);
    EXPECT_FALSE(sales->tableOrdersMode);
    EXPECT_FALSE(home->isLiveOrderBoardOpen);
    EXPECT_EQ(sales->pendingSearch, QString());
    EXPECT_TRUE(sales->invoiceListMode);
    EXPECT_EQ(home->moduleCode(), QStringLiteral("SALE"));
    const auto received = backend->requestsTo(kInvoiceListPath);
    ASSERT_EQ(received.size(), 1);
    const Json body = received.first().json();
    EXPECT_EQ(body.dump(),
              Json::parse(QStringLiteral(R"({"companyCode":"%1","branchCode":"%2","pageSize":50,)"
                                         R"("pageNumber":1,"sortBy":"addDate","sortDirection":"DESC"})")
                              .arg(auth->companyCode, auth->branchCode)
                              .toStdString())
                  .dump());
    // The demo's paid orders are the list's first page.
    EXPECT_FALSE(sales->invoices.isEmpty());
}

// A second tap on close terminal while the report loads, through a menu
// opened again meanwhile, does not ask for it twice.
TEST_F(MenuTest, CloseTerminalIgnoresASecondTapWhileTheReportLoads) {
    auth->permissionCodes = {692};
    QAction gate;
    terminal->gate = &gate;
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuCloseTerminal"));
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuCloseTerminal"));
    EXPECT_EQ(terminal->reports, 1);
    gate.trigger();
    flush();
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuCloseTerminal"));
    EXPECT_EQ(terminal->reports, 2);
    gate.trigger();
    flush();
    terminal->gate = nullptr;
}

// While the customer display is on, the terminal and close-terminal entries
// and the top bar's receive-cash and sales-return buttons feed it.
TEST_F(MenuTest, TheCustomerDisplayIsRefreshedByTheFourModuleEntriesWhileItIsOn) {
    auth->permissionCodes = {368, 369, 590, 692};
    auth->merchantDetailsModel.setting->posReturnSuperPermission = QStringLiteral("Y");
    // Only the four entries' pushes count here.
    Registry::instance().remove<SalesController>();
    Registry::instance().lazyPutUnowned<SalesController>([] { return new QuietDisplaySales(); });
    for (const bool on : {true, false}) {
        auth->isPresentationEnabled = on;
        recordingAuth()->displayRefreshes = 0;
        ASSERT_TRUE(openMenu());
        ASSERT_NO_FATAL_FAILURE(tapTile("menuTerminal"));
        ASSERT_TRUE(openMenu());
        ASSERT_NO_FATAL_FAILURE(tapTile("menuCloseTerminal"));
        // The bar's buttons are built again when the counter list arrives.
        for (const char* name : {"receiveCashButton", "salesReturnButton"}) {
            ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
            QWidget* button = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (button = shown<QWidget>(bar, QString::fromLatin1(name))) != nullptr; }))
                << name;
            tapWidget(button);
        }
        EXPECT_EQ(recordingAuth()->displayRefreshes, on ? 4 : 0) << on;
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }
}

// The sync tile's mark turns while an upload runs; with an open day the entry
// resets the offered backups, the history and the tab, then rebuilds the
// upload lists and opens the sync dialog on its first page, 100 less than the
// window each way, that a tap beside it does not close.
TEST_F(MenuTest, TheSyncTileTurnsWhileSyncingAndOpensTheSyncDialog) {
    common->isSyncing = false;
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    EXPECT_FALSE(shown<QWidget>(m, QStringLiteral("syncIndicator")));
    EXPECT_TRUE(shown<QWidget>(m, QStringLiteral("syncStill")));
    common->isSyncing = true;
    common->update({QStringLiteral("sync-data")});
    flush();
    auto* mark = dynamic_cast<TurningSyncMark*>(shown<QWidget>(m, QStringLiteral("syncIndicator")));
    ASSERT_TRUE(mark);
    const double start = mark->angle();
    EXPECT_TRUE(waitUntil([&] { return mark->angle() != start; }));
    common->isSyncing = false;
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_FALSE(shown<QWidget>(m, QStringLiteral("syncIndicator")));

    TabController* tabs = common->tabController;
    ASSERT_TRUE(tabs);
    common->isSyncHistoryLoaded = true;
    sync_history_model::SyncDataListModel page;
    page.totalPages = 4;
    common->syncHistoryPage = page;
    common->backupOrdersPath = QStringLiteral("/tmp/o.json");
    common->backupReturnsPath = QStringLiteral("/tmp/r.json");
    // Selecting the history of a page that knows its count loads nothing.
    tabs->setIndex(1);
    ASSERT_NO_FATAL_FAILURE(tapTile("menuSync"));
    ASSERT_TRUE(waitUntil([&] { return dialogs->topContent() != nullptr; }));
    auto* sync = topDialog<OfflineSyncAlert>();
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->currentPage, 0);
    EXPECT_EQ(dialogs->topContent()->size(), window.size() - QSize(100, 100));
    // The dialog names itself in the band above its controls, which has
    // nothing else in it.
    auto* title = shown<TextView>(dialogs->topContent(), QStringLiteral("syncTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), tr("sync_data_label"));
    const int titleBottom = title->mapTo(dialogs->topContent(), QPoint(0, title->height())).y();
    const int controlsTop = shown<QWidget>(sync, QStringLiteral("syncTopRow"))->mapTo(dialogs->topContent(), QPoint(0, 0)).y();
    EXPECT_LT(title->mapTo(dialogs->topContent(), QPoint(0, 0)).y(), controlsTop);
    EXPECT_LT(controlsTop - titleBottom, 60);
    EXPECT_EQ(dialogs->count(), 1); // the menu closed first
    EXPECT_EQ(recordingCommon()->rebuilds, 1);
    EXPECT_EQ(recordingCommon()->stateAtRebuild, QStringLiteral("loaded=false pages=empty tab=0 backup="));
    EXPECT_FALSE(common->isSyncHistoryLoaded);
    ASSERT_TRUE(common->syncHistoryPage);
    EXPECT_FALSE(common->syncHistoryPage->totalPages);
    EXPECT_EQ(tabs->index(), 0);
    EXPECT_TRUE(shown<QWidget>(sync, QStringLiteral("pendingPage")));
    EXPECT_FALSE(shown<QWidget>(sync, QStringLiteral("syncBackup")));
    QTest::mouseClick(dialogs->topContent()->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    flush();
    EXPECT_EQ(dialogs->count(), 1);
    // Its Close button closes it.
    tapWidget(shown<QWidget>(sync, QStringLiteral("syncClose")));
    EXPECT_EQ(dialogs->count(), 0);
}

// The switch: on only with a connection (no kinds counts as none, silently),
// off always with its toast; the menu stays open; a tap on the card beside
// the switch closes the menu and changes nothing.
TEST_F(MenuTest, TheOnlineSwitchTurnsOnOnlyWithAConnectionAndTheCardBesideItCloses) {
    const QString onlineToast = tr("you_are_online_label") + " / " + tr("switching_to_online_mode_label");
    const QString offlineToast = tr("you_are_offline_label") + " / " + tr("switching_to_offline_mode_label");
    auto toggle = [&]() -> QAbstractButton* {
        QWidget* m = menu();
        return m ? shown<QAbstractButton>(m, QStringLiteral("onlineSwitch")) : nullptr;
    };
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(toggle());
    EXPECT_TRUE(toggle()->isChecked());
    tapWidget(toggle());
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(widgets->failed, QStringList{offlineToast});
    ASSERT_TRUE(toggle());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_EQ(texts(shown<QWidget>(menu(), "menuOnline")), QStringList{tr("offline_label")});

    for (const QList<ConnectivityKind>& none : {QList<ConnectivityKind>{}, QList{ConnectivityKind::None}}) {
        connectivity.set(none);
        tapWidget(toggle());
        EXPECT_FALSE(common->isOnline);
        ASSERT_TRUE(toggle());
        EXPECT_FALSE(toggle()->isChecked());
    }
    EXPECT_TRUE(widgets->succeeded.isEmpty());
    connectivity.set({ConnectivityKind::Wifi});
    tapWidget(toggle());
    EXPECT_TRUE(common->isOnline);
    EXPECT_EQ(widgets->succeeded, QStringList{onlineToast});
    ASSERT_TRUE(menu());

    // Beside the switch, on the card: the menu closes, the flag stays.
    QWidget* card = shown<QWidget>(menu(), "menuOnline");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(8, 8));
    flush();
    EXPECT_FALSE(menu());
    EXPECT_TRUE(common->isOnline);
}

// The language buttons mark the language in force and switch it before the
// menu closes; the theme tile names the other theme and flips it.
TEST_F(MenuTest, TheLanguageAndThemeTilesSwitchThenCloseTheMenu) {
    useLanguage("ar_SA");
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    EXPECT_TRUE(shown<QWidget>(m, "arabicButton")->property("current").toBool());
    EXPECT_FALSE(shown<QWidget>(m, "englishButton")->property("current").toBool());
    tapWidget(shown<QWidget>(m, "englishButton"));
    EXPECT_TRUE(waitUntil([&] { return !menu(); }));
    EXPECT_EQ(language->languageId, 1);
    EXPECT_EQ(tr("01_rtl"), QStringLiteral("left"));

    ThemeController* theme = registered<ThemeController>();
    const bool light = theme->isLightTheme();
    m = openMenu();
    ASSERT_TRUE(m);
    EXPECT_TRUE(shown<QWidget>(m, "englishButton")->property("current").toBool());
    EXPECT_EQ(texts(shown<QWidget>(m, "menuTheme")), QStringList{tr(light ? "dark_label" : "light_label")});
    tapWidget(shown<QWidget>(m, "menuTheme"));
    EXPECT_TRUE(waitUntil([&] { return !menu(); }));
    EXPECT_EQ(theme->isLightTheme(), !light);
}

// Online, sign out asks first above the still open menu: "no" leaves the
// menu; "yes" signs out to the sign-in page.
TEST_F(MenuTest, SignOutAsksAboveTheMenuAndYesSignsOut) {
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuSignOut"));
    EXPECT_EQ(dialogs->count(), 2);
    auto* confirm = topDialog<CloseTerminalAlert>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(dialogs->topContent()->width(), int(window.width() * 0.25));
    EXPECT_EQ(texts(confirm).first(), tr("alert_title_label"));
    // A tap beside it keeps it open.
    QTest::mouseClick(dialogs->topContent()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    flush();
    EXPECT_EQ(dialogs->count(), 2);
    auto button = [&](const char* key) -> QWidget* {
        for (auto* b : confirm->findChildren<SecondaryButton*>())
            if (b->label()->text() == tr(key)) return b;
        return nullptr;
    };
    tapWidget(button("no_label"));
    EXPECT_EQ(dialogs->count(), 1);
    EXPECT_TRUE(menu());

    // A window narrower than tall gives the confirmation 70 % of its width.
    setWindow(QSize(700, 900));
    ASSERT_NO_FATAL_FAILURE(tapTile("menuSignOut"));
    confirm = topDialog<CloseTerminalAlert>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(dialogs->topContent()->width(), int(700 * 0.7));
    tapWidget(button("yes_label"));
    EXPECT_TRUE(waitUntil([&] { return navigation.currentRoute() == QStringLiteral("/auth/login"); }));
    EXPECT_FALSE(dialogs->isOpen()); // the menu went with the confirmation
    EXPECT_TRUE(auth->loginUserName.isEmpty());
}

// Settings closes the menu and opens the settings dialog; support opens the
// chat page and keeps the menu.
TEST_F(MenuTest, SettingsReplacesTheMenuAndSupportKeepsIt) {
    QList<QUrl> launched;
    common->urlLauncher = [&](const QUrl& url) {
        launched << url;
        return true;
    };
    InstallationSettings::instance().supportChatUrl = QStringLiteral("https://support.example/chat");
    ASSERT_TRUE(openMenu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuSupport"));
    EXPECT_EQ(launched, QList<QUrl>{QUrl(QStringLiteral("https://support.example/chat"))});
    EXPECT_TRUE(menu());
    ASSERT_NO_FATAL_FAILURE(tapTile("menuSettings"));
    EXPECT_FALSE(menu());
    EXPECT_EQ(dialogs->count(), 1);
}

// The card's logo: the merchant's, the default logo when the address is empty
// or cannot be loaded; an empty name shows nothing and keeps the card's size.
TEST_F(MenuTest, TheUserCardFallsBackToTheDefaultLogoAndBearsAnEmptyName) {
    const struct {
        QString url;
        bool placeholder;
    } cases[] = {
        {QString(), false},                                           // the default logo is the picture
        {backend->baseUrl() + QStringLiteral("logo/none.png"), true}, // unreachable: the default logo stands
    };
    for (const auto& c : cases) {
        auth->merchantLogoUrl = c.url;
        auth->merchantName = QString();
        QWidget* m = openMenu();
        ASSERT_TRUE(m);
        auto* logo = m->findChild<ImageContainer*>(QStringLiteral("merchantLogo"));
        ASSERT_TRUE(logo);
        ASSERT_TRUE(waitUntil([&] { return logo->isSettled(); }));
        EXPECT_EQ(logo->showsPlaceholder(), c.placeholder) << c.url.toStdString();
        EXPECT_FALSE(logo->image().isNull()) << c.url.toStdString();
        QWidget* card = shown<QWidget>(m, "menuUserCard");
        EXPECT_EQ(texts(card).first(), QString());
        EXPECT_LE(card->width(), 270);
        dialogs->closeTop();
        flush();
    }

    // An installation without a default logo: the till's own logo, never an
    // empty white square.
    InstallationSettings::instance().defaultLogoUrl.clear();
    auth->merchantLogoUrl.clear();
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    auto* logo = m->findChild<PictureFrame*>(QStringLiteral("merchantLogo"));
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->isVisibleTo(m));
    EXPECT_FALSE(logo->image().isNull());
    EXPECT_EQ(logo->size(), QSize(45, 45));
    dialogs->closeTop();
    flush();

    // The default logo's address itself answers 404 (the merchant has no
    // logo, or a broken one): the till's own logo, never an empty square.
    InstallationSettings::instance().defaultLogoUrl = backend->baseUrl() + QStringLiteral("logo/gone.png");
    const QImage tillLogo(AppIcons::assetPath(AppIcons::kLogoBlueAsset));
    ASSERT_FALSE(tillLogo.isNull());
    for (const QString& url : {InstallationSettings::instance().defaultLogoUrl, backend->baseUrl() + QStringLiteral("logo/none.png")}) {
        SCOPED_TRACE(url.toStdString());
        auth->merchantLogoUrl = url;
        QWidget* broken = openMenu();
        ASSERT_TRUE(broken);
        auto* box = broken->findChild<ImageContainer*>(QStringLiteral("merchantLogo"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(waitUntil([&] { return box->isSettled(); }));
        EXPECT_EQ(box->image(), tillLogo);
        EXPECT_EQ(box->size(), QSize(45, 45));
        dialogs->closeTop();
        flush();
    }
    EXPECT_FALSE(backend->requestsTo(QStringLiteral("logo/gone.png")).isEmpty()) << "the address was asked for";
}

// Choosing English in the menu of the home page builds the page again in
// English, its top bar mirrored.
TEST_F(MenuTest, ChoosingALanguageRebuildsTheHomePageInIt) {
    useLanguage("ar_SA");
    auto* page = new Home(&window);
    page->resize(window.size());
    page->show();
    flush();
    tapWidget(shown<QWidget>(page, QStringLiteral("HomeActionButton")));
    ASSERT_TRUE(menu());
    tapWidget(shown<QWidget>(menu(), "englishButton"));
    EXPECT_TRUE(waitUntil([&] {
        QWidget* sales = shown<QWidget>(page, QStringLiteral("salesButton"));
        return sales && texts(sales) == QStringList{QStringLiteral("Sales")};
    }));
    EXPECT_LT(centreX(shown<QWidget>(page, "salesButton")),
              centreX(shown<QWidget>(page, "HomeActionButton")));
    delete page;
}
