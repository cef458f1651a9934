// The seller address records' JSON texts and error texts, fixed: one input
// holding every member any of them reads, and each record written from it,
// from an empty object and unset.
#include "common/models/current_language.h"
#include "common/models/fetch_data_request_model.h"
#include "common/models/merchant_address_model.h"
#include "common/models/reply_envelope.h"
#include "crenn/binary_reader.h"
#include "record_texts.h"
#include "crenn/type_registry.h"
#include "modules/sales/models/order_init_response_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace common_record_texts {

// Three members are numbers (id, requestId, languageId) and the rest are texts. Each value is
// different, so a record that writes one member under another's key gives a text that does not
// match. shortCode is in the input but in none of the expected texts, so a record that began to
// write it would be noticed.
const char* const kAddress =
    R"({"id":4,"merchantId":"M","userName":"U","password":"pw","companyCode":"CC","branchCode":"BC","requestId":9,
    "message":"ok","zatcaApiMode":"SIM","apiStatus":"ACTIVE","csid":"cs","deviceId":"dv","secret":"se",
    "validTo":"2030","privateKey":"pk","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C",
    "citySubDivision":"D","region":"R","country":"AE","languageId":3,"postalCode":"P","shortCode":"SC"})";

// The country marks where an address came from. The top level and addressGlobal say AE, while
// merchantAddressGlobalDetails and merchantAddressV2 say QA, and the list holds one of each. The
// addresses are otherwise the same, so giving them the same country would hide which source a
// record picked.
Json everything() {
    const Json flat = Json::parse(kAddress);
    Json j = flat;
    // A separate copy, so that changing its country leaves flat at AE for the members filled from
    // it below.
    Json second = flat;
    second["country"] = "QA";
    j["merchantAddressGlobal"] = Json::array({flat, second});
    j["addressGlobal"] = flat;
    j["merchantAddressGlobalDetails"] = second;
    j["merchantAddressV2"] = second;
    return j;
}

using record_texts::check;
using record_texts::guarded;
using record_texts::Texts;

// Record R read from every member, from an empty object, from values that
// are not objects and from a member of the wrong kind, and written unset.
template <typename R> void pin(Texts& out, const std::string& name, const Json& full) {
    // The "kind" object serves all the records at once. The address records stop at street, which
    // must be a text, and ZatcaDeviceListData, which has no street, stops at id, which must be an
    // integer. The word "read" becomes the recorded text if a bad input is accepted, and so fails
    // the comparison instead of passing unnoticed.
    for (const auto& [what, input] : {std::pair{"not object", Json::array({1})}, std::pair{"null", Json()},
                                      std::pair{"kind", Json::parse(R"({"street":5,"id":"x"})")}})
        out.push_back({name + " " + what, guarded([&] { (void)R::fromJson(input); return std::string("read"); })});
    // Reading and writing both run inside guarded, so a record that refuses the full input is
    // recorded as an "error: " text beside the other results.
    out.push_back({name + " json full", guarded([&] { return record_texts::jsonText(R::fromJson(full).toJson()); })});
    // An empty object has to read without error. For the five records pinned here its text equals
    // that of an unset record, which means that a missing member leaves the default in place, SA
    // for the country of an address and null elsewhere.
    out.push_back({name + " json empty", guarded([&] { return record_texts::jsonText(R::fromJson(Json::object()).toJson()); })});
    // Nothing is read here, so R needs a default constructor and its defaults are what is written.
    // It is not guarded, since a default record is expected to write without failing.
    out.push_back({name + " json unset", record_texts::jsonText(R().toJson())});
}

