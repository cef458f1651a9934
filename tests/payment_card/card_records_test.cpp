/*
 * Checks the records behind a card payment and the use the till makes of them. The first tests
 * turn terminal results and brands from JSON into models and back, without a till. The others use
 * the signed-in till of the fixture, whose setup has already loaded four brands from the test
 * backend. They follow that list from the request through the tiles and failed reloads to
 * fetchPgId, which picks the brand matching a terminal result.
 */
#include "card_fixture.h"

#include "common/components/common_image_container.h"
#include "common/services/dio_services.h"
#include "modules/payment/screens/sub_screens/payment_tiles.h"

namespace {

using RecordJson = PaymentTerminalAgent::Json;

// Gives each key its own value, numbered by its place in keys(): the first gets "v0" and the last
// "v43". A value read into the wrong field therefore shows up.
RecordJson fullResult() {
    RecordJson r = RecordJson::object();
    int i = 0;
    for (const char* key : JsonResult::keys()) r[key] = "v" + std::to_string(i++);
    return r;
}

// Sets just the four fields that choosing a brand depends on. The texts are decoded as UTF-8
// because the Arabic names are written directly in the source.
BankTypeModel brand(qint64 id, const char* scheme, const char* name, const char* nameAr) {
    BankTypeModel b;
    b.merchPgChargeId = id;
    b.cardSchemeID = QString::fromUtf8(scheme);
    b.paymentBrand = QString::fromUtf8(name);
    b.paymentBrandAr = QString::fromUtf8(nameAr);
    return b;
}

} // namespace

TEST(CardRecords, TheResultKeepsItsFortyFourKeysInTheAgentsOrder) {
    ASSERT_EQ(JsonResult::keys().size(), 44u);
    // The key is matched letter by letter as it stands here; with another spelling the value would
    // not be found in the agent's message.
    EXPECT_STREQ(JsonResult::keys()[9], "TransacitonRequestDateTime");
    RecordJson reply = RecordJson::object();
    reply["API_Status"] = "SUCCESS";
    reply["EventName"] = "TERMINAL_RESPONSE";
    RecordJson result = fullResult();
    // A key outside the list must not make reading fail. It is not kept either, so the reply gets
    // a plain result again before the round trip is compared.
    result["SomethingNew"] = "ignored";
    reply["JsonResult"] = result;
    const auto m = SwipeCardResponseModel::fromJson(reply);
    ASSERT_TRUE(m.jsonResult);
    EXPECT_EQ(m.jsonResult->value("CardSchemeID"), "v18");
    EXPECT_EQ(m.jsonResult->value("ECRReferenceNumber"), "v43");
    reply["JsonResult"] = fullResult();
    // Reading and writing back has to give the same text, so no key may be lost, renamed or added
    // on the way.
    EXPECT_EQ(m.toJson().dump(), reply.dump());

    // Absent and null members stay absent; no result object is written
    // without a result.
    RecordJson sparse = RecordJson::parse(R"({"EventName":"TERMINAL_RESPONSE","JsonResult":{"StatusCode":"00","KID":null}})");
    // "KID" is null in the input and missing from the output: null and absent are treated alike,
    // and neither is written as null.
    EXPECT_EQ(SwipeCardResponseModel::fromJson(sparse).toJson().dump(),
              R"({"EventName":"TERMINAL_RESPONSE","JsonResult":{"StatusCode":"00"}})");
    EXPECT_EQ(SwipeCardResponseModel::fromJson(RecordJson::parse(R"({"API_Status":"x"})")).toJson().dump(),
              R"({"API_Status":"x"})");
}

// There is no silent conversion: a status code sent as the number 0 is refused, not read as "0".
// The same goes for lists, objects and booleans in place of text, and for a list where an object
// belongs. Null is the exception, as it counts as absent.
TEST(CardRecords, AResultWithAValueOfAnotherKindIsRefused) {
    for (const char* text : {
             R"({"JsonResult":{"StatusCode":0}})",
             R"({"JsonResult":{"TransacitonRequestDateTime":["x"]}})",
             R"({"JsonResult":{"ECRReferenceNumber":{"a":1}}})",
             R"({"JsonResult":[]})",
             R"({"API_Status":1})",
             R"({"EventName":false})",
             R"([])",
         }) {
        EXPECT_THROW(SwipeCardResponseModel::fromJson(RecordJson::parse(text)), WireError) << text;
    }
}

