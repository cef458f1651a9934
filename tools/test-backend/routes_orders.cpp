#include "order_totals.h"

#include "common/models/order_money.h"

#include <cmath>
#include "route_helpers.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

// Orders of the counter in the backend's full order shape, seeded from
// data/orders.json: order-init, adding lines, the open table orders and
// cancelling (order details are served in the lite shape by the order lists).
// On demand, state "orderInitFailure" or "addMoreFailure" set to "refuse"
// (HTTP 200, responseCode 0) or "bad" (HTTP 400) makes that call fail.

namespace {
using Json = TestBackend::Json;
using backend_json::orders;
using backend_json::findOrder;

double number(const Json& line, const char* key) {
    auto it = line.find(key);
    if (it == line.end() || it->is_null()) return 0.0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) return QString::fromStdString(it->get<std::string>()).toDouble();
    return 0.0;
}

Json field(const Json& line, const char* key) {
    auto it = line.find(key);
    return it == line.end() ? Json() : *it;
}

// A line as the till sends it (names and totals under "cc" keys) turned into
// the line of an order as the backend returns it.
Json orderLine(const Json& sent, const Json& order, int index) {
    Json line = Json::object();
    line["orderItemId"] = order.value("orderId", std::string()) + "-" + std::to_string(index);
    // A line made offline keeps the id the till gave it, by which its
    // offline returns name it; none has been returned yet.
    if (const Json offlineId = field(sent, "offlineOrderItemId"); offlineId.is_string())
        line["offlineOrderItemId"] = offlineId;
    line["returnedQty"] = 0;
    line["itemId"] = field(sent, "itemId");
    line["unitId"] = field(sent, "unitId");
    line["purchaseCount"] = field(sent, "purchaseCount");
    line["itemUnitPrice"] = field(sent, "itemPricecc");
    line["itemTotal"] = number(sent, "itemTotalcc");
    line["totalTax"] = number(sent, "totalTaxcc");
    if (field(sent, "itemTotalcc").is_null() && field(sent, "totalTaxcc").is_null()) {
        // A line sent with its amount alone (tax included): the backend
        // splits it into the amount before tax and the line's VAT.
        double amount = number(sent, "totalAmountcc");
        double rate = 0.0;
        bool onTop = false;
        if (const Json taxes = field(sent, "taxDetails"); taxes.is_array())
            for (const Json& tax : taxes) {
                rate += number(tax, "taxPercentage");
                onTop = onTop || field(tax, "taxType") != "I";
            }
        // The till sends a line's amount in halalas. A line with its VAT on
        // top is reckoned from its price: its exact amount is its price times
        // its quantity with the VAT, which the order adds up before it
        // rounds, as the till does. A line whose price holds its VAT is
        // charged the amount sent (a fuel line the amount typed).
        const double exact = number(sent, "itemPricecc") * number(sent, "purchaseCount") * (1.0 + rate / 100.0);
        if (onTop && std::isfinite(exact) && std::fabs(exact - amount) < 0.01) amount = exact;
        const double vat = amount * rate / (100.0 + rate);
        line["itemTotal"] = amount - vat;
        line["totalTax"] = vat;
    }
    line["addOntotal"] = number(sent, "addOnTotal");
    line["stockEffect"] = field(sent, "stockEffect");
    line["orderStatus"] = "A";
    line["paymentStatus"] = "A";
    line["deliveryStatus"] = 1;
    line["deliveryType"] = order.value("deliveryType", Json());
    line["paymentMode"] = "";
    Json item = field(sent, "itemDetailscc");
    if (!item.is_object()) item = Json{{"itemId", field(sent, "itemId")}, {"itemName", field(sent, "itemNamecc")}};
    // The item master keeps the Arabic name beside the English one.
    if (!field(item, "globalInventoryItemMaster").is_object() && field(sent, "itemNamewithtARcc").is_string())
        item["globalInventoryItemMaster"] = Json{{"itemName", sent["itemNamewithtARcc"]}};
    line["itemDetails"] = item;
    Json unit = field(sent, "unitDetailscc");
    if (!unit.is_object()) unit = Json{{"unitId", field(sent, "unitId")}, {"unitName", field(sent, "unitcc")}};
    if (!field(unit, "globalinventoryUnits").is_object() && field(sent, "itemNameUnittARcc").is_string())
        unit["globalinventoryUnits"] = Json{{"unitName", sent["itemNameUnittARcc"]}};
    line["unitDetails"] = unit;
    if (sent.contains("taxDetails")) line["taxDetails"] = sent["taxDetails"];
    Json notes = Json::array();
    for (const char* key : {"itemNotes", "additionalNotes"}) {
        const Json list = field(sent, key);
        if (!list.is_array()) continue;
        for (Json note : list) {
            if (note.contains("additionalNoteId")) note["noteId"] = note["additionalNoteId"];
            note.erase("additionalNoteId");
            notes.push_back(note);
        }
    }
    line["itemNotes"] = notes;
    return line;
}

// An id as text, whether it came as a number or as a text.
std::string orderIdText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return v.dump();
}

bool isCancelled(TestBackend& backend, const Json& order) {
    const Json& cancelled = backend.state()["cancelledOrders"];
    return cancelled.is_array() &&
           std::find(cancelled.begin(), cancelled.end(), order.value("orderId", Json())) != cancelled.end();
}

// The time as the backend stamps a saved order (local, to the second).
std::string savedAt() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// The merchant's record of a masters list whose id the body names under the
// same key; null when none is named or known.
Json masterNamedBy(TestBackend& backend, const Json& body, const char* list, const char* idKey) {
    const std::string id = backend_json::idText(field(body, idKey));
    const Json& records = backend_json::masters(backend)[list];
    if (!id.empty() && records.is_array())
        for (const Json& record : records)
            if (backend_json::idText(field(record, idKey)) == id) return record;
    return Json();
}

