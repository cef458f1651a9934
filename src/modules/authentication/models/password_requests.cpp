#include "modules/authentication/models/password_requests.h"

namespace {
Json textJson(const OptText& value) { return value ? Json(wire::toStd(*value)) : Json(nullptr); }

// A text, or the decimal text of a number; other kinds give none.
OptText textOrNumber(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return wire::toQString(v->get<std::string>());
    if (v->is_number()) return wire::textForm(*v);
    return std::nullopt;
}
} // namespace

Json ForgotRequestModel::toJson() const {
    Json j = Json::object();
    j["userName"] = textJson(userName);
    return j;
}

SendOtpResponseModel SendOtpResponseModel::fromJson(const Json& json) {
    SendOtpResponseModel m;
    if (!json.is_object()) return m;
    m.smsTxnNo = textOrNumber(json, "smsTxnNo");
    m.responseStatus = textOrNumber(json, "responseStatus");
    m.responseCode = textOrNumber(json, "responseCode");
    m.responseMsg = textOrNumber(json, "responseMsg");
    return m;
}

Json SendOtpResponseModel::toJson() const {
    Json j = Json::object();
    j["smsTxnNo"] = textJson(smsTxnNo);
    j["responseStatus"] = textJson(responseStatus);
    j["responseCode"] = textJson(responseCode);
    j["responseMsg"] = textJson(responseMsg);
    return j;
}

Json SetNewPasswordRequestModel::toJson() const {
    Json j = Json::object();
    j["userName"] = textJson(userName);
    j["password"] = textJson(password);
    j["smsTxnNo"] = textJson(smsTxnNo);
    j["otp"] = textJson(otp);
    return j;
}

Json ReSendOtpRequestModel::toJson() const {
    Json j = Json::object();
    j["smsTxnNo"] = textJson(smsTxnNo);
    return j;
}

Json ChangePasswordRequestModel::toJson() const {
    Json j = Json::object();
    j["userId"] = textJson(userId);
    j["userPassword"] = textJson(userPassword);
    j["oldPassword"] = textJson(oldPassword);
    return j;
}
