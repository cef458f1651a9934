/*
 * Registers the signed-in POST routes for the counter's tables: the table list, adding to and
 * removing from the waiting queue, saving a reservation, and checking a supervisor's password for
 * a cancel. The list works out occupancy and queue lengths afresh on each call from the orders and
 * the shared "tableQueue", so a queue change shows in the next list. Requests about tables, queue
 * or reservations must name the backend's own branch; for another one the list is empty and the
 * others fail.
 */
#include "route_helpers.h"

#include <string>

// The demo restaurant's tables as the counter sees them: a table is occupied
// while an unpaid, uncancelled eat-in order sits at it (or when the demo data
// marks it so), and its waiting queue can be added to and removed from.

namespace {
using Json = TestBackend::Json;
using backend_json::masters;
using backend_json::sameBranch;
using backend_json::idText;
using backend_json::cancelled;
using backend_json::postSignedIn;

// A number sent as digits (or as a number) as the backend keeps it; null otherwise.
Json digits(const Json& v) {
    // Accepts at most 18 digits, since any such number fits a long long and std::stoll cannot
    // overflow. "0501234567" becomes 501234567, while "+966501" gives null because of the plus
    // sign.
    const std::string text = idText(v);
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return Json();
    return Json(std::stoll(text));
}

// One matching order is enough. Orders of another delivery type, paid ones ("P") and cancelled
// ones are passed over before the table ids are compared.
bool occupied(TestBackend& backend, const Json& tableId) {
    const Json& orders = backend.state()["orders"];
    if (!orders.is_array()) return false;
    for (const Json& order : orders) {
        if (!order.is_object() || order.value("deliveryType", Json()) != "EFR") continue;
        if (order.value("paymentStatus", Json()) == "P" || cancelled(backend, order)) continue;
        const Json table = order.value("tableDetails", Json());
        if (table.is_object() && idText(table.value("tableId", Json())) == idText(tableId)) return true;
    }
    return false;
}

} // namespace

void registerTableRoutes(TestBackend& backend) {
    postSignedIn(backend, "api/auth/erp/counter/table/list", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::ok(Json::array());
        // Works on a copy: written into the master data, an occupancy flag would stay "Y" after
        // the order was paid.
        Json tables = masters(backend)["tables"];
        for (Json& table : tables) {
            // Only ever sets the flag, so a table the demo data marks as occupied keeps its mark
            // without an order.
            if (occupied(backend, table.value("tableId", Json()))) table["occupancyFlag"] = "Y";
            int waiting = 0;
            for (const Json& entry : masters(backend)["tableQueue"])
                if (idText(entry.value("tableId", Json())) == idText(table.value("tableId", Json()))) ++waiting;
            table["queueCount"] = waiting;
        }
        return TestBackend::Reply::ok(tables);
    });
    // Adds a customer to a table's queue; the new entry is the reply's data.
    postSignedIn(backend, "api/auth/erp/counter/table/queue/add", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        const Json name = body.value("custName", Json());
        const Json table = body.value("tableId", Json());
        if (!name.is_string() || name.get<std::string>().empty() || idText(table).empty())
            return TestBackend::Reply::badRequest(QStringLiteral("Customer name and table are required"));
        Json& queue = masters(backend)["tableQueue"];
        if (!queue.is_array()) queue = Json::array();
        // One above the highest number in the whole queue, whatever the table: entries 1, 2 and 5
        // give 6, an empty queue gives 1. Once the highest entry is removed, its number is given
        // again.
        long long next = 1;
        for (const Json& entry : queue)
            if (entry.value("queueNo", Json()).is_number_integer())
                next = std::max(next, entry["queueNo"].get<long long>() + 1);
        Json entry = Json::object();
        entry["queueNo"] = next;
        entry["custName"] = name;
        // A mobile number that is missing or holds anything but digits is kept as null; the
        // customer is still queued.
        entry["mobileNo"] = digits(body.value("mobileNo", Json()));
        entry["tableId"] = digits(table);
        entry["companyCode"] = body["companyCode"];
        entry["branchCode"] = body["branchCode"];
        entry["serialNo"] = next;
        entry["addDate"] = "2024-05-12 13:00";
        entry["modDate"] = nullptr;
        entry["bid"] = "q-" + std::to_string(next);
        queue.push_back(entry);
        return TestBackend::Reply::ok(entry);
    });
    postSignedIn(backend, "api/auth/erp/counter/table/queue/delete", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        Json& queue = masters(backend)["tableQueue"];
        Json kept = Json::array();
        bool removed = false;
        for (const Json& entry : queue) {
            // Queue number and table must both match, so a right number with the wrong table
            // removes nothing.
            if (idText(entry.value("queueNo", Json())) == idText(body.value("queueNo", Json())) &&
                idText(entry.value("tableId", Json())) == idText(body.value("tableId", Json()))) {
                removed = true;
                continue;
            }
            kept.push_back(entry);
        }
        // Checked before the queue is replaced, so a failed removal leaves it as it was.
        if (!removed) return TestBackend::Reply::fail(QStringLiteral("Queue entry not found"));
        queue = kept;
        return TestBackend::Reply::ok(Json(), QStringLiteral("Removed"));
    });
    // Saves a table reservation; the customer's name and both times are required.
    postSignedIn(backend, "api/online/counter/reservation/order/save", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        // A missing key reads as null and counts as not filled; body[key] is reached only once the
        // key is known to hold a string, as indexing a const object needs an existing key.
        auto filled = [&body](const char* key) {
            return body.value(key, Json()).is_string() && !body[key].get<std::string>().empty();
        };
        if (!filled("customerName")) return TestBackend::Reply::fail(QStringLiteral("Customer name is required"));
        if (!filled("reservationFromDateTime") || !filled("reservationToDateTime"))
            return TestBackend::Reply::fail(QStringLiteral("Reservation time is required"));
        Json& saved = backend.state()["reservations"];
        if (!saved.is_array()) saved = Json::array();
        // Keeps every field of the request as it came, except that a reservationId sent along is
        // overwritten by the issued one.
        Json reservation = body;
        // Ids are never given twice, also after a cancel removed one.
        Json& issued = backend.state()["reservationsIssued"];
        // The count of issued ids is kept apart from the list and starts at 0, so the first
        // reservation is "RSV-1".
        const long long next = (issued.is_number_integer() ? issued.get<long long>() : 0) + 1;
        issued = next;
        reservation["reservationId"] = "RSV-" + std::to_string(next);
        saved.push_back(reservation);
        return TestBackend::Reply::ok(Json{{"reservationId", reservation["reservationId"]}});
    });
    // The demo supervisor "900" with transaction password "Txn@900" may
    // authorise a cancel; an empty field is a bad request.
    postSignedIn(backend, "api/auth/erp/config/txnpwd/validate", [](const Json& body) {
        // The object check comes first because value() throws on any other JSON type. A field that
        // is missing or not a string becomes empty and ends in the bad request below.
        const std::string user = body.is_object() && body.value("userId", Json()).is_string()
                                     ? body["userId"].get<std::string>() : std::string();
        const std::string password = body.is_object() && body.value("password", Json()).is_string()
                                         ? body["password"].get<std::string>() : std::string();
        if (user.empty() || password.empty())
            return TestBackend::Reply::badRequest(QStringLiteral("User id and password are required"));
        // A wrong pair is still an ok reply, with false as its data, so the caller must read the
        // data and not just the status.
        return TestBackend::Reply::ok(Json(user == "900" && password == "Txn@900"));
    });
}
