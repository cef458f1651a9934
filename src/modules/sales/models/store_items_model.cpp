#include "modules/sales/models/store_items_model.h"

#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/model_codec_view.h"

template <> TaxCategories readView<TaxCategories>(const wire::JView& json);
template <> GlobalinventoryUnits readView<GlobalinventoryUnits>(const wire::JView& json);
template <> GlobalInventoryItemMaster readView<GlobalInventoryItemMaster>(const wire::JView& json);
template <> ItemSpecifications readView<ItemSpecifications>(const wire::JView& json);
template <> SelectedUnitDetails readView<SelectedUnitDetails>(const wire::JView& json);
template <> SelectedUnits readView<SelectedUnits>(const wire::JView& json);
template <> StockDetails readView<StockDetails>(const wire::JView& json);
template <> ItemImages readView<ItemImages>(const wire::JView& json);
template <> StoreItemsModel readView<StoreItemsModel>(const wire::JView& json);
template <> ItemNotesAddonModel readView<ItemNotesAddonModel>(const wire::JView& json);

using namespace mj;

// ---- TaxCategories

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static TaxCategories readTaxCategories(const J& j) {
    requireObject(j, "TaxCategories");
    TaxCategories c;
    c.taxId = parsedInt(j, "taxId");
    c.companyCode = wire::text(j, "companyCode");
    c.branchCode = wire::text(j, "branchCode");
    c.basicTaxId = parsedInt(j, "basicTaxId");
    c.taxName = wire::text(j, "taxName");
    c.taxNameArabic = wire::text(j, "taxNameArabic");
    c.commonTag = wire::text(j, "commonTag");
    c.taxType = wire::text(j, "taxType");
    c.taxPercentage = raw(j, "taxPercentage");
    c.addDate = wire::text(j, "addDate");
    c.modDate = wire::text(j, "modDate");
    c.status = wire::text(j, "status");
    c.bid = wire::text(j, "bid");
    c.taxCategoryCode = wire::text(j, "taxCategoryCode");
    return c;
}

TaxCategories TaxCategories::fromJson(const Json& j) { return readTaxCategories(j); }
template <> TaxCategories readView<TaxCategories>(const wire::JView& j) { return readTaxCategories(j); }

Json TaxCategories::toJson() const {
    Json j = Json::object();
    j["taxId"] = n(taxId);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["basicTaxId"] = n(basicTaxId);
    j["taxName"] = t(taxName);
    j["taxNameArabic"] = t(taxNameArabic);
    j["taxCategoryCode"] = t(taxCategoryCode);
    j["commonTag"] = t(commonTag);
    j["taxType"] = t(taxType);
    j["taxPercentage"] = taxPercentage;
    j["addDate"] = t(addDate);
    j["modDate"] = t(modDate);
    j["status"] = t(status);
    j["bid"] = t(bid);
    return j;
}

double TaxCategories::taxPercentageValue() const {
    if (taxPercentage.is_number()) return taxPercentage.get<double>();
    if (taxPercentage.is_string()) {
        try {
            return wire::parseRealText(wire::textForm(taxPercentage));
        } catch (const WireError&) {
            return 0.0;
        }
    }
    return 0.0;
}

// ---- GlobalinventoryUnits

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static GlobalinventoryUnits readGlobalinventoryUnits(const J& j) {
    requireObject(j, "GlobalinventoryUnits");
    GlobalinventoryUnits u;
    u.id = parsedInt(j, "id");
    u.unitName = wire::text(j, "unitName");
    u.symbolName = wire::text(j, "symbolName");
    u.unitDesc = wire::text(j, "unitDesc");
    u.addDate = wire::text(j, "addDate");
    u.status = wire::text(j, "status");
    u.bid = wire::text(j, "bid");
    return u;
}

GlobalinventoryUnits GlobalinventoryUnits::fromJson(const Json& j) { return readGlobalinventoryUnits(j); }
template <> GlobalinventoryUnits readView<GlobalinventoryUnits>(const wire::JView& j) { return readGlobalinventoryUnits(j); }

