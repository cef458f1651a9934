/*
 * Describes the records nested in an order line: item, item group, unit and notes. Each has one
 * table whose rows pair a JSON key and a box number with a member, and the short fromJson and
 * toJson methods only hand that table to the shared routines. Where a plain row is not enough, a
 * small set of operations replaces it, as for the item's master record and a note's tax id. Notes
 * are the exception in writing: their table only reads JSON, and toJson is written by hand.
 */
#include "modules/sales/models/order_line_parts.h"

// In each row the key matters to JSON alone and the number to the box alone. Renaming a key leaves
// stored records readable, while changing a number does not.
const rt::Table<SelectedGroup>& SelectedGroup::fields() {
    using F = rt::Row<SelectedGroup>;
    using G = SelectedGroup;
    static const rt::Field<G> rows[] = {
        F::text("itemgroupId", 0, &G::itemgroupId),
        F::integer("version", 1, &G::version, rt::Parsed),
        F::text("groupName", 2, &G::groupName),
        F::text("addUser", 3, &G::addUser),
        F::text("aliasName", 4, &G::aliasName),
        F::text("companyCode", 5, &G::companyCode),
        F::text("branchCode", 6, &G::branchCode),
        F::text("parentGroup", 7, &G::parentGroup),
        F::text("superParent", 8, &G::superParent),
        F::integer("level", 9, &G::level, rt::Parsed),
        F::text("status", 10, &G::status),
        F::text("showInCounter", 11, &G::showInCounter),
        F::text("addDate", 12, &G::addDate),
        F::text("modDate", 13, &G::modDate),
        F::text("bid", 14, &G::bid),
    };
    static const rt::Table<G> table(rt::notObject("selectedGroup: "), rows);
    return table;
}
SelectedGroup SelectedGroup::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json SelectedGroup::toJson() const { return rt::toJson(fields(), *this); }

namespace {

// Only the name of the item's master record is read from JSON, and the
// master is never written back; the box keeps all of it.
struct ItemMasterOps {
    using Nested = rt::detail::NestedOps<&ItemDetails::globalInventoryItemMaster>;
    // When the key holds no object the member is left untouched, so it stays null in a new record.
    // When there is an object the master is created even if it has no "itemName", which is why
    // readers of the name must test both the master and its name.
    static void fromJson(ItemDetails& d, const Json& j, const char* key, unsigned) {
        if (const Json* master = wire::object(j, key)) {
            GlobalInventoryItemMaster m;
            m.itemName = wire::text(*master, "itemName");
            d.globalInventoryItemMaster = m;
        }
    }
    // Only the JSON side is special. The JSON writer slot is empty, which goes with the ReadOnly
    // flag on the row using these operations, and the box slots are the ordinary ones for a nested
    // record.
    static constexpr rt::Ops<ItemDetails> ops{&fromJson, nullptr, &Nested::write, &Nested::readTaken,
                                              &Nested::readInOrder};
};

} // namespace

const rt::Table<ItemDetails>& ItemDetails::fields() {
    using F = rt::Row<ItemDetails>;
    using D = ItemDetails;
    // The version needs two rows because its key differs by direction: "id": 7 is read into
    // version and goes out as "version": 7, and an incoming "version" is ignored. The box number
    // belongs to the first row; the second has -1 because the member is already stored under 1.
    static const rt::Field<D> rows[] = {
        F::text("itemId", 0, &D::itemId),
        // The version comes as "id" and goes back as "version".
        F::integer("id", 1, &D::version, rt::Parsed | rt::ReadOnly),
        F::integer("version", -1, &D::version, rt::WriteOnly),
        F::text("itemName", 2, &D::itemName),
        F::raw("itemCode", 3, &D::itemCode, rec::jsonBox),
        F::text("aliasName", 4, &D::aliasName),
        F::text("printName", 5, &D::printName),
        F::text("companyCode", 6, &D::companyCode),
        F::text("branchCode", 7, &D::branchCode),
        F::text("itemDesc", 8, &D::itemDesc),
        F::text("addUser", 9, &D::addUser),
        F::text("isManufactured", 10, &D::isManufactured),
        F::text("basicFuelProductId", 11, &D::basicFuelProductId),
        F::record<&D::selectedGroup>("selectedGroup", 12, rt::Omit),
        F::text("stockAffect", 13, &D::stockAffect),
        F::text("barcode", 14, &D::barcode),
        F::integer("warrantyPeriod", 15, &D::warrantyPeriod),
        F::text("warrantyPeriodType", 16, &D::warrantyPeriodType),
        F::text("status", 17, &D::status),
        F::custom("globalInventoryItemMaster", 18, ItemMasterOps::ops, rt::ReadOnly),
        F::text("addDate", 19, &D::addDate),
        F::text("modDate", 20, &D::modDate),
        F::text("globalItemName", 21, &D::globalItemName),
        F::boolean("branchDisableFlag", 22, &D::branchDisableFlag),
        F::integer("languageId", 23, &D::languageId),
        F::text("bid", 24, &D::bid),
    };
    static const rt::Table<D> table(rt::notObject("itemDetails: "), rows);
    return table;
}
// OrderItems::fromJson also passes a "productDetails" object through here, so a change to these
// keys affects lines built from products as well.
ItemDetails ItemDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
// The master record is missing from this output, so a name taken from it reaches the JSON of an
// order line only through the line's own itemNamewithtAR.
Json ItemDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<UnitDetails>& UnitDetails::fields() {
    using F = rt::Row<UnitDetails>;
    using U = UnitDetails;
    // The nested global unit in row 10 is more than stored data: OrderItems::fromJson takes its
    // unitName, when there is one, as the line's second unit name.
    static const rt::Field<U> rows[] = {
        F::text("unitId", 0, &U::unitId),
        F::integer("version", 1, &U::version),
        F::text("unitName", 2, &U::unitName),
        F::text("symbolName", 3, &U::symbolName),
        F::text("addUser", 4, &U::addUser),
        F::text("unitDesc", 5, &U::unitDesc),
        F::text("addDate", 6, &U::addDate),
        F::text("companyCode", 7, &U::companyCode),
        F::text("branchCode", 8, &U::branchCode),
        F::text("status", 9, &U::status),
        F::record<&U::globalinventoryUnits>("globalinventoryUnits", 10, rt::Omit),
        F::text("globalUnitName", 11, &U::globalUnitName),
        F::text("bid", 12, &U::bid),
    };
    static const rt::Table<U> table(rt::notObject("unitDetails: "), rows);
    return table;
}
UnitDetails UnitDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json UnitDetails::toJson() const { return rt::toJson(fields(), *this); }

