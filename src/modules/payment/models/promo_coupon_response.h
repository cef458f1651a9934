#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The "data" of a promo code lookup. Members the till does not use are read
// and checked for their kind but not kept; a member of the wrong kind makes
// the record unreadable (WireError).
struct PromoCheckResponse {
    std::optional<QString> promoId;
    std::optional<QString> promoCode;
    std::optional<QString> promoCalcType; // "AM" an amount, anything else a percentage
    std::optional<double> promoValue;
    std::optional<double> eligbleAmount;
    std::optional<double> maxOfferAmount; // 0 or none: no ceiling
    std::optional<QString> status;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> addDate;
    std::optional<QString> modDate;

    static PromoCheckResponse fromJson(const Json& json);
};

// The "data" of a coupon check, read under the same rules.
struct CouponCheckResponse {
    std::optional<qint64> couponId;
    std::optional<double> couponValue;
    std::optional<double> eligbleAmount;
    std::optional<double> maxCouponAmount; // 0 or none: no ceiling
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> couponCalcType;
    std::optional<QString> couponCode;
    std::optional<qint64> quantity;
    std::optional<QString> status;
    std::optional<QString> addDate;
    std::optional<QString> modDate;

    static CouponCheckResponse fromJson(const Json& json);
};
