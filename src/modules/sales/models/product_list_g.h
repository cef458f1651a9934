#pragma once

#include "modules/sales/models/product_list.h"

// Fields 0 to 3 as ever; the owner's company and branch codes are fields 4
// and 5, which records written before them lack.
class ProductResponseModelAdapter : public TypeAdapterOf<ProductResponseModel> {
public:
    int typeId() const override { return 0; }
    ProductResponseModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ProductResponseModel& value) const override;
};

class GlobalInventoryItemGroupsAdapter : public TypeAdapterOf<GlobalInventoryItemGroups> {
public:
    int typeId() const override { return 1; }
    GlobalInventoryItemGroups readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalInventoryItemGroups& value) const override;
};
