#include "modules/sales/models/order_init_request_model.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "platform/registry.h"

using namespace mj;

Json CounterOrderSundries::toJson() const {
    Json o = Json::object();
    o["billSundryId"] = t(billSundryId);
    o["percentage"] = t(percentage);
    o["amount"] = t(amount);
    o["sundryCalcValue"] = r(sundryCalcValue);
    o["taxCategories"] = taxCategories ? taxCategories->toJson() : Json();
    o["billSundryName"] = t(billSundryName);
    o["billSundryNameAr"] = t(billSundryNameAr);
    o["sundryCalcType"] = t(sundryCalcType);
    o["sundryType"] = t(sundryType);
    return o;
}

Json OrderInitRequestModel::toJson(const QString& sessionSocketCustId, bool includeSyncFields) {
    socketCustId = sessionSocketCustId;
    Json o = Json::object();
    o["socketCustId"] = t(socketCustId);
    o["languageId"] = t(languageId);
    o["customerId"] = t(customerId);
    o["orderStatuscc"] = t(orderStatus);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["deliveryType"] = t(deliveryType);
    o["tableId"] = t(tableId);
    o["deliveryCompanyId"] = t(deliveryId);
    o["reservationId"] = t(reservationId);
    o["orderType"] = t(orderType);
    o["addUser"] = t(addUser);
    o["txnChannelType"] = t(txnChannelType);
    o["posShiftId"] = t(posShiftId);
    o["cashierId"] = t(cashierId);
    o["posTerminalId"] = t(posTerminalId);
    o["waiterCode"] = t(waiterCode);
    o["warehouseId"] = t(warehouseId);
    o["txnChannel"] = t(txnChannel);
    if (includeSyncFields) o["displayOrderId"] = t(displayOrderId);
    o["description"] = description ? Json(description->toStdString()) : Json("#");
    o["amountcc"] = r(amount);
    if (orderItems) o["orderItems"] = listJson(*orderItems);
    if (counterOrderSundries) o["orderSundries"] = listJson(*counterOrderSundries);
    return o;
}

Json OrderInitRequestModel::toJson(bool includeSyncFields) {
    QString session;
    Registry& registry = Registry::instance();
    if (registry.isCreated<AuthController>())
        if (AuthController* auth = registry.find<AuthController>()) session = auth->socketCustId;
    return toJson(session, includeSyncFields);
}

Json OrderInitRequestModel::toJsonReservation() const {
    Json o = Json::object();
    o["status"] = "A";
    o["mobile"] = t(mobile);
    o["customerName"] = t(customerName);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["deliveryType"] = deliveryType ? Json(deliveryType->toStdString()) : Json("PFS");
    o["tableName"] = t(tableName);
    o["txnChannel"] = t(txnChannel);
    o["reservationFromDateTime"] = t(reservationFromDateAndTime);
    o["reservationToDateTime"] = t(reservationToDateAndTime);
    if (orderItems) {
        Json lines = Json::array();
        for (const OrderItems& line : *orderItems) lines.push_back(line.toJsonReserv());
        o["reservationItems"] = lines;
    }
    if (reservationTables) o["reservationTables"] = listJson(*reservationTables);
    return o;
}

