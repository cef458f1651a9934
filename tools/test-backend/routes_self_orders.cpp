#include "route_helpers.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <cmath>
#include <string>

// The self-order inbox of the demo branch (data/self_orders.json): the orders
// that customers placed themselves and that wait for a till to accept or
// reject them, one order's details, and the decision. A decided order leaves
// the pending list; the till that decided announces it to the others itself.
// POST "demo/self-order" stands in for the self-ordering side: it adds a new
// order and pushes "SELF-ORDER" to the merchant's tills.

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;
using backend_json::sameBranch;
using backend_json::postAnyTillSignedIn;

Json& selfOrdersData(TestBackend& backend) {
    Json& data = backend.state()["self_orders"];
    if (!data.is_object()) data = Json::object();
    if (!data["orders"].is_array()) data["orders"] = Json::array();
    return data;
}

bool selfOrderWaits(const Json& order) { return textOf(member(order, "status")) == "P"; }

Json* waitingSelfOrder(TestBackend& backend, const std::string& ref) {
    if (ref.empty()) return nullptr;
    for (Json& order : selfOrdersData(backend)["orders"])
        if (textOf(member(order, "orderRefId")) == ref && selfOrderWaits(order)) return &order;
    return nullptr;
}

double selfOrderCents(double v) { return std::round(v * 100.0) / 100.0; }

// One line of a new demo order, in the form the lists give.
Json demoSelfOrderLine(const std::string& ref, int n, int kind) {
    struct Dish {
        const char* id;
        const char* name;
        const char* nameAr;
        const char* unit;
        const char* unitAr;
        double price;
    };
    static const Dish dishes[] = {
        {"1001", "Chicken Kebab", "كباب دجاج", "Plate", "طبق", 28.0},
        {"2001", "Fresh Lemon Mint", "ليمون بالنعناع", "Glass", "كوب", 12.0},
        {"1002", "Lamb Kofta", "كفتة لحم", "Plate", "طبق", 35.5},
        {"2002", "Water", "ماء", "Bottle", "قارورة", 2.0},
    };
    const Dish& d = dishes[kind % 4];
    const double count = double(1 + kind % 2);
    Json line = Json::object();
    line["orderItemId"] = ref + "-" + std::to_string(n);
    line["itemId"] = d.id;
    line["unitId"] = std::string("U") + d.id;
    line["itemName"] = d.name;
    line["itemNameAr"] = d.nameAr;
    line["unitName"] = d.unit;
    line["unitNameAr"] = d.unitAr;
    line["itemUnitPrice"] = d.price;
    line["purchaseCount"] = count;
    line["totalTax"] = selfOrderCents(d.price * count * 0.15);
    line["itemTotal"] = selfOrderCents(d.price * count);
    line["orderStatus"] = "P";
    line["paymentStatus"] = "P";
    line["deliveryType"] = "EFR";
    line["paymentMode"] = nullptr;
    line["deliveryStatus"] = 1;
    line["taxDetails"] = Json::array();
    Json notes = Json::array();
    if (kind % 4 == 0)
        notes.push_back(Json{{"noteId", 11}, {"noteEn", "No onions"}, {"noteAr", "بدون بصل"}, {"noteType", "NOTE"},
                             {"price", 0.0}, {"quantity", 1.0}, {"itemTotal", 0.0}});
    line["itemNotes"] = notes;
    return line;
}

// The "SELF-ORDER" message of an order: its first two lines when it has
// three or more, and the whole count.
Json selfOrderAnnouncement(const Json& order) {
    const Json& lines = order["onlineOrderItems"];
    Json sent = Json::array();
    const size_t carried = lines.size() < 3 ? lines.size() : 2;
    for (size_t i = 0; i < carried; ++i) {
        const Json& l = lines[i];
        sent.push_back(Json{{"itemName", member(l, "itemName")},
                            {"itemNameAR", member(l, "itemNameAr")},
                            {"unitName", member(l, "unitName")},
                            {"unitNameAr", member(l, "unitNameAr")},
                            {"count", member(l, "purchaseCount")}});
    }
    Json message = Json::object();
    message["msgFor"] = "SELF-ORDER";
    message["tableName"] = member(order, "tableName");
    message["tableNameAr"] = member(order, "tableNameAr");
    message["itemCount"] = lines.size();
    message["totalOrderAmtSocket"] = member(order, "totalPayableAmt");
    message["orderRefId"] = member(order, "orderRefId");
    message["addDateTime"] = member(order, "addDateTime");
    message["deviceId"] = nullptr;
    message["orderedItemsSocket"] = sent;
    return message;
}

