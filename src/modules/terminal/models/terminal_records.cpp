#include "modules/terminal/models/terminal_records.h"

namespace {

Json j(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); }
Json j(const OptInt& v) { return v ? Json(*v) : Json(nullptr); }
Json j(const OptReal& v) { return v ? Json(*v) : Json(nullptr); }

// An "any" member: kept as it came, null when absent.
Json anyValue(const Json& json, const char* key) {
    const Json* v = wire::member(json, key);
    return v ? *v : Json(nullptr);
}

template <typename T> std::optional<T> nested(const Json& json, const char* key) {
    const Json* v = wire::object(json, key);
    if (!v) return std::nullopt;
    return T::fromJson(*v);
}

void requireObject(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("expected an object, got ") + json.type_name());
}

} // namespace

Warehouse Warehouse::fromJson(const Json& json) {
    requireObject(json);
    Warehouse w;
    w.warehouseId = wire::integer(json, "warehouseId");
    w.addDate = wire::text(json, "addDate");
    w.modDate = wire::text(json, "modDate");
    w.companyCode = wire::text(json, "companyCode");
    w.branchCode = wire::text(json, "branchCode");
    w.addUser = wire::text(json, "addUser");
    w.warehouseName = wire::text(json, "warehouseName");
    w.warehouseAddress1 = wire::text(json, "warehouseAddress1");
    w.warehouseAddress2 = wire::text(json, "warehouseAddress2");
    w.warehouseSelType = wire::text(json, "warehouseSelType");
    w.latitude = anyValue(json, "latitude");
    w.longitude = anyValue(json, "longitude");
    w.contactNumber = wire::text(json, "contactNumber");
    w.contactPerson = wire::text(json, "contactPerson");
    w.contactEmail = wire::text(json, "contactEmail");
    w.status = wire::text(json, "status");
    w.globalwarehouseDetails = wire::text(json, "globalwarehouseDetails");
    w.branchName = wire::text(json, "branchName");
    w.bid = wire::text(json, "bid");
    return w;
}

Json Warehouse::toJson() const {
    Json o = Json::object();
    o["warehouseId"] = j(warehouseId);
    o["addDate"] = j(addDate);
    o["modDate"] = j(modDate);
    o["companyCode"] = j(companyCode);
    o["branchCode"] = j(branchCode);
    o["addUser"] = j(addUser);
    o["warehouseName"] = j(warehouseName);
    o["warehouseAddress1"] = j(warehouseAddress1);
    o["warehouseAddress2"] = j(warehouseAddress2);
    o["warehouseSelType"] = j(warehouseSelType);
    o["latitude"] = latitude;
    o["longitude"] = longitude;
    o["contactNumber"] = j(contactNumber);
    o["contactPerson"] = j(contactPerson);
    o["contactEmail"] = j(contactEmail);
    o["status"] = j(status);
    o["globalwarehouseDetails"] = j(globalwarehouseDetails);
    o["branchName"] = j(branchName);
    o["bid"] = j(bid);
    return o;
}

CashierData CashierData::fromJson(const Json& json) {
    requireObject(json);
    CashierData c;
    c.discountPermission = wire::text(json, "discountPermission");
    c.maxDiscountAmount = wire::real(json, "maxDiscountAmount");
    c.cashierId = wire::text(json, "cashierId");
    c.warehouse = nested<Warehouse>(json, "warehouse");
    c.userId = wire::text(json, "userId");
    c.cashierName = wire::text(json, "cashierName");
    return c;
}

Json CashierData::toJson() const {
    Json o = Json::object();
    o["discountPermission"] = j(discountPermission);
    o["maxDiscountAmount"] = j(maxDiscountAmount);
    o["cashierId"] = j(cashierId);
    if (warehouse) o["warehouse"] = warehouse->toJson();
    o["userId"] = j(userId);
    o["cashierName"] = j(cashierName);
    return o;
}

