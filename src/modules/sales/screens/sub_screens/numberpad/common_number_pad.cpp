/*
 * Builds an on-screen keypad that edits a text holder owned elsewhere and reports the outcome
 * through callbacks. Digit and point keys append straight to the holder, with no check beyond the
 * length limit, so a malformed number can stand there while it is being typed. The checks wait for
 * the done key, which reads the holder afresh and either shows a toast or hands over to the
 * caller's callback. That callback gets no value and has to read the entry itself.
 */
#include "modules/sales/screens/sub_screens/numberpad/common_number_pad.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/text_view.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "platform/translator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kKey = 70;

// A round key holding a glyph.
BoxView* glyphKey(const QString& name, const QString& icon, const QColor& fill, int width, std::function<void()> onTap,
                  QWidget* parent) {
    auto* key = new BoxView(parent);
    key->setObjectName(name);
    // Half the key height as radius makes a circle at width 70 and a pill with round ends at any
    // greater width.
    key->setBoxSize(width, kKey);
    key->setFixedSize(width, kKey);
    key->setRadius(kKey / 2.0);
    key->setFill(fill);
    key->setOnTap(std::move(onTap));
    key->bodyLayout()->addWidget(new IconView(icon, 30, AppColors::white(), key->body()), 1, Qt::AlignCenter);
    return key;
}

} // namespace

NumberButton::NumberButton(const QString& label, TextHolder* entry, QWidget* parent) : BoxView(parent) {
    setBoxSize(kKey, kKey);
    setFixedSize(kKey, kKey);
    setRadius(kKey / 2.0);
    setFill(AppColors::mainBlue());
    auto* text = sales_dialogs::text(label, 24, 700, AppColors::white(), 1, body());
    text->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(text, 1, Qt::AlignCenter);
    // The tap handler holds a guarded pointer, so a key that outlives its text holder does nothing
    // when tapped.
    QPointer<TextHolder> holder(entry);
    setOnTap([holder, label] {
        // The length is tested before the append: at 14 characters a one-character label still
        // fits and makes 15, and from then on taps are ignored.
        if (holder && holder->text().size() < kMaxEntry) holder->setText(holder->text() + label);
    });
}

// The parameters are copied into the pad because the key handlers look up their callbacks there at
// tap time, after the caller's own struct may be gone. An unset callback turns its key into a
// no-op, since calling an empty std::function would throw.
CommonNumberPad::CommonNumberPad(const Params& params, QWidget* parent) : QWidget(parent), params_(params) {
    setObjectName(QStringLiteral("CommonNumberPad"));
    sales_dialogs::ensureIcons();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    const QStringList labels{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "."};
    for (int i = 0; i < labels.size(); ++i) {
        auto* key = new NumberButton(labels[i], params_.entry, this);
        key->setObjectName(labels[i] == QLatin1String(".") ? QStringLiteral("key_dot") : QStringLiteral("key_") + labels[i]);
        // Row and column follow from the index: "0" at 9 lands in row 3, column 0, and the point
        // at 10 in row 3, column 1. That leaves row 3, column 2 for the close key, so another
        // label would collide with it.
        grid->addWidget(key, i / 3, i % 3, Qt::AlignCenter);
    }
    grid->addWidget(glyphKey(QStringLiteral("key_close"), AppIcons::kCloseRounded, AppColors::secondaryOrange(), kKey,
                             [this] {
                                 if (params_.onClose) params_.onClose();
                             },
                             this),
                    3, 2, Qt::AlignCenter);
    auto* gridRow = new QHBoxLayout();
    gridRow->addStretch();
    gridRow->addLayout(grid);
    gridRow->addStretch();
    column->addLayout(gridRow);

    auto* last = new QHBoxLayout();
    last->setSpacing(12);
    // Without remove, a stretch on both sides centres the row; with it, a single stretch before
    // done keeps remove at the left edge and done at the right.
    if (!params_.showRemove) last->addStretch();
    if (params_.showRemove)
        last->addWidget(glyphKey(QStringLiteral("key_remove"), QStringLiteral("delete"), AppColors::dangerRed(), kKey,
                                 [this] {
                                     if (params_.onRemove) params_.onRemove();
                                 },
                                 this));
    if (params_.stockEffect == QLatin1String("Y")) {
        auto* stock = new SecondaryColoredButton({.height = kKey,
                                                  .radius = kKey / 2,
                                                  .text = trKey(QStringLiteral("stock_label")),
                                                  .padding = Spacing::h(16),
                                                  .color = AppColors::slate(),
                                                  .onClick = [this] {
                                                      if (params_.onStock) params_.onStock();
                                                  }},
                                                 this);
        stock->setObjectName(QStringLiteral("key_stock"));
        // The key holds its label whole on one line: on a pad narrowed to a
        // phone's window the room between the keys gives way, never the word.
        stock->setMinimumWidth(stock->sizeHint().width());
        last->addWidget(stock);
    }
    if (params_.showRemove) last->addStretch();
    // The width spans two round keys and the grid's 20 pixel gap: 2 * 70 + 20 = 160.
    last->addWidget(glyphKey(QStringLiteral("key_done"), QStringLiteral("tick"), AppColors::confirmGreen(), 2 * kKey + 20,
                             [this] { done(); }, this));
    if (!params_.showRemove) last->addStretch();
    column->addLayout(last);
}

bool CommonNumberPad::isZeroEntry(const QString& entry) {
    // Zeros with at most one point inside them ("0", "00", "0.0", ".00");
    // a trailing point is a malformed entry, not a zero.
    static const QRegularExpression zero(QStringLiteral("^(0+|0*\\.0+)$"));
    return zero.match(entry).hasMatch();
}

void CommonNumberPad::done() {
    // A missing holder reads as an empty entry, which is not a zero, so the branch that writes to
    // the holder is never reached without one.
    const QString entry = params_.entry ? params_.entry->text() : QString();
    // A zero in any spelling would give the line no quantity and no amount.
    if (isZeroEntry(entry)) {
        // The pad stays on "1" without running onDone, so the user must press done again to accept
        // it.
        params_.entry->setText(QStringLiteral("1"));
        sales_dialogs::failedToast("item_quantity_missing_label");
        return;
    }
    // "1.2.3" fails on its second point and "0." on its trailing one, while "1.5" passes. The
    // length is tested again because the holder's text need not have come from these keys.
    if (entry.count(QLatin1Char('.')) > 1 || entry.endsWith(QLatin1Char('.')) || entry.size() > NumberButton::kMaxEntry) {
        sales_dialogs::failedToast("item_quantity_not_valid_label");
        return;
    }
    if (params_.onDone) params_.onDone();
}
