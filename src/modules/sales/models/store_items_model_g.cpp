#include "modules/sales/models/store_items_model_g.h"

#include "modules/sales/models/add_notes.h"

using rec::field;

// ---- StoreItemsModel (17 fields)

StoreItemsModel StoreItemsModelAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    StoreItemsModel m;
    m.stockDetails = f.take(0).as<StockDetails>();
    m.itemId = f.take(1).as<QString>();
    m.isCombo = f.take(2).as<QString>();
    m.itemName = f.take(3).as<QString>();
    m.itemImages = rec::listOf<ItemImages>(f.take(4));
    m.selectedUnits = rec::listOf<SelectedUnits>(f.take(5));
    m.selectedUnit = f.take(6).as<SelectedUnits>();
    m.stockAffect = f.take(7).as<QString>();
    m.globalInventoryItemMaster = f.take(8).as<GlobalInventoryItemMaster>();
    m.taxCategories = f.take(9).as<TaxCategories>();
    m.barcode = f.take(10).as<QString>();
    m.itemCode = f.take(11).as<QString>();
    m.searchName = f.take(12).as<QString>();
    m.searchNameAr = f.take(13).as<QString>();
    m.globalinventoryUnits = f.take(14).as<GlobalinventoryUnits>();
    if (auto notes = f.take(15).as<ItemNotesAddonModel>()) m.notes = std::make_shared<ItemNotesAddonModel>(std::move(*notes));
    m.itemgroupId = f.take(16).as<QString>();
    return m;
}

void StoreItemsModelAdapter::writeValue(BinaryWriter& w, const StoreItemsModel& m) const {
    w.writeByte(17);
    field(w, 0, m.stockDetails);
    field(w, 1, m.itemId);
    field(w, 2, m.isCombo);
    field(w, 3, m.itemName);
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
    field(w, 15, m.notes ? CrennValue::of(*m.notes) : CrennValue());
    field(w, 16, m.itemgroupId);
}

// ---- StockDetails (5 fields)

StockDetails StockDetailsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    StockDetails s;
    s.id = f.take(0).as<qint64>();
    s.version = f.take(1).as<qint64>();
    s.modDate = f.take(2).as<QString>();
    s.stockBalance = rec::toJsonValue(f[3]);
    s.bid = f.take(4).as<QString>();
    return s;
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

ItemImages ItemImagesAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    ItemImages i;
    i.id = f.take(0).as<qint64>();
    i.version = f.take(1).as<qint64>();
    i.imgUrl = f.take(2).as<QString>();
    i.status = f.take(3).as<QString>();
    i.imageAlt = f.take(4).as<QString>();
    i.bid = f.take(5).as<QString>();
    return i;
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

SelectedUnits SelectedUnitsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    SelectedUnits u;
    u.id = f.take(0).as<qint64>();
    u.version = f.take(2).as<qint64>();
    u.selectedUnitDetails = f.take(3).as<SelectedUnitDetails>();
    u.unitFactor = f.take(4).as<double>();
    u.userUnitFactor = f.take(5).as<double>();
    u.openingStockQuantity = rec::toJsonValue(f[6]);
    u.openingStockValue = rec::toJsonValue(f[7]);
    u.mrp = f.take(8).as<double>();
    u.salesDiscount = f.take(9).as<double>();
    u.purchaseDiscount = rec::toJsonValue(f[10]);
    u.minSalesPrice = rec::toJsonValue(f[11]);
    u.salesPrice = f.take(12).as<double>();
    u.offerPrice = f.take(13).as<double>();
    u.distributorPrice = f.take(14).as<double>();
    u.wholeSalesPrice = f.take(15).as<double>();
    u.purchasePrice = f.take(16).as<double>();
    u.defaultPriceunit = f.take(17).as<QString>();
    u.defaultSalesUnit = f.take(18).as<QString>();
    u.packName = f.take(19).as<QString>();
    u.barcode = f.take(20).as<QString>();
    u.mainUnit = f.take(21).as<QString>();
    u.isOnlineStore = f.take(22).as<QString>();
    u.itemCalories = f.take(23).as<QString>();
    u.itemSpecifications = rec::listOf<ItemSpecifications>(f.take(24));
    u.mallWarehouseId = f.take(25).as<qint64>();
    u.mallCategoryId = f.take(26).as<qint64>();
    u.bid = f.take(27).as<QString>();
    // The box does not hold the two display-state prices; both start from
    // the stored selling price, as they do after an online load.
    u.baseSalesPrice = u.salesPrice;
    u.retailPrice = u.salesPrice;
    return u;
}

