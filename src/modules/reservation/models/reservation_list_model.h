#pragma once

#include "utils/inline_optional.h"
#include <QString>
#include <optional>

// One table reservation as the planner lists it. The sales engine keeps the
// one it is turning into an order; a new sale starts from an empty one.
struct ReservationListModel {
    OptText reservationId;
    OptText companyCode;
    OptText branchCode;
    OptText orderId;
    // "#" while no order was made from the reservation.
    OptText displayOrderId;
    OptText reservationFromDateTime;
    OptText reservationToDateTime;
    OptText deliveryType;
    OptText customerName;
    OptText tableName;
    std::optional<long long> mobile;

    bool operator==(const ReservationListModel&) const = default;
};
