/*
 * Lays out the desktop payment screen once, in the constructor, and leaves the changing parts to
 * RebuildRegion widgets. Each region names an update key of the payment controller and holds a
 * builder that makes its content anew from the controller's current state. Entries and buttons
 * call the shared payment_screens functions with that same controller, so no payment state is kept
 * in the widgets here. paymentAmountsRow stands apart from the class because the mobile screen
 * uses it as well.
 */
#include "modules/payment/screens/payment_home.h"

#include "common/components/app_colors.h"
#include "common/components/common_card.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/sub_screens/payment_success.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "modules/payment/screens/sub_screens/payment_tiles.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ps = payment_screens;

namespace {

QString tr_(const char* key) {
    return trKey(QString::fromLatin1(key));
}

QWidget* amountCard(const char* key, const QColor& color, double value, const char* name, int fontSize) {
    auto* box = new QWidget();
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);
    v->addWidget(new TitleText({.text = tr_(key), .textAlign = TextAlign::Center, .color = AppColors::white()}));
    auto* amount = new TitleText({.text = fmt2(value), .textAlign = TextAlign::Center, .color = AppColors::white(),
                                  .fontSize = fontSize});
    amount->setObjectName(QString::fromLatin1(name));
    // A negative balance reads "-23.00" in either language.
    amount->setLayoutDirection(Qt::LeftToRight);
    v->addWidget(amount);
    // The card takes box as its child, while its own parent is set when the caller adds it to a
    // layout.
    auto* card = new CardView({.padding = Spacing::all(4), .height = 80, .child = box, .color = color});
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return card;
}

} // namespace

QWidget* paymentAmountsRow(PaymentController* payment, bool mobile) {
    // The builders below run again long after this function has returned. QPointer turns null when
    // the controller is destroyed, so they can test it instead of using a dangling pointer.
    QPointer<PaymentController> p(payment);
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-amount")}, [p, mobile]() -> QWidget* {
        if (!p) return nullptr;
        // The amounts are synchronised with the sale before the request is read; with the order
        // reversed, the cards could show the figures from before the sync.
        const SalesController* sales = registered<SalesController>();
        if (mobile) ps::syncAmountsMobile(p, sales);
        else ps::syncAmountsDesktop(p, sales);
        const PaymentRequestModel& r = p->paymentRequest;
        // A window 1500 wide still gets size 18; 1501 gets 20.
        const int size = ViewMetrics::windowWidth() > 1500 ? 20 : 18;
        auto* row = new QWidget();
        // The cast gives both branches a common type: QVBoxLayout* and QHBoxLayout* do not convert
        // to each other, so the conditional would not compile without it.
        QBoxLayout* h = mobile ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        h->addWidget(amountCard("amount_to_be_collected_label", AppColors::dangerRed(),
                                r.amountToBeCollected.value_or(0.0), "amountToCollect", size));
        h->addWidget(amountCard("received_amount_label", AppColors::mainBlue(), r.amountReceived, "amountReceived", size));
        h->addWidget(amountCard("balance_label", AppColors::confirmGreen(), r.amountBalance.value_or(0.0),
                                "amountBalance", size));
        return row;
    }));
    if (mobile) return box;
    // A second region with its own key, so the cash line can be refreshed without rebuilding the
    // three cards. The builder returns no widget unless the payment is split and cash is the
    // selected kind; an unset multiple counts as not split.
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("cash-total")}, [p]() -> QWidget* {
        if (!p || !p->paymentRequest.multiple.value_or(false) || p->selectedPaymentType != QLatin1String("cash_label"))
            return nullptr;
        auto* line = new BodyText({.text = tr_("total_label") + QStringLiteral(" : ") + fmt2(p->multipleCashAmount)});
        line->setObjectName(QStringLiteral("splitCashTotal"));
        return line;
    }));
    return box;
}

