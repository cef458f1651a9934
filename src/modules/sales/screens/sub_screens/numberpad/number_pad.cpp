/*
 * Builds the quantity keypad for one order line and applies the result to that line. Typed text
 * lives in two places, entry_ and the controller's numberPadQuantity: a change of the entry is
 * copied to the controller and the display, while "numpad-update" copies the controller's value
 * back into the entry. The keypad's callbacks then act on the line at lineIndex_, and both a
 * successful OK and a removal end in close(). numberpad() opens the dialog and must pass its page
 * to setPage(), because close() works on that page.
 */
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/controllers/common_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sub_screens/item_stock_detail_alert_view.h"
#include "modules/sales/screens/sub_screens/numberpad/common_number_pad.h"
#include "platform/registry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor kAmber = QColor(0xFF, 0xB3, 0x00);
constexpr int kNumberPadWidth = 450;
// What a narrow window keeps free on either side of the pad.
constexpr int kNumberPadSideGap = 10;
}

NumberPad::NumberPad(SalesController* sales, std::optional<QString> quantity, int lineIndex, bool showRemoveButton,
                     QWidget* parent)
    : QWidget(parent), sales_(sales), quantity_(std::move(quantity)), lineIndex_(lineIndex) {
    setObjectName(QStringLiteral("NumberPad"));
    sales_dialogs::ensureIcons();
    // Text left from an earlier pad would otherwise count as typed, and ok() would calculate from
    // it instead of keeping the line's quantity.
    if (sales_) sales_->numberPadQuantity = QStringLiteral("");
    // The stock key's lookup opens the stock dialog over the pad.
    bindStockDialog(sales_);
    entry_ = new TextHolder(this);
    // display_ is null until the region's builder below has run; with the check, an earlier change
    // of the entry still reaches the controller.
    connect(entry_, &TextHolder::textChanged, this, [this](const QString& text) {
        if (sales_) sales_->numberPadQuantity = text;
        if (display_) display_->setText(text);
    });
    // The engine may change the entry too; it says so with "numpad-update".
    if (sales_)
        onUpdate(sales_, {QStringLiteral("numpad-update")}, this, [this] {
            // Changing the entry runs the handler above, so the display follows without being
            // written here.
            if (sales_) entry_->setText(sales_->numberPadQuantity);
        });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    auto* bar = new BoxView(this);
    bar->setObjectName(QStringLiteral("entryBar"));
    bar->setBoxSize(-1, 75);
    bar->setRadius(8);
    bar->setFill(ThemeColor::Canvas);
    bar->setShadows({});
    bar->setPadding(Spacing::h(12));
    // The shown entry also follows the scale's "weigh" announcements.
    auto* region = new RebuildRegion(
        registered<CommonController>(), {QStringLiteral("weigh")},
        [this] {
            // Each run of this builder makes a new field and points display_ at it. Taking the
            // text from entry_ keeps what was typed across a rebuild.
            display_ = new QLineEdit(entry_->text());
            display_->setObjectName(QStringLiteral("numberPadDisplay"));
            display_->setReadOnly(true);
            display_->setFocusPolicy(Qt::NoFocus);
            display_->setFrame(false);
            // The current quantity is only a placeholder: with "3" passed in and nothing typed,
            // the cashier sees a muted 3 while the entry stays empty, which is how ok() knows that
            // nothing was typed.
            display_->setPlaceholderText(quantity_.value_or(QString()));
            QFont font = display_->font();
            font.setPixelSize(26);
            font.setWeight(QFont::DemiBold);
            display_->setFont(font);
            QPalette palette = display_->palette();
            palette.setColor(QPalette::Text, kAmber);
            palette.setColor(QPalette::PlaceholderText, AppColors::muted());
            palette.setColor(QPalette::Base, Qt::transparent);
            display_->setPalette(palette);
            return display_;
        },
        bar->body());
    bar->bodyLayout()->addWidget(region, 1);
    auto* back = new TapIcon(QStringLiteral("backspace"), 32, AppColors::secondaryOrange(), [this] { backspace(); },
                             bar->body());
    back->setObjectName(QStringLiteral("numberPadBackspace"));
    bar->bodyLayout()->addWidget(back);
    column->addWidget(bar);

    QString stockEffect;
    if (sales_) {
        const QList<OrderItems>& lines = sales_->editedLines();
        // An index outside the list leaves the effect empty instead of reading past the end.
        if (lineIndex_ >= 0 && lineIndex_ < lines.size()) stockEffect = lines[lineIndex_].stockEffect.value_or(QString());
    }
    keypad_ = new CommonNumberPad({.entry = entry_,
                                   .showRemove = showRemoveButton,
                                   .stockEffect = stockEffect,
                                   .onRemove = [this] { remove(); },
                                   .onStock = [this] { stock(); },
                                   .onDone = [this] { ok(); },
                                   .onClose = [this] { close(); }},
                                  this);
    column->addWidget(keypad_, 1);
}

