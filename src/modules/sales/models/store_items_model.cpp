/*
 * Turns store catalogue items from JSON into typed records and writes them back as JSON. Each
 * record type defined here has one reader template, which both its fromJson and its readView
 * specialisation call, so a lone Json record and an element of a catalogue's text follow the same
 * field rules. Reading runs from the item down: an item pulls in its stock, images, units, tax and
 * notes, a unit its details, and those the global unit. A unit is split into values of its own and
 * a settings record that units with equal settings in the same text can hold in common. The toJson
 * methods walk the same tree and leave out nested records that are not set.
 */
#include "modules/sales/models/store_items_model.h"

#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/model_codec_view.h"
#include "utils/shared_repeats.h"

#include <bit>

// C++ wants an explicit specialisation declared before the first use that would instantiate the
// general template. The readers below reach nested types through helper templates, so these
// declarations stand ahead of them all; a new record type read from a view needs its line here
// too.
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

// ---- TaxCategories

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static TaxCategories readTaxCategories(const J& j) {
    mj::requireObject(j, "TaxCategories");
    TaxCategories c;
    c.taxId = mj::parsedInt(j, "taxId");
    c.companyCode = wire::text(j, "companyCode");
    c.branchCode = wire::text(j, "branchCode");
    c.basicTaxId = mj::parsedInt(j, "basicTaxId");
    c.taxName = wire::text(j, "taxName");
    c.taxNameArabic = wire::text(j, "taxNameArabic");
    c.commonTag = wire::text(j, "commonTag");
    c.taxType = wire::text(j, "taxType");
    // Kept as the JSON value instead of being turned into a number, so toJson can hand back the
    // same value and kind. Code that needs to calculate with it goes through taxPercentageValue.
    c.taxPercentage = mj::raw(j, "taxPercentage");
    c.addDate = wire::text(j, "addDate");
    c.modDate = wire::text(j, "modDate");
    c.status = wire::text(j, "status");
    c.bid = wire::text(j, "bid");
    c.taxCategoryCode = wire::text(j, "taxCategoryCode");
    return c;
}

// Both ways in instantiate the same template, with J deduced as Json here and as wire::JView
// below. A field added to the template is therefore read on both paths, but toJson has to be
// extended by hand.
TaxCategories TaxCategories::fromJson(const Json& j) { return readTaxCategories(j); }
template <> TaxCategories readView<TaxCategories>(const wire::JView& j) { return readTaxCategories(j); }

Json TaxCategories::toJson() const {
    Json j = Json::object();
    j["taxId"] = mj::n(taxId);
    j["companyCode"] = mj::t(companyCode);
    j["branchCode"] = mj::t(branchCode);
    j["basicTaxId"] = mj::n(basicTaxId);
    j["taxName"] = mj::t(taxName);
    j["taxNameArabic"] = mj::t(taxNameArabic);
    j["taxCategoryCode"] = mj::t(taxCategoryCode);
    j["commonTag"] = mj::t(commonTag);
    j["taxType"] = mj::t(taxType);
    j["taxPercentage"] = taxPercentage;
    j["addDate"] = mj::t(addDate);
    j["modDate"] = mj::t(modDate);
    j["status"] = mj::t(status);
    j["bid"] = mj::t(bid);
    return j;
}