Json GlobalinventoryUnits::toJson() const {
    Json j = Json::object();
    j["id"] = n(id);
    j["unitName"] = t(unitName);
    j["symbolName"] = t(symbolName);
    j["unitDesc"] = t(unitDesc);
    j["addDate"] = t(addDate);
    j["status"] = t(status);
    j["bid"] = t(bid);
    return j;
}

// ---- GlobalInventoryItemMaster

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static GlobalInventoryItemMaster readGlobalInventoryItemMaster(const J& j) {
    requireObject(j, "GlobalInventoryItemMaster");
    return GlobalInventoryItemMaster{wire::text(j, "itemName")};
}

GlobalInventoryItemMaster GlobalInventoryItemMaster::fromJson(const Json& j) { return readGlobalInventoryItemMaster(j); }
template <> GlobalInventoryItemMaster readView<GlobalInventoryItemMaster>(const wire::JView& j) { return readGlobalInventoryItemMaster(j); }

Json GlobalInventoryItemMaster::toJson() const {
    Json j = Json::object();
    j["itemName"] = t(itemName);
    return j;
}

// ---- ItemSpecifications

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemSpecifications readItemSpecifications(const J& j) {
    requireObject(j, "ItemSpecifications");
    ItemSpecifications s;
    s.specId = parsedInt(j, "specId");
    s.specification = wire::text(j, "specification");
    s.specificationAr = wire::text(j, "specificationAr");
    s.status = wire::text(j, "status");
    s.modDate = wire::text(j, "modDate");
    s.bid = wire::text(j, "bid");
    return s;
}

ItemSpecifications ItemSpecifications::fromJson(const Json& j) { return readItemSpecifications(j); }
template <> ItemSpecifications readView<ItemSpecifications>(const wire::JView& j) { return readItemSpecifications(j); }

Json ItemSpecifications::toJson() const {
    Json j = Json::object();
    j["specId"] = n(specId);
    j["specification"] = t(specification);
    j["specificationAr"] = t(specificationAr);
    j["status"] = t(status);
    j["modDate"] = t(modDate);
    j["bid"] = t(bid);
    return j;
}

// ---- SelectedUnitDetails

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static SelectedUnitDetails readSelectedUnitDetails(const J& j) {
    requireObject(j, "SelectedUnitDetails");
    SelectedUnitDetails d;
    d.unitId = wire::text(j, "unitId");
    d.version = parsedInt(j, "version");
    d.unitName = wire::text(j, "unitName");
    d.symbolName = wire::text(j, "symbolName");
    d.addUser = wire::text(j, "addUser");
    d.unitDesc = wire::text(j, "unitDesc");
    d.addDate = wire::text(j, "addDate");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.status = wire::text(j, "status");
    d.globalinventoryUnits = sharedOf<GlobalinventoryUnits>(j, "globalinventoryUnits");
    d.bid = wire::text(j, "bid");
    d.unitCode = wire::text(j, "unitCode");
    return d;
}

SelectedUnitDetails SelectedUnitDetails::fromJson(const Json& j) { return readSelectedUnitDetails(j); }
template <> SelectedUnitDetails readView<SelectedUnitDetails>(const wire::JView& j) { return readSelectedUnitDetails(j); }

Json SelectedUnitDetails::toJson() const {
    Json j = Json::object();
    j["unitId"] = t(unitId);
    j["version"] = n(version);
    j["unitName"] = t(unitName);
    j["symbolName"] = t(symbolName);
    j["addUser"] = t(addUser);
    j["unitDesc"] = t(unitDesc);
    j["unitCode"] = t(unitCode);
    j["addDate"] = t(addDate);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["status"] = t(status);
    if (globalinventoryUnits) j["globalinventoryUnits"] = globalinventoryUnits->toJson();
    j["bid"] = t(bid);
    return j;
}

