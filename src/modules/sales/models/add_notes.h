#pragma once

#include "modules/sales/models/model_codec.h"

// The notes and add-ons allowed for one catalogue item. The members marked
// as dialog state belong to the notes dialog: never read from or written to
// JSON, but stored with the item.

// The note master with its English and Arabic texts.
struct AdditionalNotesRequestModal {
    OptInt noteId;
    OptText branchCode;
    OptText companyCode;
    OptText merchantId;
    OptText languageId;
    OptText addUser;
    OptText noteEn;
    OptText noteAr;
    OptText status;
    OptText addDate;
    OptText modDate;
    OptText modUser;
    OptText bid;
    OptBool isSelected; // dialog state

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<AdditionalNotesRequestModal>& fields();
    static AdditionalNotesRequestModal fromJson(const Json& json);
    Json toJson() const;
};

// The link between the item and one note master.
struct ItemNotes {
    OptInt id;
    std::optional<AdditionalNotesRequestModal> additionalNote;
    OptText status;
    OptInt noteId;
    OptText bid;

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<ItemNotes>& fields();
    static ItemNotes fromJson(const Json& json);
    Json toJson() const;
};

// The add-on item's id, names and tax ("E": tax charged on top of the price).
struct AddOnItemDetails {
    OptInt addOnTaxId;
    OptReal addOnTaxPerc;
    OptText addOnItemName;
    OptText addOnItemId;
    OptText addOnItemNameAr;
    OptText addOnTaxType;
    OptText addOnTaxName;
    OptText addOnTaxNameArabic;

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<AddOnItemDetails>& fields();
    static AddOnItemDetails fromJson(const Json& json);
    Json toJson() const;
};

struct AddOnUnitDetails {
    OptText unitName;
    OptText unitId;
    OptText unitNameAr;

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<AddOnUnitDetails>& fields();
    static AddOnUnitDetails fromJson(const Json& json);
    Json toJson() const;
};

// One add-on offered with the item; price is the price of one unit.
struct ItemAddons {
    OptInt id;
    OptText unitId;
    OptReal price;
    bool isSelected = false; // dialog state
    OptInt selUnitId;
    OptReal qty;             // dialog state: the picked count
    OptText qtycontroller;   // dialog state: the text of the count field; never stored
    std::optional<AddOnItemDetails> addOnItemDetails;
    std::optional<AddOnUnitDetails> addOnUnitDetails;
    OptText status;
    OptText addDate;
    OptText modDate;

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<ItemAddons>& fields();
    static ItemAddons fromJson(const Json& json);
    Json toJson() const;
};

struct ItemNotesAddonModel {
    OptList<ItemNotes> itemNotes;
    OptList<ItemAddons> itemAddons;

    // The box fields and the JSON writer; the JSON reader also serves the
    // catalogue's view.
    static const rt::Table<ItemNotesAddonModel>& fields();
    static ItemNotesAddonModel fromJson(const Json& json);
    Json toJson() const;
};