// The table an eat-in order is saved at: the merchant's table of the sent id
// (the till sends the id alone), or the name the body carries.
Json tableOf(TestBackend& backend, const Json& body) {
    if (Json table = masterNamedBy(backend, body, "tables", "tableId"); table.is_object()) return table;
    if (field(body, "tableName").is_string())
        return Json{{"tableId", std::atoi(backend_json::idText(field(body, "tableId")).c_str())},
                    {"tableName", body["tableName"]}};
    return Json();
}

// The failure a test asked of a call, if any.
std::optional<TestBackend::Reply> failureOnDemand(TestBackend& backend, const char* key) {
    const Json& kind = backend.state()[key];
    if (kind == "refuse") return TestBackend::Reply::fail(QStringLiteral("The order was refused"));
    if (kind == "bad") return TestBackend::Reply::badRequest(QStringLiteral("The order is not valid"));
    return std::nullopt;
}

} // namespace

void registerOrderRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/counter/order/init"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      if (auto failure = failureOnDemand(backend, "orderInitFailure")) return *failure;
                      const Json body = request.json();
                      if (!body.is_object() || !body.contains("orderItems") || !body["orderItems"].is_array() ||
                          body["orderItems"].empty())
                          return TestBackend::Reply::fail(QStringLiteral("No items in the order"));
                      Json& list = orders(backend);
                      const int number = 5001 + int(list.size());
                      Json order = Json::object();
                      order["orderId"] = "ORD-" + std::to_string(number);
                      order["displayOrderId"] = std::to_string(number - 4000);
                      order["tokenNo"] = std::to_string(number % 100);
                      order["orderType"] = body.value("orderType", Json("NRM"));
                      order["deliveryType"] = body.value("deliveryType", Json("PFS"));
                      order["deliveryStatus"] = 1;
                      order["paymentStatus"] = "A";
                      order["addDate"] = savedAt();
                      order["modDate"] = order["addDate"];
                      order["description"] = body.value("description", Json());
                      // The order of a table reservation stays linked to it: the
                      // reservation list names the order made from it.
                      if (const Json& reserved = body.value("reservationId", Json());
                          reserved.is_string() && !reserved.get<std::string>().empty() && reserved != "#")
                          order["reservationId"] = reserved;
                      if (order["deliveryType"] == "EFR")
                          if (const Json table = tableOf(backend, body); table.is_object())
                              order["tableDetails"] = table;
                      // A delivery order names its company, as the order lists show it.
                      if (order["deliveryType"] == "HDL")
                          if (const Json company = masterNamedBy(backend, body, "deliveryCompanies", "deliveryCompanyId");
                              company.is_object())
                              order["deliveryCompanyDetails"] = company;
                      // The sundries the cashier picked (sent under "orderSundries")
                      // stay with the order: added lines are reckoned with them again.
                      if (body.contains("orderSundries") && body["orderSundries"].is_array())
                          order["counterOrderSundries"] = body["orderSundries"];
                      order["orderItemList"] = Json::array();
                      int index = 1;
                      for (const Json& sent : body["orderItems"])
                          if (sent.is_object()) order["orderItemList"].push_back(orderLine(sent, order, index++));
                      order_totals::recompute(order, backend_json::masters(backend));
                      list.push_back(order);
                      return TestBackend::Reply::ok(order);
                  });
    backend.route("POST", QStringLiteral("api/auth/erp/counter/order/add-more-items"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      if (auto failure = failureOnDemand(backend, "addMoreFailure")) return *failure;
                      const Json body = request.json();
                      if (!body.is_array() || body.empty() || !body[0].is_object())
                          return TestBackend::Reply::fail(QStringLiteral("No items to add"));
                      Json* order = findOrder(backend, body[0].value("orderId", Json()));
                      if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
                      int index = int((*order)["orderItemList"].size()) + 1;
                      for (const Json& sent : body)
                          if (sent.is_object()) (*order)["orderItemList"].push_back(orderLine(sent, *order, index++));
                      (*order)["modDate"] = savedAt();
                      order_totals::recompute(*order, backend_json::masters(backend));
                      return TestBackend::Reply::ok(*order);
                  });
    backend.route("POST", QStringLiteral("api/auth/erp/counter/order/pending-table-orders"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      const Json tableId = body.is_object() ? body.value("tableId", Json()) : Json();
                      Json out = Json::array();
                      for (const Json& order : orders(backend)) {
                          if (order.value("paymentStatus", Json()) == "P" || isCancelled(backend, order)) continue;
                          if (order.value("deliveryType", Json()) != "EFR") continue;
                          const Json table = order.value("tableDetails", Json());
                          if (!tableId.is_null() && (!table.is_object() ||
                                                     orderIdText(table.value("tableId", Json())) != orderIdText(tableId)))
                              continue;
                          out.push_back(order);
                      }
                      return TestBackend::Reply::ok(out);
                  });
    backend.route("POST", QStringLiteral("api/auth/erp/counter/order/cancel"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      Json* order = findOrder(backend, body.is_object() ? body.value("orderId", Json()) : Json());
                      if (!order) return TestBackend::Reply::fail(QStringLiteral("Order not found"));
                      backend.state()["cancelledOrders"].push_back((*order)["orderId"]);
                      return TestBackend::Reply::ok(Json(), QStringLiteral("Order cancelled"));
                  });
}

TestBackend::Json backend_json::counterOrderLine(const Json& sent, const Json& order, int index) {
    return orderLine(sent, order, index);
}
