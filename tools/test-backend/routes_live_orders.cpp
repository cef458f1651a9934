#include "route_helpers.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The live orders board's lists: the day's counter orders of the demo
// restaurant (data/live_orders.json) with those the tills saved that day, and
// its reservations of a day, with the reservations that the save route kept
// (routes_tables.cpp). The demo
// data writes its dates as "DAY" (or "DAY+1", the day after): they take the
// backend's day, so the demo board and planner always have today's orders.

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;
using backend_json::idText;
using backend_json::real;
using backend_json::masters;
using backend_json::sameBranch;
using backend_json::postSignedIn;

Json& liveOrdersData(TestBackend& backend) {
    Json& data = backend.state()["live_orders"];
    if (!data.is_object()) data = Json::object();
    return data;
}

// The backend's day: "day" of the live orders data when a test fixes it,
// else today.
QDate liveOrdersDay(TestBackend& backend) {
    const Json fixed = member(liveOrdersData(backend), "day");
    if (fixed.is_string()) {
        const QDate day = QDate::fromString(QString::fromStdString(fixed.get<std::string>()), Qt::ISODate);
        if (day.isValid()) return day;
    }
    return QDate::currentDate();
}

// Every text that starts with "DAY" or "DAY+n" gets that day's date in its place.
void stampDemoDays(Json& value, const QDate& day) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.rfind("DAY", 0) != 0) return;
        size_t rest = 3;
        int offset = 0;
        if (text.size() > 3 && text[3] == '+') {
            rest = text.find_first_not_of("0123456789", 4);
            if (rest == std::string::npos) rest = text.size();
            offset = std::atoi(text.substr(4, rest - 4).c_str());
        }
        value = day.addDays(offset).toString(Qt::ISODate).toStdString() + text.substr(rest);
        return;
    }
    if (value.is_structured())
        for (Json& element : value) stampDemoDays(element, day);
}

// A branch table as the full table record the reservation list carries.
Json reservedTable(TestBackend& backend, const Json& tableId) {
    const std::string id = idText(tableId);
    Json table = Json::object();
    table["tableId"] = id.empty() ? Json() : Json(std::atoll(id.c_str()));
    table["tableName"] = nullptr;
    for (const Json& entry : masters(backend)["tables"])
        if (idText(member(entry, "tableId")) == id) {
            table["tableName"] = member(entry, "tableName");
            table["occupancyFlag"] = member(entry, "occupancyFlag");
        }
    table["companyCode"] = member(masters(backend), "companyCode");
    table["branchCode"] = member(masters(backend), "branchCode");
    table["status"] = "A";
    return table;
}

// A note of a saved reservation line as the list gives it back.
Json listedReservationNote(const Json& sent) {
    Json note = Json::object();
    const Json id = member(sent, "additionalNoteId");
    note["noteId"] = id.is_number_integer() && id.get<long long>() >= 0 ? id : Json();
    for (const char* key : {"noteEn", "noteAr", "noteType", "addOnitemId", "addOnItemName", "addOnItemNameAr",
                            "addOnUnitId", "addOnUnitName", "addOnUnitNameAr"})
        note[key] = member(sent, key).is_string() && !sent[key].get<std::string>().empty() ? sent[key] : Json();
    note["price"] = real(member(sent, "price"));
    note["quantity"] = real(member(sent, "quantity"));
    note["totalTax"] = 0.0;
    note["itemTotal"] = real(member(sent, "itemTotal"));
    const std::string taxId = idText(member(sent, "taxId"));
    note["taxId"] = taxId.empty() ? Json() : Json(std::atoll(taxId.c_str()));
    note["status"] = "A";
    return note;
}

