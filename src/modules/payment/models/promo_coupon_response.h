#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The "data" of a promo code lookup. Members the till does not use are read
// and checked for their kind but not kept; a member of the wrong kind makes
// the record unreadable (WireError).
struct PromoCheckResponse {
    OptText promoId;
    OptText promoCode;
    OptText promoCalcType; // "AM" an amount, anything else a percentage
    OptReal promoValue;
    OptReal eligbleAmount;
    OptReal maxOfferAmount; // 0 or none: no ceiling
    OptText status;
    OptText startDate;
    OptText endDate;
    OptText addDate;
    OptText modDate;

    static PromoCheckResponse fromJson(const Json& json);
};

// The "data" of a coupon check, read under the same rules.
struct CouponCheckResponse {
    OptInt couponId;
    OptReal couponValue;
    OptReal eligbleAmount;
    OptReal maxCouponAmount; // 0 or none: no ceiling
    OptText startDate;
    OptText endDate;
    OptText couponCalcType;
    OptText couponCode;
    OptInt quantity;
    OptText status;
    OptText addDate;
    OptText modDate;

    static CouponCheckResponse fromJson(const Json& json);
};
