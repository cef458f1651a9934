// The live orders board's delivery partner (Jahez) orders: their load split
// by Jahez status, the current tab's orders, a card's preview rows, an
// order's details on the board's card, and the accept of a new order with
// the board's order request prepared for it.

#include "modules/live_order/controllers/live_order_controller.h"

#include "common/controllers/language_controller.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/models/live_order_status_update_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/invoice_list_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QPointer>
#include <algorithm>
#include <exception>

namespace {

const QString kJahezListPath = QStringLiteral("api/erp/deliverypartner/jahez/list_orders");
const QString kJahezDetailsPath = QStringLiteral("api/erp/deliverypartner/jahez/order_details");
const QString kJahezStatusPath = QStringLiteral("api/erp/deliverypartner/jahez/order_status_update");
// The customer the sales engine books walk-in orders to.
const QString kJahezDefaultCustomer = QStringLiteral("CUS201800001");

using JahezOrder = jahez_order_model::JahezOrderList;

// The list a Jahez status puts an order in, and its header colour.
struct JahezStatusPlace {
    QList<LiveOrderController::JahezRow> LiveOrderController::*list;
    quint32 color;
};
JahezStatusPlace jahezStatusPlace(const OptText& status) {
    const QString s = status.value_or(QString());
    if (s == QLatin1String("N")) return {&LiveOrderController::jahezPendingList, JahezOrder::kNewColor};
    if (s == QLatin1String("A")) return {&LiveOrderController::jahezAcceptedList, JahezOrder::kAcceptedColor};
    if (s == QLatin1String("O")) return {&LiveOrderController::jahezReadyList, JahezOrder::kReadyColor};
    if (s == QLatin1String("R")) return {&LiveOrderController::jahezDeliveredList, JahezOrder::kDeliveredColor};
    return {&LiveOrderController::jahezDeliveredList, JahezOrder::kNewColor};
}

AuthController* jahezAuth() { return registered<AuthController>(); }

// What a reply that does not read tells the cashier.
void tellUnreadableJahezReply(const char* what, const char* reason) {
    qWarning("Live orders: the Jahez %s reply could not be read: %s", what, reason);
    showOKtoast(trKey(QStringLiteral("check_your_internet_connection_label")),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

} // namespace

QCoro::Task<> LiveOrderController::getJahizOrdersList(LivePendingOrderListRequestModel request) {
    QPointer<LiveOrderController> self(this);
    const quint64 load = ++jahezLoads_;
    // Kept for a reply that does not read: the board goes on showing it.
    const QList<JahezRow> before[] = {jahezOrderList, jahezPendingList,   jahezAcceptedList,
                                      jahezReadyList, jahezDeliveredList, jahezVisibleList};
    // The partner's orders load behind the board: the counter orders stay
    // shown meanwhile, and a slow partner list holds no spinner over them.
    jahezListed_ = false;
    jahezPendingList.clear();
    jahezAcceptedList.clear();
    jahezReadyList.clear();
    jahezDeliveredList.clear();
    jahezVisibleList.clear();

    const DioResult reply = co_await DioServices().post(request.toJsonJahiz(), kJahezListPath);
    // A load started since has the newer orders: this reply is dropped.
    if (!self || load != jahezLoads_) co_return;

    if (reply.statusCode() == 200 && reply.isResponse()) {
        if (sales_reply::responseCode(reply.data()) == 0) {
            // No orders: none of an earlier reply stays listed.
            jahezOrderList.clear();
            jahezListed_ = true;
            showJahezPendingOrderItems();
        } else {
            const Json* data = sales_reply::data(reply);
            std::optional<QList<JahezOrder>> decoded;
            try {
                decoded = jahez_order_model::jahezOrdersFromJson(data ? *data : Json());
            } catch (const std::exception& e) {
                tellUnreadableJahezReply("order list", e.what());
            }
            if (decoded) {
                jahezOrderList.clear();
                jahezOrderList.reserve(decoded->size());
                for (JahezOrder& order : *decoded) {
                    auto row = std::make_shared<JahezOrder>(std::move(order));
                    const JahezStatusPlace place = jahezStatusPlace(row->orderStatus);
                    row->statusColor = place.color;
                    (this->*place.list).append(row);
                    jahezOrderList.append(row);
                }
                jahezListed_ = true;
                showJahezPendingOrderItems();
            } else {
                jahezOrderList = before[0];
                jahezPendingList = before[1];
                jahezAcceptedList = before[2];
                jahezReadyList = before[3];
                jahezDeliveredList = before[4];
                jahezVisibleList = before[5];
            }
        }
    } else {
        // The orders of an earlier start may have moved on at Jahez since:
        // none of them stays listed.
        jahezOrderList.clear();
        reportFailedLoad(reply, "Jahez order");
    }
    update({QStringLiteral("pending-order"), QStringLiteral("live-order-update")});
}

void LiveOrderController::showJahezPendingOrderItems() {
    static const struct {
        const char* tab;
        QList<JahezRow> LiveOrderController::*list;
        const char* step; // nullptr: unchanged
        const char* label;
    } tabs[] = {
        {"all_label", &LiveOrderController::jahezOrderList, nullptr, "accept_label"},
        {"pending_label", &LiveOrderController::jahezPendingList, "2", "accept_label"},
        {"accepted_label", &LiveOrderController::jahezAcceptedList, "3", "order_ready_label"},
        {"order_ready_label", &LiveOrderController::jahezReadyList, "4", "delivered_label"},
        {"delivered_label", &LiveOrderController::jahezDeliveredList, "5", "reject_label"},
    };
    for (const auto& t : tabs) {
        if (selectedStatusTab != QLatin1String(t.tab)) continue;
        jahezVisibleList.append(this->*(t.list));
        if (t.step) deliveryStatus = QString::fromLatin1(t.step);
        statusButtonLabel = QString::fromLatin1(t.label);
        break;
    }
    update({QStringLiteral("live-order-update")});
}

QList<QPair<QString, QString>>
LiveOrderController::getJahezpendingItems(const QList<jahez_order_model::Products>& products) const {
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QList<QPair<QString, QString>> out;
    for (const jahez_order_model::Products& line : products) {
        if (out.size() >= 2) break;
        const auto& details = line.productDetails;
        QString name;
        if (english) {
            name = line.productName;
            if (name.isEmpty() && details) name = details->itemName.value_or(QString());
        } else {
            name = line.productNameAr;
            if (name.isEmpty() && details && details->globalInventoryItemMaster)
                name = details->globalInventoryItemMaster->itemName.value_or(QString());
            if (name.isEmpty()) name = line.productName;
        }
        // The line's amount, not the price of one: a line of two shows what
        // the two come to, the figures the card's amount adds up from.
        QString amount;
        if (line.finalPrice) amount = previewAmount(*line.finalPrice);
        else if (line.originalPrice) amount = previewAmount(*line.originalPrice * line.quantity.value_or(1.0));
        out.append({name, amount});
    }
    return out;
}

QCoro::Task<> LiveOrderController::fetchJahezOrderDetails(QString orderId) {
    QPointer<LiveOrderController> self(this);
    // One count with the counter orders' details: whichever order was tapped
    // last owns the card.
    const quint64 load = ++detailsLoads_;
    orderInitResponse.isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});

