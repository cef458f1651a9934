#include "modules/sales/models/pending_order_list_model.h"

#include "common/models/current_language.h"
#include "modules/sales/models/order_init_response_model.h"

using namespace mj;

PendingOrderLiteModel PendingOrderLiteModel::fromJson(const Json& j) {
    requireObject(j, "pendingOrders");
    PendingOrderLiteModel m;
    m.tagColor = OrderInitResponseModel::kTagTakeOut;
    m.orderNo = wire::text(j, "orderNo");
    m.orderId = wire::text(j, "orderId");
    m.deliveryType = wire::text(j, "deliveryType");
    m.addDate = wire::text(j, "addDate");
    if (const Json* v = wire::member(j, "payableAmount")) {
        if (!v->is_number_float()) throw WireError("\"payableAmount\": expected a decimal number");
        m.payableAmount = v->get<double>();
    }
    m.tableName = wire::text(j, "tableName");
    m.hasBookDetails = wire::boolean(j, "hasBookDetails");
    m.custName = wire::text(j, "custName");
    m.mobile = wire::text(j, "mobile");
    m.isSelected = wire::boolean(j, "isSelected");
    m.queueNumber = wire::integer(j, "queueNumber");
    m.serialNumber = wire::integer(j, "serialNumber");
    m.tagColor = OrderInitResponseModel::tagColorFor(m.deliveryType);
    return m;
}

Json PendingOrderLiteModel::toJson() const {
    Json o = Json::object();
    o["orderNo"] = t(orderNo);
    o["deliveryType"] = t(deliveryType);
    o["hasBookDetails"] = b(hasBookDetails);
    o["custName"] = t(custName);
    o["mobile"] = t(mobile);
    o["addDate"] = t(addDate);
    o["isSelected"] = b(isSelected);
    o["payableAmount"] = r(payableAmount);
    o["serialNumber"] = n(serialNumber);
    o["queueNumber"] = n(queueNumber);
    o["tableName"] = t(tableName);
    return o;
}

QList<PendingOrderLiteModel> pendingLiteFromjson(const QString& text) {
    return listFromText<PendingOrderLiteModel>(text, "pendingOrders");
}

Json TaxDetailsM::toJson() const {
    Json o = Json::object();
    o["totalSaleValue"] = totalSaleValue;
    o["totalTaxableAmount"] = totalTaxableAmount;
    o["totalTaxAmount"] = r(totalTaxAmount);
    if (taxCategory) o["taxCategory"] = taxCategory->toJson();
    return o;
}

Json PendingOrderList::toJson() const {
    Json o = Json::object();
    o["orderId"] = t(orderId);
    o["customerId"] = nullptr;
    o["companyCode"] = nullptr;
    o["branchCode"] = nullptr;
    o["invoiceId"] = t(invoiceId);
    o["totalOrderAmt"] = totalOrderAmt;
    o["discountCalcType"] = t(discountCalcType);
    o["discountPerc"] = discountPerc;
    o["totalDiscountAmt"] = totalDiscountAmt;
    o["orderStatus"] = t(orderStatus);
    for (const char* key : {"paymentStatus", "deliveryStatus", "tokenNo", "waiterCode"}) o[key] = nullptr;
    o["deliveryType"] = t(deliveryType);
    for (const char* key : {"paymentMode", "paymentType", "totalTaxableAmt", "totalTaxAmt"}) o[key] = nullptr;
    o["totalPayableAmt"] = r(totalPayableAmt);
    for (const char* key : {"netCollectedAmt", "addUser", "posShiftId", "cashierId", "orderAcceptTime", "bankRefNo",
                            "creditorAccount", "promoId"})
        o[key] = nullptr;
    o["promoAmount"] = promoAmount;
    for (const char* key : {"cashierName", "orderReadyTime", "orderDeliveryTime", "addDate"}) o[key] = nullptr;
    o["modDate"] = t(modDate);
    for (const char* key : {"txnChannel", "totalStockValue", "tableHours", "tableCharges"}) o[key] = nullptr;
    o["displayOrderId"] = t(displayOrderId);
    o["counterCustId"] = nullptr;
    if (taxDetails) o["taxDetails"] = listJson(*taxDetails);
    o["creditAccDetails"] = nullptr;
    if (orderItemList) o["orderItemList"] = listJson(*orderItemList);
    o["orderAcceptTimeStr"] = t(orderAcceptTimeStr);
    o["orderDeliveryTimeStr"] = t(orderDeliveryTimeStr);
    o["orderReadyTimeStr"] = t(orderReadyTimeStr);
    for (const char* key : {"orderTimeStr", "homeDeliveryAddress", "orderPaymentSplit", "bid"}) o[key] = nullptr;
    return o;
}

