/*
 * Pins down the JSON that the request and address models exchange, mostly by comparing dumped text
 * so that key order and nulls count as well as values. Request bodies depend on the model's fields
 * and on a process-wide current language, which LanguageGuard sets for a scope. Address tests
 * decode a reply, encode it again and check what was renamed, replaced or dropped on the way.
 * Malformed replies must end in WireError.
 */
#include "common/models/api_response.h"
#include "common/models/current_language.h"
#include "common/models/fetch_data_request_model.h"
#include "common/models/merchant_address_model.h"

#include <gtest/gtest.h>

namespace {

// Installs a fixed language id for its scope and clears the source on exit, even when an ASSERT
// returns early. The destructor installs an empty source rather than the previous one, so guards
// must not be nested: the end of an inner one would leave the outer scope without its id.
struct LanguageGuard {
    explicit LanguageGuard(int id) { setCurrentLanguageIdSource([id] { return id; }); }
    ~LanguageGuard() { setCurrentLanguageIdSource({}); }
};

// Gives the fields distinct values, so a serialiser that reads the wrong one shows up in the text.
// languageid stays unset, which makes the bodies fall back to the current language. Designated
// initialisers must follow the declaration order of the struct.
FetchDataRequestModel filled() {
    FetchDataRequestModel m{.companyCode = "C1",
                            .branchCode = "B1",
                            .status = "X",
                            .mobileNumber = "0551234567",
                            .customerName = "Sara",
                            .sortBy = "addDate",
                            .sortDirection = "DESC",
                            .reservationDate = "2024-05-01",
                            .reservationId = 77,
                            .returnId = "R9",
                            .tableId = 4,
                            .pageSize = 10,
                            .pageNumber = 2,
                            .queueNo = "Q3"};
    m.terminalId = "T1";
    m.promoCode = "PROMO";
    m.barcode = "CPN";
    m.posShiftId = "S5";
    m.cashierId = "C7";
    m.orderRefId = "REF";
    return m;
}

TEST(FetchDataRequestModel, EverySerialiserWritesItsKeysInOrder) {
    LanguageGuard english(1);
    const FetchDataRequestModel m = filled();
    struct Row {
        const char* name;
        Json body;
        const char* expected;
    };
    // Some bodies do not copy the model directly. The reservation list sends status "A" although
    // the model holds "X", merchantId is filled from companyCode, and toReturnDetails sends
    // language "3" while the guard supplies 1. The integer id from the guard appears as the string
    // "1".
    const Row rows[] = {
        {"toJson", m.toJson(), R"({"companyCode":"C1","branchCode":"B1","status":"X","terminalId":"T1","languageId":"1"})"},
        {"toJsonCompletedOrder", m.toJsonCompletedOrder(),
         R"({"companyCode":"C1","branchCode":"B1","pageSize":10,"pageNumber":2,"sortBy":"addDate","sortDirection":"DESC"})"},
        {"toJsonReservationList", m.toJsonReservationList(),
         R"({"companyCode":"C1","branchCode":"B1","status":"A","reservationDate":"2024-05-01"})"},
        {"toJsonPrinterCategory", m.toJsonPrinterCategory(), R"({"companyCode":"C1","languageId":"1"})"},
        {"toJsonCompanyCode", m.toJsonCompanyCode(), R"({"companyCode":"C1","branchCode":"B1","languageId":"1"})"},
        {"toJsonMerchantId", m.toJsonMerchantId(), R"({"merchantId":"C1","languageId":"1"})"},
        {"tojsonValidateCoupon", m.tojsonValidateCoupon(), R"({"companyCode":"C1","barcode":"CPN"})"},
        {"toJsonPromo", m.toJsonPromo(), R"({"companyCode":"C1","branchCode":"B1","promoCode":"PROMO","languageId":"1"})"},
        {"toJsonCustomerAdd", m.toJsonCustomerAdd(),
         R"({"companyCode":"C1","branchCode":"B1","mobileNo":"0551234567","customerName":"Sara","languageId":"1"})"},
        {"toJsonCustomer", m.toJsonCustomer(), R"({"companyCode":"C1","mobileNo":"0551234567"})"},
        {"toJsonCustomerCredit", m.toJsonCustomerCredit(),
         R"({"companyCode":"C1","branchCode":"B1","mobileNo":"0551234567","languageId":"1"})"},
        {"toReturnDetails", m.toReturnDetails(), R"({"companyCode":"C1","branchCode":"B1","returnId":"R9","languageId":"3"})"},
        {"toJsonTableQueue", m.toJsonTableQueue(),
         R"({"companyCode":"C1","branchCode":"B1","mobileNo":"0551234567","custName":"Sara","tableId":4,"queueNo":"Q3"})"},
        {"toJsonStatusUpdate", m.toJsonStatusUpdate(),
         R"({"companyCode":"C1","branchCode":"B1","posTerminalId":"T1","posShiftId":"S5","cashierId":"C7","orderStatus":"X","orderRefId":"REF","languageId":"1"})"},
        {"toJsonCancelReservation", m.toJsonCancelReservation(),
         R"({"companyCode":"C1","branchCode":"B1","reservationId":77})"},
    };
    // Compares text rather than Json values so that the order of keys is checked too; the name
    // tells which row failed.
    for (const Row& r : rows) EXPECT_EQ(r.body.dump(), r.expected) << r.name;
}

TEST(FetchDataRequestModel, LanguageIdRuleAndUnsetFields) {
    FetchDataRequestModel m{.companyCode = "C1", .branchCode = "B1"};
    {
        LanguageGuard arabic(3);
        // Unset fields are written as null and their keys are kept.
        EXPECT_EQ(m.toJsonPromo().dump(), R"({"companyCode":"C1","branchCode":"B1","promoCode":null,"languageId":"3"})");
        EXPECT_EQ(m.toJsonCancelReservation().dump(), R"({"companyCode":"C1","branchCode":"B1","reservationId":null})");
        // A language set on the model wins over the current one here: the source gives 3, the
        // promo body now carries "1".
        m.languageid = "1";
        EXPECT_EQ(m.toJsonPromo()["languageId"], "1");
        EXPECT_EQ(m.toJsonCompanyCode()["languageId"], "3"); // always the current one
    }
    // With the current language at 1 and the model's own value reset, a "3" can come from neither
    // of them.
    LanguageGuard english(1);
    m.languageid.reset();
    EXPECT_EQ(m.toReturnDetails()["languageId"], "3"); // always "3"
    EXPECT_EQ(m.toJsonMerchantId()["languageId"], "1");
}

TEST(APIResponse, StartsWaitingForACall) {
    // A fresh response is neither loading nor failed, and its data is an empty optional rather
    // than an empty list.
    APIResponse<QStringList> r;
    EXPECT_EQ(r.status, 1000);
    EXPECT_EQ(r.message, "");
    EXPECT_FALSE(r.isError);
    EXPECT_FALSE(r.isLoading);
    EXPECT_FALSE(r.data.has_value());
    EXPECT_EQ(APIErrorResponse{}.statusCode, 500);
}

// Builds one nested address. A null pointer writes a bare JSON null for the country, while a
// string is put in quotes; languageId is a number here, not a string as in the request bodies.
Json local(const char* country) {
    return Json::parse(std::string(R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2",)"
                                   R"("city":"C","citySubDivision":"D","region":"R","country":)") +
                       (country ? "\"" + std::string(country) + "\"" : "null") + R"(,"languageId":3,"postalCode":"P"})");
}

TEST(ZatcaAddress, ReadsAndWritesTheSellerAddress) {
    Json reply = Json::parse(R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2",
        "city":"C","citySubDivision":"D","region":"R","country":"AE","postalCode":"P","shortCode":"SC"})");
    // Both entries start as "AE", so a change made only to the first one is visible below.
    reply["merchantAddressGlobal"] = Json::array({local("AE"), local("AE")});
    // This key and merchantAddressGlobalDetails carry different countries, EG and QA, to show
    // which one is used when both are present.
    reply["addressGlobal"] = local("EG");
    reply["merchantAddressGlobalDetails"] = local("QA");
    reply["merchantAddressV2"] = local(nullptr);
    const ZatcaAddress a = ZatcaAddress::fromJson(reply);
    EXPECT_EQ(a.shortCode, "SC");
    // Must hold before the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(a.addressGlobal);
    EXPECT_EQ(a.addressGlobal->country, "EG"); // "addressGlobal" wins

