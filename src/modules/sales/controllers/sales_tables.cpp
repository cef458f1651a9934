// The branch's tables on SalesController: the table list and its offline
// copy, the occupancy flags other terminals change, a table's open orders and
// its waiting queue.

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/models/delivery_type.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/models/order_cancel_socket_model.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <algorithm>

namespace {

const QString kTablePath = QStringLiteral("api/auth/erp/counter/table/list");
const QString kTableOrdersPath = QStringLiteral("api/auth/erp/counter/order/pending-table-orders");
const QString kQueueListPath = QStringLiteral("api/auth/erp/counter/table/queue/list");
const QString kQueueAddPath = QStringLiteral("api/auth/erp/counter/table/queue/add");
const QString kQueueDeletePath = QStringLiteral("api/auth/erp/counter/table/queue/delete");
const QString kCancelPath = QStringLiteral("api/auth/erp/counter/order/cancel");
const QString kSupervisorPath = QStringLiteral("api/auth/erp/config/txnpwd/validate");

// Brings a JSON id to the text form that ids are compared in here: 12 and "12" both give "12". A
// null, a fraction or an object gives an empty text, which updateTableListSocket takes as no
// usable id.
QString tableIdText(const Json& id) {
    if (id.is_string()) return QString::fromStdString(id.get<std::string>());
    if (id.is_number_integer()) return QString::number(id.get<qint64>());
    return QString();
}

// A table id typed as text goes out as a number when it is one (the backend
// keeps table ids as numbers), else as the text.
Json tableIdJson(const QString& id) {
    // A blank id goes out as JSON null instead of 0 or an empty text. Otherwise "12" and " 12 "
    // both become the number 12, while "A4" does not parse and keeps its text untrimmed.
    if (id.trimmed().isEmpty()) return Json();
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    return ok ? Json(number) : Json(id.toStdString());
}

// The orders of a reply's "data", or nullopt when it is not a list of orders.
std::optional<QList<OrderInitResponseModel>> ordersOf(const Json* data) {
    // One entry that is not an object rejects the whole list, so callers don't end up showing part
    // of it. An empty array is still a valid list with no orders. OrderInitResponseModel::fromJson
    // may throw on a malformed order, which is why both callers wrap this in a try block.
    if (!data || !data->is_array()) return std::nullopt;
    QList<OrderInitResponseModel> out;
    for (const Json& order : *data) {
        if (!order.is_object()) return std::nullopt;
        out.append(OrderInitResponseModel::fromJson(order));
    }
    return out;
}

} // namespace

// Common start of the three queue calls, which then add the table and whatever else they need.
// Without an authController both codes are empty texts.
FetchDataRequestModel SalesController::queueRequest() const {
    FetchDataRequestModel request;
    request.companyCode = authController ? authController->companyCode : QString();
    request.branchCode = authController ? authController->branchCode : QString();
    return request;
}