// The results are gathered in t and compared at the end in one call. The expected texts stand in
// the order in which the results are pushed, so a new case is easiest to follow when its text goes
// at the matching place in the list.
TEST(CommonRecordTexts, SellerAddress) {
    Texts t;
    pin<ZatcaDeviceListData>(t, "ZatcaDeviceListData", everything());
    pin<MerchantAddressGlobal>(t, "MerchantAddressGlobal", everything());
    pin<AddressGlobal>(t, "AddressGlobal", everything());
    pin<MerchantAddressV2>(t, "MerchantAddressV2", everything());
    pin<ZatcaAddress>(t, "ZatcaAddress", everything());
    // ZatcaAddress fills its merchantAddressGlobalDetails from addressGlobal when that is present.
    // In the full input this gives AE. With addressGlobal erased, the input's own
    // merchantAddressGlobalDetails is used instead and the country becomes QA, which is the one
    // difference between the two expected texts.
    Json fallback = everything();
    fallback.erase("addressGlobal");
    t.push_back({"ZatcaAddress details only", guarded([&] { return record_texts::jsonText(ZatcaAddress::fromJson(fallback).toJson()); })});
    Json lists = Json::object();
    // An empty list is kept and written as []. It differs from a missing list, for which the key
    // is left out, as the "json empty" text of ZatcaAddress shows.
    lists["merchantAddressGlobal"] = Json::array();
    t.push_back({"ZatcaAddress empty list", guarded([&] { return record_texts::jsonText(ZatcaAddress::fromJson(lists).toJson()); })});
    // The list itself is of the right kind but its element is a number. One bad element fails the
    // whole ZatcaAddress, with the message of the address record and not one that names the list.
    lists["merchantAddressGlobal"] = Json::array({1});
    t.push_back({"ZatcaAddress element", guarded([&] { return record_texts::jsonText(ZatcaAddress::fromJson(lists).toJson()); })});
    // The same key holding an object is refused, and this time the message names the key and both
    // kinds. It is not taken for a list of one address.
    lists["merchantAddressGlobal"] = Json::object();
    t.push_back({"ZatcaAddress list kind", guarded([&] { return record_texts::jsonText(ZatcaAddress::fromJson(lists).toJson()); })});
    // Three members are unusual at once, so the text also fixes which one is reported. The null
    // addressGlobal counts as missing and raises nothing, the reader goes on to
    // merchantAddressGlobalDetails, and its number 5 is the error. The list in merchantAddressV2
    // is not reported ahead of it.
    lists = Json::parse(R"({"merchantAddressV2":[],"addressGlobal":null,"merchantAddressGlobalDetails":5})");
    t.push_back({"ZatcaAddress object kinds", guarded([&] { return record_texts::jsonText(ZatcaAddress::fromJson(lists).toJson()); })});
    // This reader takes the reply as text, so the list is dumped before it is passed in. The
    // second element is an empty object, which still gives a record, with null for each member.
    t.push_back({"ZatcaDeviceList", guarded([&] {
                     std::string out;
                     // The records' texts are joined with nothing between them, hence the "}{" in
                     // the middle of the expected text. Their order in the list is fixed by it
                     // too.
                     for (const ZatcaDeviceListData& d :
                          zatcaDeviceListFromJson(wire::dump(Json::array({Json::parse(kAddress), Json::object()}))))
                         out += record_texts::jsonText(d.toJson());
                     return out;
                 })});
    // An object is refused with an error of its own. If it were taken as an empty list the
    // recorded text would be "0".
    t.push_back({"ZatcaDeviceList not list", guarded([&] { return std::to_string(zatcaDeviceListFromJson("{}").size()); })});
    // The one element is itself a list. It fails the whole read with the record's message; it is
    // not skipped, which would give the text "0".
    t.push_back({"ZatcaDeviceList element", guarded([&] { return std::to_string(zatcaDeviceListFromJson("[[]]").size()); })});

    MerchantAddress address;
    // Written before any member is set, so this has to stay above the assignments. The unset
    // address writes SA as its country and null for its details, where ZatcaAddress leaves that
    // key out.
    t.push_back({"MerchantAddress json unset", record_texts::jsonText(address.toJson())});
    // Unlike the address that holds it, the details record has no default country and writes null.
    t.push_back({"MerchantAddressGlobalDetails json unset", record_texts::jsonText(MerchantAddressGlobalDetails().toJson())});
    // The address gets capitals and the details get small letters for the same members, with AE
    // against QA for the country, so a value taken from the wrong one of the two shows in the
    // text.
    address.merchantId = "M";
    address.street = "S";
    address.buildingNumber = "1";
    address.plotIdentificationNumber = "2";
    address.city = "C";
    address.citySubDivision = "D";
    address.region = "R";
    address.postalCode = "P";
    address.country = "AE";
    MerchantAddressGlobalDetails details;
    details.street = "s";
    details.buildingNumber = "b";
    details.plotIdentificationNumber = "p";
    details.city = "c";
    details.citySubDivision = "d";
    details.region = "r";
    details.country = "QA";
    details.postalCode = "z";
    // Assigned after its members are set, so that the nested object in the address and the details
    // written alone below carry the same values.
    address.merchantAddressGlobalDetails = details;
    t.push_back({"MerchantAddress json full", record_texts::jsonText(address.toJson())});
    t.push_back({"MerchantAddressGlobalDetails json full", record_texts::jsonText(details.toJson())});
    // Some texts differ from their input on purpose of the comparison and should not be
    // "corrected" from kAddress. ZatcaDeviceListData writes null for password, secret and
    // privateKey although the input holds pw, se and pk. ZatcaAddress writes SA for its own
    // country and for the first address of its list where the input has AE, while the second
    // address keeps QA. The order of the keys is part of the text, and MerchantAddress has
    // postalCode before country where the details have it after.
    check(t, {
        {"ZatcaDeviceListData not object", R"(error: ZatcaDeviceListData: not an object)"},
        {"ZatcaDeviceListData null", R"(error: ZatcaDeviceListData: not an object)"},
        {"ZatcaDeviceListData kind", R"(error: "id": expected an integer, got string)"},
        {"ZatcaDeviceListData json full", R"({"id":4,"merchantId":"M","userName":"U","password":null,"companyCode":"CC","branchCode":"BC","requestId":9,"message":"ok","zatcaApiMode":"SIM","apiStatus":"ACTIVE","csid":"cs","deviceId":"dv","secret":null,"validTo":"2030","privateKey":null})"},
        {"ZatcaDeviceListData json empty", R"({"id":null,"merchantId":null,"userName":null,"password":null,"companyCode":null,"branchCode":null,"requestId":null,"message":null,"zatcaApiMode":null,"apiStatus":null,"csid":null,"deviceId":null,"secret":null,"validTo":null,"privateKey":null})"},
        {"ZatcaDeviceListData json unset", R"({"id":null,"merchantId":null,"userName":null,"password":null,"companyCode":null,"branchCode":null,"requestId":null,"message":null,"zatcaApiMode":null,"apiStatus":null,"csid":null,"deviceId":null,"secret":null,"validTo":null,"privateKey":null})"},
        {"MerchantAddressGlobal not object", R"(error: address: not an object)"},
        {"MerchantAddressGlobal null", R"(error: address: not an object)"},
        {"MerchantAddressGlobal kind", R"(error: "street": expected a text, got number)"},
        {"MerchantAddressGlobal json full", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"AE","languageId":3,"postalCode":"P"})"},
        {"MerchantAddressGlobal json empty", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"MerchantAddressGlobal json unset", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"AddressGlobal not object", R"(error: address: not an object)"},
        {"AddressGlobal null", R"(error: address: not an object)"},
        {"AddressGlobal kind", R"(error: "street": expected a text, got number)"},
        {"AddressGlobal json full", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"AE","languageId":3,"postalCode":"P"})"},
        {"AddressGlobal json empty", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"AddressGlobal json unset", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"MerchantAddressV2 not object", R"(error: address: not an object)"},
        {"MerchantAddressV2 null", R"(error: address: not an object)"},
        {"MerchantAddressV2 kind", R"(error: "street": expected a text, got number)"},
        {"MerchantAddressV2 json full", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"AE","languageId":3,"postalCode":"P"})"},
        {"MerchantAddressV2 json empty", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"MerchantAddressV2 json unset", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","languageId":null,"postalCode":null})"},
        {"ZatcaAddress not object", R"(error: ZatcaAddress: not an object)"},
        {"ZatcaAddress null", R"(error: ZatcaAddress: not an object)"},
        {"ZatcaAddress kind", R"(error: "street": expected a text, got number)"},
        {"ZatcaAddress json full", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"SA","postalCode":"P","merchantAddressGlobal":[{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"SA","languageId":3,"postalCode":"P"},{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"QA","languageId":3,"postalCode":"P"}],"merchantAddressV2":{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"QA","languageId":3,"postalCode":"P"},"merchantAddressGlobalDetails":{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"AE","languageId":3,"postalCode":"P"}})"},
        {"ZatcaAddress json empty", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","postalCode":null})"},
        {"ZatcaAddress json unset", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","postalCode":null})"},
        {"ZatcaAddress details only", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"SA","postalCode":"P","merchantAddressGlobal":[{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"SA","languageId":3,"postalCode":"P"},{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"QA","languageId":3,"postalCode":"P"}],"merchantAddressV2":{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"QA","languageId":3,"postalCode":"P"},"merchantAddressGlobalDetails":{"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","country":"QA","languageId":3,"postalCode":"P"}})"},
        {"ZatcaAddress empty list", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":"SA","postalCode":null,"merchantAddressGlobal":[]})"},
        {"ZatcaAddress element", R"(error: address: not an object)"},
        {"ZatcaAddress list kind", R"(error: "merchantAddressGlobal": expected a list, got object)"},
        {"ZatcaAddress object kinds", R"(error: "merchantAddressGlobalDetails": expected an object, got number)"},
        {"ZatcaDeviceList", R"({"id":4,"merchantId":"M","userName":"U","password":null,"companyCode":"CC","branchCode":"BC","requestId":9,"message":"ok","zatcaApiMode":"SIM","apiStatus":"ACTIVE","csid":"cs","deviceId":"dv","secret":null,"validTo":"2030","privateKey":null}{"id":null,"merchantId":null,"userName":null,"password":null,"companyCode":null,"branchCode":null,"requestId":null,"message":null,"zatcaApiMode":null,"apiStatus":null,"csid":null,"deviceId":null,"secret":null,"validTo":null,"privateKey":null})"},
        {"ZatcaDeviceList not list", R"(error: ZATCA device list: not a list)"},
        {"ZatcaDeviceList element", R"(error: ZatcaDeviceListData: not an object)"},
        {"MerchantAddress json unset", R"({"merchantId":null,"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"postalCode":null,"country":"SA","merchantAddressGlobalDetails":null})"},
        {"MerchantAddressGlobalDetails json unset", R"({"street":null,"buildingNumber":null,"plotIdentificationNumber":null,"city":null,"citySubDivision":null,"region":null,"country":null,"postalCode":null})"},
        {"MerchantAddress json full", R"({"merchantId":"M","street":"S","buildingNumber":"1","plotIdentificationNumber":"2","city":"C","citySubDivision":"D","region":"R","postalCode":"P","country":"AE","merchantAddressGlobalDetails":{"street":"s","buildingNumber":"b","plotIdentificationNumber":"p","city":"c","citySubDivision":"d","region":"r","country":"QA","postalCode":"z"}})"},
        {"MerchantAddressGlobalDetails json full", R"({"street":"s","buildingNumber":"b","plotIdentificationNumber":"p","city":"c","citySubDivision":"d","region":"r","country":"QA","postalCode":"z"})"},
    });
}