// Sends text to every till of the demo merchant; the number reached.
int pushToMerchantTills(TestBackend& backend, const QString& text) {
    const std::string id = textOf(member(backend.state()["merchant"], "encryptedMerchantId"));
    if (id.empty()) return 0;
    const QString ending = QStringLiteral("socket/") + QString::fromStdString(id);
    QStringList paths;
    for (const QString& path : backend.socketPaths())
        if (path.endsWith(ending) && !paths.contains(path)) paths << path;
    int reached = 0;
    for (const QString& path : paths) reached += backend.push(text, path);
    return reached;
}

// The branch order an accepted self order becomes: an open eat-in order at
// its table, with its lines, that the pending list and the live board show
// like any counter order. Its id.
std::string branchOrderOf(TestBackend& backend, const Json& selfOrder, const std::string& display, const Json& decision) {
    const std::string orderId = "ORD-" + display;
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    Json order = Json::object();
    order["orderId"] = orderId;
    order["customerId"] = member(selfOrder, "customerId");
    order["companyCode"] = member(selfOrder, "companyCode");
    order["branchCode"] = member(selfOrder, "branchCode");
    order["totalOrderAmt"] = member(selfOrder, "totalTaxableAmt");
    order["orderType"] = "NRM";
    order["totalDiscountAmt"] = 0.0;
    order["orderStatus"] = "A";
    order["paymentStatus"] = "A";
    order["deliveryStatus"] = 1;
    order["tokenNo"] = display.substr(display.size() > 2 ? display.size() - 2 : 0);
    order["deliveryType"] = "EFR";
    order["totalTaxableAmt"] = member(selfOrder, "totalTaxableAmt");
    order["totalTaxAmt"] = member(selfOrder, "totalTaxAmt");
    order["totalPayableAmt"] = member(selfOrder, "totalPayableAmt");
    order["posShiftId"] = member(decision, "posShiftId");
    order["cashierId"] = member(decision, "cashierId");
    order["addDate"] = now;
    order["modDate"] = now;
    order["txnChannel"] = member(selfOrder, "txnChannel");
    order["displayOrderId"] = display;
    order["tableDetails"] = Json{{"tableId", member(selfOrder, "tableId")}, {"tableName", member(selfOrder, "tableName")}};
    Json lines = Json::array();
    if (member(selfOrder, "onlineOrderItems").is_array())
        for (Json line : selfOrder["onlineOrderItems"]) {
            line["orderStatus"] = "A";
            line["paymentStatus"] = "A";
            lines.push_back(line);
        }
    order["orderItemList"] = lines;
    order["orderTimeStr"] = now;
    order["orderAcceptTimeStr"] = nullptr;
    order["orderReadyTimeStr"] = nullptr;
    order["orderDeliveryTimeStr"] = nullptr;
    backend_json::orders(backend).push_back(order);
    Json& board = backend.state()["live_orders"]["counterOrders"];
    if (!board.is_array()) board = Json::array();
    board.push_back(order);
    return orderId;
}

} // namespace

