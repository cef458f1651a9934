#pragma once

#include <QString>
#include <optional>

// One item group offered as a kitchen category of a printer, with its mark.
// The setup dialog fills the list from the backend.
struct PrinterCategoryResponse {
    std::optional<QString> itemgroupId;
    std::optional<QString> groupName;
    bool isSelected = false;
};
