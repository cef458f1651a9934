#include "modules/sales/models/order_line_parts.h"

using namespace mj;

SelectedGroup SelectedGroup::fromJson(const Json& j) {
    requireObject(j, "selectedGroup");
    SelectedGroup g;
    g.itemgroupId = wire::text(j, "itemgroupId");
    g.version = mj::parsedInt(j, "version");
    g.groupName = wire::text(j, "groupName");
    g.addUser = wire::text(j, "addUser");
    g.aliasName = wire::text(j, "aliasName");
    g.companyCode = wire::text(j, "companyCode");
    g.branchCode = wire::text(j, "branchCode");
    g.parentGroup = wire::text(j, "parentGroup");
    g.superParent = wire::text(j, "superParent");
    g.level = mj::parsedInt(j, "level");
    g.status = wire::text(j, "status");
    g.showInCounter = wire::text(j, "showInCounter");
    g.addDate = wire::text(j, "addDate");
    g.modDate = wire::text(j, "modDate");
    g.bid = wire::text(j, "bid");
    return g;
}

Json SelectedGroup::toJson() const {
    Json o = Json::object();
    o["itemgroupId"] = t(itemgroupId);
    o["version"] = n(version);
    o["groupName"] = t(groupName);
    o["addUser"] = t(addUser);
    o["aliasName"] = t(aliasName);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["parentGroup"] = t(parentGroup);
    o["superParent"] = t(superParent);
    o["level"] = n(level);
    o["status"] = t(status);
    o["showInCounter"] = t(showInCounter);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["bid"] = t(bid);
    return o;
}

ItemDetails ItemDetails::fromJson(const Json& j) {
    requireObject(j, "itemDetails");
    ItemDetails d;
    d.itemId = wire::text(j, "itemId");
    d.version = mj::parsedInt(j, "id");
    d.itemName = wire::text(j, "itemName");
    d.itemCode = raw(j, "itemCode");
    d.aliasName = wire::text(j, "aliasName");
    d.printName = wire::text(j, "printName");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.itemDesc = wire::text(j, "itemDesc");
    d.addUser = wire::text(j, "addUser");
    d.isManufactured = wire::text(j, "isManufactured");
    d.basicFuelProductId = wire::text(j, "basicFuelProductId");
    d.selectedGroup = objectOf<SelectedGroup>(j, "selectedGroup");
    d.stockAffect = wire::text(j, "stockAffect");
    d.barcode = wire::text(j, "barcode");
    d.warrantyPeriod = wire::integer(j, "warrantyPeriod");
    d.warrantyPeriodType = wire::text(j, "warrantyPeriodType");
    d.status = wire::text(j, "status");
    if (const Json* master = wire::object(j, "globalInventoryItemMaster")) {
        GlobalInventoryItemMaster m; // only the name is taken
        m.itemName = wire::text(*master, "itemName");
        d.globalInventoryItemMaster = m;
    }
    d.addDate = wire::text(j, "addDate");
    d.modDate = wire::text(j, "modDate");
    d.globalItemName = wire::text(j, "globalItemName");
    d.branchDisableFlag = wire::boolean(j, "branchDisableFlag");
    d.languageId = wire::integer(j, "languageId");
    d.bid = wire::text(j, "bid");
    return d;
}

Json ItemDetails::toJson() const {
    Json o = Json::object();
    o["itemId"] = t(itemId);
    o["version"] = n(version);
    o["itemName"] = t(itemName);
    o["itemCode"] = itemCode;
    o["aliasName"] = t(aliasName);
    o["printName"] = t(printName);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["itemDesc"] = t(itemDesc);
    o["addUser"] = t(addUser);
    o["isManufactured"] = t(isManufactured);
    o["basicFuelProductId"] = t(basicFuelProductId);
    if (selectedGroup) o["selectedGroup"] = selectedGroup->toJson();
    o["stockAffect"] = t(stockAffect);
    o["barcode"] = t(barcode);
    o["warrantyPeriod"] = n(warrantyPeriod);
    o["warrantyPeriodType"] = t(warrantyPeriodType);
    o["status"] = t(status);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["globalItemName"] = t(globalItemName);
    o["branchDisableFlag"] = b(branchDisableFlag);
    o["languageId"] = n(languageId);
    o["bid"] = t(bid);
    return o;
}

