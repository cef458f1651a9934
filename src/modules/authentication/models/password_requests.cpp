/*
 * Ties the password reset, code resend and password change bodies to their JSON keys. The request
 * records are only written, through their tables. The reply record is read by its own loop over
 * the same kind of table, with textOrNumber accepting either form of a value. The smsTxnNo key is
 * shared by that reply, the resend body and the new-password body.
 */
#include "modules/authentication/models/password_requests.h"

#include "common/models/record_table.h"

namespace {

constexpr rt::NotObject kPasswordNotObject = rt::notObject("");

// A text, or the decimal text of a number; other kinds give none.
OptText textOrNumber(const Json& object, const char* key) {
    // A missing key, a JSON null, a boolean, an array and an object all end as no value, so the
    // caller cannot tell them apart. The text "5512" and the number 5512 both give "5512".
    const Json* v = wire::member(object, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return wire::toQString(v->get<std::string>());
    if (v->is_number()) return wire::textForm(*v);
    return std::nullopt;
}

} // namespace

const rt::Table<ForgotRequestModel>& ForgotRequestModel::fields() {
    using F = rt::Row<ForgotRequestModel>;
    static const rt::Field<ForgotRequestModel> rows[] = {
        F::text("userName", -1, &ForgotRequestModel::userName),
    };
    static const rt::Table<ForgotRequestModel> table(kPasswordNotObject, rows);
    return table;
}

Json ForgotRequestModel::toJson() const { return rt::toJson(fields(), *this); }

// The WriteOnly flags affect toJson alone, because fromJson below walks the rows itself and does
// not look at them.
const rt::Table<SendOtpResponseModel>& SendOtpResponseModel::fields() {
    using F = rt::Row<SendOtpResponseModel>;
    using R = SendOtpResponseModel;
    static const rt::Field<R> rows[] = {
        F::text("smsTxnNo", -1, &R::smsTxnNo, rt::WriteOnly),
        F::text("responseStatus", -1, &R::responseStatus, rt::WriteOnly),
        F::text("responseCode", -1, &R::responseCode, rt::WriteOnly),
        F::text("responseMsg", -1, &R::responseMsg, rt::WriteOnly),
    };
    static const rt::Table<R> table(kPasswordNotObject, rows);
    return table;
}

// Every member is read as a text or a number's decimal text, and nothing in
// the reply fails it.
SendOtpResponseModel SendOtpResponseModel::fromJson(const Json& json) {
    SendOtpResponseModel m;
    // The first m is the record being filled, the second the row's member pointer. That pointer is
    // taken as a text without checking the row's kind, so each row of this table must stay a text
    // row. For {"smsTxnNo": 5512, "responseCode": "00"} the loop sets "5512" and "00" and leaves
    // the other two unset.
    for (const rt::Field<SendOtpResponseModel>& f : fields().rows())
        m.*f.m.text = textOrNumber(json, f.key);
    return m;
}

Json SendOtpResponseModel::toJson() const { return rt::toJson(fields(), *this); }

// This body names the user by userName and sends the password as "password", together with
// smsTxnNo and otp.
const rt::Table<SetNewPasswordRequestModel>& SetNewPasswordRequestModel::fields() {
    using F = rt::Row<SetNewPasswordRequestModel>;
    using R = SetNewPasswordRequestModel;
    static const rt::Field<R> rows[] = {
        F::text("userName", -1, &R::userName),
        F::text("password", -1, &R::password),
        F::text("smsTxnNo", -1, &R::smsTxnNo),
        F::text("otp", -1, &R::otp),
    };
    static const rt::Table<R> table(kPasswordNotObject, rows);
    return table;
}

Json SetNewPasswordRequestModel::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<ReSendOtpRequestModel>& ReSendOtpRequestModel::fields() {
    using F = rt::Row<ReSendOtpRequestModel>;
    static const rt::Field<ReSendOtpRequestModel> rows[] = {
        F::text("smsTxnNo", -1, &ReSendOtpRequestModel::smsTxnNo),
    };
    static const rt::Table<ReSendOtpRequestModel> table(kPasswordNotObject, rows);
    return table;
}

Json ReSendOtpRequestModel::toJson() const { return rt::toJson(fields(), *this); }

// Here the user goes by userId and the key is "userPassword", next to "oldPassword", so this body
// and the new-password one are not interchangeable.
const rt::Table<ChangePasswordRequestModel>& ChangePasswordRequestModel::fields() {
    using F = rt::Row<ChangePasswordRequestModel>;
    using R = ChangePasswordRequestModel;
    static const rt::Field<R> rows[] = {
        F::text("userId", -1, &R::userId),
        F::text("userPassword", -1, &R::userPassword),
        F::text("oldPassword", -1, &R::oldPassword),
    };
    static const rt::Table<R> table(kPasswordNotObject, rows);
    return table;
}

Json ChangePasswordRequestModel::toJson() const { return rt::toJson(fields(), *this); }
