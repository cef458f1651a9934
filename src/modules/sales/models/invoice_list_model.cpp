/*
 * Reads invoice rows and stock counts from JSON and builds the bodies of stock, order and terminal
 * requests. Invoices go through a field table, after which fromJson fills in what the JSON does
 * not supply; the other types handle their keys by hand.
 */
#include "modules/sales/models/invoice_list_model.h"

#include "modules/sales/models/order_init_response_model.h"

namespace {
void readPayable(InvoiceListModel& m, const Json& j, const char* key) { m.payableAmount = mj::strictDecimal(j, key); }
} // namespace

const rt::Table<InvoiceListModel>& InvoiceListModel::fields() {
    using F = rt::Row<InvoiceListModel>;
    using M = InvoiceListModel;
    // orderId has a JSON key but no field number, isSelected a number but no key. tagColor has no
    // row at all, so the table neither reads nor writes it.
    static const rt::Field<M> rows[] = {
        F::text("orderNo", 0, &M::orderNo),
        F::text("orderId", -1, &M::orderId, rt::ReadOnly),
        F::text("deliveryType", 1, &M::deliveryType),
        F::text("addDate", 2, &M::addDate),
        F::readWith<&M::payableAmount, &readPayable>("payableAmount", 3),
        F::boolean(nullptr, 4, &M::isSelected),
    };
    static const rt::Table<M> table(rt::notObject("invoiceList: "), rows);
    return table;
}

InvoiceListModel InvoiceListModel::fromJson(const Json& j) {
    InvoiceListModel m = rt::fromJson(fields(), j);
    m.isSelected = false;
    // Must follow the table read, since the colour is derived from the deliveryType found there.
    m.tagColor = OrderInitResponseModel::tagColorFor(m.deliveryType);
    return m;
}
Json InvoiceListModel::toJson() const { return rt::toJson(fields(), *this); }

QList<InvoiceListModel> invoiceListfromjson(const QString& text) {
    return mj::listFromText<InvoiceListModel>(text, "invoiceList");
}

ItemStockSummeryResponseModel ItemStockSummeryResponseModel::fromJson(const Json& j) {
    mj::requireObject(j, "stockSummary");
    ItemStockSummeryResponseModel m;
    // -1 stands for a count that was not given, which keeps it apart from a real 0.
    m.stockCount = mj::strictDecimal(j, "stockCount").value_or(-1.0);
    return m;
}

QList<ItemStockSummeryResponseModel> stockSummeryListFromJson(const QString& text) {
    return mj::listFromText<ItemStockSummeryResponseModel>(text, "stockSummary");
}

Json ItemStockSummeryRequestModel::toJson() const {
    Json o = Json::object();
    o["companySelType"] = "WH";
    o["companySelCode"] = mj::t(companySelCode);
    o["itemSelType"] = "S";
    o["itemId"] = mj::t(itemId);
    o["selUnitId"] = mj::t(selUnitId);
    o["date"] = mj::t(date);
    o["languageId"] = "3";
    return o;
}

Json OrderDetailsRequestModal::toJson() const {
    Json o = Json::object();
    o["companyCode"] = mj::t(companyCode);
    o["merchantId"] = mj::t(merchantId);
    // Only an unset language becomes "3"; one that is set is sent as it is.
    o["languageId"] = languageId ? mj::t(languageId) : Json("3");
    o["orderId"] = mj::t(orderId);
    return o;
}

// The body holds just the order id and does not say whether to add or cancel, so the caller must
// settle that elsewhere.
Json OrderAddOrCancelRequestModal::toJson() const {
    Json o = Json::object();
    o["orderId"] = mj::t(orderId);
    return o;
}

Json TerminalListRequestModal::toJson() const {
    Json o = Json::object();
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    o["languageId"] = mj::t(languageId);
    return o;
}

// Leaves the languageId key out altogether, unlike toJson.
Json TerminalListRequestModal::toJsonCommon() const {
    Json o = Json::object();
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    return o;
}
