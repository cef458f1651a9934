#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/models/delivery_type.h"
#include "common/models/fetch_data_request_model.h"
#include "common/models/order_money.h"
#include "modules/sales/controllers/order_money_of.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/models/bank_type_model.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/printer/category/kitchen_sent_lines.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/controllers/waiting_returns.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes/app_routes.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <utility>

// The terminal's open orders and its completed invoices: a page at a time
// from the backend, or every stored order of the user's order box offline.

namespace {

// The item group of a line, as the kitchen routing reads it; empty when none.
bool hasItemGroup(const OrderItems& line) {
    if (line.itemDetails && line.itemDetails->selectedGroup && line.itemDetails->selectedGroup->itemgroupId &&
        !line.itemDetails->selectedGroup->itemgroupId->isEmpty())
        return true;
    return line.groupId && !line.groupId->isEmpty();
}

// Gives each line still without an item group the group its item has in the
// catalogue, so an opened order's lines reach their kitchen printers.
void takeCatalogueGroups(QList<OrderItems>& lines, const CatalogueEntries& catalogue,
                         const QList<StoreItemsModel>& storeUnits) {
    const auto lacksGroup = [](const OrderItems& line) { return !hasItemGroup(line) && line.itemId; };
    if (std::none_of(lines.begin(), lines.end(), lacksGroup)) return;
    QHash<QString, QString> groups;
    for (const ProductResponseModel& group : catalogue.groups())
        for (const StoreItemsModel& item : group.itemList.value_or(QList<StoreItemsModel>()))
            if (item.itemId && group.itemgroupId && !groups.contains(*item.itemId))
                groups.insert(*item.itemId, *group.itemgroupId);
    // Entries made elsewhere (a store's units) carry their group themselves.
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const StoreItemsModel& item = catalogue.item(i);
        if (item.itemId && item.itemgroupId && !groups.contains(*item.itemId))
            groups.insert(*item.itemId, *item.itemgroupId);
    }
    for (const StoreItemsModel& item : storeUnits)
        if (item.itemId && item.itemgroupId && !groups.contains(*item.itemId))
            groups.insert(*item.itemId, *item.itemgroupId);
    for (OrderItems& line : lines)
        if (lacksGroup(line) && groups.contains(*line.itemId)) line.groupId = groups.value(*line.itemId);
}

// The Arabic name of a unit by its id, from the catalogue's unit masters
// (empty when no unit has one).
QString arabicUnitByIdIn(const QString& unitId, const CatalogueEntries& catalogue,
                         const QList<StoreItemsModel>& storeUnits) {
    const auto of = [&unitId](const Shared<SelectedUnitDetails>& d) -> QString {
        if (!d || !d->unitId || *d->unitId != unitId || !d->globalinventoryUnits) return QString();
        return d->globalinventoryUnits->unitName.value_or(QString());
    };
    for (qsizetype i = 0; i < catalogue.size(); ++i)
        if (QString name = of(catalogue.unit(i).selectedUnitDetails); !name.isEmpty()) return name;
    for (const StoreItemsModel& entry : storeUnits)
        if (entry.selectedUnit)
            if (QString name = of(entry.selectedUnit->selectedUnitDetails); !name.isEmpty()) return name;
    return QString();
}

// A loaded order's line keeps its unit's Arabic name only when the sale
// stored one; a store's lines do not (their Arabic item name carries the
// unit). The catalogue has each unit's Arabic name by the unit's id, so the
// return screen and the credit note show the unit in Arabic all the same.
void takeArabicUnits(QList<OrderItems>& lines, const CatalogueEntries& catalogue,
                     const QList<StoreItemsModel>& storeUnits) {
    const auto lacksUnit = [](const OrderItems& line) {
        return (!line.itemNameUnittAR || line.itemNameUnittAR->isEmpty()) && line.unitId;
    };
    if (std::none_of(lines.begin(), lines.end(), lacksUnit)) return;
    QHash<QString, QString> arabic;
    const auto note = [&arabic](const Shared<SelectedUnitDetails>& d) {
        if (!d || !d->unitId || !d->globalinventoryUnits || !d->globalinventoryUnits->unitName) return;
        if (!d->globalinventoryUnits->unitName->isEmpty() && !arabic.contains(*d->unitId))
            arabic.insert(*d->unitId, *d->globalinventoryUnits->unitName);
    };
    for (qsizetype i = 0; i < catalogue.size(); ++i) note(catalogue.unit(i).selectedUnitDetails);
    for (const StoreItemsModel& entry : storeUnits)
        if (entry.selectedUnit) note(entry.selectedUnit->selectedUnitDetails);
    for (OrderItems& line : lines)
        if (lacksUnit(line) && arabic.contains(*line.unitId)) line.itemNameUnittAR = arabic.value(*line.unitId);
}

