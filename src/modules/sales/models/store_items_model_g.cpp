/*
 * Converts catalogue items and their nested parts between memory and box records. Each adapter's
 * readValue passes a field source to a read function that fetches values by number, and its
 * writeValue puts out the field count and then the same numbers. The numbers are the stored
 * format: a number must mean the same member on both sides, and the count byte must equal the
 * field calls after it. Sale units are the special case, as their record is flat while in memory
 * it is split into the unit and its shared settings.
 */
#include "modules/sales/models/store_items_model_g.h"

#include "modules/sales/models/add_notes.h"
#include "utils/shared_repeats.h"

using rec::field;

// ---- StoreItemsModel (17 fields)

template <typename F> static StoreItemsModel readStoreItemsModel(F& f) {
    StoreItemsModel m;
    f.get(0, m.stockDetails);
    f.get(1, m.itemId);
    f.get(2, m.isCombo);
    f.get(3, m.itemName);
    f.get(4, m.itemImages);
    f.get(5, m.selectedUnits);
    f.get(6, m.selectedUnit);
    f.get(7, m.stockAffect);
    f.get(8, m.globalInventoryItemMaster);
    f.get(9, m.taxCategories);
    f.get(10, m.barcode);
    f.get(11, m.itemCode);
    f.get(12, m.searchName);
    f.get(13, m.searchNameAr);
    f.get(14, m.globalinventoryUnits);
    // The record holds the notes by value while the item holds them through a shared pointer, so
    // they are read into a local first. A null field leaves the pointer empty.
    std::optional<ItemNotesAddonModel> notes;
    f.get(15, notes);
    // Each item read gets a set of its own: two per-unit copies that shared one set when they were
    // written no longer share it once read back.
    if (notes) m.notes = std::make_shared<ItemNotesAddonModel>(std::move(*notes));
    f.get(16, m.itemgroupId);
    return m;
}

// The read function is a template and the lambda takes auto&, so readRecord decides the type of
// the field source and the list of fields is written only once. The other adapters here follow the
// same pattern.
StoreItemsModel StoreItemsModelAdapter::readValue(BinaryReader& reader) const {
    return readRecord<StoreItemsModel>(reader, [](auto& f) { return readStoreItemsModel(f); });
}

void StoreItemsModelAdapter::writeValue(BinaryWriter& w, const StoreItemsModel& m) const {
    // Fields 0 to 16 make 17. Adding a member means a new number in the read function, a matching
    // field call here and a higher count.
    w.writeByte(17);
    field(w, 0, m.stockDetails);
    field(w, 1, m.itemId);
    field(w, 2, m.isCombo);
    field(w, 3, m.itemName);
    // A list goes out as one value under one number, so it adds one to the count however many
    // pictures it holds.
    field(w, 4, rec::listValue(m.itemImages));
    field(w, 5, rec::listValue(m.selectedUnits));
    field(w, 6, m.selectedUnit);
    field(w, 7, m.stockAffect);
    field(w, 8, m.globalInventoryItemMaster);
    field(w, 9, m.taxCategories);
    field(w, 10, m.barcode);
    field(w, 11, m.itemCode);
    field(w, 12, m.searchName);
    field(w, 13, m.searchNameAr);
    field(w, 14, m.globalinventoryUnits);
    // Only a set pointer is dereferenced; an item without notes still writes field 15, as a null
    // value, so the count stays 17.
    field(w, 15, m.notes ? CrennValue::of(*m.notes) : CrennValue());
    field(w, 16, m.itemgroupId);
}

// ---- StockDetails (5 fields)

template <typename F> static StockDetails readStockDetails(F& f) {
    StockDetails s;
    f.get(0, s.id);
    f.get(1, s.version);
    f.get(2, s.modDate);
    // The balance is free-form Json, so it goes through rec::json here and rec::fromJsonValue in
    // the writer instead of the typed get. The two calls belong together.
    rec::json(f, 3, s.stockBalance);
    f.get(4, s.bid);
    return s;
}

