#include "modules/payment/models/promo_coupon_response.h"

PromoCheckResponse PromoCheckResponse::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a promo record is not an object");
    PromoCheckResponse p;
    p.promoId = wire::text(json, "promoId");
    (void)wire::text(json, "companyCode");
    (void)wire::text(json, "branchCode");
    (void)wire::text(json, "promoName");
    p.promoCode = wire::text(json, "promoCode");
    p.promoCalcType = wire::text(json, "promoCalcType");
    p.promoValue = wire::real(json, "promoValue");
    p.eligbleAmount = wire::real(json, "eligbleAmount");
    p.maxOfferAmount = wire::real(json, "maxOfferAmount");
    p.status = wire::text(json, "status");
    p.startDate = wire::text(json, "startDate");
    p.endDate = wire::text(json, "endDate");
    (void)wire::text(json, "remarks");
    p.addDate = wire::text(json, "addDate");
    p.modDate = wire::text(json, "modDate");
    (void)wire::text(json, "addUser");
    return p;
}

CouponCheckResponse CouponCheckResponse::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a coupon record is not an object");
    CouponCheckResponse c;
    c.couponId = wire::integer(json, "couponId");
    c.couponValue = wire::real(json, "couponValue");
    c.eligbleAmount = wire::real(json, "eligbleAmount");
    c.maxCouponAmount = wire::real(json, "maxCouponAmount");
    c.startDate = wire::text(json, "startDate");
    c.endDate = wire::text(json, "endDate");
    (void)wire::text(json, "remarks");
    (void)wire::text(json, "addUser");
    c.couponCalcType = wire::text(json, "couponCalcType");
    (void)wire::text(json, "companyCode");
    (void)wire::text(json, "branchCode");
    (void)wire::text(json, "couponName");
    c.couponCode = wire::text(json, "couponCode");
    c.quantity = wire::integer(json, "quantity");
    c.status = wire::text(json, "status");
    (void)wire::integer(json, "usageCount");
    c.addDate = wire::text(json, "addDate");
    c.modDate = wire::text(json, "modDate");
    return c;
}