UnitDetails UnitDetails::fromJson(const Json& j) {
    requireObject(j, "unitDetails");
    UnitDetails u;
    u.unitId = wire::text(j, "unitId");
    u.version = wire::integer(j, "version");
    u.unitName = wire::text(j, "unitName");
    u.symbolName = wire::text(j, "symbolName");
    u.addUser = wire::text(j, "addUser");
    u.unitDesc = wire::text(j, "unitDesc");
    u.addDate = wire::text(j, "addDate");
    u.companyCode = wire::text(j, "companyCode");
    u.branchCode = wire::text(j, "branchCode");
    u.status = wire::text(j, "status");
    u.globalinventoryUnits = objectOf<GlobalinventoryUnits>(j, "globalinventoryUnits");
    u.globalUnitName = wire::text(j, "globalUnitName");
    u.bid = wire::text(j, "bid");
    return u;
}

Json UnitDetails::toJson() const {
    Json o = Json::object();
    o["unitId"] = t(unitId);
    o["version"] = n(version);
    o["unitName"] = t(unitName);
    o["symbolName"] = t(symbolName);
    o["addUser"] = t(addUser);
    o["unitDesc"] = t(unitDesc);
    o["addDate"] = t(addDate);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["status"] = t(status);
    if (globalinventoryUnits) o["globalinventoryUnits"] = globalinventoryUnits->toJson();
    o["globalUnitName"] = t(globalUnitName);
    o["bid"] = t(bid);
    return o;
}

AdditionalNotes AdditionalNotes::fromJson(const Json& j) {
    requireObject(j, "itemNotes");
    AdditionalNotes a;
    a.additionalNoteId = wire::integer(j, "noteId");
    a.noteEn = wire::text(j, "noteEn");
    a.noteAr = wire::text(j, "noteAr");
    a.noteType = wire::text(j, "noteType");
    a.addOnitemId = wire::text(j, "addOnitemId");
    a.addOnItemName = wire::text(j, "addOnItemName");
    a.addOnItemNameAr = wire::text(j, "addOnItemNameAr");
    a.addOnUnitId = wire::text(j, "addOnUnitId");
    a.addOnUnitName = wire::text(j, "addOnUnitName");
    a.addOnUnitNameAr = wire::text(j, "addOnUnitNameAr");
    a.price = wire::real(j, "price");
    a.quantity = wire::real(j, "quantity");
    a.itemTotal = wire::real(j, "itemTotal");
    // A missing tax id is no tax id, never the text "null".
    a.taxId = orec::textFormOrNull(j, "taxId");
    return a;
}

namespace {
Json textOrEmpty(const OptText& v) { return v ? Json(v->toStdString()) : Json(""); }
Json realOrZero(const OptReal& v) { return Json(v.value_or(0.0)); }
} // namespace

Json AdditionalNotes::toJson() const {
    Json o = Json::object();
    o["additionalNoteId"] = additionalNoteId.value_or(-1);
    o["noteEn"] = textOrEmpty(noteEn);
    o["noteAr"] = textOrEmpty(noteAr);
    o["noteType"] = textOrEmpty(noteType);
    o["addOnitemId"] = textOrEmpty(addOnitemId);
    o["addOnItemName"] = textOrEmpty(addOnItemName);
    o["addOnItemNameAr"] = textOrEmpty(addOnItemNameAr);
    o["addOnUnitId"] = textOrEmpty(addOnUnitId);
    o["addOnUnitName"] = textOrEmpty(addOnUnitName);
    o["addOnUnitNameAr"] = textOrEmpty(addOnUnitNameAr);
    o["taxId"] = textOrEmpty(taxId);
    o["price"] = realOrZero(price);
    o["quantity"] = realOrZero(quantity);
    o["itemTotal"] = realOrZero(itemTotal);
    return o;
}

