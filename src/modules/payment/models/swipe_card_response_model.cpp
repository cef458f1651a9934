/*
 * Turns the payment terminal's card reply into typed optionals and back, and decides whether the
 * sale was approved. One key table drives the inner result: a key's position there is also its
 * slot in the fields array, so lookup, reading and writing agree on the order without further
 * mapping. The outer reply goes through a record table whose custom row hands the nested object to
 * JsonResult's own fromJson and toJson. isApproved then reads both levels.
 */
#include "modules/payment/models/swipe_card_response_model.h"

#include "common/models/record_table.h"

#include <cstring>

namespace {

// Linear search that compares characters, not pointers, so a key built elsewhere matches too. The
// -1 for an unknown key must be tested before it is cast to an array index.
int indexOf(const char* key) {
    const auto& keys = JsonResult::keys();
    for (int i = 0; i < JsonResult::kFieldCount; ++i)
        if (std::strcmp(keys[std::size_t(i)], key) == 0) return i;
    return -1;
}

// Only a missing text is skipped: an empty one that is present still gets its key.
void putText(Json& o, const char* key, const OptText& text) { if (text) o[key] = wire::toStd(*text); }

} // namespace

const std::array<const char*, JsonResult::kFieldCount>& JsonResult::keys() {
    // Reordering these names also changes which slot of fields each one means. kFieldCount has to
    // change with the list: one name too few still compiles and leaves a null pointer, which
    // strcmp in indexOf would read.
    static const std::array<const char*, kFieldCount> k = {
        "StatusCode",
        "MerchantNameEnglish",
        "MerchantNameArabic",
        "MerchantAddress1English",
        "MerchantAddress2English",
        "MerchantAddress1Arabic",
        "MerchantAddress2Arabic",
        "download_phone",
        "TransactionDateTime",
        "TransacitonRequestDateTime",
        "TransactionResponseDateTime",
        "BankId",
        "CardAcceptorIdCode",
        "CardAcceptorTerminalId",
        "TerminalVersion",
        "CardAcceptorBusinessCode",
        "TransactionSTAN",
        "RetrievalReferenceNumber",
        "CardSchemeID",
        "CardNameArabic",
        "CardNameEnglish",
        "CardScheme",
        "PrimaryAccountNumber",
        "CardExpiryDate",
        "TransactionTypeArabic",
        "TransactionTypeEnglish",
        "TransactionAmount",
        "TransactionResponseEnglish",
        "TransactionResponseArabic",
        "TransactionResultReasonEnglish",
        "TransactionResultReasonArabic",
        "ResponseCodeDescription",
        "TransactionAuthCode",
        "TerminalModel",
        "POSEntryMode",
        "TransactionResponse",
        "AID",
        "TVR",
        "TSI",
        "CVMResult",
        "CryptResult",
        "ApplicationCryptogram",
        "KID",
        "ECRReferenceNumber",
    };
    return k;
}

OptText JsonResult::value(const char* key) const {
    const int i = indexOf(key);
    return i < 0 ? std::nullopt : fields[std::size_t(i)];
}

void JsonResult::setValue(const char* key, OptText text) {
    const int i = indexOf(key);
    // An unknown key is dropped without a sign to the caller; nullopt under a known key clears
    // that field.
    if (i >= 0) fields[std::size_t(i)] = std::move(text);
}

JsonResult JsonResult::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("the card result is not an object");
    JsonResult r;
    for (int i = 0; i < kFieldCount; ++i) r.fields[std::size_t(i)] = wire::text(json, keys()[std::size_t(i)]);
    return r;
}

Json JsonResult::toJson() const {
    Json o = Json::object();
    for (int i = 0; i < kFieldCount; ++i) putText(o, keys()[std::size_t(i)], fields[std::size_t(i)]);
    return o;
}

namespace {

// A result of another kind than an object fails with the result's own text.
void readCardResult(SwipeCardResponseModel& m, const Json& json, const char* key, unsigned) {
    if (const Json* result = wire::member(json, key)) m.jsonResult = JsonResult::fromJson(*result);
}
void writeCardResult(const SwipeCardResponseModel& m, Json& o, const char* key, unsigned) {
    if (m.jsonResult) o[key] = m.jsonResult->toJson();
}
constexpr rt::Ops<SwipeCardResponseModel> kCardResult{&readCardResult, &writeCardResult, nullptr, nullptr, nullptr};

const rt::Table<SwipeCardResponseModel>& cardReplyFields() {
    using F = rt::Row<SwipeCardResponseModel>;
    static const rt::Field<SwipeCardResponseModel> rows[] = {
        F::text("API_Status", -1, &SwipeCardResponseModel::apiStatus, rt::Omit),
        F::text("EventName", -1, &SwipeCardResponseModel::eventName, rt::Omit),
        F::custom("JsonResult", -1, kCardResult),
    };
    static const rt::Table<SwipeCardResponseModel> table(rt::notObjectText("the card reply is not an object"),
                                                         rows);
    return table;
}

} // namespace

SwipeCardResponseModel SwipeCardResponseModel::fromJson(const Json& json) {
    return rt::fromJson(cardReplyFields(), json);
}

Json SwipeCardResponseModel::toJson() const { return rt::toJson(cardReplyFields(), *this); }

// Each optional is tested before it is read, so a reply without a status or a result is simply not
// approved. "success" with "00" gives true; "SUCCESS" with "05" gives false, and so does a result
// lacking its status code, since nullopt is unequal to "00".
bool SwipeCardResponseModel::isApproved() const {
    return apiStatus && apiStatus->compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) == 0 &&
           jsonResult && jsonResult->statusCode() == QStringLiteral("00");
}
