// What the taps of the desktop sales page do: the order-type tabs, the
// entries of the more menu and the item search dialog.
#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

// These translation keys are also the values kept in selectedOrderType. A changed text must be
// changed wherever the type is compared as well; saveReservation, for one, compares with the
// literal "eat_in_label".
const QString kPageTakeOut = QStringLiteral("take_out_label");
const QString kExternalService = QStringLiteral("external_service_label");
const QString kPageEatIn = QStringLiteral("eat_in_label");
const QString kInternalService = QStringLiteral("internal_service_label");
const QString kPageDriveThru = QStringLiteral("drive_thru_label");
const QString kPageDelivery = QStringLiteral("delivery_label");
const QString kReservation = QStringLiteral("reservation_label");
const QString kPagePending = QStringLiteral("pending_label");

// The translation of "01_rtl" tells the layout: "left" is the English one, and any other text
// makes the item search use the Arabic names.
bool isEnglishLayout() {
    return trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
}

// Empty without an auth controller, so that none of the merchant type comparisons below match.
QString merchantType() {
    AuthController* auth = registered<AuthController>();
    return auth ? auth->merchantType : QString();
}

// Without an auth controller nothing is permitted, which hides the four tabs that ask for a
// permission.
bool hasPermission(qint64 code) {
    AuthController* auth = registered<AuthController>();
    return auth && auth->hasPermission(code);
}

bool pageIsReservationOrder() {
    CommonController* common = registered<CommonController>();
    return common && common->isReservationOrder;
}

// The lower-cased name the search compares, or none (an entry without an
// Arabic name never matches in the Arabic layout).
QString englishKey(const StoreItemsModel& e) {
    return e.itemName.value_or(QString()).toLower();
}
QString arabicKey(const StoreItemsModel& e) {
    if (!e.globalInventoryItemMaster || !e.globalInventoryItemMaster->itemName) return QString();
    return e.globalInventoryItemMaster->itemName->toLower();
}

} // namespace

// The tabs come in the order they are appended. With all four permissions a SERVICE merchant gets
// TakeOut, EatIn and More, and a FUEL merchant gets EatIn and Pending.
QList<SalesController::OrderTab> SalesController::visibleOrderTabs() const {
    QList<OrderTab> tabs;
    const QString type = merchantType();
    // An order being paid must not change its type, and a STORE merchant has no order types: both
    // get an empty list.
    if (orderRequest.orderStatus == QLatin1String("PAYORDER") || type == QLatin1String("STORE")) return tabs;
    const bool fuel = type == QLatin1String("FUEL");
    const bool service = type == QLatin1String("SERVICE");
    if (hasPermission(729) && !fuel) tabs << OrderTab::TakeOut;
    if (hasPermission(731) && !fuel && !service) tabs << OrderTab::DriveThru;
    if (hasPermission(728)) tabs << OrderTab::EatIn;
    if (hasPermission(730) && !fuel && !service) tabs << OrderTab::Delivery;
    // Fuel merchants get the pending list directly in place of the more menu; while a reservation
    // is being ordered neither is offered.
    if (!pageIsReservationOrder()) tabs << (fuel ? OrderTab::Pending : OrderTab::More);
    return tabs;
}

