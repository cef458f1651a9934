#pragma once

#include "modules/sales/models/model_codec.h"
#include "utils/shared_value.h"

#include <QDateTime>
#include <QTypeInfo>
#include <memory>

struct ItemNotesAddonModel;

// A tax category: the tax record of the whole till (catalogue items, bill
// sundries, order lines and tax summaries). "taxType" "I" means the price
// already holds the tax.
struct TaxCategories {
    OptInt taxId;
    OptText companyCode;
    OptText branchCode;
    OptInt basicTaxId;
    OptText taxName;
    OptText taxNameArabic;
    OptText commonTag;
    OptText taxType;
    Json taxPercentage; // a whole or decimal number, kept as the backend sent it
    OptText addDate;
    OptText modDate;
    OptText status;
    OptText bid;
    OptText taxCategoryCode;

    static TaxCategories fromJson(const Json& json);
    Json toJson() const;

    // The percentage as a number (0.0 when it holds none).
    double taxPercentageValue() const;

    // A category made from one tax of a line of the lite order details; the
    // codes and the basic tax id stay null.
    template <typename OrderItemTax> static TaxCategories fromOrderItemTax(const OrderItemTax& tax) {
        TaxCategories c;
        c.taxId = tax.taxId;
        c.taxName = tax.taxName;
        c.taxNameArabic = tax.taxNameArabic;
        c.commonTag = tax.commonTag;
        c.taxType = tax.taxType;
        c.taxPercentage = percentJson(tax.taxCalcVal);
        c.addDate = isoText(tax.addDate);
        c.modDate = isoText(tax.modDate);
        c.status = tax.status;
        c.bid = tax.bId;
        return c;
    }

private:
    static Json percentJson(double v) { return Json(v); }
    static Json percentJson(const OptReal& v) { return v ? Json(*v) : Json(); }
    static OptText isoText(const QDateTime& d) { return d.isValid() ? OptText(d.toString(Qt::ISODateWithMs)) : std::nullopt; }
    static OptText isoText(const std::optional<QDateTime>& d) { return d ? isoText(*d) : std::nullopt; }
};

// The global unit master behind a unit; its unitName is the unit's Arabic name.
struct GlobalinventoryUnits {
    OptInt id;
    OptText unitName;
    OptText symbolName;
    OptText unitDesc;
    OptText addDate;
    OptText status;
    OptText bid;

    static GlobalinventoryUnits fromJson(const Json& json);
    Json toJson() const;
};

// Holder of an item's global (Arabic) name.
struct GlobalInventoryItemMaster {
    OptText itemName;

    static GlobalInventoryItemMaster fromJson(const Json& json);
    Json toJson() const;
};

// One specification line of a sale unit, in English and Arabic.
struct ItemSpecifications {
    OptInt specId;
    OptText specification;
    OptText specificationAr;
    OptText status;
    OptText modDate;
    OptText bid;

    static ItemSpecifications fromJson(const Json& json);
    Json toJson() const;
    friend bool operator==(const ItemSpecifications&, const ItemSpecifications&) = default;
};

// The definition of a sale unit (name, symbol, codes).
struct SelectedUnitDetails {
    OptText unitId;
    OptInt version;
    OptText unitName;
    OptText symbolName;
    OptText addUser;
    OptText unitDesc;
    OptText addDate;
    OptText companyCode;
    OptText branchCode;
    OptText status;
    Shared<GlobalinventoryUnits> globalinventoryUnits;
    OptText bid;
    OptText unitCode; // not stored

    static SelectedUnitDetails fromJson(const Json& json);
    Json toJson() const;
};