StockDetails StockDetailsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<StockDetails>(reader, [](auto& f) { return readStockDetails(f); });
}

void StockDetailsAdapter::writeValue(BinaryWriter& w, const StockDetails& s) const {
    w.writeByte(5);
    field(w, 0, s.id);
    field(w, 1, s.version);
    field(w, 2, s.modDate);
    field(w, 3, rec::fromJsonValue(s.stockBalance));
    field(w, 4, s.bid);
}

// ---- ItemImages (6 fields)

template <typename F> static ItemImages readItemImages(F& f) {
    ItemImages i;
    f.get(0, i.id);
    f.get(1, i.version);
    f.get(2, i.imgUrl);
    f.get(3, i.status);
    f.get(4, i.imageAlt);
    f.get(5, i.bid);
    return i;
}

ItemImages ItemImagesAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ItemImages>(reader, [](auto& f) { return readItemImages(f); });
}

void ItemImagesAdapter::writeValue(BinaryWriter& w, const ItemImages& i) const {
    w.writeByte(6);
    field(w, 0, i.id);
    field(w, 1, i.version);
    field(w, 2, i.imgUrl);
    field(w, 3, i.status);
    field(w, 4, i.imageAlt);
    field(w, 5, i.bid);
}

// ---- SelectedUnits (27 fields: 0 and 2 to 27)

template <typename F> static SelectedUnits readSelectedUnits(F& f) {
    SelectedUnits u;
    // The record mixes the members of the unit and of its settings, for example 2 into s and 3
    // into u. The settings are collected in a local because they can be compared with those of
    // other units only once all of them are read. unitCode has no field, so it stays null here.
    SelectedUnitSettings s;
    f.get(0, u.id);
    // Number 1 is skipped here and in the writer. Closing the gap would shift the later numbers,
    // and units already stored would be read into the wrong members.
    f.get(2, s.version);
    f.get(3, u.selectedUnitDetails);
    f.get(4, s.unitFactor);
    f.get(5, s.userUnitFactor);
    rec::json(f, 6, u.openingStockQuantity);
    rec::json(f, 7, u.openingStockValue);
    f.get(8, u.mrp);
    f.get(9, s.salesDiscount);
    rec::json(f, 10, s.purchaseDiscount);
    rec::json(f, 11, s.minSalesPrice);
    f.get(12, u.salesPrice);
    f.get(13, u.offerPrice);
    f.get(14, u.distributorPrice);
    f.get(15, u.wholeSalesPrice);
    f.get(16, u.purchasePrice);
    f.get(17, s.defaultPriceunit);
    f.get(18, s.defaultSalesUnit);
    f.get(19, s.packName);
    f.get(20, u.barcode);
    f.get(21, s.mainUnit);
    f.get(22, s.isOnlineStore);
    f.get(23, u.itemCalories);
    f.get(24, s.itemSpecifications);
    f.get(25, s.mallWarehouseId);
    f.get(26, s.mallCategoryId);
    f.get(27, u.bid);
    // Held with the equal settings of the other units of this read.
    u.settings = f.shared().template get<SharedRepeats<SelectedUnitSettings>>().share(std::move(s),
                                                                                       &SelectedUnitSettings::same);
    // The box does not hold the two display-state prices; both start from
    // the stored selling price, as they do after an online load.
    u.baseSalesPrice = u.salesPrice;
    // A unit stored with a salesPrice of 12.5 comes back with 12.5 in all three prices, even if
    // its base price differed when it was written. A null salesPrice makes these two null as well.
    u.retailPrice = u.salesPrice;
    return u;
}

SelectedUnits SelectedUnitsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<SelectedUnits>(reader, [](auto& f) { return readSelectedUnits(f); });
}

