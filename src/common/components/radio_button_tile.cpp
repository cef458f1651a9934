/*
 * Builds the whole row once, in the constructor: a fixed box, a gap of 10 and a label that takes
 * the remaining width. Nothing here updates it afterwards, so showing another selection takes a
 * new tile.
 */
#include "common/components/radio_button_tile.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>

RadioButtonTile::RadioButtonTile(bool selected, const QString& label, std::function<void()> onTap, QWidget* parent)
    : BoxView(parent), selected_(selected) {
    setObjectName(QStringLiteral("RadioButtonTile"));
    sales_dialogs::ensureIcons();
    setShadows({});
    setFill(Qt::transparent);
    setPadding(Spacing::hv(4, 4));
    auto* box = new BoxView(body());
    box->setObjectName(QStringLiteral("tickBox"));
    box->setBoxSize(25, 25);
    // The box keeps this size with or without the tick, so labels line up from row to row.
    box->setFixedSize(25, 25);
    box->setRadius(5);
    box->setShadows({});
    box->setFill(ThemeColor::Card);
    box->setBorder(AppColors::muted(), 1);
    if (selected_) {
        // The icon exists only in a selected tile, and its colour is read from the theme here,
        // once.
        auto* tick = new IconView(QStringLiteral("tick"), 21, AppTheme::instance().current().primaryDark, box->body());
        tick->setObjectName(QStringLiteral("tickMark"));
        box->bodyLayout()->addWidget(tick, 1, Qt::AlignCenter);
    }
    bodyLayout()->addWidget(box);
    bodyLayout()->addSpacing(10);
    auto* text = sales_dialogs::text(label, 14, 500, QColor(), 1, body());
    text->setObjectName(QStringLiteral("tileLabel"));
    bodyLayout()->addWidget(text, 1);
    setOnTap(std::move(onTap));
}
