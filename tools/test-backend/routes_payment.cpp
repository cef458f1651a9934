#include "routes_auth_tokens.h"

// The payment of a counter order. Every body is kept in the request log; a
// paid order of the backend's order list is marked "P". On demand, state
// "paymentInitFailure" makes the call fail:
//   "refuse"     HTTP 200 with responseCode 0 and a message;
//   "server"     HTTP 500, nothing taken;
//   "lost"       the payment is taken, then HTTP 500 (the answer is lost);
//   "slow"       no answer at all (the till's time-out ends the call);
//   "cutoff"     the connection closes in the middle of the reply;
//   "unreadable" HTTP 200 with responseCode 1 and a "data" that is no object.

namespace {
using Json = TestBackend::Json;

void markPaid(TestBackend& backend, const Json& orderId) {
    Json& orders = backend.state()["orders"];
    if (!orders.is_array()) return;
    for (Json& order : orders)
        if (order.is_object() && order.value("orderId", Json()) == orderId) order["paymentStatus"] = "P";
}

Json result(TestBackend& backend, const Json& body) {
    const int number =
        9001 + int(backend.requestsTo(QStringLiteral("api/auth/erp/counter/payment/init")).size());
    Json out = Json::object();
    out["paymentId"] = "PAY-" + std::to_string(number);
    out["customerId"] = body.value("counterCustId", Json("0"));
    out["debitCredit"] = "D";
    out["txnRefNo"] = body.value("txnRefNo", Json());
    out["walletTxnNo"] = nullptr;
    out["txnType"] = "CDR";
    out["paymentType"] = body.value("paymentType", Json());
    out["paymentMode"] = body.value("paymentMode", Json());
    out["paymentAmount"] = body.value("netCollectedAmount", Json(0.0));
    out["charges"] = 0.0;
    out["status"] = "P";
    out["pgRefNo"] = "#";
    out["pointRedeemedAmount"] = 0;
    out["pgResponseCode"] = "00";
    out["pgResponseMsg"] = "Success";
    out["pgResponseStatus"] = "S";
    out["bankRefNo"] = "#";
    out["addDate"] = "2026-12-15";
    out["modDate"] = nullptr;
    out["zakQrStr"] = "QR-" + std::to_string(number);
    out["reportsQrStr"] = "REPORT-" + std::to_string(number);
    out["bid"] = nullptr;
    return out;
}

} // namespace

void registerPaymentRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/counter/payment/init"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json failure = backend.state().value("paymentInitFailure", Json());
                      const Json body = request.json();
                      if (failure == "refuse")
                          return TestBackend::Reply::fail(QStringLiteral("The payment was refused"));
                      if (failure == "server" || failure == "lost") {
                          if (failure == "lost" && body.is_object())
                              markPaid(backend, body.value("txnRefNo", Json()));
                          return TestBackend::Reply::json(Json{{"message", "Internal error"}}, 500);
                      }
                      if (failure == "slow") {
                          TestBackend::Reply reply;
                          reply.never = true;
                          return reply;
                      }
                      if (failure == "cutoff") {
                          TestBackend::Reply reply = TestBackend::Reply::ok(Json::object());
                          reply.cutOff = true;
                          return reply;
                      }
                      if (!body.is_object() || !body.contains("txnRefNo"))
                          return TestBackend::Reply::fail(QStringLiteral("No order to pay"));
                      markPaid(backend, body["txnRefNo"]);
                      if (failure == "unreadable") return TestBackend::Reply::ok(Json(42));
                      return TestBackend::Reply::ok(result(backend, body));
                  });
}
