#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "common/models/fetch_data_request_model.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "routes/app_routes.h"

#include <exception>

// The terminal's open orders and its completed invoices: a page at a time
// from the backend, or every stored order of the user's order box offline.

namespace {

const QString kPendingPath = QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite");
const QString kInvoicePath = QStringLiteral("api/auth/erp/counter/get/last/orders-details");

template <typename Row> Row rowOf(const OrderInitResponseModel& order) {
    Row row;
    row.orderNo = order.displayOrderId;
    row.deliveryType = order.deliveryType;
    row.addDate = order.addDate;
    row.payableAmount = order.totalPayableAmt;
    row.isSelected = order.isSelected.value_or(false);
    row.tagColor = order.tagColor;
    return row;
}

// The user's stored orders in key order, those whose payment is complete or
// not as asked.
QCoro::Task<QList<OrderInitResponseModel>> storedOrders(QString user, bool paid) {
    auto box = co_await Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + user);
    QList<OrderInitResponseModel> out;
    for (const OrderInitResponseModel& order : box->values())
        if (order.paymentComplete.value_or(false) == paid) out.append(order);
    co_return out;
}

} // namespace

QCoro::Task<bool> SalesController::getPendingOrdersListLite(PendingOrderListRequestModel request) {
    QPointer<SalesController> self(this);
    pendingListLoading = true;
    tableOrdersMode = false;
    pendingListLastPage.clear();
    orderListResponse.isError = false;
    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update")});

    CommonController* common = registered<CommonController>();
    if (common && !common->isOnline) {
        const bool loaded = co_await generatePendingListOffline();
        if (!self) co_return false;
        isLoading = false;
        update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update")});
        co_return loaded;
    }

    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update"), QStringLiteral("cart-update")});
    const DioResult reply = co_await DioServices().post(request.toJson(), kPendingPath);
    if (!self) co_return false;
    bool loaded = false;
    if (reply.statusCode() == 200) {
        try {
            // Decoded whole before anything is appended: a bad row adds none.
            QList<PendingOrderLiteModel> page;
            if (sales_reply::responseCode(reply.data()).value_or(0) != 0) {
                const Json* data = sales_reply::data(reply);
                if (data && !data->is_null()) {
                    if (!data->is_array()) throw WireError("\"data\": expected a list");
                    for (const Json& row : *data) page.append(PendingOrderLiteModel::fromJson(row));
                }
            }
            for (PendingOrderLiteModel& row : page) row.isSelected = false;
            pendingListLastPage = page;
            pendingOrdersShown.append(page);
            pendingOrders.append(page);
            // Only a page with rows moves the paging on: an empty one is asked
            // again at the next scroll, when new orders may have come.
            loaded = !page.isEmpty();
            update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
                    QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
        } catch (const std::exception& e) {
            qWarning("Sales: the pending orders could not be read: %s", e.what());
            orderListResponse.isError = true;
            update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update")});
        }
    } else if (reply.statusCode() == 400) {
        orderListResponse.status = 400;
        orderListResponse.message = sales_reply::statusText(reply);
    } else {
        orderListResponse.isError = true;
    }
    pendingListLoading = false;
    update({QStringLiteral("pending-order")});
    co_return loaded;
}

QCoro::Task<bool> SalesController::generatePendingListOffline() {
    QPointer<SalesController> self(this);
    const QString user = authController ? authController->userId : QString();
    QList<OrderInitResponseModel> stored;
    bool ok = true;
    try {
        stored = co_await storedOrders(user, false);
    } catch (const std::exception& e) {
        qWarning("Sales: the stored orders could not be read: %s", e.what());
        ok = false;
    }
    if (!self) co_return false;
    if (ok) {
        // The whole list is rebuilt: the shown rows are replaced as well, so
        // that a scroll to the end of the list never shows an order twice.
        pendingOrders.clear();
        pendingOrdersShown.clear();
        for (const OrderInitResponseModel& order : stored) {
            const auto row = rowOf<PendingOrderLiteModel>(order);
            pendingOrders.append(row);
            pendingOrdersShown.append(row);
        }
    } else {
        orderListResponse.isError = true;
    }
    pendingListLoading = false;
    update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
            QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
    co_return ok;
}

