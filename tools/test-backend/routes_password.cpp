/*
 * Lets a demo user regain or change a password, working on the user list in the shared state. A
 * reset runs over calls that must come in order: the first stores a record with a code, an
 * optional resend replaces the code in it, and the last checks the record, writes the password and
 * clears it. There is one record for the whole backend, so a new request replaces a reset still
 * running, whichever user it was for. The signed-in change leaves that record alone and relies on
 * the bearer check and the old password instead.
 */
#include "route_helpers.h"

#include <optional>
#include <string>

// Password reset by a code sent by SMS and the password change of a signed-in
// user, for the demo users (sharedState()["merchant"]["users"]).
// sharedState()["passwordReset"] holds the running reset: {"userName", "smsTxnNo",
// "otp", "resends"}; a test reads the code from there.

namespace {
using Json = TestBackend::Json;
using backend_json::bodyText;

// The index of a demo user, or -1.
int userIndex(TestBackend& backend, const std::string& name) {
    const Json& users = backend.sharedState()["merchant"]["users"];
    if (!users.is_array()) return -1;
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i].value("userName", std::string()) == name) return int(i);
    return -1;
}

} // namespace

void registerPasswordRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/user/get/forgotpwd/otp"), [&backend](const TestBackend::Request& request) {
        const Json body = request.json();
        const std::string name = body.is_object() ? bodyText(body, "userName") : std::string();
        // Refused before the counter moves, so an unknown name uses up no number and leaves a
        // running reset as it was.
        if (name.empty() || userIndex(backend, name) < 0) return TestBackend::Reply::fail(QStringLiteral("User not found"));
        auto& counter = backend.sharedState()["passwordResetCount"];
        const int n = (counter.is_number() ? counter.get<int>() : 0) + 1;
        counter = n;
        // The first request gives code 123451 with transaction 880001; the code's last digit
        // wraps, so the tenth gives 123450 with 880010.
        const std::string otp = std::to_string(123450 + n % 10);
        backend.sharedState()["passwordReset"] =
            Json{{"userName", name}, {"smsTxnNo", 880000 + n}, {"otp", otp}, {"resends", 0}};
        // The backend sends the transaction number as a number.
        Json data = Json{{"smsTxnNo", 880000 + n}, {"responseStatus", "S"}, {"responseCode", "00"},
                         {"responseMsg", "OTP sent"}};
        return TestBackend::Reply::ok(data, QStringLiteral("OTP sent to the registered mobile"));
    });

    backend.route("POST", QStringLiteral("sms/resend-otp"), [&backend](const TestBackend::Request& request) {
        const Json body = request.json();
        // This is a copy: the new count and code take effect only when it is stored back below.
        Json reset = backend.sharedState()["passwordReset"];
        if (!body.is_object() || !reset.is_object() ||
            bodyText(body, "smsTxnNo") != std::to_string(reset.value("smsTxnNo", 0)))
            return TestBackend::Reply::fail(QStringLiteral("Invalid transaction"));
        reset["resends"] = reset.value("resends", 0) + 1;
        // The first resend gives 654321 and the tenth 654320. The earlier code stops working,
        // while the transaction number stays the same.
        reset["otp"] = "65432" + std::to_string(reset["resends"].get<int>() % 10);
        backend.sharedState()["passwordReset"] = reset;
        return TestBackend::Reply::ok(Json::object(), QStringLiteral("OTP resent"));
    });

    backend.route("POST", QStringLiteral("api/user/forgot-password"), [&backend](const TestBackend::Request& request) {
        const Json body = request.json();
        const Json reset = backend.sharedState()["passwordReset"];
        if (!body.is_object() || !reset.is_object()) return TestBackend::Reply::fail(QStringLiteral("No reset running"));
        if (bodyText(body, "userName") != reset.value("userName", std::string()) ||
            bodyText(body, "smsTxnNo") != std::to_string(reset.value("smsTxnNo", 0)))
            return TestBackend::Reply::fail(QStringLiteral("Invalid transaction"));
        // A wrong code, like an empty password below, returns with the record untouched, so the
        // same reset can still be finished.
        if (bodyText(body, "otp") != reset.value("otp", std::string()))
            return TestBackend::Reply::fail(QStringLiteral("Invalid OTP"));
        const std::string password = bodyText(body, "password");
        if (password.empty()) return TestBackend::Reply::fail(QStringLiteral("Password is required"));
        // The record holds the name and not a position, so the user is looked up again in the list
        // as it stands now.
        const int i = userIndex(backend, reset.value("userName", std::string()));
        if (i < 0) return TestBackend::Reply::fail(QStringLiteral("User not found"));
        backend.sharedState()["merchant"]["users"][size_t(i)]["password"] = password;
        // Clearing the record makes the code good for one change; a repeat of this call gets "No
        // reset running".
        backend.sharedState()["passwordReset"] = nullptr;
        return TestBackend::Reply::ok(nullptr, QStringLiteral("Password changed"));
    });

    backend.route("POST", QStringLiteral("user/auth/changepassword"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        if (!body.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("Bad request"));
        const std::string userId = bodyText(body, "userId");
        // Taken by reference so that the new password lands in the shared state itself.
        Json& users = backend.sharedState()["merchant"]["users"];
        for (auto& user : users) {
            if (user["userInformation"].value("userId", std::string()) != userId) continue;
            if (user.value("password", std::string()) != bodyText(body, "oldPassword"))
                return TestBackend::Reply::fail(QStringLiteral("Old password is wrong"));
            // The new password comes under "userPassword" here, but under "password" in the reset
            // call.
            if (bodyText(body, "userPassword").empty()) return TestBackend::Reply::fail(QStringLiteral("Password is required"));
            user["password"] = bodyText(body, "userPassword");
            return TestBackend::Reply::ok(nullptr, QStringLiteral("Password changed"));
        }
        return TestBackend::Reply::fail(QStringLiteral("User not found"));
    });
}
