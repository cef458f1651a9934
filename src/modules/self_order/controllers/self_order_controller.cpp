/*
 * Keeps a till's pending self orders in step with the backend and the notification socket, and
 * takes one picked order from its lines to a decision. Orders enter selfOrderList by a list load
 * or a socket message, and leave it by a newer load, a decision made here or announced, or the
 * inbox being hidden. pickOrder sets selectedOrderRefId, which the details load and the decision
 * then read. The network calls hold isLoading through beginCall and endCall, and after co_await
 * they check that the controller still exists before touching it. State changes reach the views
 * through announce or a direct update.
 */
#include "modules/self_order/controllers/self_order_controller.h"

#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/self_order/models/self_order_init_socket_model.h"
#include "modules/self_order/models/self_order_status_update_socket_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/icu_date_format.h"
#include "utils/number_text.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace {

const QString kSelfOrderListPath = QStringLiteral("api/online/counter/order/pending/list");
const QString kSelfOrderDetailsPath = QStringLiteral("api/online/counter/order/details");
const QString kSelfOrderStatusPath = QStringLiteral("api/online/counter/order/status/update");
// Shared by the sort and by formatDate: a time text that does not fit this pattern puts its order
// at the end of the list and shows as an empty time.
const QString kSelfOrderTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Gives nullopt both for a missing time and for one that cannot be parsed, so the sort treats the
// two alike.
std::optional<QDateTime> selfOrderTime(const SelfOrderList& order) {
    return order.addDateTime ? parseIcuDate(*order.addDateTime, kSelfOrderTimePattern) : std::nullopt;
}

// Newest first; an order without a readable time after every other.
void sortSelfOrdersNewestFirst(QList<SelfOrderList>& orders) {
    // Each time is parsed once and kept beside its order, instead of being parsed again in every
    // comparison. The orders are moved out and back, so the list is rebuilt from keyed at the end.
    QList<std::pair<std::optional<QDateTime>, SelfOrderList>> keyed;
    keyed.reserve(orders.size());
    for (SelfOrderList& order : orders) keyed.append({selfOrderTime(order), std::move(order)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // With a time missing on either side, a goes first only if it alone has one; two orders
        // without times count as equal, as a strict ordering requires, and the stable sort leaves
        // them in their given order. Times 10:00, none, 12:00 come out as 12:00, 10:00, none.
        if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
        return *a.first > *b.first;
    });
    orders.clear();
    for (auto& entry : keyed) orders.append(std::move(entry.second));
}

// A listed order without a reference compares as an empty string, so an empty ref matches it.
bool listsSelfOrder(const QList<SelfOrderList>& orders, const QString& ref) {
    return std::any_of(orders.begin(), orders.end(),
                       [&ref](const SelfOrderList& o) { return o.orderRefId.value_or(QString()) == ref; });
}

// The message text as a JSON object of the kind, read whole; WireError otherwise.
Json selfOrderMessage(const QString& text, const char* kind) {
    Json message = wire::parse(text);
    if (!message.is_object()) throw WireError(std::string(kind) + ": the message is not an object");
    // An absent msgFor leaves found empty, which differs from any kind, so such a message is
    // refused just like one of another kind.
    const std::optional<QString> found = wire::text(message, "msgFor");
    if (found != QString::fromLatin1(kind)) throw WireError(std::string("not a ") + kind + " message");
    return message;
}

