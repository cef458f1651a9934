#pragma once

#include "crenn/crenn_value.h"
#include "modules/payment/models/tax_category.h"
#include "utils/inline_optional.h"

#include <optional>

// One bill sundry of a payment or return request: an allowance taken off or a
// charge added.
struct AllowancesList {
    OptText billSundryName;
    OptReal taxableAmount;
    OptReal amount;
    std::optional<TaxCategory> taxCategory; // memory only, never written

    // The two amounts with two decimals (0.0 when null).
    Json toJson() const;

    // Stored inside the payment and return records as the list of its
    // members, the tax category included.
    CrennValue toStored() const;
    static AllowancesList fromStored(const CrennList& members);

    bool operator==(const AllowancesList&) const = default;
};