// The order-details reply names each sundry's type ("A" a charge, "S" an
// allowance) and master beside it, as the lite reader reads them, where the
// full order keeps them in the sundry's bill-sundry record: a sundry read
// without them would drop out of a return made from the full order.
void takeSundryTypes(QList<OrderSundries>& sundries, const Json& reply) {
    const Json* listed = wire::member(reply, "orderSundries");
    if (!listed || !listed->is_array()) return;
    for (qsizetype i = 0; i < sundries.size() && size_t(i) < listed->size(); ++i) {
        OrderSundries& sundry = sundries[i];
        if (sundry.billSundry && sundry.billSundry->sundryType && !sundry.billSundry->sundryType->isEmpty()) continue;
        const Json& flat = (*listed)[size_t(i)];
        const Json* type = wire::member(flat, "sundryType");
        if (!type || !type->is_string()) continue;
        BillSundry bill = sundry.billSundry.value_or(BillSundry());
        bill.sundryType = wire::toQString(type->get<std::string>());
        if (const Json* id = wire::member(flat, "billSundryId"); !bill.billsSundryId && id && id->is_number_integer())
            bill.billsSundryId = id->get<qint64>();
        sundry.billSundry = bill;
    }
}

const QString kPendingPath = QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite");
const QString kInvoicePath = QStringLiteral("api/auth/erp/counter/get/last/orders-details");
const QString kOrderDetailsPath = QStringLiteral("pos/v1/erp/counter/order/details");

template <typename Row> Row rowOf(const OrderInitResponseModel& order) {
    Row row;
    row.orderNo = order.displayOrderId;
    row.deliveryType = order.deliveryType;
    row.addDate = order.addDate;
    // A paid order lists what it was charged.
    row.payableAmount = amountCharged(order);
    row.isSelected = order.isSelected.value_or(false);
    row.tagColor = order.tagColor;
    return row;
}

// A sale step the cashier was told failed is taken back before its records
// are listed; one that still cannot be is left to the steps it would
// refuse.
QCoro::Task<> settleFailedSteps() {
    try {
        co_await SaleStep::settle(QStringList());
    } catch (const std::exception& e) {
        qWarning("Sales: the sale steps that failed could not be read: %s", e.what());
    }
}