// Loads the tables from the backend when online and from the stored copy otherwise, ending in
// tableListResponse either way. The optional done callback gets the outcome and a text to show.
// Parameters are taken by value because a coroutine outlives the call that started it, so a
// reference could dangle after the first co_await.
QCoro::Task<> SalesController::fetchTable(TerminalListRequestModal request, Done done) {
    // The controller can be destroyed while a request is pending. The QPointer turns null then, so
    // it is tested after each co_await before a member is touched.
    QPointer<SalesController> self(this);
    const QStringList tags = {QStringLiteral("sales-table"), QStringLiteral("update-mobile-home")};
    // User, company and branch are read before the first wait. The stored copy is then labelled
    // with the merchant that asked for it, even if the login changes while the reply is on its
    // way.
    const QString user = authController ? authController->userId : QString();
    const QString company = authController ? authController->companyCode : QString();
    const QString branch = authController ? authController->branchCode : QString();
    tableListResponse.isLoading = true;
    update(tags);
    if (sales_reply::isOnline()) {
        const DioResult reply = co_await DioServices().post(request.toJsonCommon(), kTablePath);
        if (!self) co_return;
        // Stays empty for a status other than 200 and for a 200 whose list could not be read, so
        // one test below covers both. A 200 without data sets it to an empty list, which counts as
        // success.
        std::optional<QList<TableListResponseModel>> tables;
        if (reply.statusCode() == 200) {
            const Json* data = sales_reply::data(reply);
            try {
                QList<TableListResponseModel> list;
                // Thrown to reach the catch just below, so that data of the wrong type ends the
                // same way as an entry that cannot be parsed: logged, with tables left unset.
                if (data && !data->is_array()) throw std::runtime_error("\"data\" is not a list");
                if (data)
                    for (const Json& t : *data) list.append(TableListResponseModel::fromJson(t));
                // Assigned after the loop has finished, so an entry that throws halfway leaves no
                // partial list behind.
                tables = list;
            } catch (const std::exception& e) {
                qWarning("Sales: the table list could not be read: %s", e.what());
            }
        }
        if (!tables) {
            // The previous list stays.
            tableListResponse.isLoading = false;
            tableListResponse.status = reply.statusCode();
            // Only a 400 reply is asked for the backend's own text; other failures, an unreadable
            // 200 among them, get the general connection text.
            const QString text = reply.statusCode() == 400 ? sales_reply::failureText(reply)
                                                           : trKey(QStringLiteral("common_no_internet"));
            if (reply.statusCode() == 400) tableListResponse.message = text;
            if (done) done(false, text);
            // With a callback, the caller has already received the text and decides how to show
            // it. Without one the failure is reported here, except when the VPN check refused the
            // request.
            if (!done && !reply.isVpnRefused()) reportFailure({}, text);
            update(tags);
            co_return;
        }
        tableListResponse.status = reply.statusCode();
        tableListResponse.message = sales_reply::statusText(reply);
        tableListResponse.data = *tables;
        // Each list the backend gives replaces the offline copy, marked with
        // the merchant it belongs to; an empty answer leaves the copy.
        if (!tables->isEmpty()) {
            // Company and branch are written into a copy, so the list on screen keeps what the
            // backend sent. The offline branch compares these two fields before it uses an entry.
            QList<TableListResponseModel> stored = *tables;
            for (TableListResponseModel& t : stored) {
                t.companyCode = company;
                t.branchCode = branch;
            }
            try {
                // Failing to store is logged and nothing more: the fresh list is already in
                // tableListResponse, and the load still ends as a success.
                co_await replaceStoredTables(stored, user);
            } catch (const std::exception& e) {
                qWarning("Sales: the table list could not be stored: %s", e.what());
            }
            if (!self) co_return;
        }
    } else {
        // Remains empty when reading the copy throws, so an offline load then ends with no tables
        // instead of keeping the list from before.
        QList<TableListResponseModel> stored;
        try {
            stored = co_await storedTables(user);
        } catch (const std::exception& e) {
            qWarning("Sales: the stored table list could not be read: %s", e.what());
        }
        if (!self) co_return;
        // A copy written for another merchant's company or branch is not used.
        stored.removeIf([&](const TableListResponseModel& t) {
            return t.companyCode.value_or(QString()) != company || t.branchCode.value_or(QString()) != branch;
        });
        tableListResponse.data = stored;
        tableListResponse.status = 200;
        tableListResponse.message = QStringLiteral("success");
    }
    if (done) done(true, trKey(QStringLiteral("auth_success_text")));
    tableListResponse.isLoading = false;
    update(tags);
}