// A saved reservation in the form of the list reply: its lines, total and
// tables as the backend keeps them.
Json listedReservation(TestBackend& backend, const Json& saved) {
    const std::string id = textOf(member(saved, "reservationId"));
    Json r = Json::object();
    r["reservationId"] = id;
    r["companyCode"] = member(saved, "companyCode");
    r["branchCode"] = member(saved, "branchCode");
    r["addUser"] = nullptr;
    r["addDate"] = nullptr;
    r["orderId"] = nullptr;
    r["displayOrderId"] = "#";
    // The order made from it, once there is one.
    for (const Json& order : backend_json::orders(backend))
        if (member(order, "reservationId").is_string() && textOf(member(order, "reservationId")) == id) {
            r["orderId"] = member(order, "orderId");
            r["displayOrderId"] = member(order, "displayOrderId");
        }
    r["modDate"] = nullptr;
    r["reservationFromDateTime"] = member(saved, "reservationFromDateTime");
    r["reservationToDateTime"] = member(saved, "reservationToDateTime");
    r["txnChannel"] = member(saved, "txnChannel");
    r["deliveryType"] = member(saved, "deliveryType");
    r["customerName"] = member(saved, "customerName");
    r["tableName"] = member(saved, "tableName");
    r["status"] = member(saved, "status");
    r["mobile"] = member(saved, "mobile"); // kept as typed
    if (member(saved, "reservationItems").is_array()) {
        Json items = Json::array();
        double total = 0.0;
        int n = 1;
        for (const Json& sent : saved["reservationItems"]) {
            Json line = Json::object();
            line["reservationItemId"] = id + "-" + std::to_string(n++);
            line["itemId"] = textOf(member(sent, "itemId"));
            line["itemName"] = member(sent, "itemNamecc");
            line["itemNameAr"] = member(sent, "itemNamewithtARcc");
            line["unitId"] = member(sent, "unitId");
            line["unitName"] = member(sent, "unitcc");
            line["unitNameAr"] = nullptr;
            line["itemUnitPrice"] = real(member(sent, "itemUnitPrice"));
            line["purchaseCount"] = real(member(sent, "purchaseCount"));
            line["totalTax"] = real(member(sent, "totalTax"));
            line["itemTotal"] = real(member(sent, "itemTotal"));
            line["status"] = "A";
            Json notes = Json::array();
            if (member(sent, "itemNotes").is_array())
                for (const Json& note : sent["itemNotes"]) notes.push_back(listedReservationNote(note));
            line["itemNotes"] = notes;
            line["taxDetails"] = Json::array();
            total += real(member(sent, "itemTotal")) + real(member(sent, "totalTax"));
            items.push_back(line);
        }
        r["reservationItems"] = items;
        r["bid"] = "b-" + id;
        r["totalAmount"] = std::round(total * 100.0) / 100.0;
    } else {
        r["bid"] = "b-" + id;
        r["totalAmount"] = nullptr;
    }
    Json tables = Json::array();
    int k = 1;
    if (member(saved, "reservationTables").is_array())
        for (const Json& chosen : saved["reservationTables"]) {
            Json link = Json::object();
            link["id"] = "RT-" + id + "-" + std::to_string(k++);
            link["table"] = reservedTable(backend, member(chosen, "tableId"));
            tables.push_back(link);
        }
    r["reservationTables"] = tables;
    return r;
}

// The stored order a status step names: a board demo order, else one the
// till created; null when none.
Json* steppedOrder(TestBackend& backend, const Json& orderId) {
    if (orderId.is_null()) return nullptr;
    Json& rows = liveOrdersData(backend)["counterOrders"];
    if (rows.is_array())
        for (Json& row : rows)
            if (member(row, "orderId") == orderId) return &row;
    return backend_json::findOrder(backend, orderId);
}

// The time of a step: the backend's day at "stepClock" of the live orders
// data when a test fixes it ("HH:mm:ss"), else at the clock's time.
QDateTime stepMoment(TestBackend& backend) {
    const Json fixed = member(liveOrdersData(backend), "stepClock");
    QTime time = fixed.is_string() ? QTime::fromString(QString::fromStdString(fixed.get<std::string>()), Qt::ISODate)
                                   : QTime();
    if (!time.isValid()) time = QTime::currentTime();
    return QDateTime(liveOrdersDay(backend), QTime(time.hour(), time.minute(), time.second()));
}