// The members of a sale unit that the till carries for the backend and the
// box without reading them: its version, factors, discounts, flags, codes and
// specification lines. The units of a catalogue repeat them word for word
// from item to item, so the units that do hold one record of them between
// them (see SelectedUnits::settings).
struct SelectedUnitSettings {
    OptInt version;
    OptReal unitFactor;
    OptReal userUnitFactor;
    OptReal salesDiscount;
    Json purchaseDiscount;
    Json minSalesPrice;
    OptText defaultPriceunit;
    OptText defaultSalesUnit;
    OptText packName;
    OptText mainUnit;
    OptText isOnlineStore;
    OptList<ItemSpecifications> itemSpecifications;
    OptInt mallWarehouseId;
    OptInt mallCategoryId;
    OptText unitCode; // not stored

    // Whether both are stored and sent alike: the same number kinds and bits,
    // the same texts and lines.
    static bool same(const SelectedUnitSettings& a, const SelectedUnitSettings& b);
};

// One sale unit of an item with its price levels. An ordinary item sells at
// salesPrice, a combo at offerPrice. The members it shares with the units
// that repeat them are in settings, read through settingsOrNone() and
// changed through settings.edit() (which gives this unit its own copy first).
struct SelectedUnits {
    OptInt id;
    Shared<SelectedUnitDetails> selectedUnitDetails;
    Shared<SelectedUnitSettings> settings;
    Json openingStockQuantity;
    Json openingStockValue;
    OptReal mrp;
    OptReal salesPrice;
    OptReal offerPrice;
    OptReal distributorPrice;
    OptReal wholeSalesPrice;
    OptReal purchasePrice;
    OptText barcode;
    OptText itemCalories;
    OptText bid;
    OptReal baseSalesPrice; // display state: the catalogue's salesPrice, restored when prices reset
    OptReal retailPrice;    // display state: salesPrice as read

    // The shared members; all null for a unit that has none.
    const SelectedUnitSettings& settingsOrNone() const;

    static SelectedUnits fromJson(const Json& json);
    Json toJson() const;
};

// The item's stock, carried and stored without being interpreted.
struct StockDetails {
    OptInt id;
    OptInt version;
    OptText modDate;
    Json stockBalance;
    OptText bid;

    static StockDetails fromJson(const Json& json);
    Json toJson() const;
};

// One picture of an item; the first one's imgUrl is the item's tile picture.
struct ItemImages {
    OptInt id;
    OptInt version;
    OptText imgUrl;
    OptText status;
    OptText imageAlt;
    OptText bid;

    static ItemImages fromJson(const Json& json);
    Json toJson() const;
};

// One sellable catalogue item. The last four display-state members
// (selectedUnit, searchName, searchNameAr, itemgroupId) are filled by the
// sales engine on its per-unit copies; they are stored but never in JSON.
struct StoreItemsModel {
    Shared<StockDetails> stockDetails;
    OptText itemId;
    OptText isCombo; // "N" an ordinary item, anything else a combo
    OptText itemName;
    OptList<ItemImages> itemImages;
    OptList<SelectedUnits> selectedUnits;
    Shared<SelectedUnits> selectedUnit;
    OptText stockAffect;
    std::optional<GlobalInventoryItemMaster> globalInventoryItemMaster;
    Shared<TaxCategories> taxCategories;
    OptText barcode;
    OptText itemCode;
    OptText searchName;
    OptText searchNameAr;
    Shared<GlobalinventoryUnits> globalinventoryUnits;
    // The notes and add-ons of the item: shared by every per-unit copy, so
    // the notes dialog works on the one set in place.
    std::shared_ptr<ItemNotesAddonModel> notes;
    OptText itemgroupId;

    static StoreItemsModel fromJson(const Json& json);
    Json toJson() const;
};
// Its members hold their values through pointers (texts, lists, shared
// records), none into the item itself: a list moves its items' bytes as
// they are, as a large catalogue's lists of items grow.
Q_DECLARE_TYPEINFO(StoreItemsModel, Q_RELOCATABLE_TYPE);

// The flat catalogue: a JSON array text of items, in array order.
QList<StoreItemsModel> storeProductsFromJson(const QString& text);
