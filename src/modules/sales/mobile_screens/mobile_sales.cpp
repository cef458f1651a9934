/*
 * Builds the phone's sales page and slides the cart panel over it. MobileSales::build() stacks a
 * SlidingCartPanel on a SalesHomeMobileView, whose strip and body follow the order type and order
 * status held by SalesController. A tap on the panel's content goes through expandPanel() or
 * collapsPanel() to moveTo(), and cartPanelOpen changes only when the move has ended, which has
 * the content built again. RebuildRegion redraws parts on named updates, so builders look
 * controllers up afresh or hold them by QPointer. The controllers must be registered before the
 * regions that listen to them are made.
 */
#include "modules/sales/mobile_screens/mobile_sales.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/see_through_scroll.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "modules/payment/screens/payment_mobile/payment_mobile.h"
#include "modules/sales/mobile_screens/blurred_backdrop.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/reservation/screens/reservation_type_view.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/mobile_store.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/save_order_button.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/table_list_component.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// Holds the panel made last. A rebuild may make the new panel before the old one is deleted; the
// old one's end then changes nothing here, as the pointer already names the new one. When the held
// panel itself is deleted the QPointer turns null, so expandPanel() and collapsPanel() fall back
// to setting the flag alone.
QPointer<SlidingCartPanel>& currentPanel() {
    static QPointer<SlidingCartPanel> panel;
    return panel;
}

// Empty without an AuthController, which matches none of "STORE", "FUEL" or "SERVICE", so callers
// take their general branch.
QString merchantType() {
    AuthController* auth = registered<AuthController>();
    return auth ? auth->merchantType : QString();
}

// An order without a status compares as an empty string, so it matches none of the statuses asked
// for here.
bool panelStatusIs(const SalesController& sales, const char* status) {
    return sales.orderRequest.orderStatus.value_or(QString()) == QLatin1String(status);
}

// The cart's bar holds the save button of a reservation's new order: always
// for a new reservation, once it has lines for one being continued.
bool reservationSaveOffered(const SalesController& sales) {
    // build() asks this for the closed height and panelContent() for the row itself. Both must use
    // the same test, or the panel would grow without a row or show a row it has no room for.
    CommonController* common = registered<CommonController>();
    if (!common || !common->isReservationOrder || !panelStatusIs(sales, "INITORDER")) return false;
    return sales.reservationId.isEmpty() || !sales.cartItems.isEmpty();
}

// The shade over the page's body: black at half the panel's open fraction.
class PanelShade : public QWidget {
public:
    // SlidingCartPanel::place() writes fraction and then calls update(); setting the field alone
    // repaints nothing.
    explicit PanelShade(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("cartPanelShade")); }
    double fraction = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The alpha runs from 0 to 127: half open gives int(255 * 0.5 * 0.5) = 63, fully open 127.
        p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.5 * fraction)));
    }
};

// The panel's card: rounded top corners, a soft shadow, the card colour.
class PanelCard : public BoxView {
public:
    explicit PanelCard(QWidget* parent) : BoxView(parent) {
        setObjectName(QStringLiteral("cartPanel"));
        setRadii(CornerRadii{18, 18, 0, 0});
        setFill(ThemeColor::Card);
        setShadows({{QColor(0, 0, 0, 40), QPointF(0, -2), 8}});
    }
};

} // namespace

// ------------------------------------------------------------ sliding panel

SlidingCartPanel::SlidingCartPanel(QWidget* body, QWidget* content, int openHeight, QWidget* parent)
    : QWidget(parent), body_(body), openHeight_(std::max(kClosedHeight, openHeight)) {
    // The body becomes a child of this widget and the content goes into the card's layout, so both
    // are deleted with the panel. The body is adopted first and the shade and card are created
    // after it, which stacks them above it. place() comes last because it touches all three.
    setObjectName(QStringLiteral("SlidingCartPanel"));
    body_->setParent(this);
    shade_ = new PanelShade(this);
    shade_->hide();
    // The shade has no mouse handling of its own; its presses and releases are read in
    // eventFilter().
    shade_->installEventFilter(this);
    auto* card = new PanelCard(this);
    panel_ = card;
    card->bodyLayout()->addWidget(content);
    currentPanel() = this;
    place();
}

SlidingCartPanel::~SlidingCartPanel() = default;

SlidingCartPanel* SlidingCartPanel::current() {
    return currentPanel();
}

