/*
 * Serves four POST routes: the open orders, the paid orders, the details of one order and the
 * stock of one item. Both lists build their rows with listRow() and cut out a page. The details
 * route finds an order by id, by display id or on the live board, and passes it to liteDetails(),
 * which copies it and reshapes lines, notes, taxes, sundries and payment through liteLine() and
 * liteNote(). Stored orders are left as they are; the one thing changed here on purpose is the
 * hold marker in the order_lists state, which is used up by the reply it delays.
 */
#include "route_helpers.h"

#include <algorithm>
#include <utility>

// The counter's order lists, the lite order details and the stock lookup,
// over the orders of data/orders.json (and those created by order-init) and
// the stock of data/order_lists.json. Sales returns are in routes_returns.cpp.

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;
using backend_json::real;
using backend_json::orders;
using backend_json::findOrder;
using backend_json::cancelled;
using backend_json::liveBoardOrder;

// Returns a reference into the live state, so what a caller writes stays there for later requests.
// Anything that is not an object is replaced by an empty one, because indexing by key would fail
// on a text or an array.
Json& lists(TestBackend& backend) {
    Json& data = backend.state()["order_lists"];
    if (!data.is_object()) data = Json::object();
    return data;
}

// A decimal number written with a fraction, as the lite details require.

Json liteNote(const Json& note) {
    // The note is built from nothing, so a key that is not listed here is dropped, unlike in
    // liteLine(), which starts from a copy. The two ids become 0 when the stored value is not an
    // integer.
    Json n = Json::object();
    n["noteId"] = member(note, "noteId").is_number_integer() ? member(note, "noteId") : Json(0);
    for (const char* key : {"noteEn", "noteAr", "noteType", "addOnitemId", "addOnItemName", "addOnItemNameAr",
                            "addOnUnitId", "addOnUnitName", "addOnUnitNameAr"})
        n[key] = textOf(member(note, key));
    n["price"] = real(member(note, "price"));
    n["quantity"] = real(member(note, "quantity"));
    n["totalTax"] = real(member(note, "totalTax"));
    n["itemTotal"] = real(member(note, "itemTotal"));
    n["taxId"] = member(note, "taxId").is_number_integer() ? member(note, "taxId") : Json(0);
    return n;
}

// An order line in the lite form; the full line's item, unit and taxes stay
// beside it, so a reader of either shape finds its keys.
Json liteLine(const Json& line, const Json& order) {
    // Values are read from the untouched line and written to the copy. Keep it that way: itemTotal
    // means the amount before tax in one and the amount with tax in the other.
    Json l = line;
    const Json item = member(line, "itemDetails");
    const Json unit = member(line, "unitDetails");
    // The names form a chain: the item's own name has the line's itemName as its fallback, and the
    // global name in turn has the result of that as its fallback.
    const std::string itemName = textOf(member(item, "itemName"), textOf(member(line, "itemName")));
    const std::string globalName = textOf(member(member(item, "globalInventoryItemMaster"), "itemName"), itemName);
    const std::string unitName = textOf(member(unit, "unitName"));
    l["orderItemId"] = textOf(member(line, "orderItemId"));
    l["itemId"] = textOf(member(line, "itemId"));
    l["itemName"] = itemName;
    l["itemPrintName"] = itemName;
    l["itemGlobalName"] = globalName;
    l["itemGlobalPrintName"] = globalName;
    l["itemUnitPrice"] = real(member(line, "itemUnitPrice"));
    l["purchaseCount"] = real(member(line, "purchaseCount"));
    // The full order keeps a line's amount before tax beside its VAT; the
    // lite line's total is the amount with its tax.
    const double beforeTax = real(member(line, "itemTotal"));
    l["totalTax"] = real(member(line, "totalTax"));
    // A line of 10.0 with 1.5 tax gets an itemTotal of 11.5 here, while taxableAmount below stays
    // 10.0.
    l["itemTotal"] = beforeTax + real(member(line, "totalTax"));
    l["orderStatus"] = textOf(member(line, "orderStatus"), "A");
    l["paymentStatus"] = textOf(member(line, "paymentStatus"), "A");
    l["deliveryStatus"] = member(line, "deliveryStatus").is_number_integer() ? member(line, "deliveryStatus") : Json(1);
    l["deliveryType"] = textOf(member(line, "deliveryType"), textOf(member(order, "deliveryType")));
    l["paymentMode"] = textOf(member(line, "paymentMode"));
    l["taxableAmount"] = beforeTax;
    l["unitId"] = textOf(member(line, "unitId"));
    l["unitName"] = unitName;
    l["symbolName"] = textOf(member(unit, "symbolName"));
    l["unitDesc"] = textOf(member(unit, "unitDesc"));
    l["unitGlobalName"] = textOf(member(member(unit, "globalinventoryUnits"), "unitName"), unitName);
    Json notes = Json::array();
    // The type is tested first because a line may have no notes or hold null there; the lite line
    // then gets an empty array, so the key is present either way.
    if (member(line, "itemNotes").is_array())
        for (const Json& note : line["itemNotes"]) notes.push_back(liteNote(note));
    l["itemNotes"] = notes;
    Json taxes = Json::array();
    if (member(line, "taxDetails").is_array())
        for (const Json& tax : line["taxDetails"]) {
            Json x = Json::object();
            x["orderItemId"] = l["orderItemId"];
            // The id may be stored as text or number; it goes through text and leaves as a number.
            // Text that is not a whole number gives 0.
            x["taxId"] = QString::fromStdString(textOf(member(tax, "taxId"), "0")).toLongLong();
            x["taxName"] = textOf(member(tax, "taxName"));
            x["taxNameArabic"] = textOf(member(tax, "taxNameArabic"));
            x["commonTag"] = textOf(member(tax, "commonTag"));
            x["taxType"] = textOf(member(tax, "taxType"));
            x["taxCalcType"] = "P";
            x["taxCalcVal"] = real(member(tax, "taxPercentage"));
            // This and the next value are read back from the lite line, so itemTotal and
            // taxableAmount must be set before this loop runs.
            x["itemTotal"] = l["itemTotal"];
            x["taxableAmt"] = l["taxableAmount"];
            x["taxAmt"] = real(member(line, "totalTax"));
            x["addDate"] = textOf(member(order, "addDate"), "2024-05-12T12:00:00");
            // The date of change has the order's addDate as its fallback, and a fixed date after
            // that, so the field is filled even for an order stored without dates.
            x["modDate"] = textOf(member(order, "modDate"), textOf(member(order, "addDate"), "2024-05-12T12:00:00"));
            x["status"] = "A";
            x["bId"] = textOf(member(tax, "bid"));
            taxes.push_back(x);
        }
    l["orderItemTaxes"] = taxes;
    return l;
}