Json AdditionalNotes::toJsonReserv() const {
    Json o = toJson();
    if (taxDetails) o["taxDetails"] = listJson(*taxDetails);
    return o;
}

AdditionalNotes AdditionalNotesAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    AdditionalNotes a;
    a.additionalNoteId = f[0].as<qint64>();
    a.noteEn = f[1].as<QString>();
    a.noteAr = f[2].as<QString>();
    a.noteType = f[3].as<QString>();
    a.addOnitemId = f[4].as<QString>();
    a.addOnItemName = f[5].as<QString>();
    a.addOnItemNameAr = f[6].as<QString>();
    a.addOnUnitId = f[7].as<QString>();
    a.addOnUnitName = f[8].as<QString>();
    a.addOnUnitNameAr = f[9].as<QString>();
    a.price = f[10].as<double>();
    a.quantity = f[11].as<double>();
    a.itemTotal = f[12].as<double>();
    a.taxId = f[13].as<QString>();
    a.taxDetails = rec::listOf<TaxDetails>(f[14]);
    return a;
}

void AdditionalNotesAdapter::writeValue(BinaryWriter& w, const AdditionalNotes& a) const {
    w.writeByte(15);
    rec::field(w, 0, a.additionalNoteId);
    rec::field(w, 1, a.noteEn);
    rec::field(w, 2, a.noteAr);
    rec::field(w, 3, a.noteType);
    rec::field(w, 4, a.addOnitemId);
    rec::field(w, 5, a.addOnItemName);
    rec::field(w, 6, a.addOnItemNameAr);
    rec::field(w, 7, a.addOnUnitId);
    rec::field(w, 8, a.addOnUnitName);
    rec::field(w, 9, a.addOnUnitNameAr);
    rec::field(w, 10, a.price);
    rec::field(w, 11, a.quantity);
    rec::field(w, 12, a.itemTotal);
    rec::field(w, 13, a.taxId);
    rec::field(w, 14, rec::listValue(a.taxDetails));
}

UnitDetails UnitDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    UnitDetails u;
    u.unitId = f[0].as<QString>();
    u.version = f[1].as<qint64>();
    u.unitName = f[2].as<QString>();
    u.symbolName = f[3].as<QString>();
    u.addUser = f[4].as<QString>();
    u.unitDesc = f[5].as<QString>();
    u.addDate = f[6].as<QString>();
    u.companyCode = f[7].as<QString>();
    u.branchCode = f[8].as<QString>();
    u.status = f[9].as<QString>();
    u.globalinventoryUnits = f[10].as<GlobalinventoryUnits>();
    u.globalUnitName = f[11].as<QString>();
    u.bid = f[12].as<QString>();
    return u;
}

void UnitDetailsAdapter::writeValue(BinaryWriter& w, const UnitDetails& u) const {
    w.writeByte(13);
    rec::field(w, 0, u.unitId);
    rec::field(w, 1, u.version);
    rec::field(w, 2, u.unitName);
    rec::field(w, 3, u.symbolName);
    rec::field(w, 4, u.addUser);
    rec::field(w, 5, u.unitDesc);
    rec::field(w, 6, u.addDate);
    rec::field(w, 7, u.companyCode);
    rec::field(w, 8, u.branchCode);
    rec::field(w, 9, u.status);
    rec::field(w, 10, u.globalinventoryUnits);
    rec::field(w, 11, u.globalUnitName);
    rec::field(w, 12, u.bid);
}