QCoro::Task<bool> SalesController::getCompletedOrdersList(FetchDataRequestModel request) {
    QPointer<SalesController> self(this);
    invoiceListLoading = true;
    invoiceListLastPage.clear();
    update({QStringLiteral("orders")});

    CommonController* common = registered<CommonController>();
    if (common && !common->isOnline) {
        const bool loaded = co_await generateInvoiceListOffline();
        if (!self) co_return false;
        update({QStringLiteral("orders")});
        update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update")});
        co_return loaded;
    }

    const DioResult reply = co_await DioServices().post(request.toJsonCompletedOrder(), kInvoicePath);
    if (!self) co_return false;
    bool loaded = false;
    if (reply.statusCode() == 200) {
        orderListResponse.status = 200;
        orderListResponse.message = sales_reply::statusText(reply);
        try {
            QList<InvoiceListModel> page;
            if (sales_reply::responseCode(reply.data()).value_or(0) != 0) {
                const Json* data = sales_reply::data(reply);
                if (data && !data->is_null()) {
                    if (!data->is_array()) throw WireError("\"data\": expected a list");
                    for (const Json& row : *data) page.append(InvoiceListModel::fromJson(row));
                }
            }
            invoiceListLastPage = page;
            invoicesShown.append(page);
            invoices.append(page);
            loaded = !page.isEmpty();
            update({QStringLiteral("orders")});
            update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update")});
        } catch (const std::exception& e) {
            qWarning("Sales: the invoices could not be read: %s", e.what());
        }
    }
    invoiceListLoading = false;
    update({QStringLiteral("orders")});
    co_return loaded;
}

QCoro::Task<bool> SalesController::generateInvoiceListOffline() {
    QPointer<SalesController> self(this);
    const QString user = authController ? authController->userId : QString();
    QList<OrderInitResponseModel> stored;
    bool ok = true;
    try {
        stored = co_await storedOrders(user, true);
    } catch (const std::exception& e) {
        qWarning("Sales: the stored invoices could not be read: %s", e.what());
        ok = false;
    }
    if (!self) co_return false;
    if (ok) {
        invoices.clear();
        invoicesShown.clear();
        for (const OrderInitResponseModel& order : stored) {
            const auto row = rowOf<InvoiceListModel>(order);
            invoices.append(row);
            invoicesShown.append(row);
        }
    }
    invoiceListLoading = false;
    update({QStringLiteral("orders")});
    update({QStringLiteral("pending-order"), QStringLiteral("pending-order-update")});
    co_return ok;
}

// ------------------------------------------------------------------ search

void SalesController::searchPendingOrderListLite(QString text) {
    pendingOrdersShown.clear();
    if (text.isEmpty()) {
        // Last loaded first.
        for (auto it = pendingOrders.crbegin(); it != pendingOrders.crend(); ++it) pendingOrdersShown.append(*it);
    } else {
        for (const PendingOrderLiteModel& row : pendingOrders)
            if (row.orderNo.value_or(QString()).startsWith(text)) pendingOrdersShown.append(row);
    }
    update({QStringLiteral("pending-order-update")});
}

void SalesController::searchInvoiceList(QString text) {
    invoicesShown.clear();
    for (const InvoiceListModel& row : invoices)
        if (text.isEmpty() || row.orderNo.value_or(QString()).startsWith(text)) invoicesShown.append(row);
    update({QStringLiteral("pending-order-update")});
}

void SalesController::searchPendingOrderList(QString text) {
    tableOrders.clear();
    QList<OrderInitResponseModel> all;
    if (orderListResponse.data && orderListResponse.data->is_array()) {
        for (const Json& order : *orderListResponse.data) {
            try {
                all.append(OrderInitResponseModel::fromJson(order));
            } catch (const std::exception& e) {
                qWarning("Sales: a table order could not be read: %s", e.what());
            }
        }
    }
    if (text.isEmpty()) {
        for (auto it = all.crbegin(); it != all.crend(); ++it) tableOrders.append(*it);
    } else {
        for (const OrderInitResponseModel& order : all)
            if (order.displayOrderId.value_or(QString()).startsWith(text)) tableOrders.append(order);
    }
    update({QStringLiteral("pending-order-update")});
}

// ---------------------------------------------------------- the list view

void SalesController::openInvoceListScreen() {
    CommonController* common = registered<CommonController>();
    if (common && common->isMobile) {
        if (Navigation* navigation = Navigation::instance()) navigation->to(Routes::sales);
    }
    if (HomeController* home = registered<HomeController>()) home->moduleCode.set(QStringLiteral("SALE"));
    clearItemsFromCart(QStringLiteral("pending_label"));
    selectedOrderType = QStringLiteral("pending_label");
    orderListResponse.data = Json::array();
    invoiceListMode = true;
    storeViewMode = QStringLiteral("pending_label");
    pendingTabLabel = QStringLiteral("pending_label");
    update({QStringLiteral("sales-types")});
    update({QStringLiteral("pending-view"), QStringLiteral("pending-order-update"),
            QStringLiteral("update-mobile-home"), QStringLiteral("cart-update")});
}
