#include "routes_auth_tokens.h"

// Sales returns over the orders of data/orders.json (and those created by
// order-init): a return names a paid order and its lines by "orderItemId"
// (in "items"); each line may be returned while the quantity plus what was
// returned before stays within what was bought, and the order's lines carry
// "returnedQty" from then on (the lite details pass it on). Saved credit notes
// are kept under order_lists.returns. state()["refuseReturn"] set to a text
// refuses the next saves with that message (responseCode 0).

namespace {
using Json = TestBackend::Json;

Json get(const Json& o, const char* key) {
    if (!o.is_object()) return Json();
    auto it = o.find(key);
    return it == o.end() ? Json() : *it;
}

std::string text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return std::string();
}

double real(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

Json& savedReturns(TestBackend& backend) {
    Json& data = backend.state()["order_lists"];
    if (!data.is_object()) data = Json::object();
    Json& saved = data["returns"];
    if (!saved.is_array()) saved = Json::array();
    return saved;
}

Json* findOrder(TestBackend& backend, const Json& orderId) {
    Json& list = backend.state()["orders"];
    if (!list.is_array() || orderId.is_null()) return nullptr;
    for (Json& order : list)
        if (get(order, "orderId") == orderId) return &order;
    return nullptr;
}

Json* findLine(Json& order, const Json& orderItemId) {
    if (!get(order, "orderItemList").is_array() || orderItemId.is_null()) return nullptr;
    for (Json& line : order["orderItemList"])
        if (text(get(line, "orderItemId")) == text(orderItemId)) return &line;
    return nullptr;
}

} // namespace

void registerReturnRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/counter/return"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json refusal = get(backend.state(), "refuseReturn");
                      if (refusal.is_string()) return TestBackend::Reply::fail(QString::fromStdString(text(refusal)));
                      const Json body = request.json();
                      Json* order = findOrder(backend, get(body, "orderId"));
                      if (!order || get(*order, "paymentStatus") != "P")
                          return TestBackend::Reply::fail(QStringLiteral("Order not found or not paid"));
                      if (!get(body, "returnItems").is_array() || body["returnItems"].empty() ||
                          !get(body, "items").is_array())
                          return TestBackend::Reply::fail(QStringLiteral("No items to return"));
                      // Every line is checked before any is changed.
                      std::vector<std::pair<Json*, double>> raises;
                      for (const Json& item : body["items"]) {
                          Json* line = findLine(*order, get(item, "orderItemId"));
                          const double q = real(get(item, "returnQty"));
                          if (!line || q <= 0)
                              return TestBackend::Reply::fail(QStringLiteral("Unknown item to return"));
                          const double before = real(get(*line, "returnedQty"));
                          if (before + q > real(get(*line, "purchaseCount")) + 1e-9)
                              return TestBackend::Reply::fail(QStringLiteral("Return quantity exceeds the sold quantity"));
                          raises.emplace_back(line, before + q);
                      }
                      for (auto& [line, total] : raises) (*line)["returnedQty"] = total;

                      Json& saved = savedReturns(backend);
                      Json ret = Json::object();
                      ret["returnId"] = "RET-" + std::to_string(7001 + saved.size());
                      ret["itemAmount"] = real(get(body, "totalTaxableAmt"));
                      ret["taxAmount"] = real(get(body, "totalTax"));
                      ret["totalAmount"] = real(get(body, "taxInclusiveAmount"));
                      ret["totalDiscountAmt"] = 0.0;
                      ret["status"] = "A";
                      ret["reason"] = get(body, "reason");
                      ret["paymentMode"] = get(body, "paymentMode");
                      ret["cashierId"] = nullptr;
                      ret["creditAccount"] = get(body, "creditAccount");
                      ret["voucherNo"] = "CN-" + std::to_string(7001 + saved.size());
                      ret["posShiftId"] = get(body, "posShiftId");
                      ret["addDate"] = "2024-05-12T14:00:00";
                      ret["modDate"] = "2024-05-12T14:00:00";
                      Json lines = Json::array();
                      for (const Json& line : body["returnItems"]) {
                          Json x = Json::object();
                          x["itemId"] = text(get(line, "itemId"));
                          x["itemNotes"] = Json::array();
                          x["returnQty"] = real(get(line, "returnQty"));
                          x["itemAmount"] = real(get(line, "taxableAmt"));
                          x["taxAmount"] = real(get(line, "taxAmt"));
                          x["itemTotal"] = real(get(line, "itemTotal"));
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
                      const Json id = get(request.json(), "returnId");
                      for (const Json& ret : savedReturns(backend))
                          if (!id.is_null() && get(ret, "returnId") == id) return TestBackend::Reply::ok(ret);
                      return TestBackend::Reply::badRequest(QStringLiteral("Return not found"));
                  });
}
