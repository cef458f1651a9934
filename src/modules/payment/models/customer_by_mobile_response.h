#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The loyalty points of a customer; only what the counter spends is kept.
struct RewardPoints {
    OptText posFlag;      // "Y": the points may be spent at the counter
    OptReal balanceAmount; // money value of the balance

    static RewardPoints fromJson(const Json& json);
};

namespace customer_by_mobile {
struct AccountDetails {
    OptText accountCode;
    static AccountDetails fromJson(const Json& json);
};
} // namespace customer_by_mobile

// One customer as the backend returns it. Members the till does not use are
// read and checked for their kind but not kept; a member of the wrong kind
// makes the record unreadable (WireError).
struct CustomerByMobileResponse {
    QString customerId;     // whatever the backend sends, as text; "" when missing
    QString customerName;   // shown in the English interface
    QString customerNameAr; // "globalCustomerMaster", else customerName
    QString mobileNo;       // whatever the backend sends, as text; "" when missing
    OptReal creditLimit;
    OptInt mobile;
    std::optional<customer_by_mobile::AccountDetails> accountDetails;
    std::optional<RewardPoints> rewardPoints;
    // The dialog's "use points" box is ticked.
    bool usePoints = false;

    static CustomerByMobileResponse fromJson(const Json& json);
    // The name in the interface language.
    QString displayName(bool english) const { return english ? customerName : customerNameAr; }
    // The money value of the points; 0 without reward points.
    double spendablePoints() const;
};