// Every body the common request writes, unset and with every member set.
TEST(CommonRecordTexts, FetchDataRequest) {
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so reordering the struct means reordering this list. The values all differ, which lets the
    // expected texts show which member fills which key. reservationId, returnId, tableId and
    // queueNo are Json values, given here as a whole number, a text, a list and a fraction to show
    // that each is written as the kind it was given.
    FetchDataRequestModel full{.companyCode = "CC",
                               .branchCode = "BC",
                               .status = "S",
                               .terminalId = "T",
                               .mobileNumber = "0500",
                               .customerName = "N",
                               .promoCode = "P",
                               .barcode = "B",
                               .sortBy = "SB",
                               .sortDirection = "SD",
                               .reservationDate = "RD",
                               .languageid = "2",
                               .reservationId = Json(7),
                               .returnId = Json("R9"),
                               .tableId = Json::array({1}),
                               .posShiftId = "PS",
                               .cashierId = "CA",
                               .pageSize = 20,
                               .pageNumber = 3,
                               .queueNo = Json(2.5),
                               .orderRefId = "OR"};
    using Write = Json (FetchDataRequestModel::*)() const;
    // Each body is a const method without parameters, so one pointer type covers them and a single
    // loop can run them all. The name is repeated as text because it labels the results; a new
    // body needs a row here and two expected texts, one full and one unset.
    const std::pair<const char*, Write> bodies[] = {
        {"toJson", &FetchDataRequestModel::toJson},
        {"toJsonCompletedOrder", &FetchDataRequestModel::toJsonCompletedOrder},
        {"toJsonReservationList", &FetchDataRequestModel::toJsonReservationList},
        {"toJsonPrinterCategory", &FetchDataRequestModel::toJsonPrinterCategory},
        {"toJsonCompanyCode", &FetchDataRequestModel::toJsonCompanyCode},
        {"toJsonMerchantId", &FetchDataRequestModel::toJsonMerchantId},
        {"tojsonValidateCoupon", &FetchDataRequestModel::tojsonValidateCoupon},
        {"toJsonPromo", &FetchDataRequestModel::toJsonPromo},
        {"toJsonCustomerAdd", &FetchDataRequestModel::toJsonCustomerAdd},
        {"toJsonCustomer", &FetchDataRequestModel::toJsonCustomer},
        {"toJsonCustomerCredit", &FetchDataRequestModel::toJsonCustomerCredit},
        {"toReturnDetails", &FetchDataRequestModel::toReturnDetails},
        {"toJsonTableQueue", &FetchDataRequestModel::toJsonTableQueue},
        {"toJsonStatusUpdate", &FetchDataRequestModel::toJsonStatusUpdate},
        {"toJsonCancelReservation", &FetchDataRequestModel::toJsonCancelReservation},
    };
    // An unset language is the interface's: English here.
    setCurrentLanguageIdSource([] { return 1; });
    Texts t;
    for (const auto& [name, write] : bodies) {
        // The brackets around full.*write are required, because a call binds more tightly than the
        // .* operator.
        t.push_back({std::string(name) + " full", record_texts::jsonText((full.*write)())});
        // A new request is made for each body, so nothing set in full can reach the unset text.
        t.push_back({std::string(name) + " unset", record_texts::jsonText((FetchDataRequestModel().*write)())});
    }
    // The source is cleared once all the bodies are written and before they are compared, so the
    // language set here does not stay behind for later tests.
    setCurrentLanguageIdSource({});
    // The language tells three cases apart. Most bodies that carry one write the request's "2", or
    // "1" from the interface when it is unset. toReturnDetails writes "3" both times.
    // toJsonCompanyCode writes "1" even for the full request. toJsonReservationList likewise
    // writes status "A" although the request holds "S". Keys also differ from the members:
    // companyCode goes out as merchantId in toJsonMerchantId, and customerName as custName in
    // toJsonTableQueue.
    check(t, {
        {"toJson full", R"({"companyCode":"CC","branchCode":"BC","status":"S","terminalId":"T","languageId":"2"})"},
        {"toJson unset", R"({"companyCode":null,"branchCode":null,"status":null,"terminalId":null,"languageId":"1"})"},
        {"toJsonCompletedOrder full", R"({"companyCode":"CC","branchCode":"BC","pageSize":20,"pageNumber":3,"sortBy":"SB","sortDirection":"SD"})"},
        {"toJsonCompletedOrder unset", R"({"companyCode":null,"branchCode":null,"pageSize":null,"pageNumber":null,"sortBy":null,"sortDirection":null})"},
        {"toJsonReservationList full", R"({"companyCode":"CC","branchCode":"BC","status":"A","reservationDate":"RD"})"},
        {"toJsonReservationList unset", R"({"companyCode":null,"branchCode":null,"status":"A","reservationDate":null})"},
        {"toJsonPrinterCategory full", R"({"companyCode":"CC","languageId":"2"})"},
        {"toJsonPrinterCategory unset", R"({"companyCode":null,"languageId":"1"})"},
        {"toJsonCompanyCode full", R"({"companyCode":"CC","branchCode":"BC","languageId":"1"})"},
        {"toJsonCompanyCode unset", R"({"companyCode":null,"branchCode":null,"languageId":"1"})"},
        {"toJsonMerchantId full", R"({"merchantId":"CC","languageId":"2"})"},
        {"toJsonMerchantId unset", R"({"merchantId":null,"languageId":"1"})"},
        {"tojsonValidateCoupon full", R"({"companyCode":"CC","barcode":"B"})"},
        {"tojsonValidateCoupon unset", R"({"companyCode":null,"barcode":null})"},
        {"toJsonPromo full", R"({"companyCode":"CC","branchCode":"BC","promoCode":"P","languageId":"2"})"},
        {"toJsonPromo unset", R"({"companyCode":null,"branchCode":null,"promoCode":null,"languageId":"1"})"},
        {"toJsonCustomerAdd full", R"({"companyCode":"CC","branchCode":"BC","mobileNo":"0500","customerName":"N","languageId":"2"})"},
        {"toJsonCustomerAdd unset", R"({"companyCode":null,"branchCode":null,"mobileNo":null,"customerName":null,"languageId":"1"})"},
        {"toJsonCustomer full", R"({"companyCode":"CC","mobileNo":"0500"})"},
        {"toJsonCustomer unset", R"({"companyCode":null,"mobileNo":null})"},
        {"toJsonCustomerCredit full", R"({"companyCode":"CC","branchCode":"BC","mobileNo":"0500","languageId":"2"})"},
        {"toJsonCustomerCredit unset", R"({"companyCode":null,"branchCode":null,"mobileNo":null,"languageId":"1"})"},
        {"toReturnDetails full", R"({"companyCode":"CC","branchCode":"BC","returnId":"R9","languageId":"3"})"},
        {"toReturnDetails unset", R"({"companyCode":null,"branchCode":null,"returnId":null,"languageId":"3"})"},
        {"toJsonTableQueue full", R"({"companyCode":"CC","branchCode":"BC","mobileNo":"0500","custName":"N","tableId":[1],"queueNo":2.5})"},
        {"toJsonTableQueue unset", R"({"companyCode":null,"branchCode":null,"mobileNo":null,"custName":null,"tableId":null,"queueNo":null})"},
        {"toJsonStatusUpdate full", R"({"companyCode":"CC","branchCode":"BC","posTerminalId":"T","posShiftId":"PS","cashierId":"CA","orderStatus":"S","orderRefId":"OR","languageId":"2"})"},
        {"toJsonStatusUpdate unset", R"({"companyCode":null,"branchCode":null,"posTerminalId":null,"posShiftId":null,"cashierId":null,"orderStatus":null,"orderRefId":null,"languageId":"1"})"},
        {"toJsonCancelReservation full", R"({"companyCode":"CC","branchCode":"BC","reservationId":7})"},
        {"toJsonCancelReservation unset", R"({"companyCode":null,"branchCode":null,"reservationId":null})"},
    });
}