// ---- SelectedUnits

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static SelectedUnits readSelectedUnits(const J& j) {
    requireObject(j, "SelectedUnits");
    SelectedUnits u;
    u.id = parsedInt(j, "id");
    u.version = parsedInt(j, "version");
    u.selectedUnitDetails = sharedOf<SelectedUnitDetails>(j, "selectedUnitDetails");
    u.unitFactor = parsedReal(j, "unitFactor");
    u.userUnitFactor = parsedReal(j, "userUnitFactor");
    u.openingStockQuantity = raw(j, "openingStockQuantity");
    u.openingStockValue = raw(j, "openingStockValue");
    u.mrp = parsedReal(j, "mrp");
    u.salesDiscount = parsedReal(j, "salesDiscount");
    u.purchaseDiscount = raw(j, "purchaseDiscount");
    u.minSalesPrice = raw(j, "minSalesPrice");
    u.salesPrice = parsedReal(j, "salesPrice");
    u.offerPrice = wire::real(j, "offerPrice");
    u.distributorPrice = parsedReal(j, "distributorPrice");
    u.wholeSalesPrice = parsedReal(j, "wholeSalesPrice");
    u.purchasePrice = parsedReal(j, "purchasePrice");
    u.defaultPriceunit = wire::text(j, "defaultPriceunit");
    u.defaultSalesUnit = wire::text(j, "defaultSalesUnit");
    u.packName = wire::text(j, "packName");
    u.barcode = wire::text(j, "barcode");
    u.mainUnit = wire::text(j, "mainUnit");
    u.isOnlineStore = wire::text(j, "isOnlineStore");
    u.itemCalories = wire::text(j, "itemCalories");
    u.itemSpecifications = listOf<ItemSpecifications>(j, "itemSpecifications");
    u.mallWarehouseId = parsedInt(j, "mallWarehouseId");
    u.mallCategoryId = parsedInt(j, "mallCategoryId");
    u.bid = wire::text(j, "bid");
    u.unitCode = wire::text(j, "unitCode");
    u.retailPrice = u.salesPrice;
    return u;
}

SelectedUnits SelectedUnits::fromJson(const Json& j) { return readSelectedUnits(j); }
template <> SelectedUnits readView<SelectedUnits>(const wire::JView& j) { return readSelectedUnits(j); }

Json SelectedUnits::toJson() const {
    Json j = Json::object();
    j["id"] = n(id);
    j["version"] = n(version);
    if (selectedUnitDetails) j["selectedUnitDetails"] = selectedUnitDetails->toJson();
    j["unitFactor"] = r(unitFactor);
    j["offerPrice"] = r(offerPrice);
    j["userUnitFactor"] = r(userUnitFactor);
    j["openingStockQuantity"] = openingStockQuantity;
    j["openingStockValue"] = openingStockValue;
    j["mrp"] = r(mrp);
    j["salesDiscount"] = r(salesDiscount);
    j["unitCode"] = t(unitCode);
    j["purchaseDiscount"] = purchaseDiscount;
    j["minSalesPrice"] = minSalesPrice;
    j["salesPrice"] = r(salesPrice);
    j["distributorPrice"] = r(distributorPrice);
    j["wholeSalesPrice"] = r(wholeSalesPrice);
    j["purchasePrice"] = r(purchasePrice);
    j["defaultPriceunit"] = t(defaultPriceunit);
    j["defaultSalesUnit"] = t(defaultSalesUnit);
    j["packName"] = t(packName);
    j["barcode"] = t(barcode);
    j["mainUnit"] = t(mainUnit);
    j["isOnlineStore"] = t(isOnlineStore);
    j["itemCalories"] = t(itemCalories);
    if (itemSpecifications) j["itemSpecifications"] = listJson(*itemSpecifications);
    j["mallWarehouseId"] = n(mallWarehouseId);
    j["mallCategoryId"] = n(mallCategoryId);
    j["bid"] = t(bid);
    return j;
}

// ---- StockDetails

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static StockDetails readStockDetails(const J& j) {
    requireObject(j, "StockDetails");
    StockDetails s;
    s.id = wire::integer(j, "id");
    s.version = wire::integer(j, "version");
    s.modDate = wire::text(j, "modDate");
    s.stockBalance = raw(j, "stockBalance");
    s.bid = wire::text(j, "bid");
    return s;
}

