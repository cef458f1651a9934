// Order submission on SalesController: the cart becomes an order (online by
// the backend, offline by the order builder), lines are added to a saved
// order, the open order is settled and the other terminals are told of an
// eat-in order by the "ORDER-INIT" message.

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>
#include <cmath>

namespace {

// The item of a line: its own id, or its item record's (the till's copy of a
// saved order keeps only the latter).
std::optional<QString> itemIdOf(const OrderItems& line) {
    if (line.itemId && !line.itemId->isEmpty()) return line.itemId;
    if (line.itemDetails && line.itemDetails->itemId && !line.itemDetails->itemId->isEmpty())
        return line.itemDetails->itemId;
    return std::nullopt;
}

// The lines as the backend saved them: each takes the line id the backend
// gave it, so the kitchen remembers it once printed and a reopening, which
// loads the backend's lines, does not print it again. The saved lines are
// the order's lines the backend did not hold before, in the order they were
// sent, at its end; an order known only by the till's copy, whose lines carry
// no backend ids, holds the added lines as its last ones. Lines that cannot
// be matched one for one, item for item, keep what they had.
QList<OrderItems> withSavedLineIds(QList<OrderItems> added, const OrderInitResponseModel& before,
                                   const OrderInitResponseModel& after) {
    QSet<QString> known;
    for (const OrderItems& line : before.orderItemList.value_or(QList<OrderItems>()))
        if (line.orderItemId) known.insert(*line.orderItemId);
    QList<OrderItems> fresh;
    for (const OrderItems& line : after.orderItemList.value_or(QList<OrderItems>()))
        if (line.orderItemId && !line.orderItemId->isEmpty() && !known.contains(*line.orderItemId)) fresh << line;
    if (fresh.size() < added.size()) return added;
    fresh = fresh.mid(fresh.size() - added.size());
    for (qsizetype i = 0; i < added.size(); ++i) {
        const std::optional<QString> mine = itemIdOf(added[i]);
        const std::optional<QString> theirs = itemIdOf(fresh[i]);
        if (mine && theirs && *mine != *theirs) return added;
    }
    for (qsizetype i = 0; i < added.size(); ++i) added[i].orderItemId = fresh[i].orderItemId;
    return added;
}

const QString kInitPath = QStringLiteral("api/auth/erp/counter/order/init");
const QString kAddMorePath = QStringLiteral("api/auth/erp/counter/order/add-more-items");
const QString kSubmissionEatIn = QStringLiteral("eat_in_label");
const QString kPending = QStringLiteral("pending_label");
const QString kDelivery = QStringLiteral("delivery_label");
const QString kDriveThru = QStringLiteral("drive_thru_label");
const QString kWalkInCustomer = QStringLiteral("CUS201800001");

CommonController* common() { return registered<CommonController>(); }
void clearSyncFields() {
    if (CommonController* c = common()) c->includeSyncFields = false;
}
bool isReservationOrder() { return common() && common()->isReservationOrder; }

// The order-type code of a sales-screen order type; nullopt keeps the request's.
std::optional<QString> deliveryCodeOf(const QString& orderType) {
    if (orderType == QLatin1String("take_out_label") || orderType == QLatin1String("external_service_label") ||
        orderType == QLatin1String("STORE") || orderType == kPending)
        return QStringLiteral("PFS");
    if (orderType == kSubmissionEatIn || orderType == QLatin1String("internal_service_label")) return QStringLiteral("EFR");
    if (orderType == kDelivery || orderType == QLatin1String("reservation_label")) return QStringLiteral("HDL");
    if (orderType == kDriveThru) return QStringLiteral("DRT");
    return std::nullopt;
}

void submissionFailedToast(const QString& text) {
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// A save whose reply never came (dropped, cut off, timed out): the backend
// may have booked the order. Kept on the controller until a look at the
// pending orders settles it; no save goes before that look.
class UnknownSave : public QObject {
public:
    explicit UnknownSave(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("unknownSave")); }
    double amount = 0; // the amount the cart showed when it was sent
    QDateTime sentAt;  // when it was sent
};

UnknownSave* unknownSaveOf(QObject& sales) {
    return sales.findChild<UnknownSave*>(QStringLiteral("unknownSave"), Qt::FindDirectChildrenOnly);
}

const QString kUnknownSavePendingPath = QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite");

// What the newest pending orders say of a save whose reply never came.
struct SaveLookup {
    enum { NotFound, Found, Failed } state = Failed;
    QString orderNo; // the order found
};

// The counter's pending orders are read; one booked since the save was sent
// (a minute of slack for the two clocks) may be that save. Its amount cannot
// tell: the backend adds the merchant's own sundries to it.
QCoro::Task<SaveLookup> lookForUnknownSave(Json request, QDateTime sentAt, QPointer<DioStop> stop) {
    SaveLookup lookup;
    const DioResult reply = co_await DioServices(stop.data()).post(std::move(request), kUnknownSavePendingPath);
    if (reply.statusCode() != 200 || !reply.isResponse()) co_return lookup;
    try {
        lookup.state = SaveLookup::NotFound;
        if (sales_reply::responseCode(reply.data()).value_or(0) == 0) co_return lookup;
        const Json* data = sales_reply::data(reply);
        if (!data || data->is_null()) co_return lookup;
        if (!data->is_array()) throw WireError("\"data\": expected a list");
        for (const Json& row : *data) {
            const PendingOrderLiteModel order = PendingOrderLiteModel::fromJson(row);
            const QDateTime added = QDateTime::fromString(order.addDate.value_or(QString()), Qt::ISODate);
            if (added.isValid() && added >= sentAt.addSecs(-60)) {
                lookup.state = SaveLookup::Found;
                lookup.orderNo = order.orderNo.value_or(order.orderId.value_or(QString()));
                co_return lookup;
            }
        }
    } catch (const std::exception& e) {
        qWarning("Sales: the pending orders could not be read: %s", e.what());
        lookup.state = SaveLookup::Failed;
    }
    co_return lookup;
}

} // namespace