// The user's stored orders in key order, those whose payment is complete or
// not as asked.
QCoro::Task<QList<OrderInitResponseModel>> storedOrders(QString user, bool paid) {
    co_await settleFailedSteps();
    auto box = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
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

// ------------------------------------------------------- opening an order

namespace {

// The translation key of an order-type code for the merchant's business;
// "pending_label" for a code it does not know.
QString orderTypeLabel(const AuthController* auth, const std::optional<QString>& code) {
    const bool service = auth && auth->merchantType == QLatin1String("SERVICE");
    const CodeTable& table = service ? DeliveryTypeService::deliveryTypes() : DeliveryType::deliveryTypes();
    return table.value(code.value_or(QString())).value_or(QStringLiteral("pending_label"));
}

void markNotes(QList<OrderItems>& lines) {
    for (OrderItems& line : lines)
        line.notesAvailable = (line.itemNotes && !line.itemNotes->isEmpty()) ||
                              (line.additionalNotes && !line.additionalNotes->isEmpty());
}

// A paid order as it was charged: when something was taken off while paying,
// its amount due is what it was charged and its VAT rows the VAT that amount
// holds, so a reprint's rows add up to the amount charged.
void showAsCharged(OrderInitResponseModel& order) {
    if (adjustmentsTotal(order) == 0.0) return;
    order.totalDisplayAmt = amountCharged(order);
    applyDisplayTaxes(order);
}

// A paid order read from the backend's order details names what was taken
// off it as amounts only. The cashier's discount is laid on again as it was
// when the order was paid (it lowers the percentage charges and the taxable
// amounts with it), so that a reprint prints the rows its receipt printed.
void layDiscountOnAgain(OrderInitResponseModel& order) {
    const double discount = order.totalDiscountAmt;
    if (!(discount > 0.0)) return;
    order.totalDiscountAmt = 0.0;
    applyDiscount(order, QStringLiteral("AM"), discount);
}

// The parts of a payment in parts as its request sent them, as the order
// details carry them: each part's mode and amount, a card part with its
// brand's names (from the brands the payment page lists, when it holds them).
QList<OrderPaymentSplitDetails> printedParts(const QList<OrderPaymentSplit>& parts) {
    auto& registry = Registry::instance();
    const PaymentController* payment =
        registry.isCreated<PaymentController>() ? registry.find<PaymentController>() : nullptr;
    QList<OrderPaymentSplitDetails> out;
    for (const OrderPaymentSplit& part : parts) {
        OrderPaymentSplitDetails d;
        d.paymentMode = part.paymentMode;
        double amount = 0.0;
        try {
            amount = wire::parseRealText(part.paymentAmount.value_or(QString()));
        } catch (const WireError&) {
            amount = 0.0;
        }
        d.paymentAmount = order_money::inHalalas(amount);
        MerchantPgChargeDetails charge;
        charge.paymentBrand = QStringLiteral("");
        charge.paymentBrandAr = QStringLiteral("");
        if (payment && payment->bankListResponse.data && part.pgChargeId)
            for (const BankTypeModel& brand : *payment->bankListResponse.data)
                if (brand.chargeIdText() == *part.pgChargeId) {
                    charge.paymentBrand = brand.paymentBrand.value_or(QStringLiteral(""));
                    charge.paymentBrandAr = brand.paymentBrandAr.value_or(QStringLiteral(""));
                }
        d.merchantPgChargeDetails = charge;
        out << d;
    }
    return out;
}

// What an order paid offline printed on its receipt, from what the till
// keeps of its payment: the e-invoice QR text and the cash handed over from
// its payment result, and the parts of a payment in parts from its payment
// request until a sync has taken that (the backend's order details name
// them after).
struct OfflineReceiptPayment {
    OptText qr;
    OptReal handed;
    OptList<OrderPaymentSplit> parts;
};
QCoro::Task<OfflineReceiptPayment> offlineReceiptPayment(QString orderId, QString user) {
    auto results = co_await SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults());
    OfflineReceiptPayment printed;
    for (const CrennKey& key : results->keys()) {
        const std::optional<PaymentResponseModel> paid = results->get(key);
        if (!paid || paid->txnRefNo != orderId) continue;
        if (paid->zakQrStr && !paid->zakQrStr->isEmpty()) printed.qr = paid->zakQrStr;
        if (paid->paymentAmount) printed.handed = paid->paymentAmount;
    }
    auto requests = co_await SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(user));
    for (const CrennKey& key : requests->keys()) {
        const std::optional<PaymentRequestModel> paid = requests->get(key);
        if (!paid || paid->txnRefNo != orderId) continue;
        if (paid->multiple.value_or(false) && paid->orderPaymentSplit) printed.parts = paid->orderPaymentSplit;
    }
    co_return printed;
}

// The first record of the box whose display order id is orderId.
QCoro::Task<std::optional<OrderInitResponseModel>> storedOrder(QString boxName, QString orderId) {
    co_await settleFailedSteps();
    auto box = co_await SalesBoxes::open<OrderInitResponseModel>(boxName);
    for (const OrderInitResponseModel& order : box->values())
        if (order.displayOrderId && *order.displayOrderId == orderId) co_return order;
    co_return std::nullopt;
}

} // namespace

