#include "modules/sales/models/order_table_details.h"

using namespace mj;

TableDetails TableDetails::fromJson(const Json& j) {
    requireObject(j, "tableDetails");
    TableDetails d;
    d.tableId = wire::integer(j, "tableId");
    d.tableName = wire::text(j, "tableName");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.acFlag = wire::text(j, "acFlag");
    d.seatingCapacity = wire::integer(j, "seatingCapacity");
    d.maxExpandableTo = wire::integer(j, "maxExpandableTo");
    d.occupancyFlag = wire::text(j, "occupancyFlag");
    d.status = wire::text(j, "status");
    d.addUser = wire::text(j, "addUser");
    d.addDate = wire::text(j, "addDate");
    d.modDate = wire::text(j, "modDate");
    d.tableChargeType = wire::text(j, "tableChargeType");
    d.tableCharge = raw(j, "tableCharge");
    d.bid = wire::text(j, "bid");
    return d;
}

Json TableDetails::toJson() const {
    Json o = Json::object();
    o["tableId"] = n(tableId);
    o["tableName"] = t(tableName);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["acFlag"] = t(acFlag);
    o["seatingCapacity"] = n(seatingCapacity);
    o["maxExpandableTo"] = n(maxExpandableTo);
    o["occupancyFlag"] = t(occupancyFlag);
    o["status"] = t(status);
    o["addUser"] = t(addUser);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["tableChargeType"] = t(tableChargeType);
    o["tableCharge"] = tableCharge;
    o["bid"] = t(bid);
    return o;
}

DeliveryCompanyDetails DeliveryCompanyDetails::fromJson(const Json& j) {
    requireObject(j, "deliveryCompanyDetails");
    DeliveryCompanyDetails d;
    d.displayName = wire::text(j, "displayName").value_or(QStringLiteral(""));
    d.displayNameAr = wire::text(j, "displayNameAr").value_or(QStringLiteral(""));
    return d;
}

CounterReservation CounterReservation::fromJson(const Json& j) {
    requireObject(j, "counterReservation");
    CounterReservation c;
    // The keys that are not kept are still checked for their kind.
    for (const char* key : {"reservationId", "companyCode", "branchCode", "addUser"}) (void)wire::text(j, key);
    c.addDate = wire::text(j, "addDate");
    c.modDate = wire::text(j, "modDate");
    for (const char* key : {"reservationFromDateTime", "reservationToDateTime", "txnChannel"}) (void)wire::text(j, key);
    c.deliveryType = wire::text(j, "deliveryType");
    c.customerName = wire::text(j, "customerName");
    (void)wire::text(j, "tableName");
    c.status = wire::text(j, "status");
    c.mobile = wire::integer(j, "mobile");
    c.orderId = wire::text(j, "orderId");
    c.displayOrderId = wire::text(j, "displayOrderId");
    (void)wire::text(j, "bid");
    return c;
}

TableDetails TableDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    TableDetails d;
    d.tableId = f[0].as<qint64>();
    d.tableName = f[1].as<QString>();
    d.companyCode = f[2].as<QString>();
    d.branchCode = f[3].as<QString>();
    d.acFlag = f[4].as<QString>();
    d.seatingCapacity = f[5].as<qint64>();
    d.maxExpandableTo = f[6].as<qint64>();
    d.occupancyFlag = f[7].as<QString>();
    d.status = f[8].as<QString>();
    d.addUser = f[9].as<QString>();
    d.addDate = f[10].as<QString>();
    d.modDate = f[11].as<QString>();
    d.tableChargeType = f[12].as<QString>();
    d.tableCharge = rec::toJsonValue(f[13]);
    d.bid = f[14].as<QString>();
    return d;
}

void TableDetailsAdapter::writeValue(BinaryWriter& w, const TableDetails& d) const {
    w.writeByte(15);
    rec::field(w, 0, d.tableId);
    rec::field(w, 1, d.tableName);
    rec::field(w, 2, d.companyCode);
    rec::field(w, 3, d.branchCode);
    rec::field(w, 4, d.acFlag);
    rec::field(w, 5, d.seatingCapacity);
    rec::field(w, 6, d.maxExpandableTo);
    rec::field(w, 7, d.occupancyFlag);
    rec::field(w, 8, d.status);
    rec::field(w, 9, d.addUser);
    rec::field(w, 10, d.addDate);
    rec::field(w, 11, d.modDate);
    rec::field(w, 12, d.tableChargeType);
    rec::field(w, 13, rec::fromJsonValue(d.tableCharge));
    rec::field(w, 14, d.bid);
}

DeliveryCompanyDetails DeliveryCompanyDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    DeliveryCompanyDetails d;
    d.displayName = orec::required<QString>(f[0], "displayName");
    d.displayNameAr = orec::required<QString>(f[1], "displayNameAr");
    return d;
}

void DeliveryCompanyDetailsAdapter::writeValue(BinaryWriter& w, const DeliveryCompanyDetails& d) const {
    w.writeByte(2);
    rec::field(w, 0, d.displayName);
    rec::field(w, 1, d.displayNameAr);
}