// ------------------------------------------------------------------ intOrder

QCoro::Task<> SalesController::intOrder(Done onDone) {
    // One save at a time: a second tap while one runs is ignored.
    if (isLoading) co_return;
    if (cartItems.isEmpty()) {
        submissionFailedToast(trKey(QStringLiteral("select_item_label")));
        co_return;
    }
    QPointer<SalesController> self(this);
    isLoading = true;
    isCompletedOrder = false;
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("cart-update-customer")});
    clearSyncFields();

    // The request as the backend expects it.
    if (reservationId.isEmpty()) orderRequest.orderType = QStringLiteral("NRM");
    orderRequest.customerId = kWalkInCustomer;
    TerminalController* terminal = registered<TerminalController>();
    const std::optional<CurrentShift> shift = terminal ? terminal->currentShift : std::nullopt;
    orderRequest.cashierId = shift ? shift->openingUser : std::nullopt;
    orderRequest.companyCode = authController ? authController->companyCode : QString();
    orderRequest.branchCode = authController ? authController->branchCode : QString();
    LanguageController* language = registered<LanguageController>();
    orderRequest.languageId = QString::number(language ? language->languageId : LanguageController::kArabicId);
    orderRequest.posShiftId = shift ? shift->posShiftManagementId : std::nullopt;
    orderRequest.posTerminalId = terminal ? terminal->terminalId : QString();
    orderRequest.waiterCode = QStringLiteral("#");
    orderRequest.warehouseId = QStringLiteral("0");
    orderRequest.txnChannel = QStringLiteral("WIN");
    orderRequest.addUser = authController ? authController->userId : QString();
    orderRequest.txnChannelType = QStringLiteral("ON");
    if (const auto code = deliveryCodeOf(selectedOrderType)) orderRequest.deliveryType = *code;
    if (selectedOrderType == kDriveThru) orderRequest.description = orderDescription;
    if (selectedOrderType != kSubmissionEatIn) orderRequest.tableId = QStringLiteral("0");
    orderRequest.orderItems = cartItems;

    // A save whose reply never came is settled before this cart goes; a cart
    // of another amount means the cashier has moved on from it.
    if (UnknownSave* unknown = unknownSaveOf(*this); unknown && std::abs(shownOrderAmount() - unknown->amount) >= 0.005)
        delete unknown;
    if (UnknownSave* unknown = unknownSaveOf(*this)) {
        // It is never sent again blind: the newest pending orders are read
        // first, whatever the online flag says (a dropped save may have
        // turned the till offline while the backend booked it).
        const SaveLookup lookup = co_await lookForUnknownSave(pendingPageRequest(1, QStringLiteral("DESC")).toJson(),
                                                              unknown->sentAt, startSaveWait());
        if (!self) co_return;
        endSaveWait();
        if (lookup.state == SaveLookup::NotFound) {
            delete unknownSaveOf(*this);
        } else {
            QString text = trKey(QStringLiteral("save_check_failed_label"));
            if (lookup.state == SaveLookup::Found) {
                text = trKey(QStringLiteral("save_found_pending_label")).arg(lookup.orderNo);
                // Told once: the cashier decides whether that order is this cart.
                delete unknownSaveOf(*this);
            } else if (!sales_reply::isOnline()) {
                // Told once: the next save is kept on the till.
                delete unknownSaveOf(*this);
            }
            isLoading = false;
            orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kInitOrder);
            submissionFailedToast(text);
            if (onDone) onDone(false, text);
            update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("bottom-sheet-update")});
            co_return;
        }
    }
    if (sales_reply::isOnline()) {
        const double amountSent = shownOrderAmount();
        const QDateTime sentAt = QDateTime::currentDateTime();
        const DioResult reply = co_await DioServices(startSaveWait()).post(orderRequest.toJson(false), kInitPath);
        if (!self) co_return;
        endSaveWait();
        const QString doneText = trKey(QStringLiteral("auth_success_text"));
        bool saved = false;
        if (sales_reply::accepted(reply)) {
            try {
                const Json* data = sales_reply::data(reply);
                orderResponse.data = OrderInitResponseModel::fromJson(data ? *data : Json::object());
                saved = true;
            } catch (const std::exception& e) {
                qWarning("Sales: the saved order could not be read: %s", e.what());
            }
        }
        if (saved) {
            receiptCapturePending = true;
            update({QStringLiteral("cart-update")});
            if (!isReservationOrder()) {
                const OrderInitResponseModel accepted = *orderResponse.data;
                const OrderInitResponseModel mirrored = co_await generateOrdrInitResponse(true);
                if (!self) co_return;
                if (mirrored.orderId) orderResponse.data = mirrored;
                // The backend holds the order even when its local copy failed.
                // The tickets go out under the backend's line ids, which the
                // copy does not carry: the order opened again comes with them.
                const QList<OrderItems> lines = withSavedLineIds(
                    orderResponse.data->orderItemList.value_or(QList<OrderItems>()), OrderInitResponseModel(), accepted);
                co_await categoriseItems(lines);
                if (!self) co_return;
                co_await orderDetailsSettings(false, true);
                if (!self) co_return;
            }
            isLoading = false;
            orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
            // The car number belongs to this order only; the next one asks again.
            orderDescription = QStringLiteral("");
            // The customer display asks what the till now asks: the saved
            // order's amount due, its service charge and VAT included.
            showPrsentaion();
            if (onDone) onDone(true, doneText);
        } else {
            // Refused, a 400, an unreadable reply or no answer: the order stays unsaved.
            isLoading = false;
            orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kInitOrder);
            // The backend's "message", or why there was none: a backend out of
            // reach (the till is offline now and the cart is kept for the
            // offline road), or a request sent without an answer, which the
            // backend may have booked: the next save looks for it first.
            const bool unknown = reply.isError() && !reply.isUnreachable() && !reply.isTooLarge();
            if (unknown) {
                if (!unknownSaveOf(*this)) new UnknownSave(this);
                unknownSaveOf(*this)->amount = amountSent;
                unknownSaveOf(*this)->sentAt = sentAt;
            }
            // A connection dropped before any reply has turned the till
            // offline: said so, with the look that comes before any save
            // kept on the till, so that the cashier does not save it twice.
            const QString text = !unknown                   ? sales_reply::failureText(reply)
                                 : !sales_reply::isOnline() ? trKey(QStringLiteral("save_outcome_unknown_offline_label"))
                                                            : trKey(QStringLiteral("save_outcome_unknown_label"));
            submissionFailedToast(text);
            const bool answered = reply.statusCode() == 200 || reply.statusCode() == 400;
            if (onDone) onDone(false, answered ? doneText : unknown ? text : sales_reply::noAnswerText(reply));
        }
    } else {
        const OrderInitResponseModel built = co_await generateOrdrInitResponse(false);
        if (!self) co_return;
        if (built.orderId) {
            orderResponse.data = built;
            orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
            orderDescription = QStringLiteral("");
            isLoading = false;
            orderSaved = true;
            update({QStringLiteral("cart-update"), QStringLiteral("inv-body")});
            orderRequest.amount = orderResponse.data->totalPayableAmt;
            receiptCapturePending = true;
            update({QStringLiteral("cart-update")});
            resetSavedAmounts();
            orderResponse.isLoading = false;
            orderDetailsLoading = false;
            hasOrderDetails = orderResponse.data.has_value();
            clearReservationLoading();
            // The kitchen gets an order taken offline at its save, as it gets
            // one saved online: its lines are routed and the tickets print
            // once the receipt is captured.
            co_await categoriseItems(built.orderItemList.value_or(QList<OrderItems>()));
            if (!self) co_return;
            startCapture(captureReceipt(true), "the saved order's receipt");
            showPrsentaion();
            // The caller learns of the stored order as of one the backend took:
            // a reservation's order returns to the planner and is not saved
            // a second time.
            if (onDone) onDone(true, trKey(QStringLiteral("auth_success_text")));
        } else if (onDone) {
            // A failed build has shown its toast, stored nothing and cleared isLoading.
            onDone(false, trKey(QStringLiteral("failed_label")));
        }
    }
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("bottom-sheet-update")});
}

