/*
 * Builds the narrow-window page of the live orders board: an app bar over a scroll area whose body
 * is a region that can be rebuilt. The constructor gets the board and terminal controllers from
 * the registry; buildBody(), salesViewMobile() and buildTabs() then make widgets when a region
 * asks for them. The terminal controller's "update-mobile-home" rebuilds the whole body, while the
 * board controller's "sales-types" rebuilds the tab row and the board. A tap on a tab goes to the
 * board controller, and a tapped order opens its card in a bottom sheet.
 */
#include "modules/live_order/live_order_mobile/live_order_mobile_home.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_app_bar.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/controllers/language_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/live_order_mobile/live_order_mobile_bottom_tile.h"
#include "modules/live_order/screens/live_order.h"
#include "modules/live_order/screens/live_order_home.h"
#include "modules/live_order/screens/sub_screens/live_filter_alert_tile.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <algorithm>

namespace {

// Asks the registry before fetching, so the page can also be built with no AuthController
// registered; the tabs are then chosen for an empty merchant type.
QString liveMobileMerchant() {
    AuthController* auth =
        Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    return auth ? auth->merchantType : QString();
}

} // namespace

LiveOrderHomeMobileView::LiveOrderHomeMobileView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LiveOrderHomeMobileView"));
    auto& registry = Registry::instance();
    // A controller already registered stays the one in use.
    if (!registry.isRegistered<LiveOrderController>()) registry.put<LiveOrderController>(new LiveOrderController());
    if (!registry.isRegistered<TerminalController>()) registry.put<TerminalController>(new TerminalController());
    // Both lookups come after the registrations above, so they find an instance. The members are
    // guarded pointers and turn null if a controller is destroyed before the page.
    board_ = registered<LiveOrderController>();
    terminal_ = registered<TerminalController>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = appBarMain(this);
    // panelHeight() takes this off the window's height, so it has to be set before a body is
    // built.
    appBarHeight_ = bar->height();
    column->addWidget(bar);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("liveMobileScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The builder holds a guarded pointer instead of this: once the page is gone it answers null
    // and calls nothing on it.
    QPointer<LiveOrderHomeMobileView> self(this);
    auto* body = new RebuildRegion(terminal_, {QStringLiteral("update-mobile-home")},
                                   [self]() -> QWidget* { return self ? self->buildBody() : nullptr; });
    body->setObjectName(QStringLiteral("liveMobileBody"));
    // The region was made without a parent; the scroll area takes ownership of it here.
    area->setWidget(body);
    column->addWidget(area, 1);
    // The menu switches the language over this page: the board, its search
    // and its orders' labels are built again in the new one.
    onLanguageChange(body, [body] { body->rebuild(); });
}

// In a window 800 high, a bar of 90 gives 710 and a bar of 60 gives 730, since at least 70 is
// taken off. A window of 250 would leave 180 and gets the floor of 200.
int LiveOrderHomeMobileView::panelHeight() const {
    // The window less 70, but never more than the app bar leaves (the bar
    // grows with the window): a panel taller than that gives the whole page
    // a scroll bar beside the board's own.
    return std::max(200, ViewMetrics::windowHeight() - std::max(70, appBarHeight_));
}

// Reads the window's size on each build, so a changed size shows after the next rebuild of the
// body.
QWidget* LiveOrderHomeMobileView::buildBody() {
    auto* panel = new BoxView();
    panel->setObjectName(QStringLiteral("liveMobilePanel"));
    panel->setShadows({});
    panel->setFill(ThemeColor::Card);
    panel->setRadii(CornerRadii{20, 20, 0, 0});
    panel->setFixedHeight(panelHeight());
    panel->bodyLayout()->addWidget(salesViewMobile());
    return panel;
}

// The view is returned without a parent and belongs to the layout it is added to. Tabs and board
// sit in two regions, so each is replaced in its own place while this column stays.
QWidget* LiveOrderHomeMobileView::salesViewMobile() {
    const QSize screen = ViewMetrics::windowSize();
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("salesViewMobile"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(15);
    QPointer<LiveOrderHomeMobileView> self(this);
    column->addWidget(new RebuildRegion(board_, {QStringLiteral("sales-types")},
                                        [self]() -> QWidget* { return self ? self->buildTabs() : nullptr; }, view));
    auto* region = new RebuildRegion(
        board_, {QStringLiteral("sales-types")},
        []() -> QWidget* {
            // Each rebuild makes a new screen, so its signals are connected here every time. The
            // screen is also the context object, which ends the connections together with it.
            auto* board = new LiveOrderScreen();
            QObject::connect(board, &LiveOrderScreen::filterRequested, board, [] { liveFilterAlertTile(); });
            QObject::connect(board, &LiveOrderScreen::mobileCardRequested, board, [] { bottomSheetLiveMobile(); });
            return board;
        },
        view);
    // With a window 800 high and a bar of 70 the panel is 730, and the height below is min(640,
    // 645) = 640. A bar of 90 makes the panel 710 and the height 625.
    region->setObjectName(QStringLiteral("liveMobileBoardRegion"));
    // The window less 160, within what the panel holds under the 20 above
    // the tabs, their 50 and the 15 below them.
    region->setFixedHeight(std::max(200, std::min(screen.height() - 160, panelHeight() - 85)));
    // The cap follows the window's height, not its width: a window 800 high allows a board 616
    // wide.
    region->setMaximumWidth(int(screen.height() * 0.77));
    column->addWidget(region, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QWidget* LiveOrderHomeMobileView::buildTabs() {
    const QSize screen = ViewMetrics::windowSize();
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("liveMobileTabs"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addStretch(1);
    // The tap handlers capture this guarded pointer, not the page, and do nothing once the
    // controller is gone.
    QPointer<LiveOrderController> board = board_;
    for (const live_tabs::StatusTab& tab : live_tabs::mobileTabs(liveMobileMerchant())) {
        auto* button = new BoxView(row);
        button->setObjectName(QStringLiteral("liveMobileTab_") + tab.key);
        button->setShadows({});
        button->setFill(tab.color);
        button->setRadius(8);
        // A window 400 wide gives buttons of 60; one 200 wide would give 30 and gets the minimum
        // of 40.
        button->setFixedSize(std::max(40, int(screen.width() * 0.15)), 50);
        button->bodyLayout()->addWidget(new IconView(tab.icon, 25, Qt::white, button->body()), 0, Qt::AlignCenter);
        // The key is copied into the handler because the loop's tab is a reference that a later
        // tap could not rely on.
        button->setOnTap([board, key = tab.key] {
            if (board) live_tabs::selectTab(*board, key, false);
        });
        line->addWidget(button);
    }
    line->addStretch(1);
    return row;
}