// Applies a message from another terminal to the list in memory; the stored offline copy is not
// touched. A message that is not JSON, is not an object, or lacks a text msgFor or a usable
// tableId is dropped without a change.
QCoro::Task<> SalesController::updateTableListSocket(QString text) {
    Json message;
    try {
        message = Json::parse(text.toStdString());
    } catch (const std::exception& e) {
        qWarning("Sales: a table message could not be read: %s", e.what());
        co_return;
    }
    if (!message.is_object()) co_return;
    const auto kind = message.find("msgFor");
    const auto table = message.find("tableId");
    if (kind == message.end() || !kind->is_string() || table == message.end()) co_return;
    const QString tableId = tableIdText(*table);
    if (tableId.isEmpty()) co_return;
    // Just "COUNTER_ORD" frees a table; any other msgFor text marks it occupied. For example,
    // {"msgFor":"COUNTER_ORD","tableId":12} sets table 12 to "N", and the same id with another
    // msgFor sets it to "Y".
    const bool freed = kind->get<std::string>() == "COUNTER_ORD";
    if (!tableListResponse.data) tableListResponse.data = QList<TableListResponseModel>();
    // Ids are compared as texts, since the message may carry a number or a text. An entry without
    // an id is passed over, and a message for a table not in the list changes no flag.
    for (TableListResponseModel& t : *tableListResponse.data)
        if (t.tableId && QString::number(*t.tableId) == tableId)
            t.occupancyFlag = freed ? QStringLiteral("N") : QStringLiteral("Y");
    update({QStringLiteral("sales-table")});
    update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types"),
            QStringLiteral("bottom-sheet-update")});
}

// Switches the sales screen to the orders of one table. The mode flags and the empty order list
// are in place before the request starts, and the views are refreshed again once
// getTablePendingOrdersList has finished.
QCoro::Task<> SalesController::fetchPendingOrderFromTable(TableListResponseModel table) {
    QPointer<SalesController> self(this);
    selectedTable = table;
    tableOrdersMode = true;
    showPendingList = false;
    invoiceListMode = false;
    update({QStringLiteral("pending-order-update")});
    clearItemsFromCart(QStringLiteral("pending_label"));
    selectedOrderType = QStringLiteral("pending_label");
    // Emptied before loading because a reply with response code 0 leaves this data as it was.
    // Without the reset, addQuetoOrderList could rebuild the list from the orders of the table
    // opened before.
    orderListResponse.data = Json::array();
    // The table stays in orderRequest after the load: addTableQueue takes its table id from there.
    // A table without an id gives an empty text.
    orderRequest.tableId = table.tableId ? QString::number(*table.tableId) : QString();
    orderRequest.tableName = table.tableName;
    co_await getTablePendingOrdersList(orderRequest);
    if (!self) co_return;
    update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"), QStringLiteral("sales-types")});
}

// Loads a table's open orders and then starts loading its waiting queue. The raw reply goes to
// orderListResponse.data and the parsed orders, reversed, to tableOrders. Both are needed, because
// addQuetoOrderList later builds tableOrders anew from the raw data.
QCoro::Task<> SalesController::getTablePendingOrdersList(OrderInitRequestModel request) {
    QPointer<SalesController> self(this);
    const QString tableId = request.tableId.value_or(QString());
    isLoading = true;
    orderListResponse.isError = false;
    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update"), QStringLiteral("cart-update")});
    Json body = Json::object();
    body["companyCode"] = authController ? authController->companyCode.toStdString() : std::string();
    body["branchCode"] = authController ? authController->branchCode.toStdString() : std::string();
    body["tableId"] = tableId.toStdString();
    body["languageId"] = "3";
    const DioResult reply = co_await DioServices().post(body, kTableOrdersPath);
    if (!self) co_return;
    isLoading = false;
    if (reply.statusCode() == 200) {
        orderListResponse.status = reply.statusCode();
        orderListResponse.message = sales_reply::statusText(reply);
        const std::optional<qint64> code = sales_reply::responseCode(reply.data());
        // The code is optional, and an empty optional also differs from 0. A reply without a code
        // is therefore read like one with a non-zero code; an explicit 0 skips the data and goes
        // straight on to the queue.
        if (code != 0) {
            std::optional<QList<OrderInitResponseModel>> orders;
            try {
                orders = ordersOf(sales_reply::data(reply));
            } catch (const std::exception& e) {
                qWarning("Sales: the table orders could not be read: %s", e.what());
            }
            if (!orders) {
                tableQueueResponse.isError = true;
                update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update")});
                co_return;
            }
            // Safe to dereference: orders is set only when ordersOf found an array behind this
            // same pointer.
            orderListResponse.data = *sales_reply::data(reply);
            tableOrders = *orders;
            // The backend's order is turned round for display, so A, B, C is shown as C, B, A.
            // addQuetoOrderList does the same, which keeps the rows in place when the queue
            // arrives.
            std::reverse(tableOrders.begin(), tableOrders.end());
        }
        // Not awaited, so the orders can be shown while the queue is still loading. When it
        // arrives, addQuetoOrderList adds the waiting customers to them.
        sales_reply::detach(fetchTableQueueList(tableId), "the table queue load");
        update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
                QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
    } else if (reply.statusCode() == 400) {
        orderListResponse.status = reply.statusCode();
        orderListResponse.message = sales_reply::failureText(reply);
    } else {
        orderListResponse.isError = true;
        orderListResponse.status = reply.statusCode();
    }
    update({QStringLiteral("pending-order")});
}

