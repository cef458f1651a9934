#include "routes_auth_tokens.h"

#include <algorithm>

// The counter's order lists, the lite order details and the stock lookup,
// over the orders of data/orders.json (and those created by order-init) and
// the stock of data/order_lists.json. Sales returns are in routes_returns.cpp.

namespace {
using Json = TestBackend::Json;

Json& orders(TestBackend& backend) {
    Json& list = backend.state()["orders"];
    if (!list.is_array()) list = Json::array();
    return list;
}

Json& lists(TestBackend& backend) {
    Json& data = backend.state()["order_lists"];
    if (!data.is_object()) data = Json::object();
    return data;
}

Json get(const Json& o, const char* key) {
    if (!o.is_object()) return Json();
    auto it = o.find(key);
    return it == o.end() ? Json() : *it;
}

std::string text(const Json& v, const std::string& fallback = std::string()) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return fallback;
}

// A decimal number written with a fraction, as the lite details require.
double real(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

bool cancelled(TestBackend& backend, const Json& order) {
    const Json& list = backend.state()["cancelledOrders"];
    return list.is_array() && std::find(list.begin(), list.end(), get(order, "orderId")) != list.end();
}

Json* findOrder(TestBackend& backend, const Json& orderId) {
    for (Json& order : orders(backend))
        if (!orderId.is_null() && get(order, "orderId") == orderId) return &order;
    return nullptr;
}

Json liteNote(const Json& note) {
    Json n = Json::object();
    n["noteId"] = get(note, "noteId").is_number_integer() ? get(note, "noteId") : Json(0);
    for (const char* key : {"noteEn", "noteAr", "noteType", "addOnitemId", "addOnItemName", "addOnItemNameAr",
                            "addOnUnitId", "addOnUnitName", "addOnUnitNameAr"})
        n[key] = text(get(note, key));
    n["price"] = real(get(note, "price"));
    n["quantity"] = real(get(note, "quantity"));
    n["totalTax"] = real(get(note, "totalTax"));
    n["itemTotal"] = real(get(note, "itemTotal"));
    n["taxId"] = get(note, "taxId").is_number_integer() ? get(note, "taxId") : Json(0);
    return n;
}

// An order line in the lite form; the full line's item, unit and taxes stay
// beside it, so a reader of either shape finds its keys.
Json liteLine(const Json& line, const Json& order) {
    Json l = line;
    const Json item = get(line, "itemDetails");
    const Json unit = get(line, "unitDetails");
    const std::string itemName = text(get(item, "itemName"), text(get(line, "itemName")));
    const std::string globalName = text(get(get(item, "globalInventoryItemMaster"), "itemName"), itemName);
    const std::string unitName = text(get(unit, "unitName"));
    l["orderItemId"] = text(get(line, "orderItemId"));
    l["itemId"] = text(get(line, "itemId"));
    l["itemName"] = itemName;
    l["itemPrintName"] = itemName;
    l["itemGlobalName"] = globalName;
    l["itemGlobalPrintName"] = globalName;
    l["itemUnitPrice"] = real(get(line, "itemUnitPrice"));
    l["purchaseCount"] = real(get(line, "purchaseCount"));
    l["totalTax"] = real(get(line, "totalTax"));
    l["itemTotal"] = real(get(line, "itemTotal"));
    l["orderStatus"] = text(get(line, "orderStatus"), "A");
    l["paymentStatus"] = text(get(line, "paymentStatus"), "A");
    l["deliveryStatus"] = get(line, "deliveryStatus").is_number_integer() ? get(line, "deliveryStatus") : Json(1);
    l["deliveryType"] = text(get(line, "deliveryType"), text(get(order, "deliveryType")));
    l["paymentMode"] = text(get(line, "paymentMode"));
    l["taxableAmount"] = real(get(line, "itemTotal")) - real(get(line, "totalTax"));
    l["unitId"] = text(get(line, "unitId"));
    l["unitName"] = unitName;
    l["symbolName"] = text(get(unit, "symbolName"));
    l["unitDesc"] = text(get(unit, "unitDesc"));
    l["unitGlobalName"] = text(get(get(unit, "globalinventoryUnits"), "unitName"), unitName);
    Json notes = Json::array();
    if (get(line, "itemNotes").is_array())
        for (const Json& note : line["itemNotes"]) notes.push_back(liteNote(note));
    l["itemNotes"] = notes;
    Json taxes = Json::array();
    if (get(line, "taxDetails").is_array())
        for (const Json& tax : line["taxDetails"]) {
            Json x = Json::object();
            x["orderItemId"] = l["orderItemId"];
            x["taxId"] = QString::fromStdString(text(get(tax, "taxId"), "0")).toLongLong();
            x["taxName"] = text(get(tax, "taxName"));
            x["taxNameArabic"] = text(get(tax, "taxNameArabic"));
            x["commonTag"] = text(get(tax, "commonTag"));
            x["taxType"] = text(get(tax, "taxType"));
            x["taxCalcType"] = "P";
            x["taxCalcVal"] = real(get(tax, "taxPercentage"));
            x["itemTotal"] = real(get(line, "itemTotal"));
            x["taxableAmt"] = l["taxableAmount"];
            x["taxAmt"] = real(get(line, "totalTax"));
            x["addDate"] = text(get(order, "addDate"), "2024-05-12T12:00:00");
            x["modDate"] = text(get(order, "modDate"), text(get(order, "addDate"), "2024-05-12T12:00:00"));
            x["status"] = "A";
            x["bId"] = text(get(tax, "bid"));
            taxes.push_back(x);
        }
    l["orderItemTaxes"] = taxes;
    return l;
}

// The order in the lite details shape: the stored order with the lite keys
// laid over it.
Json liteDetails(const Json& order) {
    Json d = order;
    const std::string added = text(get(order, "addDate"), "2024-05-12T12:00:00");
    for (const char* key : {"orderTime", "orderReadyTime", "orderDeliveryTime"})
        if (!get(order, key).is_string()) d[key] = added;
    for (const char* key : {"discountPerc", "totalDiscountAmt", "netCollectedAmt", "couponAmount", "promoAmount",
                            "pointRedeemedAmount"})
        if (get(order, key).is_number()) d[key] = real(get(order, key));
    Json lines = Json::array();
    if (get(order, "orderItemList").is_array())
        for (const Json& line : order["orderItemList"]) lines.push_back(liteLine(line, order));
    d["orderItemList"] = lines;
    Json taxes = Json::array();
    if (get(order, "taxDetails").is_array())
        for (Json tax : order["taxDetails"]) {
            const Json category = get(tax, "taxCategory");
            tax["taxName"] = text(get(category, "taxName"));
            tax["taxNameArabic"] = text(get(category, "taxNameArabic"));
            tax["taxCategoryCode"] = get(category, "taxCategoryCode");
            for (const char* key : {"totalSaleValue", "totalTaxableAmount", "totalTaxAmount"}) tax[key] = real(get(tax, key));
            taxes.push_back(tax);
        }
    d["taxDetails"] = taxes;
    Json sundries = Json::array();
    if (get(order, "orderSundries").is_array())
        for (const Json& s : order["orderSundries"]) {
            Json x = Json::object();
            x["percentage"] = real(get(s, "percentage"));
            x["amount"] = real(get(s, "amount"));
            x["billSundryName"] = text(get(s, "billSundryName"));
            x["billSundryNameAr"] = text(get(s, "billSundryNameAr"));
            x["billSundryId"] = get(get(s, "billSundry"), "billsSundryId").is_number_integer()
                                    ? get(get(s, "billSundry"), "billsSundryId")
                                    : Json(0);
            x["sundryType"] = text(get(get(s, "billSundry"), "sundryType"), "A");
            x["sundryCalcType"] = text(get(s, "sundryCalcType"), "AM");
            x["sundryCalcValue"] = real(get(s, "sundryCalcValue"));
            sundries.push_back(x);
        }
    d["orderSundries"] = sundries;
    d["sundryTaxes"] = Json::array();
    const Json payment = get(order, "paymentDetails");
    if (payment.is_object()) {
        Json p = payment;
        for (const char* key : {"paymentId", "paymentType", "txnType", "paymentMode", "txnChannel", "txnChannelType",
                                "status", "pgRefNo"})
            p[key] = text(get(payment, key));
        p["paymentAmount"] = real(get(payment, "paymentAmount"));
        p["charges"] = real(get(payment, "charges"));
        Json splits = Json::array();
        if (get(payment, "orderPaymentSplit").is_array())
            for (const Json& s : payment["orderPaymentSplit"]) {
                Json x = Json::object();
                for (const char* key : {"paySplitId", "debitCredit", "txnType", "paymentMode"}) x[key] = text(get(s, key));
                x["paymentAmount"] = real(get(s, "paymentAmount"));
                x["pgChargeId"] = get(s, "pgChargeId").is_number_integer() ? get(s, "pgChargeId") : Json(0);
                x["charges"] = real(get(s, "charges"));
                x["taxableAmount"] = real(get(s, "taxableAmount"));
                x["taxAmount"] = real(get(s, "taxAmount"));
                const Json brand = get(s, "merchantPgChargeDetails");
                if (brand.is_object()) {
                    x["paymentBrand"] = get(brand, "paymentBrand");
                    x["paymentBrandAr"] = get(brand, "paymentBrandAr");
                }
                splits.push_back(x);
            }
        p["paymentSplits"] = splits;
        d["paymentDetails"] = p;
    }
    return d;
}

Json listRow(const Json& order) {
    Json row = Json::object();
    row["orderNo"] = get(order, "displayOrderId");
    row["orderId"] = get(order, "orderId");
    row["deliveryType"] = get(order, "deliveryType");
    row["addDate"] = get(order, "addDate");
    row["payableAmount"] = real(get(order, "totalPayableAmt"));
    return row;
}

} // namespace

