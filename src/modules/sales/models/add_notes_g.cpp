/*
 * Describes the note and add-on records once, for their JSON form and their box form alike. Each
 * fields() returns a table of rows, and a row ties a member to an optional JSON key and a box
 * field number. ItemNotesAddonModel is the outermost record here: its list rows lead to ItemNotes
 * and ItemAddons, whose record rows lead on to the note, item and unit details. The tables are
 * function-local statics, built on the first call and shared by later callers.
 */
#include "modules/sales/models/add_notes_g.h"

// The rows in the order the JSON writer writes its keys; the box stores its
// fields by number. Rows without a key are stored only.
namespace {
constexpr unsigned W = rt::WriteOnly;
constexpr unsigned WO = rt::WriteOnly | rt::Omit;

// The note's language goes out as "1" when unset.
struct LanguageOrOne {
    using M = AdditionalNotesRequestModal;
    static void toJson(const M& m, Json& object, const char* key, unsigned) {
        // The "1" exists in the JSON only: write() below hands the member itself to the box, so an
        // unset language is not turned into "1" there.
        object[key] = m.languageId ? Json(wire::toStd(*m.languageId)) : Json("1");
    }
    static void write(BinaryWriter& w, const M& m) { w.write(CrennValue(m.languageId)); }
    template <typename Fields> static void read(M& m, Fields& f, int n) { f.get(n, m.languageId); }
    // The first slot, the JSON reader, stays null, which fits the W flag of the one row that uses
    // these ops.
    static constexpr rt::Ops<M> ops{nullptr, &toJson, &write, &read<FieldsTaken>, &read<FieldsInOrder>};
};
} // namespace

const rt::Table<ItemNotesAddonModel>& ItemNotesAddonModel::fields() {
    using F = rt::Row<ItemNotesAddonModel>;
    using M = ItemNotesAddonModel;
    // The numbers are the stored layout. Giving a member another number would make records already
    // in a box read into the wrong member, while the JSON would look unchanged.
    static const rt::Field<M> rows[] = {
        F::list<&M::itemNotes>("itemNotes", 0, WO),
        F::list<&M::itemAddons>("itemAddons", 1, WO),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<ItemNotes>& ItemNotes::fields() {
    using F = rt::Row<ItemNotes>;
    using M = ItemNotes;
    static const rt::Field<M> rows[] = {
        F::integer("id", 0, &M::id, W),
        F::record<&M::additionalNote>("additionalNote", 1, WO),
        F::text("status", 2, &M::status, W),
        F::integer("noteId", 3, &M::noteId, W),
        F::text("bid", 4, &M::bid, W),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<ItemAddons>& ItemAddons::fields() {
    using F = rt::Row<ItemAddons>;
    using M = ItemAddons;
    // The numbers run from 0 to 11 without a gap: the empty field holds 6, so the details that
    // follow keep 7 and 8.
    static const rt::Field<M> rows[] = {
        F::integer("id", 0, &M::id, W),
        F::text("unitId", 1, &M::unitId, W),
        F::real("price", 2, &M::price, W),
        // Records written here always carry the flag; one without it reads
        // as not picked.
        F::plainBool(nullptr, 3, &M::isSelected),
        F::integer("selUnitId", 4, &M::selUnitId, W),
        F::real(nullptr, 5, &M::qty),
        F::emptyField(6), // an input field of the dialog has no stored form
        F::record<&M::addOnItemDetails>("addOnItemDetails", 7, WO),
        F::record<&M::addOnUnitDetails>("addOnUnitDetails", 8, WO),
        F::text("status", 9, &M::status, W),
        F::text("addDate", 10, &M::addDate, W),
        F::text("modDate", 11, &M::modDate, W),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<AdditionalNotesRequestModal>& AdditionalNotesRequestModal::fields() {
    using F = rt::Row<AdditionalNotesRequestModal>;
    using M = AdditionalNotesRequestModal;
    // noteId, branchCode, noteAr and isSelected have no key, so they survive a trip through the
    // box but are missing from the JSON. languageId needs its own ops because its JSON form has a
    // fallback.
    static const rt::Field<M> rows[] = {
        F::integer(nullptr, 0, &M::noteId),
        F::text(nullptr, 1, &M::branchCode),
        F::text("companyCode", 2, &M::companyCode, W),
        F::text("merchantId", 3, &M::merchantId, W),
        F::custom("languageId", 4, LanguageOrOne::ops, W),
        F::text("addUser", 5, &M::addUser, W),
        F::text("noteEn", 6, &M::noteEn, W),
        F::text(nullptr, 7, &M::noteAr),
        F::text("status", 8, &M::status, W),
        F::text("addDate", 9, &M::addDate, W),
        F::text("modDate", 10, &M::modDate, W),
        F::text("modUser", 11, &M::modUser, W),
        F::text("bid", 12, &M::bid, W),
        F::boolean(nullptr, 13, &M::isSelected),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<AddOnItemDetails>& AddOnItemDetails::fields() {
    using F = rt::Row<AddOnItemDetails>;
    using M = AddOnItemDetails;
    // Row order and field number differ here: addOnTaxType is the second key of the JSON but box
    // field 5, and addOnTaxPerc is the third key but field 1. Sorting the rows by number would
    // change the order of the JSON keys and leave the stored records as they are.
    static const rt::Field<M> rows[] = {
        F::integer("addOnTaxId", 0, &M::addOnTaxId, W),
        F::text("addOnTaxType", 5, &M::addOnTaxType, W),
        F::real("addOnTaxPerc", 1, &M::addOnTaxPerc, W),
        F::text("addOnItemName", 2, &M::addOnItemName, W),
        F::text("addOnItemId", 3, &M::addOnItemId, W),
        F::text("addOnItemNameAr", 4, &M::addOnItemNameAr, W),
        F::text(nullptr, 6, &M::addOnTaxName),
        F::text(nullptr, 7, &M::addOnTaxNameArabic),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<AddOnUnitDetails>& AddOnUnitDetails::fields() {
    using F = rt::Row<AddOnUnitDetails>;
    using M = AddOnUnitDetails;
    static const rt::Field<M> rows[] = {
        F::text("unitName", 0, &M::unitName, W),
        F::text("unitId", 1, &M::unitId, W),
        F::text("unitNameAr", 2, &M::unitNameAr, W),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}
