/*
 * Stacks the payment screen in one scrolling column for narrow windows: the folding discount card,
 * the kind selector, the amounts, the tile of the chosen kind and the bottom bar. The discount
 * card and the tile sit in RebuildRegion widgets that are built again when the controller
 * announces their key. Whether the card is open is a flag on the controller, so it outlasts the
 * widgets that each rebuild replaces. Amounts, tiles and the apply actions come from the same
 * functions the desktop screen uses.
 */
#include "modules/payment/screens/payment_mobile/payment_mobile.h"

#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/sub_screens/payment_success.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "modules/payment/screens/sub_screens/payment_tiles.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace ps = payment_screens;

namespace {

QString mobileText(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// The discount, promo and coupon entries under the card's header.
QWidget* discountCardBody(PaymentController* p) {
    const int width = ViewMetrics::windowWidth();
    auto* body = new QWidget();
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    const bool allowed = ps::discountAllowed();
    // Builders and click handlers outlive this call and use the guard; the direct uses of p happen
    // while the card is being built.
    QPointer<PaymentController> guard(p);
    v->addWidget(new BodyText({.text = mobileText("add_discount_label")}));
    auto* discountRow = new QHBoxLayout();
    if (allowed) {
        auto* kind = new RebuildRegion(p, {QStringLiteral("payment-types")}, [guard]() -> QWidget* {
            return guard ? ps::discountKindDropDown(guard) : nullptr;
        });
        // At least 110 wide, and as wide as its drop-down needs in the
        // language shown, so that the tile is never cut on a phone.
        std::unique_ptr<QWidget> probe(ps::discountKindDropDown(nullptr));
        // The probe is a throwaway drop-down built without a controller, only to be measured. It
        // has no parent, so the unique_ptr frees it at the end of this block. A probe that needs
        // 140 gives 140, one that needs 90 leaves 110.
        kind->setMinimumWidth(std::max({110, probe->minimumWidth(), probe->minimumSizeHint().width()}));
        discountRow->addWidget(kind);
        discountRow->addWidget(new RebuildRegion(p, {QStringLiteral("payment-types")}, [guard, width]() -> QWidget* {
            if (!guard) return nullptr;
            QLineEdit* field = ps::entryField(guard, &PaymentController::discountController, mobileText("discount_label"),
                                          "discountField", true, [guard] { ps::applyDiscount(guard); });
            // What remains of the window after 260 for the rest of the row, but at least 80: a
            // window 360 wide gives 100, one 320 wide would give 60 and gets 80.
            field->setMinimumWidth(std::max(80, width - 260));
            return field;
        }), 1);
        discountRow->addWidget(ps::entryButton(mobileText("add_label"), "addDiscount", true, [guard] { ps::applyDiscount(guard); }));
    } else {
        // The inactive boxes take the same three places as the live entries, with the middle one
        // stretching, so the row keeps its shape.
        auto* kind = ps::inactiveBox(mobileText("amount_label"), true);
        kind->setFixedWidth(110);
        discountRow->addWidget(kind);
        discountRow->addWidget(ps::inactiveBox(mobileText("discount_label")), 1);
        discountRow->addWidget(ps::inactiveBox(mobileText("add_label")));
    }
    v->addLayout(discountRow);
    v->addWidget(new BodyText({.text = mobileText("promo_code_label")}));
    auto* promoRow = new QHBoxLayout();
    promoRow->addWidget(ps::entryField(p, &PaymentController::promoCodeController, mobileText("promo_label"), "promoField", false,
                                   [guard] { ps::applyPromo(guard); }), 1);
    // Promo and coupon are passed a constant true here, where the desktop screen passes its online
    // state to both buttons and the coupon field.
    promoRow->addWidget(ps::entryButton(mobileText("apply_label"), "applyPromo", true, [guard] { ps::applyPromo(guard); }));
    v->addLayout(promoRow);
    auto* couponRow = new QHBoxLayout();
    couponRow->addWidget(ps::couponField(p, true), 1);
    couponRow->addWidget(ps::entryButton(mobileText("apply_label"), "applyCoupon", true, [guard] { ps::applyCoupon(guard); }));
    v->addLayout(couponRow);
    return body;
}

QWidget* discountCard(PaymentController* p) {
    QPointer<PaymentController> guard(p);
    auto* box = new QWidget();
    auto* v = new QVBoxLayout(box);
    // Read on each build: it picks the arrow and decides whether the body is built at all. A
    // closed card therefore holds no entry widgets, and opening it creates fresh ones.
    const bool open = p->showDiscountDropdown;
    auto* header = new SecondaryButton(
        {.height = 40, .text = mobileText("discount_and_promo_label") + (open ? QStringLiteral("  ▴") : QStringLiteral("  ▾")),
         .onClick = [guard] {
             if (!guard) return;
             // The flag is flipped before update because the rebuild reads it. That rebuild
             // replaces the whole card, including the button whose click is being handled.
             guard->showDiscountDropdown = !guard->showDiscountDropdown;
             guard->update({QStringLiteral("discount-dropdown")});
         }});
    header->setObjectName(QStringLiteral("discountCardHeader"));
    v->addWidget(header);
    if (open) v->addWidget(discountCardBody(p));
    return new ExpandedCardView({.padding = Spacing::all(6), .child = box});
}

} // namespace

PaymentMobile::PaymentMobile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaymentMobile"));
    PaymentController* payment = ensureRegistered<PaymentController>();
    // Replaces the hook of a payment screen built earlier, since both screens share the one
    // registered controller.
    payment->openSuccessDialog = [] { openPaymentSuccessDialog(nullptr); };
    QPointer<PaymentController> p(payment);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("paymentScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(0);
    // This region listens to "discount-dropdown" only; the drop-down and the discount field inside
    // the open card have regions of their own on "payment-types", so a change of kind does not
    // rebuild the card around them.
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("discount-dropdown")}, [p]() -> QWidget* {
        return p ? discountCard(p) : nullptr;
    }));
    column->addSpacing(15);
    column->addWidget(new PaymentTypeSelectionView(payment, true));
    column->addSpacing(20);
    // true asks for the stacked form, which also leaves out the split's cash line.
    column->addWidget(new ExpandedCardView({.padding = Spacing::all(6), .child = paymentAmountsRow(payment, true)}));
    column->addSpacing(10);
    // No minimum height or stretch, unlike on the desktop: the tile takes the height it asks for
    // and the page scrolls.
    auto* tiles = new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p]() -> QWidget* {
        return p ? paymentTileFor(p) : nullptr;
    });
    tiles->setObjectName(QStringLiteral("tileRegion"));
    column->addWidget(tiles);
    column->addSpacing(10);
    // Part of the scrolling content, so the bar moves with the page instead of staying pinned
    // under it.
    column->addWidget(new PaymentBottomView(payment, true));
    column->addSpacing(70);
    // Takes up the spare height when the content is shorter than the viewport, so the cards stay
    // at the top.
    column->addStretch(1);
    scroll_->setWidget(content);
    outer->addWidget(scroll_);

    ps::followScroll(scroll_);
}

// Presses that no child accepts travel up to this widget, so a tap beside the entries ends the
// editing. The ancestor test leaves the focus alone when it is on a widget outside this screen,
// and the null test covers the case of no focus at all.
void PaymentMobile::mousePressEvent(QMouseEvent* event) {
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // The base handler still runs, so the press keeps Qt's default treatment.
    QWidget::mousePressEvent(event);
}
