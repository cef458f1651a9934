#include "routes/app_pages.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/offline_sync_mobile.h"
#include "common/screens/no_internet_screen.h"
#include "modules/authentication/screens/forgot_password_screens.h"
#include "modules/authentication/screens/login_screen.h"
#include "modules/customerscreen/screen/customer_screen_sales_init.h"
#include "modules/customerscreen/screen/customer_screen_sales_init_arabic.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/switch_user_alert.h"
#include "modules/live_order/live_order_mobile/live_order_mobile_home.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/payment_mobile/payment_mobile.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"
#include "modules/receivecash/views/receivecash_ui_mobile.h"
#include "modules/reservation/mobile/reservation_mobile_home.h"
#include "modules/sales/mobile_screens/mobile_return.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/sales/mobile_screens/mobile_store.h"
#include "modules/sales/screens/sales_pending.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "routes/app_routes.h"
#include "routes/state_binding.h"
#include "utils/theme_settings/app_theme.h"

#include <QPointer>

namespace {
// The receive-cash page builder puts a new PaymentController before its screen.
std::function<QWidget*(const QVariant&)> receiveCashScreen() {
    return [](const QVariant&) -> QWidget* {
        Registry::instance().put<PaymentController>(new PaymentController());
        return new ReceiveCashMobile();
    };
}

// The no-connection page: its retry returns to the screen whose request
// failed, which loads again when it is shown.
std::function<QWidget*(const QVariant&)> noInternetScreen() {
    return [](const QVariant&) -> QWidget* {
        return new NoInternetScreen([] {
            if (Navigation* n = nav()) n->back();
        });
    };
}

template <typename W> std::function<QWidget*(const QVariant&)> page() {
    return [](const QVariant&) -> QWidget* { return new W(); };
}

template <typename B> std::function<void()> binding() {
    return [] { B().dependencies(); };
}

// The home route in the mobile layout: the mobile page of the module the
// desktop home page shows, so that a window made narrow on the desktop home
// goes on where the cashier was. A module without a mobile page of its own
// keeps the home page.
std::function<QWidget*(const QVariant&)> homeMobilePage() {
    return [](const QVariant&) -> QWidget* {
        HomeController* home = registered<HomeController>();
        const QString module = home ? home->moduleCode() : QString();
        // The phone's sales page shows the self-order inbox in its body.
        if (module == QLatin1String("SALE") || module == QLatin1String("SELFORDER")) return new MobileSales();
        if (module == QLatin1String("TERMINAL")) return new MobileTerminal();
        if (module == QLatin1String("CLOSE-TERMINAL")) return new CloseTerminalMobile();
        if (module == QLatin1String("LIVEORDER")) return new LiveOrderHomeMobileView();
        if (module == QLatin1String("RESERV")) return new ReservationMobileHome();
        if (module == QLatin1String("RECEIVE-CASH")) return receiveCashScreen()(QVariant());
        if (module == QLatin1String("SALES-RETURN")) return new MobileReturn();
        return new Home();
    };
}

// A mobile route in the desktop layout: the home page showing the module
// that stands for it.
std::function<QWidget*(const QVariant&)> homeShowing(const QString& module) {
    return [module](const QVariant&) -> QWidget* {
        if (HomeController* home = ensureRegistered<HomeController>()) {
            // The self-order inbox is part of the phone's sales page: the wide
            // page goes on showing it.
            const bool inbox = module == QLatin1String("SALE") && home->moduleCode() == QLatin1String("SELFORDER");
            if (!inbox) home->moduleCode.set(module);
        }
        return new Home();
    };
}

// A phone page of a home module, and the home page showing it when the
// window is wide: the route keeps its place both ways.
RouteDef modulePhoneRoute(const QString& name, const QString& module,
                          std::function<QWidget*(const QVariant&)> own, std::function<void()> routeBinding) {
    // The phone page marks its module, so that the wide page shows it.
    auto marked = [module, own](const QVariant& arguments) -> QWidget* {
        if (HomeController* home = ensureRegistered<HomeController>()) home->moduleCode.set(module);
        return own(arguments);
    };
    return {name, marked, std::move(routeBinding), {}, homeShowing(module)};
}
} // namespace

