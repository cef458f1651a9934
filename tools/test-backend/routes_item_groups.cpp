#include "routes_auth_tokens.h"

#include <string>

// The merchant's item groups offered as kitchen categories of a printer, in
// the language asked for (the demo data holds the English and the nested
// Arabic names). On demand, state "itemGroupFailure" set to "500" answers HTTP
// 500, and "badGroup" answers a group whose "version" is a text.

namespace {
using Json = TestBackend::Json;
} // namespace

void registerItemGroupRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/inventory/list-company-inventory-item-group"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      const Json failure = backend.state().value("itemGroupFailure", Json());
                      if (failure == "500") return TestBackend::Reply::json(Json{{"message", "Server error"}}, 500);
                      if (!body.is_object() || !body.value("companyCode", Json()).is_string() ||
                          !body.value("languageId", Json()).is_string())
                          return TestBackend::Reply::badRequest(QStringLiteral("companyCode and languageId are required"));
                      if (body["companyCode"] != backend.state()["merchant"].value("companyCode", Json()))
                          return TestBackend::Reply::ok(Json::array());
                      Json groups = backend.state().value("item_groups", Json::array());
                      if (failure == "badGroup" && !groups.empty()) groups[0]["version"] = "1";
                      return TestBackend::Reply::ok(groups);
                  });
}