// A till's order as a row of the board: its status, and the time it was
// placed in the backend's date-time form.
Json boardRowOf(TestBackend& backend, const Json& order) {
    Json row = order;
    row["companyCode"] = member(masters(backend), "companyCode");
    row["branchCode"] = member(masters(backend), "branchCode");
    if (!member(row, "deliveryStatus").is_number_integer()) row["deliveryStatus"] = 1;
    row["orderStatus"] = backend_json::cancelled(backend, order) ? "C" : textOf(member(order, "orderStatus"), "A");
    if (!member(row, "orderTimeStr").is_string()) {
        std::string placed = textOf(member(order, "addDate"));
        std::replace(placed.begin(), placed.end(), 'T', ' ');
        row["orderTimeStr"] = placed.substr(0, 19);
    }
    for (const char* key : {"orderAcceptTimeStr", "orderReadyTimeStr", "orderDeliveryTimeStr"})
        if (!row.contains(key)) row[key] = nullptr;
    return row;
}

// The day's counter orders: the board's demo orders, then every order the
// tills saved that day (online, accepted from a self order or synced), in
// the order they came.
Json daysCounterOrders(TestBackend& backend) {
    const QDate day = liveOrdersDay(backend);
    Json rows = member(liveOrdersData(backend), "counterOrders");
    if (!rows.is_array()) rows = Json::array();
    stampDemoDays(rows, day);
    const std::string date = day.toString(Qt::ISODate).toStdString();
    for (const Json& order : backend_json::orders(backend)) {
        if (textOf(member(order, "addDate")).rfind(date, 0) != 0) continue;
        bool listed = false;
        for (const Json& row : rows) listed = listed || member(row, "orderId") == member(order, "orderId");
        if (!listed) rows.push_back(boardRowOf(backend, order));
    }
    return rows;
}

} // namespace

namespace backend_json {
Json liveBoardOrder(TestBackend& backend, const Json& id) {
    if (!id.is_string() || id.get<std::string>().empty()) return Json();
    const Json rows = member(liveOrdersData(backend), "counterOrders");
    if (!rows.is_array()) return Json();
    for (const Json& row : rows)
        if (member(row, "orderId") == id || member(row, "displayOrderId") == id) {
            Json found = row;
            stampDemoDays(found, liveOrdersDay(backend));
            return found;
        }
    return Json();
}
} // namespace backend_json

