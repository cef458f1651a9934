/*
 * Builds the sales page's menu in a desktop and a mobile form and shows it as a dialog page. The
 * open functions create the menu, hand it to alert and pass the resulting page back through
 * setPage, so that a tapped row can close the dialog around it. The rows come from one helper and,
 * apart from the scanner row, act on the sales controller. The desktop menu is placed under the
 * button that opened it, the mobile one in a top corner.
 */
#include "modules/sales/screens/sales_more_menu.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "modules/sales/screens/sales_item_search.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Makes one tappable row with an icon and a translated label. The parent owns the row, but the
// caller still has to add it to a layout. The icon colour is read from the theme current at this
// moment, while the label gets a function that derives its style from a theme.
BoxView* menuRow(const char* objectName, const QString& icon, const QString& labelKey,
                 std::function<void()> onTap, QWidget* parent, int height = SalesMoreMenu::kRowHeight) {
    const ThemeData& theme = AppTheme::instance().current();
    auto* row = new BoxView(parent);
    row->setObjectName(QString::fromLatin1(objectName));
    row->setBoxSize(-1, height);
    row->setFill(ThemeColor::Card);
    row->setShadows({});
    row->setPadding(Spacing::h(15));
    QBoxLayout* layout = row->bodyLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new IconView(icon, 20, theme.icon, row->body()));
    auto* label = new TextView(trKey(labelKey), row->body());
    label->setObjectName(QStringLiteral("menuLabel"));
    label->setStyleSource([](const ThemeData& t) {
        ThemeTextStyle s = t.bodyMedium;
        s.size = 15;
        return s;
    });
    // One elided line keeps a long translation within the row, whose height is fixed.
    label->setMaxLines(1);
    label->setElide(true);
    layout->addWidget(label, 1);
    row->setOnTap(std::move(onTap));
    return row;
}

} // namespace

// Does nothing when the feedback, its dialog host or the page is null, so callers can pass a
// guarded pointer that has already been cleared.
void closeDialogPage(QWidget* page) {
    WidgetFeedback* feedback = WidgetFeedback::current();
    if (feedback && feedback->dialogHost() && page) feedback->dialogHost()->close(page);
}

SalesMoreMenu::SalesMoreMenu(QWidget* parent) : SalesMoreMenu(Layout::Desktop, parent) {}

SalesMoreMenu::SalesMoreMenu(Layout layoutKind, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesMoreMenu"));
    // Returns early because buildMobile installs its own layout, and a widget can hold only one.
    if (layoutKind == Layout::Mobile) {
        buildMobile();
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    SalesController* sales = registered<SalesController>();
    AuthController* auth = registered<AuthController>();
    // Taps come later than this constructor, so the rows keep a guarded pointer and test it each
    // time.
    QPointer<SalesController> controller(sales);

    column->addWidget(menuRow(
        "menuPending", QStringLiteral("pending_clock"), QStringLiteral("pending_label"),
        [this, controller] {
            if (controller) controller->openPendingFromMenu();
            close();
        },
        this));
    // Decided once, while the menu is built: the row is left out on the pending type and when
    // there is no controller.
    if (sales && sales->selectedOrderType != QLatin1String("pending_label"))
        column->addWidget(menuRow(
            "menuSearchItem", QStringLiteral("search"), QStringLiteral("search_item_label"),
            [this, controller] {
                // Without a controller the tap does nothing and the menu stays open. Otherwise the
                // order matters: openItemSearch fills the results that the dialog reads as it is
                // built, and the menu is closed before the dialog opens.
                if (!controller) return;
                controller->openItemSearch();
                close();
                openItemSearchDialog();
            },
            this));
    // The self-order row needs a signed-in state that can be read: no auth controller, or another
    // merchant type, means no row.
    if (auth && auth->merchantType == QLatin1String("RESTAURANT"))
        column->addWidget(menuRow(
            "menuSelfOrder", QStringLiteral("table_restaurant"), QStringLiteral("self_order_label"),
            [this, controller] {
                close();
                if (controller) controller->openSelfOrders();
            },
            this));
    column->addStretch();
}

// Adds its four rows whatever the order type or merchant type, where the desktop form leaves out
// search and self-order by its own checks.
void SalesMoreMenu::buildMobile() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    QPointer<SalesController> controller(registered<SalesController>());
    const int h = kMobileRowHeight;
    column->addWidget(menuRow(
        "menuPending", QStringLiteral("pending_clock"), QStringLiteral("pending_label"),
        [this, controller] {
            if (controller) {
                controller->openPendingFromMenu();
                // Set after the open call, so this label stands whatever that call leaves in the
                // field.
                controller->pendingTabLabel = QStringLiteral("pending_label");
            }
            close();
        },
        this, h));
    // The scanner opens over the menu, which stays.
    column->addWidget(menuRow(
        "menuScan", QStringLiteral("barcode"), QStringLiteral("scan"), [] { qrAlertView({}); }, this, h));
    column->addWidget(menuRow(
        "menuSearchItem", QStringLiteral("search"), QStringLiteral("search_label"),
        [this, controller] {
            if (!controller) return;
            controller->openItemSearch();
            close();
            openItemSearchDialog();
        },
        this, h));
    column->addWidget(menuRow(
        "menuSelfOrder", QStringLiteral("table_restaurant"), QStringLiteral("self_order_label"),
        [this, controller] {
            close();
            if (controller) controller->openSelfOrdersMobile();
        },
        this, h));
    column->addStretch();
}