// Goes in a straight line from the closed to the open height. With 90 closed, 640 open and a
// fraction of 0.5 it is 90 + int(550 * 0.5) = 365.
int SlidingCartPanel::panelHeight() const {
    return closedHeight_ + int((openHeight_ - closedHeight_) * fraction_);
}

void SlidingCartPanel::setClosedHeight(int height) {
    // Keeps the height between kClosedHeight and the open height. A request for 138 stays 138 when
    // the panel opens to 640, but becomes 90 when it opens to 90 only. Were it to pass the open
    // height, panelHeight() would shrink while the panel opens.
    height = std::min(std::max(kClosedHeight, height), std::max(kClosedHeight, openHeight_));
    if (height == closedHeight_) return;
    closedHeight_ = height;
    place();
}

// The one place that turns fraction_ and the two heights into geometry. Whatever changes one of
// them, or the widget's size, has to call it afterwards.
void SlidingCartPanel::place() {
    body_->setGeometry(0, 0, width(), height());
    shade_->setGeometry(0, 0, width(), height());
    static_cast<PanelShade*>(shade_)->fraction = fraction_;
    // At fraction 0 the shade must be hidden and not just transparent: it covers the whole body
    // and would take its taps.
    shade_->setVisible(fraction_ > 0);
    shade_->update();
    const int h = panelHeight();
    // The card's bottom edge stays on this widget's bottom edge, so a greater height makes it
    // rise.
    panel_->setGeometry(0, height() - h, width(), h);
    panel_->raise();
}

void SlidingCartPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Starts from wherever the panel is now, so a move can be reversed halfway without a jump.
// Stopping a running animation before its end does not emit finished, so the done of an overtaken
// move is dropped and only the latest one runs.
void SlidingCartPanel::moveTo(double target, std::function<void()> done) {
    if (animation_) {
        animation_->stop();
        animation_->deleteLater();
    }
    // qFuzzyCompare is of no use when one value is 0, which is the closed fraction, so both sides
    // are shifted by 1. Already being at the target still runs done, at once and before moveTo()
    // returns.
    if (qFuzzyCompare(1 + fraction_, 1 + target)) {
        if (done) done();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation_ = animation;
    animation->setDuration(kAnimationMs);
    animation->setStartValue(fraction_);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fraction_ = v.toDouble();
        place();
    });
    // The fraction is set to the exact target, so that a closed panel has 0 and place() hides the
    // shade. done runs after place(), when the panel already has its final height.
    connect(animation, &QVariantAnimation::finished, this, [this, target, done, animation] {
        fraction_ = target;
        place();
        // Deleting the animation also clears animation_, which is a QPointer, so the next moveTo()
        // finds no stale pointer.
        animation->deleteLater();
        if (done) done();
    });
    animation->start();
}

void SlidingCartPanel::open(std::function<void()> done) {
    // When the open height is not above the closed one, as build() arranges during the day close,
    // the target is 0: the panel stays put and done still runs.
    moveTo(openHeight_ > closedHeight_ ? 1.0 : 0.0, std::move(done));
}

void SlidingCartPanel::close(std::function<void()> done) {
    moveTo(0.0, std::move(done));
}

void SlidingCartPanel::shadeTapped() {
    // A fuel station keeps its panel where it is.
    if (merchantType() == QLatin1String("FUEL")) return;
    close();
}

bool SlidingCartPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shade_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press place and time are kept for the release, which decides between a tap and a
            // fling. Returning true keeps the press from QWidget's own handler, which would ignore
            // it and let it pass to the parent.
            pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            pressTime_ = QDateTime::currentMSecsSinceEpoch();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QPoint moved = at - pressAt_;
            // At least 1 ms, because the speed below is divided by it and both events can fall in
            // the same millisecond.
            const qint64 ms = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - pressTime_);
            // The horizontal and vertical movement are added: 4 + 5 = 9 is still a tap, 5 + 5 = 10
            // is not.
            const bool tap = moved.manhattanLength() < 10;
            // A fling: downwards, faster than 300 pixels a second.
            const bool flingDown = moved.y() > 20 && moved.y() * 1000 / ms > 300;
            if (tap || flingDown) shadeTapped();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void expandPanel(SalesController* sales) {
    // The move takes kAnimationMs and the controller may be gone by its end, so the callback holds
    // it weakly. A null controller is harmless too: the panel moves and no flag is set.
    QPointer<SalesController> s(sales);
    auto done = [s] {
        if (s) s->setCartPanelOpen(true);
    };
    if (SlidingCartPanel* panel = SlidingCartPanel::current())
        panel->open(done);
    else
        done();
}

