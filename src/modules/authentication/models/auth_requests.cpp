#include "modules/authentication/models/auth_requests.h"

namespace {
Json j(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); }
Json j(const OptInt& v) { return v ? Json(*v) : Json(nullptr); }
void requireObject(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("expected an object, got ") + json.type_name());
}
} // namespace

Json LoginRequestModal::toJson() const {
    Json o = Json::object();
    o["grant_type"] = j(grantType);
    o["username"] = j(username);
    o["password"] = j(password);
    o["encPassword"] = j(encPassword);
    o["encUserName"] = j(encUserName);
    o["fingerEnabled"] = j(fingerEnabled);
    o["languageId"] = j(languageId);
    o["rememberMe"] = j(rememberMe);
    return o;
}

LoginRequestModal LoginRequestModal::fromJson(const Json& json) {
    requireObject(json);
    LoginRequestModal m;
    m.grantType = wire::text(json, "grant_type");
    m.username = wire::text(json, "username");
    m.password = wire::text(json, "password");
    m.languageId = wire::text(json, "languageId");
    m.fingerEnabled = wire::text(json, "fingerEnabled");
    m.rememberMe = wire::text(json, "rememberMe");
    return m;
}

Json UserInfoRequestModel::toJson() const { return Json{{"username", j(userName)}}; }

Json TokenRequestModal::toJson() const {
    Json o = Json::object();
    o["grant_type"] = j(grantType);
    o["refresh_token"] = j(refreshToken);
    return o;
}

Json DeviceRequestModel::toJson() const {
    Json o = Json::object();
    o["merchantUserId"] = j(merchantUserId);
    o["userType"] = j(userType);
    o["fcmKeyMob"] = j(fcmKeyMob);
    o["deviceId"] = j(deviceId);
    o["deviceType"] = j(deviceType);
    o["imeiNo"] = j(imeiNo);
    o["udid"] = j(udid);
    return o;
}

generate_token_model::Data generate_token_model::Data::fromJson(const Json& json) {
    requireObject(json);
    Data d;
    d.accessToken = wire::text(json, "access_token");
    d.tokenType = wire::text(json, "token_type");
    d.refreshToken = wire::text(json, "refresh_token");
    d.expiresIn = wire::text(json, "expires_in");
    d.userType = wire::text(json, "userType");
    d.userId = wire::text(json, "userId");
    d.userName = wire::text(json, "userName");
    return d;
}

Json generate_token_model::Data::toJson() const {
    Json o = Json::object();
    o["access_token"] = j(accessToken);
    o["token_type"] = j(tokenType);
    o["refresh_token"] = j(refreshToken);
    o["expires_in"] = j(expiresIn);
    o["userType"] = j(userType);
    o["userId"] = j(userId);
    o["userName"] = j(userName);
    return o;
}

GenerateTokenResponse GenerateTokenResponse::fromJson(const Json& json) {
    requireObject(json);
    GenerateTokenResponse r;
    r.responseCode = wire::integer(json, "responseCode");
    if (const Json* data = wire::object(json, "data")) r.data = generate_token_model::Data::fromJson(*data);
    r.message = wire::text(json, "message");
    r.statusCode = wire::integer(json, "statusCode");
    return r;
}

Json GenerateTokenResponse::toJson() const {
    Json o = Json::object();
    o["responseCode"] = j(responseCode);
    if (data) o["data"] = data->toJson();
    o["message"] = j(message);
    o["statusCode"] = j(statusCode);
    return o;
}