CurrentShift CurrentShift::fromJson(const Json& json) {
    requireObject(json);
    CurrentShift s;
    s.posShiftManagementId = wire::text(json, "posShiftManagementId");
    s.openingDate = wire::text(json, "openingDate");
    s.closingDate = wire::text(json, "closingDate");
    s.openingbalance = wire::real(json, "openingbalance");
    s.closingBalance = wire::real(json, "closingBalance");
    s.currentBalance = wire::real(json, "currentBalance");
    s.openingStatus = wire::text(json, "openingStatus");
    s.openingUser = wire::text(json, "openingUser");
    s.closingUser = wire::text(json, "closingUser");
    s.currencyDenomination = wire::text(json, "currencyDenomination");
    s.cashierDetails = nested<CashierData>(json, "cashierDetails");
    s.userType = wire::text(json, "userType");
    s.languageId = wire::integer(json, "languageId");
    s.bid = wire::text(json, "bid");
    s.posTerrminalId = wire::integer(json, "posTerrminalId");
    s.terminalName = wire::text(json, "terminalName");
    s.terminalNameAr = wire::text(json, "terminalNameAr");
    return s;
}

Json CurrentShift::toJson() const {
    Json o = Json::object();
    o["posShiftManagementId"] = j(posShiftManagementId);
    o["openingDate"] = j(openingDate);
    o["closingDate"] = j(closingDate);
    o["openingbalance"] = j(openingbalance);
    o["closingBalance"] = j(closingBalance);
    o["currentBalance"] = j(currentBalance);
    o["openingStatus"] = j(openingStatus);
    o["openingUser"] = j(openingUser);
    o["closingUser"] = j(closingUser);
    o["currencyDenomination"] = j(currencyDenomination);
    if (cashierDetails) o["cashierDetails"] = cashierDetails->toJson();
    o["userType"] = j(userType);
    o["languageId"] = j(languageId);
    o["bid"] = j(bid);
    return o;
}

GlobalposTerminalMaster GlobalposTerminalMaster::fromJson(const Json& json) {
    requireObject(json);
    return GlobalposTerminalMaster{wire::text(json, "terminalName")};
}

Json GlobalposTerminalMaster::toJson() const { return Json{{"terminalName", j(terminalName)}}; }

TerminalListModel TerminalListModel::fromJson(const Json& json) {
    requireObject(json);
    TerminalListModel t;
    t.terminalName = wire::text(json, "terminalName");
    t.openClose = wire::text(json, "openClose");
    t.currentShift = nested<CurrentShift>(json, "currentShift");
    t.globalposTerminalMaster = nested<GlobalposTerminalMaster>(json, "globalposTerminalMaster");
    t.posTerminalId = wire::integer(json, "posTerminalId");
    return t;
}

Json TerminalListModel::toJson() const {
    Json o = Json::object();
    o["terminalName"] = j(terminalName);
    o["openClose"] = j(openClose);
    if (currentShift) o["currentShift"] = currentShift->toJson();
    if (globalposTerminalMaster) o["globalposTerminalMaster"] = globalposTerminalMaster->toJson();
    o["posTerminalId"] = j(posTerminalId);
    return o;
}

QList<TerminalListModel> terminalListFromJson(const QString& text) {
    const Json array = wire::parse(text);
    if (!array.is_array()) throw WireError("the counter list is not a JSON array");
    QList<TerminalListModel> list;
    for (const Json& element : array) list.append(TerminalListModel::fromJson(element));
    return list;
}

DefaultTerminalDetails DefaultTerminalDetails::fromJson(const Json& json) {
    requireObject(json);
    DefaultTerminalDetails d;
    d.terminalName = wire::text(json, "terminalName");
    d.openClose = wire::text(json, "openClose");
    d.currentShift = nested<CurrentShift>(json, "currentShift");
    d.posTerrminalId = wire::integer(json, "posTerrminalId");
    return d;
}

Json DefaultTerminalDetails::toJson() const {
    Json o = Json::object();
    o["terminalName"] = j(terminalName);
    o["openClose"] = j(openClose);
    if (currentShift) o["currentShift"] = currentShift->toJson();
    o["posTerrminalId"] = j(posTerrminalId);
    return o;
}

