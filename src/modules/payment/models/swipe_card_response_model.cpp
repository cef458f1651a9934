#include "modules/payment/models/swipe_card_response_model.h"

#include <cstring>

namespace {

int indexOf(const char* key) {
    const auto& keys = JsonResult::keys();
    for (int i = 0; i < JsonResult::kFieldCount; ++i)
        if (std::strcmp(keys[std::size_t(i)], key) == 0) return i;
    return -1;
}

void putText(Json& o, const char* key, const std::optional<QString>& text) {
    if (text) o[key] = wire::toStd(*text);
}

} // namespace

const std::array<const char*, JsonResult::kFieldCount>& JsonResult::keys() {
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

std::optional<QString> JsonResult::value(const char* key) const {
    const int i = indexOf(key);
    return i < 0 ? std::nullopt : fields[std::size_t(i)];
}

void JsonResult::setValue(const char* key, std::optional<QString> text) {
    const int i = indexOf(key);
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

SwipeCardResponseModel SwipeCardResponseModel::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("the card reply is not an object");
    SwipeCardResponseModel m;
    m.apiStatus = wire::text(json, "API_Status");
    m.eventName = wire::text(json, "EventName");
    if (const Json* result = wire::member(json, "JsonResult")) m.jsonResult = JsonResult::fromJson(*result);
    return m;
}

Json SwipeCardResponseModel::toJson() const {
    Json o = Json::object();
    putText(o, "API_Status", apiStatus);
    putText(o, "EventName", eventName);
    if (jsonResult) o["JsonResult"] = jsonResult->toJson();
    return o;
}

bool SwipeCardResponseModel::isApproved() const {
    return apiStatus && apiStatus->compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) == 0 && jsonResult &&
           jsonResult->statusCode() == QStringLiteral("00");
}