void NumberPad::backspace() {
    if (!sales_ || sales_->numberPadQuantity.isEmpty()) return;
    // The controller's copy is shortened, not the entry. "12" becomes "1" here, and the
    // announcement below carries it into entry_ and from there to the display.
    sales_->numberPadQuantity.chop(1);
    sales_->update({QStringLiteral("numpad-update")});
}

void NumberPad::ok() {
    if (!sales_) return close();
    // Held by reference, so the write below lands in the controller's own list.
    QList<OrderItems>& lines = sales_->editedLines();
    if (lineIndex_ < 0 || lineIndex_ >= lines.size()) return close(); // the line is gone
    if (sales_->numberPadQuantity.isEmpty()) {
        // A pad opened without a quantity leaves the line untouched here.
        if (quantity_) lines[lineIndex_].purchaseCount = *quantity_;
    } else if (!sales_->calcualteFromNumberPad(lineIndex_)) {
        return; // refused with its toast; the cashier corrects the entry
    }
    sales_->update({QStringLiteral("cart-update")});
    close();
}

void NumberPad::remove() {
    if (sales_) sales_->removeItemFromCart(lineIndex_, quantity_.value_or(QString()));
    close();
}

void NumberPad::stock() {
    if (!sales_) return;
    const QList<OrderItems>& lines = sales_->editedLines();
    if (lineIndex_ < 0 || lineIndex_ >= lines.size()) return;
    // The lookup is started without waiting for it, and the pad stays open meanwhile.
    sales_reply::detach(sales_->fetchStockSummary(lines[lineIndex_]), "the stock lookup");
}

// page_ is a QPointer, so it reads null once the page has been destroyed.
void NumberPad::close() { sales_dialogs::closePage(page_); }

NumberPad* numberpad(std::optional<QString> quantity, int lineIndex, bool showRemoveButton) {
    auto* sales = registered<SalesController>();
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* pad = new NumberPad(sales, std::move(quantity), lineIndex, showRemoveButton);
    // If the pad is destroyed while alert() runs, the guard turns null and the raw pointer is not
    // used again.
    QPointer<NumberPad> guard(pad);
    // Its own size wherever it fits; a window narrower than that gets the pad
    // at the window's width, keys and all, never cut at its edge.
    const auto sizeFor = [](QSize window) {
        // A window 1024 wide gives 450, one 400 wide gives 400 - 20 = 380; the pad starts to
        // shrink below 470. The same rule sets the opening width and is handed to the dialog as
        // sizeFor.
        return QSize(std::min(kNumberPadWidth, window.width() - 2 * kNumberPadSideGap), -1);
    };
    QWidget* page = alert(pad, {.tapOutsideCloses = false,
                                .height = 550,
                                .radius = 12,
                                .width = sizeFor(ViewMetrics::windowSize()).width(),
                                .sizeFor = sizeFor});
    if (!guard) return nullptr;
    pad->setPage(page);
    return pad;
}
