// The promo and coupon replies as the payment page reads them: every member
// it keeps, the members it only checks, and the texts a malformed reply fails
// with.
#include "modules/payment/models/promo_coupon_response.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the text as an R and returns the message of the WireError it raises. Text that is accepted
// gives "read", so a reply that should have failed shows up as a plain mismatch of texts.
template <typename R> std::string failure(const char* text) {
    try {
        (void)R::fromJson(Json::parse(text));
        return "read";
    } catch (const WireError& e) {
        return e.what();
    }
}

} // namespace

// Whole numbers are taken where a fraction is allowed: promoValue 5 is kept as 5.0. The member
// somethingNew is not known to the record and does not fail it.
TEST(PromoCouponRecords, AReplyKeepsItsMembersAndNumbersOfAnyKind) {
    const PromoCheckResponse p = PromoCheckResponse::fromJson(Json::parse(
        R"({"promoId":"P1","companyCode":"C","branchCode":"B","promoName":"N","promoCode":"SAVE","promoCalcType":"AM",)"
        R"("promoValue":5,"eligbleAmount":20.5,"maxOfferAmount":null,"status":"A","startDate":"s","endDate":"e",)"
        R"("remarks":"r","addDate":"a","modDate":"m","addUser":"u","somethingNew":[1]})"));
    EXPECT_EQ(p.promoId, "P1");
    EXPECT_EQ(p.promoCode, "SAVE");
    EXPECT_EQ(p.promoCalcType, "AM");
    EXPECT_EQ(p.promoValue, 5.0);
    EXPECT_EQ(p.eligbleAmount, 20.5);
    // A null amount reads as no value and not as 0, so a missing limit can be told from a limit of
    // zero.
    EXPECT_FALSE(p.maxOfferAmount);
    EXPECT_EQ(p.status, "A");
    EXPECT_EQ(p.startDate, "s");
    EXPECT_EQ(p.endDate, "e");
    EXPECT_EQ(p.addDate, "a");
    EXPECT_EQ(p.modDate, "m");

    const CouponCheckResponse c = CouponCheckResponse::fromJson(Json::parse(
        R"({"couponId":9,"couponValue":10,"eligbleAmount":50,"maxCouponAmount":7.5,"startDate":"s","endDate":"e",)"
        R"("couponCalcType":"PE","couponCode":"C9","quantity":3,"status":"A","usageCount":1,"addDate":"a","modDate":"m"})"));
    EXPECT_EQ(c.couponId, 9);
    EXPECT_EQ(c.couponValue, 10.0);
    EXPECT_EQ(c.eligbleAmount, 50.0);
    EXPECT_EQ(c.maxCouponAmount, 7.5);
    EXPECT_EQ(c.couponCalcType, "PE");
    EXPECT_EQ(c.couponCode, "C9");
    EXPECT_EQ(c.quantity, 3);
    EXPECT_EQ(c.status, "A");
    EXPECT_EQ(c.startDate, "s");
    EXPECT_EQ(c.modDate, "m");
}

TEST(PromoCouponRecords, AMalformedReplyFailsWithItsText) {
    // The kind of the whole reply is checked with a text of its own for each record, apart from
    // the texts that name a member.
    EXPECT_EQ(failure<PromoCheckResponse>("[]"), "a promo record is not an object");
    EXPECT_EQ(failure<CouponCheckResponse>("7"), "a coupon record is not an object");
    // Members that are only checked still fail the reply, in reading order.
    EXPECT_EQ(failure<PromoCheckResponse>(R"({"promoName":1,"promoValue":"x"})"),
              R"("promoName": expected a text, got number)");
    // A number sent as text is refused and not converted, even when the text is a clean "1".
    EXPECT_EQ(failure<CouponCheckResponse>(R"({"usageCount":"1"})"), R"("usageCount": expected an integer, got string)");
    // 1.5 is a number but no integer, hence the message that expects an integer and got a number.
    // The id is not cut down to 1.
    EXPECT_EQ(failure<CouponCheckResponse>(R"({"couponId":1.5})"), R"("couponId": expected an integer, got number)");
}
