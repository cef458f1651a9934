#pragma once

#include "modules/authentication/models/auth_requests.h"

// Body of the reset-code request: {"userName"}.
struct ForgotRequestModel {
    OptText userName;
    Json toJson() const;
};

// The reset-code reply's data. "smsTxnNo" is kept as text whatever its JSON
// kind (a number becomes its decimal text).
struct SendOtpResponseModel {
    OptText smsTxnNo;
    OptText responseStatus;
    OptText responseCode;
    OptText responseMsg;
    static SendOtpResponseModel fromJson(const Json& json);
    Json toJson() const;
};

// Body of the new-password request.
struct SetNewPasswordRequestModel {
    OptText userName;
    OptText password;
    OptText smsTxnNo;
    OptText otp;
    Json toJson() const;
};

// Body of the code resend: {"smsTxnNo"}.
struct ReSendOtpRequestModel {
    OptText smsTxnNo;
    Json toJson() const;
};

// Body of the password change of a signed-in user.
struct ChangePasswordRequestModel {
    OptText userId;
    OptText userPassword;
    OptText oldPassword;
    Json toJson() const;
};