void registerLiveOrderRoutes(TestBackend& backend) {
    // One status step of a counter order: to the status after its own only
    // (2 accepted, 3 ready, 4 delivered), stamped with the step's time; the
    // order as it is after the step.
    postSignedIn(backend, "api/auth/erp/counter/order/update-stage", [&backend](const Json& body) {
        Json* order = steppedOrder(backend, member(body, "orderId"));
        if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
        if (member(*order, "orderStatus") == "C" || backend_json::cancelled(backend, *order))
            return TestBackend::Reply::fail(QStringLiteral("The order is cancelled"));
        const std::string wanted = textOf(member(body, "deliveryStatus"));
        const Json now = member(*order, "deliveryStatus");
        const long long current = now.is_number_integer() ? now.get<long long>() : 1;
        const char* timeKeys[][2] = {{"orderAcceptTime", "orderAcceptTimeStr"},
                                     {"orderReadyTime", "orderReadyTimeStr"},
                                     {"orderDeliveryTime", "orderDeliveryTimeStr"}};
        const long long next = current + 1;
        if (next < 2 || next > 4 || wanted != std::to_string(next))
            return TestBackend::Reply::fail(QStringLiteral("The order can only move to its next stage"));
        const QDateTime moment = stepMoment(backend);
        const std::string at = moment.toString(Qt::ISODate).toStdString();
        (*order)["deliveryStatus"] = next;
        (*order)[timeKeys[next - 2][0]] = at;
        // The display text of a step time is the backend's date-time form.
        (*order)[timeKeys[next - 2][1]] = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        (*order)["modDate"] = at;
        Json stepped = *order;
        stampDemoDays(stepped, liveOrdersDay(backend));
        Json data = Json::object();
        for (const char* key : {"orderId", "displayOrderId", "tokenNo", "orderStatus", "paymentStatus", "deliveryStatus",
                                "deliveryType", "totalOrderAmt", "totalPayableAmt", "orderAcceptTime", "orderReadyTime",
                                "orderDeliveryTime", "addDate", "modDate"})
            data[key] = member(stepped, key);
        return TestBackend::Reply::ok(data, QStringLiteral("Order stage updated"));
    });
    // The day's counter orders of the branch, every status.
    postSignedIn(backend, "api/auth/erp/counter/list-pending-orders", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::ok(Json::array());
        TestBackend::Reply reply = TestBackend::Reply::ok(daysCounterOrders(backend));
        // A test may hold one reply back until it releases it (releaseHeld).
        Json& data = liveOrdersData(backend);
        if (member(data, "holdNext") == true) {
            data["holdNext"] = false;
            reply.held = true;
        }
        return reply;
    });
    // The branch's active reservations that start on "reservationDate", the
    // demo ones and those saved since, by their start.
    postSignedIn(backend, "api/online/counter/reservation/list", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::ok(Json::array());
        const std::string date = textOf(member(body, "reservationDate"));
        std::vector<Json> all;
        Json demo = member(liveOrdersData(backend), "reservations");
        stampDemoDays(demo, liveOrdersDay(backend));
        if (demo.is_array())
            for (const Json& r : demo) all.push_back(r);
        const Json saved = backend.state()["reservations"];
        if (saved.is_array())
            for (const Json& r : saved) all.push_back(listedReservation(backend, r));
        std::vector<Json> day;
        for (const Json& r : all) {
            const std::string from = textOf(member(r, "reservationFromDateTime"));
            if (!date.empty() && from.rfind(date, 0) == 0 && textOf(member(r, "status")) == "A") day.push_back(r);
        }
        std::stable_sort(day.begin(), day.end(), [](const Json& a, const Json& b) {
            return textOf(member(a, "reservationFromDateTime")) < textOf(member(b, "reservationFromDateTime"));
        });
        Json out = Json::array();
        for (Json& r : day) out.push_back(std::move(r));
        return TestBackend::Reply::ok(out);
    });
    // Cancels a reservation of the branch: it leaves the saved ones or the
    // demo list, and the list no longer gives it.
    postSignedIn(backend, "api/online/counter/auth/reservation/order/cancel", [&backend](const Json& body) {
        if (!sameBranch(backend, body)) return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        const std::string id = idText(member(body, "reservationId"));
        const auto removeFrom = [&id](Json& list) {
            if (id.empty() || !list.is_array()) return false;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (idText(member(*it, "reservationId")) == id) {
                    list.erase(it);
                    return true;
                }
            return false;
        };
        Json& demo = liveOrdersData(backend)["reservations"];
        Json demoOrder = Json();
        for (const Json& r : demo.is_array() ? demo : Json::array())
            if (idText(member(r, "reservationId")) == id) demoOrder = member(r, "orderId");
        if (!removeFrom(backend.state()["reservations"]) && !removeFrom(demo))
            return TestBackend::Reply::fail(QStringLiteral("Reservation not found"));
        // The booking's order goes with it: it leaves the pending list and
        // the board, and its table is free again.
        Json& cancelledOrders = backend.state()["cancelledOrders"];
        if (!cancelledOrders.is_array()) cancelledOrders = Json::array();
        const auto cancelOrder = [&cancelledOrders](const Json& orderId) {
            if (orderId.is_null() || std::find(cancelledOrders.begin(), cancelledOrders.end(), orderId) != cancelledOrders.end())
                return;
            cancelledOrders.push_back(orderId);
        };
        for (const Json& order : backend_json::orders(backend))
            if (member(order, "reservationId").is_string() && textOf(member(order, "reservationId")) == id)
                cancelOrder(member(order, "orderId"));
        cancelOrder(demoOrder);
        return TestBackend::Reply::ok(Json(), QStringLiteral("Reservation cancelled"));
    });
}
