#pragma once

#include "modules/authentication/models/auth_requests.h"

// Body of the reset-code request: {"userName"}.
struct ForgotRequestModel {
    OptText userName;
    static const rt::Table<ForgotRequestModel>& fields();
    Json toJson() const;
};

// The reset-code reply's data. "smsTxnNo" is kept as text whatever its JSON
// kind (a number becomes its decimal text).
struct SendOtpResponseModel {
    OptText smsTxnNo;
    OptText responseStatus;
    OptText responseCode;
    OptText responseMsg;
    static const rt::Table<SendOtpResponseModel>& fields();
    static SendOtpResponseModel fromJson(const Json& json);
    Json toJson() const;
};

// Body of the new-password request.
struct SetNewPasswordRequestModel {
    OptText userName;
    OptText password;
    OptText smsTxnNo;
    OptText otp;
    static const rt::Table<SetNewPasswordRequestModel>& fields();
    Json toJson() const;
};

// Body of the code resend: {"smsTxnNo"}.
struct ReSendOtpRequestModel {
    OptText smsTxnNo;
    static const rt::Table<ReSendOtpRequestModel>& fields();
    Json toJson() const;
};

// Body of the password change of a signed-in user.
struct ChangePasswordRequestModel {
    OptText userId;
    OptText userPassword;
    OptText oldPassword;
    static const rt::Table<ChangePasswordRequestModel>& fields();
    Json toJson() const;
};