// A tab can stand for two stored types, since SERVICE merchants keep the external or internal
// service key where others keep take-out or eat-in. Pending and More never report themselves as
// selected, even though the pending key is stored as the type.
bool SalesController::isOrderTabSelected(OrderTab tab) const {
    switch (tab) {
    case OrderTab::TakeOut:
        return selectedOrderType == kPageTakeOut || selectedOrderType == kExternalService;
    case OrderTab::DriveThru:
        return selectedOrderType == kPageDriveThru;
    case OrderTab::EatIn:
        return selectedOrderType == kPageEatIn || selectedOrderType == kInternalService;
    case OrderTab::Delivery:
        return selectedOrderType == kPageDelivery || selectedOrderType == kReservation;
    case OrderTab::Pending:
    case OrderTab::More:
        return false;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new tab is not handled.
    return false;
}

// Clears both flags together. While isReservationOrder is set, visibleOrderTabs leaves out its
// last tab, so leaving the mode brings that tab back at the next rebuild.
void SalesController::leaveReservationMode() {
    if (CommonController* common = registered<CommonController>()) {
        common->isReservationOrder = false;
        common->reservationOrderView = false;
    }
}

// Sets state only: the caller still has to empty the old rows, start the load and announce the
// change. The page kept here has to agree with the first page the callers request.
void SalesController::startPendingList() {
    pendingListPage = 1;
    showPendingList = true;
    invoiceListMode = false;
    pendingSearch = QString();
}

// Leaves the reservation mode whichever tab is tapped, then prepares the cart and type of that
// tab. The loads are detached, so this returns before their data has arrived and the updates here
// show only the switched state.
void SalesController::selectOrderTab(OrderTab tab) {
    leaveReservationMode();
    const bool service = merchantType() == QLatin1String("SERVICE");
    switch (tab) {
    case OrderTab::TakeOut:
        resetPrice();
        clearItemsFromCart();
        // Set before the load starts: a QCoro task runs at once up to its first suspension, so
        // anything it reads of the type there is already the new one.
        selectedOrderType = service ? kExternalService : kPageTakeOut;
        invoiceListMode = false;
        sales_reply::detach(fetchProductItems(), "the catalogue load");
        update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
        break;
    case OrderTab::DriveThru:
        resetPrice();
        clearItemsFromCart();
        invoiceListMode = false;
        update({QStringLiteral("cart-update")});
        selectedOrderType = kPageDriveThru;
        sales_reply::detach(fetchProductItems(), "the catalogue load");
        update({QStringLiteral("sales-types")});
        break;
    case OrderTab::EatIn: {
        resetPrice();
        invoiceListMode = false;
        clearItemsFromCart();
        // The home controller is optional here; without it only the flag is skipped and the tab
        // still switches.
        if (homeController) homeController->isEatInTab = true;
        selectedOrderType = service ? kInternalService : kPageEatIn;
        // The cart panels name the new type (the clearing above announced
        // the old one).
        update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
        TerminalListRequestModal request;
        request.companyCode = authController ? authController->companyCode : QString();
        request.branchCode = authController ? authController->branchCode : QString();
        sales_reply::detach(fetchTable(request), "the table list load");
        break;
    }
    case OrderTab::Delivery:
        // Prices stay: the chosen company may set its own list.
        invoiceListMode = false;
        clearItemsFromCart();
        selectedOrderType = kPageDelivery;
        sales_reply::detach(fetchDeliveryList(), "the delivery company load");
        update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
        break;
    case OrderTab::Pending:
        startPendingList();
        resetPrice();
        // The clearing is handed the pending key because selectedOrderType still holds the
        // previous type at this point.
        clearItemsFromCart(kPagePending);
        selectedOrderType = kPagePending;
        // Both the loaded and the shown rows go before the load starts, so no order of an earlier
        // list stays on screen while it runs.
        pendingOrders.clear();
        pendingOrdersShown.clear();
        // The lambda captures nothing on purpose: its parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda at the end of this statement.
        // The QPointer covers a controller that is deleted.
        sales_reply::detach(
            [](QPointer<SalesController> self, PendingOrderListRequestModel r) -> QCoro::Task<> {
                if (self) co_await self->getPendingOrdersListLite(r);
            }(this, pendingPageRequest(1, QStringLiteral("DESC"))),
            "the pending list load");
        update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"),
                QStringLiteral("sales-types")});
        break;
    // Opening the menu keeps the cart and the order type; only the reservation mode is left and
    // the panels are told.
    case OrderTab::More:
        update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"),
                QStringLiteral("sales-types")});
        break;
    }
}

// Reaches the same list as the Pending tab, but also empties orderListResponse and leaves out the
// resetPrice call that the tab makes.
void SalesController::openPendingFromMenu() {
    startPendingList();
    leaveReservationMode();
    clearItemsFromCart(kPagePending);
    selectedOrderType = kPagePending;
    orderListResponse.data = Json::array();
    pendingOrders.clear();
    pendingOrdersShown.clear();
    sales_reply::detach(
        [](QPointer<SalesController> self, PendingOrderListRequestModel r) -> QCoro::Task<> {
            if (self) co_await self->getPendingOrdersListLite(r);
        }(this, pendingPageRequest(1, QStringLiteral("DESC"))),
        "the pending list load");
    update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"),
            QStringLiteral("sales-types")});
}

// The empty text shows the whole catalogue and prepares the lower-cased names before the first
// keystroke.
void SalesController::openItemSearch() {
    leaveReservationMode();
    searchItems(QString());
}

