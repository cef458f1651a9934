/*
 * Paints a check box by hand in the current theme's colours while the widget style still decides
 * where the box and the label go. A theme change only asks for a repaint, since paintEvent reads
 * the theme afresh each time and nothing is cached.
 */
#include "common/components/theme_check_box.h"

#include "common/components/app_icons.h"
#include "utils/theme_settings/app_theme.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

ThemeCheckBox::ThemeCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // QWidget::update has several overloads, so the one without arguments has to be picked out by
    // name.
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void ThemeCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const ThemeData& theme = AppTheme::instance().current();

    // The label, as the style lays it out beside the box.
    if (!text().isEmpty()) {
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawControl(QStyle::CE_CheckBoxLabel, label);
    }

    const QRectF box = QRectF(style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this)).adjusted(1, 1, -1, -1);
    const bool enabled = isEnabled();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isChecked()) {
        QColor fill = theme.textSelection;
        if (!enabled) fill.setAlphaF(0.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 2, 2);
        // The till's own tick glyph, white.
        const int side = std::max(1, int(box.width()));
        const QPixmap tick = AppIcons::icon(QStringLiteral("tick"), side, Qt::white);
        painter.drawPixmap(QRectF(box.center() - QPointF(side, side) / 2.0, QSizeF(side, side)).toRect(), tick);
    } else {
        QColor outline = theme.unselectedControl;
        if (!enabled) outline.setAlphaF(0.4);
        painter.setPen(QPen(outline, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the rectangle's edge. With the inset of 1 above and 0.5
        // here, its outer edge stays 0.5 inside the indicator and is not clipped.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    if (hasFocus() && option.state & QStyle::State_KeyboardFocusChange) {
        painter.setPen(QPen(theme.textSelection, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
    }
}
