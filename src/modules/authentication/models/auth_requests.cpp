/*
 * Ties the sign-in, user lookup, token renewal and device records to their JSON keys. Each record
 * has one table of rows that its fields() builds on the first call, and toJson and fromJson only
 * pass that table and the record to the shared rt functions. A key or direction is therefore
 * changed in the rows, not in the methods.
 */
#include "modules/authentication/models/auth_requests.h"

#include "common/models/record_table.h"
#include "common/models/reply_envelope_table.h"

namespace {
constexpr rt::NotObject kNotObject = rt::notObject("");
} // namespace

// Nine rows serve eight members, because fingerEnabled has one row for writing and one for
// reading, at different places. Writing thus uses eight rows and reading six, as the two enc rows
// are skipped. Dropping either flag on fingerEnabled would handle that key twice in one direction.
const rt::Table<LoginRequestModal>& LoginRequestModal::fields() {
    using F = rt::Row<LoginRequestModal>;
    using R = LoginRequestModal;
    // A saved user is read with the language before the fingerprint flag.
    static const rt::Field<R> rows[] = {
        F::text("grant_type", -1, &R::grantType),
        F::text("username", -1, &R::username),
        F::text("password", -1, &R::password),
        F::text("encPassword", -1, &R::encPassword, rt::WriteOnly),
        F::text("encUserName", -1, &R::encUserName, rt::WriteOnly),
        F::text("fingerEnabled", -1, &R::fingerEnabled, rt::WriteOnly),
        F::text("languageId", -1, &R::languageId),
        F::text("fingerEnabled", -1, &R::fingerEnabled, rt::ReadOnly),
        F::text("rememberMe", -1, &R::rememberMe),
    };
    // Both statics live until the program ends, so the returned reference stays valid and the rows
    // outlast the table. The language makes their first construction thread-safe.
    static const rt::Table<R> table(kNotObject, rows);
    return table;
}

Json LoginRequestModal::toJson() const { return rt::toJson(fields(), *this); }

// A record written with encPassword or encUserName set does not compare equal after being read
// back, since operator== covers all eight members and these two return unset.
LoginRequestModal LoginRequestModal::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// The key is "username" in lower case although the member is userName; the reset-code body uses
// "userName" instead.
const rt::Table<UserInfoRequestModel>& UserInfoRequestModel::fields() {
    using F = rt::Row<UserInfoRequestModel>;
    static const rt::Field<UserInfoRequestModel> rows[] = {
        F::text("username", -1, &UserInfoRequestModel::userName),
    };
    static const rt::Table<UserInfoRequestModel> table(kNotObject, rows);
    return table;
}

Json UserInfoRequestModel::toJson() const { return rt::toJson(fields(), *this); }

// The struct declares refreshToken first, but the rows put grant_type first, and the body follows
// the rows.
const rt::Table<TokenRequestModal>& TokenRequestModal::fields() {
    using F = rt::Row<TokenRequestModal>;
    static const rt::Field<TokenRequestModal> rows[] = {
        F::text("grant_type", -1, &TokenRequestModal::grantType),
        F::text("refresh_token", -1, &TokenRequestModal::refreshToken),
    };
    static const rt::Table<TokenRequestModal> table(kNotObject, rows);
    return table;
}

Json TokenRequestModal::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<DeviceRequestModel>& DeviceRequestModel::fields() {
    using F = rt::Row<DeviceRequestModel>;
    using R = DeviceRequestModel;
    static const rt::Field<R> rows[] = {
        F::text("merchantUserId", -1, &R::merchantUserId),
        F::text("userType", -1, &R::userType),
        F::text("fcmKeyMob", -1, &R::fcmKeyMob),
        F::text("deviceId", -1, &R::deviceId),
        F::text("deviceType", -1, &R::deviceType),
        F::text("imeiNo", -1, &R::imeiNo),
        F::text("udid", -1, &R::udid),
    };
    static const rt::Table<R> table(kNotObject, rows);
    return table;
}

Json DeviceRequestModel::toJson() const { return rt::toJson(fields(), *this); }

namespace generate_token_model {

// The first four keys use underscores and the last three camel case, so a key cannot be derived
// from its member's name by one rule.
const rt::Table<Data>& Data::fields() {
    using F = rt::Row<Data>;
    static const rt::Field<Data> rows[] = {
        F::text("access_token", -1, &Data::accessToken),   F::text("token_type", -1, &Data::tokenType),
        F::text("refresh_token", -1, &Data::refreshToken), F::text("expires_in", -1, &Data::expiresIn),
        F::text("userType", -1, &Data::userType),          F::text("userId", -1, &Data::userId),
        F::text("userName", -1, &Data::userName),
    };
    static const rt::Table<Data> table(kNotObject, rows);
    return table;
}

Data Data::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Data::toJson() const { return rt::toJson(fields(), *this); }

} // namespace generate_token_model

// Instantiated here because this file includes reply_envelope_table.h, which the header does not.
// It stands outside the namespace above, as an unqualified instantiation must be in the template's
// own namespace.
template struct ReplyEnvelope<generate_token_model::Data>;
