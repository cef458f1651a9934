/*
 * Answers the card brand list to a signed-in till whose request names the merchant's company and
 * asks for status "A". The checks run in order: token, refusal set by a test, then the body.
 */
#include "route_helpers.h"

// The merchant's card brands, from data/card_brands.json. Tests replace
// state()["card_brands"]["brands"] to change the list, or set
// state()["card_brands"]["refuse"] to a message to have the call refused.

void registerCardBrandRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/master/pg-brands/list"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const auto body = request.json();
                      auto& brands = backend.state()["card_brands"];
                      // The key's presence alone refuses the call, whatever the body holds; its
                      // value must be text.
                      if (brands.contains("refuse"))
                          return TestBackend::Reply::fail(QString::fromStdString(brands["refuse"].get<std::string>()));
                      if (!body.is_object() || body.value("status", TestBackend::Json()) != "A" ||
                          body.value("companyCode", TestBackend::Json()) != brands.value("companyCode", TestBackend::Json()))
                          return TestBackend::Reply::badRequest(QStringLiteral("No card brands for this merchant"));
                      // The list is copied before its picture addresses are completed, so the
                      // state keeps the relative ones. Without "brands" the reply is an empty
                      // list.
                      return TestBackend::Reply::ok(backend_json::withHostedPictures(
                          backend, brands.value("brands", TestBackend::Json::array())));
                  });
}
