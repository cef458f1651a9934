/*
 * Loads a day's reservations and the counter orders from the backend, turns both into shared rows
 * and fills the lists the live orders board draws. A board start or refresh awaits the loads one
 * after the other. The counter load sorts its rows by delivery status and then has
 * showPendingOrderItems copy the chosen tab into the shown lists. Run and load counters decide
 * after each await whether the work is still current, so an overtaken coroutine returns without
 * touching shared state. Failed loads put back the lists they emptied.
 */
#include "modules/live_order/controllers/live_order_controller.h"

#include "common/controllers/common_controller.h"
#include "common/models/delivery_type.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QPointer>
#include <cmath>

namespace {

const QString kLiveListPath = QStringLiteral("api/auth/erp/counter/list-pending-orders");
const QString kBoardReservationsPath = QStringLiteral("api/online/counter/reservation/list");

// The header colour, status time text and status list of a sorted row.
struct LiveStatusPlace {
    quint32 color;
    // Both are pointers to members, so one place can be worked out without a row or a controller
    // and applied to either later.
    OptText LiveOrderList::*timeText;
    QList<LiveOrderController::Row> LiveOrderController::*list;
};
// A missing status counts as 0 and takes the default: pending colour and order time, but filed in
// the delivered list. Status 2, for example, gives the accepted colour, orderAcceptTimeStr and
// acceptedOrderList.
LiveStatusPlace liveStatusPlace(const OptInt& status) {
    switch (status.value_or(0)) {
    case 1:
        return {LiveOrderList::kPendingColor, &LiveOrderList::orderTimeStr, &LiveOrderController::pendingOrderList};
    case 2:
        return {LiveOrderList::kAcceptedColor, &LiveOrderList::orderAcceptTimeStr,
                &LiveOrderController::acceptedOrderList};
    case 3:
        return {LiveOrderList::kReadyColor, &LiveOrderList::orderReadyTimeStr, &LiveOrderController::readyOrderList};
    case 4:
        return {LiveOrderList::kDeliveredColor, &LiveOrderList::orderDeliveryTimeStr,
                &LiveOrderController::deliveredOrderList};
    default:
        return {LiveOrderList::kPendingColor, &LiveOrderList::orderTimeStr, &LiveOrderController::deliveredOrderList};
    }
}

// Empty when no AuthController is registered; callers that compare it with "SERVICE" then take the
// ordinary delivery type tables.
QString liveMerchantType() {
    AuthController* auth = Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    return auth ? auth->merchantType : QString();
}

} // namespace

// A board made for a print or a socket message must not empty the cart the
// cashier is ringing up: only the board's own state is cleared.
void LiveOrderController::onInit() { clearBoard(); }

