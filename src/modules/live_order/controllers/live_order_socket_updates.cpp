// The live orders board's socket handlers: new and extended orders,
// cancellations and status moves that other tills announce while the board
// is open.

#include "modules/live_order/controllers/live_order_controller.h"

#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/live_order/models/order_cancel_socket_model.h"
#include "platform/translator.h"

#include <exception>
#include <optional>

namespace {

// The decoded message when the text is a JSON object of the kind; a text of
// another shape changes nothing on the board.
std::optional<Json> boardSocketMessage(const QString& text, const char* kind) {
    try {
        Json message = wire::parse(text);
        const std::optional<QString> found = message.is_object() ? wire::text(message, "msgFor") : std::nullopt;
        if (found == QString::fromLatin1(kind)) return message;
        qWarning("Live orders: a socket message that is no %s was ignored", kind);
    } catch (const WireError& e) {
        qWarning("Live orders: an unreadable %s message was ignored: %s", kind, e.what());
    }
    return std::nullopt;
}

// Position of the first row of rows that the order's key names; -1 when none.
qsizetype boardRowOf(const QList<LiveOrderController::Row>& rows, const QString& key) {
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i)->orderKey() == key) return i;
    return -1;
}

} // namespace

QList<LiveOrderController::Row>& LiveOrderController::allOrderRows() {
    if (!liveOrderResponse.data) liveOrderResponse.data = QList<Row>();
    return *liveOrderResponse.data;
}

QList<LiveOrderController::Row>* LiveOrderController::statusList(qint64 status) {
    switch (status) {
    case 1:
        return &pendingOrderList;
    case 2:
        return &acceptedOrderList;
    case 3:
        return &readyOrderList;
    case 4:
        return &deliveredOrderList;
    default:
        return nullptr;
    }
}

void LiveOrderController::announceSocketUpdate() {
    update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types"),
            QStringLiteral("bottom-sheet-update")});
}

void LiveOrderController::showHandledRows() {
    if (typeFilter != QLatin1String("ALL") || !searchController.isEmpty()) return;
    const Row selected =
        selectedIndex >= 0 && selectedIndex < visibleOrderList.size() ? visibleOrderList.at(selectedIndex) : Row();
    visibleOrderList = tabOrderList;
    // The card's order keeps its place in the selection; an order that left
    // the list leaves nothing selected, so no step can reach another order.
    if (selected) selectedIndex = int(visibleOrderList.indexOf(selected));
}

QCoro::Task<> LiveOrderController::updateLiveOrderDetailsFromSocketData(QString text) {
    const std::optional<Json> message = boardSocketMessage(text, "ORDER-INIT");
    if (!message) co_return;
    try {
        applyOrderInit(*message);
    } catch (const std::exception& e) {
        qWarning("Live orders: an order message was applied only in part: %s", e.what());
    }
    showHandledRows();
    announceSocketUpdate();
}

void LiveOrderController::applyOrderInit(const Json& message) {
    QList<Row>& all = allOrderRows();
    const OrderInitSocketModel order = OrderInitSocketModel::fromJson(message);
    const QString key = order.orderDisplayId.value_or(QString());
    // A message that names no order cannot be found again by a cancel or a
    // status move: it adds nothing.
    if (key.isEmpty()) {
        qInfo("Live orders: an order message without a display id was ignored");
        return;
    }
    const qsizetype at = boardRowOf(all, key);
    if (at >= 0) {
        // The order's row takes the new message wherever it is listed; a
        // row of the same order that is a separate object (a reservation
        // row of the tab) takes it too.
        const Row row = all.at(at);
        row->socketOrder = order;
        for (QList<Row>* list : {&tabOrderList, &pendingOrderList, &acceptedOrderList, &readyOrderList,
                                 &deliveredOrderList}) {
            const qsizetype i = boardRowOf(*list, key);
            if (i >= 0 && list->at(i) != row) list->at(i)->socketOrder = order;
        }
        return;
    }
    // A new order: one row, shown from its message, at the head of the all
    // and pending lists, and of the tab's when the tab lists pending orders.
    auto row = std::make_shared<LiveOrderList>();
    row->socketOrder = order;
    row->deliveryTypeLabel = QStringLiteral("take_out_label");
    row->deliveryTypeLabelAr = QStringLiteral("take_out_label");
    row->deliveryTypeColor = LiveOrderList::kTakeOutColor;
    row->statusColor = LiveOrderList::kPendingColor;
    row->deliveryTypeIcon = QStringLiteral("chair");
    row->serviceTypeIcon = QStringLiteral("settings");
    all.prepend(row);
    pendingOrderList.prepend(row);
    if (selectedStatusTab == QLatin1String("all_label") || selectedStatusTab == QLatin1String("pending_label"))
        tabOrderList.prepend(row);
}