void SalesController::copyOrderNamesToRequest() {
    const OrderInitResponseModel order = orderResponse.data.value_or(OrderInitResponseModel());
    // A paid order's amount is what it was charged.
    orderRequest.amount = amountCharged(order);
    if (pendingTabLabel == QLatin1String("eat_in_label")) {
        orderRequest.tableName = order.tableDetails ? order.tableDetails->tableName.value_or(QString()) : QString();
    } else if (pendingTabLabel == QLatin1String("delivery_label") && order.deliveryCompanyDetails) {
        orderRequest.tableName = order.deliveryCompanyDetails->displayName;
        orderRequest.tableNameArabic = order.deliveryCompanyDetails->displayNameAr;
    }
}

QCoro::Task<> SalesController::pendingItemClick(QString orderId, bool completed, std::optional<QString> type) {
    QPointer<SalesController> self(this);
    showOrderPanel = true;
    update({QStringLiteral("sales-pending"), QStringLiteral("cart-update")});
    isCompletedOrder = completed;
    receiptPageImages.clear();
    orderSaved = false;
    orderRequest.tableName = QString();
    orderRequest.tableNameArabic = QString();
    hasOrderDetails = false;
    orderResponse.isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("return-load"), QStringLiteral("pending-view"),
            QStringLiteral("bottom-sheet-update"), QStringLiteral("inv-body")});

    CommonController* common = registered<CommonController>();
    if (!common || common->isOnline) {
        const bool reservation = common && common->isReservationOrder;
        co_await fetchOrderDetailsLite(orderId, false, completed || reservation);
        if (!self) co_return;
        if (!hasOrderDetails || !orderResponse.data) {
            // The details did not come: nothing is opened.
            orderResponse.isLoading = false;
            update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update")});
            co_return;
        }
        // The order is open as saved at once, so the cart panel lays out its
        // receipt strips before the capture the details started takes them.
        orderRequest.orderStatus = QStringLiteral("SAVEORDER");
        selectedOrderType = QStringLiteral("pending_label");
        pendingOrderOpen = true;
        cartItems = orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"), QStringLiteral("sales-types"),
                QStringLiteral("inv-body")});
        // The details' own capture ran before the strips were laid out: take
        // the receipt again now that they are, so the print button serves.
        if (!completed) {
            receiptCapturePending = true;
            startCapture(captureReceipt(false), "the opened order's receipt");
        }
    } else {
        const QString user = authController ? authController->userId : QString();
        std::optional<OrderInitResponseModel> found;
        bool fromPendingBox = false;
        try {
            found = co_await storedOrder(SalesBoxes::orders(user), orderId);
            if (!found) {
                found = co_await storedOrder(QStringLiteral("pending") + user, orderId);
                fromPendingBox = found.has_value();
            }
        } catch (const std::exception& e) {
            qWarning("Sales: the stored order could not be read: %s", e.what());
        }
        if (!self) co_return;
        if (!found) {
            // In neither box: the cart stays empty and nothing is left busy.
            orderResponse.isLoading = false;
            orderDetailsLoading = false;
            update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"),
                    QStringLiteral("return-load")});
            co_return;
        }
        OrderInitResponseModel order = *found;
        // A paid order keeps what was taken off it: it is shown and
        // reprinted as it was charged.
        const bool paid = isPaidOrder(order);
        if (!paid) {
            order.promoAmount = 0.0;
            order.totalDiscountAmt = 0.0;
        }
        order.subTotal = order.totalOrderAmt.value_or(0.0) - order.promoAmount - order.totalDiscountAmt;
        if (paid) showAsCharged(order);
        if (paid && order.orderId) {
            // The QR and the cash handed over its receipt printed, as the
            // payment details of an order from the backend carry them.
            OfflineReceiptPayment printed;
            try {
                printed = co_await offlineReceiptPayment(*order.orderId, user);
            } catch (const std::exception& e) {
                qWarning("Sales: the stored payment could not be read: %s", e.what());
            }
            if (!self) co_return;
            const OptText& qr = printed.qr;
            const OptReal& handed = printed.handed;
            if (qr || handed || printed.parts) {
                PaymentDetails details = order.paymentDetails.value_or(PaymentDetails());
                if (qr) details.zakQrStr = qr;
                if (handed) details.paymentAmount = handed;
                if (!details.paymentMode) details.paymentMode = order.paymentMode;
                if (printed.parts) details.orderPaymentSplit = printedParts(*printed.parts);
                order.paymentDetails = details;
            }
        }
        if (order.orderItemList) markNotes(*order.orderItemList);
        orderResponse.data = order;
        orderSaved = true;
        update({QStringLiteral("cart-update"), QStringLiteral("inv-body")});
        orderResponse.isLoading = false;
        orderDetailsLoading = false;
        hasOrderDetails = true;
        clearReservationLoading();
        if (fromPendingBox) {
            selectedOrderType = QStringLiteral("pending_label");
            pendingTabLabel = orderTypeLabel(authController, type);
            copyOrderNamesToRequest();
        }
        pendingOrderOpen = true;
        orderRequest.orderStatus = QStringLiteral("SAVEORDER");
        cartItems = order.orderItemList.value_or(QList<OrderItems>());
        co_await callPrintFn();
        if (!self) co_return;
    }

    // Online, the lines of the fetched order get their notes flags here.
    if (completed && isPaidOrder(*orderResponse.data) && orderResponse.data->orderId) {
        // An order this till took payment for offline prints the QR its
        // receipt printed, also once its payment went up with a sync: the
        // backend's details may carry none, or one of its own making.
        // The cash handed over its receipt printed as well.
        OfflineReceiptPayment printed;
        try {
            const QString user = authController ? authController->userId : QString();
            printed = co_await offlineReceiptPayment(*orderResponse.data->orderId, user);
        } catch (const std::exception& e) {
            qWarning("Sales: the stored payment could not be read: %s", e.what());
        }
        if (!self || !orderResponse.data) co_return;
        if (printed.qr) {
            PaymentDetails details = orderResponse.data->paymentDetails.value_or(PaymentDetails());
            details.zakQrStr = printed.qr;
            if (printed.handed) details.paymentAmount = printed.handed;
            if (!details.paymentMode) details.paymentMode = orderResponse.data->paymentMode;
            if (printed.parts && !(details.orderPaymentSplit && !details.orderPaymentSplit->isEmpty()))
                details.orderPaymentSplit = printedParts(*printed.parts);
            orderResponse.data->paymentDetails = details;
        }
        // An order this till made offline keeps the order number and the
        // date its receipt printed: the backend numbers and dates it when
        // the upload reaches it.
        std::optional<OrderInitResponseModel> own;
        if (orderResponse.data->displayOrderId) {
            const QString user = authController ? authController->userId : QString();
            try {
                own = co_await storedOrder(SalesBoxes::orders(user), *orderResponse.data->displayOrderId);
            } catch (const std::exception& e) {
                qWarning("Sales: the stored order could not be read: %s", e.what());
            }
            if (!self || !orderResponse.data) co_return;
        }
        if (own && own->isOnlineOrder == std::optional<bool>(false)) {
            if (own->tokenNo) orderResponse.data->tokenNo = own->tokenNo;
            if (own->addDate) orderResponse.data->addDate = own->addDate;
        }
    }
    OrderInitResponseModel& order = *orderResponse.data;
    if (order.orderItemList) markNotes(*order.orderItemList);
    if (isPaidOrder(order)) showAsCharged(order);

    // The tab label is settled before the names are copied: with the label of
    // an order opened earlier, a take-out order would carry its names.
    selectedOrderType = QStringLiteral("pending_label");
    pendingTabLabel = (completed || !type) ? orderTypeLabel(authController, order.deliveryType)
                                           : orderTypeLabel(authController, type);
    copyOrderNamesToRequest();
    hasOrderDetails = false;
    orderResponse.isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("return-load"), QStringLiteral("pending-view"),
            QStringLiteral("bottom-sheet-update")});
    orderResponse.isLoading = false;
    update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"), QStringLiteral("sales-types")});

    pendingOrderOpen = true;
    orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    cartItems = order.orderItemList.value_or(QList<OrderItems>());
    copyOrderNamesToRequest();
    if (!completed) receiptCapturePending = true;
    // An order that came without its amount due is not settled for 0.00.
    if (!completed) refuseMissingAmountDue();
    if (authController && authController->isPresentationEnabled)
        QTimer::singleShot(1000, this, [this] { showPrsentaion(); });
}

