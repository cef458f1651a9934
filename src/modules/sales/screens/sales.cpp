/*
 * Lays out the desktop sales page and picks what its left column shows. The constructor registers
 * the controllers, then stacks a strip region over a body region, each with a static build
 * function that looks the controllers up again and returns a new widget. The body is chosen from
 * the order status and order type, and that choice also writes the home controller's eat-in flag.
 * A window that settles at another size goes through followWindow, which builds both regions again
 * because the body takes its fixed size from the window only while being built.
 */
#include "modules/sales/screens/sales.h"

#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/reservation/screens/reservation_type_view.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sales_type_view.h"
#include "modules/sales/screens/table_list_component.h"
#include "platform/registry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Tests presence, not content: a table name that is set but empty still counts as a chosen table.
bool hasTableName(const SalesController& sales) {
    return sales.orderRequest.tableName.has_value();
}
} // namespace

Sales::Sales(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Sales"));
    // The factory has to be in place before the lookup on the next line asks for the controller.
    SalesController::registerFactory();
    SalesController* sales = registered<SalesController>();
    // A restaurant item with notes opens its notes and add-ons first.
    bindNotesToCartDialog(sales);
    // The reservation strip and the reservation save find their controller.
    if (!Registry::instance().isRegistered<ReservationController>()) Registry::instance().lazyPut<ReservationController>();
    CommonController* common = registered<CommonController>();
    const QSize window = ViewMetrics::windowSize();
    const int sideWidth = int(window.width() * 0.6);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Records the same size the column width was computed from, so followWindow can tell a real
    // change from a repeated notice.
    builtFor_ = window;
    auto* side = new QWidget(this);
    side_ = side;
    side->setObjectName(QStringLiteral("sellingSide"));
    side->setFixedWidth(sideWidth);
    // The size is taken once the common controller has settled the form
    // factor for it, so the regions are never built for the layout the
    // window is leaving.
    if (common) onUpdate(common, {QStringLiteral("window-size")}, this, [this] { followWindow(); });
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    strip_ = new RebuildRegion(common, {QStringLiteral("res-view")}, &Sales::buildStrip, side);
    strip_->setObjectName(QStringLiteral("stripSlot"));
    body_ = new RebuildRegion(sales, {QStringLiteral("sales-types")}, &Sales::buildBody, side);
    body_->setObjectName(QStringLiteral("bodySlot"));
    column->addWidget(strip_);
    column->addWidget(body_);
    column->addStretch();
    row->addWidget(side);
    row->addSpacing(10);
    // The stretch factor hands the cart panel what the fixed column and the gap leave: in a page
    // 1280 wide, 768 go to the column, 10 to the gap and 502 here.
    row->addWidget(new SalesRightView(this), 1);
}

void Sales::followWindow() {
    const QSize window = ViewMetrics::windowSize();
    // A notice without a change of size stops here, so the strip and body are not thrown away and
    // built again for nothing.
    if (window == builtFor_) return;
    builtFor_ = window;
    // Must stay the same 60% that buildBody uses, or the body would no longer fit its column.
    side_->setFixedWidth(int(window.width() * 0.6));
    strip_->rebuild();
    body_->rebuild();
}

Sales::Body Sales::bodyView(SalesController& sales, HomeController* home) {
    auto eatInTab = [home](bool on) {
        if (home) home->isEatInTab = on;
    };
    // Payment wins over the order type and returns before the eat-in flag is touched.
    if (sales.orderRequest.orderStatus == QLatin1String("PAYORDER")) return Body::Payment;
    const QString& type = sales.selectedOrderType;
    if (type == QLatin1String("take_out_label") || type == QLatin1String("external_service_label")) {
        eatInTab(false);
        return Body::Catalogue;
    }
    // Leaves the eat-in flag as it stands, while the other order types named here clear it.
    if (type == QLatin1String("eat_in_label")) return hasTableName(sales) ? Body::Catalogue : Body::Tables;
    if (type == QLatin1String("internal_service_label")) {
        eatInTab(false);
        return hasTableName(sales) ? Body::Catalogue : Body::Tables;
    }
    if (type == QLatin1String("pending_label")) {
        eatInTab(false);
        // A pending order that is being added to needs the catalogue; otherwise this type shows
        // the list of pending orders.
        return sales.orderRequest.orderStatus == QLatin1String("ADDMORE") ? Body::Catalogue : Body::Pending;
    }
    if (type == QLatin1String("delivery_label")) {
        eatInTab(false);
        return hasTableName(sales) ? Body::Catalogue : Body::Delivery;
    }
    if (type == QLatin1String("reservation_label")) {
        eatInTab(false);
        return Body::Catalogue;
    }
    // An order type not named above falls back to the catalogue and leaves the flag alone.
    return Body::Catalogue;
}

QWidget* Sales::buildStrip() {
    CommonController* common = registered<CommonController>();
    SalesController* sales = registered<SalesController>();
    // The reservation strip gives way to the ordinary one during payment and on the pending type,
    // even while the reservation flag is set.
    if (common && common->isReservationOrder && sales &&
        sales->orderRequest.orderStatus != QLatin1String("PAYORDER") &&
        sales->selectedOrderType != QLatin1String("pending_label"))
        return new ReservationTypeView();
    return new SalesTypeView();
}

QWidget* Sales::buildBody() {
    SalesController* sales = registered<SalesController>();
    if (!sales) return new QWidget();
    const Body body = bodyView(*sales, registered<HomeController>());
    // The payment screen goes in without the fixed-size box made below for the other bodies.
    if (body == Body::Payment) return new PaymentHome();
    const QSize window = ViewMetrics::windowSize();
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("salesBody"));
    // The height is the window's less 210, never negative: a window 768 high gives 558, one 200
    // high gives 0.
    box->setFixedSize(int(window.width() * 0.6), std::max(0, window.height() - 210));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    switch (body) {
    case Body::Tables:
        content = new TableListComponent();
        break;
    case Body::Pending:
        content = new SalesPending();
        break;
    case Body::Delivery:
        content = new DeliveryListView();
        break;
    case Body::Catalogue:
    // Payment has already returned above; it is listed so that the switch covers the whole enum.
    case Body::Payment:
        content = new SalesProductView();
        break;
    }
    layout->addWidget(content);
    return box;
}