OrderInitRequestModel OrderInitRequestModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    // Every member comes from its number: a record without a number has that
    // member null, whatever the constructor's default.
    OrderInitRequestModel m;
    m.customerId = f[0].as<QString>();
    m.companyCode = f[1].as<QString>();
    m.customerName = f[2].as<QString>();
    m.branchCode = f[3].as<QString>();
    m.deliveryType = f[4].as<QString>();
    m.tableId = f[5].as<QString>();
    m.deliveryId = f[6].as<QString>();
    m.addUser = f[7].as<QString>();
    m.mobile = f[8].as<QString>();
    m.reservationFromDateAndTime = f[9].as<QString>();
    m.reservationToDateAndTime = f[10].as<QString>();
    m.posShiftId = f[11].as<QString>();
    m.cashierId = f[12].as<QString>();
    m.posTerminalId = f[13].as<QString>();
    m.waiterCode = f[14].as<QString>();
    m.warehouseId = f[15].as<QString>();
    m.txnChannel = f[16].as<QString>();
    m.socketCustId = f[17].as<QString>();
    m.orderItems = rec::listOf<OrderItems>(f[18]);
    m.counterOrderSundries = rec::listOf<CounterOrderSundries>(f[19]);
    m.amount = f[20].as<double>();
    m.totalTax = f[21].as<double>();
    m.orderType = f[22].as<QString>();
    m.reservationId = f[23].as<QString>();
    m.orderStatus = f[24].as<QString>();
    m.tableName = f[25].as<QString>();
    m.tableNameArabic = f[26].as<QString>();
    m.languageId = f[27].as<QString>();
    m.paymentComplete = f[28].as<bool>();
    m.txnChannelType = f[29].as<QString>();
    m.displayOrderId = f[30].as<QString>();
    m.offlineDisplayId = f[31].as<QString>();
    m.status = f[32].as<QString>();
    m.syncCount = f[33].as<qint64>();
    m.statusCode = f[34].as<qint64>();
    return m;
}

void OrderInitRequestModelAdapter::writeValue(BinaryWriter& w, const OrderInitRequestModel& m) const {
    w.writeByte(35);
    rec::field(w, 0, m.customerId);
    rec::field(w, 1, m.companyCode);
    rec::field(w, 2, m.customerName);
    rec::field(w, 3, m.branchCode);
    rec::field(w, 4, m.deliveryType);
    rec::field(w, 5, m.tableId);
    rec::field(w, 6, m.deliveryId);
    rec::field(w, 7, m.addUser);
    rec::field(w, 8, m.mobile);
    rec::field(w, 9, m.reservationFromDateAndTime);
    rec::field(w, 10, m.reservationToDateAndTime);
    rec::field(w, 11, m.posShiftId);
    rec::field(w, 12, m.cashierId);
    rec::field(w, 13, m.posTerminalId);
    rec::field(w, 14, m.waiterCode);
    rec::field(w, 15, m.warehouseId);
    rec::field(w, 16, m.txnChannel);
    rec::field(w, 17, m.socketCustId);
    rec::field(w, 18, rec::listValue(m.orderItems));
    rec::field(w, 19, rec::listValue(m.counterOrderSundries));
    rec::field(w, 20, m.amount);
    rec::field(w, 21, m.totalTax);
    rec::field(w, 22, m.orderType);
    rec::field(w, 23, m.reservationId);
    rec::field(w, 24, m.orderStatus);
    rec::field(w, 25, m.tableName);
    rec::field(w, 26, m.tableNameArabic);
    rec::field(w, 27, m.languageId);
    rec::field(w, 28, m.paymentComplete);
    rec::field(w, 29, m.txnChannelType);
    rec::field(w, 30, m.displayOrderId);
    rec::field(w, 31, m.offlineDisplayId);
    rec::field(w, 32, m.status);
    rec::field(w, 33, m.syncCount);
    rec::field(w, 34, m.statusCode);
}

CounterOrderSundries CounterOrderSundriesAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    CounterOrderSundries s;
    s.billSundryId = f[0].as<QString>();
    s.percentage = f[1].as<QString>();
    s.amount = f[2].as<QString>();
    s.billSundryName = f[3].as<QString>();
    s.billSundryNameAr = f[4].as<QString>();
    s.sundryType = f[5].as<QString>();
    s.taxCategories = f[6].as<TaxCategories>();
    s.sundryCalcType = f[7].as<QString>();
    s.sundryCalcValue = f[8].as<double>();
    return s;
}

void CounterOrderSundriesAdapter::writeValue(BinaryWriter& w, const CounterOrderSundries& s) const {
    w.writeByte(9);
    rec::field(w, 0, s.billSundryId);
    rec::field(w, 1, s.percentage);
    rec::field(w, 2, s.amount);
    rec::field(w, 3, s.billSundryName);
    rec::field(w, 4, s.billSundryNameAr);
    rec::field(w, 5, s.sundryType);
    rec::field(w, 6, s.taxCategories);
    rec::field(w, 7, s.sundryCalcType);
    rec::field(w, 8, s.sundryCalcValue);
}