// Reads the waiting queue of a table and merges it into the order list. It runs after the orders
// were loaded and again after a customer is added or removed. The merge uses whatever
// orderListResponse.data holds, so the table's orders should have been loaded first.
QCoro::Task<> SalesController::fetchTableQueueList(QString tableId) {
    QPointer<SalesController> self(this);
    isLoading = true;
    tableQueueResponse.isError = false;
    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update"), QStringLiteral("cart-update")});
    FetchDataRequestModel request = queueRequest();
    request.tableId = tableIdJson(tableId);
    const DioResult reply = co_await DioServices().post(request.toJsonTableQueue(), kQueueListPath);
    if (!self) co_return;
    isLoading = false;
    if (reply.statusCode() == 200) {
        tableQueueResponse.status = reply.statusCode();
        tableQueueResponse.message = sales_reply::statusText(reply);
        if (sales_reply::responseCode(reply.data()) != 0) {
            const Json* data = sales_reply::data(reply);
            // Set once every entry has been parsed. Data that is missing, is not an array or has a
            // malformed entry leaves it empty, and tableQueue then keeps its earlier content.
            std::optional<QList<TableQueueListModel>> queue;
            try {
                if (data && data->is_array()) {
                    QList<TableQueueListModel> list;
                    for (const Json& entry : *data) list.append(TableQueueListModel::fromJson(entry));
                    queue = list;
                }
            } catch (const std::exception& e) {
                qWarning("Sales: the table queue could not be read: %s", e.what());
            }
            if (!queue) {
                tableQueueResponse.isError = true;
                update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update")});
                co_return;
            }
            tableQueue = *queue;
            tableQueueResponse.data = *queue;
        }
        // Called after tableQueue is replaced, since it reads that member and not the reply.
        addQuetoOrderList();
        update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
                QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
    } else if (reply.statusCode() == 400) {
        tableQueueResponse.status = reply.statusCode();
        tableQueueResponse.message = sales_reply::failureText(reply);
    } else {
        tableQueueResponse.isError = true;
        tableQueueResponse.status = reply.statusCode();
    }
    update({QStringLiteral("pending-order")});
}

