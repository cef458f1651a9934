/*
 * Draws a checkable button as a rounded track with a round knob; the checked state that
 * QAbstractButton keeps decides the colour and the side.
 */
#include "common/components/on_off_switch.h"

#include "common/components/app_colors.h"

#include <QPainter>

OnOffSwitch::OnOffSwitch(bool on, QSize size, QColor onColour, QWidget* parent)
    : QAbstractButton(parent), onColour_(onColour) {
    setCheckable(true);
    setChecked(on);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

void OnOffSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? onColour_ : AppColors::muted());
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    const int knob = height() - 6;
    // Right-to-left layouts swap the sides. At 44 by 24 the knob is 18 wide and sits at x 3 or at
    // 44 - 18 - 3 = 23.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const int x = atRight ? width() - knob - 3 : 3;
    p.setBrush(AppColors::white());
    p.drawEllipse(QRect(x, 3, knob, knob));
}