QList<RouteDef> AppPages::routes() {
    using namespace Routes;
    return {
        {presentationOrder, page<CustomerScreenSalesInit>(), nullptr, {}},
        {presentationOrderArabic, page<CustomerScreenSalesInitArabic>(), nullptr, {}},
        {login,
         [](const QVariant&) -> QWidget* { return new LoginScreen(); },
         binding<GeneralBinding>(),
         {{forgetPassword, [](const QVariant&) -> QWidget* { return new ForgotPasswordScreen(); }, nullptr, {}},
          {forgetOtp, [](const QVariant&) -> QWidget* { return new ForgotOTPScreen(); }, nullptr, {}}}},
        {home,
         homeMobilePage(),
         binding<HomeBinding>(),
         {{pending, page<SalesPending>(), binding<SalesBinding>(), {}}},
         page<Home>()},
        {sales,
         page<MobileSales>(),
         binding<SalesBinding>(),
         {{store, page<MobileStore>(), binding<SalesBinding>(), {}},
          modulePhoneRoute(salesReturn, QStringLiteral("SALES-RETURN"), page<MobileReturn>(), binding<SalesBinding>()),
          modulePhoneRoute(receiveCash, QStringLiteral("RECEIVE-CASH"), receiveCashScreen(),
                           binding<ReceiveCashBinding>())},
         homeShowing(QStringLiteral("SALE"))},
        {terminal,
         page<MobileTerminal>(),
         binding<HomeBinding>(),
         {{closeTerminal, page<CloseTerminalMobile>(), binding<HomeBinding>(), {}, page<CloseTerminalScreen>()}},
         page<Terminal>()},
        modulePhoneRoute(mobileReservation, QStringLiteral("RESERV"), page<ReservationMobileHome>(), binding<HomeBinding>()),
        {paymentsList, page<PaymentMobile>(), binding<PaymentBinding>(), {}},
        {initial, [](const QVariant&) -> QWidget* { return new InitialLoadingScreen(); }, binding<GeneralBinding>(), {}},
        {switchLoadingScreen, page<SwitchUserLoadingScreen>(), binding<GeneralBinding>(), {}},
        {mobHome, page<MobileTerminal>(), binding<HomeBinding>(), {}, page<Terminal>()},
        {syncScreenMobile, page<OfflineSyncMobile>(), nullptr, {}},
        modulePhoneRoute(receiveCash, QStringLiteral("RECEIVE-CASH"), receiveCashScreen(), binding<ReceiveCashBinding>()),
        {noInternet, noInternetScreen(), nullptr, {}},
        // Without a saved user there is nobody to switch to: Login only closes.
        {switchUser, [](const QVariant&) -> QWidget* { return new SwitchUserAlert(std::nullopt); }, nullptr, {}},
        modulePhoneRoute(liveOrderPending, QStringLiteral("LIVEORDER"), page<LiveOrderHomeMobileView>(),
                         binding<HomeBinding>()),
    };
}

QWidget* AppPages::secondDisplayPage(const QString& route) {
    const QList<RouteDef> table = routes();
    for (const RouteDef& def : table) {
        if (def.name != route || !def.screen) continue;
        if (def.binding) def.binding();
        return def.screen(QVariant());
    }
    return nullptr;
}

void AppPages::followFormFactor(Navigator* navigator, CommonController* common, QObject* window) {
    if (!navigator || !common) return;
    QPointer<CommonController> c(common);
    navigator->setMobileLayoutQuery([c] { return c ? c->isMobile : true; });
    common->followWindow(window);
    onUpdate(common, {QStringLiteral("layout-switch")}, navigator, [navigator] { navigator->relayout(); });
}

void AppPages::followTheme(Navigator* navigator) {
    if (!navigator) return;
    navigator->setLookQuery([] { return AppTheme::instance().isDark() ? 1 : 0; });
    // A turn later: the change may come from a tap on the page itself (the
    // menu's theme tile) or from a page letting its own look go as it is
    // deleted, and the page is replaced whole.
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, navigator, [navigator] { navigator->relayout(); },
                     Qt::QueuedConnection);
}