open_terminal::Warehouse open_terminal::Warehouse::fromJson(const Json& json) {
    requireObject(json);
    Warehouse w;
    w.warehouseId = wire::integer(json, "warehouseId");
    w.addDate = wire::text(json, "addDate");
    w.modDate = wire::text(json, "modDate");
    w.status = wire::text(json, "status");
    // Checked for their kind, not kept.
    for (const char* key : {"companyCode", "branchCode", "addUser", "warehouseName", "warehouseAddress1",
                            "warehouseAddress2", "warehouseSelType", "contactNumber", "contactPerson", "contactEmail",
                            "bid"})
        wire::text(json, key);
    wire::real(json, "latitude");
    wire::real(json, "longitude");
    return w;
}

CashierDetails CashierDetails::fromJson(const Json& json) {
    requireObject(json);
    CashierDetails c;
    c.cashierId = wire::text(json, "cashierId");
    c.cashierName = wire::text(json, "cashierName");
    c.userId = wire::text(json, "userId");
    c.discountPermission = wire::text(json, "discountPermission");
    c.currentShift = nested<CurrentShift>(json, "currentShift");
    c.maxDiscountAmount = wire::real(json, "maxDiscountAmount");
    c.status = wire::text(json, "status");
    c.addDate = wire::text(json, "addDate");
    c.modDate = wire::text(json, "modDate");
    c.cashierType = wire::text(json, "cashierType");
    c.warehouse = nested<open_terminal::Warehouse>(json, "warehouse");
    // Checked for their kind, not kept.
    wire::integer(json, "version");
    wire::integer(json, "voucherSeriesCode");
    for (const char* key : {"companyCode", "branchCode", "cashierArabic", "saleAccount", "cashAccount", "bankAccount",
                            "creditAccount", "addUser", "itemListMode", "bid"})
        wire::text(json, key);
    nested<DefaultTerminalDetails>(json, "defaultTerminalDetails");
    return c;
}

terminal_list_model::GlobalposTerminalMaster terminal_list_model::GlobalposTerminalMaster::fromJson(const Json& json) {
    requireObject(json);
    return GlobalposTerminalMaster{wire::text(json, "terminalName")};
}

Json terminal_list_model::GlobalposTerminalMaster::toJson() const { return Json{{"terminalName", j(terminalName)}}; }

terminal_list_model::Data terminal_list_model::Data::fromJson(const Json& json) {
    requireObject(json);
    Data d;
    d.terminalName = wire::text(json, "terminalName");
    d.openClose = wire::text(json, "openClose");
    d.currentShift = nested<CurrentShift>(json, "currentShift");
    d.globalposTerminalMaster = nested<GlobalposTerminalMaster>(json, "globalposTerminalMaster");
    d.posTerminalId = wire::integer(json, "posTerminalId");
    return d;
}

Json terminal_list_model::Data::toJson() const {
    Json o = Json::object();
    o["terminalName"] = j(terminalName);
    o["openClose"] = j(openClose);
    if (currentShift) o["currentShift"] = currentShift->toJson();
    if (globalposTerminalMaster) o["globalposTerminalMaster"] = globalposTerminalMaster->toJson();
    o["posTerminalId"] = j(posTerminalId);
    return o;
}

terminal_list_model::TerminalListModel terminal_list_model::TerminalListModel::fromJson(const Json& json) {
    requireObject(json);
    TerminalListModel t;
    t.responseCode = wire::integer(json, "responseCode");
    if (const Json* rows = wire::list(json, "data")) {
        QList<Data> list;
        for (const Json& row : *rows) list.append(Data::fromJson(row));
        t.data = list;
    }
    t.message = wire::text(json, "message");
    t.statusCode = wire::integer(json, "statusCode");
    return t;
}

Json terminal_list_model::TerminalListModel::toJson() const {
    Json o = Json::object();
    o["responseCode"] = j(responseCode);
    if (data) {
        Json rows = Json::array();
        for (const Data& d : *data) rows.push_back(d.toJson());
        o["data"] = rows;
    }
    o["message"] = j(message);
    o["statusCode"] = j(statusCode);
    return o;
}