    const Json out = a.toJson();
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    // shortCode is read but not written back, and the addressGlobal block leaves under the key
    // merchantAddressGlobalDetails.
    EXPECT_EQ(keys, (std::vector<std::string>{"merchantId", "street", "buildingNumber", "plotIdentificationNumber",
                                              "city", "citySubDivision", "region", "country", "postalCode",
                                              "merchantAddressGlobal", "merchantAddressV2",
                                              "merchantAddressGlobalDetails"}));
    // Writing puts "SA" in the top level, the first list entry and merchantAddressV2. The second
    // list entry keeps AE and the details block keeps EG.
    EXPECT_EQ(out["country"], "SA");
    EXPECT_EQ(out["merchantAddressGlobal"][0]["country"], "SA");
    EXPECT_EQ(out["merchantAddressGlobal"][1]["country"], "AE");
    EXPECT_EQ(out["merchantAddressGlobalDetails"]["country"], "EG");
    EXPECT_EQ(out["merchantAddressV2"]["country"], "SA");
    EXPECT_EQ(out["merchantAddressV2"].dump(),
              R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C",)"
              R"("citySubDivision":"D","region":"R","country":"SA","languageId":3,"postalCode":"P"})");
    EXPECT_EQ(a.merchantAddressGlobal->at(0).country, "AE"); // the held address is untouched

