#pragma once

#include "modules/sales/models/store_items_model.h"

// Box record adapters of the catalogue item and its parts. Each record is its
// field count, then per field its number and one tagged value.

class StoreItemsModelAdapter : public TypeAdapterOf<StoreItemsModel> {
public:
    int typeId() const override { return 2; }
    StoreItemsModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const StoreItemsModel& value) const override;
};

class StockDetailsAdapter : public TypeAdapterOf<StockDetails> {
public:
    int typeId() const override { return 3; }
    StockDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const StockDetails& value) const override;
};

class ItemImagesAdapter : public TypeAdapterOf<ItemImages> {
public:
    int typeId() const override { return 4; }
    ItemImages readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ItemImages& value) const override;
};

// Field 1 is not used. A unit read back takes its salesPrice as its base
// and retail price too, so offline prices are never null.
class SelectedUnitsAdapter : public TypeAdapterOf<SelectedUnits> {
public:
    int typeId() const override { return 5; }
    SelectedUnits readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const SelectedUnits& value) const override;
};

class GlobalinventoryUnitsAdapter : public TypeAdapterOf<GlobalinventoryUnits> {
public:
    int typeId() const override { return 6; }
    GlobalinventoryUnits readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalinventoryUnits& value) const override;
};

// Fields 0 to 12 as ever; the category code is field 13, which records
// written before it simply lack.
class TaxCategoriesAdapter : public TypeAdapterOf<TaxCategories> {
public:
    int typeId() const override { return 7; }
    TaxCategories readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const TaxCategories& value) const override;
};

class GlobalInventoryItemMasterAdapter : public TypeAdapterOf<GlobalInventoryItemMaster> {
public:
    int typeId() const override { return 8; }
    GlobalInventoryItemMaster readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalInventoryItemMaster& value) const override;
};

class SelectedUnitDetailsAdapter : public TypeAdapterOf<SelectedUnitDetails> {
public:
    int typeId() const override { return 9; }
    SelectedUnitDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const SelectedUnitDetails& value) const override;
};

class ItemSpecificationsAdapter : public TypeAdapterOf<ItemSpecifications> {
public:
    int typeId() const override { return 10; }
    ItemSpecifications readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ItemSpecifications& value) const override;
};
