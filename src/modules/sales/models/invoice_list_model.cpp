#include "modules/sales/models/invoice_list_model.h"

#include "modules/sales/models/order_init_response_model.h"

using namespace mj;

namespace {
// A decimal number written with a fraction or an exponent; a whole number fails.
OptReal decimal(const Json& j, const char* key) {
    const Json* v = wire::member(j, key);
    if (!v) return std::nullopt;
    if (!v->is_number_float()) throw WireError(std::string("\"") + key + "\": expected a decimal number");
    return v->get<double>();
}
} // namespace

InvoiceListModel InvoiceListModel::fromJson(const Json& j) {
    requireObject(j, "invoiceList");
    InvoiceListModel m;
    m.orderNo = wire::text(j, "orderNo");
    m.orderId = wire::text(j, "orderId");
    m.deliveryType = wire::text(j, "deliveryType");
    m.addDate = wire::text(j, "addDate");
    m.payableAmount = decimal(j, "payableAmount");
    m.isSelected = false;
    m.tagColor = OrderInitResponseModel::tagColorFor(m.deliveryType);
    return m;
}

Json InvoiceListModel::toJson() const {
    Json o = Json::object();
    o["orderNo"] = t(orderNo);
    o["deliveryType"] = t(deliveryType);
    o["addDate"] = t(addDate);
    o["payableAmount"] = r(payableAmount);
    return o;
}

QList<InvoiceListModel> invoiceListfromjson(const QString& text) {
    return listFromText<InvoiceListModel>(text, "invoiceList");
}

InvoiceListModel InvoiceListModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    InvoiceListModel m;
    m.orderNo = f[0].as<QString>();
    m.deliveryType = f[1].as<QString>();
    m.addDate = f[2].as<QString>();
    m.payableAmount = f[3].as<double>();
    m.isSelected = f[4].as<bool>();
    return m;
}

void InvoiceListModelAdapter::writeValue(BinaryWriter& w, const InvoiceListModel& m) const {
    w.writeByte(5);
    rec::field(w, 0, m.orderNo);
    rec::field(w, 1, m.deliveryType);
    rec::field(w, 2, m.addDate);
    rec::field(w, 3, m.payableAmount);
    rec::field(w, 4, m.isSelected);
}

ItemStockSummeryResponseModel ItemStockSummeryResponseModel::fromJson(const Json& j) {
    requireObject(j, "stockSummary");
    ItemStockSummeryResponseModel m;
    m.stockCount = decimal(j, "stockCount").value_or(-1.0);
    return m;
}

QList<ItemStockSummeryResponseModel> stockSummeryListFromJson(const QString& text) {
    return listFromText<ItemStockSummeryResponseModel>(text, "stockSummary");
}

Json ItemStockSummeryRequestModel::toJson() const {
    Json o = Json::object();
    o["companySelType"] = "WH";
    o["companySelCode"] = t(companySelCode);
    o["itemSelType"] = "S";
    o["itemId"] = t(itemId);
    o["selUnitId"] = t(selUnitId);
    o["date"] = t(date);
    o["languageId"] = "3";
    return o;
}

Json OrderDetailsRequestModal::toJson() const {
    Json o = Json::object();
    o["companyCode"] = t(companyCode);
    o["merchantId"] = t(merchantId);
    o["languageId"] = languageId ? t(languageId) : Json("3");
    o["orderId"] = t(orderId);
    return o;
}

Json OrderAddOrCancelRequestModal::toJson() const {
    Json o = Json::object();
    o["orderId"] = t(orderId);
    return o;
}

Json TerminalListRequestModal::toJson() const {
    Json o = Json::object();
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["languageId"] = t(languageId);
    return o;
}

Json TerminalListRequestModal::toJsonCommon() const {
    Json o = Json::object();
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    return o;
}