QCoro::Task<> SalesController::fetchOrderDetailsLite(QString orderId, bool isReturn, bool isCompletd) {
    return loadOrderDetails(orderId, false, isReturn, isCompletd);
}

QCoro::Task<> SalesController::fetchOrderDetails(QString orderId, bool isReturn) {
    return loadOrderDetails(orderId, true, isReturn, false);
}

QCoro::Task<> SalesController::loadOrderDetails(QString orderId, bool full, bool isReturn, bool isCompletd) {
    QPointer<SalesController> self(this);
    // The lite call shows the page's busy flag, the full one the order holder's.
    bool& busy = full ? orderResponse.isLoading : isLoading;
    hasOrderDetails = false;
    busy = true;
    orderDetailsLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("return-load"), QStringLiteral("pending-view"),
            QStringLiteral("bottom-sheet-update")});

    const DioResult reply = co_await DioServices().post(orderDetailsBody(orderId), kOrderDetailsPath);
    if (!self) co_return;
    // The lines take their units' Arabic names and their groups from the
    // catalogue: the whole one, not only its first group.
    co_await catalogueMadeWhole();
    if (!self) co_return;

    // The details are decoded whole before anything changes: a reply that
    // does not read leaves the open order as it was.
    std::optional<OrderDetailsLiteModel> lite;
    std::optional<OrderInitResponseModel> order;
    if (reply.statusCode() == 200) {
        if (const Json* data = sales_reply::data(reply); data && data->is_object()) {
            try {
                if (full) {
                    order = OrderInitResponseModel::fromJson(*data);
                    // The order-details reply gives each line's amount with its
                    // VAT inside, as the lite lines read it: a return from the
                    // full order refunds no more than was charged.
                    const Json* items = wire::member(*data, "orderItemList");
                    if (order->orderItemList && items && items->is_array())
                        for (qsizetype i = 0; i < order->orderItemList->size() && size_t(i) < items->size(); ++i)
                            (*order->orderItemList)[i].takeOrderDetailsTotals((*items)[size_t(i)]);
                    // The phone's return screen reads the full order: its
                    // lines take their units' Arabic names as the lite ones do.
                    if (order->orderItemList) takeArabicUnits(*order->orderItemList, restaurantItems, storeUnitItems);
                    if (order->orderSundries) takeSundryTypes(*order->orderSundries, *data);
                } else {
                    lite = OrderDetailsLiteModel::fromJson(*data);
                }
            } catch (const std::exception& e) {
                qWarning("Sales: the order details of %s do not read: %s", qPrintable(orderId), e.what());
            }
        }
    }
    if (lite) {
        orderDetailsLite = *lite;
        order = convertToOrderInitResponse(orderDetailsLite);
        if (order->orderItemList) takeArabicUnits(*order->orderItemList, restaurantItems, storeUnitItems);
        orderRequest.amount = orderDetailsLite.totalPayableAmt.value_or(0.0);
        // A paid order opened from the invoice list is shown, captured and
        // reprinted as it was charged, before its receipt strips are laid out.
        if (isCompletd && !isReturn && isPaidOrder(*order)) {
            layDiscountOnAgain(*order);
            showAsCharged(*order);
        }
    }
    // The return page counts this till's own returns of the invoice that the
    // backend may not have counted yet, matched by the line ids the backend's
    // lines carry: a line is never refunded past what was bought.
    if (order && isReturn) {
        if (const Json* data = sales_reply::data(reply); data && order->orderItemList)
            kitchen_sent_lines::takeOfflineIds(*order->orderItemList, *data);
        const QString user = authController ? authController->userId : QString();
        order = co_await waiting_returns::added(std::move(*order), user);
        if (!self) co_return;
    }
    if (order) {
        hasOrderDetails = true;
        orderResponse.data = *order;
        // Every load that prints the order's kitchen tickets (an open order,
        // not a return or a completed one) routes its lines first, the short
        // one too: the tickets left by an earlier routing are not this
        // order's as it stands. Only lines a kitchen printer has not printed
        // get a ticket: those of a saved order went to it when they were saved.
        if (full || (!isReturn && !isCompletd)) {
            QList<OrderItems> lines = order->orderItemList.value_or(QList<OrderItems>());
            if (const Json* data = sales_reply::data(reply)) {
                kitchen_sent_lines::takeOfflineIds(lines, *data);
                kitchen_sent_lines::takeItemGroups(lines, *data);
            }
            if (!full) takeCatalogueGroups(lines, restaurantItems, storeUnitItems);
            const kitchen_sent_lines::Sent sent = co_await kitchen_sent_lines::load();
            if (!self) co_return;
            co_await categoriseItems(lines);
            if (!self) co_return;
            kitchen_sent_lines::dropSent(categoryPrintList, sent);
        }
        co_await orderDetailsSettings(isReturn, false, isCompletd);
        if (!self) co_return;
        busy = false;
        update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
        update({QStringLiteral("bottom-sheet-update"), QStringLiteral("cart-update"), QStringLiteral("sales-types")});
    } else {
        busy = false;
        orderDetailsLoading = false;
        if (reply.statusCode() == 400) orderResponse.message = sales_reply::message(reply);
        else orderResponse.status = reply.statusCode();
        update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
    }
    update({QStringLiteral("return-load"), QStringLiteral("bottom-sheet-update")});
}