void collapsPanel(SalesController* sales) {
    // Held weakly for the same reason as in expandPanel().
    QPointer<SalesController> s(sales);
    auto done = [s] {
        if (s) s->setCartPanelOpen(false);
    };
    if (SlidingCartPanel* panel = SlidingCartPanel::current())
        panel->close(done);
    else
        done();
}

// ---------------------------------------------------------------- the page

namespace {

// The panel's content: a tap that no inner control takes toggles the panel.
class PanelContent : public QWidget {
public:
    explicit PanelContent(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("cartPanelContent"));
    }

protected:
    // Accepting the press makes this widget the one that receives the release, where the toggle
    // happens.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        SalesController* sales = registered<SalesController>();
        if (!sales) return;
        // cartPanelOpen changes only once a move has ended. A second tap during the opening still
        // reads false, so it starts the opening again from the current height rather than turning
        // it round.
        if (sales->cartPanelOpen)
            collapsPanel(sales);
        else
            expandPanel(sales);
    }
};

// Holds the cart under the panel's header. The cart keeps at least its own
// minimum height and shows only where the slot has that room: the closed
// panel shows a whole header and no cart, where a layout short of room would
// have squeezed the header and the cart alike and cut the amount and the line
// count.
class PanelCartSlot : public QWidget {
public:
    // Has no layout of its own: place() sizes the cart by hand, since a layout would squeeze it
    // into the slot's height.
    explicit PanelCartSlot(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("cartPanelSlot")); }
    // The cart, made with the slot as its parent.
    void hold(QWidget* cart) {
        // Only stores the pointer and does not reparent, which is why the cart has to be created
        // with the slot as its parent.
        cart_ = cart;
        updateGeometry();
        place();
    }
    QSize sizeHint() const override { return cart_ ? cart_->sizeHint() : QSize(); }
    // A minimum height of 0 lets the column shrink the slot to nothing before it takes any room
    // from the header. The width still follows the cart.
    QSize minimumSizeHint() const override { return {cart_ ? cart_->minimumSizeHint().width() : 0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent* event) override {
        // The cart's own needs changed: the slot's hint follows, and the cart
        // is placed again.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    void place() {
        if (!cart_) return;
        // The larger of an explicitly set minimum and the one the cart's content asks for. With a
        // least height of 200, a slot 120 high still gives the cart 200 and hides it, while a slot
        // 500 high gives it 500 and shows it.
        const int least = std::max(cart_->minimumHeight(), cart_->minimumSizeHint().height());
        cart_->setGeometry(0, 0, width(), std::max(height(), least));
        // Short of the cart's least height (the closed panel) the slot shows
        // none of it: a strip of its rows, cut by the window's bottom, is
        // neither readable nor tappable. How tall that strip came out hung on
        // the faces' line heights, so one language showed it and the other
        // did not.
        const bool fits = height() >= least;
        // isVisibleTo() tells the cart's own state even while the slot is not on screen yet, when
        // isVisible() would be false. Comparing first avoids a needless show or hide on each
        // resize step of the animation.
        if (cart_->isVisibleTo(this) != fits) cart_->setVisible(fits);
    }
    QWidget* cart_ = nullptr;
};

// The page's backdrop: the theme's splash colour, blurred.
QWidget* blurredBackdrop(QWidget* parent) {
    auto* backdrop = new BlurredBackdrop(AppTheme::instance().current().splash, parent);
    backdrop->setObjectName(QStringLiteral("salesBackdrop"));
    return backdrop;
}

// For "STORE" and "FUEL" the merchant type decides and the selected order type is ignored.
// Otherwise selectedOrderType is itself the translation key, except on the pending tab, whose key
// comes from pendingTabLabel.
QString orderTypeLabel(const SalesController& sales) {
    const QString type = merchantType();
    if (type == QLatin1String("STORE")) return trKey(QStringLiteral("store_label"));
    if (type == QLatin1String("FUEL")) return trKey(QStringLiteral("fuel_label"));
    if (sales.selectedOrderType == QLatin1String("pending_label")) return trKey(sales.pendingTabLabel);
    return trKey(sales.selectedOrderType);
}

} // namespace

