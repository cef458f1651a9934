#include "routes_auth_tokens.h"

#include "businesses.h"

// The token pair: renewal, and a bearer check that protected routes share.
// sharedState()["session"] holds the pair the backend accepts now:
//   {"accessToken": "...", "refreshToken": "...", "renewals": n, "refreshDelayMs": ms}

namespace {
TestBackend::Json& session(TestBackend& backend) {
    auto& s = backend.sharedState()["session"];
    if (!s.is_object()) s = TestBackend::Json{{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}};
    return s;
}
} // namespace

// Whether the request carries the access token the backend accepts now.
bool bearerAccepted(TestBackend& backend, const TestBackend::Request& request) {
    const auto& s = session(backend);
    const std::string bearer = request.bearer().toStdString();
    if (bearer.empty()) return false;
    if (bearer == s.value("accessToken", std::string())) return true;
    // The sessions of other users' tills signed in before the latest.
    if (s.contains("otherTills") && s["otherTills"].is_object())
        for (const auto& token : s["otherTills"])
            if (token.is_string() && token.get<std::string>() == bearer) return true;
    return false;
}

TestBackend::Reply unauthorizedReply() {
    TestBackend::Json body = TestBackend::Json::object();
    body["message"] = "Unauthorized";
    return TestBackend::Reply::json(body, 401);
}

void registerAuthTokenRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("user/v1/refresh-token"), [&backend](const TestBackend::Request& request) {
        auto& s = session(backend);
        const TestBackend::Json body = request.json();
        if (!body.is_object() || body.value("grant_type", std::string()) != "refresh_token" ||
            !body.contains("refresh_token") || !body["refresh_token"].is_string() ||
            body["refresh_token"].get<std::string>() != s.value("refreshToken", std::string()))
            return unauthorizedReply();
        const int n = s.value("renewals", 0) + 1;
        s["renewals"] = n;
        s["accessToken"] = "access-" + std::to_string(n);
        s["refreshToken"] = "refresh-" + std::to_string(n);
        businesses::tokenIssued(backend, s["accessToken"].get<std::string>(), s.value("userName", std::string()));
        TestBackend::Json data = TestBackend::Json::object();
        data["access_token"] = s["accessToken"];
        data["token_type"] = "bearer";
        data["refresh_token"] = s["refreshToken"];
        data["expires_in"] = "3599";
        TestBackend::Reply reply = TestBackend::Reply::ok(data);
        reply.delayMs = s.value("refreshDelayMs", 0); // lets tests overlap calls with a renewal
        return reply;
    });

    backend.route("POST", QStringLiteral("api/user/auth/device/check"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        return TestBackend::Reply::ok(nullptr);
    });
}