TEST(CardRecords, ABrandKeepsItsSchemeAsTextAndWritesBackWithoutIt) {
    // The scheme is turned into text whatever its kind, so the number 7 becomes "7". A null or
    // missing scheme becomes the word "null", which keeps it apart from an empty one.
    struct Case {
        const char* json;
        const char* scheme;
    } cases[] = {
        {R"({"cardSchemeID":"MC"})", "MC"},
        {R"({"cardSchemeID":7})", "7"},
        {R"({"cardSchemeID":null})", "null"},
        {R"({})", "null"},
        {R"({"cardSchemeID":""})", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BankTypeModel::fromJson(RecordJson::parse(c.json)).cardSchemeID, c.scheme) << c.json;

    const RecordJson full = RecordJson::parse(
        R"({"merchPgChargeId":11,"companyCode":"C101","branchCode":"B01","paymentBrand":"Visa","paymentBrandAr":"فيزا",)"
        R"("chargeCalcType":"PE","chargeCalcValue":1.5,"chargeConstantCalcType":"AM","chargeConstant":0,)"
        R"("taxCalcType":"PE","taxCalcValue":15,"cardSchemeID":"VC","imgUrl":"i.png","expenseAccCode":"E","status":"A"})");
    const BankTypeModel b = BankTypeModel::fromJson(full);
    EXPECT_EQ(b.chargeConstant, 0.0); // any number reads as a real
    RecordJson expected = full;
    // The scheme is read but not written back, so the expected text has to do without it.
    expected.erase("cardSchemeID");
    // The dumps are compared as text, where a whole number and a real differ: 0 is written back as
    // 0.0 and 15 as 15.0. The 1.5 in the input is a real already.
    expected["chargeConstant"] = 0.0;
    expected["taxCalcValue"] = 15.0;
    EXPECT_EQ(b.toJson().dump(), expected.dump());
    // Numbers are not read from text, so an id in quotes is an error.
    EXPECT_THROW(BankTypeModel::fromJson(RecordJson::parse(R"({"merchPgChargeId":"11"})")), WireError);
}

TEST_F(CardLinkTest, TheBrandListIsAskedForInArabicForTheMerchantAndKeepsItsOrder) {
    // The test sends nothing itself: the request was made when the fixture created the controller,
    // and exactly one is expected.
    const auto calls = backend->requestsTo(QStringLiteral("api/auth/erp/master/pg-brands/list"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].json().dump(), R"({"companyCode":"C101","status":"A","languageId":"3"})");
    QStringList names;
    // The brand name is optional in the model, while the scheme always holds a text; the last
    // brand shows a scheme of "7".
    for (const auto& b : *payment->bankListResponse.data) names << b.paymentBrand.value_or("") + "/" + b.cardSchemeID;
    EXPECT_EQ(names, (QStringList{"Visa/VC", "Mastercard/MC", "mada/P1", "American Express/7"}));
    EXPECT_FALSE(payment->bankListResponse.isLoading);
}

// Without a ready card terminal the bank tab lists the brands, each with the
// picture the backend hands out with it.
TEST_F(CardLinkTest, TheBrandTilesShowThePicturesServedWithTheBrands) {
    home->isTerminalReady.set(false);
    PaymentBankView view(payment);
    view.resize(800, 400);
    view.show();
    const auto pictures = view.findChildren<ImageContainer*>();
    ASSERT_EQ(pictures.size(), 4);
    for (ImageContainer* picture : pictures) {
        // Pictures load in the background. Settled only says that loading has ended, so whether it
        // succeeded is checked by the placeholder and the size.
        ASSERT_TRUE(waitUntil([&] { return picture->isSettled(); }));
        EXPECT_FALSE(picture->showsPlaceholder());
        EXPECT_EQ(picture->image().size(), QSize(120, 60));
    }
    // Each path must have been requested from the backend, so a picture from elsewhere would not
    // pass.
    for (const char* path : {"images/visa.png", "images/mastercard.png", "images/mada.png", "images/amex.png"})
        EXPECT_FALSE(backend->requestsTo(QString::fromLatin1(path)).isEmpty()) << path;
}

TEST_F(CardLinkTest, AFailedBrandListIsShownAndKeepsTheListItHad) {
    QStringList tags;
    // Records the tags of each update signal, to show which parts of the screen a fetch refreshes
    // and how often.
    QObject::connect(payment, &Controller::updated, payment, [&](const QStringList& t) { tags << t; });
    // Makes the backend turn the request down with this message, which has to reach the cashier
    // unchanged.
    backend->state()["card_brands"]["refuse"] = "Brands are being updated";
    runTask(payment->fetchBankData());
    ASSERT_EQ(feedback.calls().size(), 1);
    EXPECT_EQ(feedback.calls()[0].text, "Brands are being updated");
    EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED);
    EXPECT_EQ(payment->bankListResponse.data->size(), 4);
    EXPECT_FALSE(payment->bankListResponse.isLoading);
    // One fetch signals the bank list twice, even when it fails.
    EXPECT_EQ(tags, (QStringList{"bank-type", "bank-type"}));

    // A backend that cannot be reached: the till turns offline and says
    // that the server could not be reached.
    feedback.clear();
    // Destroys the test backend, so later requests find nobody listening.
    backend.reset();
    // The till's idle connection, closed under it, is found closed first: a
    // request sent on it could not tell whether the backend took it.
    EXPECT_FALSE(runTask(DioServices::probeBackend()));
    runTask(payment->fetchBankData());
    // The change to offline brings one toast and the failed request another, in that order.
    ASSERT_EQ(feedback.calls().size(), 2);
    EXPECT_EQ(feedback.calls()[0].title, trKey(QStringLiteral("you_are_offline_label")));
    EXPECT_EQ(feedback.calls()[1].text, trKey(QStringLiteral("server_unreachable_label")));
    EXPECT_EQ(payment->bankListResponse.data->size(), 4);

    // Known to be offline, as when the pay panel opens on an offline till:
    // nothing is asked and no toast covers the pay button.
    feedback.clear();
    // The fetch before this one may have signalled too, so the list is emptied to make the check
    // below cover only the next fetch.
    tags.clear();
    registered<CommonController>()->isOnline = false;
    runTask(payment->fetchBankData());
    EXPECT_TRUE(feedback.calls().isEmpty());
    // No update signal at all: an offline till leaves the fetch before it touches the list or its
    // loading state.
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_EQ(payment->bankListResponse.data->size(), 4);
}