    // Fallback key, empty list, nothing optional.
    Json second = Json::parse(R"({"merchantAddressGlobal":[]})");
    second["merchantAddressGlobalDetails"] = local("QA");
    const ZatcaAddress b = ZatcaAddress::fromJson(second);
    EXPECT_EQ(b.addressGlobal->country, "QA");
    // An empty list is still written as [], whereas a list absent from the reply is left out, as
    // the bare case shows.
    EXPECT_EQ(b.toJson()["merchantAddressGlobal"], Json::array());
    const Json bare = ZatcaAddress::fromJson(Json::object()).toJson();
    EXPECT_FALSE(bare.contains("merchantAddressGlobal"));
    EXPECT_FALSE(bare.contains("merchantAddressGlobalDetails"));
    EXPECT_FALSE(bare.contains("shortCode"));

    // A wrong type is an error, not a missing value: a number where text belongs, then an object
    // where a list belongs.
    EXPECT_THROW(ZatcaAddress::fromJson(Json::parse(R"({"city":5})")), WireError);
    EXPECT_THROW(ZatcaAddress::fromJson(Json::parse(R"({"merchantAddressGlobal":{}})")), WireError);
}

TEST(MerchantAddress, WritesPostalCodeBeforeCountry) {
    // Neither address sets a country, yet the outer one writes "SA" and the nested one null. The
    // nested block also keeps country before postalCode, the reverse of the outer order.
    MerchantAddressGlobalDetails details;
    details.city = "الرياض";
    MerchantAddress m{.merchantId = "M", .city = "Riyadh", .postalCode = "12214", .merchantAddressGlobalDetails = details};
    EXPECT_EQ(m.toJson().dump(),
              R"({"merchantId":"M","street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":"Riyadh",)"
              R"("citySubDivision":null,"region":null,"postalCode":"12214","country":"SA","merchantAddressGlobalDetails":)"
              R"({"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":"الرياض",)"
              R"("citySubDivision":null,"region":null,"country":null,"postalCode":null}})");
}

TEST(ZatcaDeviceListData, DecodesTheListAndNeverWritesItsSecrets) {
    // The second entry has only an id, so the other keys may be missing from a reply.
    const auto list = zatcaDeviceListFromJson(QString::fromUtf8(
        R"([{"id":11,"merchantId":"M","userName":"u","password":"pw","companyCode":"C","branchCode":"B","requestId":9,)"
        R"("message":"ok","zatcaApiMode":"DEV","apiStatus":"ACTIVE","csid":"cs","deviceId":"d","secret":"sec",)"
        R"("validTo":"2030","privateKey":"pk"},{"id":12}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].password, "pw"); // held in memory for the e-invoice step
    EXPECT_EQ(list[0].privateKey, "pk");
    EXPECT_EQ(list[1].id, 12);
    // password, secret and privateKey keep their keys but are written as null, so the output
    // cannot be decoded back into a full entry.
    EXPECT_EQ(list[0].toJson().dump(),
              R"({"id":11,"merchantId":"M","userName":"u","password":null,"companyCode":"C","branchCode":"B",)"
              R"("requestId":9,"message":"ok","zatcaApiMode":"DEV","apiStatus":"ACTIVE","csid":"cs","deviceId":"d",)"
              R"("secret":null,"validTo":"2030","privateKey":null})");
    // The text "11" is not converted to a number, and a single object is not accepted as a list of
    // one.
    EXPECT_THROW(zatcaDeviceListFromJson(R"([{"id":"11"}])"), WireError);
    EXPECT_THROW(zatcaDeviceListFromJson(R"({"id":11})"), WireError);
}

} // namespace