DioStop* SalesController::startSaveWait() {
    endSaveWait();
    auto* stop = new DioStop(this);
    saveStop_ = stop;
    QTimer::singleShot(saveWaitBound, stop, [this, stop] {
        if (saveStop_ != stop) return;
        saveWaitLong_ = true;
        update({QStringLiteral("cart-update"), QStringLiteral("cart-button")});
    });
    return stop;
}

void SalesController::endSaveWait() {
    const bool wasLong = saveWaitLong_;
    saveWaitLong_ = false;
    if (saveStop_) saveStop_->deleteLater();
    saveStop_ = nullptr;
    if (wasLong) update({QStringLiteral("cart-update"), QStringLiteral("cart-button")});
}

void SalesController::stopWaitingForSave() {
    if (!saveWaitIsLong()) return;
    qInfo("Sales: the cashier stopped waiting for the save's answer");
    saveStop_->stop();
}

void SalesController::resetSavedAmounts() {
    if (!orderResponse.data) return;
    OrderInitResponseModel& order = *orderResponse.data;
    order.promoAmount = 0.0;
    order.totalDiscountAmt = 0.0;
    order.subTotal = order.totalOrderAmt.value_or(0.0) - order.promoAmount - order.totalDiscountAmt;
}

QCoro::Task<> SalesController::captureReceipt(bool kitchenTickets) {
    QPointer<SalesController> self(this);
    const QString routedFor = categoryPrintOrderId;
    const QString capturedOrder =
        orderResponse.data ? orderResponse.data->displayOrderId.value_or(QString()) : QString();
    co_await getpaperWidth();
    if (!self) co_return;
    co_await generateTitleSectionImage();
    if (!self) co_return;
    co_await gernerateImageFromReceipt();
    if (!self) co_return;
    // The tickets wait and print on their own: this capture is one the paid
    // receipt waits for, and the receipt must not wait for the kitchen. A
    // capture that ends after another order's lines were routed prints none
    // of them: that order prints with its own capture.
    if (kitchenTickets && routedFor == categoryPrintOrderId) {
        // The tickets print for the order captured, even when the cashier has
        // opened the next one meanwhile (New Order after a payment).
        categoryPrintFor_ = capturedOrder;
        runDetached(generatecategory(), QStringLiteral("Kitchen tickets"));
        categoryPrintFor_.clear();
    }
}