TEST_F(CardLinkTest, TheResultsSchemeChoosesTheLastMatchingBrandOrKeepsTheChosenOne) {
    // The list holds "MC" twice to show that the last match wins, and a blank scheme to show what
    // a result without a scheme picks.
    payment->bankListResponse.data = QList<BankTypeModel>{
        brand(11, "VC", "Visa", "فيزا"), brand(12, "MC", "Master", "ماستر"), brand(13, "MC", "Master 2", "ماستر 2"),
        brand(14, "", "Blank", "فارغ"), brand(15, "AX", "Amex", "أمكس")};
    struct Case {
        std::optional<const char*> scheme; // nullopt: a result without "JsonResult"
        const char* chosen;
    } cases[] = {
        {"VC", "11 Visa"}, {"VD", "11 Visa"}, {"DM", "13 Master 2"}, {"MC", "13 Master 2"},
        {"AX", "15 Amex"}, {"ZZ", "1 Grid"}, {std::nullopt, "14 Blank"},
    };
    // "VD" leads to the "VC" brand and "DM" to "MC", where 13 wins over 12. "ZZ" matches nothing
    // and keeps "1 Grid". Without "JsonResult" the scheme counts as empty and finds the blank
    // brand, 14.
    for (const Case& c : cases) {
        // fetchPgId can change both the id and the brand name, so each case starts again from the
        // same choice.
        payment->selectedPgChargeId = "1";
        payment->paymentBrand = "Grid";
        RecordJson reply = PaymentTerminalAgent::approved(c.scheme.value_or("P1"));
        if (!c.scheme) reply.erase("JsonResult");
        home->swipeCardResponse = SwipeCardResponseModel::fromJson(reply);
        EXPECT_EQ(payment->fetchPgId() + " " + payment->paymentBrand, c.chosen) << c.scheme.value_or("(none)");
    }
    // Index 3 is the blank brand. With it gone and no response held, nothing can match, so the
    // chosen id has to stay "1".
    payment->bankListResponse.data->removeAt(3);
    home->swipeCardResponse.reset();
    payment->selectedPgChargeId = "1";
    EXPECT_EQ(payment->fetchPgId(), "1");
}
