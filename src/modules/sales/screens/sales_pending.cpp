#include "modules/sales/screens/sales_pending.h"

#include "common/components/view_metrics.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

SalesPending::SalesPending(QWidget* parent) : PlaceholderScreen(QStringLiteral("SalesPending"), parent) {
    SalesController::registerFactory();
    pendingPanelWidth_ = panelWidthFor(ViewMetrics::windowSize());
    AuthController* auth = registered<AuthController>();
    const QString type = auth ? auth->merchantType : QString();
    isStoreOrFuel_ = type == QLatin1String("STORE") || type == QLatin1String("FUEL");
}

double SalesPending::panelWidthFor(QSize window) {
    return window.width() >= window.height() ? window.width() * 0.6 : window.width();
}
