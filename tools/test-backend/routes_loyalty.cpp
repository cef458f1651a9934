/*
 * Answers five POST routes about promo codes, coupons and customers out of the JSON held in the
 * backend's state, so a customer added by one call is found by the next. Each handler is
 * registered through add(), which first checks the bearer token, then the refusal message, then
 * the merchant code. A handler therefore starts with an object body and gets the live loyalty data
 * by reference. Mobile numbers are compared through nationalPart(), so prefixes and spacing do not
 * matter.
 */
#include "route_helpers.h"

// Promo codes, coupons and customers, from data/loyalty.json. A coupon listed
// with the value null is answered with "data" null. Tests may change
// state()["loyalty"], or set state()["loyalty"]["refuse"] to a message to have
// every call of this family refused with responseCode 0.

namespace {

using Json = TestBackend::Json;
using backend_json::idText;

// The last nine digits: the number without its country or trunk prefix.
std::string nationalPart(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    // "+966 50 123 4567" and "0501234567" both give "501234567". Shorter input comes back whole,
    // so a caller that needs a full number must check the length itself.
    return digits.size() > 9 ? digits.substr(digits.size() - 9) : digits;
}

// An empty wanted number matches nobody; without that test a request with no digits would match a
// customer whose number has none either.
bool sameMobile(const Json& customer, const std::string& mobile) {
    const std::string wanted = nationalPart(mobile);
    return !wanted.empty() && nationalPart(idText(customer.value("mobileNo", Json()))) == wanted;
}

using Handler = std::function<TestBackend::Reply(Json& loyalty, const Json& body)>;

// The route keeps its own copy of the handler but a reference to the backend, so the backend must
// outlive its routes.
void add(TestBackend& backend, const char* path, Handler handler) {
    backend.route("POST", QString::fromLatin1(path), [&backend, handler](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        Json& loyalty = backend.state()["loyalty"];
        // The key's presence is what counts, so a test has to erase it to end the refusal. It is
        // looked at before the body, so even a malformed request gets the message.
        if (loyalty.contains("refuse"))
            return TestBackend::Reply::fail(QString::fromStdString(loyalty["refuse"].get<std::string>()));
        const Json body = request.json();
        if (!body.is_object() || body.value("companyCode", Json()) != loyalty.value("companyCode", Json()))
            return TestBackend::Reply::badRequest(QStringLiteral("Unknown merchant"));
        return handler(loyalty, body);
    });
}

} // namespace

void registerLoyaltyRoutes(TestBackend& backend) {
    add(backend, "api/auth/erp/master/promo/details", [](Json& loyalty, const Json& body) {
        const std::string code = idText(body.value("promoCode", Json()));
        const Json& promos = loyalty["promos"];
        if (!promos.contains(code)) return TestBackend::Reply::fail(QStringLiteral("Invalid promo code"));
        return TestBackend::Reply::ok(promos[code]);
    });
    add(backend, "api/auth/erp/master/coupons/validate-coupon-code", [](Json& loyalty, const Json& body) {
        const std::string code = idText(body.value("barcode", Json()));
        const Json& coupons = loyalty["coupons"];
        // This check must come before the lookups below: coupons is const, and indexing a const
        // object does not insert a missing key.
        if (!coupons.contains(code)) return TestBackend::Reply::fail(QStringLiteral("Invalid coupon code"));
        if (coupons[code].is_null())
            return TestBackend::Reply::ok(nullptr, QStringLiteral("Coupon usage limit reached"));
        return TestBackend::Reply::ok(coupons[code]);
    });
    add(backend, "api/auth/erp/counter/customer/get", [](Json& loyalty, const Json& body) {
        const std::string mobile = idText(body.value("mobileNo", Json()));
        for (const Json& customer : loyalty["customers"])
            if (sameMobile(customer, mobile)) return TestBackend::Reply::ok(customer);
        // An unknown number is still a success, with an empty array where a match gives a customer
        // object.
        return TestBackend::Reply::ok(Json::array(), QStringLiteral("No customer found"));
    });
    add(backend, "api/auth/erp/counter/customer/add", [](Json& loyalty, const Json& body) {
        const std::string mobile = idText(body.value("mobileNo", Json()));
        const std::string name = idText(body.value("customerName", Json()));
        if (nationalPart(mobile).size() != 9 || name.empty())
            return TestBackend::Reply::fail(QStringLiteral("Mobile number and name are required"));
        Json& customers = loyalty["customers"];
        for (const Json& customer : customers)
            if (sameMobile(customer, mobile)) return TestBackend::Reply::fail(QStringLiteral("Customer already exists"));
        Json customer = Json::object();
        // The id follows from the list's length: with three customers stored, the next one gets
        // 603.
        customer["customerId"] = 600 + static_cast<long long>(customers.size());
        customer["customerName"] = name;
        customer["globalCustomerMaster"] = name;
        customer["mobileNo"] = mobile;
        customer["rewardPoints"] = Json{{"balancePoints", 0}, {"posFlag", "Y"}, {"balanceAmount", 0.0}};
        customers.push_back(customer);
        return TestBackend::Reply::ok(customer, QStringLiteral("Customer added successfully"));
    });
    add(backend, "api/auth/erp/inventory/list-customer/by-mobile", [](Json& loyalty, const Json& body) {
        if (body.value("branchCode", Json()).is_null()) return TestBackend::Reply::badRequest(QStringLiteral("No branch"));
        // Part of a number: its digits without the trunk zero.
        std::string wanted = nationalPart(idText(body.value("mobileNo", Json())));
        while (!wanted.empty() && wanted.front() == '0') wanted.erase(0, 1);
        // The digits may match anywhere in the number: "050123" becomes "50123" and is found in
        // "501234567". Input of zeros alone ends up empty and lists nobody.
        Json found = Json::array();
        for (const Json& customer : loyalty["customers"])
            if (!wanted.empty() && nationalPart(idText(customer.value("mobileNo", Json()))).find(wanted) != std::string::npos)
                found.push_back(customer);
        return TestBackend::Reply::ok(found);
    });
}