// The order in the lite details shape: the stored order with the lite keys
// laid over it.
Json liteDetails(const Json& order) {
    // Starting from a copy keeps the keys that are not touched below. The checks keep reading the
    // original order, so they see what was stored and not what has been overwritten.
    Json d = order;
    // An order is placed when it is added; it has a ready and a delivery
    // time only once it got there.
    if (!member(order, "orderTime").is_string()) d["orderTime"] = textOf(member(order, "addDate"), "2024-05-12T12:00:00");
    for (const char* key : {"orderReadyTime", "orderDeliveryTime"})
        if (!member(order, key).is_string()) d[key] = nullptr;
    // Just the figures that are stored as numbers are converted. A missing one is not added, in
    // contrast to the two times above, which are set to null.
    for (const char* key : {"discountPerc", "totalDiscountAmt", "netCollectedAmt", "couponAmount", "promoAmount",
                            "pointRedeemedAmount"})
        if (member(order, key).is_number()) d[key] = real(member(order, key));
    // The order's figures as they were saved; the full order keeps its VAT in
    // its lines and tax summary only.
    if (!member(order, "totalTaxAmt").is_number()) {
        double vat = 0.0;
        if (member(order, "orderItemList").is_array())
            for (const Json& line : order["orderItemList"]) vat += real(member(line, "totalTax"));
        d["totalTaxAmt"] = vat;
    }
    d["tableName"] = member(member(order, "tableDetails"), "tableName");
    // The delivery company as a whole company record (every member a text),
    // named as the order names it.
    if (const Json company = member(order, "deliveryCompanyDetails"); company.is_object()) {
        Json record = Json::object();
        // Within each language the two names fill in for each other: a company that has just a
        // displayName of "Fast" gets "Fast" as its deliveryCompanyName too, and the other way
        // round.
        for (const auto& [name, display] : {std::pair{"deliveryCompanyName", "displayName"},
                                            std::pair{"deliveryCompanyNameAr", "displayNameAr"}}) {
            record[name] = textOf(member(company, name), textOf(member(company, display)));
            record[display] = textOf(member(company, display), textOf(member(company, name)));
        }
        record["imgUrl"] = textOf(member(company, "imgUrl"));
        d["deliveryCompany"] = record;
    }
    // Each line is given the whole order as well, since its delivery type and the dates of its
    // taxes may have to come from there.
    Json lines = Json::array();
    if (member(order, "orderItemList").is_array())
        for (const Json& line : order["orderItemList"]) lines.push_back(liteLine(line, order));
    d["orderItemList"] = lines;
    Json taxes = Json::array();
    // The loop variable is a copy on purpose: the names and code are lifted out of taxCategory to
    // the top of the tax row without altering the stored order.
    if (member(order, "taxDetails").is_array())
        for (Json tax : order["taxDetails"]) {
            const Json category = member(tax, "taxCategory");
            tax["taxName"] = textOf(member(category, "taxName"));
            tax["taxNameArabic"] = textOf(member(category, "taxNameArabic"));
            tax["taxCategoryCode"] = member(category, "taxCategoryCode");
            for (const char* key : {"totalSaleValue", "totalTaxableAmount", "totalTaxAmount"}) tax[key] = real(member(tax, key));
            taxes.push_back(tax);
        }
    d["taxDetails"] = taxes;
    Json sundries = Json::array();
    if (member(order, "orderSundries").is_array())
        for (const Json& s : order["orderSundries"]) {
            // Sundries are rebuilt key by key, so other stored keys are not passed on. The id and
            // type come from the nested billSundry record, the remaining values from the sundry
            // itself.
            Json x = Json::object();
            x["percentage"] = real(member(s, "percentage"));
            x["amount"] = real(member(s, "amount"));
            x["billSundryName"] = textOf(member(s, "billSundryName"));
            x["billSundryNameAr"] = textOf(member(s, "billSundryNameAr"));
            x["billSundryId"] = member(member(s, "billSundry"), "billsSundryId").is_number_integer()
                                    ? member(member(s, "billSundry"), "billsSundryId")
                                    : Json(0);
            x["sundryType"] = textOf(member(member(s, "billSundry"), "sundryType"), "A");
            x["sundryCalcType"] = textOf(member(s, "sundryCalcType"), "AM");
            x["sundryCalcValue"] = real(member(s, "sundryCalcValue"));
            sundries.push_back(x);
        }
    d["orderSundries"] = sundries;
    d["sundryTaxes"] = Json::array();
    const Json payment = member(order, "paymentDetails");
    if (payment.is_object()) {
        // The payment keeps its stored keys, and the reshaped splits are added as paymentSplits
        // beside the original orderPaymentSplit. An order whose payment is not an object skips
        // this block and keeps whatever the copy holds.
        Json p = payment;
        for (const char* key : {"paymentId", "paymentType", "txnType", "paymentMode", "txnChannel", "txnChannelType",
                                "status", "pgRefNo"})
            p[key] = textOf(member(payment, key));
        p["paymentAmount"] = real(member(payment, "paymentAmount"));
        p["charges"] = real(member(payment, "charges"));
        Json splits = Json::array();
        if (member(payment, "orderPaymentSplit").is_array())
            for (const Json& s : payment["orderPaymentSplit"]) {
                Json x = Json::object();
                for (const char* key : {"paySplitId", "debitCredit", "txnType", "paymentMode"}) x[key] = textOf(member(s, key));
                x["paymentAmount"] = real(member(s, "paymentAmount"));
                x["pgChargeId"] = member(s, "pgChargeId").is_number_integer() ? member(s, "pgChargeId") : Json(0);
                x["charges"] = real(member(s, "charges"));
                x["taxableAmount"] = real(member(s, "taxableAmount"));
                x["taxAmount"] = real(member(s, "taxAmount"));
                const Json brand = member(s, "merchantPgChargeDetails");
                // The brand keys are left out altogether when the split has no charge details, so
                // a reader must allow for their absence.
                if (brand.is_object()) {
                    x["paymentBrand"] = member(brand, "paymentBrand");
                    x["paymentBrandAr"] = member(brand, "paymentBrandAr");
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
    row["orderNo"] = member(order, "displayOrderId");
    row["orderId"] = member(order, "orderId");
    row["deliveryType"] = member(order, "deliveryType");
    row["addDate"] = member(order, "addDate");
    // A paid order lists what was charged for it, discounts taken off.
    const Json charged = member(order, "netCollectedAmt");
    // A paid order with a total of 100.0 and 90.0 collected shows 90.0. The same order unpaid, or
    // paid without a numeric netCollectedAmt, shows 100.0.
    row["payableAmount"] = member(order, "paymentStatus") == "P" && charged.is_number()
                               ? real(charged)
                               : real(member(order, "totalPayableAmt"));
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
                      const Json sizeField = member(body, "pageSize");
                      // A missing, zero or negative size turns paging off, and the page number
                      // then has no effect because first stays 0.
                      const long long size = sizeField.is_number_integer() ? sizeField.get<long long>() : 0;
                      const long long page = std::max<long long>(1, member(body, "pageNumber").is_number_integer()
                                                                         ? body["pageNumber"].get<long long>()
                                                                         : 1);
                      const long long first = size > 0 ? (page - 1) * size : 0;
                      Json out = Json::array();
                      int serial = 1;
                      // Counts open orders alone, starting at -1 because it is raised before it is
                      // tested. Paid and cancelled orders are skipped earlier and so take no place
                      // on a page. Nothing is sorted here: rows keep the order in which orders()
                      // yields them.
                      long long index = -1;
                      for (const Json& order : orders(backend)) {
                          if (member(order, "paymentStatus") == "P" || cancelled(backend, order)) continue;
                          ++index;
                          // For page 2 with 5 rows, first is 5 and the indexes 5 to 9 pass.
                          if (index < first || (size > 0 && index >= first + size)) continue;
                          Json row = listRow(order);
                          const Json table = member(order, "tableDetails");
                          row["tableName"] = member(table, "tableName");
                          row["hasBookDetails"] = false;
                          row["custName"] = nullptr;
                          row["mobile"] = nullptr;
                          row["isSelected"] = false;
                          row["queueNumber"] = 0;
                          // Numbering runs on across pages: the first row of page 2 with 5 rows a
                          // page is 5 + 1 = 6.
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
                          if (member(order, "paymentStatus") == "P") paid.push_back(listRow(order));
                      // Dates are compared as text, which equals time order as long as they share
                      // one format such as 2024-05-12T12:00:00. The stable sort keeps orders with
                      // equal dates in their stored sequence, so pages do not shift between calls.
                      std::stable_sort(paid.begin(), paid.end(), [](const Json& a, const Json& b) {
                          return textOf(member(a, "addDate")) > textOf(member(b, "addDate"));
                      });
                      // Unlike the open orders, this list is paged in every case: 50 rows when no
                      // size is sent, and at least 1 when the size is zero or negative.
                      const long long size = std::max<long long>(1, member(body, "pageSize").is_number_integer()
                                                                         ? body["pageSize"].get<long long>()
                                                                         : 50);
                      const long long page = std::max<long long>(1, member(body, "pageNumber").is_number_integer()
                                                                         ? body["pageNumber"].get<long long>()
                                                                         : 1);
                      Json out = Json::array();
                      // Page 2 of 50 starts at row 50. A page past the end starts beyond the last
                      // row and gives an empty list, not an error.
                      for (size_t i = size_t((page - 1) * size); i < paid.size() && out.size() < size_t(size); ++i)
                          out.push_back(paid[i]);
                      return TestBackend::Reply::ok(out);
                  });
    // One order in the lite details shape, by its id or, as the live board's
    // socket rows ask, by its display id; the board's demo orders too.
    backend.route("POST", QStringLiteral("pos/v1/erp/counter/order/details"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json id = member(request.json(), "orderId");
                      const Json* order = findOrder(backend, id);
                      // The display id is tried after the real id has failed, and just for text
                      // ids, so an order's own id takes precedence.
                      if (!order && id.is_string())
                          for (const Json& o : orders(backend))
                              if (member(o, "displayOrderId") == id) {
                                  order = &o;
                                  break;
                              }
                      // The board is asked last, so a stored order hides a demo order with the
                      // same id.
                      const Json board = order ? Json() : liveBoardOrder(backend, id);
                      if (!order && !board.is_object())
                          return TestBackend::Reply::badRequest(QStringLiteral("Order not found"));
                      // The details are worked out now, before any hold, so a delayed reply
                      // carries the order as it stood when the request came in.
                      TestBackend::Reply reply = TestBackend::Reply::ok(liteDetails(order ? *order : board));
                      // A test may hold the reply for one order back until it
                      // releases it (releaseHeld).
                      Json& held = lists(backend)["holdDetailsOf"];
                      // The marker works once: it is cleared on the first match, and the next
                      // request for that order is answered at once. It must equal the id as sent,
                      // so the number 7 does not match the text "7". The null test keeps a request
                      // without an id from matching a cleared marker.
                      if (!id.is_null() && held == id) {
                          held = nullptr;
                          reply.held = true;
                      }
                      return reply;
                  });
    // The stock of one item and unit; an empty list when it has none.
    backend.route("POST", QStringLiteral("api/auth/erp/inventory/get-stock-summary"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      // Both the item and the unit must match; the request calls the unit
                      // selUnitId where the stock calls it unitId. Every matching entry adds a
                      // row, so two entries for one pair give two rows and are not summed.
                      Json out = Json::array();
                      const Json stock = member(lists(backend), "stock");
                      if (stock.is_array())
                          for (const Json& s : stock)
                              if (member(s, "itemId") == member(body, "itemId") && member(s, "unitId") == member(body, "selUnitId"))
                                  out.push_back(Json{{"stockCount", real(member(s, "stockCount"))}});
                      return TestBackend::Reply::ok(out);
                  });
}
