/*
 * Runs the entries of the home menu against controllers looked up in the registry, so the state
 * they change is shared with the top bar and the socket dispatcher. An entry typically checks the
 * connection, the permission or the open day, then resets what an earlier screen left behind, and
 * only then switches the module or starts a load. Where the closing callback stands among these
 * steps decides whether a refusal leaves the menu on screen. The coroutines take that callback by
 * value, because a reference could dangle once they are suspended.
 */
#include "modules/home/controllers/menu_actions.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/common_tab_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/menu_common.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "utils/detached_task.h"

#include <QPointer>

namespace home_menu {
namespace {

// Does nothing when no home controller is registered; callers go on with their remaining steps all
// the same.
void showModule(const char* code) {
    if (HomeController* home = registered<HomeController>()) home->moduleCode.set(QString::fromLatin1(code));
}

void leaveReservation() {
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = false;
}

} // namespace

bool liveOrdersShown() {
    // The same merchant types as the top bar's reservation button.
    return top_bar::reservationShown();
}

// The menu closes even when the answer is false: no open day, no common controller, or one
// destroyed while the lists were being rebuilt.
QCoro::Task<bool> syncData(CloseMenu close) {
    close();
    if (!top_bar::dayOpen()) co_return false;
    QPointer<CommonController> common = registered<CommonController>();
    if (!common) co_return false;
    // Each opening starts afresh: no backup offered, the history loaded
    // again on its tab, the pending tab shown over rebuilt lists.
    common->backupOrdersPath = QStringLiteral("");
    common->backupPaymentsPath = QStringLiteral("");
    common->backupReturnsPath = QStringLiteral("");
    common->isSyncHistoryLoaded = false;
    common->syncHistoryPage = sync_history_model::SyncDataListModel{};
    if (common->tabController) common->tabController->setIndex(0);
    co_await common->generateJsonforTble();
    // The controller may be gone after the wait; the QPointer is then null and no dialog is to
    // open.
    if (!common) co_return false;
    // Registered once only, so a second opening keeps the existing registration.
    if (!Registry::instance().isRegistered<CommonTabController>())
        Registry::instance().lazyPut<CommonTabController>();
    co_return true;
}

// The checks run in order: connection, permission, open day. With several failing, only the first
// one answers, and a day that is not open closes the menu.
void liveOrders(const CloseMenu& close) {
    // Refusals leave the menu open.
    if (!sales_reply::isOnline()) {
        top_bar::offlineToast();
        return;
    }
    if (!menu_common::liveOrderPermitted()) {
        top_bar::permissionToast();
        return;
    }
    if (!top_bar::dayOpen()) {
        close();
        return;
    }
    showModule("LIVEORDER");
    // From here the socket dispatcher hands order messages to the live board instead of the
    // self-order and table handling, so the flag is set before the load starts.
    if (HomeController* home = registered<HomeController>()) home->isLiveOrderBoardOpen = true;
    close();
    if (LiveOrderController* board = ensureRegistered<LiveOrderController>()) {
        // The tab is chosen before the load begins. The load runs detached, so this function
        // returns without waiting for it.
        board->selectedStatusTab = QStringLiteral("all_label");
        runDetached(board->initLiveOrder(), QStringLiteral("The live orders load"));
    }
}

void terminal(const CloseMenu& close) {
    if (!sales_reply::isOnline()) {
        close();
        top_bar::offlineToast();
        return;
    }
    top_bar::closeSocketViews();
    leaveReservation();
    top_bar::refreshCustomerDisplay();
    // The counters with the opening form closed, reloaded.
    top_bar::showCounters(true);
    close();
}

// Without an open day the report is never reached: the counters are shown instead.
QCoro::Task<> closeTerminal(CloseMenu close) {
    if (!sales_reply::isOnline()) {
        close();
        top_bar::offlineToast();
        co_return;
    }
    close();
    top_bar::closeSocketViews();
    top_bar::refreshCustomerDisplay();
    // Read before the day check because both paths use it. With no open day it is only passed on
    // to the counters and no toast appears; with an open day a missing permission ends in the
    // toast, after the reservation and receipt pages have been cleared.
    const bool permitted = top_bar::permitted(menu_common::kCloseTerminalCode);
    if (!top_bar::dayOpen()) {
        top_bar::showCounters(permitted);
        co_return;
    }
    leaveReservation();
    // The item pages of the last receipt are not printed with the report.
    if (Registry::instance().isCreated<SalesController>()) {
        if (SalesController* sales = registered<SalesController>()) {
            sales->receiptPageImages.clear();
            sales->receiptPageBytes.clear();
        }
    }
    if (!permitted) {
        top_bar::permissionToast();
        co_return;
    }
    showModule("CLOSE-TERMINAL");
    if (TerminalController* terminal = ensureRegistered<TerminalController>())
        co_await terminal->getCloseTerminalReport();
}

QCoro::Task<> invoiceList(CloseMenu close) {
    close();
    if (!top_bar::dayOpen()) co_return;
    if (CommonController* common = registered<CommonController>()) {
        common->reservationOrderView = false;
        common->isReservationOrder = false;
    }
    top_bar::closeSocketViews();
    // The factory must be registered before the lookup below, so that a sales controller can be
    // found even if none was used yet.
    SalesController::registerFactory();
    if (SalesController* sales = registered<SalesController>()) {
        sales->tableOrdersMode = false;
        sales->pendingSearch = QStringLiteral("");
        // The shared loader empties these lists too, but only after it has opened the screen;
        // emptied here, they hold no old rows at that moment.
        sales->invoices.clear();
        sales->invoicesShown.clear();
    }
    // Opening the list clears the cart, the order created in it included.
    co_await menu_common::loadInvoiceList();
}

// Closes the menu only after the switch has finished; with no language controller the menu stays
// open and nothing changes.
QCoro::Task<> language(bool arabic, CloseMenu close) {
    QPointer<LanguageController> languages = registered<LanguageController>();
    if (!languages) co_return;
    if (arabic)
        co_await languages->updateToArabic();
    else
        co_await languages->updateToEnglish();
    close();
}

QCoro::Task<> theme(CloseMenu close) {
    QPointer<ThemeController> themes = registered<ThemeController>();
    if (!themes) co_return;
    co_await themes->updateThemeStatus();
    close();
}

void support() {
    // A page that cannot be opened is noted on the console only.
    if (CommonController* common = registered<CommonController>()) common->onPressedWindows();
}

// Signs nobody out itself: true only lets the caller ask for confirmation, with the menu still
// open beneath.
bool signOut(const CloseMenu& close) {
    if (!sales_reply::isOnline()) {
        close();
        top_bar::offlineToast();
        return false;
    }
    return true;
}

} // namespace home_menu