void SelectedUnitsAdapter::writeValue(BinaryWriter& w, const SelectedUnits& u) const {
    // A unit without settings gives a record of nulls here, so the fields below can be written
    // without a check and the count stays the same for each unit.
    const SelectedUnitSettings& s = u.settingsOrNone();
    // The count, not the highest number: field 0 and fields 2 to 27 are 1 + 26 = 27.
    w.writeByte(27);
    field(w, 0, u.id);
    field(w, 2, s.version);
    field(w, 3, u.selectedUnitDetails);
    field(w, 4, s.unitFactor);
    field(w, 5, s.userUnitFactor);
    field(w, 6, rec::fromJsonValue(u.openingStockQuantity));
    field(w, 7, rec::fromJsonValue(u.openingStockValue));
    field(w, 8, u.mrp);
    field(w, 9, s.salesDiscount);
    field(w, 10, rec::fromJsonValue(s.purchaseDiscount));
    field(w, 11, rec::fromJsonValue(s.minSalesPrice));
    field(w, 12, u.salesPrice);
    field(w, 13, u.offerPrice);
    field(w, 14, u.distributorPrice);
    field(w, 15, u.wholeSalesPrice);
    field(w, 16, u.purchasePrice);
    field(w, 17, s.defaultPriceunit);
    field(w, 18, s.defaultSalesUnit);
    field(w, 19, s.packName);
    field(w, 20, u.barcode);
    field(w, 21, s.mainUnit);
    field(w, 22, s.isOnlineStore);
    field(w, 23, u.itemCalories);
    // The specification lines belong to the settings but are stored inside each unit's record, so
    // units that share one settings record in memory each write it in full.
    field(w, 24, rec::listValue(s.itemSpecifications));
    field(w, 25, s.mallWarehouseId);
    field(w, 26, s.mallCategoryId);
    field(w, 27, u.bid);
}

// ---- GlobalinventoryUnits (7 fields)

template <typename F> static GlobalinventoryUnits readGlobalinventoryUnits(F& f) {
    // Used in two places: directly in an item as its field 14, and in the details of a sale unit
    // as field 10. A change of the numbers affects both.
    GlobalinventoryUnits u;
    f.get(0, u.id);
    f.get(1, u.unitName);
    f.get(2, u.symbolName);
    f.get(3, u.unitDesc);
    f.get(4, u.addDate);
    f.get(5, u.status);
    f.get(6, u.bid);
    return u;
}

GlobalinventoryUnits GlobalinventoryUnitsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<GlobalinventoryUnits>(reader, [](auto& f) { return readGlobalinventoryUnits(f); });
}

void GlobalinventoryUnitsAdapter::writeValue(BinaryWriter& w, const GlobalinventoryUnits& u) const {
    w.writeByte(7);
    field(w, 0, u.id);
    field(w, 1, u.unitName);
    field(w, 2, u.symbolName);
    field(w, 3, u.unitDesc);
    field(w, 4, u.addDate);
    field(w, 5, u.status);
    field(w, 6, u.bid);
}

// ---- TaxCategories (14 fields: 0 to 12, then the category code as 13)

template <typename F> static TaxCategories readTaxCategories(F& f) {
    TaxCategories c;
    f.get(0, c.taxId);
    f.get(1, c.companyCode);
    f.get(2, c.branchCode);
    f.get(3, c.basicTaxId);
    f.get(4, c.taxName);
    f.get(5, c.taxNameArabic);
    f.get(6, c.commonTag);
    f.get(7, c.taxType);
    // Read as Json and not as a real, because the member keeps the number in the form it was
    // given.
    rec::json(f, 8, c.taxPercentage);
    f.get(9, c.addDate);
    f.get(10, c.modDate);
    f.get(11, c.status);
    f.get(12, c.bid);
    // Added under the next free number so that 0 to 12 keep their meaning. A further member would
    // take 14 and raise the count to 15.
    f.get(13, c.taxCategoryCode);
    return c;
}

TaxCategories TaxCategoriesAdapter::readValue(BinaryReader& reader) const {
    return readRecord<TaxCategories>(reader, [](auto& f) { return readTaxCategories(f); });
}

