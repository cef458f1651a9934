// The live orders board's card: the tapped order's details as the order
// record the card and the receipt read, the capture of its receipt, and the
// next-status step that moves the order once the backend confirms it.

#include "modules/live_order/controllers/live_order_controller.h"

#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/models/live_order_status_update_model.h"
#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/invoice_list_model.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QPointer>
#include <algorithm>
#include <exception>

namespace {

const QString kLiveDetailsPath = QStringLiteral("pos/v1/erp/counter/order/details");
const QString kLiveStepPath = QStringLiteral("api/auth/erp/counter/order/update-stage");

// A time the board writes into the card's order: "yyyy-MM-dd HH:mm:ss.zzz",
// with "Z" after a UTC time.
QString boardTimeText(const QDateTime& moment) {
    QString text = order_details_lite::isoText(moment);
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0) text[t] = QLatin1Char(' ');
    return text;
}

// What one confirmed step does: the list the order leaves and its tab, the
// list it heads, its colour, the confirmation's time the card's order takes,
// and the step the button offers next.
struct BoardStep {
    const char* step;
    QList<LiveOrderController::Row> LiveOrderController::*source;
    const char* sourceTab;
    QList<LiveOrderController::Row> LiveOrderController::*target;
    qint64 status;
    quint32 color;
    OptText OrderInitResponseModel::*replyTime;
    OptText OrderInitResponseModel::*cardTime;
    const char* next;
    const char* nextLabel; // nullptr: no label
};

const BoardStep* boardStepOf(const QString& step) {
    using C = LiveOrderController;
    using O = OrderInitResponseModel;
    static const BoardStep steps[] = {
        {"2", &C::pendingOrderList, "pending_label", &C::acceptedOrderList, 2, LiveOrderList::kAcceptedColor,
         &O::orderAcceptTime, &O::orderAcceptTimeStr, "3", "order_ready_label"},
        {"3", &C::acceptedOrderList, "accepted_label", &C::readyOrderList, 3, LiveOrderList::kReadyColor,
         &O::orderReadyTime, &O::orderReadyTimeStr, "4", "delivered_label"},
        {"4", &C::readyOrderList, "order_ready_label", &C::deliveredOrderList, 4, LiveOrderList::kDeliveredColor,
         &O::orderDeliveryTime, &O::orderDeliveryTimeStr, "5", nullptr},
    };
    for (const BoardStep& s : steps)
        if (step == QLatin1String(s.step)) return &s;
    return nullptr;
}

// Whether the row is the order with these ids: its key (the display id of
// its message, else its own) is the display id, or its "orderId" the id.
bool rowIsOrder(const LiveOrderController::Row& row, const QString& orderId, const QString& displayId) {
    if (!row) return false;
    if (!displayId.isEmpty() && row->orderKey() == displayId) return true;
    return !orderId.isEmpty() && row->orderId == orderId;
}

AuthController* boardAuth() {
    return Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
}

