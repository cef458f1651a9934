#include "routes/state_binding.h"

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
#include "platform/registry.h"

// Only the first run registers anything: later runs make instances that the
// registry drops unstarted, so the first ones serve the whole run.
void GeneralBinding::dependencies() {
    auto& registry = Registry::instance();
    registry.putPermanent<LanguageController>(new LanguageController());
    registry.putPermanent<ThemeController>(new ThemeController());
    registry.putPermanent<AuthController>(new AuthController());
    registry.putPermanent<CustomerScreenController>(new CustomerScreenController());
}

void HomeBinding::dependencies() {
    auto& registry = Registry::instance();
    // The root registers HomeController lazily; that registration stays.
    registry.put<HomeController>(new HomeController());
    SalesController::registerFactory();
    registry.lazyPut<TerminalController>();
    registry.lazyPut<LiveOrderController>();
}

void SalesBinding::dependencies() {
    auto& registry = Registry::instance();
    registry.lazyPut<TerminalController>();
    registry.lazyPut<PaymentController>();
    // The one sales controller of the session: made here when no road made
    // it yet, and never disposed with a route.
    SalesController::registerFactory();
    registry.find<SalesController>();
}

void PaymentBinding::dependencies() {
    Registry::instance().put<PaymentController>(new PaymentController());
}

void ReceiveCashBinding::dependencies() {
    auto& registry = Registry::instance();
    registry.put<TerminalController>(new TerminalController());
    registry.lazyPut<ReceiveCashController>();
}