// Rebuilds tableOrders from the raw orders and the waiting queue instead of adding to the existing
// list. Rows of customers who have left the queue disappear this way, and repeated calls don't
// pile up duplicates.
void SalesController::addQuetoOrderList() {
    QList<OrderInitResponseModel> orders;
    try {
        // Orders that are missing or unreadable count as none, so the waiting customers are still
        // listed.
        if (const std::optional<QList<OrderInitResponseModel>> received =
                orderListResponse.data ? ordersOf(&*orderListResponse.data) : std::nullopt)
            orders = *received;
    } catch (const std::exception& e) {
        qWarning("Sales: the table orders could not be read: %s", e.what());
    }
    std::reverse(orders.begin(), orders.end());
    tableOrders = orders;
    for (const TableQueueListModel& entry : tableQueue) {
        // A queue number that already has a row is not added again: with an order for number 5 and
        // a queue of 5 and 6, only 6 gets a row. Rows appended earlier in this loop are searched
        // too, so a number repeated in the queue appears once. An entry without a number is always
        // appended.
        const bool shown = std::any_of(tableOrders.begin(), tableOrders.end(), [&](const OrderInitResponseModel& o) {
            return entry.queueNo && o.queueNumber == entry.queueNo;
        });
        if (shown) continue;
        // A waiting customer has no order yet, so a stand-alone row is made from the queue entry.
        // The three id fields get "#" where a real order would have its ids.
        OrderInitResponseModel waiting;
        waiting.custName = entry.custName;
        if (entry.mobileNo) waiting.mobile = QString::number(*entry.mobileNo);
        waiting.queueNumber = entry.queueNo;
        waiting.serialNumber = entry.serialNo;
        waiting.hasBookDetails = true;
        waiting.warehouseId = QStringLiteral("#");
        waiting.reservationId = QStringLiteral("#");
        waiting.tableId = QStringLiteral("#");
        waiting.paymentComplete = false;
        waiting.isOnlineOrder = false;
        tableOrders.append(waiting);
    }
    update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
            QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
}