// A created order whose box record holds null (or nothing) for an amount or
// status that is never null fails to read, naming the field.
TEST(CommonRecordTexts, CreatedOrderStoredNulls) {
    // The reader is handed this registry and finds the order's adapter through it, so the adapter
    // has to be registered before the first read.
    TypeRegistryImpl registry;
    registry.registerAdapter(std::make_shared<OrderInitResponseModelAdapter>());
    // Turns a record written as hex digits into one line of text, either two of the fields read or
    // the type error. The two fields are deliveryStatus and promoTax, the last ones the cases
    // below fill.
    const auto read = [&](const std::string& hex) {
        // The reader is given a pointer into these bytes, so they are kept in a named variable
        // that lives as long as it does.
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
        BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
        // Only the type error becomes text. Any other exception leaves the lambda and fails the
        // test.
        try {
            const std::optional<OrderInitResponseModel> o = reader.read().as<OrderInitResponseModel>();
            return "read " + std::to_string(o->deliveryStatus) + " " + std::to_string(o->promoTax);
        } catch (const CrennTypeError& e) {
            return std::string("box error: ") + e.what();
        }
    };
    // Builds one stored real: the field's number, the tag 02, then the eight bytes of the value.
    // The other tags used below are 01 for a whole number and 00 for null, which has no bytes
    // after it.
    const auto real = [](const char* number, const char* value) { return std::string(number) + "02" + value; };
    // Sixteen hex digits are eight bytes, and all of them zero is the real 0.0.
    const std::string zero = "0000000000000000";
    // These four fields have to hold a value before the adapter gets as far as deliveryStatus.
    // Without them the error would name totalDiscountAmt again.
    const std::string amounts = real("08", zero.c_str()) + real("09", zero.c_str()) + real("0a", zero.c_str()) +
                                real("0c", zero.c_str());
    // Three more reals that have to be present before promoTax is reached.
    const std::string rest = real("1b", zero.c_str()) + real("24", zero.c_str()) + real("25", zero.c_str());
    // After 43 comes the number of fields, here none. A field that is missing gives the same
    // message as one stored as null, which is the case after it.
    EXPECT_EQ(read("4300"), "box error: Null is not a value of type double (field totalDiscountAmt).");
    EXPECT_EQ(read("43010800"), "box error: Null is not a value of type double (field totalDiscountAmt).");
    // Five fields: the four amounts and 0f, the delivery status, stored as null. promoTax is
    // missing as well, but the first field that fails is the one named.
    EXPECT_EQ(read("4305" + amounts + "0f00"), "box error: Null is not a value of type long long (field deliveryStatus).");
    // Nine fields: four amounts, the status, three reals and 26, which is promoTax and null here.
    // The count has to be changed along with the fields.
    EXPECT_EQ(read("4309" + amounts + "0f010000000000000040" + rest + "2600"),
              "box error: Null is not a value of type double (field promoTax).");
    // Both values are stored as little-endian reals. 0000000000000040 is 2.0, which the tag 01
    // turns into the whole number 2, and 000000000000f83f is 1.5, printed by to_string with six
    // decimals.
    EXPECT_EQ(read("4309" + amounts + "0f010000000000000040" + rest + real("26", "000000000000f83f")), "read 2 1.500000");
}

