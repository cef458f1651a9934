/*
 * Checks the JSON that a payment model writes for the cash, bank, credit and split kinds, and the
 * reply model read back from JSON. Whole bodies are compared as dumped text, so key order and
 * number format count as much as content. The cases go from a filled fixture order to an untouched
 * model, then to rounding, nested records and malformed replies.
 */
#include "payment_data_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PaymentRequestBodies, EachBodyOfTheFixtureOrder) {
    const PaymentRequestModel m = fixturePayment();
    const QString sock = "SOCK-9";
    struct Case {
        const char* name;
        Json body;
        const char* text;
    };
    const Case cases[] = {
        {"cash", m.toJson(sock), kCashBody},
        {"bank", m.toJsonBank(sock), kBankBody},
        {"credit", m.toJsonCredit(sock), kCreditBody},
        {"split", m.toJsonMultiple(sock), kSplitBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wire::dump(c.body).toStdString(), c.text);
    }
    // These count top-level keys, so a nested record adds one however many fields it has. A key
    // added to a body changes both its count and its expected text.
    EXPECT_EQ(m.toJson(sock).size(), 42u);
    EXPECT_EQ(m.toJsonBank(sock).size(), 34u);
    EXPECT_EQ(m.toJsonCredit(sock).size(), 34u);
    EXPECT_EQ(m.toJsonMultiple(sock).size(), 35u);
}

TEST(PaymentRequestBodies, NewPaymentGivesHashesNullsAndNoLists) {
    const PaymentRequestModel m;
    EXPECT_EQ(wire::dump(m.toJson("")).toStdString(), kNewCashBody);
    EXPECT_EQ(wire::dump(m.toJsonMultiple("")).toStdString(), kNewSplitBody);
    // The account falls back to "#" in the credit body only.
    EXPECT_EQ(m.toJsonCredit("")["creditorAccount"], "#");
    EXPECT_TRUE(m.toJsonMultiple("")["creditorAccount"].is_null());
    // An empty coupon, promo or coupon id is no reference either.
    PaymentRequestModel empty;
    // QString("") is empty but not null, so this covers set fields without text, where the model
    // above covers untouched ones.
    empty.couponBarcode = empty.promoId = empty.couponId = QString("");
    for (const Json& body : {empty.toJson(""), empty.toJsonBank(""), empty.toJsonCredit(""), empty.toJsonMultiple("")})
        for (const char* key : {"couponBarcode", "promoId", "couponId"}) EXPECT_EQ(body[key], "#") << key;
}

TEST(PaymentRequestBodies, OnlyTheCashBodyRoundsTheAmountReceived) {
    struct Case {
        double received;
        const char* cash;
        const char* held;
    };
    // Exact halves round away from zero: 10.125 gives 10.13 and -0.125 gives -0.13. 2.675 has no
    // exact binary form and is stored slightly lower, so it gives 2.67.
    const Case cases[] = {
        {10.125, "10.13", "10.125"}, {2.675, "2.67", "2.675"}, {-0.125, "-0.13", "-0.125"}, {100.0, "100.0", "100.0"},
    };
    for (const Case& c : cases) {
        PaymentRequestModel m;
        m.amountReceived = c.received;
        EXPECT_EQ(wire::dump(m.toJson("")["netCollectedAmount"]).toStdString(), c.cash) << c.received;
        for (const Json& body : {m.toJsonBank(""), m.toJsonCredit(""), m.toJsonMultiple("")})
            EXPECT_EQ(wire::dump(body["netCollectedAmount"]).toStdString(), c.held) << c.received;
    }
}

TEST(PaymentRequestBodies, NestedRecordsInTheirKeyOrder) {
    // An untouched record writes the integer 0 for taxableAmount but the real 0.0 for totalTax,
    // which only the text comparison tells apart.
    OrderItemList bare;
    EXPECT_EQ(wire::dump(bare.toJson()).toStdString(),
              R"({"taxableAmount":0,"purchaseCount":null,"itemUnitPrice":null,"totalTax":0.0,"discountAmount":null})");
    OrderPaymentSplit cashPart{QString("CSH"), QString("40.0"), std::nullopt};
    EXPECT_EQ(wire::dump(cashPart.toJson()).toStdString(),
              R"({"paymentMode":"CSH","paymentAmount":"40.0","pgChargeId":null})");
    MerchantAddress address;
    // The two levels differ: country is "SA" outside but null inside, and postalCode comes before
    // country outside, after it inside.
    address.merchantAddressGlobalDetails = MerchantAddressGlobalDetails{};
    EXPECT_EQ(wire::dump(address.toJson()).toStdString(),
              R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,)"
              R"("city":null,"citySubDivision":null,"region":null,"postalCode":null,"country":"SA",)"
              R"("merchantAddressGlobalDetails":{"street":null,"buildingNumber":null,"plotIdentificationNumber":null,)"
              R"("city":null,"citySubDivision":null,"region":null,"country":null,"postalCode":null}})");
}

TEST(PaymentResponse, ReadsTheReplyKinds) {
    const Json reply = Json::parse(R"({"paymentId":"P-1","customerId":"#","debitCredit":"D","txnRefNo":"ORD-7",
        "walletTxnNo":null,"txnType":"CDR","paymentType":"SINGL","paymentMode":"CSH","paymentAmount":115,
        "charges":0.5,"status":"P","pgRefNo":"#","pointRedeemedAmount":0,"pgResponseCode":"00",
        "pgResponseMsg":"Success","pgResponseStatus":"S","bankRefNo":"#","addDate":"2024-01-31",
        "modDate":null,"zakQrStr":"AQRT","reportsQrStr":"","bid":"b-1","extra":[1]})");
    const PaymentResponseModel r = PaymentResponseModel::fromJson(reply);
    EXPECT_EQ(r.paymentId, "P-1");
    EXPECT_EQ(r.paymentAmount, 115.0); // an integer reads as a real
    EXPECT_EQ(r.charges, 0.5);
    EXPECT_EQ(r.pointRedeemedAmount, 0.0);
    EXPECT_FALSE(r.walletTxnNo);
    EXPECT_FALSE(r.modDate);
    EXPECT_EQ(r.zakQrStr, "AQRT");
    EXPECT_EQ(r.reportsQrStr, "");
    EXPECT_EQ(r.bid, "b-1");
    EXPECT_EQ(PaymentResponseModel::fromJson(Json::object()), PaymentResponseModel{}); // missing keys: null

    // Absent keys are accepted, but a value of the wrong kind is refused, even "115" in quotes
    // where the number 115 would do. Every text here is valid JSON, so the error must come from
    // fromJson and not from parsing.
    const char* malformed[] = {
        R"({"paymentId":12})", R"({"paymentAmount":"115"})", R"({"zakQrStr":{"x":1}})", R"({"charges":true})",
        R"([])", R"("text")", R"(null)",
    };
    for (const char* text : malformed) EXPECT_THROW(PaymentResponseModel::fromJson(Json::parse(text)), WireError) << text;
}

} // namespace
