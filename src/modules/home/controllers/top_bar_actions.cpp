/*
 * Carries out the taps on the desktop top bar's module buttons by setting the home controller's
 * module code, not by opening routes. A handler resets the state of the module before, tests for
 * an open day and then for the permission, and starts its loads detached so that the view changes
 * at once. With no day open, sales, receive cash and sales return hand over to showCounters, which
 * also decides about the permission toast; reservation simply stops. The day, permission and toast
 * helpers serve the mobile menu as well.
 */
#include "modules/home/controllers/top_bar_actions.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace top_bar {
namespace {

// Takes translation keys, not finished text, and translates them at the call, so the toast follows
// the language in force. The text is the main argument of showOKtoast and the title goes into its
// options.
void failedToast(const char* title, const char* text) {
    showOKtoast(trKey(QString::fromLatin1(text)),
                {.title = trKey(QString::fromLatin1(title)), .toastType = ToastType::FAILED});
}

// Does nothing without a home controller, so the handlers can call it unchecked.
void setModule(const char* code) {
    if (HomeController* home = registered<HomeController>()) home->moduleCode.set(QString::fromLatin1(code));
}

void notReservation() {
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = false;
}

SalesController* sales() {
    SalesController::registerFactory();
    return registered<SalesController>();
}

} // namespace

void offlineToast() {
    failedToast("error_label", "you_are_offline_label");
}

void permissionToast() {
    failedToast("permission_required_label", "contact_admin_label");
}

// The views of the previous module that follow the socket are closed.
void closeSocketViews() {
    if (HomeController* home = registered<HomeController>()) {
        home->isSelfOrderView.set(false);
        home->isLiveOrderBoardOpen = false;
        home->isEatInTab = false;
    }
}

// No day open: the counter view with its opening form closed and the
// counters reloaded, when the cashier is permitted.
void showCounters(bool allowed) {
    // The form is closed and the counter list requested before allowed is looked at, so both
    // happen on a refusal too; allowed only decides between changing the view and showing the
    // toast.
    if (TerminalController* terminal = ensureRegistered<TerminalController>()) {
        terminal->showCashPicker = false;
        terminal->update({QStringLiteral("open-terminal")});
        sales_reply::detach(terminal->getTerminalList(), "the counter list load");
    }
    if (allowed)
        setModule("TERMINAL");
    else
        permissionToast();
}

// Registration is tested before the lookup, so the question can be asked before the terminal
// module is in use. One missing id is enough for no: a counter id with an empty shift id gives
// false.
bool dayOpen() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<TerminalController>()) return false;
    TerminalController* terminal = registry.find<TerminalController>();
    return terminal && !terminal->terminalId.isEmpty() && !terminal->shiftId.isEmpty();
}

// Without an auth controller every code is refused.
bool permitted(qint64 code) {
    AuthController* auth = registered<AuthController>();
    return auth && auth->hasPermission(code);
}

bool returnAllowedByMerchant() {
    AuthController* auth = registered<AuthController>();
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the function. No controller, no setting or a value other than "Y" all
    // end in false.
    const auto& setting = auth ? auth->merchantDetailsModel.setting : std::nullopt;
    return setting && setting->posReturnSuperPermission == QStringLiteral("Y");
}

bool returnPermitted() {
    return returnAllowedByMerchant() && permitted(kSalesReturnCode);
}

// Without an auth controller the type is empty and matches neither name, so the button shows;
// "RESTAURANT" shows it too, "STORE" hides it.
bool reservationShown() {
    AuthController* auth = registered<AuthController>();
    const QString type = auth ? auth->merchantType : QString();
    return type != QLatin1String("FUEL") && type != QLatin1String("STORE");
}

// The offline and day checks come before any change, so a tap that ends there leaves the current
// module and the reservation flag untouched.
void onReservationTap() {
    if (!sales_reply::isOnline()) {
        offlineToast();
        return;
    }
    // Reservations belong to an open day; without one the tap does nothing.
    if (!dayOpen()) return;
    if (SalesController* s = sales()) s->reservationId = QStringLiteral("");
    // The controller has to be registered before the lookup below, which otherwise would find none
    // on the first tap.
    if (!Registry::instance().isRegistered<ReservationController>())
        Registry::instance().lazyPut<ReservationController>();
    if (ReservationController* reservations = registered<ReservationController>())
        sales_reply::detach(reservations->reservInitilaSettings(), "the reservation start");
    // The start above has already run to its first wait, so this clears the delivery type after
    // that first part and not before it.
    if (SalesController* s = sales()) s->reservationDeliveryType = QStringLiteral("");
    setModule("RESERV");
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = true;
}

