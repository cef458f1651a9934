/*
 * Lays out the desktop live orders page: the status tabs over the board in a left column, the
 * order card beside them. The tab list is worked out from the merchant type, and a tap on a tab
 * goes through selectTab, which changes the shared LiveOrderController and then announces the
 * change. The tab row and the board sit in regions that listen for "sales-types" and are built
 * again from the controller, so the selection lives there and not in the widgets.
 */
#include "modules/live_order/screens/live_order_home.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_time_component.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/screens/live_order.h"
#include "modules/live_order/screens/live_order_right_card_view.h"
#include "modules/live_order/screens/sub_screens/live_filter_alert_tile.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>

namespace {

// Empty when no AuthController is registered. An empty type matches none of the types tested
// below, so the desktop row then gets all six tabs.
QString liveTabsMerchant() {
    AuthController* auth =
        Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    return auth ? auth->merchantType : QString();
}

const QColor kLiveTabRed = QColor::fromRgba(0xFFD84040);
const QColor kLiveTabBlue = QColor::fromRgba(0xFF0F7BCF);
const QColor kLiveTabGreen = QColor::fromRgba(0xFF4CAF50);
const QColor kLiveTabOrange = QColor::fromRgba(0xFFED8710);
const QColor kLiveTabPurple = QColor::fromRgba(0xFF180F8D);

// Desktop rows have six tabs, less "order ready" for FUEL and less "reservation" for STORE, so
// five for either. The mobile row has no reservation tab: five tabs, or four for FUEL.
QList<live_tabs::StatusTab> liveTabsFor(const QString& merchant, bool mobile) {
    const bool service = merchant == QLatin1String("SERVICE");
    QList<live_tabs::StatusTab> tabs;
    tabs.append({QStringLiteral("all_label"), kLiveTabRed, QStringLiteral("select_all")});
    tabs.append({QStringLiteral("pending_label"), kLiveTabRed, QStringLiteral("pending")});
    tabs.append({QStringLiteral("accepted_label"), kLiveTabBlue,
                 !mobile ? QStringLiteral("handshake") : service ? QStringLiteral("chair") : QStringLiteral("thumb_up")});
    if (merchant != QLatin1String("FUEL"))
        tabs.append({QStringLiteral("order_ready_label"), kLiveTabGreen,
                     service ? QStringLiteral("calendar") : QStringLiteral("room_service")});
    tabs.append({QStringLiteral("delivered_label"), kLiveTabOrange, QStringLiteral("delivery_truck")});
    if (!mobile && merchant != QLatin1String("STORE"))
        tabs.append({QStringLiteral("reservation_label"), kLiveTabPurple, QStringLiteral("calendar")});
    return tabs;
}

} // namespace

namespace live_tabs {

QList<StatusTab> desktopTabs(const QString& merchantType) { return liveTabsFor(merchantType, false); }
QList<StatusTab> mobileTabs(const QString& merchantType) { return liveTabsFor(merchantType, true); }

// The new key and the emptied search list must be in place before the closing update, because
// listening regions rebuild from the controller's state and would otherwise draw the old tab. Of
// the tags, "cart-update" reaches the order card, and "sales-types" reaches the tab row, the
// desktop board and the card's tab label.
void selectTab(LiveOrderController& board, const QString& key, bool emptyCard) {
    if (emptyCard) board.showOrderDetails = false;
    board.clearItemsFromCart();
    board.selectedStatusTab = key;
    board.tabOrderList.clear();
    board.showPendingOrderItems();
    board.update({QStringLiteral("cart-update"), QStringLiteral("live-order-update"), QStringLiteral("sales-types")});
}

} // namespace live_tabs

SalesLiveTypeView::SalesLiveTypeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesLiveTypeView"));
    board_ = registered<LiveOrderController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 30);
    QPointer<SalesLiveTypeView> self(this);
    auto* tabs = new RebuildRegion(nullptr, {}, [self]() -> QWidget* { return self ? self->buildRow() : nullptr; }, this);
    // The region was given no controller or tags of its own, so this subscription is what
    // refreshes the row.
    rebuildOncePerBurst(tabs, board_, {QStringLiteral("sales-types")});
    column->addWidget(tabs);
}

QWidget* SalesLiveTypeView::buildRow() {
    const ThemeData& theme = AppTheme::instance().current();
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QPointer<LiveOrderController> board = board_;
    for (const live_tabs::StatusTab& tab : live_tabs::desktopTabs(liveTabsMerchant())) {
        auto* button = new BoxView(row);
        button->setObjectName(QStringLiteral("liveTab_") + tab.key);
        const bool selected = board && board->selectedStatusTab == tab.key;
        button->setProperty("selected", selected);
        button->setShadows({});
        button->setFill(tab.color);
        button->setRadius(6);
        // The border is 2 wide either way and only its colour changes, so selecting a tab does not
        // alter the button's measurements.
        button->setBorder(selected ? theme.card : QColor(Qt::transparent), 2);
        button->setPadding(Spacing::h(10));
        button->setFixedHeight(35);
        button->bodyLayout()->setDirection(QBoxLayout::LeftToRight);
        button->bodyLayout()->setSpacing(6);
        button->bodyLayout()->addWidget(new IconView(tab.icon, 20, Qt::white, button->body()));
        auto* label = new BodyText({.text = trKey(tab.key), .color = Qt::white, .maxLine = 1, .fontSize = 13},
                                   button->body());
        label->setObjectName(QStringLiteral("liveTabLabel"));
        button->bodyLayout()->addWidget(label);
        // The key is copied into the handler because tab refers to an element of a temporary list
        // that is gone once the loop ends.
        button->setOnTap([board, key = tab.key] {
            if (board) live_tabs::selectTab(*board, key, true);
        });
        line->addWidget(button);
    }
    line->addStretch(1);
    line->addWidget(new TimeComponent(row));
    return row;
}

LiveOrderReturnScreen::LiveOrderReturnScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LiveOrderReturnScreen"));
    auto& registry = Registry::instance();
    // The controller has to be registered before the children are made: SalesLiveTypeView asks the
    // registry for it without checking.
    if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
    board_ = registered<LiveOrderController>();
    const QSize screen = ViewMetrics::windowSize();
    const int leftWidth = int(screen.width() * 0.65);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* left = new QWidget(this);
    left->setFixedWidth(leftWidth);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SalesLiveTypeView(left));
    auto* region = new RebuildRegion(
        nullptr, {},
        []() -> QWidget* {
            auto* board = new LiveOrderScreen();
            // The connection is made inside the builder because each rebuild makes a new
            // LiveOrderScreen, which needs its own.
            QObject::connect(board, &LiveOrderScreen::filterRequested, board, [] { liveFilterAlertTile(); });
            return board;
        },
        left);
    region->setObjectName(QStringLiteral("liveBoardRegion"));
    // The board of hundreds of orders is made anew on each announcement of
    // the tabs, which every socket message makes.
    rebuildOncePerBurst(region, board_, {QStringLiteral("sales-types")});
    // Worked out once from the window's height at construction: 1080 gives 865, while 400 would
    // give 185 and is raised to 200.
    region->setFixedHeight(std::max(200, screen.height() - 215));
    column->addWidget(region);
    column->addStretch(1);
    row->addWidget(left);
    row->addWidget(new LiveOrderRightView(this), 1);
}