void SelectedUnitsAdapter::writeValue(BinaryWriter& w, const SelectedUnits& u) const {
    w.writeByte(27);
    field(w, 0, u.id);
    field(w, 2, u.version);
    field(w, 3, u.selectedUnitDetails);
    field(w, 4, u.unitFactor);
    field(w, 5, u.userUnitFactor);
    field(w, 6, rec::fromJsonValue(u.openingStockQuantity));
    field(w, 7, rec::fromJsonValue(u.openingStockValue));
    field(w, 8, u.mrp);
    field(w, 9, u.salesDiscount);
    field(w, 10, rec::fromJsonValue(u.purchaseDiscount));
    field(w, 11, rec::fromJsonValue(u.minSalesPrice));
    field(w, 12, u.salesPrice);
    field(w, 13, u.offerPrice);
    field(w, 14, u.distributorPrice);
    field(w, 15, u.wholeSalesPrice);
    field(w, 16, u.purchasePrice);
    field(w, 17, u.defaultPriceunit);
    field(w, 18, u.defaultSalesUnit);
    field(w, 19, u.packName);
    field(w, 20, u.barcode);
    field(w, 21, u.mainUnit);
    field(w, 22, u.isOnlineStore);
    field(w, 23, u.itemCalories);
    field(w, 24, rec::listValue(u.itemSpecifications));
    field(w, 25, u.mallWarehouseId);
    field(w, 26, u.mallCategoryId);
    field(w, 27, u.bid);
}

// ---- GlobalinventoryUnits (7 fields)

GlobalinventoryUnits GlobalinventoryUnitsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    GlobalinventoryUnits u;
    u.id = f.take(0).as<qint64>();
    u.unitName = f.take(1).as<QString>();
    u.symbolName = f.take(2).as<QString>();
    u.unitDesc = f.take(3).as<QString>();
    u.addDate = f.take(4).as<QString>();
    u.status = f.take(5).as<QString>();
    u.bid = f.take(6).as<QString>();
    return u;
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

TaxCategories TaxCategoriesAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    TaxCategories c;
    c.taxId = f.take(0).as<qint64>();
    c.companyCode = f.take(1).as<QString>();
    c.branchCode = f.take(2).as<QString>();
    c.basicTaxId = f.take(3).as<qint64>();
    c.taxName = f.take(4).as<QString>();
    c.taxNameArabic = f.take(5).as<QString>();
    c.commonTag = f.take(6).as<QString>();
    c.taxType = f.take(7).as<QString>();
    c.taxPercentage = rec::toJsonValue(f[8]);
    c.addDate = f.take(9).as<QString>();
    c.modDate = f.take(10).as<QString>();
    c.status = f.take(11).as<QString>();
    c.bid = f.take(12).as<QString>();
    c.taxCategoryCode = f.take(13).as<QString>();
    return c;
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

GlobalInventoryItemMaster GlobalInventoryItemMasterAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    return GlobalInventoryItemMaster{f.take(0).as<QString>()};
}

void GlobalInventoryItemMasterAdapter::writeValue(BinaryWriter& w, const GlobalInventoryItemMaster& m) const {
    w.writeByte(1);
    field(w, 0, m.itemName);
}

// ---- SelectedUnitDetails (12 fields; the unit code is not stored)

SelectedUnitDetails SelectedUnitDetailsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    SelectedUnitDetails d;
    d.unitId = f.take(0).as<QString>();
    d.version = f.take(1).as<qint64>();
    d.unitName = f.take(2).as<QString>();
    d.symbolName = f.take(3).as<QString>();
    d.addUser = f.take(4).as<QString>();
    d.unitDesc = f.take(5).as<QString>();
    d.addDate = f.take(6).as<QString>();
    d.companyCode = f.take(7).as<QString>();
    d.branchCode = f.take(8).as<QString>();
    d.status = f.take(9).as<QString>();
    d.globalinventoryUnits = f.take(10).as<GlobalinventoryUnits>();
    d.bid = f.take(11).as<QString>();
    return d;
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
    field(w, 10, d.globalinventoryUnits);
    field(w, 11, d.bid);
}

// ---- ItemSpecifications (6 fields)

ItemSpecifications ItemSpecificationsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    ItemSpecifications s;
    s.specId = f.take(0).as<qint64>();
    s.specification = f.take(1).as<QString>();
    s.specificationAr = f.take(2).as<QString>();
    s.status = f.take(3).as<QString>();
    s.modDate = f.take(4).as<QString>();
    s.bid = f.take(5).as<QString>();
    return s;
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
