// The offline order builder on SalesController: the order record of a new
// order made on the till (or mirrored after the backend accepted it), and the
// merge of lines added to a stored order, kept in the user's order boxes.
//
// Ids of an order made here: an 18-character prefix (the local time to the
// second, the last two characters of the terminal id and of the cashier id)
// followed by a running order number that continues from the last stored
// order record. Its lines get "OID" + prefix + a running line number, on
// from the highest one stored under that prefix.

#include "common/crenn/sales_boxes.h"
#include "common/crenn/store_feedback.h"
#include "common/models/order_money.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "crenn/read_write_sync.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <algorithm>
#include <any>
#include <limits>

namespace {

const QString kEatIn = QStringLiteral("eat_in_label");
const QString kAddon = QStringLiteral("ADDON");
// The order number of the first order in an empty order box; the token
// number is the order number less this base less one ("0001" first).
constexpr qint64 kFirstOrderNumber = 21;
constexpr int kPrefixLength = 18;

TerminalController* openDay() {
    auto& registry = Registry::instance();
    return registry.isRegistered<TerminalController>() ? registry.find<TerminalController>() : nullptr;
}

QString orderBoxName(const QString& user) { return SalesBoxes::orders(user); }
QString requestBoxName(const QString& user) { return SalesBoxes::orderRequests(user); }

// The last two characters of an id, spaces left out, "0"-padded on the left
// when the id is shorter (no id: "00").
QString lastTwo(const OptText& id) {
    QString text = id.value_or(QString());
    text.remove(QLatin1Char(' '));
    return text.right(2).rightJustified(2, QLatin1Char('0'));
}

QString offlinePrefix(const QDateTime& now, const OrderInitRequestModel& request) {
    return now.toString(QStringLiteral("yyyyMMddHHmmss")) + lastTwo(request.posTerminalId) + lastTwo(request.cashierId);
}

// The running number at the end of an offline id; none when it has none.
std::optional<qint64> orderNumberOf(const OptText& offlineDisplayId) {
    if (!offlineDisplayId || offlineDisplayId->size() <= kPrefixLength) return std::nullopt;
    try {
        const qint64 n = wire::parseIntText(QStringView(*offlineDisplayId).mid(kPrefixLength));
        return n > 0 ? std::optional<qint64>(n) : std::nullopt;
    } catch (const WireError&) {
        return std::nullopt;
    }
}

QString tokenText(qint64 orderNumber) {
    return QString::number(orderNumber - kFirstOrderNumber + 1).rightJustified(4, QLatin1Char('0'));
}

double decimal(const OptText& text, const char* what) {
    if (!text) return 0.0;
    try {
        return wire::parseRealText(*text);
    } catch (const WireError&) {
        throw OrderTaxError(std::string(what) + " is not a number: " + text->toStdString());
    }
}

const QString& requiredItemId(const OrderItems& line) {
    if (!line.itemId || line.itemId->isEmpty()) throw OrderTaxError("an order line has no item id");
    return *line.itemId;
}

UnitDetails unitDetailsOf(const OrderItems& line) {
    UnitDetails unit;
    unit.unitName = line.unit.value_or(QString());
    GlobalinventoryUnits ar;
    ar.unitName = line.itemNameUnittAR.value_or(QString());
    unit.globalinventoryUnits = ar;
    return unit;
}

SelectedGroup groupOf(const OrderItems& line) {
    SelectedGroup group;
    group.itemgroupId = line.groupId;
    return group;
}

// The tax of every summary of an order.
double summariesTax(const OptList<TaxDetails>& summaries) {
    double tax = 0.0;
    if (summaries)
        for (const TaxDetails& s : *summaries) tax += s.totalTaxAmount.value_or(0.0);
    return tax;
}

// The first key, in key order, of a record with that display id.
template <typename T> std::optional<CrennKey> keyOfDisplayId(const BoxImpl<T>& box, const QString& displayOrderId) {
    for (const CrennKey& key : box.keys()) {
        const std::optional<T> record = box.get(key);
        if (record && record->displayOrderId == displayOrderId) return key;
    }
    return std::nullopt;
}

// The order number that follows the last stored order record: one above the
// number of the last record that carries one, the first number when none does.
qint64 nextOrderNumber(const BoxImpl<OrderInitResponseModel>& orders) {
    const std::vector<CrennKey> keys = orders.keys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const std::optional<OrderInitResponseModel> record = orders.get(*it);
        if (!record) continue;
        if (const std::optional<qint64> n = orderNumberOf(record->offlineDisplayId))
            return std::max(*n + 1, kFirstOrderNumber);
    }
    return kFirstOrderNumber;
}

