#include "modules/sales/models/add_notes_g.h"

using rec::field;

template <typename F> static ItemNotesAddonModel readItemNotesAddonModel(F& f) {
    ItemNotesAddonModel m;
    f.get(0, m.itemNotes);
    f.get(1, m.itemAddons);
    return m;
}

ItemNotesAddonModel ItemNotesAddonModelAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ItemNotesAddonModel>(reader, [](auto& f) { return readItemNotesAddonModel(f); });
}

void ItemNotesAddonModelAdapter::writeValue(BinaryWriter& w, const ItemNotesAddonModel& m) const {
    w.writeByte(2);
    field(w, 0, rec::listValue(m.itemNotes));
    field(w, 1, rec::listValue(m.itemAddons));
}

template <typename F> static ItemNotes readItemNotes(F& f) {
    ItemNotes m;
    f.get(0, m.id);
    f.get(1, m.additionalNote);
    f.get(2, m.status);
    f.get(3, m.noteId);
    f.get(4, m.bid);
    return m;
}

ItemNotes ItemNotesAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ItemNotes>(reader, [](auto& f) { return readItemNotes(f); });
}

void ItemNotesAdapter::writeValue(BinaryWriter& w, const ItemNotes& m) const {
    w.writeByte(5);
    field(w, 0, m.id);
    field(w, 1, m.additionalNote);
    field(w, 2, m.status);
    field(w, 3, m.noteId);
    field(w, 4, m.bid);
}

template <typename F> static ItemAddons readItemAddons(F& f) {
    ItemAddons m;
    f.get(0, m.id);
    f.get(1, m.unitId);
    f.get(2, m.price);
    // Records written here always carry the flag; one without it reads as
    // not picked.
    OptBool picked;
    f.get(3, picked);
    m.isSelected = picked.value_or(false);
    f.get(4, m.selUnitId);
    f.get(5, m.qty);
    f.get(7, m.addOnItemDetails);
    f.get(8, m.addOnUnitDetails);
    f.get(9, m.status);
    f.get(10, m.addDate);
    f.get(11, m.modDate);
    return m;
}

ItemAddons ItemAddonsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ItemAddons>(reader, [](auto& f) { return readItemAddons(f); });
}

void ItemAddonsAdapter::writeValue(BinaryWriter& w, const ItemAddons& m) const {
    w.writeByte(12);
    field(w, 0, m.id);
    field(w, 1, m.unitId);
    field(w, 2, m.price);
    field(w, 3, m.isSelected);
    field(w, 4, m.selUnitId);
    field(w, 5, m.qty);
    field(w, 6, CrennValue()); // an input field of the dialog has no stored form
    field(w, 7, m.addOnItemDetails);
    field(w, 8, m.addOnUnitDetails);
    field(w, 9, m.status);
    field(w, 10, m.addDate);
    field(w, 11, m.modDate);
}

template <typename F> static AdditionalNotesRequestModal readAdditionalNotesRequestModal(F& f) {
    AdditionalNotesRequestModal m;
    f.get(0, m.noteId);
    f.get(1, m.branchCode);
    f.get(2, m.companyCode);
    f.get(3, m.merchantId);
    f.get(4, m.languageId);
    f.get(5, m.addUser);
    f.get(6, m.noteEn);
    f.get(7, m.noteAr);
    f.get(8, m.status);
    f.get(9, m.addDate);
    f.get(10, m.modDate);
    f.get(11, m.modUser);
    f.get(12, m.bid);
    f.get(13, m.isSelected);
    return m;
}

AdditionalNotesRequestModal AdditionalNotesRequestModalAdapter::readValue(BinaryReader& reader) const {
    return readRecord<AdditionalNotesRequestModal>(reader, [](auto& f) { return readAdditionalNotesRequestModal(f); });
}

void AdditionalNotesRequestModalAdapter::writeValue(BinaryWriter& w, const AdditionalNotesRequestModal& m) const {
    w.writeByte(14);
    field(w, 0, m.noteId);
    field(w, 1, m.branchCode);
    field(w, 2, m.companyCode);
    field(w, 3, m.merchantId);
    field(w, 4, m.languageId);
    field(w, 5, m.addUser);
    field(w, 6, m.noteEn);
    field(w, 7, m.noteAr);
    field(w, 8, m.status);
    field(w, 9, m.addDate);
    field(w, 10, m.modDate);
    field(w, 11, m.modUser);
    field(w, 12, m.bid);
    field(w, 13, m.isSelected);
}

template <typename F> static AddOnItemDetails readAddOnItemDetails(F& f) {
    AddOnItemDetails m;
    f.get(0, m.addOnTaxId);
    f.get(1, m.addOnTaxPerc);
    f.get(2, m.addOnItemName);
    f.get(3, m.addOnItemId);
    f.get(4, m.addOnItemNameAr);
    f.get(5, m.addOnTaxType);
    f.get(6, m.addOnTaxName);
    f.get(7, m.addOnTaxNameArabic);
    return m;
}

AddOnItemDetails AddOnItemDetailsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<AddOnItemDetails>(reader, [](auto& f) { return readAddOnItemDetails(f); });
}

void AddOnItemDetailsAdapter::writeValue(BinaryWriter& w, const AddOnItemDetails& m) const {
    w.writeByte(8);
    field(w, 0, m.addOnTaxId);
    field(w, 1, m.addOnTaxPerc);
    field(w, 2, m.addOnItemName);
    field(w, 3, m.addOnItemId);
    field(w, 4, m.addOnItemNameAr);
    field(w, 5, m.addOnTaxType);
    field(w, 6, m.addOnTaxName);
    field(w, 7, m.addOnTaxNameArabic);
}

template <typename F> static AddOnUnitDetails readAddOnUnitDetails(F& f) {
    AddOnUnitDetails m;
    f.get(0, m.unitName);
    f.get(1, m.unitId);
    f.get(2, m.unitNameAr);
    return m;
}

AddOnUnitDetails AddOnUnitDetailsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<AddOnUnitDetails>(reader, [](auto& f) { return readAddOnUnitDetails(f); });
}

void AddOnUnitDetailsAdapter::writeValue(BinaryWriter& w, const AddOnUnitDetails& m) const {
    w.writeByte(3);
    field(w, 0, m.unitName);
    field(w, 1, m.unitId);
    field(w, 2, m.unitNameAr);
}