    OrderDetailsRequestModal body;
    if (AuthController* auth = jahezAuth()) {
        body.companyCode = auth->companyCode;
        body.merchantId = auth->merchantId;
    }
    body.languageId = QStringLiteral("3");
    body.orderId = orderId;
    const DioResult reply = co_await DioServices().post(body.toJson(), kJahezDetailsPath);
    // A later tap's load owns the card now, and clears the flag when it ends.
    if (!self || load != detailsLoads_) co_return;

    std::optional<OrderInitResponseModel> order;
    const bool answered = reply.statusCode() == 200 && reply.isResponse();
    if (answered && sales_reply::responseCode(reply.data()) != 0) {
        const Json* data = sales_reply::data(reply);
        try {
            // The partner's shape first, so a reply of another shape fails
            // before anything of it is used.
            (void)jahez_order_model::JahezOrderDetails::fromJson(data ? *data : Json());
            order = OrderInitResponseModel::fromJson(*data);
        } catch (const std::exception& e) {
            tellUnreadableJahezReply("order details", e.what());
        }
    }
    if (order) {
        // The partner has billed its own discounts: the card shows the total.
        order->promoAmount = 0.0;
        order->totalDiscountAmt = 0.0;
        order->subTotal = order->totalOrderAmt.value_or(0.0) - order->promoAmount - order->totalDiscountAmt;
        QPointer<SalesController> sales = registered<SalesController>();
        // As for a counter order: the paper width is known before the order
        // takes the card, so the order and the start of its captures fall in
        // one turn.
        if (sales) co_await sales->getpaperWidth();
        if (!self || load != detailsLoads_) co_return;
        selectedOrderItems = order->orderItemList.value_or(QList<OrderItems>());
        orderInitResponse.data = std::move(*order);
        orderInitResponse.status = 200;
        orderInitResponse.message = sales_reply::message(reply);
        orderInitResponse.isLoading = false;
        if (sales) {
            // The kitchen is told by the partner: opening an order prints no tickets.
            sales->receiptCapturePending = true;
            sales->startCapture(sales->generateTitleSectionImage(), "the Jahez order's title strip");
            sales->startCapture(sales->gernerateImageFromReceipt(true), "the Jahez order's receipt strips");
        }
        update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
    } else {
        orderInitResponse.isLoading = false;
        if (!answered) orderInitResponse.status = reply.statusCode();
        if (!answered || sales_reply::responseCode(reply.data()) == 0) reportFailedLoad(reply, "Jahez order details");
        update({QStringLiteral("cart-update")});
    }
}

