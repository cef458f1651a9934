#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// The nested global group of an item group as the category list reads it
// (its Arabic name lives here).
struct PrinterCategoryGlobalGroup {
    OptText groupName;
    OptText addDate;

    // WireError when a member holds a value of another kind.
    static PrinterCategoryGlobalGroup fromJson(const Json& json);
};

// One item group offered as a kitchen category of a printer, with its mark.
// The setup dialog fills the list from the backend.
struct PrinterCategoryResponse {
    OptText itemgroupId;
    OptText groupName;
    OptText status;
    OptText addDate;
    OptText modDate;
    std::optional<PrinterCategoryGlobalGroup> globalInventoryItemGroups;
    // Kept as received.
    Json itemList;
    // Set from the printer's stored "categoryids", not from the reply.
    bool isSelected = false;

    // One element of the reply's "data". The members the dialog does not use
    // are checked for their kind and dropped; WireError when any member (or
    // the element itself) is of another kind.
    static PrinterCategoryResponse fromJson(const Json& json);
    // The name a layout shows: the group's own name in English; in Arabic the
    // nested group's name, else the group's own.
    QString nameFor(bool arabicLayout) const;
};

// The item groups of a JSON array text; none when the text is not an array
// or one of its elements cannot be decoded.
std::optional<QList<PrinterCategoryResponse>> printerCategoryFromJson(const QString& text);
// The same from a decoded array.
std::optional<QList<PrinterCategoryResponse>> printerCategoriesFrom(const Json& array);