// The log line comes before the early return, so a failure the REST client has already shown to
// the cashier is still logged. what only names the list in that log line.
void LiveOrderController::reportFailedLoad(const DioResult& reply, const char* what) {
    qWarning("Live orders: the %s load failed (HTTP status %d)", what, reply.statusCode());
    // The REST client has warned of the VPN, or of a reply that never came
    // whole, itself.
    if (reply.isVpnRefused() || reply.cashierTold()) return;
    showOKtoast(sales_reply::failureText(reply),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

QCoro::Task<> LiveOrderController::initLiveOrder() {
    // The controller can be destroyed while a request is awaited. After each co_await self must be
    // tested first, because boardRuns_ is itself a member and may only be read while the object
    // lives.
    QPointer<LiveOrderController> self(this);
    showOrderDetails = false;
    if (Registry::instance().isRegistered<CommonController>()) {
        CommonController* common = registered<CommonController>();
        common->isReservationOrder = false;
        common->reservationOrderView = false;
    }
    update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types")});
    clearItemsFromCart();
    // Takes over from any older start or refresh. If this run is 5 and a refresh begun during an
    // await makes boardRuns_ 6, this run finds 5 != 6 and returns before its next load.
    const quint64 run = ++boardRuns_;
    // The reservations must come before the counter orders: their load empties visibleOrderList,
    // and the counter load ends by filling it. The reservation tab's rows are also built from
    // reservationList at that point. In the other order the board would lose the rows just listed.
    co_await getReservOrdersList(currentDay().toString(dateFormat));
    if (!self || run != boardRuns_) co_return;
    LivePendingOrderListRequestModel request;
    if (Registry::instance().isRegistered<AuthController>()) {
        AuthController* auth = registered<AuthController>();
        request.companyCode = auth->companyCode;
        request.branchCode = auth->branchCode;
    }
    request.status = QStringLiteral("ALL");
    co_await getLiveOrdersList(request);
    if (!self || run != boardRuns_) co_return;
    co_await getJahizOrdersList(request);
}

QCoro::Task<> LiveOrderController::refreshLiveOrders(LivePendingOrderListRequestModel request) {
    QPointer<LiveOrderController> self(this);
    const quint64 run = ++boardRuns_;
    // The flag goes down when a reservation load begins and up only when its reply has been read,
    // so a load still under way is asked for again here and its older reply is dropped.
    if (!reservationsListed_) {
        // Named first: a conditional's temporary inside a co_await is not
        // destroyed reliably by every compiler.
        QString day = reservationDay_;
        // The day last asked for is kept, so a refresh does not move the cashier from a chosen
        // date back to today; today serves only when no day was asked for yet.
        if (day.isEmpty()) day = currentDay().toString(dateFormat);
        co_await getReservOrdersList(std::move(day));
        if (!self || run != boardRuns_) co_return;
    }
    co_await getLiveOrdersList(request);
    if (!self || run != boardRuns_) co_return;
    if (!jahezListed_) co_await getJahizOrdersList(request);
}

QCoro::Task<> LiveOrderController::getLiveOrdersList(LivePendingOrderListRequestModel request) {
    QPointer<LiveOrderController> self(this);
    // Numbered separately from boardRuns_, since this load can also be called outside a start or
    // refresh.
    const quint64 load = ++counterLoads_;
    // Kept for a load that fails: the board goes on showing what it had.
    const QList<Row> before[] = {pendingOrderList, acceptedOrderList, readyOrderList, deliveredOrderList};
    isLoading = true;
    pendingOrderList.clear();
    acceptedOrderList.clear();
    readyOrderList.clear();
    deliveredOrderList.clear();
    update({QStringLiteral("live-order"), QStringLiteral("live-order-update")});

    const DioResult reply = co_await DioServices().post(request.toJson(), kLiveListPath);
    // A load started since has the newer rows: this reply is dropped.
    if (!self || load != counterLoads_) co_return;

    // Restores the four status lists only. The all list needs no restoring, because
    // liveOrderResponse.data is replaced only once a reply has been accepted.
    const auto keepPrevious = [&] {
        pendingOrderList = before[0];
        acceptedOrderList = before[1];
        readyOrderList = before[2];
        deliveredOrderList = before[3];
    };
    const DioResponse* response = reply.response();
    if (response && response->statusCode == 200) {
        liveOrderResponse.status = response->statusCode;
        liveOrderResponse.message = response->statusMessage;
        const Json* data = sales_reply::data(reply);
        // Here "responseCode" 0 is a valid empty answer and not a failure, so the status lists
        // stay empty and previous rows are not brought back.
        if (sales_reply::responseCode(reply.data()) == 0) {
            // No orders today: nothing of an earlier reply stays listed.
            liveOrderResponse.data = QList<Row>();
            showPendingOrderItems();
            update({QStringLiteral("live-view"), QStringLiteral("live-order-update")});
        } else {
            QList<LiveOrderList> decoded;
            QStringList unread;
            bool read = false;
            try {
                // Single unreadable orders are gathered in unread and the rest are kept; a
                // WireError rejects the whole list, and read stays false so that the previous
                // lists return.
                decoded = pendingordersFromJsonPend(data ? *data : Json(), liveMerchantType(), &unread);
                read = true;
            } catch (const WireError& e) {
                qWarning("Live orders: the counter list could not be read: %s", e.what());
            }
            // An order the till cannot read is left off the board; the others show.
            for (const QString& reason : unread)
                qWarning("Live orders: a counter order could not be read and is not shown: %s", qUtf8Printable(reason));
            if (read) {
                QList<Row> rows;
                rows.reserve(decoded.size());
                // Walks backwards so the last order of the reply heads the board: A, B, C becomes
                // C, B, A. Each order is moved into its shared row, so decoded must not be used
                // after this loop.
                for (auto it = decoded.rbegin(); it != decoded.rend(); ++it)
                    rows.append(std::make_shared<LiveOrderList>(std::move(*it)));
                for (const Row& row : rows) {
                    const LiveStatusPlace place = liveStatusPlace(row->deliveryStatus);
                    row->statusColor = place.color;
                    // A row without its time text shows none; the sort goes on.
                    row->statusTimeStr = ((*row).*place.timeText).value_or(QString());
                    // A cancelled row enters no status list but stays in rows. With delivery
                    // status 2 and order status "C" it gets the accepted colour and is listed
                    // under "all_label" only.
                    if (row->orderStatus != QStringLiteral("C")) (this->*place.list).append(row);
                }
                liveOrderResponse.data = rows;
                // Must follow the assignment of liveOrderResponse.data, which the "all_label" tab
                // reads. This load empties only the status lists; tabOrderList and
                // visibleOrderList are appended to as they stand.
                showPendingOrderItems();
                update({QStringLiteral("live-view"), QStringLiteral("live-order-update")});
            } else {
                keepPrevious();
            }
        }
    } else {
        liveOrderResponse.status = reply.statusCode();
        liveOrderResponse.message = sales_reply::message(reply);
        keepPrevious();
        reportFailedLoad(reply, "counter order");
    }
    // An overtaken load has returned before this point, so it cannot end the loading view of the
    // newer load.
    isLoading = false;
    update({QStringLiteral("pending-order")});
}

void LiveOrderController::showPendingOrderItems() {
    const QString& tab = selectedStatusTab;
    QList<Row> rows;
    bool listed = true;
    // This tab mixes orders of every status, so no single next step fits and deliveryStatus keeps
    // its value; the other known tabs each set it.
    if (tab == QLatin1String("all_label")) {
        rows = liveOrderResponse.data.value_or(QList<Row>());
        statusButtonLabel = QStringLiteral("accept_label");
    } else if (tab == QLatin1String("pending_label")) {
        rows = pendingOrderList;
        deliveryStatus = QStringLiteral("2");
        statusButtonLabel = QStringLiteral("accept_label");
    } else if (tab == QLatin1String("accepted_label")) {
        rows = acceptedOrderList;
        deliveryStatus = QStringLiteral("3");
        statusButtonLabel = QStringLiteral("order_ready_label");
    } else if (tab == QLatin1String("order_ready_label")) {
        rows = readyOrderList;
        deliveryStatus = QStringLiteral("4");
        statusButtonLabel = QStringLiteral("delivered_label");
    } else if (tab == QLatin1String("delivered_label")) {
        rows = deliveredOrderList;
        deliveryStatus = QStringLiteral("5");
        statusButtonLabel = QStringLiteral("reject_label");
    } else if (tab == QLatin1String("reservation_label")) {
        // Reservations without items are skipped, which also keeps reservationRow's precondition:
        // it dereferences reservationItems unchecked.
        for (const ReservationListModel& reservation : reservationList)
            if (reservation.reservationItems && !reservation.reservationItems->isEmpty())
                rows.append(reservationRow(reservation));
        deliveryStatus = QStringLiteral("5");
        statusButtonLabel = QStringLiteral("accept_label");
    } else {
        // An unknown tab leaves the lists, the step and the button label as they were; only
        // "pending-order-update" is sent.
        listed = false;
    }
    if (listed) {
        // Both lists receive the same shared rows, so a filter can narrow visibleOrderList while
        // tabOrderList keeps the full tab for resetList.
        tabOrderList.append(rows);
        visibleOrderList.append(rows);
        update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types")});
    }
    update({QStringLiteral("pending-order-update")});
}

// Dresses a reservation as a counter order so that the board can draw both alike. reservationItems
// must be set. Each call makes a new row, so listing the tab again gives different objects for the
// same reservation.
LiveOrderController::Row LiveOrderController::reservationRow(const ReservationListModel& reservation) {
    auto row = std::make_shared<LiveOrderList>();
    row->statusColor = LiveOrderList::kPendingColor;
    row->serviceTypeIcon = QStringLiteral("settings");
    const QString code = reservation.deliveryType.value_or(QString());
    QList<OrderItems> lines;
    for (const ReservationItems& item : *reservation.reservationItems) {
        OrderItems line;
        line.itemName = item.itemName;
        line.itemNamewithtAR = item.itemNameAr;
        // A missing price stays missing and does not turn into "0".
        const OptText price = item.itemUnitPrice ? OptText(plainNum(*item.itemUnitPrice)) : OptText();
        line.itemPrice = price;
        line.itemUnitPrice = price;
        line.orderItemId = item.itemId;
        line.deliveryType = reservation.deliveryType;
        line.itemTotal = item.itemTotal;
        line.itemNotes = QList<AdditionalNotes>();
        lines.append(line);
    }
    row->orderItemList = lines;
    // The reservation's own id stands in when the backend gave no display id.
    row->displayOrderId = reservation.displayOrderId ? reservation.displayOrderId : reservation.reservationId;
    row->reservationFrom = reservation.reservationFromDateTime;
    row->reservationTo = reservation.reservationToDateTime;
    // A reservation has no time of ordering here; the start of its slot fills both the order time
    // and the status time.
    row->orderTimeStr = reservation.reservationFromDateTime;
    row->statusTimeStr = reservation.reservationFromDateTime.value_or(QString());
    const bool service = liveMerchantType() == QLatin1String("SERVICE");
    const CodeTable& en = service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn();
    const CodeTable& ar = service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr();
    // A code the tables do not know is shown as it came, as on counter rows.
    row->deliveryTypeLabel = en.value(code).value_or(code);
    row->deliveryTypeLabelAr = ar.value(code).value_or(code);
    // Only "PFS" is drawn as take-out. Every other code, a missing or unknown one included, gets
    // the eat-in colour and icon.
    const bool takeOut = code == QLatin1String("PFS");
    row->deliveryTypeColor = takeOut ? LiveOrderList::kTakeOutColor : LiveOrderList::kEatInColor;
    row->deliveryTypeIcon = takeOut ? QStringLiteral("shopping_bag") : QStringLiteral("table_restaurant");
    row->deliveryType = reservation.deliveryType;
    row->tokenNo = QStringLiteral("");
    row->orderStatus = reservation.status;
    row->totalOrderAmt = 0;
    DeliveryCompanyDetails names;
    names.displayName = DeliveryType::deliveryTypesEn().value(code).value_or(code);
    names.displayNameAr = DeliveryType::deliveryTypesAr().value(code).value_or(code);
    row->deliveryCompanyDetails = names;
    return row;
}

// day is taken by value so that the coroutine owns it across the await, whatever happens to the
// caller's string.
QCoro::Task<> LiveOrderController::getReservOrdersList(QString day) {
    QPointer<LiveOrderController> self(this);
    const quint64 load = ++reservationLoads_;
    // Lowered before the request, so a load that fails or cannot be read leaves it false and the
    // next refresh tries again with reservationDay_.
    reservationsListed_ = false;
    reservationDay_ = day;
    // Kept for a load that fails: the board goes on showing what it had.
    const QList<ReservationListModel> previousReservations = reservationList;
    const QList<Row> previousShown = visibleOrderList;
    reservationList.clear();
    // After a successful load this list stays empty: the rows are shown only when
    // showPendingOrderItems runs next, as it does at the end of a counter load that is read. A
    // failed load puts the former rows back.
    visibleOrderList.clear();
    FetchDataRequestModel body;
    if (Registry::instance().isRegistered<AuthController>()) {
        AuthController* auth = registered<AuthController>();
        body.companyCode = auth->companyCode;
        body.branchCode = auth->branchCode;
    }
    body.reservationDate = day;
    isLoading = true;
    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update")});

    const DioResult reply = co_await DioServices().post(body.toJsonReservationList(), kBoardReservationsPath);
    if (!self || load != reservationLoads_) co_return;
    if (reply.statusCode() == 200 && reply.isResponse()) {
        const Json* data = sales_reply::data(reply);
        try {
            // "responseCode" 0: no reservations that day.
            QList<ReservationListModel> listed = sales_reply::responseCode(reply.data()) == 0 || !data || data->is_null()
                                                     ? QList<ReservationListModel>()
                                                     : reservationListFromjson(wire::dump(*data));
            // Puts the last reservation of the reply first, as with the counter orders. The work
            // is done on a local list, so reservationList is set only after the whole reply has
            // decoded.
            std::reverse(listed.begin(), listed.end());
            reservationList = std::move(listed);
            reservationsListed_ = true;
            update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update")});
        } catch (const WireError& e) {
            qWarning("Live orders: the reservations could not be read: %s", e.what());
            reservationList = previousReservations;
            visibleOrderList = previousShown;
        }
    } else {
        reservationList = previousReservations;
        visibleOrderList = previousShown;
        reportFailedLoad(reply, "reservation");
    }
    isLoading = false;
    update({QStringLiteral("pending-order")});
}

QList<QPair<QString, QString>> LiveOrderController::getpendingItems(const QList<OrderItems>& lines) const {
    // The language is told from the layout direction: the translation of "01_rtl" is "left" in the
    // left-to-right case, and any other text selects the Arabic names.
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QList<QPair<QString, QString>> out;
    for (const OrderItems& line : lines) {
        // Stops after two entries, so an order of five lines previews its first two; an empty
        // order gives an empty list.
        if (out.size() >= 2) break;
        OptText name;
        if (english) {
            name = line.itemName;
            if (!name && line.itemDetails) name = line.itemDetails->itemName;
        } else {
            name = line.itemNamewithtAR;
            // The Arabic name is looked for on the line, then in the inventory master, and last
            // the line's itemName is used. Only a missing name moves on to the next source; one
            // that is present but empty is shown as it is.
            if (!name && line.itemDetails && line.itemDetails->globalInventoryItemMaster)
                name = line.itemDetails->globalInventoryItemMaster->itemName;
            if (!name) name = line.itemName;
        }
        // A line without a total keeps its place with an empty amount, so the name still shows.
        out.append({name.value_or(QString()), line.itemTotal ? previewAmount(*line.itemTotal) : QString()});
    }
    return out;
}

// From 1e21 upwards, in either sign, the amount is written in exponent form, as "1e+21", because
// two fixed decimals would give a very long digit string. NaN is tested first since it fails every
// comparison and would fall through to fmt2.
QString LiveOrderController::previewAmount(double total) {
    if (std::isnan(total)) return QStringLiteral("NaN");
    if (std::fabs(total) >= 1e21) return QString::number(total, 'g', 17);
    return fmt2(total);
}

void LiveOrderController::resetList() {
    typeFilter = QStringLiteral("ALL");
    // Copies the list of shared pointers, not the orders, so the rows shown again carry any change
    // of status or colour made while the filter was on. The search text is left alone.
    visibleOrderList = tabOrderList;
    update({QStringLiteral("live-order-update")});
}

// Leaves the four status lists, reservationList and liveOrderResponse untouched; those are
// replaced by their own loads. It sends no update, so a caller that needs a redraw must ask for
// one.
void LiveOrderController::clearBoard() {
    tabOrderList.clear();
    visibleOrderList.clear();
    typeFilter = QStringLiteral("ALL");
    searchController.clear();
    selectedOrderItems.clear();
    orderInitRequest = OrderInitRequestModel();
    orderInitResponse.data = OrderInitResponseModel();
}

void LiveOrderController::clearItemsFromCart() {
    clearBoard();
    // The sales engine's cart is emptied with the board's; it is not made
    // for this.
    if (Registry::instance().isCreated<SalesController>()) registered<SalesController>()->clearItemsFromCart();
    update({QStringLiteral("cart-update"), QStringLiteral("live-order-update")});
}
