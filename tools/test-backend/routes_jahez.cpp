#include "route_helpers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <string>

// The delivery partner's (Jahez) orders of the demo branch, from
// data/jahez_orders.json: the list, one order's details and the accept of a
// new order. The demo data writes its dates as "DAY": they take the
// backend's day ("day" of the data when a test fixes it, else today).

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;
using backend_json::postAnyTillSignedIn;

Json& jahezData(TestBackend& backend) {
    Json& data = backend.state()["jahez_orders"];
    if (!data.is_object()) data = Json::object();
    if (!data["orders"].is_array()) data["orders"] = Json::array();
    return data;
}

QDate jahezDay(TestBackend& backend) {
    const Json fixed = member(jahezData(backend), "day");
    if (fixed.is_string()) {
        const QDate day = QDate::fromString(QString::fromStdString(fixed.get<std::string>()), Qt::ISODate);
        if (day.isValid()) return day;
    }
    return QDate::currentDate();
}

// Every text that starts with "DAY" gets the backend's day in its place.
void stampJahezDays(Json& value, const QDate& day) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.rfind("DAY", 0) == 0) value = day.toString(Qt::ISODate).toStdString() + text.substr(3);
        return;
    }
    if (value.is_structured())
        for (Json& element : value) stampJahezDays(element, day);
}

bool jahezBranch(TestBackend& backend, const Json& branchId) {
    return branchId.is_string() && branchId == member(backend_json::masters(backend), "branchCode");
}

// A reply the test holds back until it releases it, when the data's flag
// of this name is set (once).
TestBackend::Reply heldWhen(TestBackend& backend, const char* flag, TestBackend::Reply reply) {
    Json& data = jahezData(backend);
    if (member(data, flag) == true) {
        data[flag] = false;
        reply.held = true;
    }
    return reply;
}

// The order the partner numbers so, by its "orderId" or its "jahez_id".
Json* jahezOrder(TestBackend& backend, const char* key, const std::string& id) {
    if (id.empty()) return nullptr;
    for (Json& order : jahezData(backend)["orders"])
        if (textOf(member(order, key)) == id) return &order;
    return nullptr;
}

// The order as the details and the accept give it: the list's keys with the
// order's totals, its display number and its delivery type.
Json jahezOrderReply(TestBackend& backend, const Json& order) {
    Json out = order;
    out["totalOrderAmt"] = member(order, "final_price");
    out["totalPayableAmt"] = member(order, "final_price");
    out["displayOrderId"] = "J-" + textOf(member(order, "jahez_id"));
    out["deliveryType"] = "HDL";
    stampJahezDays(out, jahezDay(backend));
    return out;
}

} // namespace

void registerJahezRoutes(TestBackend& backend) {
    // Every order of the branch, whatever its status; "responseCode" 0 when
    // there is none.
    postAnyTillSignedIn(backend, "api/erp/deliverypartner/jahez/list_orders", [&backend](const Json& body) {
        Json orders = jahezData(backend)["orders"];
        if (!jahezBranch(backend, member(body, "branchId")) || orders.empty())
            return TestBackend::Reply::fail(QStringLiteral("No orders found"));
        stampJahezDays(orders, jahezDay(backend));
        return heldWhen(backend, "holdNextList", TestBackend::Reply::ok(orders));
    });
    // One order with its lines under "products".
    postAnyTillSignedIn(backend, "api/erp/deliverypartner/jahez/order_details", [&backend](const Json& body) {
        const Json* order = jahezOrder(backend, "orderId", textOf(member(body, "orderId")));
        if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
        return heldWhen(backend, "holdNextDetails", TestBackend::Reply::ok(jahezOrderReply(backend, *order)));
    });
    // Accepts a new ("N") order for the branch's delivery company: it becomes
    // "A", stamped with the time of the accept.
    postAnyTillSignedIn(backend, "api/erp/deliverypartner/jahez/order_status_update", [&backend](const Json& body) {
        if (!jahezBranch(backend, member(body, "branchCode")))
            return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        const std::string company = textOf(member(body, "deliveryCompanyId"));
        if (company.empty() || company.find_first_not_of("0123456789") != std::string::npos)
            return TestBackend::Reply::fail(QStringLiteral("Unknown delivery company"));
        if (textOf(member(body, "status")) != "A")
            return TestBackend::Reply::fail(QStringLiteral("Only an accept is taken"));
        Json* order = jahezOrder(backend, "jahez_id", textOf(member(body, "jahezOrderId")));
        if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
        if (member(*order, "orderStatus") != "N")
            return TestBackend::Reply::fail(QStringLiteral("The order is not a new one"));
        const Json clock = member(jahezData(backend), "acceptClock");
        QTime time = clock.is_string() ? QTime::fromString(QString::fromStdString(clock.get<std::string>()), Qt::ISODate)
                                       : QTime::currentTime();
        if (!time.isValid()) time = QTime::currentTime();
        const QDateTime moment(jahezDay(backend), QTime(time.hour(), time.minute(), time.second()));
        (*order)["orderStatus"] = "A";
        (*order)["status"] = "2";
        (*order)["orderAcceptTime"] = moment.toString(Qt::ISODate).toStdString();
        (*order)["modDate"] = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        return heldWhen(backend, "holdNextAccept",
                        TestBackend::Reply::ok(jahezOrderReply(backend, *order), QStringLiteral("Order accepted")));
    });
}
