#include "order_totals.h"
#include "route_helpers.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <cmath>
#include <cstdlib>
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
    // The demo restaurant's menu, at its catalogue prices.
    struct Dish {
        const char* id;
        const char* unitId;
        const char* name;
        const char* nameAr;
        const char* unit;
        const char* unitAr;
        double price;
    };
    static const Dish dishes[] = {
        {"1001", "U1", "Chicken Kebab", "كباب دجاج", "Plate", "صحن", 28.0},
        {"2001", "U4", "Fresh Lemon Mint", "ليمون بالنعناع", "Cup", "كوب", 12.0},
        {"1002", "U3", "Lamb Kofta", "كفتة لحم", "Plate", "صحن", 35.5},
        {"2002", "U5", "Family Meal", "وجبة عائلية", "Box", "علبة", 70.0},
    };
    const Dish& d = dishes[kind % 4];
    const double count = double(1 + kind % 2);
    Json line = Json::object();
    line["orderItemId"] = ref + "-" + std::to_string(n);
    line["itemId"] = d.id;
    line["unitId"] = d.unitId;
    line["itemName"] = d.name;
    line["itemNameAr"] = d.nameAr;
    line["unitName"] = d.unit;
    line["unitNameAr"] = d.unitAr;
    line["itemUnitPrice"] = d.price;
    line["purchaseCount"] = count;
    // Menu prices hold their VAT, as at the counter.
    line["totalTax"] = selfOrderCents(d.price * count * 15.0 / 115.0);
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

// The catalogue item of a self order's line, with its group and the unit
// the line names (by id, else by name, else the item's first); nulls when
// the catalogue does not sell it.
struct CatalogueLine {
    Json item;
    Json group;
    Json unit;
};
CatalogueLine catalogueLineOf(TestBackend& backend, const Json& line) {
    const Json groups = member(backend_json::masters(backend), "groups");
    if (!groups.is_array()) return {};
    const std::string itemId = backend_json::idText(member(line, "itemId"));
    for (const Json& group : groups)
        for (const Json& item : member(group, "itemList").is_array() ? group["itemList"] : Json::array()) {
            if (backend_json::idText(member(item, "itemId")) != itemId) continue;
            const Json units = member(item, "selectedUnits");
            Json chosen;
            if (units.is_array()) {
                for (const Json& u : units)
                    if (member(u["selectedUnitDetails"], "unitId") == member(line, "unitId")) chosen = u;
                for (const Json& u : units)
                    if (chosen.is_null() && member(u["selectedUnitDetails"], "unitName") == member(line, "unitName"))
                        chosen = u;
                if (chosen.is_null() && !units.empty()) chosen = units[0];
            }
            return {item, group, chosen};
        }
    return {};
}

// The catalogue's record of a unit as an order line carries it: the
// catalogue writes the unit's version as a text, an order line as an
// integer, as on every other order of the branch.
Json orderLineUnitOf(const Json& catalogueUnit) {
    Json unit = catalogueUnit;
    const Json version = member(unit, "version");
    if (version.is_string()) {
        const std::string text = version.get<std::string>();
        const bool digits = !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
        unit["version"] = digits ? Json(std::atoi(text.c_str())) : Json();
    }
    return unit;
}

