#include "home_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_image_container.h"
#include "modules/home/controllers/menu_common.h"
#include "modules/home/controllers/mobile_menu_actions.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/alert_popup.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/receivecash/views/receivecash_ui_mobile.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/mobile_return.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"

#include <QAbstractButton>
#include <QDate>
#include <QRegularExpression>
#include <qcorosignal.h>

namespace {

const QString kMobileMenuCounterList = QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite");

// Reservations whose day load is recorded.
class RecordingReservations : public ReservationController {
public:
    QCoro::Task<> getReservOrdersList(QString date) override {
        dates << date;
        co_return;
    }
    QStringList dates;
};

// A live orders load that runs until the test lets it finish.
class HeldLiveOrders : public LiveOrderController {
public:
    QCoro::Task<> initLiveOrder() override {
        ++loads;
        if (held) co_await qCoro(this, &Controller::updated);
    }
    void release() { update({QStringLiteral("released")}); }
    int loads = 0;
    bool held = false;
};

class MobileMenuTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
        setWindow(QSize(400, 800));
        common->isMobile = true;
        setAppIsMobileQuery([] { return true; });
        common->appVersion = QStringLiteral("3.4.5");
        home = ensureRegistered<HomeController>();
        SalesController::registerFactory();
        sales = registered<SalesController>();
        terminal = ensureRegistered<TerminalController>();
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        auth->permissionCodes = {368, 369, 590, 692, 459, 689};
        auth->merchantType = QStringLiteral("RESTAURANT");
        setDay(true);
        navigation.calls.clear();
    }
    void TearDown() override {
        delete screen;
        HomeTest::TearDown();
    }

    void setDay(bool open) {
        terminal->terminalId = open ? QStringLiteral("2") : QString();
        terminal->shiftId = open ? QStringLiteral("77") : QString();
    }
    QWidget* openMenu() {
        AlertPopup::openMenu();
        QWidget* menu = dialog();
        return menu ? menu->findChild<MobileMenu*>() : nullptr;
    }
    MobileMenu* menu() {
        QWidget* top = dialog();
        return top ? top->findChild<MobileMenu*>() : nullptr;
    }
    // Opens the menu and taps the row; waits until nothing is loading.
    void tapRow(const char* name) {
        QWidget* m = openMenu();
        ASSERT_TRUE(m);
        QWidget* row = shown(m, QString::fromLatin1(name));
        ASSERT_TRUE(row) << name;
        tapWidget(row);
        settle();
    }
    void settle() {
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        flush();
    }
    QStringList rowNames(QWidget* m) {
        QStringList names;
        for (QWidget* w : m->findChildren<QWidget*>())
            if (w->objectName().endsWith(QLatin1String("Row")) && w->isVisibleTo(m)) names << w->objectName();
        return names;
    }
    int counterLoads() const {
        int n = 0;
        for (const auto& r : backend->requests())
            if (r.path == kMobileMenuCounterList) ++n;
        return n;
    }
    template <typename W> W* show(W* view) {
        delete screen;
        screen = view;
        view->setParent(&window);
        view->resize(window.size());
        view->show();
        flush();
        return view;
    }

    HomeController* home = nullptr;
    SalesController* sales = nullptr;
    TerminalController* terminal = nullptr;
    QPointer<QWidget> screen;
};

} // namespace