namespace {

// A missing tax id is no tax id, never the text "null"; any other value is
// kept in its text form.
struct TaxIdOps {
    // An id sent as the number 5 is kept as the text "5", so ids compare alike however they were
    // sent.
    static void fromJson(AdditionalNotes& a, const Json& j, const char* key, unsigned) {
        a.taxId = orec::textFormOrNull(j, key);
    }
    // The optional is written as it is, so a missing tax id is stored as null and comes back as
    // null.
    static void write(BinaryWriter& w, const AdditionalNotes& a) { w.write(CrennValue(a.taxId)); }
    // The same read is needed once for each kind of field source, since the operations hold a
    // separate function for each.
    static void readTaken(AdditionalNotes& a, FieldsTaken& f, int n) { f.get(n, a.taxId); }
    static void readInOrder(AdditionalNotes& a, FieldsInOrder& f, int n) { f.get(n, a.taxId); }
    static constexpr rt::Ops<AdditionalNotes> ops{&fromJson, nullptr, &write, &readTaken, &readInOrder};
};

} // namespace

// Read only: the JSON form (toJson below) writes other keys and never null.
const rt::Table<AdditionalNotes>& AdditionalNotes::fields() {
    using F = rt::Row<AdditionalNotes>;
    using A = AdditionalNotes;
    // The id is read from "noteId" but toJson writes it as "additionalNoteId", so a written note
    // does not give its id back to this table. Row 14 has no key: a note's taxes come from the box
    // or from code, and fromJson leaves them null.
    static const rt::Field<A> rows[] = {
        F::integer("noteId", 0, &A::additionalNoteId, rt::ReadOnly),
        F::text("noteEn", 1, &A::noteEn, rt::ReadOnly),
        F::text("noteAr", 2, &A::noteAr, rt::ReadOnly),
        F::text("noteType", 3, &A::noteType, rt::ReadOnly),
        F::text("addOnitemId", 4, &A::addOnitemId, rt::ReadOnly),
        F::text("addOnItemName", 5, &A::addOnItemName, rt::ReadOnly),
        F::text("addOnItemNameAr", 6, &A::addOnItemNameAr, rt::ReadOnly),
        F::text("addOnUnitId", 7, &A::addOnUnitId, rt::ReadOnly),
        F::text("addOnUnitName", 8, &A::addOnUnitName, rt::ReadOnly),
        F::text("addOnUnitNameAr", 9, &A::addOnUnitNameAr, rt::ReadOnly),
        F::real("price", 10, &A::price, rt::ReadOnly),
        F::real("quantity", 11, &A::quantity, rt::ReadOnly),
        F::real("itemTotal", 12, &A::itemTotal, rt::ReadOnly),
        F::custom("taxId", 13, TaxIdOps::ops, rt::ReadOnly),
        F::list<&A::taxDetails>(nullptr, 14),
    };
    static const rt::Table<A> table(rt::notObject("itemNotes: "), rows);
    return table;
}
AdditionalNotes AdditionalNotes::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

namespace {
// Null and empty text both come out as "", so the difference is lost once a note has been written.
// toStdString gives UTF-8, which the Arabic names need in JSON.
Json textOrEmpty(const OptText& v) { return v ? Json(v->toStdString()) : Json(""); }
Json realOrZero(const OptReal& v) { return Json(v.value_or(0.0)); }
} // namespace

// Every key is present whatever the note lacks: texts become "", amounts 0.0 and a missing id -1.
// The note's taxes are not part of this form; toJsonReserv adds them.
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

// Starts from the general form, so a key added to toJson appears here too. The taxes are added
// only when the list is not null, and a note that came from JSON has none unless code has set them
// since.
Json AdditionalNotes::toJsonReserv() const {
    Json o = toJson();
    if (taxDetails) o["taxDetails"] = mj::listJson(*taxDetails);
    return o;
}