MobileSales::MobileSales(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MobileSales"));
    // Registered before the first registered<SalesController>() below, and the terminal controller
    // before the region that listens to it.
    SalesController::registerFactory();
    // A restaurant item with notes opens its notes and add-ons first, on the
    // phone as on the desk: the desk's page may never be made on a phone.
    bindNotesToCartDialog(registered<SalesController>());
    ensureRegistered<TerminalController>();
    // Lets the page take the keyboard focus, without which keyPressEvent() would not see the back
    // key.
    setFocusPolicy(Qt::StrongFocus);
    // The backdrop and the page share one cell, the backdrop underneath.
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(blurredBackdrop(this), 0, 0);
    TerminalController* terminal = registered<TerminalController>();
    auto* region = new RebuildRegion(terminal, {QStringLiteral("mobile-home")}, [this] { return build(); }, this);
    region->setObjectName(QStringLiteral("mobileSalesRegion"));
    stack->addWidget(region, 0, 0);
    // The menu switches the language over this page: it is built again in the
    // new one (order types, item names, the panel).
    onLanguageChange(region, [region] { region->rebuild(); });
}

// Runs for each "mobile-home" update and each change of language, and makes a new panel, body and
// content every time. Nothing may keep the old panel by a raw pointer; panel_ is a QPointer and is
// set anew here.
QWidget* MobileSales::build() {
    SalesController::registerFactory();
    const QSize window = ViewMetrics::windowSize();
    TerminalController* terminal = registered<TerminalController>();
    const bool closing = terminal && terminal->isCloseTerminalOpen;
    // A window 800 high gives an open height of 640. While the terminal is being closed the open
    // height equals the closed 90, so open() leaves the panel down.
    const int openHeight = closing ? SlidingCartPanel::kClosedHeight : int(window.height() * 0.8);
    auto* content = new RebuildRegion(registered<SalesController>(), {QStringLiteral("bottom-sheet-update")},
                                      &MobileSales::panelContent);
    auto* panel = new SlidingCartPanel(new SalesHomeMobileView(), content, openHeight);
    panel_ = panel;
    // The closed panel grows by the save row while a reservation's save is offered.
    if (SalesController* sales = registered<SalesController>()) {
        QPointer<SalesController> guard(sales);
        // Gives 90, or 90 + 48 = 138 with the save row; setClosedHeight() holds it at 90 during
        // the day close.
        auto fit = [panel, guard] {
            if (guard)
                panel->setClosedHeight(SlidingCartPanel::kClosedHeight +
                                       (reservationSaveOffered(*guard) ? SlidingCartPanel::kSaveRowHeight : 0));
        };
        fit();
        // The panel is the connection's context, so the connection ends with it and rebuilds do
        // not pile up handlers. Updates that change nothing are cheap, as setClosedHeight()
        // returns early on an equal height.
        connect(sales, &Controller::updated, panel, fit);
    }
    // A fresh panel starts closed.
    if (SalesController* sales = registered<SalesController>(); sales && sales->cartPanelOpen) sales->cartPanelOpen = false;
    return panel;
}

