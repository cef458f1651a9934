/*
 * Carries out the taps on the mobile menu's entries. An entry passes its checks (till online,
 * permission held, day open, as far as it needs them), prepares the controllers of its module and
 * opens a named route; with no day open, those that need one go to the counters through
 * reloadCounters instead. Entries whose steps are awaited run through menu_common::runAlone under
 * their own name, the others start their loads detached and return at once. Controllers are looked
 * up in the registry and tested for null, and one that is used again after a wait is held in a
 * QPointer, since it may be gone by then.
 */
#include "modules/home/controllers/mobile_menu_actions.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/menu_common.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "routes/app_routes.h"
#include "utils/detached_task.h"
#include "utils/languages/app_locale.h"

#include <QDate>
#include <QPointer>

namespace mobile_menu {
namespace {

// Without a common controller the till counts as online, so the entry goes on rather than being
// refused.
bool tillOnline() {
    CommonController* common = registered<CommonController>();
    return !common || common->isOnline;
}

// Offline the entry is refused: the menu closes and the offline toast shows.
bool refusedOffline() {
    if (tillOnline()) return false;
    closeMenu();
    top_bar::offlineToast();
    return true;
}

// An entry that needs the backend and whose steps are awaited.
QCoro::Task<> onlineAlone(QString entry, QCoro::Task<> (*steps)()) {
    // The offline check comes before runAlone, so a refused tap never marks the entry as running.
    // The steps are plain functions without captures, so nothing has to be kept alive for them
    // during the wait.
    if (refusedOffline()) co_return;
    co_await menu_common::runAlone(entry, steps);
}

void openRoute(const QString& route) {
    if (Navigation* n = nav()) n->to(route);
}

// The live orders board and the tables view of the previous module close.
void leaveBoards() {
    if (HomeController* home = registered<HomeController>()) {
        home->isLiveOrderBoardOpen = false;
        home->isEatInTab = false;
    }
}

// Registers the factory ahead of the lookup, so an entry does not rely on another module having
// done it. Callers still test the result for null.
SalesController* salesController() {
    SalesController::registerFactory();
    return registered<SalesController>();
}

// The old reservation's id and delivery type are cleared first, then today's orders are awaited,
// and only after that do the module code, the reservation flag and the page follow. The settings
// start is detached, so the page does not wait for it.
QCoro::Task<> reservationSteps() {
    closeMenu();
    if (!top_bar::dayOpen()) {
        reloadCounters(Routes::terminal);
        co_return;
    }
    ensureRegistered<ReservationController>();
    if (SalesController* sales = salesController()) {
        sales->reservationId = QStringLiteral("");
        sales->reservationDeliveryType = QStringLiteral("");
    }
    QPointer<ReservationController> reservations = registered<ReservationController>();
    // The day is passed as year, month and day with leading zeros: 5 March 2025 gives
    // "2025-03-05".
    if (reservations)
        co_await reservations->getReservOrdersList(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (HomeController* home = registered<HomeController>()) home->moduleCode.set(QStringLiteral("RESERV"));
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = true;
    // Tested again because the controller may have been destroyed during the wait; the page opens
    // either way.
    if (reservations) runDetached(reservations->reservInitilaSettings(), QStringLiteral("the reservation start"));
    openRoute(Routes::mobileReservation);
}

QCoro::Task<> closeTerminalSteps() {
    closeMenu();
    // Checked before leaveBoards, so a refusal leaves the flags of the live orders board and the
    // tables view as they were.
    if (!top_bar::permitted(menu_common::kCloseTerminalCode)) {
        top_bar::permissionToast();
        co_return;
    }
    leaveBoards();
    if (!top_bar::dayOpen()) {
        reloadCounters(Routes::terminal);
        co_return;
    }
    // The page opens before the report is fetched, so the cashier is not kept waiting on the menu;
    // the update at the end redraws it once the report call has returned.
    openRoute(Routes::terminal + Routes::closeTerminal);
    QPointer<TerminalController> terminal = ensureRegistered<TerminalController>();
    if (!terminal) co_return;
    co_await terminal->getCloseTerminalReport();
    if (!terminal) co_return;
    // Once the day is closed, the reloaded counter list brings the cashier
    // back to the counters.
    terminal->isMobileCloseFlow = true;
    terminal->update({QStringLiteral("update-mobile-home"), QStringLiteral("bottom-sheet-update"),
                      QStringLiteral("panel-update"), QStringLiteral("mobile-home")});
}

// Unlike the reservation and close-terminal steps, these ask for no open day. The board is
// initialised before its route opens.
QCoro::Task<> liveOrderSteps() {
    closeMenu();
    if (!menu_common::liveOrderPermitted()) {
        top_bar::permissionToast();
        co_return;
    }
    if (TerminalController* terminal = registered<TerminalController>())
        terminal->openTerminalRequest.posTerminalCode = QStringLiteral("");
    QPointer<LiveOrderController> live = ensureRegistered<LiveOrderController>();
    if (live) co_await live->initLiveOrder();
    openRoute(Routes::liveOrderPending);
    // Set last, once the wait is over and the route is opened; leaveBoards takes it back when an
    // entry such as sales or close terminal is tapped.
    if (HomeController* home = registered<HomeController>()) home->isLiveOrderBoardOpen = true;
}

QCoro::Task<> invoiceListSteps() {
    closeMenu();
    // Emptied before the load, so the rows of an earlier visit do not stand in the list while the
    // first page is on its way.
    if (SalesController* sales = salesController()) sales->invoices.clear();
    co_await menu_common::loadInvoiceList();
}

// The menu is a dialog above the routes: left open, it would hide the page
// the entry opens.
QCoro::Task<> syncDataSteps() {
    closeMenu();
    co_await menu_common::refreshSyncData();
    openRoute(Routes::syncScreenMobile);
}

} // namespace

// Since it closes the dialog on top, call it before opening another dialog; called afterwards it
// would close the new one instead of the menu.
void closeMenu() {
    if (Feedback* f = feedback()) f->closeDialog();
}

// The chosen counter's code is emptied before the request starts. The route opens even when there
// is no terminal controller, and the caller picks it: the sales entry passes Routes::mobHome, the
// others Routes::terminal.
void reloadCounters(const QString& route) {
    if (TerminalController* terminal = ensureRegistered<TerminalController>()) {
        terminal->openTerminalRequest.posTerminalCode = QStringLiteral("");
        runDetached(terminal->getTerminalList(), QStringLiteral("the counter list load"));
    }
    openRoute(route);
}

// Passes on the top bar's rule, so both layouts offer reservations to the same merchant types.
bool reservationShown() {
    return top_bar::reservationShown();
}

// Shown while no auth controller exists. A "STORE" merchant gets live orders here although
// reservationShown refuses it.
bool liveOrderShown() {
    AuthController* auth = registered<AuthController>();
    return !auth || auth->merchantType != QLatin1String("FUEL");
}

// The switch position does not choose the language. Example: under Arabic the switch moves to on
// and the till turns to English; moved back to off under English, it turns to Arabic.
QCoro::Task<> onLanguageSwitch(bool on) {
    QPointer<LanguageController> language = registered<LanguageController>();
    if (!language) co_return;
    language->arabicSwitchOn = on;
    closeMenu();
    // The row names the language the cashier is not in ("English" under
    // Arabic), and the switch starts off whatever language the till opened
    // in; so a change of the switch turns to the language the row names,
    // whichever way it moved. Taking on for Arabic left an Arabic till in
    // Arabic at the first turn. The language in force is the one the
    // screens show.
    if (AppLocale::isRightToLeft(appLocale()))
        co_await language->updateToEnglish();
    else
        co_await language->updateToArabic();
    if (language) language->update({QStringLiteral("language-switch")});
}

void onOnlineSwitch(bool on) {
    menu_common::switchOnline(on, false);
}

// The reservation flags are dropped before any check, so a refused tap has left reservation mode
// too. There is no online check, so the entry also works offline.
void onSalesTap() {
    if (CommonController* common = registered<CommonController>()) {
        common->reservationOrderView = false;
        common->isReservationOrder = false;
    }
    closeMenu();
    if (!top_bar::permitted(top_bar::kSalesCode)) {
        top_bar::permissionToast();
        return;
    }
    leaveBoards();
    if (!top_bar::dayOpen()) {
        reloadCounters(Routes::mobHome);
        return;
    }
    SalesController* sales = salesController();
    if (!sales) return;
    // Take out whatever the merchant type: the mobile sales page starts there.
    sales->selectedOrderType = QStringLiteral("take_out_label");
    openRoute(Routes::sales);
    runDetached(sales->salesInitialization(), QStringLiteral("a fresh sale"));
    // A QCoro task runs up to its first wait as soon as it is called, so the sale start above has
    // already done its first part here. Clearing the flag now overrides whatever that part may
    // have set.
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = false;
    runDetached(sales->fetchProductItems(), QStringLiteral("the catalogue load"));
    // A close-day page left earlier may have set this flag; still set, it would make the next
    // counter list load send the cashier from the sales page back to the counters.
    if (TerminalController* terminal = registered<TerminalController>()) terminal->isMobileCloseFlow = false;
    sales->invoiceListMode = false;
}

// Asks for neither a permission nor an open day, since the counters are where the other entries
// send a cashier who has no day open.
void onTerminalTap() {
    if (refusedOffline()) return;
    closeMenu();
    leaveBoards();
    reloadCounters(Routes::terminal);
}

QCoro::Task<> onReservationTap() {
    return onlineAlone(kReservationEntry, reservationSteps);
}

void onReceiveCashTap() {
    if (refusedOffline()) return;
    // Checked while the menu is still open, so a refused cashier sees the toast and stays in the
    // menu; the sales and sales return entries close it first.
    if (!top_bar::permitted(top_bar::kReceiveCashCode)) {
        top_bar::permissionToast();
        return;
    }
    closeMenu();
    leaveBoards();
    if (!top_bar::dayOpen()) {
        reloadCounters(Routes::terminal);
        return;
    }
    ReceiveCashController* cash = ensureRegistered<ReceiveCashController>();
    openRoute(Routes::receiveCash);
    if (!cash) return;
    runDetached(cash->fetchReciveCashRequestList(), QStringLiteral("the cash request list load"));
    // Cleared without waiting for the list, so the page starts with no counter chosen and none
    // open.
    cash->selectedTerminalName = QStringLiteral("");
    cash->isTerminalOpen = false;
}

void onSalesReturnTap() {
    closeMenu();
    if (!top_bar::permitted(top_bar::kSalesReturnCode)) {
        top_bar::permissionToast();
        return;
    }
    leaveBoards();
    if (!top_bar::dayOpen()) {
        reloadCounters(Routes::terminal);
        return;
    }
    if (SalesController* sales = salesController()) {
        // Taken by reference, so clearing the item list empties the controller's own order and not
        // a copy.
        auto& order = sales->orderResponse.data;
        if (order && order->orderItemList)
            order->orderItemList->clear();
        else
            sales->hasOrderDetails = false;
        sales->returnInvoiceNumber = QStringLiteral("");
    }
    openRoute(Routes::sales + Routes::salesReturn);
}

QCoro::Task<> onCloseTerminalTap() {
    return onlineAlone(kCloseTerminalEntry, closeTerminalSteps);
}

QCoro::Task<> onLiveOrderTap() {
    return onlineAlone(kLiveOrderEntry, liveOrderSteps);
}

// Goes straight to runAlone without the offline check, so the steps run whether or not the till is
// online.
QCoro::Task<> onInvoiceListTap() {
    co_await menu_common::runAlone(kInvoiceListEntry, invoiceListSteps);
}

QCoro::Task<> onSyncDataTap() {
    co_await menu_common::runAlone(kSyncDataEntry, syncDataSteps);
}

// The menu closes only after the theme change has finished, and also when there is no theme
// controller.
QCoro::Task<> onThemeTap() {
    QPointer<ThemeController> theme = registered<ThemeController>();
    if (theme) co_await theme->updateThemeStatus();
    closeMenu();
}

void onSignOutTap() {
    if (refusedOffline()) return;
    closeMenu();
    CommonController* common = registered<CommonController>();
    // The menu is already closed here, so the confirmation becomes the top dialog. A 400 wide
    // mobile window gives a dialog of 280 (0.7), a 1600 wide one that is not mobile gives 400
    // (0.25); without a common controller 0.25 applies.
    menu_common::openSignOutConfirmation(common && common->isMobile ? 0.7 : 0.25);
}

} // namespace mobile_menu