// The announced order as the inbox lists it.
SelfOrderList announcedSelfOrder(const SelfOrderInitSocketModel& m) {
    SelfOrderList order;
    // The reference is set even when the message has none, because
    // updateSelfOrderDetailsFromSocketData dereferences it without a check.
    order.orderRefId = m.orderRefId.value_or(QString());
    order.totalPayableAmt = wire::parseRealText(m.totalOrderAmtSocket.value_or(QStringLiteral("0.00")));
    order.tableName = m.tableName.value_or(QString());
    // An empty Arabic name is left unset instead of being stored as an empty text.
    if (m.tableNameAr && !m.tableNameAr->isEmpty()) order.tableNameAr = m.tableNameAr;
    order.addDateTime = m.addDateTime;
    order.orderItemCount = QString::number(m.itemCount);
    for (const auto& sent : m.orderedItemsSocket) {
        OrderItems line;
        line.itemName = sent.itemName;
        line.itemNamewithtAR = sent.itemNameAR;
        line.unit = sent.unitName;
        line.itemNameUnittAR = sent.unitNameAr;
        line.purchaseCount = sent.count;
        line.itemNotes = QList<AdditionalNotes>();
        order.onlineOrderItems.append(line);
    }
    return order;
}

} // namespace

SelfOrderController::SelfOrderController(QObject* parent) : Controller(parent) {
    if (Registry::instance().isRegistered<AuthController>()) authController = registered<AuthController>();
}

// Looks the session up again when the constructor found none or the one it found has been
// destroyed, which empties the QPointer. The result can still be null; the callers then leave the
// request's company and branch codes as the model sets them up.
AuthController* SelfOrderController::auth() {
    if (!authController && Registry::instance().isRegistered<AuthController>())
        authController = registered<AuthController>();
    return authController;
}

void SelfOrderController::onInit() {
    clearCard();
    if (!Registry::instance().isRegistered<HomeController>()) return;
    HomeController* home = registered<HomeController>();
    if (!home) return;
    // While the inbox is not shown the list holds only the orders announced
    // since: those are what the popup offers.
    QPointer<HomeController> watched(home);
    // Passing this as the context ends the connection with the controller, while watched guards
    // against a home controller that has gone. The handler empties the list only; the picked order
    // and its card are left alone.
    connect(&home->isSelfOrderView, &ObservableBase::changed, this, [this, watched] {
        if (!watched || watched->isSelfOrderView()) return;
        selfOrderList.clear();
        update({QStringLiteral("self-order")});
    });
}

// When this changes the flag, the handler connected in onInit empties the list too.
void SelfOrderController::onClose() {
    if (!Registry::instance().isCreated<HomeController>()) return;
    if (HomeController* home = registered<HomeController>()) home->isSelfOrderView.set(false);
}

void SelfOrderController::announce() { update({QStringLiteral("self-order"), QStringLiteral("cart-update")}); }

// Leaves selectedOrderRefId as it is, so a later decision message about that order still counts as
// being about the picked one.
void SelfOrderController::clearCard() {
    selectedOrderItems.clear();
    selectedOrderAmount = QStringLiteral("0");
    update({QStringLiteral("cart-update")});
}

QCoro::Task<> SelfOrderController::clearItemsFromCart() {
    clearCard();
    co_return;
}

// Calls are counted because a list load can overlap a details or decision call. With two running,
// the first endCall takes the count from 2 to 1 and isLoading stays true; only the second clears
// it. Each beginCall therefore needs exactly one endCall.
void SelfOrderController::beginCall() {
    ++runningCalls_;
    isLoading = true;
}

void SelfOrderController::endCall() {
    if (runningCalls_ > 0) --runningCalls_;
    isLoading = runningCalls_ > 0;
}

// HTTP status 200 alone is not enough: a reply whose own response code is 0 is treated as a
// failure as well.
bool SelfOrderController::succeeded(const DioResult& reply) {
    return reply.statusCode() == 200 && sales_reply::responseCode(reply.data()) != 0;
}

