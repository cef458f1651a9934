/*
 * Draws the sync picture turned by an angle that an endless animation moves from 0 to 360. Each
 * step stores the angle and asks for a repaint; the animation is a child of the widget and ends
 * with it.
 */
#include "common/components/turning_sync_mark.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"

#include <QPainter>
#include <QVariantAnimation>

TurningSyncMark::TurningSyncMark(int size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("syncIndicator"));
    setFixedSize(size, size);
    // Multiplied before dividing to keep the whole-number result exact: size 24 gives a picture of
    // 20.
    picture_ = AppIcons::icon(QStringLiteral("sync"), size * 5 / 6, AppColors::mainBlue());
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(kTurnMs);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
    turn->start();
}

void TurningSyncMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    // The origin now lies in the widget's middle, so starting at minus half the picture's size
    // makes it turn about its own centre.
    p.drawPixmap(-picture_.width() / 2, -picture_.height() / 2, picture_);
}