StockDetails StockDetails::fromJson(const Json& j) { return readStockDetails(j); }
template <> StockDetails readView<StockDetails>(const wire::JView& j) { return readStockDetails(j); }

Json StockDetails::toJson() const {
    Json j = Json::object();
    j["id"] = n(id);
    j["version"] = n(version);
    j["modDate"] = t(modDate);
    j["stockBalance"] = stockBalance;
    j["bid"] = t(bid);
    return j;
}

// ---- ItemImages

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemImages readItemImages(const J& j) {
    requireObject(j, "ItemImages");
    ItemImages i;
    i.id = parsedInt(j, "id");
    i.version = parsedInt(j, "version");
    i.imgUrl = wire::text(j, "imgUrl");
    i.status = wire::text(j, "status");
    i.imageAlt = wire::text(j, "imageAlt");
    i.bid = wire::text(j, "bid");
    return i;
}

ItemImages ItemImages::fromJson(const Json& j) { return readItemImages(j); }
template <> ItemImages readView<ItemImages>(const wire::JView& j) { return readItemImages(j); }

Json ItemImages::toJson() const {
    Json j = Json::object();
    j["id"] = n(id);
    j["version"] = n(version);
    j["imgUrl"] = t(imgUrl);
    j["status"] = t(status);
    j["imageAlt"] = t(imageAlt);
    j["bid"] = t(bid);
    return j;
}

// ---- StoreItemsModel

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static StoreItemsModel readStoreItemsModel(const J& j) {
    requireObject(j, "StoreItemsModel");
    StoreItemsModel m;
    m.stockDetails = sharedOf<StockDetails>(j, "stockDetails");
    m.itemId = wire::text(j, "itemId");
    m.isCombo = wire::text(j, "isCombo").value_or(QStringLiteral("N"));
    m.itemName = wire::text(j, "itemName");
    m.itemImages = listOf<ItemImages>(j, "itemImages");
    m.selectedUnits = listOf<SelectedUnits>(j, "selectedUnits");
    m.stockAffect = wire::text(j, "stockAffect");
    if (auto master = wire::object(j, "globalInventoryItemMaster"))
        m.globalInventoryItemMaster = readGlobalInventoryItemMaster(*master);
    m.taxCategories = sharedOf<TaxCategories>(j, "taxCategories");
    m.barcode = wire::text(j, "barcode");
    m.itemCode = wire::text(j, "itemCode");
    if (auto notes = objectOf<ItemNotesAddonModel>(j, "notes"))
        m.notes = std::make_shared<ItemNotesAddonModel>(std::move(*notes));
    return m;
}

StoreItemsModel StoreItemsModel::fromJson(const Json& j) { return readStoreItemsModel(j); }
template <> StoreItemsModel readView<StoreItemsModel>(const wire::JView& j) { return readStoreItemsModel(j); }

Json StoreItemsModel::toJson() const {
    Json j = Json::object();
    if (stockDetails) j["stockDetails"] = stockDetails->toJson();
    j["itemId"] = t(itemId);
    j["itemName"] = t(itemName);
    j["isCombo"] = t(isCombo);
    if (itemImages) j["itemImages"] = listJson(*itemImages);
    if (selectedUnits) j["selectedUnits"] = listJson(*selectedUnits);
    j["stockAffect"] = t(stockAffect);
    if (globalInventoryItemMaster) j["globalInventoryItemMaster"] = globalInventoryItemMaster->toJson();
    if (globalinventoryUnits) j["globalinventoryUnits"] = globalinventoryUnits->toJson();
    if (taxCategories) j["taxCategories"] = taxCategories->toJson();
    if (notes) j["notes"] = notes->toJson();
    j["barcode"] = t(barcode);
    j["itemCode"] = t(itemCode);
    return j;
}

QList<StoreItemsModel> storeProductsFromJson(const QString& text) {
    return listFromText<StoreItemsModel>(text, "store products");
}
