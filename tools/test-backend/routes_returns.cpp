/*
 * Registers two POST routes, one that saves a sales return and one that reads a saved one back. A
 * save passes the sign-in check, the forced refusal, the order lookup and the line checks in that
 * order, and only then raises the order lines' returned quantities and appends a credit note. Both
 * routes work on the backend's shared state: the save writes into the stored order itself, and the
 * details route finds what earlier saves appended.
 */
#include "route_helpers.h"

// Sales returns over the orders of data/orders.json (and those created by
// order-init): a return names a paid order and its lines by "orderItemId"
// (in "items"); each line may be returned while the quantity plus what was
// returned before stays within what was bought, and the order's lines carry
// "returnedQty" from then on (the lite details pass it on). Saved credit notes
// are kept under order_lists.returns. state()["refuseReturn"] set to a text
// refuses the next saves with that message (responseCode 0).

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;
using backend_json::real;
using backend_json::findOrder;

// Returns a reference into the backend state, so what a caller appends is kept. A missing or
// wrongly typed container is replaced by an empty one first, which lets both routes run before
// anything was saved.
Json& savedReturns(TestBackend& backend) {
    Json& data = backend.state()["order_lists"];
    if (!data.is_object()) data = Json::object();
    Json& saved = data["returns"];
    if (!saved.is_array()) saved = Json::array();
    return saved;
}

// Ids are compared as text. The null check keeps a request line without an id from matching an
// order line that has none either. The pointer leads into the order passed in, so writing through
// it changes that order.
Json* findLine(Json& order, const Json& orderItemId) {
    if (!member(order, "orderItemList").is_array() || orderItemId.is_null()) return nullptr;
    for (Json& line : order["orderItemList"])
        if (textOf(member(line, "orderItemId")) == textOf(orderItemId)) return &line;
    return nullptr;
}

} // namespace

void registerReturnRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/counter/return"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      // Only a text refuses; any other value lets the save go on. The handler
                      // leaves the setting in place, so it refuses every save until the state is
                      // changed.
                      const Json refusal = member(backend.state(), "refuseReturn");
                      if (refusal.is_string()) return TestBackend::Reply::fail(QString::fromStdString(textOf(refusal)));
                      const Json body = request.json();
                      Json* order = findOrder(backend, member(body, "orderId"));
                      if (!order || member(*order, "paymentStatus") != "P")
                          return TestBackend::Reply::fail(QStringLiteral("Order not found or not paid"));
                      // These checks must come before the reads below: body is const, and indexing
                      // a const Json by a key it lacks is undefined. "items" drives the quantity
                      // checks, "returnItems" the lines of the credit note.
                      if (!member(body, "returnItems").is_array() || body["returnItems"].empty() ||
                          !member(body, "items").is_array())
                          return TestBackend::Reply::fail(QStringLiteral("No items to return"));
                      // Every line is checked before any is changed.
                      std::vector<std::pair<Json*, double>> raises;
                      for (const Json& item : body["items"]) {
                          Json* line = findLine(*order, member(item, "orderItemId"));
                          const double q = real(member(item, "returnQty"));
                          if (!line || q <= 0)
                              return TestBackend::Reply::fail(QStringLiteral("Unknown item to return"));
                          const double before = real(member(*line, "returnedQty"));
                          // The small tolerance absorbs floating-point error: 0.1 returned before
                          // plus 0.2 now gives slightly more than 0.3 and would otherwise be
                          // refused on a line of 0.3.
                          if (before + q > real(member(*line, "purchaseCount")) + 1e-9)
                              return TestBackend::Reply::fail(QStringLiteral("Return quantity exceeds the sold quantity"));
                          // Holds the new total, not the increase: with 5 bought and 2 returned
                          // before, returning 3 stores 5, while 4 would make 6 and is refused
                          // above.
                          raises.emplace_back(line, before + q);
                      }
                      for (auto& [line, total] : raises) (*line)["returnedQty"] = total;

                      Json& saved = savedReturns(backend);
                      Json ret = Json::object();
                      // Numbered from the count of saved returns: the first on an empty list is
                      // RET-7001, the third RET-7003. This stays unique only while entries are
                      // never removed.
                      ret["returnId"] = "RET-" + std::to_string(7001 + saved.size());
                      ret["itemAmount"] = real(member(body, "totalTaxableAmt"));
                      ret["taxAmount"] = real(member(body, "totalTax"));
                      ret["totalAmount"] = real(member(body, "taxInclusiveAmount"));
                      ret["totalDiscountAmt"] = 0.0;
                      ret["status"] = "A";
                      ret["reason"] = member(body, "reason");
                      ret["paymentMode"] = member(body, "paymentMode");
                      ret["cashierId"] = nullptr;
                      ret["creditAccount"] = member(body, "creditAccount");
                      // Gets the same number as returnId, because ret joins the list only at the
                      // end.
                      ret["voucherNo"] = "CN-" + std::to_string(7001 + saved.size());
                      ret["posShiftId"] = member(body, "posShiftId");
                      ret["addDate"] = "2024-05-12T14:00:00";
                      ret["modDate"] = "2024-05-12T14:00:00";
                      Json lines = Json::array();
                      for (const Json& line : body["returnItems"]) {
                          Json x = Json::object();
                          x["itemId"] = textOf(member(line, "itemId"));
                          x["itemNotes"] = Json::array();
                          x["returnQty"] = real(member(line, "returnQty"));
                          x["itemAmount"] = real(member(line, "taxableAmt"));
                          x["taxAmount"] = real(member(line, "taxAmt"));
                          x["itemTotal"] = real(member(line, "itemTotal"));
                          x["addDate"] = ret["addDate"];
                          x["modDate"] = ret["modDate"];
                          x["offlineOrderItemId"] = nullptr;
                          x["bid"] = nullptr;
                          lines.push_back(x);
                      }
                      ret["returnItems"] = lines;
                      ret["bid"] = nullptr;
                      saved.push_back(ret);
                      return TestBackend::Reply::ok(ret);
                  });
    backend.route("POST", QStringLiteral("api/auth/erp/counter/return/details"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json id = member(request.json(), "returnId");
                      // Ids are compared as JSON values here, not as text, so a number never
                      // matches the stored "RET-..." text.
                      for (const Json& ret : savedReturns(backend))
                          if (!id.is_null() && member(ret, "returnId") == id) return TestBackend::Reply::ok(ret);
                      return TestBackend::Reply::badRequest(QStringLiteral("Return not found"));
                  });
}
