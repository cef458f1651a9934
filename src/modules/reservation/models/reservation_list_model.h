#pragma once

#include <QString>
#include <optional>

// One table reservation as the planner lists it. The sales engine keeps the
// one it is turning into an order; a new sale starts from an empty one.
struct ReservationListModel {
    std::optional<QString> reservationId;
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<QString> orderId;
    // "#" while no order was made from the reservation.
    std::optional<QString> displayOrderId;
    std::optional<QString> reservationFromDateTime;
    std::optional<QString> reservationToDateTime;
    std::optional<QString> deliveryType;
    std::optional<QString> customerName;
    std::optional<QString> tableName;
    std::optional<long long> mobile;

    bool operator==(const ReservationListModel&) const = default;
};
