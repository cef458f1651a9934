/*
 * Maps open orders between JSON, memory and box records, mostly through tables with one row for
 * each field. A row with number -1 stays out of the box, and a row without a name stays out of the
 * JSON. The light order rows come from JSON text and get their colour after decoding, while stored
 * orders and their tax lines are written to JSON by toJson from the same table that lays out their
 * box record. The request bodies are built by hand, since the two requests send different keys.
 */
#include "modules/sales/models/pending_order_list_model.h"

#include "common/models/current_language.h"
#include "modules/sales/models/order_init_response_model.h"

namespace {
// The amount is read with the strict decimal reader, under which a whole number fails, so a
// payable amount sent as 12 instead of 12.0 fails its row.
void readPayable(PendingOrderLiteModel& m, const Json& j, const char* key) { m.payableAmount = mj::strictDecimal(j, key); }
} // namespace

const rt::Table<PendingOrderLiteModel>& PendingOrderLiteModel::fields() {
    using F = rt::Row<PendingOrderLiteModel>;
    using M = PendingOrderLiteModel;
    // All numbers are -1, as these rows are never stored. The order id is read-only: taken from
    // the JSON but not written back. The colour has no row at all, because it is derived and not
    // received.
    static const rt::Field<M> rows[] = {
        F::text("orderNo", -1, &M::orderNo),
        F::text("orderId", -1, &M::orderId, rt::ReadOnly),
        F::text("deliveryType", -1, &M::deliveryType),
        F::boolean("hasBookDetails", -1, &M::hasBookDetails),
        F::text("custName", -1, &M::custName),
        F::text("mobile", -1, &M::mobile),
        F::text("addDate", -1, &M::addDate),
        F::boolean("isSelected", -1, &M::isSelected),
        F::readWith<&M::payableAmount, &readPayable>("payableAmount", -1),
        F::integer("serialNumber", -1, &M::serialNumber),
        F::integer("queueNumber", -1, &M::queueNumber),
        F::text("tableName", -1, &M::tableName),
    };
    static const rt::Table<M> table(rt::notObject("pendingOrders: "), rows);
    return table;
}

PendingOrderLiteModel PendingOrderLiteModel::fromJson(const Json& j) {
    PendingOrderLiteModel m = rt::fromJson(fields(), j);
    // This must follow the table decoding, since the colour is chosen from the delivery type just
    // read. Without it the row would keep the struct's default colour.
    m.tagColor = OrderInitResponseModel::tagColorFor(m.deliveryType);
    return m;
}
Json PendingOrderLiteModel::toJson() const { return rt::toJson(fields(), *this); }

QList<PendingOrderLiteModel> pendingLiteFromjson(const QString& text) {
    return mj::listFromText<PendingOrderLiteModel>(text, "pendingOrders");
}