// --------------------------------------------------------------- addMoreOrder

QCoro::Task<bool> SalesController::checkOrderIsOnline() {
    const QString displayId =
        addMoreItems.isEmpty() ? QString() : addMoreItems.first().displayOrderId.value_or(QString());
    const QString user = authController ? authController->userId : QString();
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
    for (const CrennKey& key : orders->keys()) {
        const std::optional<OrderInitResponseModel> order = orders->get(key);
        if (order && order->displayOrderId && *order->displayOrderId == displayId)
            co_return order->isOnlineOrder.value_or(false);
    }
    // Known to the backend but never stored here (made on another terminal).
    co_return true;
}

QCoro::Task<> SalesController::addMoreOrder() {
    if (isLoading || addMoreItems.isEmpty()) co_return;
    QPointer<SalesController> self(this);
    isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
    clearSyncFields();

    // The lines are sent as copies: a failure leaves the cart as it was.
    QList<OrderItems> added = addMoreItems;
    const OrderInitResponseModel current = orderResponse.data.value_or(OrderInitResponseModel());
    added.first().orderId = current.orderId;
    added.first().displayOrderId = current.displayOrderId;
    try {
        // Each line's taxable part of what it is charged (fuel sold by the
        // amount is charged the amount, not price x litres), in halalas.
        for (OrderItems& line : added) line.taxableAmount = amountOf(linesMoneyOf({line}).lines.front().taxable);
    } catch (const std::exception& e) {
        qWarning("Sales: an added line could not be priced: %s", e.what());
        isLoading = false;
        submissionFailedToast(trKey(QStringLiteral("failed_label")));
        update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
        co_return;
    }
    addMoreItems = added;

    const bool orderOnline = co_await checkOrderIsOnline();
    if (!self) co_return;
    if (orderOnline && !sales_reply::isOnline()) {
        // The backend's order cannot take lines while it cannot be reached.
        isLoading = false;
        submissionFailedToast(trKey(QStringLiteral("common_no_internet")));
        update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
        co_return;
    }

    if (orderOnline) {
        Json body = Json::array();
        for (const OrderItems& line : added) body.push_back(line.toJson());
        const DioResult reply = co_await DioServices().post(body, kAddMorePath);
        if (!self) co_return;
        if (reply.statusCode() == 200) {
            std::optional<OrderInitResponseModel> order;
            if (sales_reply::accepted(reply)) {
                try {
                    const Json* data = sales_reply::data(reply);
                    order = OrderInitResponseModel::fromJson(data ? *data : Json::object());
                } catch (const std::exception& e) {
                    qWarning("Sales: the extended order could not be read: %s", e.what());
                }
            }
            if (order) {
                orderResponse.data = *order;
                orderRequest.amount = order->totalPayableAmt;
                receiptCapturePending = true;
                update({QStringLiteral("cart-update")});
                const OrderInitResponseModel mirrored = co_await generateOrdrInitResponse(true);
                if (!self) co_return;
                if (mirrored.orderId) orderResponse.data = mirrored;
                showPrsentaion();
                cartItems.append(addMoreItems);
                co_await categoriseItems(withSavedLineIds(addMoreItems, current, *order));
                if (!self) co_return;
                // The added lines are in cartItems and still in addMoreItems:
                // the message counts and lists them once.
                addedLinesInCart_ = addMoreItems.size();
                co_await orderDetailsSettings(false, true);
                if (!self) co_return;
                addedLinesInCart_ = 0;
                addMoreItems.clear();
                orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
            } else {
                submissionFailedToast(sales_reply::failureText(reply));
            }
            update({QStringLiteral("sales-types"), QStringLiteral("cart-button")});
            isLoading = false;
            update({QStringLiteral("cart-update"), QStringLiteral("return-load")});
        } else {
            isLoading = false;
            orderDetailsLoading = false;
            if (reply.statusCode() == 400) orderResponse.message = sales_reply::message(reply);
            else orderResponse.status = reply.statusCode();
            submissionFailedToast(reply.statusCode() == 400 ? sales_reply::failureText(reply)
                                                            : sales_reply::noAnswerText(reply));
            update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
        }
        update({QStringLiteral("return-load")});
        co_return;
    }

    // An order made offline: its added lines are computed and stored here.
    const OrderInitResponseModel merged = co_await generateOrdrInitResponse(false);
    if (!self) co_return;
    if (!merged.orderId) {
        // The failed build has shown its toast and stored nothing; the lines stay.
        isLoading = false;
        update({QStringLiteral("cart-update"), QStringLiteral("return-load")});
        co_return;
    }
    orderResponse.data = merged;
    orderRequest.amount = merged.totalPayableAmt;
    receiptCapturePending = true;
    update({QStringLiteral("cart-update")});
    orderSaved = true;
    update({QStringLiteral("cart-update"), QStringLiteral("inv-body")});
    resetSavedAmounts();
    orderResponse.isLoading = false;
    orderDetailsLoading = false;
    hasOrderDetails = true;
    cartItems.append(addMoreItems);
    co_await categoriseItems(addMoreItems);
    if (!self) co_return;
    addMoreItems.clear();
    orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
    clearReservationLoading();
    const QString business = authController ? authController->merchantType : QString();
    const bool mobile = common() && common()->isMobile;
    if (business != QLatin1String("STORE") || mobile) {
        startCapture(captureReceipt(true), "the extended order's receipt");
    }
    isLoading = false;
    update({QStringLiteral("cart-update"), QStringLiteral("return-load")});
}