void registerOrderListRoutes(TestBackend& backend) {
    // Open (unpaid, not cancelled) orders of the counter, newest first; one
    // page of "pageSize" rows when the body asks for it (all rows otherwise).
    backend.route("POST", QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      const Json sizeField = get(body, "pageSize");
                      const long long size = sizeField.is_number_integer() ? sizeField.get<long long>() : 0;
                      const long long page = std::max<long long>(1, get(body, "pageNumber").is_number_integer()
                                                                         ? body["pageNumber"].get<long long>()
                                                                         : 1);
                      const long long first = size > 0 ? (page - 1) * size : 0;
                      Json out = Json::array();
                      int serial = 1;
                      long long index = -1;
                      for (const Json& order : orders(backend)) {
                          if (get(order, "paymentStatus") == "P" || cancelled(backend, order)) continue;
                          ++index;
                          if (index < first || (size > 0 && index >= first + size)) continue;
                          Json row = listRow(order);
                          const Json table = get(order, "tableDetails");
                          row["tableName"] = get(table, "tableName");
                          row["hasBookDetails"] = false;
                          row["custName"] = nullptr;
                          row["mobile"] = nullptr;
                          row["isSelected"] = false;
                          row["queueNumber"] = 0;
                          row["serialNumber"] = int(first) + serial++;
                          out.push_back(row);
                      }
                      return TestBackend::Reply::ok(out);
                  });
    // The last completed (paid) orders, by "addDate" newest first, one page.
    backend.route("POST", QStringLiteral("api/auth/erp/counter/get/last/orders-details"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      std::vector<Json> paid;
                      for (const Json& order : orders(backend))
                          if (get(order, "paymentStatus") == "P") paid.push_back(listRow(order));
                      std::stable_sort(paid.begin(), paid.end(), [](const Json& a, const Json& b) {
                          return text(get(a, "addDate")) > text(get(b, "addDate"));
                      });
                      const long long size = std::max<long long>(1, get(body, "pageSize").is_number_integer()
                                                                         ? body["pageSize"].get<long long>()
                                                                         : 50);
                      const long long page = std::max<long long>(1, get(body, "pageNumber").is_number_integer()
                                                                         ? body["pageNumber"].get<long long>()
                                                                         : 1);
                      Json out = Json::array();
                      for (size_t i = size_t((page - 1) * size); i < paid.size() && out.size() < size_t(size); ++i)
                          out.push_back(paid[i]);
                      return TestBackend::Reply::ok(out);
                  });
    // One order in the lite details shape.
    backend.route("POST", QStringLiteral("pos/v1/erp/counter/order/details"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      Json* order = findOrder(backend, get(request.json(), "orderId"));
                      if (!order) return TestBackend::Reply::badRequest(QStringLiteral("Order not found"));
                      return TestBackend::Reply::ok(liteDetails(*order));
                  });
    // The stock of one item and unit; an empty list when it has none.
    backend.route("POST", QStringLiteral("api/auth/erp/inventory/get-stock-summary"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      Json out = Json::array();
                      const Json stock = get(lists(backend), "stock");
                      if (stock.is_array())
                          for (const Json& s : stock)
                              if (get(s, "itemId") == get(body, "itemId") && get(s, "unitId") == get(body, "selUnitId"))
                                  out.push_back(Json{{"stockCount", real(get(s, "stockCount"))}});
                      return TestBackend::Reply::ok(out);
                  });
}