// A self order's line as a till would send it for the same dish: the
// catalogue's price (VAT inside), its item with its group and Arabic name,
// its unit, its tax category; the guest's count and notes.
Json sentLineOf(TestBackend& backend, const Json& line) {
    const CatalogueLine found = catalogueLineOf(backend, line);
    const Json unit = member(found.unit, "selectedUnitDetails");
    const double count = backend_json::real(member(line, "purchaseCount"));
    const double price = found.unit.is_object() ? backend_json::real(member(found.unit, "salesPrice"))
                                                : backend_json::real(member(line, "itemUnitPrice"));
    Json sent = Json::object();
    sent["itemId"] = textOf(member(line, "itemId"));
    sent["unitId"] = unit.is_object() ? member(unit, "unitId") : member(line, "unitId");
    sent["itemNamecc"] = found.item.is_object() ? member(found.item, "itemName") : member(line, "itemName");
    sent["itemNamewithtARcc"] = found.item.is_object()
                                    ? member(member(found.item, "globalInventoryItemMaster"), "itemName")
                                    : member(line, "itemNameAr");
    sent["unitcc"] = unit.is_object() ? member(unit, "unitName") : member(line, "unitName");
    sent["itemNameUnittARcc"] = unit.is_object() ? member(member(unit, "globalinventoryUnits"), "unitName")
                                                 : member(line, "unitNameAr");
    sent["itemPricecc"] = textOf(Json(price));
    sent["purchaseCount"] = textOf(member(line, "purchaseCount"), "1");
    sent["totalAmountcc"] = selfOrderCents(price * count);
    sent["itemTotalcc"] = nullptr;
    sent["totalTaxcc"] = nullptr;
    sent["stockEffect"] = found.item.is_object() ? member(found.item, "stockAffect") : Json();
    if (found.item.is_object()) {
        Json details = Json::object();
        details["itemId"] = member(found.item, "itemId");
        details["id"] = std::atoll(backend_json::idText(member(found.item, "itemId")).c_str());
        details["itemName"] = member(found.item, "itemName");
        details["companyCode"] = member(backend_json::masters(backend), "companyCode");
        details["branchCode"] = member(backend_json::masters(backend), "branchCode");
        details["stockAffect"] = member(found.item, "stockAffect");
        details["barcode"] = member(found.item, "barcode");
        details["status"] = "A";
        details["globalInventoryItemMaster"] = member(found.item, "globalInventoryItemMaster");
        Json group = Json::object();
        group["itemgroupId"] = member(found.group, "itemgroupId");
        group["groupName"] = member(found.group, "groupName");
        group["status"] = "A";
        details["selectedGroup"] = group;
        sent["itemDetailscc"] = details;
        const Json tax = member(found.item, "taxCategories");
        sent["taxDetails"] = tax.is_object() ? Json::array({tax}) : member(found.item, "taxCategories");
    }
    if (unit.is_object()) sent["unitDetailscc"] = orderLineUnitOf(unit);
    sent["itemNotes"] = member(line, "itemNotes").is_array() ? line["itemNotes"] : Json::array();
    return sent;
}

// The branch order an accepted self order becomes: an open eat-in order at
// its table, made as the counter makes one of the same dishes (the
// catalogue's prices, the counter's lines and figures), that the pending
// list and the live board show like any counter order. Its id.
std::string branchOrderOf(TestBackend& backend, const Json& selfOrder, const std::string& display, const Json& decision) {
    const std::string orderId = "ORD-" + display;
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    Json order = Json::object();
    order["orderId"] = orderId;
    order["customerId"] = member(selfOrder, "customerId");
    order["companyCode"] = member(selfOrder, "companyCode");
    order["branchCode"] = member(selfOrder, "branchCode");
    order["orderType"] = "NRM";
    order["totalDiscountAmt"] = 0.0;
    order["orderStatus"] = "A";
    order["paymentStatus"] = "A";
    order["deliveryStatus"] = 1;
    order["tokenNo"] = display.substr(display.size() > 2 ? display.size() - 2 : 0);
    order["deliveryType"] = "EFR";
    order["posShiftId"] = member(decision, "posShiftId");
    order["posTerminalId"] = member(decision, "posTerminalId");
    order["cashierId"] = member(decision, "cashierId");
    order["addDate"] = now;
    order["modDate"] = now;
    order["txnChannel"] = member(selfOrder, "txnChannel");
    order["displayOrderId"] = display;
    order["tableDetails"] = Json{{"tableId", member(selfOrder, "tableId")}, {"tableName", member(selfOrder, "tableName")}};
    const Json tables = member(backend_json::masters(backend), "tables");
    if (tables.is_array())
        for (const Json& table : tables)
            if (backend_json::idText(member(table, "tableId")) == backend_json::idText(member(selfOrder, "tableId")))
                order["tableDetails"] = table;
    order["orderItemList"] = Json::array();
    int index = 1;
    if (member(selfOrder, "onlineOrderItems").is_array())
        for (const Json& line : selfOrder["onlineOrderItems"])
            order["orderItemList"].push_back(backend_json::counterOrderLine(sentLineOf(backend, line), order, index++));
    order_totals::recompute(order, backend_json::masters(backend));
    backend_json::orders(backend).push_back(order);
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
            taxable += line["itemTotal"].get<double>() - line["totalTax"].get<double>();
            tax += line["totalTax"].get<double>();
            items.push_back(std::move(line));
        }
        Json order = Json::object();
        order["orderRefId"] = ref;
        order["customerId"] = "CUST-" + std::to_string(n);
        order["companyCode"] = member(backend_json::masters(backend), "companyCode");
        order["branchCode"] = member(backend_json::masters(backend), "branchCode");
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
