#pragma once

#include "common/models/reply_envelope.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

namespace rt {
template <typename R> class Table;
}


// The password sign-in request, and unchanged one saved user of this PC.
struct LoginRequestModal {
    OptText grantType; // "password" for a sign-in
    OptText username;
    OptText password;
    OptText encUserName;   // never set by the till
    OptText encPassword;   // never set by the till
    OptText fingerEnabled; // "Y" or "N"
    OptText languageId;    // "1" English, "3" Arabic
    OptText rememberMe;    // "Y" or "N"

    static const rt::Table<LoginRequestModal>& fields();
    // All eight keys; unset ones as null.
    Json toJson() const;
    // The saved-user reading: the encrypted fields stay unset.
    static LoginRequestModal fromJson(const Json& json);
    bool operator==(const LoginRequestModal&) const = default;
};

// {"username": name}
struct UserInfoRequestModel {
    OptText userName;
    static const rt::Table<UserInfoRequestModel>& fields();
    Json toJson() const;
};

// The token renewal body: "grant_type" then "refresh_token".
struct TokenRequestModal {
    OptText refreshToken;
    OptText grantType;
    static const rt::Table<TokenRequestModal>& fields();
    Json toJson() const;
};

// The device-binding body.
struct DeviceRequestModel {
    OptText merchantUserId;
    OptText userType;
    OptText fcmKeyMob;
    OptText deviceId;
    OptText deviceType;
    OptText imeiNo;
    OptText udid;
    static const rt::Table<DeviceRequestModel>& fields();
    Json toJson() const;
};

namespace generate_token_model {
// The token pair and the user it belongs to.
struct Data {
    OptText accessToken;  // "access_token"
    OptText tokenType;    // "token_type"
    OptText refreshToken; // "refresh_token"
    OptText expiresIn;    // "expires_in", a text
    OptText userType;
    OptText userId;
    OptText userName;
    static const rt::Table<Data>& fields();
    static Data fromJson(const Json& json);
    Json toJson() const;
};
} // namespace generate_token_model

// The reply of the token request.
using GenerateTokenResponse = ReplyEnvelope<generate_token_model::Data>;
