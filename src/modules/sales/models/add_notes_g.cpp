#include "modules/sales/models/add_notes_g.h"

const rt::Table<ItemNotesAddonModel>& ItemNotesAddonModel::fields() {
    using F = rt::Row<ItemNotesAddonModel>;
    using M = ItemNotesAddonModel;
    static const rt::Field<M> rows[] = {
        F::list<&M::itemNotes>(nullptr, 0),
        F::list<&M::itemAddons>(nullptr, 1),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<ItemNotes>& ItemNotes::fields() {
    using F = rt::Row<ItemNotes>;
    using M = ItemNotes;
    static const rt::Field<M> rows[] = {
        F::integer(nullptr, 0, &M::id),
        F::record<&M::additionalNote>(nullptr, 1),
        F::text(nullptr, 2, &M::status),
        F::integer(nullptr, 3, &M::noteId),
        F::text(nullptr, 4, &M::bid),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<ItemAddons>& ItemAddons::fields() {
    using F = rt::Row<ItemAddons>;
    using M = ItemAddons;
    static const rt::Field<M> rows[] = {
        F::integer(nullptr, 0, &M::id),
        F::text(nullptr, 1, &M::unitId),
        F::real(nullptr, 2, &M::price),
        // Records written here always carry the flag; one without it reads
        // as not picked.
        F::plainBool(nullptr, 3, &M::isSelected),
        F::integer(nullptr, 4, &M::selUnitId),
        F::real(nullptr, 5, &M::qty),
        F::emptyField(6), // an input field of the dialog has no stored form
        F::record<&M::addOnItemDetails>(nullptr, 7),
        F::record<&M::addOnUnitDetails>(nullptr, 8),
        F::text(nullptr, 9, &M::status),
        F::text(nullptr, 10, &M::addDate),
        F::text(nullptr, 11, &M::modDate),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<AdditionalNotesRequestModal>& AdditionalNotesRequestModal::fields() {
    using F = rt::Row<AdditionalNotesRequestModal>;
    using M = AdditionalNotesRequestModal;
    static const rt::Field<M> rows[] = {
        F::integer(nullptr, 0, &M::noteId),
        F::text(nullptr, 1, &M::branchCode),
        F::text(nullptr, 2, &M::companyCode),
        F::text(nullptr, 3, &M::merchantId),
        F::text(nullptr, 4, &M::languageId),
        F::text(nullptr, 5, &M::addUser),
        F::text(nullptr, 6, &M::noteEn),
        F::text(nullptr, 7, &M::noteAr),
        F::text(nullptr, 8, &M::status),
        F::text(nullptr, 9, &M::addDate),
        F::text(nullptr, 10, &M::modDate),
        F::text(nullptr, 11, &M::modUser),
        F::text(nullptr, 12, &M::bid),
        F::boolean(nullptr, 13, &M::isSelected),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<AddOnItemDetails>& AddOnItemDetails::fields() {
    using F = rt::Row<AddOnItemDetails>;
    using M = AddOnItemDetails;
    static const rt::Field<M> rows[] = {
        F::integer(nullptr, 0, &M::addOnTaxId),
        F::real(nullptr, 1, &M::addOnTaxPerc),
        F::text(nullptr, 2, &M::addOnItemName),
        F::text(nullptr, 3, &M::addOnItemId),
        F::text(nullptr, 4, &M::addOnItemNameAr),
        F::text(nullptr, 5, &M::addOnTaxType),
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
        F::text(nullptr, 0, &M::unitName),
        F::text(nullptr, 1, &M::unitId),
        F::text(nullptr, 2, &M::unitNameAr),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}
