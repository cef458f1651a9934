#include "home_fixture.h"

#include "common/services/dio_services.h"
#include "modules/home/screens/home.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/receivecash/views/receivecash_screen.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/return_screen.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_store.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"

namespace {

// The module view's kind, as the cashier tells the pages apart.
QString kindOf(QWidget* w) {
    if (!w) return QStringLiteral("none");
    if (qobject_cast<SalesStore*>(w)) return QStringLiteral("SalesStore");
    if (qobject_cast<Sales*>(w)) return QStringLiteral("Sales");
    if (qobject_cast<Terminal*>(w)) return QStringLiteral("Terminal");
    if (qobject_cast<ReceiveCash*>(w)) return QStringLiteral("ReceiveCash");
    if (qobject_cast<SalesReturnScreen*>(w)) return QStringLiteral("SalesReturnScreen");
    if (qobject_cast<CloseTerminalScreen*>(w)) return QStringLiteral("CloseTerminalScreen");
    if (qobject_cast<PaymentHome*>(w)) return QStringLiteral("PaymentHome");
    return w->objectName();
}

} // namespace

// The home page's body follows the module code: every code of the table, a
// store merchant's sales page, and any unknown code shows the counters.
TEST_F(HomeTest, TheBodyShowsTheViewOfEachModuleCode) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    auto& registry = Registry::instance();
    HomeController* home = ensureRegistered<HomeController>();
    SalesController::registerFactory();
    registry.find<SalesController>();
    auto* page = new Home(&window);
    page->resize(window.size());
    page->show();
    EXPECT_EQ(kindOf(page->content()), "Terminal"); // the initial module

    struct Case {
        const char* code;
        const char* merchantType;
        const char* kind;
    };
    const Case cases[] = {
        {"SALE", "RESTAURANT", "Sales"},
        {"TERMINAL", "RESTAURANT", "Terminal"},
        {"SALE", "STORE", "SalesStore"},
        {"NEVER-SEEN", "RESTAURANT", "Terminal"},
        {"RECEIVE-CASH", "RESTAURANT", "ReceiveCash"},
        {"SALES-RETURN", "RESTAURANT", "SalesReturnScreen"},
        {"CLOSE-TERMINAL", "RESTAURANT", "CloseTerminalScreen"},
        {"PAYMENT", "RESTAURANT", "PaymentHome"},
        {"BARCODE", "STORE", "PrintBarcodeScreen"},
        {"CUSTOMER-SCREEN", "RESTAURANT", "emptyModule"},
        {"", "RESTAURANT", "Terminal"},
    };
    for (const Case& c : cases) {
        auth->merchantType = QString::fromLatin1(c.merchantType);
        home->moduleCode.set(QString::fromLatin1(c.code));
        flush();
        EXPECT_EQ(kindOf(page->content()), QString::fromLatin1(c.kind)) << c.code << " " << c.merchantType;
        EXPECT_TRUE(page->content() && page->content()->isVisibleTo(page)) << c.code;
    }
    // The cash screen got its payment controller.
    EXPECT_TRUE(registry.isRegistered<PaymentController>());
    // An unknown code changes nothing else: the module stays as it was set.
    EXPECT_EQ(home->moduleCode(), "");
    delete page;
}

// The demo's cashier with the open day, as the backend signs it in, finds
// the order types on the sales page, not the "More" tab alone.
TEST_F(HomeTest, TheDemoCashierWithTheOpenDaySeesTheOrderTypes) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    HomeController* home = ensureRegistered<HomeController>();
    SalesController::registerFactory();
    Registry::instance().find<SalesController>();
    auto* page = new Home(&window);
    page->resize(window.size());
    page->show();
    home->moduleCode.set(QStringLiteral("SALE"));
    flush();
    ASSERT_EQ(kindOf(page->content()), "Sales");
    QStringList tabs;
    for (const char* name : {"orderTabTakeOut", "orderTabDriveThru", "orderTabEatIn", "orderTabDelivery", "orderTabMore"})
        if (shown(page, QString::fromLatin1(name))) tabs << QString::fromLatin1(name);
    EXPECT_EQ(tabs, QStringList({"orderTabTakeOut", "orderTabDriveThru", "orderTabEatIn", "orderTabDelivery",
                                 "orderTabMore"}));
    delete page;
}