// The reply's code under each caller's rule: a fraction is cut, refused when
// not whole, or refused outright; numbers past qint64 stop at its ends.
TEST(CommonRecordTexts, ReplyResponseCode) {
    // The two ends at which a code outside the range of qint64 stops.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    using C = std::optional<qint64>;
    const std::nullopt_t none = std::nullopt;
    // One reply body with the result due under each of the three rules, in the order in which they
    // are checked below.
    struct Case {
        const char* body;
        C truncated, whole, integer;
    };
    // Integer goes by how the number is written, so 1.0 is refused there though Whole takes it.
    // Truncated cuts towards zero, so -1.5 gives -1 and not -2. 18446744073709551615 is written
    // without a fraction and is therefore still an integer, which stops at the top under all three
    // rules. 9223372036854775808.0 is one past the top and is stopped there too. A text, a
    // boolean, null, a missing key and a reply that is not an object give no code at all.
    const Case cases[] = {
        {R"({"responseCode":1})", 1, 1, 1},
        {R"({"responseCode":0})", 0, 0, 0},
        {R"({"responseCode":-3})", -3, -3, -3},
        {R"({"responseCode":1.0})", 1, 1, none},
        {R"({"responseCode":1.5})", 1, none, none},
        {R"({"responseCode":-1.5})", -1, none, none},
        {R"({"responseCode":"1"})", none, none, none},
        {R"({"responseCode":true})", none, none, none},
        {R"({"responseCode":null})", none, none, none},
        {R"({"code":1})", none, none, none},
        {R"([1])", none, none, none},
        {R"({"responseCode":18446744073709551615})", top, top, top},
        {R"({"responseCode":1e300})", top, top, none},
        {R"({"responseCode":-1e300})", bottom, bottom, none},
        {R"({"responseCode":9223372036854775808.0})", top, top, none},
    };
    for (const Case& c : cases) {
        const Json body = Json::parse(c.body);
        // The body is added to the message because all the cases share these three lines, and
        // without it a failure would not say which case it was.
        EXPECT_EQ(replyResponseCode(body, ReplyCodeRule::Truncated), c.truncated) << c.body;
        EXPECT_EQ(replyResponseCode(body, ReplyCodeRule::Whole), c.whole) << c.body;
        EXPECT_EQ(replyResponseCode(body, ReplyCodeRule::Integer), c.integer) << c.body;
    }
}

} // namespace common_record_texts