LiveOrderController::JahezRow LiveOrderController::selectedJahezOrder() const {
    if (!orderInitResponse.data || !orderInitResponse.data->jahezId) return nullptr;
    const QString& id = *orderInitResponse.data->jahezId;
    for (const JahezRow& row : jahezOrderList)
        if (row && row->jahezId == id) return row;
    return nullptr;
}

bool LiveOrderController::canAcceptJahezOrder() const {
    if (!isJahezOrder || jahezAcceptRunning_) return false;
    const JahezRow order = selectedJahezOrder();
    return order && order->orderStatus == QStringLiteral("N");
}

QString LiveOrderController::jahezDeliveryCompanyText() {
    const AuthController* auth = jahezAuth();
    if (!auth || !auth->userInfoResponse.data || !auth->userInfoResponse.data->jahizDeliveryCompanyId) return QString();
    return QString::number(*auth->userInfoResponse.data->jahizDeliveryCompanyId);
}

QCoro::Task<> LiveOrderController::jahezOrderStatusUpdate(QString jahezOrderId, QString deliveryCompanyId) {
    // One accept at a time: a second press would post the same accept twice.
    if (jahezAcceptRunning_) co_return;
    QPointer<LiveOrderController> self(this);
    update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});

    JahezRow listed;
    for (const JahezRow& row : jahezOrderList)
        if (row && !jahezOrderId.isEmpty() && row->jahezId == jahezOrderId) listed = row;
    if (!listed || listed->orderStatus != QStringLiteral("N")) {
        // Only a new order waits for its accept.
        qWarning("Live orders: Jahez order %s is not a new one; it is not accepted", qPrintable(jahezOrderId));
        update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
        co_return;
    }
    const QString company = deliveryCompanyId.trimmed();
    if (company.isEmpty() || company == QLatin1String("null")) {
        // Jahez cannot tell whose courier takes the order: nothing is sent.
        qWarning("Live orders: no delivery company at Jahez; order %s is not accepted", qPrintable(jahezOrderId));
        showOKtoast(trKey(QStringLiteral("jahez_company_missing_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
        update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
        co_return;
    }

    jahezAcceptRunning_ = true;
    LiveOrderStatusUpdateModel body;
    body.orderId = jahezOrderId;
    body.deliveryStatus = QStringLiteral("A");
    body.delBoyId = company;
    if (AuthController* auth = jahezAuth()) body.branchCode = auth->branchCode;
    const DioResult reply = co_await DioServices().post(body.toJsonJahez(), kJahezStatusPath);
    if (!self) co_return;
    jahezAcceptRunning_ = false;

    if (sales_reply::accepted(reply)) {
        std::optional<OrderInitResponseModel> confirmed;
        try {
            const Json* data = sales_reply::data(reply);
            confirmed = OrderInitResponseModel::fromJson(data ? *data : Json());
        } catch (const std::exception& e) {
            tellUnreadableJahezReply("accept", e.what());
        }
        if (confirmed) {
            moveAcceptedJahezOrder(jahezOrderId);
            // A tap on another order while the accept was posted leaves the
            // card and the order request to that order.
            if (orderInitResponse.data && orderInitResponse.data->jahezId == jahezOrderId) {
                orderInitResponse.data->orderAcceptTimeStr = confirmed->orderAcceptTime.value_or(QString());
                // The card steps on as after any accept, so it shows the
                // accept time; the counter rows are not touched.
                deliveryStatus = QStringLiteral("3");
                orderButtonLabel = QStringLiteral("order_ready_label");
                co_await jahezInitOrderDataSettings();
                if (!self) co_return;
            }
        }
    } else {
        reportFailedLoad(reply, "Jahez accept");
    }
    update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
}

void LiveOrderController::moveAcceptedJahezOrder(const QString& jahezOrderId) {
    const auto isOrder = [&](const JahezRow& row) { return row && row->jahezId == jahezOrderId; };
    JahezRow moved;
    for (qsizetype i = 0; i < jahezPendingList.size(); ++i)
        if (isOrder(jahezPendingList.at(i))) {
            moved = jahezPendingList.takeAt(i);
            break;
        }
    if (!moved) {
        for (const JahezRow& row : jahezOrderList)
            if (isOrder(row)) moved = row;
    }
    if (!moved) return;
    // One object in every list: the board's cards show it blue at once.
    moved->orderStatus = QStringLiteral("A");
    moved->statusColor = JahezOrder::kAcceptedColor;
    if (std::none_of(jahezAcceptedList.cbegin(), jahezAcceptedList.cend(), isOrder)) jahezAcceptedList.prepend(moved);
    update({QStringLiteral("live-order-update")});
}

QCoro::Task<> LiveOrderController::jahezInitOrderDataSettings() {
    OrderInitRequestModel& r = orderInitRequest;
    if (const AuthController* auth = jahezAuth()) {
        r.companyCode = auth->companyCode;
        r.branchCode = auth->branchCode;
        r.addUser = auth->userId;
        r.cashierId = auth->userId;
    }
    r.customerId = kJahezDefaultCustomer;
    r.waiterCode = QStringLiteral("#");
    r.warehouseId = QStringLiteral("0");
    r.tableId = QStringLiteral("0");
    r.deliveryType = QStringLiteral("HDL");
    r.txnChannel = QStringLiteral("WIN");
    const LanguageController* language = registered<LanguageController>();
    r.languageId = QString::number(language ? language->languageId : LanguageController::kArabicId);
    r.orderItems = selectedOrderItems;
    const TerminalController* terminal = registered<TerminalController>();
    r.posTerminalId = terminal ? OptText(terminal->terminalId) : OptText();
    r.posShiftId = terminal && terminal->currentShift ? terminal->currentShift->posShiftManagementId : OptText();
    co_return;
}
