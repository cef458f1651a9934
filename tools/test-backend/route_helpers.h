#pragma once

#include "routes_auth_tokens.h"

#include <QString>
#include <string>

// Readers the route files share. Requests and stored records can hold anything
// a test sends, so none of them throws on a value of the wrong kind.
namespace backend_json {
using Json = TestBackend::Json;

// The member, or null when the value is not an object or lacks it.
Json member(const Json& o, const char* key);
// A text member of a request body; "" when it is absent or not text.
std::string bodyText(const Json& body, const char* key);
// An id as text: texts as they are, integers in digits; "" otherwise.
std::string idText(const Json& v);
// A value as text: texts as they are, integers in digits, other numbers as
// JSON writes them; the fallback otherwise.
std::string textOf(const Json& v, const std::string& fallback = std::string());
// A number, or a text holding one; 0 otherwise.
double real(const Json& v);

// The value with every relative "imgUrl" in it (a path on this backend, as
// the demo data writes its pictures' addresses) made absolute with the
// backend's own address: a real backend hands out full addresses of its
// content host. Absolute addresses stay as they are.
Json withHostedPictures(const TestBackend& backend, Json value);

// The sales masters of data/sales_masters.json.
Json& masters(TestBackend& backend);
// Whether the body names the masters' company and branch.
bool sameBranch(TestBackend& backend, const Json& body);
// The orders of data/orders.json and those created since (always a list).
Json& orders(TestBackend& backend);
Json* findOrder(TestBackend& backend, const Json& orderId);
// Whether the order was cancelled (state()["cancelledOrders"]).
bool cancelled(TestBackend& backend, const Json& order);
// The live board's counter order (data/live_orders.json) that the id names,
// by its "orderId" or its "displayOrderId", with its demo dates on the
// backend's day; null when there is none.
Json liveBoardOrder(TestBackend& backend, const Json& id);

// A line as a till sends it (names, prices and details under "cc" keys)
// turned into the line of a saved order, as the order-init route keeps it.
Json counterOrderLine(const Json& sent, const Json& order, int index);

// The id of the day open on the counter now ("" when it is closed): a payment
// is booked to it, so the day-close report counts each payment in its day.
std::string openShiftId(TestBackend& backend, const std::string& terminalId);
// The day a cashier has open now, as its user information carries it: the
// day open on one of the business's counters that the user opened, else the
// day its user record names (recorded), unless that day was closed since;
// null when it has none.
Json openDayOfUser(TestBackend& backend, const std::string& userId, const Json& recorded);

// A POST route for a signed-in caller, given the request's JSON body.
template <typename Fn> void postSignedIn(TestBackend& backend, const char* path, Fn fn) {
    backend.route("POST", QString::fromLatin1(path), [&backend, fn](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        return fn(request.json());
    });
}

// Whether the caller holds the token accepted now or any access token a
// sign-in handed out before it: the tills of a test sign in one after the
// other and all of them keep working.
bool anyTillSignedIn(TestBackend& backend, const TestBackend::Request& request);
// A POST route for any till signed in so, given the request's JSON body.
template <typename Fn> void postAnyTillSignedIn(TestBackend& backend, const char* path, Fn fn) {
    backend.route("POST", QString::fromLatin1(path), [&backend, fn](const TestBackend::Request& request) {
        if (!anyTillSignedIn(backend, request)) return unauthorizedReply();
        return fn(request.json());
    });
}
} // namespace backend_json