PaymentHome::PaymentHome(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaymentHome"));
    PaymentController* payment = ensureRegistered<PaymentController>();
    // The controller opens the dialog through this hook. Constructing a payment screen replaces
    // the hook set before; the mobile screen installs the same call.
    payment->openSuccessDialog = [] { openPaymentSuccessDialog(nullptr); };
    QPointer<PaymentController> p(payment);
    const QSize window = ViewMetrics::windowSize();
    // Window size, text direction, online state and discount permission are read once here and
    // outside the regions, so a rebuild does not pick up a change in them. A window 1920 wide
    // gives a screen of 1152.
    const int w = int(window.width() * 0.6);
    const bool rtl = layoutIsRightToLeft();
    // Without a registered CommonController the till counts as offline.
    const bool isOnline = registered<CommonController>() && registered<CommonController>()->isOnline;
    setFixedWidth(w);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The adjustment row: coupon, promo, discount kind and value.
    auto* adjust = new QHBoxLayout();
    adjust->setSpacing(6);
    // A fifth of the screen is the widest a field may get and half of that the narrowest: at 1152
    // that is 230 and 115, so the row can shrink before it overflows.
    const int fieldWidth = w / 5;
    QLineEdit* coupon = ps::couponField(payment, isOnline);
    coupon->setMaximumWidth(fieldWidth);
    coupon->setMinimumWidth(fieldWidth / 2);
    adjust->addWidget(coupon);
    // The lambda captures the guarded pointer, not the raw one, because a click can come at any
    // later time.
    adjust->addWidget(ps::entryButton(tr_("apply_label"), "applyCoupon", isOnline, [p] { ps::applyCoupon(p); }));
    adjust->addStretch(1);
    // The field and the button beside it both end in ps::applyPromo, so the two ways of entering a
    // code follow the same rules.
    QLineEdit* promo = ps::entryField(payment, &PaymentController::promoCodeController, tr_("promo_label"), "promoField",
                                  false, [p] { ps::applyPromo(p); });
    promo->setMaximumWidth(fieldWidth);
    promo->setMinimumWidth(fieldWidth / 2);
    adjust->addWidget(promo);
    adjust->addWidget(ps::entryButton(tr_("apply_label"), "applyPromo", isOnline, [p] { ps::applyPromo(p); }));
    adjust->addStretch(1);
    // The choice between live entries and inactive boxes is made outside the regions: an update of
    // "payment-types" renews the live entries but does not switch branches.
    if (ps::discountAllowed()) {
        adjust->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p]() -> QWidget* {
            return p ? ps::discountKindDropDown(p) : nullptr;
        }));
        adjust->addStretch(1);
        auto* value = new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p, fieldWidth]() -> QWidget* {
            if (!p) return nullptr;
            // The width limits are set inside the builder because each rebuild makes a new field,
            // which would otherwise lose them.
            QLineEdit* field = ps::entryField(p, &PaymentController::discountController, tr_("discount_label"),
                                          "discountField", true, [p] { ps::applyDiscount(p); });
            field->setMaximumWidth(fieldWidth);
            field->setMinimumWidth(fieldWidth / 2);
            return field;
        });
        adjust->addWidget(value);
        adjust->addWidget(ps::entryButton(tr_("add_label"), "addDiscount", true, [p] { ps::applyDiscount(p); }));
    } else {
        adjust->addWidget(ps::inactiveBox(tr_("amount_label"), true));
        adjust->addStretch(1);
        adjust->addWidget(ps::inactiveBox(tr_("discount_label")));
        adjust->addWidget(ps::inactiveBox(tr_("add_label")));
    }
    column->addLayout(adjust);
    column->addSpacing(20);

    // The payment card: the scrolling list with the bottom bar pinned under it.
    auto* card = new QWidget();
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(8, 8, 8, 8);
    scroll_ = new QScrollArea();
    scroll_->setObjectName(QStringLiteral("paymentScroll"));
    // The list follows the viewport's size, which gives the tile region's stretch factor spare
    // height to take.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget();
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(new PaymentTypeSelectionView(payment, false));
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setLineWidth(3);
    divider->setFixedHeight(25);
    listColumn->addWidget(divider);
    listColumn->addWidget(paymentAmountsRow(payment, false));
    listColumn->addSpacing(20);
    auto* tiles = new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p]() -> QWidget* {
        return p ? paymentTileFor(p) : nullptr;
    });
    tiles->setObjectName(QStringLiteral("tileRegion"));
    // Looks at the state on opening only; a kind chosen later renews the tile but leaves this
    // minimum height as it is.
    const bool splitCash = payment && payment->paymentRequest.multiple.value_or(false) &&
                           payment->selectedPaymentType == QLatin1String("cash_label");
    // Split cash outranks the text direction. In a window 1080 high the minimum is 630 for split
    // cash, 660 right to left and 670 otherwise; a window 500 high would give 90 and is raised to
    // 120.
    tiles->setMinimumHeight(std::max(120, window.height() - (splitCash ? 450 : rtl ? 420 : 410)));
    listColumn->addWidget(tiles, 1);
    listColumn->addWidget(ps::keyboardSpacer(payment));
    scroll_->setWidget(list);
    ps::followScroll(scroll_);
    cardColumn->addWidget(scroll_, 1);
    cardColumn->addWidget(new PaymentBottomView(payment, false));
    auto* framed = new CardView({.padding = Spacing::all(2), .child = card});
    // The fixed height makes the list scroll inside the card instead of stretching the screen: a
    // window 1080 high gives 884, or 878 right to left, and never less than 300.
    framed->setFixedHeight(std::max(300, window.height() - (rtl ? 202 : 196)));
    column->addWidget(framed);
    column->addStretch(1);
}