// Hides QWidget::close within this class: it closes the dialog page around the menu, not just the
// menu widget.
void SalesMoreMenu::close() {
    closeDialogPage(page_);
}

namespace {

// Where the menu stands under its button in the dialogs' window: its top
// just below the button, its start edge at the button's start edge (the
// right one in Arabic), kept within the window.
std::optional<QPoint> menuCornerUnder(QWidget* anchor) {
    WidgetFeedback* feedback = WidgetFeedback::current();
    QWidget* window = feedback ? feedback->window() : nullptr;
    // Gives no corner for an anchor that is null, hidden or outside the dialogs' window; mapTo
    // below needs the window to be an ancestor. The caller then keeps its default place.
    if (!anchor || !window || !anchor->isVisible() || !window->isAncestorOf(anchor)) return std::nullopt;
    const QRect button(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    // QRect::right() is the last pixel inside, hence the + 1: a button at 700 and 40 wide has
    // right() 739 and its edge at 740, from which the menu's width is taken in Arabic.
    int x = layoutIsRightToLeft() ? button.right() + 1 - SalesMoreMenu::kWidth : button.left();
    // The inner max keeps the upper bound from going below 0, which std::clamp requires; a window
    // narrower than the menu gives x = 0.
    x = std::clamp(x, 0, std::max(0, window->width() - SalesMoreMenu::kWidth));
    // Near the bottom of the window the menu is moved up to fit, even if it then covers the
    // button.
    const int y = std::clamp(button.bottom() + 1 + SalesMoreMenu::kGapBelowButton, 0,
                             std::max(0, window->height() - SalesMoreMenu::kHeight));
    return QPoint(x, y);
}

} // namespace

void openSalesMoreMenu(QWidget* anchor) {
    auto* menu = new SalesMoreMenu();
    // Starts with the fallback place, centred 60 below the top, used when no corner under the
    // button can be found.
    AlertFrame frame{.alignment = Qt::AlignTop | Qt::AlignHCenter,
                     .barrierColor = QColor(Qt::transparent),
                     .tapOutsideCloses = true,
                     .height = SalesMoreMenu::kHeight,
                     .margin = {0, 60, 0, 0},
                     .radius = 10,
                     .width = SalesMoreMenu::kWidth};
    if (const std::optional<QPoint> corner = menuCornerUnder(anchor)) {
        // The page stands at the window's top left; the card's margin puts
        // the menu under the button.
        frame.alignment = Qt::AlignTop | Qt::AlignLeft;
        frame.margin = {corner->x(), corner->y(), 0, 0};
    }
    QWidget* page = alert(menu, frame);
    // The page is known only after alert returns, so it is handed over here; the rows need it to
    // close the menu.
    if (page) menu->setPage(page);
}

void openSalesMoreMenuMobile() {
    auto* menu = new SalesMoreMenu(SalesMoreMenu::Layout::Mobile, nullptr);
    // The menu takes the end side, right or left in Arabic, unlike the desktop menu, which lines
    // up with the button's start edge. The equal side margins of 10 serve both corners.
    const Qt::Alignment corner = layoutIsRightToLeft() ? Qt::AlignLeft : Qt::AlignRight;
    QWidget* page = alert(menu, {.alignment = Qt::AlignTop | corner,
                                 .barrierColor = QColor(Qt::transparent),
                                 .tapOutsideCloses = true,
                                 .height = SalesMoreMenu::kMobileHeight,
                                 .margin = {10, 60, 10, 0},
                                 .radius = 10,
                                 .width = SalesMoreMenu::kMobileWidth});
    if (page) menu->setPage(page);
}