// What a reply that does not read tells the cashier.
void tellUnreadableReply(const char* what, const char* reason) {
    qWarning("Live orders: the %s reply could not be read: %s", what, reason);
    showOKtoast(trKey(QStringLiteral("check_your_internet_connection_label")),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

} // namespace

OrderInitResponseModel LiveOrderController::convertToOrderInitResponse(const OrderDetailsLiteModel& lite,
                                                                       const OptText& acceptTime) {
    OrderInitResponseModel order = SalesController::convertToOrderInitResponse(lite);
    order.modDate = lite.orderTime;
    order.orderTimeStr = lite.orderTime;
    order.orderAcceptTimeStr = acceptTime;
    order.orderReadyTimeStr = lite.orderReadyTime ? OptText(boardTimeText(*lite.orderReadyTime)) : OptText();
    order.orderDeliveryTimeStr =
        lite.orderDeliveryTime ? OptText(boardTimeText(*lite.orderDeliveryTime)) : OptText();
    return order;
}

LiveOrderController::Row LiveOrderController::rowOfOrder(const QString& orderId) const {
    const QList<Row>& shown = visibleOrderList.isEmpty() ? tabOrderList : visibleOrderList;
    if (selectedIndex >= 0 && selectedIndex < shown.size() && rowIsOrder(shown.at(selectedIndex), orderId, orderId))
        return shown.at(selectedIndex);
    if (liveOrderResponse.data)
        for (const Row& row : *liveOrderResponse.data)
            if (rowIsOrder(row, orderId, orderId)) return row;
    return nullptr;
}

QCoro::Task<> LiveOrderController::fetchLiveOrderDetailsLite(QString orderId) {
    QPointer<LiveOrderController> self(this);
    const quint64 load = ++detailsLoads_;
    // The row's accept time as the row had it when it was tapped.
    const Row tapped = rowOfOrder(orderId);
    const OptText acceptTime = tapped ? tapped->orderAcceptTime : OptText();
    orderInitResponse.isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("return-load"), QStringLiteral("pending-view")});

    OrderDetailsRequestModal body;
    if (AuthController* auth = boardAuth()) {
        body.companyCode = auth->companyCode;
        body.merchantId = auth->merchantId;
    }
    body.languageId = QStringLiteral("3");
    body.orderId = orderId;
    const DioResult reply = co_await DioServices().post(body.toJson(), kLiveDetailsPath);
    // A later tap's load owns the card now, and clears the flag when it ends.
    if (!self || load != detailsLoads_) co_return;

    std::optional<OrderDetailsLiteModel> lite;
    if (reply.statusCode() == 200) {
        const Json* data = sales_reply::data(reply);
        try {
            lite = OrderDetailsLiteModel::fromJson(data ? *data : Json());
        } catch (const std::exception& e) {
            tellUnreadableReply("order details", e.what());
        }
    }
    if (lite) {
        OrderInitResponseModel order = convertToOrderInitResponse(*lite, acceptTime);
        // A reprint shows the order's own promo and discount.
        order.subTotal = order.totalOrderAmt.value_or(0.0) - order.promoAmount - order.totalDiscountAmt;
        QPointer<SalesController> sales =
            Registry::instance().isRegistered<SalesController>() ? registered<SalesController>() : nullptr;
        // The paper width is known before the order takes the card, so the
        // order and the start of its captures fall in one turn: a capture
        // still running for the order shown before stops before it keeps
        // a strip of this one.
        if (sales) co_await sales->getpaperWidth();
        if (!self || load != detailsLoads_) co_return;
        orderDetailsLite = *lite;
        orderInitResponse.data = std::move(order);
        orderInitResponse.status = 200;
        orderInitResponse.message = sales_reply::message(reply);
        orderInitResponse.isLoading = false;
        if (sales) {
            // The kitchen already has its tickets: opening an order prints none.
            sales->receiptCapturePending = true;
            sales->startCapture(sales->generateTitleSectionImage(), "the live order's title strip");
            sales->startCapture(sales->gernerateImageFromReceipt(true), "the live order's receipt strips");
        }
        update({QStringLiteral("return-load"), QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update")});
        update({QStringLiteral("cart-update")});
        update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"), QStringLiteral("sales-types")});
    } else {
        orderInitResponse.isLoading = false;
        if (reply.statusCode() == 400) orderInitResponse.message = sales_reply::message(reply);
        else if (reply.statusCode() != 200) orderInitResponse.status = reply.statusCode();
        if (reply.statusCode() != 200) reportFailedLoad(reply, "order details");
        update({QStringLiteral("cart-update")});
    }
    update({QStringLiteral("return-load"), QStringLiteral("bottom-sheet-update")});
}

void LiveOrderController::updateButtonAndStatusByStatusUpdate(const QString& status) {
    static const struct {
        const char* status;
        const char* step;
        const char* label;
    } offers[] = {
        {"1", "2", "accept_label"},
        {"2", "3", "order_ready_label"},
        {"3", "4", "delivered_label"},
        {"4", "5", ""},
    };
    for (const auto& offer : offers) {
        if (status != QLatin1String(offer.status)) continue;
        deliveryStatus = QString::fromLatin1(offer.step);
        orderButtonLabel = QString::fromLatin1(offer.label);
        update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types")});
        break;
    }
    update({QStringLiteral("pending-order-update")});
}

QCoro::Task<> LiveOrderController::liveOrderStatusUpdate(QString orderId) {
    // One step at a time: a second press while the first is posted would
    // post the same step twice.
    if (stepRunning_) co_return;
    QPointer<LiveOrderController> self(this);
    stepRunning_ = true;
    const QString step = deliveryStatus;
    // The order's display id as the card has it, to find its row when the
    // backend has confirmed the step.
    const QString displayId = orderInitResponse.data && orderInitResponse.data->orderId == orderId
                                  ? orderInitResponse.data->displayOrderId.value_or(QString())
                                  : QString();
    update({QStringLiteral("cart-update"), QStringLiteral("return-load"), QStringLiteral("pending-view")});

    LiveOrderStatusUpdateModel body;
    body.orderId = orderId;
    body.deliveryStatus = step;
    body.delBoyId = QStringLiteral("#");
    const DioResult reply = co_await DioServices().post(body.toJson(), kLiveStepPath);
    if (!self) co_return;
    stepRunning_ = false;

    if (reply.statusCode() != 200) {
        reportFailedLoad(reply, "status step");
        update({QStringLiteral("cart-update")});
    } else if (!sales_reply::accepted(reply)) {
        qWarning("Live orders: the backend refused step %s of order %s", qPrintable(step), qPrintable(orderId));
        reportFailedLoad(reply, "status step");
    } else {
        std::optional<OrderInitResponseModel> confirmed;
        try {
            const Json* data = sales_reply::data(reply);
            confirmed = OrderInitResponseModel::fromJson(data ? *data : Json());
        } catch (const std::exception& e) {
            tellUnreadableReply("status step", e.what());
        }
        if (confirmed) {
            // A tap on another order while the step was posted leaves the card
            // and its button to that order; the board still moves this one.
            const bool onCard = orderInitResponse.data && orderInitResponse.data->orderId == orderId &&
                                deliveryStatus == step;
            moveConfirmedOrder(step, orderId, displayId, *confirmed, onCard);
        }
    }
    update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"), QStringLiteral("sales-types")});
}

void LiveOrderController::updateLiveOrderListByStatusUpdate(const OrderInitResponseModel& order) {
    // Without the card's order loaded nothing tells which row to move.
    if (!orderInitResponse.data || (!orderInitResponse.data->orderId && !orderInitResponse.data->displayOrderId)) {
        update({QStringLiteral("pending-order-update")});
        return;
    }
    const OrderInitResponseModel& card = *orderInitResponse.data;
    moveConfirmedOrder(deliveryStatus, card.orderId.value_or(QString()), card.displayOrderId.value_or(QString()),
                       order, true);
}

void LiveOrderController::moveConfirmedOrder(const QString& step, const QString& orderId, const QString& displayId,
                                             const OrderInitResponseModel& confirmed, bool onCard) {
    const BoardStep* move = boardStepOf(step);
    if (!move || (orderId.isEmpty() && displayId.isEmpty())) {
        update({QStringLiteral("pending-order-update")});
        return;
    }
    if (onCard && orderInitResponse.data)
        (*orderInitResponse.data).*(move->cardTime) = (confirmed.*(move->replyTime)).value_or(QString());

    const auto isOrder = [&](const Row& row) { return rowIsOrder(row, orderId, displayId); };
    Row allRow;
    for (const Row& row : allOrderRows())
        if (isOrder(row)) {
            allRow = row;
            break;
        }
    // Ready and delivered are steps of an order the board lists.
    if (!allRow && move->status != 2) {
        update({QStringLiteral("pending-order-update")});
        return;
    }

    // The order leaves its status list, and the tab's list on its tab; the
    // board goes on showing it, in its new colour, until the tab is listed
    // again.
    QList<Row>& source = this->*(move->source);
    Row moved;
    for (qsizetype i = 0; i < source.size(); ++i)
        if (isOrder(source.at(i))) {
            moved = source.takeAt(i);
            break;
        }
    if (selectedStatusTab == QLatin1String(move->sourceTab))
        tabOrderList.removeIf([&](const Row& row) { return isOrder(row); });
    if (!moved) moved = allRow;

    // Every row of the order on the board takes the step's status and colour.
    for (QList<Row>* list : {&allOrderRows(), &tabOrderList, &visibleOrderList, &source, &(this->*(move->target))})
        for (const Row& row : *list)
            if (isOrder(row)) {
                row->setEffectiveStatus(move->status);
                row->statusColor = move->color;
            }
    if (moved) {
        moved->setEffectiveStatus(move->status);
        moved->statusColor = move->color;
        QList<Row>& target = this->*(move->target);
        if (std::none_of(target.cbegin(), target.cend(), isOrder)) target.prepend(moved);
    }
    // The other tills move it too, by the key their rows have: the moved
    // row's, or the card's display id when this board does not list it.
    const QString key = moved ? moved->orderKey().value_or(QString()) : displayId;
    if (!key.isEmpty()) {
        LiveOrderStatusUpdateSocketModel message;
        const AuthController* auth = boardAuth();
        message.deviceInfo = auth ? auth->deviceId : QString();
        message.deliveryStatus = move->status;
        message.orderDisplayId = key;
        if (HomeController* home = ensureRegistered<HomeController>())
            runDetached(home->sendSocketMessage(message.toJson()), QStringLiteral("Live orders: the status message"));
    }

    if (onCard) {
        deliveryStatus = QString::fromLatin1(move->next);
        orderButtonLabel = move->nextLabel ? OptText(QString::fromLatin1(move->nextLabel)) : OptText();
    }
    update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types")});
    update({QStringLiteral("pending-order-update")});
}