// The line number that follows the highest one stored in the order records
// under this prefix ("OID" + prefix + number); 0 when none is. The running
// number starts again with every run of the till, and the prefix changes only
// each second: a till started again within the same second numbers on from
// what it stored instead of handing out the same line ids twice.
int nextStoredLineNumber(const BoxImpl<OrderInitResponseModel>& orders, const QString& prefix) {
    const QString head = QStringLiteral("OID") + prefix;
    qint64 highest = -1;
    // Read in place: a copy of every stored order would cost each sale.
    orders.keystore().forEach([&](const FramePtr& frame) {
        const std::any* object = frame->value.object();
        const auto* order = object ? std::any_cast<OrderInitResponseModel>(object) : nullptr;
        if (!order || !order->orderItemList) return;
        for (const OrderItems& line : *order->orderItemList) {
            if (!line.offlineOrderItemId || !line.offlineOrderItemId->startsWith(head)) continue;
            bool isNumber = false;
            const qint64 n = QStringView(*line.offlineOrderItemId).mid(head.size()).toLongLong(&isNumber);
            if (isNumber && n >= 0) highest = std::max(highest, n);
        }
    });
    return int(std::min<qint64>(highest + 1, std::numeric_limits<int>::max()));
}

// Stores two records as one step: the first, then the second, the step's
// intent cleared last. When a write fails the step is taken back, whatever
// of it reached the disk, so that a failure leaves neither record; a step cut
// short by the end of the process is taken back at the next start.
template <typename WriteA, typename WriteB>
QCoro::Task<> storeBoth(SaleStep step, WriteA writeA, WriteB writeB) {
    std::exception_ptr failure;
    try {
        co_await writeA();
        saleStepReached("first");
        co_await writeB();
        co_await step.end();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await step.takeBack();
    std::rethrow_exception(failure);
}

// The order record's copies of a request's lines; each request line gets the
// line id of its copy, numbered on from lineNumber.
QList<OrderItems> recordLines(OrderInitRequestModel& request, const QString& prefix, int& lineNumber) {
    QList<OrderItems> copies;
    if (!request.orderItems) return copies;
    for (OrderItems& line : *request.orderItems) {
        const QString& itemId = requiredItemId(line);
        const double price = decimal(line.itemPrice, "itemPrice");
        const double count = decimal(line.purchaseCount, "purchaseCount");

        OrderItems copy;
        copy.itemUnitPrice = line.itemUnitPrice;
        copy.purchaseCount = line.purchaseCount;
        copy.totalTax = line.totalTax;
        copy.paymentStatus = line.paymentStatus;
        copy.itemName = line.itemName;
        copy.itemNamewithtAR = line.itemNamewithtAR;
        copy.itemNameUnittAR = line.itemNameUnittAR;
        copy.unit = line.unit;
        copy.itemPrice = line.itemPrice;
        copy.totalAmount = line.totalAmount;
        copy.taxAmount = line.taxAmount;
        copy.taxDetails = line.taxDetails;
        copy.addDate = line.addDate;
        copy.modDate = line.modDate;
        copy.deliveryType = request.deliveryType;
        copy.orderStatus = QStringLiteral("A");
        copy.deliveryStatus = QStringLiteral("1");
        copy.returnedQty = Json("0");
        copy.isSelected = false;
        copy.itemTotal = price * count;
        copy.taxableUnitPrice = ::calculateItemTaxableAmount(line.taxDetails, price);
        const QString lineId = QStringLiteral("OID") + prefix + QString::number(lineNumber++);
        copy.offlineOrderItemId = lineId;
        line.offlineOrderItemId = lineId;
        copy.offlineItemId = QStringLiteral("ERI") + itemId;

        GlobalInventoryItemMaster arabic;
        arabic.itemName = line.itemNamewithtAR;
        ItemDetails item;
        item.itemId = itemId;
        item.itemName = line.itemName;
        item.itemDesc = line.itemName;
        item.selectedGroup = groupOf(line);
        item.globalInventoryItemMaster = arabic;
        copy.itemDetails = item;
        copy.globalInventoryItemMaster = arabic;
        copy.unitDetails = unitDetailsOf(line);
        if (line.itemNotes && !line.itemNotes->isEmpty())
            copy.itemNotes = SalesController::itemNotestoresponse(line.itemNotes);
        copies.append(std::move(copy));
    }
    return copies;
}

// The money figures of the backend's reply laid over the merged record: the
// amount due, the taxable amount, the VAT of each category and the amount of
// each sundry the reply names. Lines, ids and names stay the record's.
void takeBackendFigures(OrderInitResponseModel& order, const OrderInitResponseModel& backend) {
    if (!backend.totalPayableAmt) return;
    order.totalPayableAmt = order_money::inHalalas(*backend.totalPayableAmt);
    order.totalDisplayAmt = *order.totalPayableAmt;
    if (backend.totalTaxableAmt) order.totalTaxableAmt = order_money::inHalalas(*backend.totalTaxableAmt);
    if (backend.sundryTotalTax) order.sundryTotalTax = order_money::inHalalas(*backend.sundryTotalTax);
    if (order.taxDetails && backend.taxDetails)
        for (TaxDetails& mine : *order.taxDetails)
            for (const TaxDetails& theirs : *backend.taxDetails)
                if (mine.taxCategory && theirs.taxCategory && mine.taxCategory->taxId &&
                    mine.taxCategory->taxId == theirs.taxCategory->taxId && theirs.totalTaxAmount) {
                    mine.totalTaxAmount = order_money::inHalalas(*theirs.totalTaxAmount);
                    mine.displayTaxAmount = *mine.totalTaxAmount;
                    if (theirs.totalTaxableAmount) mine.totalTaxableAmount = order_money::inHalalas(*theirs.totalTaxableAmount);
                    if (theirs.totalSaleValue) mine.totalSaleValue = order_money::inHalalas(*theirs.totalSaleValue);
                    break;
                }
    if (order.orderSundries && backend.orderSundries)
        for (OrderSundries& mine : *order.orderSundries)
            for (const OrderSundries& theirs : *backend.orderSundries)
                if (mine.billSundry && theirs.billSundry && mine.billSundry->billsSundryId &&
                    mine.billSundry->billsSundryId == theirs.billSundry->billsSundryId && theirs.amount) {
                    mine.amount = order_money::inHalalas(*theirs.amount);
                    break;
                }
}

// The backend's id of each line of an order it accepted, kept on the stored
// copy: a return made offline names the lines it takes back by it, and the
// backend counts them on its own lines when the return goes up. The reply
// lists the lines in the order they were sent; where the lists differ in
// length or item, a line keeps no backend id rather than another line's.
QString backendLineItemId(const OrderItems& line) {
    if (line.itemId && !line.itemId->isEmpty()) return *line.itemId;
    if (line.itemDetails && line.itemDetails->itemId) return *line.itemDetails->itemId;
    return QString();
}

void takeBackendLineIds(QList<OrderItems>& lines, const OrderInitResponseModel& backend) {
    if (!backend.orderItemList || backend.orderItemList->size() != lines.size()) return;
    const QList<OrderItems>& theirs = *backend.orderItemList;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OptText& id = theirs[i].orderItemId;
        const QString item = backendLineItemId(lines[i]);
        if (!id || id->isEmpty() || item.isEmpty() || backendLineItemId(theirs[i]) != item) continue;
        lines[i].orderItemId = id;
    }
}

} // namespace

