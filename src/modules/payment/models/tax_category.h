#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The tax of a bill sundry as payment computes it: a percentage and the
// category code ("S" for the standard rate, "I" for a tax-inclusive amount).
struct TaxCategory {
    OptReal taxPercentage;
    OptText taxCategoryCode;

    Json toJson() const;
    // The object form that toJson writes; any other kind of value fails.
    static TaxCategory fromJson(const Json& json);

    bool operator==(const TaxCategory&) const = default;
};