// ------------------------------------------------------- settling the order

QCoro::Task<> SalesController::orderDetailsSettings(bool isReturn, bool sendSocket, bool pending) {
    QPointer<SalesController> self(this);
    ensureRegistered<ReservationController>();
    if (isCompletedOrder) {
        if (CommonController* c = common()) c->isPrinting = false;
    }
    orderSaved = true;
    update({QStringLiteral("cart-update"), QStringLiteral("inv-body")});
    if (orderResponse.data) {
        OrderInitResponseModel& order = *orderResponse.data;
        if (!isCompletedOrder) {
            order.promoAmount = 0.0;
            order.totalDiscountAmt = 0.0;
            order.couponAmount = 0.0;
        }
        order.isOnlineOrder = true;
        order.subTotal = order.totalOrderAmt.value_or(0.0) - order.promoAmount - order.totalDiscountAmt;
    }
    orderResponse.isLoading = false;
    orderDetailsLoading = false;
    if (!isReturn) {
        clearReservationLoading();
        startCapture(captureReceipt(!pending), "the settled order's receipt");
    }
    if (selectedOrderType == kSubmissionEatIn && tableListResponse.data && orderRequest.tableId) {
        for (TableListResponseModel& table : *tableListResponse.data)
            if (table.tableId && QString::number(*table.tableId) == *orderRequest.tableId)
                table.occupancyFlag = QStringLiteral("Y");
    }
    const QString status = orderRequest.orderStatus.value_or(QString());
    if (sendSocket && (selectedOrderType == kSubmissionEatIn ||
                       (selectedOrderType == kPending && status != QLatin1String(OrderInitRequestModel::kInitOrder) &&
                        pendingTabLabel == kSubmissionEatIn))) {
        co_await orderInitSocket();
        if (!self) co_return;
    }
    update({QStringLiteral("return-load")});
}