// The fifteen entries in order, less those the merchant type does not have,
// each hidden one taking its divider with it; the menu 250 wide with the
// version line after a blank.
TEST_F(MobileMenuTest, EntriesFollowTheMerchantType) {
    const QStringList all = {"languageRow",     "onlineRow",      "salesRow",        "terminalRow",
                             "reservationRow",  "receiveCashRow", "salesReturnRow",  "closeTerminalRow",
                             "liveOrderRow",    "invoiceListRow", "syncDataRow",     "supportRow",
                             "settingsRow",     "themeRow",       "signOutRow"};
    struct Case {
        const char* type;
        QStringList hidden;
    };
    const Case cases[] = {{"RESTAURANT", {}},
                          {"STORE", {"reservationRow"}},
                          {"FUEL", {"reservationRow", "liveOrderRow"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auth->merchantType = QString::fromLatin1(c.type);
        QWidget* m = openMenu();
        ASSERT_TRUE(m);
        QStringList expected = all;
        for (const QString& h : c.hidden) expected.removeAll(h);
        EXPECT_EQ(rowNames(m), expected);
        int dividers = 0;
        for (QWidget* d : m->findChildren<QWidget*>(QStringLiteral("menuDivider")))
            if (d->isVisibleTo(m)) ++dividers;
        EXPECT_EQ(dividers, expected.size() - 1);
        EXPECT_EQ(m->width(), MobileMenu::kWidth);
        // At the top right in English, 20 from the edges.
        const QPoint corner = m->mapTo(&window, QPoint(m->width(), 0));
        EXPECT_LE(std::abs(corner.x() - (window.width() - 20)), 1);
        EXPECT_EQ(corner.y(), 20);
        auto* version = shown<TextView>(m, QStringLiteral("menuVersion"));
        ASSERT_TRUE(version);
        EXPECT_EQ(version->text(), QStringLiteral(" V 3.4.5"));
        dialogs->closeTop();
        flush();
    }
}

// The user card: the cut name, the branch, the terminal line only with a
// counter name, and no picture (but the same room) without a logo.
TEST_F(MobileMenuTest, UserCardShowsTheTerminalLineOnlyWithACounterName) {
    auth->merchantName = QStringLiteral("Golden Palm Restaurant Co");
    auth->merchantLogoUrl = QString();
    terminal->cashierName = QStringLiteral("Sara");
    terminal->terminalNameEnglish = QStringLiteral("Counter 2");
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    auto* name = shown<TextView>(m, QStringLiteral("menuMerchantName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("GOLDEN PALM RESTA..."));
    auto* line = shown<TextView>(m, QStringLiteral("menuTerminalLine"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("Sara-Counter 2"));
    QWidget* logo = shown(m, QStringLiteral("menuMerchantLogo"));
    ASSERT_TRUE(logo);
    EXPECT_FALSE(qobject_cast<ImageContainer*>(logo));
    EXPECT_EQ(logo->size(), QSize(45, 45));
    auto* card = shown<BoxView>(m, QStringLiteral("menuUserCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->boxRect().size(), QSize(250, 75));

    terminal->terminalNameEnglish = QString();
    terminal->update({QStringLiteral("terminal")});
    flush();
    EXPECT_FALSE(shown(m, QStringLiteral("menuTerminalLine")));
}

// A logo address that answers 404, with a default picture that cannot be
// loaded either: the card shows the till's own logo, never a white square.
TEST_F(MobileMenuTest, UserCardShowsTheTillsLogoWhenTheMerchantsLogoCannotBeLoaded) {
    const QString defaultPicture = InstallationSettings::instance().defaultPictureUrl;
    InstallationSettings::instance().defaultPictureUrl = backend->baseUrl() + QStringLiteral("logo/gone.png");
    auth->merchantLogoUrl = backend->baseUrl() + QStringLiteral("logo/none.png");
    QWidget* m = openMenu();
    ASSERT_TRUE(m);
    auto* logo = qobject_cast<ImageContainer*>(shown(m, QStringLiteral("menuMerchantLogo")));
    ASSERT_TRUE(logo);
    ASSERT_TRUE(waitUntil([&] { return logo->isSettled(); }));
    EXPECT_EQ(logo->image(), QImage(AppIcons::assetPath(AppIcons::kLogoBlueAsset)));
    EXPECT_EQ(logo->size(), QSize(45, 45));
    InstallationSettings::instance().defaultPictureUrl = defaultPicture;
}

// Each entry by online flag, open day and permissions: the route opened, the
// toast, whether the menu stays open and whether the counters reload.
TEST_F(MobileMenuTest, EachEntryFollowsTheOnlineFlagTheDayAndThePermission) {
    enum Toast { None, Offline, Permission };
    struct Case {
        const char* row;
        bool online;
        bool day;
        QList<qint64> codes;
        QStringList routes;
        Toast toast;
        bool menuOpen;
        bool countersReloaded;
    };
    const QList<qint64> all = {368, 369, 590, 692, 459, 689};
    const Case cases[] = {
        {"salesRow", false, true, all, {"to /sales"}, None, false, false},
        {"salesRow", true, true, {369}, {}, Permission, false, false},
        {"salesRow", true, false, all, {"to /mob-home"}, None, false, true},
        {"terminalRow", false, true, all, {}, Offline, false, false},
        {"terminalRow", true, true, all, {"to /terminal"}, None, false, true},
        {"reservationRow", false, true, all, {}, Offline, false, false},
        {"reservationRow", true, false, all, {"to /terminal"}, None, false, true},
        {"reservationRow", true, true, all, {"to /mobile-reservation"}, None, false, false},
        {"receiveCashRow", false, true, all, {}, Offline, false, false},
        {"receiveCashRow", true, true, {368}, {}, Permission, true, false},
        {"receiveCashRow", true, true, all, {"to /receive-cash"}, None, false, false},
        {"receiveCashRow", true, false, all, {"to /terminal"}, None, false, true},
        {"salesReturnRow", false, true, {368}, {}, Permission, false, false},
        {"salesReturnRow", false, true, all, {"to /sales/home-module/return"}, None, false, false},
        {"salesReturnRow", true, false, all, {"to /terminal"}, None, false, true},
        {"closeTerminalRow", false, true, all, {}, Offline, false, false},
        {"closeTerminalRow", true, true, {368}, {}, Permission, false, false},
        {"closeTerminalRow", true, true, all, {"to /terminal/close-terminal"}, None, false, false},
        {"closeTerminalRow", true, false, all, {"to /terminal"}, None, false, true},
        {"liveOrderRow", false, true, all, {}, Offline, false, false},
        {"liveOrderRow", true, true, {368}, {}, Permission, false, false},
        {"liveOrderRow", true, false, {689}, {"to /live-order-pending"}, None, false, false},
        {"invoiceListRow", false, false, all, {"to /sales"}, None, false, false},
        {"syncDataRow", false, false, all, {"to /sync-screen-mobile"}, None, false, false},
        {"signOutRow", false, true, all, {}, Offline, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.online ? " online" : " offline") + (c.day ? " day" : " no day") +
                     " codes " + std::to_string(c.codes.size()));
        // Offline as the cashier chooses it: the backend, which answers here,
        // must not turn the till online through its probe in the middle of a
        // case on a slow machine.
        common->isOnline = c.online;
        common->setOfflineChosen(!c.online);
        setDay(c.day);
        auth->permissionCodes = c.codes;
        home->moduleCode.set(QStringLiteral("BEFORE"));
        home->isLiveOrderBoardOpen = false;
        widgets->failed.clear();
        navigation.calls.clear();
        const int loadsBefore = counterLoads();
        ASSERT_NO_FATAL_FAILURE(tapRow(c.row));
        // An entry that reads the device's records first (Sync Data) opens
        // its page once they are read: waited for.
        if (!c.routes.isEmpty()) waitUntil([&] { return navigation.calls == c.routes; });
        EXPECT_EQ(navigation.calls, c.routes);
        const QStringList toasts = c.toast == Offline      ? QStringList{tr("error_label") + " / " +
                                                                      tr("you_are_offline_label")}
                                   : c.toast == Permission ? QStringList{tr("permission_required_label") + " / " +
                                                                         tr("contact_admin_label")}
                                                           : QStringList{};
        // The sign-out's refusal comes from a task the tap starts: waited for.
        waitUntil([&] { return widgets->failed == toasts; });
        EXPECT_EQ(widgets->failed, toasts);
        EXPECT_EQ(menu() != nullptr, c.menuOpen);
        EXPECT_EQ(counterLoads() > loadsBefore, c.countersReloaded);
        while (dialogs->closeTop()) {
        }
        flush();
    }
}

// What the module entries leave behind: the sales entry's order type and
// flags, the reservation's day load and module, the live orders board, the
// return screen without a loaded order, the controllers registered.
TEST_F(MobileMenuTest, ModuleEntriesSetTheirStateAndRegisterTheirControllers) {
    // Sales: take out whatever the merchant, the close flow forgotten.
    auth->merchantType = QStringLiteral("FUEL");
    sales->selectedOrderType = QStringLiteral("eat_in_label");
    sales->invoiceListMode = true;
    terminal->isMobileCloseFlow = true;
    common->isReservationOrder = true;
    home->isLiveOrderBoardOpen = true;
    ASSERT_NO_FATAL_FAILURE(tapRow("salesRow"));
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));
    EXPECT_FALSE(sales->invoiceListMode);
    EXPECT_FALSE(terminal->isMobileCloseFlow);
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_FALSE(home->isLiveOrderBoardOpen);

    // Reservation: today's list awaited before the module is set.
    auth->merchantType = QStringLiteral("RESTAURANT");
    auto* reservations = Registry::instance().put<ReservationController>(new RecordingReservations());
    sales->reservationId = QStringLiteral("R-9");
    ASSERT_NO_FATAL_FAILURE(tapRow("reservationRow"));
    // Today's, then today's again from the module's start (this double never
    // fills the list, so the start asks once more).
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(static_cast<RecordingReservations*>(reservations)->dates, (QStringList{today, today}));
    EXPECT_EQ(home->moduleCode(), QStringLiteral("RESERV"));
    EXPECT_TRUE(common->isReservationOrder);
    EXPECT_TRUE(sales->reservationId.isEmpty());

    // Receive cash registers its controller and starts the request list.
    Registry::instance().remove<ReceiveCashController>();
    ASSERT_NO_FATAL_FAILURE(tapRow("receiveCashRow"));
    EXPECT_TRUE(Registry::instance().isRegistered<ReceiveCashController>());

    // Live orders: the load awaited, then the board marked open.
    Registry::instance().remove<LiveOrderController>();
    ASSERT_NO_FATAL_FAILURE(tapRow("liveOrderRow"));
    EXPECT_TRUE(Registry::instance().isRegistered<LiveOrderController>());
    EXPECT_TRUE(home->isLiveOrderBoardOpen);

    // Sales return with no order loaded.
    sales->orderResponse.data.reset();
    sales->hasOrderDetails = true;
    sales->returnInvoiceNumber = QStringLiteral("INV-1");
    ASSERT_NO_FATAL_FAILURE(tapRow("salesReturnRow"));
    EXPECT_FALSE(sales->hasOrderDetails);
    EXPECT_TRUE(sales->returnInvoiceNumber.isEmpty());
}

// A second tap on an entry whose steps are still awaited is ignored, even
// from a menu opened again meanwhile.
TEST_F(MobileMenuTest, ASecondTapWhileTheLiveOrdersLoadRunsIsIgnored) {
    auto* live = Registry::instance().put<LiveOrderController>(new HeldLiveOrders());
    auto* held = static_cast<HeldLiveOrders*>(live);
    held->held = true;
    ASSERT_NO_FATAL_FAILURE(tapRow("liveOrderRow"));
    ASSERT_NO_FATAL_FAILURE(tapRow("liveOrderRow"));
    EXPECT_EQ(held->loads, 1);
    EXPECT_TRUE(navigation.calls.isEmpty());
    held->release();
    EXPECT_TRUE(waitUntil([&] { return !navigation.calls.isEmpty(); }));
    flush();
    EXPECT_EQ(navigation.calls, QStringList{"to /live-order-pending"});
    EXPECT_FALSE(menu_common::isRunning(mobile_menu::kLiveOrderEntry));
}

// The online switch changes the flag without a toast; turning it on with no
// connection leaves it off. The menu stays open.
TEST_F(MobileMenuTest, OnlineSwitchShowsNoToast) {
    QWidget* m = openMenu();
    auto* toggle = shown<QAbstractButton>(m, QStringLiteral("onlineSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    tapWidget(toggle);
    EXPECT_FALSE(common->isOnline);
    ASSERT_EQ(menu(), m);
    auto* label = shown<TextView>(shown(m, QStringLiteral("onlineRow")), QStringLiteral("menuRowLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), tr("offline_label"));

    connectivity.set({ConnectivityKind::None});
    toggle = shown<QAbstractButton>(m, QStringLiteral("onlineSwitch"));
    tapWidget(toggle);
    EXPECT_FALSE(common->isOnline);
    EXPECT_FALSE(shown<QAbstractButton>(m, QStringLiteral("onlineSwitch"))->isChecked());

    connectivity.set({ConnectivityKind::Wifi});
    tapWidget(shown<QAbstractButton>(m, QStringLiteral("onlineSwitch")));
    EXPECT_TRUE(common->isOnline);
    EXPECT_TRUE(widgets->failed.isEmpty());
    // Tapping the row beside its switch does nothing.
    tapWidget(shown<TextView>(shown(m, QStringLiteral("onlineRow")), QStringLiteral("menuRowLabel")));
    EXPECT_EQ(menu(), m);
    EXPECT_TRUE(common->isOnline);
}

// From a fresh start in Arabic the language row offers English with its
// switch off; turning the switch as a cashier does puts the page in English,
// left to right, and turning it again brings Arabic back.
TEST_F(MobileMenuTest, LanguageSwitchFromAFreshStartInArabic) {
    useLanguage("ar_SA");
    language->arabicSwitchOn = false;
    QWidget* view = show(new MobileTerminal());
    EXPECT_TRUE(shown<TextView>(view, QStringLiteral("merchantName"))->text().contains(QRegularExpression(QStringLiteral("\\p{Arabic}"))));
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
    QWidget* m = openMenu();
    QWidget* row = shown(m, QStringLiteral("languageRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(shown<TextView>(row, QStringLiteral("menuRowLabel"))->text(), QStringLiteral("English"));
    auto* toggle = shown<QAbstractButton>(row, QStringLiteral("languageSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked());
    // The menu of the Arabic layout stands at the top left.
    EXPECT_EQ(m->mapTo(&window, QPoint(0, 0)), QPoint(20, 20));

    tapWidget(toggle);
    EXPECT_TRUE(waitUntil([&] { return menu() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return language->languageId == LanguageController::kEnglishId; }));
    EXPECT_TRUE(language->arabicSwitchOn);
    EXPECT_EQ(tr("01_rtl"), QStringLiteral("left"));
    flush();
    EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(shown<TextView>(view, QStringLiteral("appBarPos"))->text(), QStringLiteral("POS"));

    // Back to Arabic from the same switch, whichever way it now moves.
    m = openMenu();
    row = shown(m, QStringLiteral("languageRow"));
    EXPECT_EQ(shown<TextView>(row, QStringLiteral("menuRowLabel"))->text(), QStringLiteral("العربية"));
    toggle = shown<QAbstractButton>(row, QStringLiteral("languageSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    tapWidget(toggle);
    EXPECT_TRUE(waitUntil([&] { return language->languageId == LanguageController::kArabicId; }));
    EXPECT_FALSE(language->arabicSwitchOn);
    flush();
    EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(shown<TextView>(view, QStringLiteral("merchantName"))->text().contains(QRegularExpression(QStringLiteral("\\p{Arabic}"))));

    // And once more to English for the pages below.
    tapWidget(shown<QAbstractButton>(openMenu(), QStringLiteral("languageSwitch")));
    EXPECT_TRUE(waitUntil([&] { return language->languageId == LanguageController::kEnglishId; }));
    EXPECT_EQ(tr("01_rtl"), QStringLiteral("left"));
    // The app bar beneath follows the new language.
    flush();
    EXPECT_EQ(shown<TextView>(view, QStringLiteral("appBarPos"))->text(), QStringLiteral("POS"));
    // So does the counter list itself, and the day-close page.
    auto pageTexts = [](QWidget* page) {
        QStringList out;
        for (TextView* t : page->findChildren<TextView*>())
            if (t->isVisibleTo(page) && !t->text().isEmpty()) out << t->text();
        return out;
    };
    const QRegularExpression arabicLetters(QStringLiteral("\\p{Arabic}"));
    const QString merchant = shown<TextView>(view, QStringLiteral("merchantName"))->text();
    EXPECT_FALSE(merchant.isEmpty());
    EXPECT_FALSE(merchant.contains(arabicLetters)) << merchant.toStdString();
    QWidget* closing = show(new CloseTerminalMobile());
    EXPECT_TRUE(pageTexts(closing).contains(QStringLiteral("Close Terminal")) ||
                pageTexts(closing).contains(tr("close_terminal_label")));
    runTask(mobile_menu::onLanguageSwitch(true));
    flush();
    EXPECT_TRUE(pageTexts(closing).contains(tr("close_terminal_label")));
    EXPECT_FALSE(pageTexts(closing).contains(QStringLiteral("Close Terminal")));
    // The cash page's own texts (its app bar aside) follow too.
    QWidget* cashPage = show(new ReceiveCashMobile());
    flush();
    auto ownTexts = [&pageTexts](QWidget* page) {
        QStringList out = pageTexts(page);
        if (QWidget* bar = page->findChild<QWidget*>(QStringLiteral("appBarMain")))
            for (const QString& t : pageTexts(bar)) out.removeOne(t);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !ownTexts(cashPage).isEmpty(); }));
    EXPECT_TRUE(ownTexts(cashPage).join(QLatin1Char(' ')).contains(arabicLetters));
    runTask(mobile_menu::onLanguageSwitch(false));
    flush();
    const QStringList cashEnglish = ownTexts(cashPage);
    EXPECT_FALSE(cashEnglish.join(QLatin1Char(' ')).contains(arabicLetters)) << cashEnglish.join("|").toStdString();
    view = show(new MobileTerminal());
    m = openMenu();
    EXPECT_EQ(shown<TextView>(shown(m, QStringLiteral("languageRow")), QStringLiteral("menuRowLabel"))->text(),
              QStringLiteral("العربية"));
}

// Sign out closes the menu first; online the confirmation opens 70 % of the
// width wide on the mobile layout.
TEST_F(MobileMenuTest, SignOutClosesTheMenuAndOpensTheConfirmation) {
    ASSERT_NO_FATAL_FAILURE(tapRow("signOutRow"));
    QWidget* top = dialog();
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->findChild<MobileMenu*>());
    EXPECT_EQ(dialogs->count(), 1);
    EXPECT_EQ(top->width(), qRound(window.width() * 0.7));
    EXPECT_EQ(top->height(), qRound(window.height() / 5.0));
}

// Support, a dialog, opens above the still open menu; the support page says
// the chat is not available here. Sync opens a page, which the menu (a
// dialog above the routes) would hide: the menu closes first.
TEST_F(MobileMenuTest, SupportOpensAboveTheMenuAndSyncClosesIt) {
    common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
    ASSERT_NO_FATAL_FAILURE(tapRow("syncDataRow"));
    EXPECT_TRUE(common->backupOrdersPath.isEmpty());
    EXPECT_FALSE(menu());
    // The page opens once the pending lists are read, on a worker.
    ASSERT_TRUE(waitUntil([&] { return navigation.calls.contains(QStringLiteral("to /sync-screen-mobile")); }));

    QWidget* m = openMenu();
    tapWidget(shown(m, QStringLiteral("supportRow")));
    QWidget* top = dialog();
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->findChild<ChatScreenWebView*>());
    EXPECT_EQ(top->size(), QSize(window.width() - 10, window.height() - 20));
    dialogs->closeTop();
    EXPECT_EQ(menu(), m);
    EXPECT_TRUE(navigation.calls.contains(QStringLiteral("to /sync-screen-mobile")));
}

// The sync row's picture turns while an upload runs.
TEST_F(MobileMenuTest, SyncPictureTurnsWhileSyncing) {
    common->isSyncing = false;
    QWidget* m = openMenu();
    QWidget* row = shown(m, QStringLiteral("syncDataRow"));
    EXPECT_FALSE(shown(row, QStringLiteral("syncIndicator")));
    common->isSyncing = true;
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_TRUE(shown(row, QStringLiteral("syncIndicator")));
    common->isSyncing = false;
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_FALSE(shown(row, QStringLiteral("syncIndicator")));
}

// Closing the day from the menu brings the cashier back to the counters
// once: the close opens them, and the counter list that follows does not
// open them a second time.
TEST_F(MobileMenuTest, ClosingTheDayFromTheMenuOpensTheCountersOnce) {
    ASSERT_NO_FATAL_FAILURE(tapRow("closeTerminalRow"));
    EXPECT_TRUE(terminal->isMobileCloseFlow);
    navigation.calls.clear();
    runTask(terminal->confirmCloseTerminal());
    settle();
    EXPECT_EQ(navigation.calls.count(QStringLiteral("to /terminal")), 1);
    EXPECT_FALSE(terminal->isMobileCloseFlow);
}

// Every listed mobile screen carries the app bar: 70 plus half a percent of
// the window high, the menu button building the controllers the entries use.
TEST_F(MobileMenuTest, AppBarStandsOnEachMobileScreen) {
    const std::function<QWidget*()> screens[] = {
        [] { return new SalesHomeMobileView(); },
        [] { return new MobileTerminal(); },
        [] { return new CloseTerminalMobile(); },
        [] { return new ReceiveCashMobile(); },
        [] { return new MobileReturn(); },
        [] { return new MobileAccountSelection([] {}); },
    };
    for (const auto& make : screens) {
        QWidget* view = show(make());
        SCOPED_TRACE(view->objectName().toStdString());
        QWidget* bar = shown(view, QStringLiteral("appBarMain"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->height(), 74);
        EXPECT_TRUE(shown<AlertPopup>(bar, QStringLiteral("AlertPopup")));
        settle();
    }
    Registry::instance().remove<SalesController>();
    Registry::instance().remove<TerminalController>();
    AlertPopup popup;
    EXPECT_TRUE(Registry::instance().isRegistered<SalesController>());
    EXPECT_TRUE(Registry::instance().isRegistered<TerminalController>());
}

// The app bar's parts in both languages: the switch-user picture at the
// reading start opens the saved users, the menu button at the far end opens
// the menu; the gallery keeps the bar and the open menu.
TEST_F(MobileMenuTest, AppBarInBothLanguages) {
    auth->merchantName = QStringLiteral("Golden Palm");
    auth->merchantNameArabic = QStringLiteral("النخلة الذهبية");
    terminal->cashierName = QStringLiteral("Sara");
    terminal->terminalNameEnglish = QStringLiteral("Counter 2");
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(QString::fromLatin1(locale));
        const bool arabic = QString::fromLatin1(locale) == QLatin1String("ar_SA");
        QWidget* view = show(new MobileTerminal());
        settle();
        QWidget* bar = shown(view, QStringLiteral("appBarMain"));
        ASSERT_TRUE(bar);
        QWidget* switchUser = shown(bar, QStringLiteral("switchUserIcon"));
        QWidget* popup = shown(bar, QStringLiteral("AlertPopup"));
        ASSERT_TRUE(switchUser && popup);
        EXPECT_EQ(centreX(switchUser) < centreX(popup), !arabic);
        EXPECT_EQ(shown<TextView>(bar, QStringLiteral("appBarPos"))->text(), tr("pos_label"));
        saveGallery(arabic ? QStringLiteral("mobile_appbar_ar") : QStringLiteral("mobile_appbar_en"));

        tapWidget(switchUser);
        QWidget* top = dialog();
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->findChild<QWidget*>(QStringLiteral("SavedUserAlert")) ||
                    top->objectName() == QLatin1String("SavedUserAlert"));
        dialogs->closeTop();
        flush();

        tapWidget(popup);
        ASSERT_TRUE(menu());
        saveGallery(arabic ? QStringLiteral("mobile_menu_ar") : QStringLiteral("mobile_menu_en"));
        dialogs->closeTop();
        flush();
    }
}
