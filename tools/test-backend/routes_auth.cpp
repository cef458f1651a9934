#include "businesses.h"
#include "route_helpers.h"

#include <optional>

// Password sign-in of the demo users (sharedState()["merchant"]["users"]): the token
// pair, the user information, the device id and the device binding.
// sharedState()["deviceBindings"] holds {userName: deviceId} of the bound devices;
// sharedState()["deviceIds"] counts the device ids handed out.

namespace {
using Json = TestBackend::Json;
using backend_json::bodyText;

TestBackend::Json& tokenSession(TestBackend& backend) {
    auto& s = backend.sharedState()["session"];
    if (!s.is_object()) s = Json{{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}};
    return s;
}

// A copy: the state is an ordered map, so adding a key elsewhere moves its values.
std::optional<Json> findUser(TestBackend& backend, const std::string& name) {
    const Json& users = backend.sharedState()["merchant"]["users"];
    if (!users.is_array()) return std::nullopt;
    for (const Json& user : users)
        if (user.value("userName", std::string()) == name) return user;
    return std::nullopt;
}

} // namespace

void registerAuthRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("user/v1/generate-token"), [&backend](const TestBackend::Request& request) {
        const Json body = request.json();
        if (!body.is_object() || bodyText(body, "grant_type") != "password")
            return TestBackend::Reply::badRequest(QStringLiteral("Unsupported grant type"));
        const std::optional<Json> user = findUser(backend, bodyText(body, "username"));
        if (!user || user->value("password", std::string()) != bodyText(body, "password"))
            return TestBackend::Reply::badRequest(QStringLiteral("Bad credentials"));
        auto& s = tokenSession(backend);
        // Each user's latest sign-in stays valid, as on the real service: a
        // till signed in as one cashier keeps its session when a second till
        // of the merchant signs in as another.
        const std::string name = bodyText(body, "username");
        const std::string previous = s.value("userName", std::string());
        if (!s["otherTills"].is_object()) s["otherTills"] = Json::object();
        if (!previous.empty() && previous != name) s["otherTills"][previous] = s["accessToken"];
        s["otherTills"].erase(name);
        s["userName"] = name;
        const int n = s.value("signIns", 0) + 1;
        s["signIns"] = n;
        s["accessToken"] = "access-login-" + std::to_string(n);
        s["refreshToken"] = "refresh-login-" + std::to_string(n);
        // Each till's calls are answered with its own business's data.
        businesses::tokenIssued(backend, s["accessToken"].get<std::string>(), name);
        const Json& info = (*user)["userInformation"];
        Json data = Json::object();
        data["access_token"] = s["accessToken"];
        data["token_type"] = "bearer";
        data["refresh_token"] = s["refreshToken"];
        data["expires_in"] = "3599";
        data["userType"] = bodyText(info, "userType");
        data["userId"] = bodyText(info, "userId");
        data["userName"] = (*user)["userName"];
        return TestBackend::Reply::ok(data);
    });

    backend.route("POST", QStringLiteral("api/user/auth/get/by-username"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const std::string name = bodyText(request.json(), "username");
        const std::optional<Json> user = findUser(backend, name);
        if (!user) return TestBackend::Reply::badRequest(QStringLiteral("User not found"));
        Json info = (*user)["userInformation"];
        // The cashier's open day as the back office knows it now: one it
        // opened since (on this till or another), none once it was closed.
        // The day's cashier record holds the discount limit of that day.
        if (Json& cashier = info["cashierDetails"]; cashier.is_object()) {
            const Json day = backend_json::openDayOfUser(backend, bodyText(info, "userId"), cashier["currentShift"]);
            cashier["currentShift"] = day;
            const Json dayCashier = backend_json::member(day, "cashierDetails");
            for (const char* key : {"discountPermission", "maxDiscountAmount"})
                if (dayCashier.is_object() && dayCashier.contains(key)) cashier[key] = dayCashier[key];
        }
        const Json& bindings = backend.sharedState()["deviceBindings"];
        if (bindings.is_object() && bindings.contains(name))
            info["merchantUserDeviceDetails"] = Json{{"deviceId", bindings[name]}};
        // The merchant's logo is a link on this backend's own content host.
        return TestBackend::Reply::ok(backend_json::withHostedPictures(backend, std::move(info)));
    });

    backend.route("GET", QStringLiteral("api/master/create/uniquedeviceid"), [&backend](const TestBackend::Request&) {
        auto& count = backend.sharedState()["deviceIds"];
        const int n = (count.is_number_integer() ? count.get<int>() : 0) + 1;
        count = n;
        return TestBackend::Reply::ok("DEVICE-" + std::to_string(n));
    });

    backend.route("POST", QStringLiteral("api/user/auth/add-device-details"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        const std::string userId = bodyText(body, "merchantUserId");
        const Json& users = backend.sharedState()["merchant"]["users"];
        for (const Json& user : users) {
            const Json& info = user["userInformation"];
            if (info.is_object() && bodyText(info, "userId") == userId) {
                backend.sharedState()["deviceBindings"][user["userName"].get<std::string>()] = body.value("deviceId", Json());
                return TestBackend::Reply::ok(nullptr);
            }
        }
        return TestBackend::Reply::badRequest(QStringLiteral("Unknown user"));
    });
}