// Leaves reservation mode and closes the socket views before any check, so a refused tap has done
// so too. Being offline does not stop it.
void onSalesTap() {
    if (CommonController* common = registered<CommonController>()) {
        common->reservationOrderView = false;
        common->isReservationOrder = false;
        common->update({QStringLiteral("res-view")});
    }
    closeSocketViews();
    if (!dayOpen()) {
        showCounters(permitted(kSalesCode));
        return;
    }
    // The fresh sale starts before the permission is tested; a cashier without the code gets the
    // toast and stays on the current module, but the sale is reset all the same.
    SalesController* s = sales();
    if (s) {
        sales_reply::detach(s->salesInitialization(), "a fresh sale");
        s->resetPrice();
    }
    if (permitted(kSalesCode))
        setModule("SALE");
    else
        permissionToast();
    // The order type starts again even when sales are refused.
    AuthController* auth = registered<AuthController>();
    const QString type = auth ? auth->merchantType : QString();
    // Tested only here, so the module change or the toast above happens even without a sales
    // controller.
    if (!s) return;
    // "RESTAURANT", "SERVICE" and "STORE" start with take out, "FUEL" with eat in; another type
    // keeps the order type it had. A store also turns delivery off and takes its own view mode, so
    // more parts of the screen are told to update.
    if (type == QLatin1String("RESTAURANT") || type == QLatin1String("SERVICE")) {
        s->selectedOrderType = QStringLiteral("take_out_label");
        s->update({QStringLiteral("sales-types")});
    } else if (type == QLatin1String("STORE")) {
        s->selectedOrderType = QStringLiteral("take_out_label");
        s->isDelivery = false;
        s->storeViewMode = QStringLiteral("STORE");
        s->update({QStringLiteral("sales-types"), QStringLiteral("pending-view"),
                   QStringLiteral("pending-order-update"), QStringLiteral("update-mobile-home"),
                   QStringLiteral("cart-update")});
    } else if (type == QLatin1String("FUEL")) {
        s->selectedOrderType = QStringLiteral("eat_in_label");
        s->update({QStringLiteral("sales-types")});
    }
}

void onReceiveCashTap() {
    if (!sales_reply::isOnline()) {
        offlineToast();
        return;
    }
    if (!Registry::instance().isRegistered<ReceiveCashController>())
        Registry::instance().lazyPut<ReceiveCashController>();
    notReservation();
    closeSocketViews();
    // Returning after showCounters matters: it has already shown the toast for a cashier without
    // the code, and going on would show a second one.
    if (!dayOpen()) {
        showCounters(permitted(kReceiveCashCode));
        return;
    }
    if (!permitted(kReceiveCashCode)) {
        permissionToast();
        return;
    }
    setModule("RECEIVE-CASH");
    if (ReceiveCashController* cash = registered<ReceiveCashController>()) {
        sales_reply::detach(cash->fetchReciveCashRequestList(), "the cash request list load");
        // Cleared after the list load has started and without waiting for it, so the view opens
        // with no counter chosen.
        cash->selectedTerminalName = QStringLiteral("");
        cash->isTerminalOpen = false;
    }
}

// Does not ask whether the till is online. Both places that decide use returnPermitted, so the
// merchant's "Y" and the cashier's code are needed together: a merchant with "Y" and a cashier
// without 590 gives the toast.
void onSalesReturnTap() {
    notReservation();
    closeSocketViews();
    if (!dayOpen()) {
        showCounters(returnPermitted());
        return;
    }
    if (SalesController* s = sales()) {
        sales_reply::detach(s->salesInitialization(), "a fresh sale");
        // The return screen starts empty: no invoice, no ticked lines.
        s->resetReturn();
    }
    if (returnPermitted())
        setModule("SALES-RETURN");
    else
        permissionToast();
}

} // namespace top_bar