// ---------------------------------------------------------- ORDER-INIT message

std::optional<Json> SalesController::orderInitSocketJson() const {
    if (!orderResponse.data) return std::nullopt;
    const OrderInitResponseModel& order = *orderResponse.data;
    OrderInitSocketModel message;
    message.orderDisplayId = order.displayOrderId;
    message.deliveryType = orderRequest.deliveryType;
    message.totalOrderAmt = wire::textForm(Json(order.totalOrderAmt.value_or(0.0)));
    if (!order.totalOrderAmt) message.totalOrderAmt.reset();
    message.modDate = order.modDate;
    message.deliveryStatus = order.deliveryStatus;
    // Lines added to the order and already in the cart count once.
    const qsizetype cartLines = std::max<qsizetype>(0, cartItems.size() - addedLinesInCart_);
    message.itemsCount = cartLines + addMoreItems.size();
    if (selectedOrderType == kDelivery) {
        if (!orderRequest.tableName || !orderRequest.tableNameArabic) return std::nullopt;
        message.deliveryTypeForDisplay = *orderRequest.tableName;
        message.deliveryTypeForDisplayArabic = *orderRequest.tableNameArabic;
    } else if (selectedOrderType == kDriveThru) {
        message.deliveryTypeForDisplay = kDriveThru;
        message.deliveryTypeForDisplayArabic = kDriveThru;
    }
    if (selectedOrderType == kSubmissionEatIn) message.tableId = orderRequest.tableId;

    QList<OrderItemSocket> lines;
    auto entry = [](const OrderItems& line) {
        OrderItemSocket item;
        item.itemName = line.itemName.value_or(QString());
        item.itemNameAR = line.itemNamewithtAR.value_or(QString());
        // What the line comes to as priced, in halalas (fuel sold by the
        // amount: the amount).
        item.itemTotal = amountOf(linesMoneyOf({line}).lines.front().gross);
        return item;
    };
    try {
        for (const OrderItems& line : addMoreItems) {
            if (lines.size() >= 2) break;
            lines.append(entry(line));
        }
        if (lines.size() < 2) {
            for (qsizetype i = cartLines - 1; i >= 0 && i >= cartLines - 2; --i)
                lines.append(entry(cartItems.at(i)));
        }
    } catch (const std::exception& e) {
        qWarning("Sales: the order-init message was not sent: %s", e.what());
        return std::nullopt;
    }
    message.orderedItems = lines;
    return message.toJson();
}