// Puts the customer held in queueMobile and queueCustomerName on the queue of the table in
// orderRequest. The screen is changed only through a reload of the queue, so the new row comes
// from the backend and not from the typed values.
QCoro::Task<> SalesController::addTableQueue() {
    // The flag is shared with clearUserFromQueue, so an add and a removal cannot overlap and a
    // second tap during a call is ignored.
    if (queueCallRunning) co_return;
    QPointer<SalesController> self(this);
    const QStringList tags = {QStringLiteral("sales-delivery"), QStringLiteral("update-mobile-home")};
    const QString tableId = orderRequest.tableId.value_or(QString());
    FetchDataRequestModel request = queueRequest();
    request.mobileNumber = queueMobile;
    request.customerName = queueCustomerName;
    request.tableId = tableIdJson(tableId);
    update(tags);
    if (sales_reply::isOnline()) {
        queueCallRunning = true;
        const DioResult reply = co_await DioServices().post(request.toJsonTableQueue(), kQueueAddPath);
        if (!self) co_return;
        const Json* data = sales_reply::data(reply);
        // Acceptance alone is not enough: the reply must also bring something back. Null data or
        // an empty array is reported as a failure, and the queue is not reloaded.
        if (sales_reply::accepted(reply) && data && !data->is_null() && !(data->is_array() && data->empty())) {
            co_await fetchTableQueueList(tableId);
            if (!self) co_return;
        } else {
            const QString text = sales_reply::failureText(reply);
            if (!reply.isVpnRefused()) reportFailure({}, text);
        }
        // Released after the reload has finished, so another add or removal waits until the list
        // shows this one. The early returns above leave it set, which no longer matters because
        // the controller is gone by then.
        queueCallRunning = false;
    } else {
        reportFailure({}, trKey(QStringLiteral("common_no_internet")));
    }
    update({QStringLiteral("sales-delivery"), QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
    update({QStringLiteral("sales-delivery")});
}

// Takes one customer off a table's queue and then reloads the queue, which rebuilds the order list
// without that row.
QCoro::Task<> SalesController::clearUserFromQueue(QString queueNo, QString tableId) {
    if (queueCallRunning) co_return;
    QPointer<SalesController> self(this);
    FetchDataRequestModel request = queueRequest();
    request.tableId = tableIdJson(tableId);
    // The queue number follows the same conversion as a table id: "6" is sent as the number 6, a
    // blank one as null.
    request.queueNo = tableIdJson(queueNo);
    queueCallRunning = true;
    const DioResult reply = co_await DioServices().post(request.toJsonTableQueue(), kQueueDeletePath);
    if (!self) co_return;
    // Released before the reload, unlike in addTableQueue; the deletion itself is complete at this
    // point.
    queueCallRunning = false;
    if (reply.statusCode() == 200) {
        tableQueueResponse.status = reply.statusCode();
        tableQueueResponse.message = sales_reply::statusText(reply);
        co_await fetchTableQueueList(tableId);
        if (!self) co_return;
        update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
                QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
        isLoading = false;
    } else {
        isLoading = false;
        tableQueueResponse.status = reply.statusCode();
        if (reply.statusCode() == 400) tableQueueResponse.message = sales_reply::failureText(reply);
        else tableQueueResponse.isError = true;
        if (!reply.isVpnRefused()) reportFailure({}, sales_reply::failureText(reply));
    }
    update({QStringLiteral("pending-order")});
}

// ---------------------------------------------------------------- cancelling the open order

void SalesController::cancelOrder(QString orderId, std::function<void(bool)> onReservationDone) {
    // The alert's answer can come long after this method has returned, so the callback holds a
    // QPointer and copies of the arguments instead of relying on this.
    QPointer<SalesController> self(this);
    AlertOptions options;
    options.okText = trKey(QStringLiteral("continue_label"));
    options.cancelText = trKey(QStringLiteral("back_label"));
    options.height = 150;
    const QString question = trKey(QStringLiteral("cancel_order_label")) + QStringLiteral(" ") + questionMark() + questionMark();
    showAlert(trKey(QStringLiteral("alert_title_label")), question,
              [self, orderId, onReservationDone] {
                  if (Feedback* feedback = Feedback::instance()) feedback->closeDialog();
                  if (!self) return;
                  // The coroutine lambda captures nothing and gets its values as parameters.
                  // Parameters are copied into the coroutine's frame, whereas captures live in the
                  // lambda object, which is destroyed when the callback returns while the
                  // coroutine may still be waiting.
                  auto run = [](QPointer<SalesController> self, QString orderId,
                                std::function<void(bool)> done) -> QCoro::Task<> {
                      co_await self->cancelOpenOrder(orderId, done);
                  };
                  sales_reply::detach(run(self, orderId, onReservationDone), "cancelling the order");
              },
              options);
}

// Cancels at the backend when online and in the local store when offline, then returns the sales
// screen to an empty order. The result is true only after the order is really gone. A false also
// covers a blank id and a cancel that is already running. onReservationDone is called in one case:
// an accepted online cancel of a reservation order.
QCoro::Task<bool> SalesController::cancelOpenOrder(QString orderId, std::function<void(bool)> onReservationDone) {
    if (cancelRunning) co_return false;
    QPointer<SalesController> self(this);
    const QStringList tags = {QStringLiteral("cart-update"), QStringLiteral("cart-update-customer"),
                              QStringLiteral("bottom-sheet-update")};
    if (orderId.trimmed().isEmpty()) {
        showOKtoast(trKey(QStringLiteral("failed_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
        co_return false;
    }
    // Starts a new order in memory. It must run after orderCancelSocket, which still reads the
    // cancelled order from orderResponse.
    const auto freshOrder = [this] {
        orderResponse.data = OrderInitResponseModel();
        orderRequest = OrderInitRequestModel();
        orderRequest.orderStatus = QStringLiteral("INITORDER");
        orderSaved = false;
    };
    cancelRunning = true;
    isLoading = true;
    update(tags);
    if (sales_reply::isOnline()) {
        Json body = Json::object();
        body["orderId"] = orderId.toStdString();
        const DioResult reply = co_await DioServices().post(body, kCancelPath);
        if (!self) co_return false;
        // Only an accepted cancel counts: anything else leaves the order open.
        if (!sales_reply::accepted(reply)) {
            cancelRunning = false;
            isLoading = false;
            const QString text = sales_reply::failureText(reply);
            // A 200 can still be a refusal, when accepted rejects what the reply contains. Its
            // text is kept as for a 400, while other statuses keep only the code.
            if (reply.statusCode() == 400 || reply.statusCode() == 200) orderResponse.message = text;
            else orderResponse.status = reply.statusCode();
            if (!reply.isVpnRefused())
                showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
            update(tags);
            co_return false;
        }
        // Tells the other terminals before the order and the selected order type are reset,
        // because the notice is built from both.
        co_await orderCancelSocket();
        if (!self) co_return false;
        freshOrder();
        CommonController* common = registered<CommonController>();
        if (common && common->isReservationOrder) {
            // A reservation leaves here without the cart clean-up below; what follows is up to the
            // callback. The running flag is cleared first, so a cancel started from within the
            // callback is not turned away.
            cancelRunning = false;
            if (onReservationDone) onReservationDone(true);
            isLoading = false;
            co_return true;
        }
        // A cancel made from the pending list stays there and loads it again from page 1, so the
        // cancelled order drops out. Elsewhere the order type goes back to the default for the
        // merchant: external service for "SERVICE", take out for the rest.
        if (selectedOrderType == QStringLiteral("pending_label")) {
            pendingOrdersShown.clear();
            pendingOrders.clear();
            pendingListPage = 1;
            co_await getPendingOrdersListLite(pendingPageRequest(1, QStringLiteral("desc")));
            if (!self) co_return false;
        } else {
            const bool service = authController && authController->merchantType == QStringLiteral("SERVICE");
            selectedOrderType = service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label");
        }
        resetPrice();
    } else {
        const OrderInitResponseModel current = orderResponse.data.value_or(OrderInitResponseModel());
        // An order the backend holds can only be cancelled there.
        if (current.isOnlineOrder.value_or(false)) {
            cancelRunning = false;
            isLoading = false;
            showOKtoast(trKey(QStringLiteral("common_no_internet")),
                        {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
            update(tags);
            co_return false;
        }
        // Remains false when the order is not in the store and when the removal throws, so both
        // end in the same failure message with the order still open on screen.
        bool removed = false;
        try {
            removed = co_await removeStoredOrder(orderId);
        } catch (const std::exception& e) {
            qWarning("Sales: the offline order could not be removed: %s", e.what());
        }
        if (!self) co_return false;
        if (!removed) {
            cancelRunning = false;
            isLoading = false;
            showOKtoast(trKey(QStringLiteral("failed_label")),
                        {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
            update(tags);
            co_return false;
        }
        freshOrder();
    }
    if (homeController) homeController->moduleCode.set(QStringLiteral("SALE"));
    update({QStringLiteral("sales-types"), QStringLiteral("pending-view")});
    cartItems.clear();
    update({QStringLiteral("sales-types"), QStringLiteral("pending-view"), QStringLiteral("bottom-sheet-update")});
    addMoreItems.clear();
    isLoading = false;
    cancelRunning = false;
    changePresentation();
    update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
    co_return true;
}

// Deletes an offline order together with the request saved for its upload. The two are in separate
// boxes under keys of their own, so each is looked up by displayOrderId. False means there was no
// such order, and then nothing has been deleted.
QCoro::Task<bool> SalesController::removeStoredOrder(QString orderId) {
    const QString user = authController ? authController->userId : QString();
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
    auto requests = co_await SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(user));
    std::optional<CrennKey> orderKey;
    for (const CrennKey& key : orders->keys()) {
        const std::optional<OrderInitResponseModel> order = orders->get(key);
        if (order && order->displayOrderId == orderId) {
            orderKey = key;
            break;
        }
    }
    if (!orderKey) co_return false;
    // The request goes first: an order left without its request is never
    // uploaded, a request left without its order would be.
    for (const CrennKey& key : requests->keys()) {
        const std::optional<OrderInitRequestModel> request = requests->get(key);
        if (request && request->displayOrderId == orderId) {
            // The loop ends right after the deletion, so it does not go on through a box that has
            // just changed. If the deletion throws, the order is still stored and a later cancel
            // can find it again.
            co_await requests->deleteKey(key);
            break;
        }
    }
    co_await orders->deleteKey(*orderKey);
    co_return true;
}

// Builds the cancel notice from the order still open in orderResponse and sends it over the home
// controller's socket. With no order open, the display id goes out empty.
QCoro::Task<> SalesController::orderCancelSocket() {
    const OrderInitResponseModel current = orderResponse.data.value_or(OrderInitResponseModel());
    OrderCancelSocketModel notice;
    notice.deliveryStatus = current.deliveryStatus;
    notice.deviceId = authController ? authController->deviceId : QString();
    notice.orderDisplayId = current.displayOrderId.value_or(QString());
    // On the pending tab the selected type is just "pending_label", which says nothing about the
    // delivery, so the label of the tab within it is used. A label the reverse map does not know
    // gives an empty delivery type.
    const QString label = selectedOrderType == QStringLiteral("pending_label") ? pendingTabLabel : selectedOrderType;
    notice.deliveryType = DeliveryType::deliveryTypesReverse().value(label).value_or(QString());
    HomeController* home = homeController ? homeController.data() : ensureRegistered<HomeController>();
    if (home) co_await home->sendSocketMessage(notice.toJson());
}

// ---------------------------------------------------------------- supervisor check

void SalesController::reservationCancelled(bool done) {
    if (!done) return;
    QPointer<SalesController> self(this);
    // Takes the pointer as a parameter for the same reason as the lambda in cancelOrder: a capture
    // would be lost once this method returns.
    auto run = [](QPointer<SalesController> self) -> QCoro::Task<> {
        co_await self->resetReservationModule(false);
        if (!self) co_return;
        self->goToReservations();
        self->update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
    };
    sales_reply::detach(run(self), "readying the reservations after a cancel");
}

// Has the backend check a supervisor's id and password before an order may be cancelled. A
// positive answer does not cancel anything yet: it opens the confirmation of cancelOrder, and the
// cancel starts when that is accepted.
QCoro::Task<> SalesController::getValidateSuperVisor() {
    QPointer<SalesController> self(this);
    if (supervisorUserId.trimmed().isEmpty()) {
        showOKtoast(trKey(QStringLiteral("user_id_label")),
                    {.title = trKey(QStringLiteral("field_missing_label")), .toastType = ToastType::FAILED});
        co_return;
    }
    // The password is not trimmed, as spaces may belong to it; only an entirely empty one is
    // stopped here.
    if (supervisorPassword.isEmpty()) {
        showOKtoast(trKey(QStringLiteral("enter_transaction_password_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
        co_return;
    }
    Json body = Json::object();
    body["userId"] = supervisorUserId.toStdString();
    body["password"] = supervisorPassword.toStdString();
    const DioResult reply = co_await DioServices().post(body, kSupervisorPath);
    if (!self) co_return;
    if (reply.isVpnRefused()) co_return;
    if (reply.statusCode() == 200) {
        const Json* data = sales_reply::data(reply);
        // Only a JSON true passes. False, missing data, or a text such as "true" shows the failure
        // message and leaves the order alone.
        if (data && data->is_boolean() && data->get<bool>()) {
            if (Feedback* feedback = Feedback::instance()) feedback->closeDialog();
            const QString orderId =
                orderResponse.data ? orderResponse.data->orderId.value_or(QString()) : QString();
            // The controller is held weakly because the callback runs after both the confirmation
            // and the cancel request, when it may no longer exist.
            cancelOrder(orderId, [self](bool done) {
                if (self) self->reservationCancelled(done);
            });
        } else {
            co_await showToast(trKey(QStringLiteral("failed_label")));
        }
        co_return;
    }
    // Named before the await: GCC 12 destroys a conditional's temporary
    // twice when it is an awaited call's argument.
    const QString replied = sales_reply::message(reply);
    const QString message = replied.isEmpty() ? trKey(QStringLiteral("failed_label")) : replied;
    co_await showToast(message);
}
