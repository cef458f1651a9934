#include "modules/sales/models/order_sundries.h"

using namespace mj;

BillsSundryPosAffectDetails BillsSundryPosAffectDetails::fromJson(const Json& j) {
    requireObject(j, "billsSundryPosAffectDetails");
    BillsSundryPosAffectDetails d;
    d.billsSundryId = wire::integer(j, "billsSundryId");
    d.affectAccounting = wire::text(j, "affectAccounting");
    d.adjustSalesInAmount = wire::text(j, "adjustSalesInAmount");
    d.debitCredit = wire::text(j, "debitCredit");
    d.isFixed = wire::text(j, "isFixed");
    d.sundryCalcType = wire::text(j, "sundryCalcType");
    d.sundryCalcValue = wire::real(j, "sundryCalcValue");
    return d;
}

Json BillsSundryPosAffectDetails::toJson() const {
    Json o = Json::object();
    o["billsSundryId"] = n(billsSundryId);
    o["affectAccounting"] = t(affectAccounting);
    o["adjustSalesInAmount"] = t(adjustSalesInAmount);
    o["debitCredit"] = t(debitCredit);
    o["isFixed"] = t(isFixed);
    o["sundryCalcType"] = t(sundryCalcType);
    o["sundryCalcValue"] = r(sundryCalcValue);
    return o;
}

BillSundry BillSundry::fromJson(const Json& j) {
    requireObject(j, "billSundry");
    BillSundry b;
    b.billsSundryId = wire::integer(j, "billsSundryId");
    b.sundryName = wire::text(j, "sundryName");
    b.aliasName = wire::text(j, "aliasName");
    b.sundryType = wire::text(j, "sundryType");
    b.companyCode = wire::text(j, "companyCode");
    b.branchCode = wire::text(j, "branchCode");
    b.externalSundryFlag = wire::text(j, "externalSundryFlag");
    b.externalCompanyCode = wire::text(j, "externalCompanyCode");
    b.externalSundryId = wire::integer(j, "externalSundryId");
    b.addUser = wire::text(j, "addUser");
    b.addDate = wire::text(j, "addDate");
    b.modDate = wire::text(j, "modDate");
    b.basicBillSundryId = wire::integer(j, "basicBillSundryId");
    b.billSundrySelectionType = wire::text(j, "billSundrySelectionType");
    b.billsSundryPosAffectDetails = objectOf<BillsSundryPosAffectDetails>(j, "billsSundryPosAffectDetails");
    b.bid = wire::text(j, "bid");
    return b;
}

Json BillSundry::toJson() const {
    Json o = Json::object();
    o["billsSundryId"] = n(billsSundryId);
    o["sundryName"] = t(sundryName);
    o["aliasName"] = t(aliasName);
    o["sundryType"] = t(sundryType);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["externalSundryFlag"] = t(externalSundryFlag);
    o["externalCompanyCode"] = t(externalCompanyCode);
    o["externalSundryId"] = n(externalSundryId);
    o["addUser"] = t(addUser);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["basicBillSundryId"] = n(basicBillSundryId);
    o["billSundrySelectionType"] = t(billSundrySelectionType);
    if (billsSundryPosAffectDetails) o["billsSundryPosAffectDetails"] = billsSundryPosAffectDetails->toJson();
    o["bid"] = t(bid);
    return o;
}

OrderSundries OrderSundries::fromJson(const Json& j) {
    requireObject(j, "orderSundries");
    OrderSundries s;
    s.billSundry = objectOf<BillSundry>(j, "billSundry");
    s.percentage = wire::real(j, "percentage");
    s.amount = wire::real(j, "amount");
    s.billSundryName = wire::text(j, "billSundryName");
    s.billSundryNameAr = wire::text(j, "billSundryNameAr");
    s.parentBillSundry = wire::integer(j, "parentBillSundry");
    s.sundryCalcType = wire::text(j, "sundryCalcType");
    s.sundryCalcValue = wire::text(j, "sundryCalcValue");
    // The form the writer gives it: {"taxPercentage", "taxCategoryCode"}.
    if (const Json* tax = wire::object(j, "taxCategory")) s.taxCategory = TaxCategory::fromJson(*tax);
    return s;
}

