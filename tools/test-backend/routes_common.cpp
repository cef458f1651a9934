#include "test_backend.h"

// Routes every family may lean on: a health check and the demo merchant's data.
void registerCommonRoutes(TestBackend& backend) {
    backend.route("GET", QStringLiteral("health"), [](const TestBackend::Request&) {
        return TestBackend::Reply::json(TestBackend::Json{{"status", "UP"}});
    });
    backend.route("GET", QStringLiteral("demo/merchant"), [&backend](const TestBackend::Request&) {
        auto& state = backend.state();
        return TestBackend::Reply::ok(state.contains("merchant") ? state["merchant"] : TestBackend::Json());
    });
}
