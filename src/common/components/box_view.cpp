/*
 * Draws a rounded box with shadows, fill, border and ripple around a child body widget, and turns
 * a tap or key press into a callback. Setters that change spacing or size go through
 * updateMargins(), which moves the body and refreshes its clip; those that change only looks ask
 * for a repaint. paintEvent() works from the stored state and the current theme. A press starts an
 * animation that feeds it the ripple's radius and opacity, and the matching release runs the
 * action.
 */
#include "common/components/box_view.h"

#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

BoxView::BoxView(QWidget* parent) : QWidget(parent) {
    body_ = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(body_);
    auto* inner = new QHBoxLayout(body_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

// The cast relies on body_ keeping the box layout the constructor gave it; a replacement must be a
// QBoxLayout too.
QBoxLayout* BoxView::bodyLayout() const { return static_cast<QBoxLayout*>(body_->layout()); }

void BoxView::setFill(const QColor& color) {
    fill_ = color;
    update();
}
void BoxView::setFill(ThemeColor role) {
    fill_.reset();
    fillRole_ = role;
    update();
}
// An explicit colour wins over the role. The role is looked up on each call, so the repaint on a
// theme change is enough to show the new colour.
QColor BoxView::fill() const {
    if (fill_) return *fill_;
    const ThemeData& theme = AppTheme::instance().current();
    switch (fillRole_) {
    case ThemeColor::Card: return theme.card;
    case ThemeColor::Canvas: return theme.canvas;
    case ThemeColor::None: break;
    }
    return Qt::transparent;
}
void BoxView::setRadii(const CornerRadii& radii) {
    radii_ = radii;
    updateClip();
    update();
}
void BoxView::setShadows(const ShadowList& shadows) {
    shadows_ = shadows;
    update();
}
void BoxView::setBorder(const QColor& color, int width) {
    borderColor_ = color;
    borderWidth_ = width;
    updateMargins();
}
void BoxView::setMargin(const Spacing& margin) {
    margin_ = margin;
    updateMargins();
}
void BoxView::setPadding(const Spacing& padding) {
    padding_ = padding;
    updateMargins();
}
void BoxView::setClipContent(bool clip) {
    clip_ = clip;
    updateClip();
}
void BoxView::setBoxSize(int width, int height) {
    boxWidth_ = width;
    boxHeight_ = height;
    updateMargins();
}
// An empty function makes the box inert again: arrow cursor, no keyboard focus, and mouse events
// ignored so that the parent gets them.
void BoxView::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
}

// Border and padding lie inside the box size, the margin outside. With width 100, margin 8, border
// 1 and padding 10 on each side, the widget is fixed at 116 and the body starts at 19 and is 78
// wide.
void BoxView::updateMargins() {
    const int b = borderWidth_;
    layout()->setContentsMargins(margin_.left + b + padding_.left, margin_.top + b + padding_.top,
                                 margin_.right + b + padding_.right, margin_.bottom + b + padding_.bottom);
    if (boxWidth_ >= 0) setFixedWidth(boxWidth_ + margin_.left + margin_.right);
    if (boxHeight_ >= 0) setFixedHeight(boxHeight_ + margin_.top + margin_.bottom);
    updateClip();
    update();
}

QRect BoxView::boxRect() const { return rect().marginsRemoved(margin_.margins()); }

void BoxView::updateClip() {
    if (!clip_) {
        body_->clearMask();
        return;
    }
    // A mask is in the body's own coordinates. With the box at 8 and the body at 19, its outline
    // starts at -11, so corners cut the content only where it reaches them.
    const QRectF box = QRectF(boxRect()).translated(-body_->pos());
    body_->setMask(QRegion(roundedBoxPath(box, radii_).toFillPolygon().toPolygon()));
}

void BoxView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateClip();
}

void BoxView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    if (box.isEmpty()) return;
    const QPainterPath shape = roundedBoxPath(box, radii_);
    if (!shadowsOverFill_) paintBoxShadows(p, box, radii_, shadows_);
    p.fillPath(shape, fill());
    if (shadowsOverFill_) {
        p.save();
        p.setClipPath(shape);
        paintBoxShadows(p, box, radii_, shadows_);
        p.restore();
    }
    if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
        // A pen is centred on its path, so the path moves in by half the width and the radii
        // shrink with it: width 2 and radius 20 give an inset of 1 and radius 19, keeping the
        // stroke inside the box.
        const qreal half = borderWidth_ / 2.0;
        CornerRadii inner = radii_;
        inner.topLeft = std::max(0.0, inner.topLeft - half);
        inner.topRight = std::max(0.0, inner.topRight - half);
        inner.bottomLeft = std::max(0.0, inner.bottomLeft - half);
        inner.bottomRight = std::max(0.0, inner.bottomRight - half);
        p.setPen(QPen(borderColor_, borderWidth_));
        p.drawPath(roundedBoxPath(box.adjusted(half, half, -half, -half), inner));
    }
    if (rippleOpacity_ > 0) {
        QColor splash = AppTheme::instance().current().splash;
        splash.setAlphaF(0.25 * rippleOpacity_);
        p.save();
        if (rippleFollowsCorners_) p.setClipPath(shape);
        else p.setClipRect(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(splash);
        p.drawEllipse(rippleCenter_, rippleRadius_, rippleRadius_);
        p.restore();
    }
}

void BoxView::startRipple(const QPointF& at) {
    rippleCenter_ = at;
    const QRectF r = rippleFollowsCorners_ ? QRectF(boxRect()) : QRectF(rect());
    // Distance to the farthest corner, so the circle covers the whole area: a tap at (30, 10) in a
    // 100 by 40 box gives hypot(70, 30), about 76.
    const qreal reach = std::hypot(std::max(at.x() - r.left(), r.right() - at.x()),
                                   std::max(at.y() - r.top(), r.bottom() - at.y()));
    if (ripple_) ripple_->stop();
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(450);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    connect(anim, &QVariantAnimation::valueChanged, this, [this, reach](const QVariant& v) {
        const qreal t = v.toReal();
        // Full reach comes at t = 0.625; the rest of the run only fades. While the button is held
        // the opacity stays at 1, until the animation ends and clears it.
        rippleRadius_ = reach * std::min(1.0, t * 1.6);
        rippleOpacity_ = pressed_ ? 1.0 : std::max(0.0, 1.0 - t);
        update();
    });
    connect(anim, &QVariantAnimation::finished, this, [this] {
        rippleOpacity_ = 0;
        update();
    });
    ripple_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void BoxView::mousePressEvent(QMouseEvent* event) {
    if (!onTap_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Set before the ripple starts, because its ticks read this flag.
    pressed_ = true;
    startRipple(event->position());
    event->accept();
}

void BoxView::mouseReleaseEvent(QMouseEvent* event) {
    if (!onTap_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint())) {
        // The action may close the dialog that holds this box.
        auto action = onTap_;
        // Running a copy keeps the callable alive if the action replaces onTap_ or destroys this
        // box, so no member may be used after the call.
        action();
    }
}

void BoxView::keyPressEvent(QKeyEvent* event) {
    if (onTap_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto action = onTap_;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}