QCoro::Task<OrderInitResponseModel> SalesController::generateOrdrInitResponse(bool isOnline) {
    // The request and lines as they are now: a build that waits for the one
    // before it still builds what it was asked to.
    OrderInitRequestModel request = orderRequest;
    QList<OrderItems> added = addMoreItems;
    // Online, the current order is the backend's reply to the added lines.
    std::optional<OrderInitResponseModel> backendOrder = isOnline ? orderResponse.data : std::nullopt;

    auto before = lastBuild_ ? lastBuild_ : CrennSignal::completed();
    auto mine = std::make_shared<CrennSignal>();
    lastBuild_ = mine;
    struct EndOfTurn {
        std::shared_ptr<CrennSignal> signal;
        ~EndOfTurn() { signal->complete(); }
    } endOfTurn{mine};
    QPointer<SalesController> self(this);
    co_await CrennSignal::wait(before);
    if (!self) co_return OrderInitResponseModel();

    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    if (TerminalController* terminal = openDay()) {
        if (!request.posTerminalId) {
            if (terminal->currentShift && terminal->currentShift->posTerrminalId)
                request.posTerminalId = QString::number(*terminal->currentShift->posTerrminalId);
        }
        if (!request.cashierId) request.cashierId = terminal->cashierId;
    }

    // The backend reckoned its order with the merchant's sundries: a copy
    // made before their fetch stored them would bill less than the backend.
    if (isOnline) {
        co_await billSundriesStored();
        if (!self) co_return OrderInitResponseModel();
    }

    std::optional<OrderInitResponseModel> result;
    std::string failure;
    QString failureKey;
    try {
        if (request.orderStatus == QLatin1String(OrderInitRequestModel::kAddMore))
            result = co_await mergeAddedLines(std::move(added), offlinePrefix(now, request),
                                             std::move(backendOrder));
        else result = co_await buildNewOrder(std::move(request), isOnline, now);
    } catch (const std::exception& e) {
        failure = e.what();
        failureKey = storeFailureKey(e);
    }
    if (!self) co_return OrderInitResponseModel();
    if (result) co_return std::move(*result);

    qWarning("Sales: the order could not be built: %s", failure.c_str());
    isLoading = false;
    showOKtoast(trKey(failureKey),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button")});
    co_return OrderInitResponseModel();
}

QCoro::Task<> SalesController::billSundriesStored() {
    QPointer<SalesController> self(this);
    // A fingerprint sign-in loads the catalogue alone, and a fetch may have
    // failed: the stored sundries may then be none (the sign-out emptied them).
    const bool running = billSundriesLoad_ && !billSundriesLoad_->isDone();
    if (!billSundriesLoaded_ && !running) {
        co_await fetchBillSundryList();
        if (!self) co_return;
    }
    const std::shared_ptr<CrennSignal> load = billSundriesLoad_;
    if (load) co_await CrennSignal::wait(load);
}

QCoro::Task<OrderInitResponseModel> SalesController::buildNewOrder(OrderInitRequestModel request, bool isOnline,
                                                                   QDateTime now) {
    QPointer<SalesController> self(this);
    const QString user = authController ? authController->userId : QString();
    // A step told failed is taken back before its records number this one.
    co_await SaleStep::settle(QStringList());
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(orderBoxName(user));
    auto requests = co_await SalesBoxes::open<OrderInitRequestModel>(requestBoxName(user));
    const QList<BillSundryListResponseModel> masters = co_await storedSundries(user);
    if (!self) throw OrderTaxError("the sales controller is gone");

    const QString prefix = offlinePrefix(now, request);
    const qint64 number = nextOrderNumber(*orders);
    const QString offlineId = prefix + QString::number(number);
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    OrderInitResponseModel order;
    order.isOnlineOrder = isOnline;
    order.offlineDisplayId = offlineId;
    if (isOnline) {
        const OrderInitResponseModel current = orderResponse.data.value_or(OrderInitResponseModel());
        order.orderId = current.orderId;
        order.displayOrderId = current.displayOrderId;
        order.tokenNo = current.tokenNo;
        request.txnChannelType = QStringLiteral("ON");
        request.displayOrderId = current.displayOrderId;
    } else {
        order.orderId = offlineId;
        order.displayOrderId = offlineId;
        order.tokenNo = tokenText(number);
        request.txnChannelType = QStringLiteral("OFF");
        request.displayOrderId = offlineId;
    }
    request.status = trKey(QStringLiteral("not_uploaded_label"));
    request.statusCode = 0;

    order.customerId = request.customerId;
    order.companyCode = request.companyCode;
    order.branchCode = request.branchCode;
    order.addUser = request.addUser;
    order.posShiftId = request.posShiftId;
    order.cashierId = request.cashierId;
    order.deliveryType = request.deliveryType;
    order.orderType = request.orderType;
    order.posTerminalId = request.posTerminalId;
    order.reservationId = request.reservationId;
    order.tableId = request.tableId;
    order.waiterCode = request.waiterCode;
    order.warehouseId = request.warehouseId;
    order.txnChannel = request.txnChannel;
    order.description = request.description;
    order.deliveryId = request.deliveryId;
    order.orderStatus = request.orderStatus;
    order.paymentStatus = QStringLiteral("A");
    order.deliveryStatus = 1;
    order.paymentComplete = false;
    order.discountCalcType = QStringLiteral("AM");
    order.discountPerc = 0.0;
    order.totalDiscountAmt = 0.0;
    order.promoAmount = 0.0;
    order.netCollectedAmt = 0.0;
    order.bankRefNo = QStringLiteral("#");
    order.creditorAccount = QStringLiteral("#");
    order.promoId = QStringLiteral("#");
    order.cashierName = QStringLiteral("#");
    order.orderAcceptTime = QString();
    order.orderReadyTime = QString();
    order.orderDeliveryTime = QString();
    order.addDate = stamp;
    order.modDate = stamp;
    TableDetails table;
    table.tableName = request.tableName;
    order.tableDetails = table;
    order.taxDetails = QList<TaxDetails>();

    // The line ids are kept taken only once the order is stored.
    int lineNumber = std::max(offlineOrderSequence, nextStoredLineNumber(*orders, prefix));
    order.orderItemList = recordLines(request, prefix, lineNumber);
    if (isOnline && orderResponse.data) takeBackendLineIds(*order.orderItemList, *orderResponse.data);

    computeNewOrderTotals(order, request, masters, merchantCodes());
    request.amount = order.totalPayableAmt;
    order.totalTaxAmt = summariesTax(order.taxDetails);

    const QString displayId = order.displayOrderId.value_or(QString());
    QList<SaleStep::Added> added;
    added.append(SaleStep::Added{SaleStep::Family::Order, orderBoxName(user), displayId});
    added.append(SaleStep::Added{SaleStep::Family::OrderRequest, requestBoxName(user), displayId});
    SaleStep step = co_await SaleStep::begin(QStringLiteral("order"), displayId, added);
    co_await storeBoth(
        step, [&]() -> QCoro::Task<> { co_await orders->add(order); },
        [&]() -> QCoro::Task<> { co_await requests->add(request); });
    if (!self) co_return order;

    offlineOrderSequence = std::max(offlineOrderSequence, lineNumber);
    const OptText tableId = request.tableId;
    orderRequest = std::move(request);
    if (selectedOrderType == kEatIn && tableId) {
        try {
            co_await updateTableDetailsOffline(*tableId);
        } catch (const std::exception& e) {
            qWarning("Sales: the table could not be marked occupied: %s", e.what());
        }
    }
    co_return order;
}

QCoro::Task<OrderInitResponseModel> SalesController::mergeAddedLines(
    QList<OrderItems> added, QString prefix, std::optional<OrderInitResponseModel> backendOrder) {
    if (added.isEmpty()) throw OrderTaxError("no lines were added");
    QPointer<SalesController> self(this);
    const QString displayOrderId = added.first().displayOrderId.value_or(QString());
    const QString user = authController ? authController->userId : QString();
    // A step of this order told failed is taken back before its records are
    // read (the merge writes what it read); while it cannot be, the lines
    // are refused with the reason.
    const QStringList sale{displayOrderId, added.first().orderId.value_or(QString())};
    co_await SaleStep::settle(sale);
    if (!self) throw OrderTaxError("the sales controller is gone");
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(orderBoxName(user));
    auto requests = co_await SalesBoxes::open<OrderInitRequestModel>(requestBoxName(user));
    const QList<BillSundryListResponseModel> masters = co_await storedSundries(user);
    if (!self) throw OrderTaxError("the sales controller is gone");

    const std::optional<CrennKey> requestKey = keyOfDisplayId(*requests, displayOrderId);
    const std::optional<CrennKey> orderKey = keyOfDisplayId(*orders, displayOrderId);
    if (!requestKey || !orderKey) {
        // Made on another terminal, or the boxes were emptied: the backend's
        // order stands in, and nothing is stored.
        co_await fetchOrderDetails(displayOrderId);
        if (!self) co_return OrderInitResponseModel();
        co_return orderResponse.data.value_or(OrderInitResponseModel());
    }
    const OrderInitRequestModel storedRequest = *requests->get(*requestKey);
    const OrderInitResponseModel storedOrder = *orders->get(*orderKey);

    int lineNumber = std::max(offlineOrderSequence, nextStoredLineNumber(*orders, prefix));
    for (OrderItems& line : added) {
        const QString& itemId = requiredItemId(line);
        line.unitDetails = unitDetailsOf(line);
        line.offlineOrderItemId = QStringLiteral("OID") + prefix + QString::number(lineNumber++);
        ItemDetails item;
        item.itemId = itemId;
        item.itemName = line.itemName;
        item.itemDesc = line.itemName;
        item.selectedGroup = groupOf(line);
        line.itemDetails = item;
        line.itemTotal = decimal(line.itemPrice, "itemPrice") * decimal(line.purchaseCount, "purchaseCount");
        line.offlineItemId = QStringLiteral("ERI") + itemId;
        // The caller gives each added line its taxable amount; one without
        // it takes the amount its price and taxes give.
        if (!line.taxableAmount) line.taxableAmount = ::calculateItemTaxableAmount(line);
    }

    OrderInitResponseModel order = storedOrder;
    QList<OrderItems> orderLines = order.orderItemList.value_or(QList<OrderItems>());
    orderLines.append(added);
    order.orderItemList = orderLines;
    OrderInitRequestModel request = storedRequest;
    QList<OrderItems> requestLines = request.orderItems.value_or(QList<OrderItems>());
    requestLines.append(added);
    request.orderItems = requestLines;
    // The whole order reckoned again from all its lines and sundries, as the
    // backend reckons an order lines were added to: an increment rounded on
    // its own could ask a halala more or less than the same order made at once.
    computeNewOrderTotals(order, request, masters, merchantCodes());
    order.totalTaxAmt = summariesTax(order.taxDetails);
    // Online the backend reckoned the whole order again: its figures are the
    // order, and an increment rounded here could ask a halala more or less.
    if (backendOrder && backendOrder->orderId == order.orderId) {
        takeBackendFigures(order, *backendOrder);
        order.totalTaxAmt = summariesTax(order.taxDetails);
        takeBackendLineIds(*order.orderItemList, *backendOrder);
    }
    const double payable = order.totalPayableAmt.value_or(0.0);
    // The stored request carries the amount its order record asks for, as a
    // new order's does.
    request.amount = payable;

    QList<SaleStep::ChangedOrder> changedOrders;
    changedOrders.append(SaleStep::ChangedOrder{orderBoxName(user), *orderKey, storedOrder, order});
    QList<SaleStep::ChangedRequest> changedRequests;
    changedRequests.append(SaleStep::ChangedRequest{requestBoxName(user), *requestKey, storedRequest, request});
    SaleStep step = co_await SaleStep::begin(QStringLiteral("add-more"), displayOrderId, QList<SaleStep::Added>(),
                                             changedOrders, changedRequests);
    co_await storeBoth(
        step, [&]() -> QCoro::Task<> { co_await orders->put(*orderKey, order); },
        [&]() -> QCoro::Task<> { co_await requests->put(*requestKey, request); });
    if (!self) co_return order;

    offlineOrderSequence = std::max(offlineOrderSequence, lineNumber);
    if (addMoreItems.size() == added.size()) addMoreItems = added;
    co_return order;
}

QList<OrderItems> SalesController::addOrderItemstoRespons(const QString& prefix) {
    return recordLines(orderRequest, prefix, offlineOrderSequence);
}

QList<AdditionalNotes> SalesController::itemNotestoresponse(const OptList<AdditionalNotes>& notes) {
    QList<AdditionalNotes> copies;
    if (!notes) return copies;
    for (const AdditionalNotes& note : *notes) {
        AdditionalNotes copy;
        copy.noteType = note.noteType;
        if (note.noteType == kAddon) {
            copy.noteEn = note.addOnItemName;
            copy.addOnItemName = note.addOnItemName;
            copy.noteAr = note.addOnItemNameAr;
            copy.addOnItemNameAr = note.addOnItemNameAr;
            copy.price = note.price;
            copy.quantity = note.quantity;
            copy.itemTotal = note.itemTotal;
            copy.addOnUnitName = note.addOnUnitName;
            copy.addOnUnitNameAr = note.addOnUnitNameAr;
            // Its tax stays with it, so the order's money read back from
            // the record knows the VAT the add-on puts on top of its price.
            copy.taxId = note.taxId;
            copy.taxDetails = note.taxDetails;
        } else {
            copy.noteEn = note.noteEn;
            copy.addOnItemName = note.noteEn;
            copy.noteAr = note.noteAr;
            copy.addOnItemNameAr = note.noteAr;
            copy.price = 0.0;
            copy.quantity = 0.0;
            copy.itemTotal = 0.0;
            copy.addOnUnitName = QString();
            copy.addOnUnitNameAr = QString();
        }
        copies.append(std::move(copy));
    }
    return copies;
}

QCoro::Task<> SalesController::updateTableDetailsOffline(QString tableId) {
    const QString user = authController ? authController->userId : QString();
    auto tables = co_await Crenn().openBox<TableListResponseModel>(tableBoxName(user));
    for (const CrennKey& key : tables->keys()) {
        std::optional<TableListResponseModel> table = tables->get(key);
        if (!table || !table->tableId || QString::number(*table->tableId) != tableId) continue;
        table->occupancyFlag = QStringLiteral("Y");
        co_await tables->put(key, *table);
        co_return;
    }
}