// Static, and it reads its state from the registry, so the region can call it again without a
// MobileSales. Without a SalesController it returns the handle alone.
QWidget* MobileSales::panelContent() {
    auto* content = new PanelContent();
    SalesController* sales = registered<SalesController>();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(6);
    auto* handle = new BoxView(content);
    handle->setObjectName(QStringLiteral("panelHandle"));
    handle->setBoxSize(30, 5);
    handle->setRadius(2.5);
    handle->setFill(AppColors::argb(0xFFBDBDBD));
    handle->setShadows({});
    column->addWidget(handle, 0, Qt::AlignHCenter);
    if (!sales) return content;
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    const bool newOrder = panelStatusIs(*sales, "INITORDER");
    // An order still at "INITORDER" shows no number, even if the controller holds a response.
    if (!newOrder && sales->orderResponse.data) {
        auto* number = sales_dialogs::text(sales->orderResponse.data->displayOrderId.value_or(QString()), 14, 600,
                                           QColor(), 1, content);
        number->setObjectName(QStringLiteral("panelOrderNumber"));
        header->addWidget(number);
    }
    // The two regions below build again later, on "cart-update", so they must not rely on the
    // controller still being there.
    QPointer<SalesController> guard(sales);
    auto* type = new RebuildRegion(sales, {QStringLiteral("cart-update")}, [guard]() -> QWidget* {
        auto* label = sales_dialogs::text(guard ? orderTypeLabel(*guard) : QString(), 14, 500, QColor(), 1, nullptr);
        label->setObjectName(QStringLiteral("panelOrderType"));
        return label;
    });
    header->addWidget(type);
    // Read once for each build of the content, unlike the order type and the amounts, which have
    // regions of their own for "cart-update".
    if (sales->orderRequest.tableName) {
        auto* table = sales_dialogs::text(sales_dialogs::byLayout(sales->orderRequest.tableName, sales->orderRequest.tableNameArabic),
                                          14, 400, QColor(), 1, content);
        table->setObjectName(QStringLiteral("panelTableName"));
        header->addWidget(table);
    }
    header->addStretch(1);
    // The amount and the count follow the cart as the desktop's cart panel
    // does, so a discount, promo or coupon given on the pay panel (or taken
    // off) shows on the closed panel at once.
    auto* amounts = new RebuildRegion(sales, {QStringLiteral("cart-update")}, [guard]() -> QWidget* {
        auto* box = new QWidget();
        if (!guard) return box;
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        auto* amount = sales_dialogs::text(fmt2(guard->shownOrderAmount()), 16, 700, QColor(), 1, box);
        amount->setObjectName(QStringLiteral("panelAmount"));
        amount->setAlignment(Qt::AlignTrailing);
        rows->addWidget(amount);
        auto* count = sales_dialogs::text(QString::number(guard->cartLineCount()) + QStringLiteral(" ") +
                                              trKey(QStringLiteral("item_label")),
                                          13, 500, AppColors::argb(0xFFE53935), 1, box);
        count->setObjectName(QStringLiteral("panelLineCount"));
        count->setAlignment(Qt::AlignTrailing);
        rows->addWidget(count);
        // The closed panel is low: its amount and count keep their line's
        // height rather than be squeezed under the cart.
        for (QWidget* line : {static_cast<QWidget*>(amount), static_cast<QWidget*>(count)})
            line->setMinimumHeight(line->minimumSizeHint().height());
        return box;
    });
    header->addWidget(amounts);
    column->addLayout(header);
    // The closed panel has no room for the cart's bar; a reservation's save,
    // often with an empty cart, then has a row of its own under the header.
    if (!sales->cartPanelOpen && reservationSaveOffered(*sales)) {
        auto* save = new SaveOrderButton(sales, content);
        save->setObjectName(QStringLiteral("panelSaveRow"));
        // The column puts 6 pixels of spacing above the row, so 42 + 6 makes up exactly the 48 by
        // which build() raises the closed panel.
        save->setFixedHeight(SlidingCartPanel::kSaveRowHeight - 6);
        column->addWidget(save);
    }
    auto* cartSlot = new PanelCartSlot(content);
    cartSlot->hold(new SalesRightView(cartSlot));
    // The only stretching item, so the slot gets all the height left under the header and grows as
    // the panel rises.
    column->addWidget(cartSlot, 1);
    return content;
}

