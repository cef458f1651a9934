#include "shell_fixture.h"

#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/navigator.h"
#include "routes/app_pages.h"

#include <QStackedWidget>

namespace {

// The route table over a stacked widget, as the root uses it.
class RoutesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        navigator.setRoutes(AppPages::routes());
        navigator.attach(&host);
    }
    void TearDown() override {
        Registry::instance().reset();
        ShellTest::TearDown();
    }
    QString screenName() const {
        // Built screens and placeholders alike carry their class name.
        QWidget* screen = navigator.currentScreen();
        return screen ? screen->objectName() : QString();
    }

    QStackedWidget host;
    Navigator navigator;
};

TEST_F(RoutesTest, EveryRouteNameOpensItsScreen) {
    const QList<QPair<QString, QString>> routes{
        {"/presentation-order", "CustomerScreenSalesInit"},
        {"/presentation-order-arabic", "CustomerScreenSalesInitArabic"},
        {"/auth/login", "LoginScreen"},
        {"/auth/login/auth/forget-password", "ForgotPasswordScreen"},
        {"/auth/login/auth/forget-otp", "ForgotOTPScreen"},
        // The home page stands for the module it shows: the counters at first.
        {"/home-module/home", "MobileTerminal"},
        {"/home-module/home/home-module/pending", "SalesPending"},
        {"/sales", "MobileSales"},
        {"/sales/home-module/store", "MobileStore"},
        {"/sales/home-module/return", "MobileReturn"},
        {"/sales/receive-cash", "ReceiveCashMobile"},
        {"/terminal", "MobileTerminal"},
        {"/terminal/close-terminal", "CloseTerminalMobile"},
        {"/mobile-reservation", "ReservationMobileHome"},
        {"/payments/list", "PaymentMobile"},
        {"/initial", "InitialLoadingScreen"},
        {"/switch-loading-screen", "SwitchUserLoadingScreen"},
        {"/mob-home", "MobileTerminal"},
        {"/sync-screen-mobile", "OfflineSyncMobile"},
        {"/receive-cash", "ReceiveCashMobile"},
        {"/no-internet", "NoInternetScreen"},
        {"/switch-user", "SwitchUserAlert"},
        {"/live-order-pending", "LiveOrderHomeMobileView"},
    };
    QStringList names;
    for (const auto& [route, screen] : routes) {
        names << route;
        EXPECT_TRUE(navigator.offAll(route)) << route.toStdString();
        EXPECT_EQ(navigator.currentRoute(), route);
        EXPECT_EQ(screenName(), screen) << route.toStdString();
    }
    names.sort();
    EXPECT_EQ(navigator.routeNames(), names);
    EXPECT_EQ(AppPages::routes().size(), 16);
}

// In the desktop layout a route with a page for each layout opens its
// desktop page; the mobile sales route is the home page on sales.
TEST_F(RoutesTest, TheDesktopLayoutOpensTheDesktopPageOfEachRouteThatHasOne) {
    navigator.setMobileLayoutQuery([] { return false; });
    const QList<QPair<QString, QString>> routes{
        {"/home-module/home", "Home"},
        {"/sales", "Home"},
        {"/terminal", "Terminal"},
        {"/terminal/close-terminal", "CloseTerminalScreen"},
        {"/mob-home", "Terminal"},
        // A route with one page shows it in either layout.
        {"/payments/list", "PaymentMobile"},
    };
    for (const auto& [route, screen] : routes) {
        EXPECT_TRUE(navigator.offAll(route)) << route.toStdString();
        EXPECT_EQ(screenName(), screen) << route.toStdString();
    }
    navigator.offAll("/sales");
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), QString("SALE"));
    EXPECT_TRUE(navigator.currentScreen()->findChild<QWidget*>("Sales"));
}

TEST_F(RoutesTest, AChildRouteRunsOnlyItsOwnBinding) {
    auto& registry = Registry::instance();
    // No binding: the parent's GeneralBinding does not run.
    navigator.to("/auth/login/auth/forget-password");
    EXPECT_FALSE(registry.isRegistered<LanguageController>());

    // ReceiveCashBinding and the page builder, not SalesBinding.
    navigator.to("/sales/receive-cash");
    EXPECT_TRUE(registry.isCreated<TerminalController>());
    EXPECT_TRUE(registry.isCreated<PaymentController>());
    EXPECT_TRUE(registry.isRegistered<ReceiveCashController>());
    // The receive-cash screen itself makes the controller it shows.
    EXPECT_TRUE(registry.isCreated<ReceiveCashController>());
    // The terminal controller registers a sales controller for first use;
    // SalesBinding would have made one.
    EXPECT_FALSE(registry.isCreated<SalesController>());

    // HomeBinding for the child of "/terminal".
    navigator.to("/terminal/close-terminal");
    EXPECT_TRUE(registry.isCreated<HomeController>());
    EXPECT_TRUE(registry.isRegistered<SalesController>());
    EXPECT_FALSE(registry.isCreated<SalesController>());
    EXPECT_TRUE(registry.isRegistered<LiveOrderController>());
}

TEST_F(RoutesTest, GeneralBindingKeepsItsControllersOnASecondLogin) {
    auto& registry = Registry::instance();
    navigator.offAll("/auth/login");
    auto* language = registry.find<LanguageController>();
    auto* theme = registry.find<ThemeController>();
    auto* auth = registry.find<AuthController>();
    auto* customer = registry.find<CustomerScreenController>();
    ASSERT_TRUE(language && theme && auth && customer);
    language->languageId = 1;

    navigator.offAll("/home-module/home");
    navigator.offAll("/auth/login");
    EXPECT_EQ(registry.find<LanguageController>(), language);
    EXPECT_EQ(registry.find<ThemeController>(), theme);
    EXPECT_EQ(registry.find<AuthController>(), auth);
    EXPECT_EQ(registry.find<CustomerScreenController>(), customer);
    EXPECT_EQ(language->languageId, 1);
    // Permanent: an explicit delete request leaves them.
    EXPECT_FALSE(registry.remove<LanguageController>());
}

TEST_F(RoutesTest, RouteOwnedControllersGoWithTheirRoute) {
    auto& registry = Registry::instance();
    navigator.offAll("/home-module/home");
    navigator.to("/payments/list");
    QPointer<PaymentController> payment = registry.find<PaymentController>();
    ASSERT_TRUE(payment);
    navigator.back();
    EXPECT_TRUE(payment.isNull());
    EXPECT_FALSE(registry.isRegistered<PaymentController>());

    // The sales binding's SalesController is permanent and survives its route
    // (when HomeBinding registered none before it).
    registry.reset();
    navigator.offAll("/no-internet");
    navigator.to("/sales");
    QPointer<SalesController> sales = registry.find<SalesController>();
    navigator.back();
    EXPECT_FALSE(sales.isNull());

    // A HomeController registered lazily before HomeBinding keeps that registration.
    registry.reset();
    registry.lazyPut<HomeController>();
    navigator.offAll("/terminal");
    EXPECT_TRUE(registry.isCreated<HomeController>());
}

} // namespace
