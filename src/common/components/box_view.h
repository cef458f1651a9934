#pragma once

#include "common/components/box_shadow.h"
#include "common/components/view_metrics.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QVariantAnimation;
struct ThemeData;

// A theme colour picked when the box is painted, so it follows the theme.
enum class ThemeColor { None, Card, Canvas };

// The rounded box every button and card of the common kit is made of: a fill,
// corner radii, an optional border, shadows, outer spacing (margin) and inner
// spacing (padding) around a body that holds the content. A box with a tap
// action runs it once per tap, with a ripple cut to the corners or filling the
// rectangle; a box without one lets taps pass to what lies below.
class BoxView : public QWidget {
    Q_OBJECT
public:
    explicit BoxView(QWidget* parent = nullptr);

    void setFill(const QColor& color);
    void setFill(ThemeColor role);
    void setRadii(const CornerRadii& radii);
    void setRadius(qreal radius) { setRadii(CornerRadii::all(radius)); }
    void setShadows(const ShadowList& shadows);
    void setBorder(const QColor& color, int width);
    void setMargin(const Spacing& margin);
    void setPadding(const Spacing& padding);
    // Cuts the content at the rounded corners.
    void setClipContent(bool clip);
    // Fixes the box's own size (margins come on top); a negative length leaves
    // that side to the layout.
    void setBoxSize(int width, int height);
    void setOnTap(std::function<void()> onTap);
    void setRippleFollowsCorners(bool follows) { rippleFollowsCorners_ = follows; }
    // Paints the shadows over the fill, as an unfilled box with shadows does
    // when it lies on a filled surface.
    void setShadowsOverFill(bool over) { shadowsOverFill_ = over; update(); }
    bool shadowsOverFill() const { return shadowsOverFill_; }

    QColor fill() const;
    CornerRadii radii() const { return radii_; }
    const ShadowList& shadows() const { return shadows_; }
    QColor borderColor() const { return borderColor_; }
    int borderWidth() const { return borderWidth_; }
    Spacing margin() const { return margin_; }
    Spacing padding() const { return padding_; }
    bool clipsContent() const { return clip_; }
    bool reactsToTaps() const { return bool(onTap_); }
    bool rippleFollowsCorners() const { return rippleFollowsCorners_; }
    bool rippleActive() const { return rippleOpacity_ > 0; }
    // The box itself, inside the margin, in this widget's coordinates.
    QRect boxRect() const;
    // Where the content goes: the box less border and padding.
    QWidget* body() const { return body_; }
    QBoxLayout* bodyLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateMargins();
    void updateClip();
    void startRipple(const QPointF& at);

    std::optional<QColor> fill_;
    ThemeColor fillRole_ = ThemeColor::Canvas;
    CornerRadii radii_;
    ShadowList shadows_ = raisedShadow();
    QColor borderColor_ = Qt::transparent;
    int borderWidth_ = 0;
    Spacing margin_;
    Spacing padding_;
    bool clip_ = false;
    int boxWidth_ = -1;
    int boxHeight_ = -1;
    std::function<void()> onTap_;
    bool rippleFollowsCorners_ = true;
    bool shadowsOverFill_ = false;
    bool pressed_ = false;
    QPointF rippleCenter_;
    qreal rippleRadius_ = 0;
    qreal rippleOpacity_ = 0;
    QPointer<QVariantAnimation> ripple_;
    QWidget* body_ = nullptr;
};