// The log line is written in every case, before the early return that holds back a second toast.
// For an unreadable reply the connection text is shown, since the reply's own failure text is not
// asked for then.
void SelfOrderController::reportFailure(const DioResult& reply, const char* what, bool unreadable) {
    qWarning("Self orders: the %s call failed (HTTP status %d%s)", what, reply.statusCode(),
             unreadable ? ", the reply could not be read" : "");
    // The REST client has warned of the VPN, or of a reply that never came
    // whole, itself.
    if (reply.isVpnRefused() || reply.cashierTold()) return;
    const QString text = unreadable ? trKey(QStringLiteral("check_your_internet_connection_label"))
                                    : sales_reply::failureText(reply);
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

QCoro::Task<> SelfOrderController::getSelfOrdersList() {
    QPointer<SelfOrderController> self(this);
    // Numbers this load so that its reply can tell whether it is still the latest. If load 2
    // starts while load 1 waits, listLoads_ is 2 and load 1's reply is dropped, failure toast
    // included. Load 2 then makes the one endCall that matches load 1's beginCall.
    const quint64 load = ++listLoads_;
    // The list loads as one call: a refresh takes over the wait of a load
    // still running, so the inbox's wait ends with the refresh's answer and
    // not with a request the backend may never answer.
    if (!listRunning_) {
        listRunning_ = true;
        beginCall();
    }
    announce();
    FetchDataRequestModel request;
    if (AuthController* session = auth()) {
        request.companyCode = session->companyCode;
        request.branchCode = session->branchCode;
    }
    const DioResult reply = co_await DioServices().post(request.toJsonCompanyCode(), kSelfOrderListPath);
    // The controller may be destroyed during the wait; the QPointer is then null and no member may
    // be touched.
    if (!self) co_return;
    // A load started since has the newer list: this reply is dropped.
    if (load == listLoads_) {
        if (!succeeded(reply)) {
            reportFailure(reply, "self order list");
        } else {
            try {
                const Json* data = sales_reply::data(reply);
                QList<SelfOrderList> orders = selfOrdersFromJson(data ? *data : Json());
                sortSelfOrdersNewestFirst(orders);
                // Assigned only after the whole reply has been read and sorted, so a WireError on
                // the way leaves the old list in place.
                selfOrderList = std::move(orders);
            } catch (const WireError& e) {
                qWarning("Self orders: the list could not be read: %s", e.what());
                reportFailure(reply, "self order list", true);
            }
        }
        listRunning_ = false;
        endCall();
        announce();
    }
}

void SelfOrderController::searchSelfOrders(const QString& text) {
    searchController = text;
    searchList.clear();
    const QString needle = text.toLower();
    if (!needle.isEmpty())
        for (const SelfOrderList& order : selfOrderList)
            if (order.orderRefId && order.orderRefId->toLower().contains(needle)) searchList.append(order);
    update({QStringLiteral("self-order")});
}

// Returns a reference to a member, so a caller that keeps it sees its contents change with the
// next load, message or search.
const QList<SelfOrderList>& SelfOrderController::shownOrders() const {
    return searchController.isEmpty() ? selfOrderList : searchList;
}

bool SelfOrderController::pickOrder(const SelfOrderList& order) {
    // Refusing while isLoading also keeps the picked order from changing through here while a
    // decision about it is on its way.
    if (isLoading || !order.orderRefId || order.orderRefId->isEmpty()) return false;
    // The reference must be set before selfOrderDetailsApi is called: a QCoro task starts running
    // at once and reads it in its first steps. The amount comes from the listed order, as the
    // details reply fills only the lines.
    selectedOrderRefId = *order.orderRefId;
    selectedOrderAmount = plainNum(order.totalPayableAmt.value_or(0.0));
    runDetached(selfOrderDetailsApi(), QStringLiteral("Self orders: the order's lines"));
    isOrderShown = true;
    update({QStringLiteral("cart-update")});
    return true;
}

QCoro::Task<> SelfOrderController::selfOrderDetailsApi() {
    QPointer<SelfOrderController> self(this);
    // A copy, since selectedOrderRefId can change during the wait; comparing the two afterwards
    // shows whether the reply is still about the picked order.
    const QString ref = selectedOrderRefId;
    if (ref.isEmpty()) co_return;
    const quint64 pick = ++detailsLoads_;
    // Emptied before the request goes out, so the previous order's lines do not stand under the
    // new pick while it loads, nor after a failure.
    selectedOrderItems.clear();
    beginCall();
    announce();
    FetchDataRequestModel request;
    if (AuthController* session = auth()) {
        request.companyCode = session->companyCode;
        request.branchCode = session->branchCode;
    }
    request.orderRefId = ref;
    const DioResult reply = co_await DioServices().post(request.toJsonStatusUpdate(), kSelfOrderDetailsPath);
    if (!self) co_return;
    if (pick == detailsLoads_ && ref == selectedOrderRefId) {
        if (!succeeded(reply)) {
            reportFailure(reply, "self order details");
        } else {
            try {
                const Json* data = sales_reply::data(reply);
                if (!data || !data->is_object()) throw WireError("the details reply has no order");
                const SelfOrderList order = SelfOrderList::fromJson(*data);
                const QString replied = order.orderRefId.value_or(ref);
                // An order that left the list meanwhile has no card to fill.
                for (SelfOrderList& listed : selfOrderList) {
                    // The reply must name the order that was asked for, and that order must still
                    // be listed. A reply without a reference is taken to be about the requested
                    // one, through value_or(ref) above.
                    if (listed.orderRefId.value_or(QString()) != replied || replied != ref) continue;
                    listed.onlineOrderItems = order.onlineOrderItems;
                    selectedOrderItems = order.onlineOrderItems;
                    break;
                }
            } catch (const WireError& e) {
                qWarning("Self orders: the order's details could not be read: %s", e.what());
                reportFailure(reply, "self order details", true);
            }
        }
    }
    // Outside the check on purpose: unlike list loads, each details load made its own beginCall,
    // so an overtaken one has to end its call too.
    endCall();
    announce();
}

QCoro::Task<> SelfOrderController::selfOrderStatusUpdate(QString status) {
    // One decision at a time, and only about a picked order.
    if (isStatusUpdating || selectedOrderRefId.isEmpty()) co_return;
    QPointer<SelfOrderController> self(this);
    const QString ref = selectedOrderRefId;
    // Set before the first co_await, so a second tap that comes during the wait is turned away by
    // the check above.
    isStatusUpdating = true;
    beginCall();
    announce();
    FetchDataRequestModel request;
    QString deviceId;
    if (AuthController* session = auth()) {
        request.companyCode = session->companyCode;
        request.branchCode = session->branchCode;
        deviceId = session->deviceId;
    }
    QString terminalId, shiftId, cashierId;
    if (Registry::instance().isRegistered<TerminalController>()) {
        if (TerminalController* terminal = registered<TerminalController>()) {
            terminalId = terminal->terminalId;
            // The current shift's own id is preferred; the terminal's stored shiftId stands in
            // when there is no current shift or it has no id.
            shiftId = terminal->currentShift && terminal->currentShift->posShiftManagementId
                          ? *terminal->currentShift->posShiftManagementId
                          : terminal->shiftId;
            cashierId = terminal->cashierId;
        }
    }
    request.terminalId = terminalId;
    request.posShiftId = shiftId;
    request.cashierId = cashierId;
    request.status = status;
    request.orderRefId = ref;
    const DioResult reply = co_await DioServices().post(request.toJsonStatusUpdate(), kSelfOrderStatusPath);
    if (!self) co_return;

    // Stays empty on every failure path, and the socket message, the removal from the list and the
    // clearing of the card all depend on it. It is filled last in the try block, so a reply that
    // throws halfway cannot trigger any of them.
    std::optional<SelfOrderStatusUpdateSocketModel> decided;
    if (!succeeded(reply)) {
        reportFailure(reply, "self order decision");
    } else {
        try {
            const Json* data = sales_reply::data(reply);
            const Json* details = data && data->is_object() ? wire::object(*data, "orderDetails") : nullptr;
            if (!details) throw WireError("the decision's reply has no order details");
            SelfOrderStatusUpdateSocketModel message;
            message.orderIdEnc = wire::text(*details, "displayOrderIdEncStr");
            message.orderRefId = ref;
            message.deviceId = deviceId;
            message.status = status;
            decided = message;
        } catch (const WireError& e) {
            qWarning("Self orders: the decision's reply could not be read: %s", e.what());
            reportFailure(reply, "self order decision", true);
        }
    }
    if (decided) {
        HomeController* home =
            Registry::instance().isRegistered<HomeController>() ? registered<HomeController>() : nullptr;
        if (home) runDetached(home->sendSocketMessage(decided->toJson()), QStringLiteral("Self orders: the decision's message"));
        selfOrderList.removeIf([&ref](const SelfOrderList& o) { return o.orderRefId.value_or(QString()) == ref; });
        if (selectedOrderRefId == ref) clearCard();
    }
    // Reached after a failure as well, so the cashier can try the same order again.
    isStatusUpdating = false;
    endCall();
    announce();
}

QString SelfOrderController::formatDate(const QString& dateTime) {
    const std::optional<QDateTime> moment = parseIcuDate(dateTime, kSelfOrderTimePattern);
    return moment ? formatIcuDate(*moment, QStringLiteral("HH:mm:ss")) : QString();
}

QList<SelfOrderController::TileLine> SelfOrderController::getpendingItems(const QList<OrderItems>& lines) const {
    // The interface language is told from the translation of "01_rtl": "left" means English, and
    // anything else picks the Arabic texts. A text missing in the chosen language becomes empty;
    // the other language is not used instead.
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QList<TileLine> rows;
    for (const OrderItems& line : lines) {
        // Checked before appending, so three lines give two rows and an empty list gives none.
        if (rows.size() >= 2) break;
        rows.append({(english ? line.itemName : line.itemNamewithtAR).value_or(QString()),
                     (english ? line.unit : line.itemNameUnittAR).value_or(QString()),
                     line.purchaseCount.value_or(QString())});
    }
    return rows;
}

QCoro::Task<> SelfOrderController::updateSelfOrderDetailsFromSocketData(QString text) {
    const Json json = selfOrderMessage(text, "SELF-ORDER");
    QString fault;
    const SelfOrderInitSocketModel message = SelfOrderInitSocketModel::fromJson(json, &fault);
    if (!fault.isEmpty()) throw WireError("SELF-ORDER: " + fault.toStdString());
    SelfOrderList order = announcedSelfOrder(message);
    // A new order goes to the head whatever its time; the next list load puts the list in time
    // order. The reading above is finished by now, so a message that throws has changed nothing.
    if (!listsSelfOrder(selfOrderList, *order.orderRefId)) selfOrderList.prepend(std::move(order));
    announce();
    co_return;
}

QCoro::Task<> SelfOrderController::selfOrderUpdate(QString text) {
    const Json json = selfOrderMessage(text, "SELF-ORDER-STATUS-UPDATE");
    QString fault;
    const SelfOrderStatusUpdateSocketModel message = SelfOrderStatusUpdateSocketModel::fromJson(json, &fault);
    if (!fault.isEmpty()) throw WireError("SELF-ORDER-STATUS-UPDATE: " + fault.toStdString());
    // A decision about an order this till does not hold changes nothing.
    const QString ref = message.orderRefId.value_or(QString());
    // Worked out before anything is removed, because a picked order may no longer be listed, for
    // example after a reload, and its card must still be cleared.
    const bool picked = !selectedOrderRefId.isEmpty() && selectedOrderRefId == ref;
    if (!message.orderRefId || (!listsSelfOrder(selfOrderList, ref) && !picked)) co_return;
    // Any status that isAccepted does not recognise gets the cancelled toast. The toasts run
    // detached, so the list and the card are updated without waiting for them.
    if (message.isAccepted())
        runDetached(showAlertToast(trKey(QStringLiteral("accepted_label"))),
                    QStringLiteral("Self orders: the decision's toast"));
    else
        runDetached(showAlertToast(trKey(QStringLiteral("order_is_cancelled_label")), {.toastType = ToastType::FAILED}),
                    QStringLiteral("Self orders: the decision's toast"));
    selfOrderList.removeIf([&ref](const SelfOrderList& o) { return o.orderRefId.value_or(QString()) == ref; });
    if (picked) clearCard();
    announce();
}
