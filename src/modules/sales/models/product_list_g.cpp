#include "modules/sales/models/product_list_g.h"

using rec::field;

ProductResponseModel ProductResponseModelAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    ProductResponseModel g;
    g.groupName = f.take(0).as<QString>();
    g.globalInventoryItemGroups = f.take(1).as<GlobalInventoryItemGroups>();
    g.itemgroupId = f.take(2).as<QString>();
    g.itemList = rec::listOf<StoreItemsModel>(f.take(3));
    g.companyCode = f.take(4).as<QString>();
    g.branchCode = f.take(5).as<QString>();
    return g;
}

void ProductResponseModelAdapter::writeValue(BinaryWriter& w, const ProductResponseModel& g) const {
    w.writeByte(6);
    field(w, 0, g.groupName);
    field(w, 1, g.globalInventoryItemGroups);
    field(w, 2, g.itemgroupId);
    field(w, 3, rec::listValue(g.itemList));
    field(w, 4, g.companyCode);
    field(w, 5, g.branchCode);
}

GlobalInventoryItemGroups GlobalInventoryItemGroupsAdapter::readValue(BinaryReader& reader) const {
    RecordFields f = RecordFields::read(reader);
    return GlobalInventoryItemGroups{f.take(0).as<QString>()};
}

void GlobalInventoryItemGroupsAdapter::writeValue(BinaryWriter& w, const GlobalInventoryItemGroups& g) const {
    w.writeByte(1);
    field(w, 0, g.groupName);
}