Json SalesController::orderDetailsBody(const QString& orderId) const {
    Json body = Json::object();
    body["companyCode"] = wire::toStd(authController ? authController->companyCode : QString());
    body["merchantId"] = wire::toStd(authController ? authController->merchantId : QString());
    body["languageId"] = "3";
    body["orderId"] = wire::toStd(orderId);
    return body;
}

// ------------------------------------------------------ pending-card rows

QList<QWidget*> SalesController::getpendingItems(const QList<OrderItems>& lines, QWidget* parent) const {
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QList<QWidget*> rows;
    for (qsizetype i = 0; i < lines.size() && i < 2; ++i) {
        const OrderItems& line = lines[i];
        const std::optional<ItemDetails>& details = line.itemDetails;
        QString name;
        if (english) {
            name = line.itemName.value_or(details ? details->itemName.value_or(QString()) : QString());
        } else if (line.itemNamewithtAR) {
            name = *line.itemNamewithtAR;
        } else if (details && details->globalInventoryItemMaster && details->globalInventoryItemMaster->itemName) {
            name = *details->globalInventoryItemMaster->itemName;
        } else {
            name = line.itemName.value_or(QString());
        }
        // The line's amount as the cart and the receipt show it (the quantity
        // at its price, with its VAT, as charged), not the price of one: a
        // card that previews two lines names what each comes to.
        const QString amountText = fmt2(shownLineAmountOf(line));

        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("pendingItemRow"));
        row->setFixedHeight(20);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* nameLabel = new QLabel(name, row);
        nameLabel->setObjectName(QStringLiteral("pendingItemName"));
        auto* priceLabel = new QLabel(amountText, row);
        priceLabel->setObjectName(QStringLiteral("pendingItemPrice"));
        layout->addWidget(nameLabel, 1);
        layout->addWidget(priceLabel, 0);
        rows.append(row);
    }
    return rows;
}

OptText SalesController::arabicUnitName(const OrderItems& line) const {
    if (line.itemNameUnittAR && !line.itemNameUnittAR->isEmpty()) return line.itemNameUnittAR;
    // A store's line keeps no Arabic unit of its own; its unit master has it.
    if (!line.unitId) return std::nullopt;
    QString arabic = arabicUnitByIdIn(*line.unitId, restaurantItems, storeUnitItems);
    return arabic.isEmpty() ? OptText() : OptText(std::move(arabic));
}