Json PendingOrderListRequestModel::toJson() const {
    Json o = Json::object();
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["status"] = t(status);
    o["terminalId"] = t(terminalId);
    o["pageNumber"] = n(pageNumber);
    o["pageSize"] = n(pageSize);
    o["sortBy"] = t(sortBy);
    o["sortDirection"] = t(sortDirection);
    o["languageId"] = std::to_string(currentLanguageId());
    return o;
}

Json PendingOrderListRequestModel::toJsonTableOrders() const {
    Json o = Json::object();
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["tableId"] = t(tableId);
    o["languageId"] = "3";
    return o;
}

PendingOrderList PendingOrderListAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    PendingOrderList p;
    p.orderId = f[0].as<QString>();
    p.invoiceId = f[1].as<QString>();
    p.totalOrderAmt = rec::toJsonValue(f[2]);
    p.discountCalcType = f[3].as<QString>();
    p.totalDiscountAmt = rec::toJsonValue(f[4]);
    p.deliveryType = f[5].as<QString>();
    p.posShiftId = f[6].as<QString>();
    p.modDate = f[7].as<QString>();
    p.displayOrderId = f[8].as<QString>();
    p.taxDetails = rec::listOf<TaxDetailsM>(f[9]);
    p.deliveryCompanyDetails = f[10].as<DeliveryCompanyDetails>();
    p.orderItemList = rec::listOf<OrderItems>(f[11]);
    p.totalPayableAmt = f[12].as<double>();
    return p;
}

void PendingOrderListAdapter::writeValue(BinaryWriter& w, const PendingOrderList& p) const {
    w.writeByte(13);
    rec::field(w, 0, p.orderId);
    rec::field(w, 1, p.invoiceId);
    rec::field(w, 2, rec::fromJsonValue(p.totalOrderAmt));
    rec::field(w, 3, p.discountCalcType);
    rec::field(w, 4, rec::fromJsonValue(p.totalDiscountAmt));
    rec::field(w, 5, p.deliveryType);
    // The stored format keeps the payable amount between the type and the shift.
    rec::field(w, 12, p.totalPayableAmt);
    rec::field(w, 6, p.posShiftId);
    rec::field(w, 7, p.modDate);
    rec::field(w, 8, p.displayOrderId);
    rec::field(w, 9, rec::listValue(p.taxDetails));
    rec::field(w, 10, p.deliveryCompanyDetails);
    rec::field(w, 11, rec::listValue(p.orderItemList));
}

TaxDetailsM TaxDetailsMAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    TaxDetailsM d;
    d.totalSaleValue = rec::toJsonValue(f[0]);
    d.totalTaxableAmount = rec::toJsonValue(f[1]);
    d.totalTaxAmount = f[2].as<double>();
    d.taxCategory = f[3].as<TaxCategories>();
    return d;
}

void TaxDetailsMAdapter::writeValue(BinaryWriter& w, const TaxDetailsM& d) const {
    w.writeByte(4);
    rec::field(w, 0, rec::fromJsonValue(d.totalSaleValue));
    rec::field(w, 1, rec::fromJsonValue(d.totalTaxableAmount));
    rec::field(w, 2, d.totalTaxAmount);
    rec::field(w, 3, d.taxCategory);
}

OrderNumberTerminal OrderNumberTerminalAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    OrderNumberTerminal o;
    o.orderNumber = f[0].as<QString>();
    return o;
}

void OrderNumberTerminalAdapter::writeValue(BinaryWriter& w, const OrderNumberTerminal& o) const {
    w.writeByte(1);
    rec::field(w, 0, o.orderNumber);
}
