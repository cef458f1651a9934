/*
 * Serves two lookups from the zatca part of the backend's state: the merchant's address and its
 * list of devices. Both check the bearer token, then compare the merchant named in the body with
 * the stored companyCode, and answer a mismatch with a bad request. Neither handler changes the
 * stored values.
 */
#include "routes_auth_tokens.h"

// The seller address and the merchant's ZATCA devices, from data/zatca.json.

void registerMerchantAddressRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("user/merchant/v1/get-merchant-address"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const auto body = request.json();
                      auto& zatca = backend.state()["zatca"];
                      // The order of these tests matters: the body must be an object holding the
                      // key before it is indexed, and zatca must be an object before value() is
                      // called on it. Here the merchant arrives as merchantId, in the next route
                      // as companyCode.
                      if (!body.is_object() || !body.contains("merchantId") || !zatca.is_object() ||
                          body["merchantId"] != zatca.value("companyCode", TestBackend::Json()))
                          return TestBackend::Reply::badRequest(QStringLiteral("Merchant address not found"));
                      return TestBackend::Reply::ok(zatca["address"]);
                  });
    backend.route("POST", QStringLiteral("zatca/v1/invoice/get-merchant-zatca-settings"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const auto body = request.json();
                      auto& zatca = backend.state()["zatca"];
                      if (!body.is_object() || !body.contains("companyCode") || !zatca.is_object() ||
                          body["companyCode"] != zatca.value("companyCode", TestBackend::Json()))
                          return TestBackend::Reply::badRequest(QStringLiteral("No ZATCA settings for this merchant"));
                      return TestBackend::Reply::ok(zatca["devices"]);
                  });
}
