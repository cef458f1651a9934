/*
 * Stores catalogue groups and their name holders as numbered box fields and reads them back. Each
 * field number must mean the same member in the reader and in the writer.
 */
#include "modules/sales/models/product_list_g.h"

using rec::field;

// A template, so that readRecord can pass whichever field source it uses to the same code.
template <typename F> static ProductResponseModel readProductResponseModel(F& f) {
    ProductResponseModel g;
    f.get(0, g.groupName);
    f.get(1, g.globalInventoryItemGroups);
    f.get(2, g.itemgroupId);
    f.get(3, g.itemList);
    f.get(4, g.companyCode);
    f.get(5, g.branchCode);
    return g;
}

ProductResponseModel ProductResponseModelAdapter::readValue(BinaryReader& reader) const {
    return readRecord<ProductResponseModel>(reader, [](auto& f) { return readProductResponseModel(f); });
}

void ProductResponseModelAdapter::writeValue(BinaryWriter& w, const ProductResponseModel& g) const {
    // The leading byte is the number of fields that follow; adding a field means raising it as
    // well.
    w.writeByte(6);
    field(w, 0, g.groupName);
    field(w, 1, g.globalInventoryItemGroups);
    field(w, 2, g.itemgroupId);
    field(w, 3, rec::listValue(g.itemList));
    field(w, 4, g.companyCode);
    field(w, 5, g.branchCode);
}

template <typename F> static GlobalInventoryItemGroups readGlobalInventoryItemGroups(F& f) {
    GlobalInventoryItemGroups g;
    f.get(0, g.groupName);
    return g;
}

GlobalInventoryItemGroups GlobalInventoryItemGroupsAdapter::readValue(BinaryReader& reader) const {
    return readRecord<GlobalInventoryItemGroups>(reader, [](auto& f) { return readGlobalInventoryItemGroups(f); });
}

void GlobalInventoryItemGroupsAdapter::writeValue(BinaryWriter& w, const GlobalInventoryItemGroups& g) const {
    w.writeByte(1);
    field(w, 0, g.groupName);
}