// The line above the top bar: the connection chip follows "offline-switch"
// and the sync mark turns only while an upload runs ("sync-data"); both stand
// at the end of the line, mirrored in Arabic.
TEST_F(HomeTest, TheConnectionChipAndTheSyncMarkFollowTheCommonController) {
    ensureRegistered<HomeController>();
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        auto* page = new Home(&window);
        page->resize(window.size());
        page->show();
        flush();
        for (bool online : {true, false, true}) {
            common->isOnline = online;
            common->update({QStringLiteral("offline-switch")});
            flush();
            QWidget* chip = shown<QWidget>(page, "connectionChip");
            ASSERT_TRUE(chip) << locale;
            EXPECT_EQ(texts(chip), QStringList{tr(online ? "online_label" : "offline_label")}) << locale;
            EXPECT_EQ(chip->property("online").toBool(), online) << locale;
            const bool atEnd = QString::fromLatin1(locale) == "ar_SA"
                                   ? centreX(chip) < window.width() / 4
                                   : centreX(chip) > window.width() * 3 / 4;
            EXPECT_TRUE(atEnd) << locale << " x " << centreX(chip);
        }
        for (bool syncing : {false, true, false}) {
            common->isSyncing = syncing;
            common->update({QStringLiteral("sync-data")});
            flush();
            EXPECT_EQ(shown<QWidget>(page, "syncIndicator") != nullptr, syncing) << locale;
        }
        delete page;
    }
}

// The backend stops while the network stays up: the chip says offline at the
// first call that cannot reach it, without waiting for a network change, and
// online again once a probe finds the backend back.
TEST_F(HomeTest, TheConnectionChipFollowsABackendThatStopsAndStartsAgain) {
    ensureRegistered<HomeController>();
    common->settleConnectivity(); // the network (wifi) is up
    common->backendProbeIntervalMs = 30;
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        widgets->failed.clear();
        auto* page = new Home(&window);
        page->resize(window.size());
        page->show();
        auto chipTexts = [&] {
            flush();
            QWidget* chip = shown<QWidget>(page, "connectionChip");
            return chip ? texts(chip) : QStringList{"no chip"};
        };
        EXPECT_EQ(chipTexts(), QStringList{tr("online_label")}) << locale;

        backend->refuseHttp(true);
        // The till's idle connection, closed under it, is found closed first: a
        // request sent on it could not tell whether the backend took it.
        EXPECT_FALSE(runTask(DioServices::probeBackend()));
        const DioResult r = runTask(DioServices().post(Json::object(), "api/auth/erp/counter/order/init"));
        EXPECT_TRUE(r.isUnreachable()) << locale;
        EXPECT_EQ(chipTexts(), QStringList{tr("offline_label")}) << locale;
        EXPECT_EQ(widgets->failed,
                  QStringList{tr("you_are_offline_label") + " / " + tr("switching_to_offline_mode_label")})
            << locale;

        backend->refuseHttp(false);
        EXPECT_TRUE(waitUntil([&] { return chipTexts() == QStringList{tr("online_label")}; })) << locale;
        delete page;
    }
}

// Back or Escape on the page starts the back step: the first press is
// recorded, a second one soon after closes the till.
TEST_F(HomeTest, EscapeOnThePageStartsTheBackStep) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    ensureRegistered<HomeController>();
    auto* page = new Home(&window);
    page->show();
    int closes = 0;
    common->closeApplication = [&] { ++closes; };
    common->lastBackPressTime.reset();
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return common->lastBackPressTime.has_value(); }));
    EXPECT_EQ(closes, 0);
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_EVENTUALLY_EQ(closes, 1);
}
