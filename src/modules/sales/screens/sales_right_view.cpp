#include "modules/sales/screens/sales_right_view.h"

#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "platform/registry.h"

SalesRightView::SalesRightView(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("SalesRightView"), parent) {
    CommonController* common = registered<CommonController>();
    panelHeight_ =
        panelHeightFor(ViewMetrics::windowSize(), common && common->isMobile, !layoutIsRightToLeft());
    auto& registry = Registry::instance();
    if (!registry.isRegistered<PaymentController>()) registry.lazyPut<PaymentController>();
}

int SalesRightView::panelHeightFor(QSize window, bool isMobile, bool english) {
    if (isMobile) return window.height() - 280;
    return window.height() - (english ? 141 : 144);
}
