/*
 * Builds a fixed-size card with a 48 by 48 image above a centred label and hands its tap callback
 * to the box it derives from. Everything is laid out in the constructor. An asset picture wins
 * over a glyph name when both are given.
 */
#include "modules/home/screens/sub_screens/settings_tile.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"

#include <QBoxLayout>
#include <QLabel>

SettingsTile::SettingsTile(const Params& params, QWidget* parent) : BoxView(parent) {
    settings_dialogs::ensureIcons();
    setFill(ThemeColor::Card);
    setRadius(12);
    setPadding(Spacing::all(12));
    setMargin(Spacing::all(6));
    setBoxSize(150, 130);
    setCursor(Qt::PointingHandCursor);
    auto* column = qobject_cast<QBoxLayout*>(bodyLayout());
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(10);
    // This stretch and the one after the label share the spare height, keeping image and label
    // centred vertically.
    column->addStretch();
    QWidget* glyph = nullptr;
    if (!params.picture.isEmpty()) {
        auto* picture = new QLabel(body());
        picture->setPixmap(AppIcons::asset(params.picture, QSize(48, 48)));
        picture->setFixedSize(48, 48);
        // Mouse events pass through the picture to the tile, so a press on the image counts as a
        // tap on the tile.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyph = picture;
    } else {
        glyph = new IconView(params.icon, 48, AppColors::mainBlue(), body());
    }
    glyph->setObjectName(QStringLiteral("tileIcon"));
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    label_ = settings_dialogs::text(params.title, 15, 600, QColor(), body());
    label_->setObjectName(QStringLiteral("tileLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label_);
    column->addStretch();
    setOnTap(params.onTap);
}
