#include "modules/sales/models/add_notes_g.h"

using rec::field;

ItemNotesAddonModel ItemNotesAddonModelAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    return ItemNotesAddonModel{rec::listOf<ItemNotes>(f.take(0)), rec::listOf<ItemAddons>(f.take(1))};
}

void ItemNotesAddonModelAdapter::writeValue(BinaryWriter& w, const ItemNotesAddonModel& m) const {
    w.writeByte(2);
    field(w, 0, rec::listValue(m.itemNotes));
    field(w, 1, rec::listValue(m.itemAddons));
}

ItemNotes ItemNotesAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    ItemNotes m;
    m.id = f.take(0).as<qint64>();
    m.additionalNote = f.take(1).as<AdditionalNotesRequestModal>();
    m.status = f.take(2).as<QString>();
    m.noteId = f.take(3).as<qint64>();
    m.bid = f.take(4).as<QString>();
    return m;
}

void ItemNotesAdapter::writeValue(BinaryWriter& w, const ItemNotes& m) const {
    w.writeByte(5);
    field(w, 0, m.id);
    field(w, 1, m.additionalNote);
    field(w, 2, m.status);
    field(w, 3, m.noteId);
    field(w, 4, m.bid);
}

ItemAddons ItemAddonsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    ItemAddons m;
    m.id = f.take(0).as<qint64>();
    m.unitId = f.take(1).as<QString>();
    m.price = f.take(2).as<double>();
    // Records written here always carry the flag; one without it reads as
    // not picked.
    m.isSelected = f.take(3).as<bool>().value_or(false);
    m.selUnitId = f.take(4).as<qint64>();
    m.qty = f.take(5).as<double>();
    m.addOnItemDetails = f.take(7).as<AddOnItemDetails>();
    m.addOnUnitDetails = f.take(8).as<AddOnUnitDetails>();
    m.status = f.take(9).as<QString>();
    m.addDate = f.take(10).as<QString>();
    m.modDate = f.take(11).as<QString>();
    return m;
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

AdditionalNotesRequestModal AdditionalNotesRequestModalAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    AdditionalNotesRequestModal m;
    m.noteId = f.take(0).as<qint64>();
    m.branchCode = f.take(1).as<QString>();
    m.companyCode = f.take(2).as<QString>();
    m.merchantId = f.take(3).as<QString>();
    m.languageId = f.take(4).as<QString>();
    m.addUser = f.take(5).as<QString>();
    m.noteEn = f.take(6).as<QString>();
    m.noteAr = f.take(7).as<QString>();
    m.status = f.take(8).as<QString>();
    m.addDate = f.take(9).as<QString>();
    m.modDate = f.take(10).as<QString>();
    m.modUser = f.take(11).as<QString>();
    m.bid = f.take(12).as<QString>();
    m.isSelected = f.take(13).as<bool>();
    return m;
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

AddOnItemDetails AddOnItemDetailsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    AddOnItemDetails m;
    m.addOnTaxId = f.take(0).as<qint64>();
    m.addOnTaxPerc = f.take(1).as<double>();
    m.addOnItemName = f.take(2).as<QString>();
    m.addOnItemId = f.take(3).as<QString>();
    m.addOnItemNameAr = f.take(4).as<QString>();
    m.addOnTaxType = f.take(5).as<QString>();
    m.addOnTaxName = f.take(6).as<QString>();
    m.addOnTaxNameArabic = f.take(7).as<QString>();
    return m;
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

AddOnUnitDetails AddOnUnitDetailsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    return AddOnUnitDetails{f.take(0).as<QString>(), f.take(1).as<QString>(), f.take(2).as<QString>()};
}

void AddOnUnitDetailsAdapter::writeValue(BinaryWriter& w, const AddOnUnitDetails& m) const {
    w.writeByte(3);
    field(w, 0, m.unitName);
    field(w, 1, m.unitId);
    field(w, 2, m.unitNameAr);
}