const rt::Table<TaxDetailsM>& TaxDetailsM::fields() {
    using F = rt::Row<TaxDetailsM>;
    using M = TaxDetailsM;
    // The first two totals are kept as raw JSON because their kind is not fixed; only the tax
    // amount is read as a number. The numbers 0 to 3 are the stored format, so a number already in
    // use must keep its field.
    static const rt::Field<M> rows[] = {
        F::raw("totalSaleValue", 0, &M::totalSaleValue, rec::jsonBox),
        F::raw("totalTaxableAmount", 1, &M::totalTaxableAmount, rec::jsonBox),
        F::real("totalTaxAmount", 2, &M::totalTaxAmount),
        F::record<&M::taxCategory>("taxCategory", 3, rt::Omit),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}
Json TaxDetailsM::toJson() const { return rt::toJson(fields(), *this); }

// The JSON form is the backend's full pending-order shape, keys the record
// does not hold written as null. The box keeps the payable amount (field 12)
// right after the delivery type: the rows give that order.
const rt::Table<PendingOrderList>& PendingOrderList::fields() {
    using F = rt::Row<PendingOrderList>;
    using M = PendingOrderList;
    // Row order matters twice here: it gives the order of the box fields as well as listing the
    // JSON keys. The shift id shows how the two forms part: one row writes "posShiftId" as null to
    // the JSON, and the nameless row after it stores the real value as field 6. The delivery
    // company is likewise stored as field 10 without a JSON key.
    static const rt::Field<M> rows[] = {
        F::text("orderId", 0, &M::orderId),
        F::null("customerId"),
        F::null("companyCode"),
        F::null("branchCode"),
        F::text("invoiceId", 1, &M::invoiceId),
        F::raw("totalOrderAmt", 2, &M::totalOrderAmt, rec::jsonBox),
        F::text("discountCalcType", 3, &M::discountCalcType),
        F::raw("discountPerc", -1, &M::discountPerc, rec::jsonBox),
        F::raw("totalDiscountAmt", 4, &M::totalDiscountAmt, rec::jsonBox),
        F::text("orderStatus", -1, &M::orderStatus),
        F::null("paymentStatus"),
        F::null("deliveryStatus"),
        F::null("tokenNo"),
        F::null("waiterCode"),
        F::text("deliveryType", 5, &M::deliveryType),
        F::null("paymentMode"),
        F::null("paymentType"),
        F::null("totalTaxableAmt"),
        F::null("totalTaxAmt"),
        F::real("totalPayableAmt", 12, &M::totalPayableAmt),
        F::null("netCollectedAmt"),
        F::null("addUser"),
        F::null("posShiftId"),
        F::text(nullptr, 6, &M::posShiftId),
        F::null("cashierId"),
        F::null("orderAcceptTime"),
        F::null("bankRefNo"),
        F::null("creditorAccount"),
        F::null("promoId"),
        F::raw("promoAmount", -1, &M::promoAmount, rec::jsonBox),
        F::null("cashierName"),
        F::null("orderReadyTime"),
        F::null("orderDeliveryTime"),
        F::null("addDate"),
        F::text("modDate", 7, &M::modDate),
        F::null("txnChannel"),
        F::null("totalStockValue"),
        F::null("tableHours"),
        F::null("tableCharges"),
        F::text("displayOrderId", 8, &M::displayOrderId),
        F::null("counterCustId"),
        F::list<&M::taxDetails>("taxDetails", 9, rt::Omit),
        F::null("creditAccDetails"),
        F::record<&M::deliveryCompanyDetails>(nullptr, 10),
        F::list<&M::orderItemList>("orderItemList", 11, rt::Omit),
        F::text("orderAcceptTimeStr", -1, &M::orderAcceptTimeStr),
        F::text("orderDeliveryTimeStr", -1, &M::orderDeliveryTimeStr),
        F::text("orderReadyTimeStr", -1, &M::orderReadyTimeStr),
        F::null("orderTimeStr"),
        F::null("homeDeliveryAddress"),
        F::null("orderPaymentSplit"),
        F::null("bid"),
    };
    // With BoxOrder::Rows the fields are written as 0, 1, 2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11.
    // Moving the payable amount's row would change the stored sequence.
    static const rt::Table<M> table(rt::anyValue(), rows, rt::BoxOrder::Rows);
    return table;
}
Json PendingOrderList::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<OrderNumberTerminal>& OrderNumberTerminal::fields() {
    using F = rt::Row<OrderNumberTerminal>;
    // The row has no JSON name, so the order number exists in the box only.
    static const rt::Field<OrderNumberTerminal> rows[] = {
        F::text(nullptr, 0, &OrderNumberTerminal::orderNumber),
    };
    static const rt::Table<OrderNumberTerminal> table(rt::anyValue(), rows);
    return table;
}

// The table id is not sent here, even when it is set; toJsonTableOrders is the body that carries
// it.
Json PendingOrderListRequestModel::toJson() const {
    Json o = Json::object();
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    o["status"] = mj::t(status);
    o["terminalId"] = mj::t(terminalId);
    o["pageNumber"] = mj::n(pageNumber);
    o["pageSize"] = mj::n(pageSize);
    o["sortBy"] = mj::t(sortBy);
    o["sortDirection"] = mj::t(sortDirection);
    // The language is read at the moment the body is built and is sent as text, so the number 2
    // goes out as "2".
    o["languageId"] = std::to_string(currentLanguageId());
    return o;
}

// Status, terminal, paging and sorting are not sent, so setting them has no effect on this
// request.
Json PendingOrderListRequestModel::toJsonTableOrders() const {
    Json o = Json::object();
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    o["tableId"] = mj::t(tableId);
    o["languageId"] = "3";
    return o;
}
