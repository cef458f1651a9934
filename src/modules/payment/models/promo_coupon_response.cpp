/*
 * Reads the replies to a promo lookup and a coupon check. Each record has its own table of rows,
 * built on first use, and its fromJson runs the shared reader over that table. Nothing here writes
 * the records back to JSON.
 */
#include "modules/payment/models/promo_coupon_response.h"

#include "common/models/record_table.h"

namespace {

const rt::Table<PromoCheckResponse>& promoFields() {
    using F = rt::Row<PromoCheckResponse>;
    using R = PromoCheckResponse;
    // Rows with a member keep the value; the checkText rows name no member, so they only test the
    // kind. Removing one would let a reply with a wrong kind there pass. The rows have -1 where
    // the payment result table has box numbers. Names are matched as spelled, "eligbleAmount"
    // included.
    static const rt::Field<R> rows[] = {
        F::text("promoId", -1, &R::promoId),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("promoName"),
        F::text("promoCode", -1, &R::promoCode),
        F::text("promoCalcType", -1, &R::promoCalcType),
        F::real("promoValue", -1, &R::promoValue),
        F::real("eligbleAmount", -1, &R::eligbleAmount),
        F::real("maxOfferAmount", -1, &R::maxOfferAmount),
        F::text("status", -1, &R::status),
        F::text("startDate", -1, &R::startDate),
        F::text("endDate", -1, &R::endDate),
        F::checkText("remarks"),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::checkText("addUser"),
    };
    static const rt::Table<R> table(rt::notObjectText("a promo record is not an object"), rows);
    return table;
}

const rt::Table<CouponCheckResponse>& couponFields() {
    using F = rt::Row<CouponCheckResponse>;
    using R = CouponCheckResponse;
    // The kinds differ from the promo table: couponId is an integer here, while promoId is a text.
    // usageCount is checked as an integer and then dropped.
    static const rt::Field<R> rows[] = {
        F::integer("couponId", -1, &R::couponId),
        F::real("couponValue", -1, &R::couponValue),
        F::real("eligbleAmount", -1, &R::eligbleAmount),
        F::real("maxCouponAmount", -1, &R::maxCouponAmount),
        F::text("startDate", -1, &R::startDate),
        F::text("endDate", -1, &R::endDate),
        F::checkText("remarks"),
        F::checkText("addUser"),
        F::text("couponCalcType", -1, &R::couponCalcType),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("couponName"),
        F::text("couponCode", -1, &R::couponCode),
        F::integer("quantity", -1, &R::quantity),
        F::text("status", -1, &R::status),
        F::checkInt("usageCount"),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
    };
    static const rt::Table<R> table(rt::notObjectText("a coupon record is not an object"), rows);
    return table;
}

} // namespace

PromoCheckResponse PromoCheckResponse::fromJson(const Json& json) { return rt::fromJson(promoFields(), json); }

CouponCheckResponse CouponCheckResponse::fromJson(const Json& json) { return rt::fromJson(couponFields(), json); }
