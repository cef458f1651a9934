/*
 * Reads loosely typed JSON for the routes and finds records in the backend's state. The text and
 * number readers go by the kind of the value and fall back to a default, and member turns a
 * missing key into null, so calls can be chained. masters, orders and findOrder hand out
 * references or pointers into the live state, so a change made through them alters the stored
 * record itself.
 */
#include "route_helpers.h"

#include <algorithm>
#include <string>

namespace backend_json {

Json member(const Json& o, const char* key) {
    if (!o.is_object()) return Json();
    auto it = o.find(key);
    return it == o.end() ? Json() : *it;
}

std::string bodyText(const Json& body, const char* key) {
    const Json v = member(body, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

std::string idText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return std::string();
}

std::string textOf(const Json& v, const std::string& fallback) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    // Only numbers held as floating point get here: 12.0 gives "12.0", while 12 has already given
    // "12".
    if (v.is_number()) return v.dump();
    return fallback;
}

double real(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

namespace {
void hostPictures(const std::string& base, Json& value) {
    if (value.is_array()) {
        for (Json& element : value) hostPictures(base, element);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        if ((key == "imgUrl" || key == "logoUrl") && member.is_string()) {
            const std::string url = member.get<std::string>();
            // An empty address stays empty instead of becoming the bare base address. The two
            // parts are joined with no separator between them.
            if (!url.empty() && url.find("://") == std::string::npos) member = base + url;
        } else {
            hostPictures(base, member);
        }
    }
}
} // namespace

Json withHostedPictures(const TestBackend& backend, Json value) {
    hostPictures(backend.baseUrl().toStdString(), value);
    return value;
}

Json& masters(TestBackend& backend) { return backend.state()["sales_masters"]; }

bool anyTillSignedIn(TestBackend& backend, const TestBackend::Request& request) {
    if (bearerAccepted(backend, request)) return true;
    const std::string bearer = request.bearer().toStdString();
    const std::string prefix = "access-login-";
    if (bearer.rfind(prefix, 0) != 0) return false;
    const Json& session = backend.sharedState()["session"];
    const int issued = session.is_object() ? session.value("signIns", 0) : 0;
    try {
        // With three sign-ins issued, "access-login-2" passes and "access-login-4" does not. stoi
        // throws when no digits follow the prefix or the number overflows, which counts as not
        // signed in.
        const int n = std::stoi(bearer.substr(prefix.size()));
        return n >= 1 && n <= issued;
    } catch (...) {
        return false;
    }
}

bool sameBranch(TestBackend& backend, const Json& body) {
    // A code missing on both sides compares equal, as null to null.
    const Json& m = masters(backend);
    return body.is_object() && member(body, "companyCode") == member(m, "companyCode") &&
           member(body, "branchCode") == member(m, "branchCode");
}

Json& orders(TestBackend& backend) {
    Json& list = backend.state()["orders"];
    if (!list.is_array()) list = Json::array();
    return list;
}

Json* findOrder(TestBackend& backend, const Json& orderId) {
    // Without this, a null id would match a stored order whose "orderId" is null.
    if (orderId.is_null()) return nullptr;
    // Compared in place: a copy of each order's id made a sync of thousands
    // of orders quadratic in allocations.
    for (Json& order : orders(backend)) {
        if (!order.is_object()) continue;
        const auto id = order.find("orderId");
        // Kinds must agree too: the number 7 does not find "7". The pointer leads into the list,
        // so adding an order can invalidate it.
        if (id != order.end() && *id == orderId) return &order;
    }
    return nullptr;
}

bool cancelled(TestBackend& backend, const Json& order) {
    const Json& list = backend.state()["cancelledOrders"];
    return list.is_array() && std::find(list.begin(), list.end(), member(order, "orderId")) != list.end();
}

} // namespace backend_json