// Gives the raw percentage as a double whatever form it arrived in: a JSON number 15 gives 15.0, a
// string goes through the text parser, and anything else, such as null or true, gives 0.0. A
// result of 0.0 can thus mean a real zero rate or a value that could not be read; a caller that
// must tell them apart has to look at taxPercentage itself.
double TaxCategories::taxPercentageValue() const {
    // is_number holds for integers as well as floating values, so 15 and 15.0 both leave here as
    // 15.0.
    if (taxPercentage.is_number()) return taxPercentage.get<double>();
    if (taxPercentage.is_string()) {
        try {
            // Only a WireError from the parsing is turned into 0.0; an exception of another type
            // would still reach the caller.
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
    mj::requireObject(j, "GlobalinventoryUnits");
    GlobalinventoryUnits u;
    u.id = mj::parsedInt(j, "id");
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
    j["id"] = mj::n(id);
    j["unitName"] = mj::t(unitName);
    j["symbolName"] = mj::t(symbolName);
    j["unitDesc"] = mj::t(unitDesc);
    j["addDate"] = mj::t(addDate);
    j["status"] = mj::t(status);
    j["bid"] = mj::t(bid);
    return j;
}

// ---- GlobalInventoryItemMaster

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static GlobalInventoryItemMaster readGlobalInventoryItemMaster(const J& j) {
    mj::requireObject(j, "GlobalInventoryItemMaster");
    return GlobalInventoryItemMaster{wire::text(j, "itemName")};
}

GlobalInventoryItemMaster GlobalInventoryItemMaster::fromJson(const Json& j) { return readGlobalInventoryItemMaster(j); }
template <> GlobalInventoryItemMaster readView<GlobalInventoryItemMaster>(const wire::JView& j) { return readGlobalInventoryItemMaster(j); }

Json GlobalInventoryItemMaster::toJson() const {
    Json j = Json::object();
    j["itemName"] = mj::t(itemName);
    return j;
}

// ---- ItemSpecifications

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemSpecifications readItemSpecifications(const J& j) {
    mj::requireObject(j, "ItemSpecifications");
    ItemSpecifications s;
    s.specId = mj::parsedInt(j, "specId");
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
    j["specId"] = mj::n(specId);
    j["specification"] = mj::t(specification);
    j["specificationAr"] = mj::t(specificationAr);
    j["status"] = mj::t(status);
    j["modDate"] = mj::t(modDate);
    j["bid"] = mj::t(bid);
    return j;
}

// ---- SelectedUnitDetails

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static SelectedUnitDetails readSelectedUnitDetails(const J& j) {
    mj::requireObject(j, "SelectedUnitDetails");
    SelectedUnitDetails d;
    // unitId stays text, while the id of the nested GlobalinventoryUnits is read as an integer, so
    // the two need a conversion before they can be compared.
    d.unitId = wire::text(j, "unitId");
    d.version = mj::parsedInt(j, "version");
    d.unitName = wire::text(j, "unitName");
    d.symbolName = wire::text(j, "symbolName");
    d.addUser = wire::text(j, "addUser");
    d.unitDesc = wire::text(j, "unitDesc");
    d.addDate = wire::text(j, "addDate");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.status = wire::text(j, "status");
    d.globalinventoryUnits = mj::sharedOf<GlobalinventoryUnits>(j, "globalinventoryUnits");
    d.bid = wire::text(j, "bid");
    d.unitCode = wire::text(j, "unitCode");
    return d;
}

SelectedUnitDetails SelectedUnitDetails::fromJson(const Json& j) { return readSelectedUnitDetails(j); }
template <> SelectedUnitDetails readView<SelectedUnitDetails>(const wire::JView& j) { return readSelectedUnitDetails(j); }

Json SelectedUnitDetails::toJson() const {
    Json j = Json::object();
    j["unitId"] = mj::t(unitId);
    j["version"] = mj::n(version);
    j["unitName"] = mj::t(unitName);
    j["symbolName"] = mj::t(symbolName);
    j["addUser"] = mj::t(addUser);
    j["unitDesc"] = mj::t(unitDesc);
    j["unitCode"] = mj::t(unitCode);
    j["addDate"] = mj::t(addDate);
    j["companyCode"] = mj::t(companyCode);
    j["branchCode"] = mj::t(branchCode);
    j["status"] = mj::t(status);
    // A nested record that is not set leaves its key out altogether, whereas the plain fields
    // around it get their key assigned whether they hold a value or not.
    if (globalinventoryUnits) j["globalinventoryUnits"] = globalinventoryUnits->toJson();
    j["bid"] = mj::t(bid);
    return j;
}

// ---- SelectedUnits

namespace {
// A real as it is stored: its bits (0.0 and -0.0 differ, and so does a null).
bool unitSettingsSameReal(const OptReal& a, const OptReal& b) {
    // Comparing with == would call 0.0 and -0.0 equal and a NaN different from itself. The bit
    // patterns keep the two zeros apart and let identical NaNs match, so merging two settings
    // never changes a stored real.
    return std::bit_cast<quint64>(*a) == std::bit_cast<quint64>(*b);
}
// A raw value as it is stored and sent: the same kind (1 and 1.0 differ) and
// the same value; a list or an object is never taken for another's.
bool unitSettingsSameRaw(const Json& a, const Json& b) {
    // The kinds are compared first because the JSON library's own == finds 1 and 1.0 equal, and
    // merging those would change what one of the units writes back. The library also keeps signed
    // and unsigned integers as separate kinds, so a signed 1 and an unsigned 1 count as different;
    // that costs a shared copy, not correctness.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Json::value_t::null:
        return true;
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::string:
        return a == b;
    case Json::value_t::number_float:
        // Same reason as for the typed reals: 0.0 and -0.0 must not be merged.
        return std::bit_cast<quint64>(a.get<double>()) == std::bit_cast<quint64>(b.get<double>());
    default:
        // Answering false is the cautious choice, since a missed match only means one more
        // settings record is held. It also means that settings whose purchaseDiscount or
        // minSalesPrice is a list or an object do not match even an identical copy.
        return false;
    }
}

// A unit's settings read from the view of a whole catalogue's text: held
// with their repeats in that text. Settings read from a Json tree (a single
// record, a small reply) are held alone.
Shared<SelectedUnitSettings> unitSettingsOf(const wire::JView& j, SelectedUnitSettings&& settings) {
    // The pool of settings hangs on the tree the view belongs to, so units are matched only
    // against others from the same text. SelectedUnitSettings::same decides what counts as a
    // repeat. The settings are handed over by move, so the caller must not use them afterwards.
    return j.tree()->shared().get<SharedRepeats<SelectedUnitSettings>>().share(std::move(settings),
                                                                                &SelectedUnitSettings::same);
}
// Chosen at compile time when readSelectedUnits runs on a Json; the first argument serves only to
// pick this overload.
Shared<SelectedUnitSettings> unitSettingsOf(const Json&, SelectedUnitSettings&& settings) {
    return Shared<SelectedUnitSettings>(std::move(settings));
}
} // namespace

bool SelectedUnitSettings::same(const SelectedUnitSettings& a, const SelectedUnitSettings& b) {
    // Every field that readSelectedUnits puts into the settings has to be compared here. If one
    // were left out, two units differing only in that field would be given one settings record,
    // and one of them would show the other's value. For example, a purchaseDiscount of 5 against
    // 5.0 makes two records, because toJson writes that value back as it stands.
    return a.version == b.version && unitSettingsSameReal(a.unitFactor, b.unitFactor) &&
           unitSettingsSameReal(a.userUnitFactor, b.userUnitFactor) &&
           unitSettingsSameReal(a.salesDiscount, b.salesDiscount) &&
           unitSettingsSameRaw(a.purchaseDiscount, b.purchaseDiscount) &&
           unitSettingsSameRaw(a.minSalesPrice, b.minSalesPrice) && a.defaultPriceunit == b.defaultPriceunit &&
           a.defaultSalesUnit == b.defaultSalesUnit && a.packName == b.packName && a.mainUnit == b.mainUnit &&
           a.isOnlineStore == b.isOnlineStore && a.itemSpecifications == b.itemSpecifications &&
           a.mallWarehouseId == b.mallWarehouseId && a.mallCategoryId == b.mallCategoryId &&
           a.unitCode == b.unitCode;
}

const SelectedUnitSettings& SelectedUnits::settingsOrNone() const {
    // One empty record, built on first use and kept until the program ends, stands in for every
    // unit without settings. It is const because all those units see the same object. When the
    // unit does have settings, the reference lasts only as long as they are held.
    static const SelectedUnitSettings none;
    return settings ? *settings : none;
}

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static SelectedUnits readSelectedUnits(const J& j) {
    mj::requireObject(j, "SelectedUnits");
    SelectedUnits u;
    // Collects the fields that tend to repeat between units, while id, prices, barcode and stock
    // go straight into u. Putting a field that differs per unit into s would make nearly every
    // settings record unique and undo the sharing.
    SelectedUnitSettings s;
    u.id = mj::parsedInt(j, "id");
    s.version = mj::parsedInt(j, "version");
    u.selectedUnitDetails = mj::sharedOf<SelectedUnitDetails>(j, "selectedUnitDetails");
    s.unitFactor = mj::parsedReal(j, "unitFactor");
    s.userUnitFactor = mj::parsedReal(j, "userUnitFactor");
    // The opening stock fields are held as raw JSON values and assigned back unchanged in toJson,
    // so they carry no numeric type a caller can rely on.
    u.openingStockQuantity = mj::raw(j, "openingStockQuantity");
    u.openingStockValue = mj::raw(j, "openingStockValue");
    u.mrp = mj::parsedReal(j, "mrp");
    s.salesDiscount = mj::parsedReal(j, "salesDiscount");
    s.purchaseDiscount = mj::raw(j, "purchaseDiscount");
    s.minSalesPrice = mj::raw(j, "minSalesPrice");
    u.salesPrice = mj::parsedReal(j, "salesPrice");
    u.offerPrice = wire::real(j, "offerPrice");
    u.distributorPrice = mj::parsedReal(j, "distributorPrice");
    u.wholeSalesPrice = mj::parsedReal(j, "wholeSalesPrice");
    u.purchasePrice = mj::parsedReal(j, "purchasePrice");
    s.defaultPriceunit = wire::text(j, "defaultPriceunit");
    s.defaultSalesUnit = wire::text(j, "defaultSalesUnit");
    s.packName = wire::text(j, "packName");
    u.barcode = wire::text(j, "barcode");
    s.mainUnit = wire::text(j, "mainUnit");
    s.isOnlineStore = wire::text(j, "isOnlineStore");
    u.itemCalories = wire::text(j, "itemCalories");
    // The specifications belong to the settings, so two units share a record only if these lists
    // compare equal as well.
    s.itemSpecifications = mj::listOf<ItemSpecifications>(j, "itemSpecifications");
    s.mallWarehouseId = mj::parsedInt(j, "mallWarehouseId");
    s.mallCategoryId = mj::parsedInt(j, "mallCategoryId");
    u.bid = wire::text(j, "bid");
    s.unitCode = wire::text(j, "unitCode");
    // Must follow the last assignment to s: the settings are compared as a whole and moved away
    // here, so a field set on s later would never reach the unit.
    u.settings = unitSettingsOf(j, std::move(s));
    // retailPrice has no key of its own in this reader; it starts as a copy of the sales price, so
    // a salesPrice of 12.5 gives a retailPrice of 12.5. The line has to come after salesPrice is
    // read. toJson does not write it, so a different retailPrice set later is lost on a round
    // trip.
    u.retailPrice = u.salesPrice;
    return u;
}

SelectedUnits SelectedUnits::fromJson(const Json& j) { return readSelectedUnits(j); }
template <> SelectedUnits readView<SelectedUnits>(const wire::JView& j) { return readSelectedUnits(j); }

Json SelectedUnits::toJson() const {
    // Going through settingsOrNone lets a unit without settings be written too: the settings keys
    // below are then filled from the empty record instead of through an unset pointer.
    const SelectedUnitSettings& s = settingsOrNone();
    Json j = Json::object();
    j["id"] = mj::n(id);
    j["version"] = mj::n(s.version);
    if (selectedUnitDetails) j["selectedUnitDetails"] = selectedUnitDetails->toJson();
    j["unitFactor"] = mj::r(s.unitFactor);
    j["offerPrice"] = mj::r(offerPrice);
    j["userUnitFactor"] = mj::r(s.userUnitFactor);
    j["openingStockQuantity"] = openingStockQuantity;
    j["openingStockValue"] = openingStockValue;
    j["mrp"] = mj::r(mrp);
    j["salesDiscount"] = mj::r(s.salesDiscount);
    j["unitCode"] = mj::t(s.unitCode);
    j["purchaseDiscount"] = s.purchaseDiscount;
    j["minSalesPrice"] = s.minSalesPrice;
    j["salesPrice"] = mj::r(salesPrice);
    j["distributorPrice"] = mj::r(distributorPrice);
    j["wholeSalesPrice"] = mj::r(wholeSalesPrice);
    j["purchasePrice"] = mj::r(purchasePrice);
    j["defaultPriceunit"] = mj::t(s.defaultPriceunit);
    j["defaultSalesUnit"] = mj::t(s.defaultSalesUnit);
    j["packName"] = mj::t(s.packName);
    j["barcode"] = mj::t(barcode);
    j["mainUnit"] = mj::t(s.mainUnit);
    j["isOnlineStore"] = mj::t(s.isOnlineStore);
    j["itemCalories"] = mj::t(itemCalories);
    // Unlike the other settings, the list gets a key only when it is set.
    if (s.itemSpecifications) j["itemSpecifications"] = mj::listJson(*s.itemSpecifications);
    j["mallWarehouseId"] = mj::n(s.mallWarehouseId);
    j["mallCategoryId"] = mj::n(s.mallCategoryId);
    j["bid"] = mj::t(bid);
    return j;
}

// ---- StockDetails

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static StockDetails readStockDetails(const J& j) {
    mj::requireObject(j, "StockDetails");
    StockDetails s;
    s.id = wire::integer(j, "id");
    s.version = wire::integer(j, "version");
    s.modDate = wire::text(j, "modDate");
    // Held as a raw JSON value, like a unit's opening stock, and written back without conversion;
    // check its kind before using it as a number.
    s.stockBalance = mj::raw(j, "stockBalance");
    s.bid = wire::text(j, "bid");
    return s;
}

StockDetails StockDetails::fromJson(const Json& j) { return readStockDetails(j); }
template <> StockDetails readView<StockDetails>(const wire::JView& j) { return readStockDetails(j); }

Json StockDetails::toJson() const {
    Json j = Json::object();
    j["id"] = mj::n(id);
    j["version"] = mj::n(version);
    j["modDate"] = mj::t(modDate);
    j["stockBalance"] = stockBalance;
    j["bid"] = mj::t(bid);
    return j;
}

// ---- ItemImages

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemImages readItemImages(const J& j) {
    mj::requireObject(j, "ItemImages");
    ItemImages i;
    i.id = mj::parsedInt(j, "id");
    i.version = mj::parsedInt(j, "version");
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
    j["id"] = mj::n(id);
    j["version"] = mj::n(version);
    j["imgUrl"] = mj::t(imgUrl);
    j["status"] = mj::t(status);
    j["imageAlt"] = mj::t(imageAlt);
    j["bid"] = mj::t(bid);
    return j;
}

// ---- StoreItemsModel

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static StoreItemsModel readStoreItemsModel(const J& j) {
    mj::requireObject(j, "StoreItemsModel");
    StoreItemsModel m;
    m.stockDetails = mj::sharedOf<StockDetails>(j, "stockDetails");
    m.itemId = wire::text(j, "itemId");
    // An item that brings no isCombo text counts as "N", so code after this point need not handle
    // an absent flag. Reading such an item and writing it again therefore adds "isCombo": "N" to
    // the output.
    m.isCombo = wire::text(j, "isCombo").value_or(QStringLiteral("N"));
    m.itemName = wire::text(j, "itemName");
    m.itemImages = mj::listOf<ItemImages>(j, "itemImages");
    m.selectedUnits = mj::listOf<SelectedUnits>(j, "selectedUnits");
    m.stockAffect = wire::text(j, "stockAffect");
    // This record is read by calling its template directly, with J deduced from the nested object,
    // so it needs no readView lookup. When there is no such object, the member stays unset and
    // toJson omits the key.
    if (auto master = wire::object(j, "globalInventoryItemMaster"))
        m.globalInventoryItemMaster = readGlobalInventoryItemMaster(*master);
    m.taxCategories = mj::sharedOf<TaxCategories>(j, "taxCategories");
    m.barcode = wire::text(j, "barcode");
    m.itemCode = wire::text(j, "itemCode");
    // The notes are moved into one shared allocation instead of being copied. With no notes in the
    // input the pointer stays empty, so it has to be tested before use, as toJson does.
    if (auto notes = mj::objectOf<ItemNotesAddonModel>(j, "notes"))
        m.notes = std::make_shared<ItemNotesAddonModel>(std::move(*notes));
    return m;
}

StoreItemsModel StoreItemsModel::fromJson(const Json& j) { return readStoreItemsModel(j); }
template <> StoreItemsModel readView<StoreItemsModel>(const wire::JView& j) { return readStoreItemsModel(j); }

Json StoreItemsModel::toJson() const {
    Json j = Json::object();
    // Nested records and lists are tested before they are written, both to avoid following an
    // empty pointer and so that an absent part stays absent: an item read without stock details is
    // written without that key, not with an empty object.
    if (stockDetails) j["stockDetails"] = stockDetails->toJson();
    j["itemId"] = mj::t(itemId);
    j["itemName"] = mj::t(itemName);
    j["isCombo"] = mj::t(isCombo);
    if (itemImages) j["itemImages"] = mj::listJson(*itemImages);
    if (selectedUnits) j["selectedUnits"] = mj::listJson(*selectedUnits);
    j["stockAffect"] = mj::t(stockAffect);
    if (globalInventoryItemMaster) j["globalInventoryItemMaster"] = globalInventoryItemMaster->toJson();
    if (globalinventoryUnits) j["globalinventoryUnits"] = globalinventoryUnits->toJson();
    if (taxCategories) j["taxCategories"] = taxCategories->toJson();
    if (notes) j["notes"] = notes->toJson();
    j["barcode"] = mj::t(barcode);
    j["itemCode"] = mj::t(itemCode);
    return j;
}

QList<StoreItemsModel> storeProductsFromJson(const QString& text) {
    // The template argument picks the record type for the elements, so a change to
    // readStoreItemsModel or to the readers it calls takes effect here without touching this line.
    return mj::listFromText<StoreItemsModel>(text, "store products");
}