void registerSelfOrderRoutes(TestBackend& backend) {
    // The branch's self orders that wait for a decision, as stored.
    postAnyTillSignedIn(backend, "api/online/counter/order/pending/list", [&backend](const Json& body) {
        Json rows = Json::array();
        if (!sameBranch(backend, body)) return TestBackend::Reply::ok(rows);
        for (const Json& order : selfOrdersData(backend)["orders"])
            if (selfOrderWaits(order)) rows.push_back(order);
        return TestBackend::Reply::ok(rows);
    });
    // One waiting order with its lines.
    postAnyTillSignedIn(backend, "api/online/counter/order/details", [&backend](const Json& body) {
        const Json* order = sameBranch(backend, body) ? waitingSelfOrder(backend, textOf(member(body, "orderRefId"))) : nullptr;
        if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
        return TestBackend::Reply::ok(*order);
    });
    // Accepts ("S") or rejects ("R") a waiting order. An accepted one becomes
    // an eat-in order of the branch with a display id of its own.
    postAnyTillSignedIn(backend, "api/online/counter/order/status/update", [&backend](const Json& body) {
        const std::string status = textOf(member(body, "orderStatus"));
        if (status != "S" && status != "R") return TestBackend::Reply::fail(QStringLiteral("Unknown status"));
        if (!sameBranch(backend, body)) return TestBackend::Reply::fail(QStringLiteral("Unknown branch"));
        Json* order = waitingSelfOrder(backend, textOf(member(body, "orderRefId")));
        if (!order) return TestBackend::Reply::fail(QStringLiteral("Order already processed"));
        const std::string ref = textOf(member(*order, "orderRefId"));
        (*order)["status"] = status;
        (*order)["orderStatus"] = status;
        Json details = Json::object();
        details["orderRefId"] = ref;
        if (status == "S") {
            const std::string display = "SO" + ref.substr(ref.find('-') + 1);
            details["displayOrderId"] = display;
            details["displayOrderIdEncStr"] = QByteArray::fromStdString(display).toBase64().toStdString();
            details["orderId"] = branchOrderOf(backend, *order, display, body);
        } else {
            details["displayOrderId"] = nullptr;
            details["displayOrderIdEncStr"] = nullptr;
        }
        return TestBackend::Reply::ok(Json{{"orderDetails", details}},
                                      status == "S" ? QStringLiteral("Order accepted") : QStringLiteral("Order rejected"));
    });
    // A customer places a self order: it waits with the others and every
    // till of the merchant hears of it. An optional body {"lines": n} (1 to
    // 20, 3 by default) chooses how many lines it has.
    backend.route("POST", QStringLiteral("demo/self-order"), [&backend](const TestBackend::Request& request) {
        const Json body = request.json();
        int lines = 3;
        if (member(body, "lines").is_number_integer()) lines = body["lines"].get<int>();
        if (lines < 1 || lines > 20) return TestBackend::Reply::fail(QStringLiteral("lines: 1 to 20"));
        Json& data = selfOrdersData(backend);
        const int n = member(data, "nextRef").is_number_integer() ? data["nextRef"].get<int>() : 1;
        data["nextRef"] = n + 1;
        const std::string ref = "SO-" + std::to_string(n);
        const std::string when =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        Json items = Json::array();
        double taxable = 0.0, tax = 0.0;
        for (int i = 0; i < lines; ++i) {
            Json line = demoSelfOrderLine(ref, i + 1, n + i);
            taxable += line["itemTotal"].get<double>();
            tax += line["totalTax"].get<double>();
            items.push_back(std::move(line));
        }
        Json order = Json::object();
        order["orderRefId"] = ref;
        order["customerId"] = "CUST-" + std::to_string(n);
        order["companyCode"] = "C101";
        order["branchCode"] = "B01";
        order["orderStatus"] = "P";
        order["totalTaxableAmt"] = selfOrderCents(taxable);
        order["totalTaxAmt"] = selfOrderCents(tax);
        order["totalPayableAmt"] = selfOrderCents(taxable + tax);
        order["tableId"] = 1;
        order["tableName"] = "T1";
        order["tableNameAr"] = "طاولة 1";
        order["tableCharges"] = 0.0;
        order["txnChannel"] = "QR";
        order["orderId"] = nullptr;
        order["counterCustId"] = nullptr;
        order["onlineOrderItems"] = items;
        order["addDate"] = when.substr(0, 10);
        order["addDateTime"] = when;
        order["modDate"] = when;
        order["status"] = "P";
        data["orders"].push_back(order);
        const int reached = pushToMerchantTills(backend, QString::fromStdString(selfOrderAnnouncement(order).dump()));
        return TestBackend::Reply::ok(Json{{"order", order}, {"tillsReached", reached}});
    });
}