ItemDetails ItemDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    ItemDetails d;
    d.itemId = f[0].as<QString>();
    d.version = f[1].as<qint64>();
    d.itemName = f[2].as<QString>();
    d.itemCode = rec::toJsonValue(f[3]);
    d.aliasName = f[4].as<QString>();
    d.printName = f[5].as<QString>();
    d.companyCode = f[6].as<QString>();
    d.branchCode = f[7].as<QString>();
    d.itemDesc = f[8].as<QString>();
    d.addUser = f[9].as<QString>();
    d.isManufactured = f[10].as<QString>();
    d.basicFuelProductId = f[11].as<QString>();
    d.selectedGroup = f[12].as<SelectedGroup>();
    d.stockAffect = f[13].as<QString>();
    d.barcode = f[14].as<QString>();
    d.warrantyPeriod = f[15].as<qint64>();
    d.warrantyPeriodType = f[16].as<QString>();
    d.status = f[17].as<QString>();
    d.globalInventoryItemMaster = f[18].as<GlobalInventoryItemMaster>();
    d.addDate = f[19].as<QString>();
    d.modDate = f[20].as<QString>();
    d.globalItemName = f[21].as<QString>();
    d.branchDisableFlag = f[22].as<bool>();
    d.languageId = f[23].as<qint64>();
    d.bid = f[24].as<QString>();
    return d;
}

void ItemDetailsAdapter::writeValue(BinaryWriter& w, const ItemDetails& d) const {
    w.writeByte(25);
    rec::field(w, 0, d.itemId);
    rec::field(w, 1, d.version);
    rec::field(w, 2, d.itemName);
    rec::field(w, 3, rec::fromJsonValue(d.itemCode));
    rec::field(w, 4, d.aliasName);
    rec::field(w, 5, d.printName);
    rec::field(w, 6, d.companyCode);
    rec::field(w, 7, d.branchCode);
    rec::field(w, 8, d.itemDesc);
    rec::field(w, 9, d.addUser);
    rec::field(w, 10, d.isManufactured);
    rec::field(w, 11, d.basicFuelProductId);
    rec::field(w, 12, d.selectedGroup);
    rec::field(w, 13, d.stockAffect);
    rec::field(w, 14, d.barcode);
    rec::field(w, 15, d.warrantyPeriod);
    rec::field(w, 16, d.warrantyPeriodType);
    rec::field(w, 17, d.status);
    rec::field(w, 18, d.globalInventoryItemMaster);
    rec::field(w, 19, d.addDate);
    rec::field(w, 20, d.modDate);
    rec::field(w, 21, d.globalItemName);
    rec::field(w, 22, d.branchDisableFlag);
    rec::field(w, 23, d.languageId);
    rec::field(w, 24, d.bid);
}

SelectedGroup SelectedGroupAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    SelectedGroup g;
    g.itemgroupId = f[0].as<QString>();
    g.version = f[1].as<qint64>();
    g.groupName = f[2].as<QString>();
    g.addUser = f[3].as<QString>();
    g.aliasName = f[4].as<QString>();
    g.companyCode = f[5].as<QString>();
    g.branchCode = f[6].as<QString>();
    g.parentGroup = f[7].as<QString>();
    g.superParent = f[8].as<QString>();
    g.level = f[9].as<qint64>();
    g.status = f[10].as<QString>();
    g.showInCounter = f[11].as<QString>();
    g.addDate = f[12].as<QString>();
    g.modDate = f[13].as<QString>();
    g.bid = f[14].as<QString>();
    return g;
}

void SelectedGroupAdapter::writeValue(BinaryWriter& w, const SelectedGroup& g) const {
    w.writeByte(15);
    rec::field(w, 0, g.itemgroupId);
    rec::field(w, 1, g.version);
    rec::field(w, 2, g.groupName);
    rec::field(w, 3, g.addUser);
    rec::field(w, 4, g.aliasName);
    rec::field(w, 5, g.companyCode);
    rec::field(w, 6, g.branchCode);
    rec::field(w, 7, g.parentGroup);
    rec::field(w, 8, g.superParent);
    rec::field(w, 9, g.level);
    rec::field(w, 10, g.status);
    rec::field(w, 11, g.showInCounter);
    rec::field(w, 12, g.addDate);
    rec::field(w, 13, g.modDate);
    rec::field(w, 14, g.bid);
}
