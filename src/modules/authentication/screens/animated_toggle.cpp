/*
 * Paints and drives a two-half switch. Its state is two values: the chosen side, which flips at
 * once on a tap, and the knob's place from 0 to 1, which an animation moves after it. Each
 * animation step stores the place and asks for a repaint, so painting reads both values and
 * changes neither.
 */
#include "modules/authentication/screens/animated_toggle.h"

#include "common/components/app_colors.h"
#include "common/components/view_metrics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

// The list is padded with empty strings to two entries, because painting reads both without a
// check.
AnimatedToggle::AnimatedToggle(QStringList values, int languageId, std::function<void()> onToggleCallback,
                               QColor textColor, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), callback_(std::move(onToggleCallback)), textColor_(textColor) {
    while (values_.size() < 2) values_ << QString();
    initialPosition_ = languageId == 1;
    knob_ = initialPosition_ ? 0.0 : 1.0;
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(250);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        knob_ = v.toDouble();
        update();
    });
}

QSize AnimatedToggle::sizeHint() const {
    return {ViewMetrics::windowSize().width() > 500 ? 200 : 130, 40};
}

void AnimatedToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn left to right in both languages: English on the left half.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::argb(0xFFE3EAF3));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const double half = pill.width() / 2;
    // At 200 by 40 the pill is 198 wide and its half 99, so the knob's left edge runs from 1 to
    // 100.
    const QRectF knob(pill.left() + knob_ * half, pill.top(), half, pill.height());
    p.setBrush(AppColors::mainBlue());
    p.drawRoundedRect(knob, knob.height() / 2, knob.height() / 2);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QRectF left(pill.left(), pill.top(), half, pill.height());
    const QRectF right(pill.left() + half, pill.top(), half, pill.height());
    p.setPen(initialPosition_ ? textColor_ : AppColors::slate());
    p.drawText(left, Qt::AlignCenter, values_[1]);
    p.setPen(initialPosition_ ? AppColors::slate() : textColor_);
    p.drawText(right, Qt::AlignCenter, values_[0]);
}

void AnimatedToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    initialPosition_ = !initialPosition_;
    animation_->stop();
    // Starting from the present place lets a tap in mid-slide turn the knob round without a jump.
    animation_->setStartValue(knob_);
    animation_->setEndValue(initialPosition_ ? 0.0 : 1.0);
    animation_->start();
    // Runs last, so the callback finds initialPosition() already switched.
    if (callback_) callback_();
}