void TaxCategoriesAdapter::writeValue(BinaryWriter& w, const TaxCategories& c) const {
    w.writeByte(14);
    field(w, 0, c.taxId);
    field(w, 1, c.companyCode);
    field(w, 2, c.branchCode);
    field(w, 3, c.basicTaxId);
    field(w, 4, c.taxName);
    field(w, 5, c.taxNameArabic);
    field(w, 6, c.commonTag);
    field(w, 7, c.taxType);
    field(w, 8, rec::fromJsonValue(c.taxPercentage));
    field(w, 9, c.addDate);
    field(w, 10, c.modDate);
    field(w, 11, c.status);
    field(w, 12, c.bid);
    field(w, 13, c.taxCategoryCode);
}

// ---- GlobalInventoryItemMaster (1 field)

template <typename F> static GlobalInventoryItemMaster readGlobalInventoryItemMaster(F& f) {
    // Even a single name is stored as a counted record, which leaves room for more numbered
    // fields.
    GlobalInventoryItemMaster m;
    f.get(0, m.itemName);
    return m;
}

GlobalInventoryItemMaster GlobalInventoryItemMasterAdapter::readValue(BinaryReader& reader) const {
    return readRecord<GlobalInventoryItemMaster>(reader, [](auto& f) { return readGlobalInventoryItemMaster(f); });
}

void GlobalInventoryItemMasterAdapter::writeValue(BinaryWriter& w, const GlobalInventoryItemMaster& m) const {
    w.writeByte(1);
    field(w, 0, m.itemName);
}

// ---- SelectedUnitDetails (12 fields; the unit code is not stored)

template <typename F> static SelectedUnitDetails readSelectedUnitDetails(F& f) {
    // unitCode has no field here, so a code held before storing is null after reading.
    SelectedUnitDetails d;
    f.get(0, d.unitId);
    f.get(1, d.version);
    f.get(2, d.unitName);
    f.get(3, d.symbolName);
    f.get(4, d.addUser);
    f.get(5, d.unitDesc);
    f.get(6, d.addDate);
    f.get(7, d.companyCode);
    f.get(8, d.branchCode);
    f.get(9, d.status);
    f.get(10, d.globalinventoryUnits);
    f.get(11, d.bid);
    return d;
}

SelectedUnitDetails SelectedUnitDetailsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<SelectedUnitDetails>(reader, [](auto& f) { return readSelectedUnitDetails(f); });
}

void SelectedUnitDetailsAdapter::writeValue(BinaryWriter& w, const SelectedUnitDetails& d) const {
    w.writeByte(12);
    field(w, 0, d.unitId);
    field(w, 1, d.version);
    field(w, 2, d.unitName);
    field(w, 3, d.symbolName);
    field(w, 4, d.addUser);
    field(w, 5, d.unitDesc);
    field(w, 6, d.addDate);
    field(w, 7, d.companyCode);
    field(w, 8, d.branchCode);
    field(w, 9, d.status);
    // The global unit is nested in this record as one value and takes a single number, whatever it
    // holds.
    field(w, 10, d.globalinventoryUnits);
    field(w, 11, d.bid);
}

// ---- ItemSpecifications (6 fields)

template <typename F> static ItemSpecifications readItemSpecifications(F& f) {
    // Reached through the list in field 24 of a sale unit, one record for each line.
    ItemSpecifications s;
    f.get(0, s.specId);
    f.get(1, s.specification);
    f.get(2, s.specificationAr);
    f.get(3, s.status);
    f.get(4, s.modDate);
    f.get(5, s.bid);
    return s;
}

ItemSpecifications ItemSpecificationsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ItemSpecifications>(reader, [](auto& f) { return readItemSpecifications(f); });
}

void ItemSpecificationsAdapter::writeValue(BinaryWriter& w, const ItemSpecifications& s) const {
    w.writeByte(6);
    field(w, 0, s.specId);
    field(w, 1, s.specification);
    field(w, 2, s.specificationAr);
    field(w, 3, s.status);
    field(w, 4, s.modDate);
    field(w, 5, s.bid);
}