void SalesController::openSelfOrders() {
    leaveReservationMode();
    if (homeController) homeController->hasNewActivity = false;
    // Registers the controller when there is none yet, so the list can be loaded before the
    // self-order view has been opened.
    SelfOrderController* selfOrders = ensureRegistered<SelfOrderController>();
    if (selfOrders)
        sales_reply::detach(
            [](QPointer<SelfOrderController> s) -> QCoro::Task<> {
                if (s) co_await s->getSelfOrdersList();
            }(selfOrders),
            "the self-order list load");
    if (homeController) {
        homeController->moduleCode.set(QStringLiteral("SELFORDER"));
        homeController->isSelfOrderView.set(true);
    }
    orderListResponse.data = Json::array();
    if (homeController) homeController->update({QStringLiteral("new-self-order")});
    update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"),
            QStringLiteral("sales-types")});
}

// Row i of searchKeysSource_ belongs to entry i of both key lists. The keys are kept while the
// catalogue still shares its data with the list they were made from and their number equals its
// size; otherwise both lists are built again.
void SalesController::prepareSearchKeys() {
    // The names are lower-cased once per catalogue, not at every keystroke;
    // the entries are taken again all the same, as a price list may have
    // changed the catalogue they read.
    const bool ready = searchKeysSource_.isSharedWith(restaurantItems) &&
                       searchKeysEn_.size() == size_t(restaurantItems.size());
    // Must come after the comparison above: assigned earlier, the source would be compared with
    // itself and outdated keys would pass as ready.
    searchKeysSource_ = restaurantItems;
    if (ready) return;
    searchKeysEn_.clear();
    searchKeysAr_.clear();
    searchKeysEn_.reserve(size_t(restaurantItems.size()));
    searchKeysAr_.reserve(size_t(restaurantItems.size()));
    // Both lists grow by one at each turn, with an empty key for a missing name. Skipping such an
    // item would shift the later keys: a gap at row 2 would make the key of row 3 point to row 2.
    for (qsizetype i = 0; i < restaurantItems.size(); ++i) {
        const StoreItemsModel& item = restaurantItems.item(i);
        searchKeysEn_.append(englishKey(item));
        searchKeysAr_.append(arabicKey(item));
    }
}

// Matches the beginning of a name, without regard to case: "Ch" becomes "ch" and finds "Chicken
// wrap" but not "Grilled chicken".
void SalesController::searchItems(const QString& text) {
    if (catalogueIsPartial()) {
        // Searched when the whole catalogue is read: the first group alone
        // would answer "none" for an item of another group. Nothing shows
        // meanwhile, so no row can be tapped that the full answer moves.
        itemSearchAwaitingCatalogue_ = text;
        searchResults.clear();
        update({QStringLiteral("item-list")});
        return;
    }
    // Prepared when the dialog opens (an empty text), so typing finds them ready.
    prepareSearchKeys();
    ItemSearchView view;
    // The searched list is shared with the catalogue: the results are
    // positions in it, nothing is copied.
    view.entries = searchKeysSource_;
    if (text.isEmpty()) {
        // The flag stands for the full list, so rows stays empty instead of naming every position.
        view.all = true;
    } else {
        // Only the names of the current layout are searched; an English name typed in the Arabic
        // layout is not looked up.
        const ItemSearchKeys& keys = isEnglishLayout() ? searchKeysEn_ : searchKeysAr_;
        const QString pattern = text.toLower();
        // Going upwards keeps the results in catalogue order.
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys.startsWith(i, pattern)) view.rows.push_back(qsizetype(i));
    }
    searchResults = std::move(view);
    update({QStringLiteral("item-list")});
}

// The index is a position in the shown results, not in the catalogue. One out of range adds
// nothing, yet the results are still emptied and the panels told.
QCoro::Task<> SalesController::pickSearchResult(int index) {
    QPointer<SalesController> self(this);
    if (index >= 0 && index < searchResults.size()) {
        try {
            co_await addItemsTocart(searchResults.at(index));
        } catch (const std::exception& e) {
            // The dialog is closed and the lists emptied all the same.
            qWarning("An entry of the item search could not be added: %s", e.what());
        }
        // The controller may have been deleted while the item was being added, so no member may be
        // touched before this check.
        if (!self) co_return;
    }
    update({QStringLiteral("item-list")});
    searchResults.clear();
    update({QStringLiteral("item-list"), QStringLiteral("cart-update"),
            QStringLiteral("pending-order-update"), QStringLiteral("sales-types")});
}
