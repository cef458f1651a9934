/*
 * Draws the row of coloured order-type buttons and turns a tap into a tab selection on
 * SalesController. build() asks the controller which tabs are visible and which is selected, takes
 * each one's look from lookOf by merchant type, and makes the whole strip anew each time. Nothing
 * in the strip is updated in place, so a changed selection or dot shows only after a rebuild,
 * which either the sales or the home controller can set off.
 */
#include "modules/sales/screens/sales_type_view.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_time_component.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QGridLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

namespace {

using OrderTab = SalesController::OrderTab;

// What sets one tab apart from another. labelKey is a translation key, not the text shown: build()
// passes it through trKey.
struct TabLook {
    const char* objectName;
    QString labelKey;
    QString icon;
    QColor color;
};

// Gives the look of a tab for the merchant type. Only TakeOut and EatIn depend on it: EatIn is a
// fuel pump for "FUEL", a chair for "SERVICE" and a restaurant table otherwise. An empty type, as
// build() passes without an AuthController, gets the general look.
TabLook lookOf(OrderTab tab, const QString& merchantType) {
    const bool service = merchantType == QLatin1String("SERVICE");
    const bool fuel = merchantType == QLatin1String("FUEL");
    switch (tab) {
    case OrderTab::TakeOut:
        return {"orderTabTakeOut",
                service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label"),
                service ? QStringLiteral("delivery_truck") : QStringLiteral("shopping_bag"),
                AppColors::argb(0xFF01A87C)};
    case OrderTab::DriveThru:
        return {"orderTabDriveThru", QStringLiteral("drive_thru_label"), QStringLiteral("car"),
                AppColors::argb(0xFFE540A8)};
    case OrderTab::EatIn:
        return {"orderTabEatIn",
                fuel ? QStringLiteral("fuel_machine")
                     : (service ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label")),
                fuel ? QStringLiteral("fuel_pump")
                     : (service ? QStringLiteral("chair") : QStringLiteral("table_restaurant")),
                AppColors::argb(0xFF0F7BCF)};
    case OrderTab::Delivery:
        return {"orderTabDelivery", QStringLiteral("delivery_label"), QStringLiteral("delivery_truck"),
                QColor(Qt::darkMagenta).lighter(110)};
    case OrderTab::Pending:
        return {"orderTabPending", QStringLiteral("pending_label"), QStringLiteral("pending_clock"),
                AppColors::secondaryOrange()};
    case OrderTab::More:
        return {"orderTabMore", QStringLiteral("more_label"), QStringLiteral("pending_clock"),
                AppColors::secondaryOrange()};
    }
    // Reached only by a value outside the enumerators; its objectName is then null.
    return {};
}

// The green dot of the more button while a self order waits.
class NewActivityDot : public QWidget {
public:
    explicit NewActivityDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("newSelfOrderDot"));
        setFixedSize(20, 20);
        // The dot covers a corner of the more button, so clicks on it have to fall through to the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(AppColors::confirmGreen());
        // The 2 pixel pen runs half outside the ellipse. The inset leaves a 16 pixel circle, 18
        // with its outline, so the antialiased edge is not cut at the 20 pixel widget.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

} // namespace

SalesTypeView::SalesTypeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesTypeView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SalesController* sales = registered<SalesController>();
    region_ = new RebuildRegion(
        sales, {QStringLiteral("sales-types")}, [this] { return build(); }, this);
    layout->addWidget(region_);
    // The region follows the sales controller only, so the home controller's update needs this
    // separate subscription. It comes after region_ is set, since the callback uses it.
    if (HomeController* home = registered<HomeController>())
        onUpdate(home, {QStringLiteral("new-self-order")}, this, [this] { region_->rebuild(); });
}

QWidget* SalesTypeView::build() {
    auto* strip = new QWidget();
    SalesController* sales = registered<SalesController>();
    if (!sales) return strip;
    const QList<OrderTab> tabs = sales->visibleOrderTabs();
    // In payment and for a store merchant the strip is empty.
    if (tabs.isEmpty()) return strip;

    AuthController* auth = registered<AuthController>();
    HomeController* home = registered<HomeController>();
    const QString merchantType = auth ? auth->merchantType : QString();
    const ThemeData& theme = AppTheme::instance().current();

    auto* column = new QVBoxLayout(strip);
    // Set only once there are tabs, so an empty strip does not keep the 25 pixels below it.
    column->setContentsMargins(0, 0, 0, kSpaceBelow);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);

    auto* scroll = new QScrollArea(strip);
    scroll->setObjectName(QStringLiteral("orderTabScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tabs that do not fit scroll sideways instead of squeezing, as each button has a fixed size.
    // The area is 39 high for buttons of 35.
    scroll->setFixedHeight(kTabHeight + 4);
    scroll->setAutoFillBackground(false);
    auto* tabRow = new QWidget();
    tabRow->setAutoFillBackground(false);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(kGap);
    QPointer<SalesController> controller(sales);
    for (OrderTab tab : tabs) {
        const TabLook look = lookOf(tab, merchantType);
        const bool selected = sales->isOrderTabSelected(tab);
        // The more menu opens under the button that opened it.
        auto self = std::make_shared<QPointer<QWidget>>();
        // The click handler is written before the button exists, so it captures the shared holder,
        // which is filled right after construction. The holder contains a QPointer: it does not
        // keep the button alive and turns null when a rebuild deletes it.
        auto* button = new ImageIconButtonExpanded(
            {.height = kTabHeight,
             .text = trKey(look.labelKey),
             .iconSize = kIconSize,
             .isIcon = true,
             .icon = look.icon,
             .color = look.color,
             .borderColor = selected ? std::optional<QColor>(theme.card) : std::nullopt,
             .textColor = AppColors::white(),
             .iconColor = AppColors::white(),
             .onClick =
                 [controller, tab, self] {
                     if (!controller) return;
                     // The menu opens before the tab is selected, so it has its anchor whatever
                     // the selection does to the strip. More is then selected like any other tab.
                     if (tab == OrderTab::More) openSalesMoreMenu(*self);
                     controller->selectOrderTab(tab);
                 }},
            tabRow);
        *self = button;
        button->setObjectName(QString::fromLatin1(look.objectName));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setProperty("selected", selected);
        if (tab == OrderTab::More && home && home->hasNewActivity) {
            // The dot sits over the button's top corner.
            auto* holder = new QWidget(tabRow);
            holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            auto* grid = new QGridLayout(holder);
            grid->setContentsMargins(0, 0, 0, 0);
            // Button and dot share one grid cell so that they overlap. The button moves into the
            // holder first, because a child added later is stacked on top.
            button->setParent(holder);
            grid->addWidget(button, 0, 0);
            grid->addWidget(new NewActivityDot(holder), 0, 0, Qt::AlignTop | Qt::AlignRight);
            tabLayout->addWidget(holder);
        } else {
            tabLayout->addWidget(button);
        }
    }
    tabLayout->addStretch();
    scroll->setWidget(tabRow);
    row->addWidget(scroll, 1);
    // The comparison is strict: a window 1188 wide has no clock, one of 1189 has. The width is
    // read at build time.
    if (showsClock(ViewMetrics::windowWidth())) {
        auto* clock = new TimeComponent(strip);
        clock->setObjectName(QStringLiteral("salesClock"));
        row->addWidget(clock);
    }
    return strip;
}
