#pragma once

#include "modules/sales/models/order_tax_details.h"

namespace order_details_lite { struct ItemNote; }

// The item group of a line's item.
struct SelectedGroup {
    OptText itemgroupId;
    OptInt version;
    OptText groupName;
    OptText addUser;
    OptText aliasName;
    OptText companyCode;
    OptText branchCode;
    OptText parentGroup;
    OptText superParent;
    OptInt level;
    OptText status;
    OptText showInCounter;
    OptText addDate;
    OptText modDate;
    OptText bid;

    // JSON keys, box numbers and reading rules.
    static const rt::Table<SelectedGroup>& fields();
    static SelectedGroup fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const SelectedGroup&) const = default;
};

// The item of an order line.
struct ItemDetails {
    OptText itemId;
    OptInt version; // read from "id", written as "version"
    OptText itemName;
    Json itemCode; // as received
    OptText aliasName;
    OptText printName;
    OptText companyCode;
    OptText branchCode;
    OptText itemDesc;
    OptText addUser;
    OptText isManufactured;
    OptText basicFuelProductId;
    std::optional<SelectedGroup> selectedGroup;
    OptText stockAffect;
    OptText barcode;
    OptInt warrantyPeriod;
    OptText warrantyPeriodType;
    OptText status;
    std::optional<GlobalInventoryItemMaster> globalInventoryItemMaster;
    OptText addDate;
    OptText modDate;
    OptText globalItemName;
    OptBool branchDisableFlag;
    OptInt languageId;
    OptText bid;

    // JSON keys, box numbers and reading rules.
    static const rt::Table<ItemDetails>& fields();
    static ItemDetails fromJson(const Json& json);
    Json toJson() const;
};

// The unit of an order line.
struct UnitDetails {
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
    std::optional<GlobalinventoryUnits> globalinventoryUnits;
    OptText globalUnitName;
    OptText bid;

    // JSON keys, box numbers and reading rules.
    static const rt::Table<UnitDetails>& fields();
    static UnitDetails fromJson(const Json& json);
    Json toJson() const;
};

// One note ("NOTE") or add-on item ("ADDON") chosen for a line.
struct AdditionalNotes {
    OptInt additionalNoteId;
    OptText noteEn;
    OptText noteAr;
    OptText noteType;
    OptText addOnitemId;
    OptText addOnItemName;
    OptText addOnItemNameAr;
    OptText addOnUnitId;
    OptText addOnUnitName;
    OptText addOnUnitNameAr;
    OptReal price;
    OptReal quantity;
    OptReal itemTotal;
    OptText taxId;
    OptList<TaxDetails> taxDetails; // the add-on's tax summary

    // A note of the lite order details, with a one-entry tax summary of its tax.
    static AdditionalNotes fromItemNotes(const order_details_lite::ItemNote& note);
    // JSON keys, box numbers and reading rules.
    static const rt::Table<AdditionalNotes>& fields();
    static AdditionalNotes fromJson(const Json& json);
    // Never writes null: -1, "" and 0.0 stand in for missing values.
    Json toJson() const;
    // The same keys, and the tax summary when there is one.
    Json toJsonReserv() const;
};

class AdditionalNotesAdapter : public rt::TableAdapter<AdditionalNotes, 25> {};

class UnitDetailsAdapter : public rt::TableAdapter<UnitDetails, 26> {};

class ItemDetailsAdapter : public rt::TableAdapter<ItemDetails, 27> {};

class SelectedGroupAdapter : public rt::TableAdapter<SelectedGroup, 41> {};
