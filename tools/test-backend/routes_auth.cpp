#include "route_helpers.h"

#include <optional>

// Password sign-in of the demo users (state()["merchant"]["users"]): the token
// pair, the user information, the device id and the device binding.
// state()["deviceBindings"] holds {userName: deviceId} of the bound devices;
// state()["deviceIds"] counts the device ids handed out.

namespace {
using Json = TestBackend::Json;
using backend_json::bodyText;

TestBackend::Json& tokenSession(TestBackend& backend) {
    auto& s = backend.state()["session"];
    if (!s.is_object()) s = Json{{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}};
    return s;
}

// A copy: the state is an ordered map, so adding a key elsewhere moves its values.
std::optional<Json> findUser(TestBackend& backend, const std::string& name) {
    const Json& users = backend.state()["merchant"]["users"];
    if (!users.is_array()) return std::nullopt;
    for (const Json& user : users)
        if (user.value("userName", std::string()) == name) return user;
    return std::nullopt;
}

// The demo's store, fuel station and service business each sell their own
// goods with their own charges: a user whose record names a data set under
// "salesMasters" (data/sales_masters_store.json, ...) makes it the masters
// the catalogue, tables and sundries are served from once signed in; a user
// without one brings back the restaurant's. One demo till at a time.
void useMastersOf(TestBackend& backend, const Json& user) {
    Json& state = backend.state();
    const std::string own = user.value("salesMasters", std::string());
    const bool swapped = state.contains("restaurantMasters");
    if (own.empty()) {
        if (swapped) {
            state["sales_masters"] = state["restaurantMasters"];
            state.erase("restaurantMasters");
        }
        return;
    }
    if (!state.contains(own) || !state[own].is_object()) return;
    if (!swapped) state["restaurantMasters"] = state["sales_masters"];
    state["sales_masters"] = state[own];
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
        // Before any reference into the state is taken: this may add a key.
        useMastersOf(backend, *user);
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
        const Json& bindings = backend.state()["deviceBindings"];
        if (bindings.is_object() && bindings.contains(name))
            info["merchantUserDeviceDetails"] = Json{{"deviceId", bindings[name]}};
        return TestBackend::Reply::ok(info);
    });

    backend.route("GET", QStringLiteral("api/master/create/uniquedeviceid"), [&backend](const TestBackend::Request&) {
        auto& count = backend.state()["deviceIds"];
        const int n = (count.is_number_integer() ? count.get<int>() : 0) + 1;
        count = n;
        return TestBackend::Reply::ok("DEVICE-" + std::to_string(n));
    });

    backend.route("POST", QStringLiteral("api/user/auth/add-device-details"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        const std::string userId = bodyText(body, "merchantUserId");
        const Json& users = backend.state()["merchant"]["users"];
        for (const Json& user : users) {
            const Json& info = user["userInformation"];
            if (info.is_object() && bodyText(info, "userId") == userId) {
                backend.state()["deviceBindings"][user["userName"].get<std::string>()] = body.value("deviceId", Json());
                return TestBackend::Reply::ok(nullptr);
            }
        }
        return TestBackend::Reply::badRequest(QStringLiteral("Unknown user"));
    });
}