void MobileSales::keyPressEvent(QKeyEvent* event) {
    if (CommonController::backKeyPressed(event)) {
        // The back step leaves the self-order inbox for the sales body.
        if (selfOrderInboxShown()) leaveSelfOrdersMobile();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------- the sales home

namespace {

// How one order type looks on the strip; widthShare is the button's part of the window's width, so
// 0.19 of a 400 pixel window gives 76.
struct MobileTab {
    const char* objectName;
    QString labelKey;
    QString icon;
    QColor color;
    double widthShare;
};

// The merchant type changes words and icons only: for "SERVICE" the Delivery tab reads as
// reservation, and for "FUEL" the EatIn tab shows the pump. The tab passed to selectOrderTab()
// stays the same.
MobileTab mobileLook(SalesController::OrderTab tab, const QString& type) {
    using T = SalesController::OrderTab;
    const bool service = type == QLatin1String("SERVICE");
    const bool fuel = type == QLatin1String("FUEL");
    switch (tab) {
    case T::TakeOut:
        return {"mobileTabTakeOut", service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label"),
                service ? QStringLiteral("delivery_truck") : QStringLiteral("shopping_bag"), AppColors::argb(0xFF11C69A),
                0.19};
    case T::DriveThru:
        return {"mobileTabDriveThru", QStringLiteral("drive_thru_label"), QStringLiteral("car"),
                AppColors::argb(0xFFE540A8), 0.19};
    case T::EatIn:
        return {"mobileTabEatIn",
                fuel ? QStringLiteral("fuel_machine")
                     : (service ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label")),
                fuel ? QStringLiteral("fuel_pump") : (service ? QStringLiteral("chair") : QStringLiteral("table_restaurant")),
                AppColors::argb(0xFF1076ED), 0.19};
    case T::Delivery:
        return {"mobileTabDelivery", service ? QStringLiteral("reservation_label") : QStringLiteral("delivery_label"),
                QStringLiteral("delivery_truck"), AppColors::argb(0xFF9183F7), 0.19};
    case T::Pending:
    case T::More:
        return {"mobileTabPending", QStringLiteral("pending_label"), QStringLiteral("pending_clock"),
                AppColors::argb(0xFFED8710), 0.21};
    }
    return {};
}

// The vertical ellipsis of the more button.
class MoreButton : public QWidget {
public:
    explicit MoreButton(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("mobileMore"));
        setFixedSize(30, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::instance().current().icon);
        // The dots stand 8 pixels apart around the middle: in the 30 by 40 button at x 15 and y
        // 12, 20 and 28.
        for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(width() / 2.0, height() / 2.0 + i * 8), 2.5, 2.5);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        openSalesMoreMenuMobile();
    }
    // Accepted so that the release comes to this button and opens the menu.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

SalesHomeMobileView::SalesHomeMobileView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesHomeMobileView"));
    SalesController::registerFactory();
    ensureRegistered<TerminalController>();
    sales_ = registered<SalesController>();
    paintSplashBackdrop(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBarMain(this));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("mobileHomeScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    TerminalController* terminal = registered<TerminalController>();
    // The builder is static and finds the controllers itself, so the card can be made again
    // without this view's members.
    scroll->setWidget(new RebuildRegion(terminal, {QStringLiteral("update-mobile-home")},
                                        &SalesHomeMobileView::salesViewMobile));
    // The backdrop shows beside the card's rounded corners.
    seeThrough(scroll);
    column->addWidget(scroll, 1);
}

QWidget* SalesHomeMobileView::salesViewMobile() {
    const QSize window = ViewMetrics::windowSize();
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("mobileHomeCard"));
    // Sized from the window, since inside a scroll area no height is imposed: 800 gives 690, and a
    // very low window still gets 200.
    card->setBoxSize(-1, std::max(200, window.height() - 110));
    card->setRadii(CornerRadii{20, 20, 0, 0});
    card->setFill(ThemeColor::Card);
    card->setShadows({});
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(15);
    SalesController* sales = registered<SalesController>();
    // The strip and the body are separate regions on the same "sales-types" update, so the two
    // change together when the order type does.
    auto* strip = new RebuildRegion(sales, {QStringLiteral("sales-types")}, &SalesHomeMobileView::buildStrip,
                                    card->body());
    strip->setObjectName(QStringLiteral("mobileStripSlot"));
    column->addWidget(strip);
    QPointer<SalesController> guard(sales);
    auto* body = new RebuildRegion(
        sales, {QStringLiteral("sales-types")},
        [guard]() -> QWidget* {
            if (!guard) return new QWidget();
            // The self-order entry of the more menu shows the inbox here.
            if (selfOrderInboxShown()) {
                QWidget* inbox = selfOrderMobileBody();
                // 800 gives 660, more than the 580 of an ordinary body, because buildStrip()
                // leaves the strip empty while the inbox is shown.
                inbox->setFixedHeight(std::max(100, ViewMetrics::windowHeight() - 140));
                return inbox;
            }
            return buildBody(*guard, guard->selectedOrderType);
        },
        card->body());
    body->setObjectName(QStringLiteral("mobileBodySlot"));
    column->addWidget(body, 1);
    card->bodyLayout()->addLayout(column, 1);
    return card;
}

// The order of the tests matters: "PAYORDER" wins over any order type. After that, eat-in and
// delivery both hinge on whether a table name is set: without one the user picks from the list,
// with one the catalogue opens. Only the presence counts, so an empty name is still a table.
// Pending goes to the catalogue only at "ADDMORE", and other types go there directly.
SalesHomeMobileView::Body SalesHomeMobileView::bodyView(const SalesController& sales, const QString& orderType) {
    const bool hasTable = sales.orderRequest.tableName.has_value();
    if (panelStatusIs(sales, "PAYORDER")) return Body::Payment;
    if (orderType == QLatin1String("eat_in_label") || orderType == QLatin1String("internal_service_label"))
        return hasTable ? Body::Catalogue : Body::Tables;
    if (orderType == QLatin1String("delivery_label")) return hasTable ? Body::Catalogue : Body::Delivery;
    if (orderType == QLatin1String("pending_label"))
        return panelStatusIs(sales, "ADDMORE") ? Body::Catalogue : Body::Pending;
    return Body::Catalogue;
}

QWidget* SalesHomeMobileView::buildBody(const SalesController& sales, const QString& orderType) {
    const QSize window = ViewMetrics::windowSize();
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("mobileBody"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool pay = panelStatusIs(sales, "PAYORDER");
    QWidget* content = nullptr;
    // Payment is tested before the merchant type, so a "STORE" merchant also reaches the payment
    // page. A store otherwise has its own body and never gets to bodyView().
    if (pay) {
        content = new PaymentMobile();
    } else if (merchantType() == QLatin1String("STORE")) {
        content = new MobileStore();
    } else {
        switch (bodyView(sales, orderType)) {
        case Body::Tables:
            content = new TableListComponent();
            break;
        case Body::Delivery:
            content = new DeliveryListView();
            break;
        case Body::Pending:
            content = new SalesPending();
            break;
        case Body::Payment:
            content = new PaymentMobile();
            break;
        case Body::Catalogue:
            SalesController::registerFactory();
            content = new SalesProductView();
            break;
        }
    }
    // The payment body gets 20 pixels more, as the strip above it is empty then: a window of 800
    // gives 600 when paying and 580 otherwise, and never less than 100.
    box->setFixedHeight(std::max(100, window.height() - (pay ? 200 : 220)));
    layout->addWidget(content);
    return box;
}

QWidget* SalesHomeMobileView::buildStrip() {
    auto* strip = new QWidget();
    strip->setObjectName(QStringLiteral("mobileStrip"));
    SalesController* sales = registered<SalesController>();
    CommonController* common = registered<CommonController>();
    const QString type = merchantType();
    // In these states the strip is a bare widget without buttons; it is still returned, so the
    // region has something to show.
    if (!sales || panelStatusIs(*sales, "PAYORDER") || type == QLatin1String("STORE") || selfOrderInboxShown())
        return strip;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    if (common && common->isReservationOrder) {
        // Registered before the view is made, so the controller is there when the view is built.
        ensureRegistered<ReservationController>();
        row->addWidget(new ReservationTypeView(strip));
        return strip;
    }
    if (common && common->reservationOrderView) return strip;
    const int width = ViewMetrics::windowWidth();
    const bool fuel = type == QLatin1String("FUEL");
    QPointer<SalesController> guard(sales);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    // For fuel a stretch at each end centres the buttons as a group; for others the stretches go
    // between the buttons and spread them over the row.
    if (fuel) buttons->addStretch(1);
    for (SalesController::OrderTab tab : sales->visibleOrderTabs()) {
        // The more button stands apart; the pending button is fuel's own.
        if (tab == SalesController::OrderTab::More) continue;
        const MobileTab look = mobileLook(tab, type);
        auto* button = new ImageIconButtonVertical({.height = 72,
                                                    .width = int(width * look.widthShare),
                                                    .text = trKey(look.labelKey),
                                                    .iconSize = 22,
                                                    .isIcon = true,
                                                    .icon = look.icon,
                                                    .color = look.color,
                                                    .textColor = Qt::white,
                                                    .iconColor = Qt::white,
                                                    .onClick =
                                                        [guard, tab] {
                                                            if (guard) guard->selectOrderTab(tab);
                                                        },
                                                    // A fifth of a phone's width: a long type name
                                                    // ("طلبات السيارات") takes two lines, whole, below
                                                    // its icon.
                                                    .fontSize = 12,
                                                    .maxLines = 2},
                                                   strip);
        button->setObjectName(QString::fromLatin1(look.objectName));
        // count() includes the stretches and is 0 only before the first button, so none is put in
        // front of it. Three buttons give button, stretch, button, stretch, button.
        if (!fuel && buttons->count() > 0) buttons->addStretch(1);
        buttons->addWidget(button);
    }
    if (fuel) buttons->addStretch(1);
    row->addLayout(buttons, 1);
    // Added to the outer row after the stretching buttons, so it keeps its fixed size at the
    // trailing end however many order types are shown.
    row->addWidget(new MoreButton(strip), 0, Qt::AlignVCenter);
    return strip;
}