QCoro::Task<> SalesController::orderInitSocket(bool isAddMore) {
    Q_UNUSED(isAddMore);
    const std::optional<Json> message = orderInitSocketJson();
    if (!message) co_return;
    QPointer<HomeController> home = homeController ? homeController : QPointer(ensureRegistered<HomeController>());
    if (home) co_await home->sendSocketMessage(*message);
}

// ------------------------------------------------ lite details into the order

OrderInitResponseModel SalesController::convertToOrderInitResponse(const OrderDetailsLiteModel& lite) {
    OrderInitResponseModel order;
    order.orderId = lite.orderId;
    order.invoiceId = lite.invoiceId;
    order.discountCalcType = lite.discountCalcType;
    order.cashierName = lite.cashierName;
    order.displayOrderId = lite.displayOrderId;
    order.orderType = lite.orderType;
    order.description = lite.description;
    order.deliveryType = lite.deliveryType;
    order.paymentStatus = lite.paymentStatus;
    order.paymentMode = lite.paymentMode;
    order.paymentType = lite.paymentType;
    order.tokenNo = lite.tokenNo;
    order.totalOrderAmt = lite.totalOrderAmt.value_or(0.0);
    order.discountPerc = lite.discountPerc.value_or(0.0);
    order.totalDiscountAmt = lite.totalDiscountAmt.value_or(0.0);
    order.totalTaxableAmt = lite.totalTaxableAmt.value_or(0.0);
    order.totalTaxAmt = lite.totalTaxAmt.value_or(0.0);
    order.totalPayableAmt = lite.totalPayableAmt.value_or(0.0);
    order.promoAmount = lite.promoAmount.value_or(0.0);
    order.couponAmount = lite.couponAmount.value_or(0.0);
    if (lite.promoCode) order.promoCode = lite.promoCode;
    if (lite.couponCode) order.couponCode = lite.couponCode;
    order.netCollectedAmt = lite.netCollectedAmt ? Json(*lite.netCollectedAmt) : Json();
    order.totalDisplayAmt = lite.totalPayableAmt.value_or(0.0);
    order.totalCustomerPointAmt = lite.pointRedeemedAmount.value_or(0.0);
    order.deliveryStatus = lite.deliveryStatus.value_or(1);
    order.addDate = lite.orderTime;
    if (lite.orderReadyTime) order.orderReadyTimeStr = lite.orderReadyTime->toString(Qt::ISODate);
    if (lite.orderDeliveryTime) order.orderDeliveryTimeStr = lite.orderDeliveryTime->toString(Qt::ISODate);

    PaymentDetails payment;
    const order_details_lite::PaymentDetails litePayment = lite.paymentDetails.value_or(order_details_lite::PaymentDetails());
    payment.paymentId = litePayment.paymentId.isEmpty() ? QStringLiteral("0") : litePayment.paymentId;
    payment.txnType = litePayment.txnType.isEmpty() ? QStringLiteral("0") : litePayment.txnType;
    payment.paymentAmount = litePayment.paymentAmount;
    payment.charges = litePayment.charges;
    // What a reprint prints of the payment: its mode and its e-invoice QR.
    if (!litePayment.paymentMode.isEmpty()) payment.paymentMode = litePayment.paymentMode;
    payment.zakQrStr = litePayment.zakQrStr;
    if ((!order.paymentMode || order.paymentMode->isEmpty()) && !litePayment.paymentMode.isEmpty())
        order.paymentMode = litePayment.paymentMode;
    if (litePayment.paymentSplits) {
        QList<OrderPaymentSplitDetails> splits;
        for (const auto& split : *litePayment.paymentSplits) splits.append(OrderPaymentSplitDetails::fromSplit(split));
        payment.orderPaymentSplit = splits;
    }
    order.paymentDetails = payment;

    DeliveryCompanyDetails company;
    if (lite.deliveryCompany) {
        company.displayName = lite.deliveryCompany->deliveryCompanyName;
        company.displayNameAr = lite.deliveryCompany->deliveryCompanyNameAr;
    }
    order.deliveryCompanyDetails = company;
    TableDetails table;
    table.tableName = lite.tableName;
    order.tableDetails = table;

    if (lite.taxDetails) {
        QList<TaxDetails> taxes;
        for (const auto& tax : *lite.taxDetails) {
            TaxDetails summary = TaxDetails::fromTaxDetail(tax);
            // The summary names its tax only; its rate and kind come with
            // the lines' taxes of the same name. Without them the VAT of an
            // order paid with a discount could not be told again.
            if (lite.orderItemList && summary.taxCategory)
                for (const auto& line : *lite.orderItemList)
                    for (const auto& lineTax : line.orderItemTaxes)
                        if (lineTax.taxName == tax.taxName && summary.taxCategory->taxPercentage.is_null()) {
                            summary.taxCategory->taxPercentage = lineTax.taxCalcVal;
                            if (!lineTax.taxType.isEmpty()) summary.taxCategory->taxType = lineTax.taxType;
                        }
            taxes.append(summary);
        }
        order.taxDetails = taxes;
    }
    if (lite.orderSundries) {
        QList<OrderSundries> sundries;
        for (const auto& sundry : *lite.orderSundries) sundries.append(OrderSundries::fromSundryDetail(sundry));
        order.orderSundries = sundries;
    }
    if (lite.orderItemList) {
        QList<OrderItems> lines;
        for (const auto& line : *lite.orderItemList) lines.append(OrderItems::fromOrderItemList(line));
        order.orderItemList = lines;
    }
    return order;
}