Json OrderSundries::toJson() const {
    Json o = Json::object();
    if (billSundry) o["billSundry"] = billSundry->toJson();
    o["percentage"] = r(percentage);
    o["sundryCalcType"] = t(sundryCalcType);
    o["amount"] = r(amount);
    o["billSundryName"] = t(billSundryName);
    o["billSundryNameAr"] = t(billSundryNameAr);
    o["parentBillSundry"] = n(parentBillSundry);
    o["sundryCalcValue"] = t(sundryCalcValue);
    o["taxCategory"] = taxCategory ? taxCategory->toJson() : Json();
    return o;
}

namespace {
// The sundry's tax category as stored under field 8: a map of the two keys.
CrennValue taxCategoryValue(const std::optional<TaxCategory>& c) {
    if (!c) return CrennValue();
    CrennMap map;
    map.emplace_back(CrennValue("taxPercentage"), c->taxPercentage ? CrennValue(*c->taxPercentage) : CrennValue());
    map.emplace_back(CrennValue("taxCategoryCode"), CrennValue(c->taxCategoryCode));
    return CrennValue(std::move(map));
}

std::optional<TaxCategory> taxCategoryOf(const CrennValue& v) {
    if (v.isNull()) return std::nullopt;
    const CrennMap* map = v.map();
    if (!map) throw CrennTypeError("Stored value of type " + v.typeName() + " is not a tax category.");
    TaxCategory c;
    for (const auto& [key, value] : *map) {
        const std::optional<QString> name = key.as<QString>();
        if (name == QLatin1String("taxPercentage")) c.taxPercentage = value.as<double>();
        else if (name == QLatin1String("taxCategoryCode")) c.taxCategoryCode = value.as<QString>();
    }
    return c;
}
} // namespace

OrderSundries OrderSundriesAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    OrderSundries s;
    s.billSundry = f[0].as<BillSundry>();
    s.percentage = f[1].as<double>();
    s.amount = f[2].as<double>();
    s.billSundryName = f[3].as<QString>();
    s.billSundryNameAr = f[4].as<QString>();
    s.parentBillSundry = f[5].as<qint64>();
    s.sundryCalcType = f[6].as<QString>();
    s.sundryCalcValue = f[7].as<QString>();
    s.taxCategory = taxCategoryOf(f[8]); // absent in records written before it was kept
    return s;
}

void OrderSundriesAdapter::writeValue(BinaryWriter& w, const OrderSundries& s) const {
    w.writeByte(9);
    rec::field(w, 0, s.billSundry);
    rec::field(w, 1, s.percentage);
    rec::field(w, 2, s.amount);
    rec::field(w, 3, s.billSundryName);
    rec::field(w, 4, s.billSundryNameAr);
    rec::field(w, 5, s.parentBillSundry);
    rec::field(w, 6, s.sundryCalcType);
    rec::field(w, 7, s.sundryCalcValue);
    rec::field(w, 8, taxCategoryValue(s.taxCategory));
}

BillSundry BillSundryAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    BillSundry b;
    b.billsSundryId = f[0].as<qint64>();
    b.sundryName = f[1].as<QString>();
    b.aliasName = f[2].as<QString>();
    b.sundryType = f[3].as<QString>();
    b.companyCode = f[4].as<QString>();
    b.branchCode = f[5].as<QString>();
    b.externalSundryFlag = f[6].as<QString>();
    b.externalCompanyCode = f[7].as<QString>();
    b.externalSundryId = f[8].as<qint64>();
    b.addUser = f[9].as<QString>();
    b.addDate = f[10].as<QString>();
    b.modDate = f[11].as<QString>();
    b.basicBillSundryId = f[12].as<qint64>();
    b.billSundrySelectionType = f[13].as<QString>();
    return b;
}

void BillSundryAdapter::writeValue(BinaryWriter& w, const BillSundry& b) const {
    w.writeByte(14);
    rec::field(w, 0, b.billsSundryId);
    rec::field(w, 1, b.sundryName);
    rec::field(w, 2, b.aliasName);
    rec::field(w, 3, b.sundryType);
    rec::field(w, 4, b.companyCode);
    rec::field(w, 5, b.branchCode);
    rec::field(w, 6, b.externalSundryFlag);
    rec::field(w, 7, b.externalCompanyCode);
    rec::field(w, 8, b.externalSundryId);
    rec::field(w, 9, b.addUser);
    rec::field(w, 10, b.addDate);
    rec::field(w, 11, b.modDate);
    rec::field(w, 12, b.basicBillSundryId);
    rec::field(w, 13, b.billSundrySelectionType);
}