QCoro::Task<> LiveOrderController::updateCancelledLiveOrderDetailsFromSocketData(QString text) {
    const std::optional<Json> message = boardSocketMessage(text, "ORDER-CANCEL");
    if (!message) co_return;
    try {
        applyOrderCancel(*message);
    } catch (const std::exception& e) {
        qWarning("Live orders: a cancel message was applied only in part: %s", e.what());
        co_return;
    }
    showHandledRows();
    announceSocketUpdate();
}

void LiveOrderController::applyOrderCancel(const Json& message) {
    QList<Row>& all = allOrderRows();
    const OrderCancelSocketModel cancel = OrderCancelSocketModel::fromJson(message);
    const QString key = cancel.orderDisplayId.value_or(QString());
    const qsizetype at = key.isEmpty() ? -1 : boardRowOf(all, key);
    // An order the board does not hold: nothing changes.
    if (at < 0) return;
    const Row row = all.at(at);
    // A cancelled order belongs to no status list, whichever one held it.
    for (QList<Row>* list : {&pendingOrderList, &acceptedOrderList, &readyOrderList, &deliveredOrderList}) {
        const qsizetype i = boardRowOf(*list, key);
        if (i >= 0) list->removeAt(i);
    }
    const QString cancelled = QStringLiteral("C");
    row->orderStatus = cancelled;
    if (row->socketOrder) row->socketOrder->orderStatus = cancelled;
    // It stays in the tab's list, marked.
    const qsizetype t = boardRowOf(tabOrderList, key);
    if (t >= 0 && tabOrderList.at(t) != row) {
        const Row& tabRow = tabOrderList.at(t);
        tabRow->orderStatus = cancelled;
        if (tabRow->socketOrder) tabRow->socketOrder->orderStatus = cancelled;
    }
}

QCoro::Task<> LiveOrderController::updateLiveOrderStatusUpdateFromSocketData(QString text) {
    const std::optional<Json> message = boardSocketMessage(text, "ORDER-STATUS-UPDATE");
    if (!message) co_return;
    try {
        applyStatusUpdate(*message);
    } catch (const std::exception& e) {
        qWarning("Live orders: a status message was applied only in part: %s", e.what());
        co_return;
    }
    showHandledRows();
    announceSocketUpdate();
}

void LiveOrderController::applyStatusUpdate(const Json& message) {
    QList<Row>& all = allOrderRows();
    const LiveOrderStatusUpdateSocketModel move = LiveOrderStatusUpdateSocketModel::fromJson(message);
    const QString key = move.orderDisplayId.value_or(QString());
    // The display id is read after the status and its colour: a message
    // that names an order has both.
    if (key.isEmpty() || !move.statusColor) return;
    const qint64 status = move.deliveryStatus;
    const auto color = quint32(*move.statusColor);
    const QString& tab = selectedStatusTab;
    for (const Row& row : all) {
        if (row->orderKey() != key) continue;
        // Only the steps a board takes move an order between status lists:
        // from whichever list holds it to the head of its new status's list.
        if (status >= 2 && status <= 4) {
            QList<Row>& target = *statusList(status);
            if (boardRowOf(target, key) < 0) {
                for (qint64 from = 1; from <= 4; ++from) {
                    if (from == status) continue;
                    QList<Row>& source = *statusList(from);
                    const qsizetype i = boardRowOf(source, key);
                    if (i < 0) continue;
                    const Row moved = source.takeAt(i);
                    moved->setEffectiveStatus(status);
                    moved->statusColor = color;
                    target.prepend(moved);
                    break;
                }
            }
        }
        row->setEffectiveStatus(status);
        row->statusColor = color;
        // The tab's list: on the all tab the order stays, on the tab of its
        // new status it heads the list as it heads the status list (so it is
        // never out of sight on both tabs), on any other tab it leaves.
        const bool onItsTab = (status == 2 && tab == QLatin1String("accepted_label")) ||
                              (status == 3 && tab == QLatin1String("order_ready_label")) ||
                              (status == 4 && tab == QLatin1String("delivered_label"));
        const qsizetype t = boardRowOf(tabOrderList, key);
        if (t >= 0) {
            const Row& tabRow = tabOrderList.at(t);
            tabRow->setEffectiveStatus(status);
            tabRow->statusColor = color;
            if (tab != QLatin1String("all_label") && !onItsTab) tabOrderList.removeAt(t);
        } else if (onItsTab) {
            const QList<Row>& target = *statusList(status);
            const qsizetype s = boardRowOf(target, key);
            if (s >= 0) tabOrderList.prepend(target.at(s));
        }
    }
}

QList<QPair<QString, QString>>
LiveOrderController::getpendingItemsFromSocket(const QList<OrderItemSocket>& lines) const {
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QList<QPair<QString, QString>> out;
    for (const OrderItemSocket& line : lines) {
        if (out.size() >= 2) break;
        // A line without an Arabic name shows its English one.
        const QString name = english || line.itemNameAR.isEmpty() ? line.itemName : line.itemNameAR;
        out.append({name, previewAmount(line.itemTotal)});
    }
    return out;
}
