/*
 * Frames a child widget in a card, in four variants that differ in how they find their size and
 * shadows. Each constructor sets up the BoxView it inherits and finishes with place(), which moves
 * the child into the body. Sizes that depend on the window are read once, at construction.
 */
#include "common/components/common_card.h"

#include "common/components/common_cardview_transparent.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>

namespace {
// The body becomes the child's parent, so the card deletes it in the end and the caller must not.
// A null child leaves the card empty.
void place(BoxView* box, QWidget* child) {
    if (!child) return;
    child->setParent(box->body());
    box->bodyLayout()->addWidget(child);
}
} // namespace

// A window 900 high gives 748; a given height is used unchanged.
int CardView::heightFor(std::optional<int> height) {
    return height.value_or(ViewMetrics::windowHeight() - kWindowHeightLess);
}

CardView::CardView(const Params& p, QWidget* parent) : BoxView(parent), child_(p.child) {
    setBoxSize(p.width.value_or(-1), heightFor(p.height));
    // Separate corner radii, when given, replace the single radius.
    setRadii(p.borderRadius.value_or(CornerRadii::all(p.radius)));
    setShadows(p.shadow.value_or(raisedShadow()));
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Card);
    setMargin(p.margin);
    setPadding(p.padding);
    setClipContent(p.clip);
    place(this, p.child);
}

ExpandedCardView::ExpandedCardView(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(-1, p.height.value_or(-1));
    setRadius(p.radius);
    setShadows(p.shadow.value_or(raisedShadow()));
    if (p.border) setBorder(p.border->color, p.border->width);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    setMargin(p.margin);
    setPadding(p.padding);
    if (p.constraints) {
        const auto& c = *p.constraints;
        // The constraints describe the visible box while the widget's size includes its margin, so
        // the margin is added: a minWidth of 200 with 1 on each side becomes 202. The maximum is
        // capped because QWIDGETSIZE_MAX is Qt's limit.
        const int mh = p.margin.left + p.margin.right, mv = p.margin.top + p.margin.bottom;
        setMinimumSize(c.minWidth + mh, c.minHeight + mv);
        setMaximumSize(std::min(QWIDGETSIZE_MAX, c.maxWidth + mh), std::min(QWIDGETSIZE_MAX, c.maxHeight + mv));
    }
    setSizePolicy(QSizePolicy::Expanding, p.height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    place(this, p.child);
}

SpinnerCardView::SpinnerCardView(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(p.width.value_or(-1), -1);
    setFill(ThemeColor::Card);
    setRadius(5);
    setMargin({0, 0, 0, 10});
    setPadding(p.padding);
    place(this, p.child);
}

ShadowList CardViewTransparent::shadowsFor(const QColor& shadowColor, const QColor& glowColor, qreal blurRadius) {
    return {{shadowColor, QPointF(0, 0), 0, 0}, {glowColor, QPointF(0, 0), blurRadius, 1}};
}

CardViewTransparent::CardViewTransparent(const Params& p, QWidget* parent) : BoxView(parent) {
    // The toolkit's card surface keeps an outer margin of 4 around it.
    setMargin(Spacing::all(4));
    setRadius(p.radius);
    setFill(ThemeColor::Card);
    setPadding(Spacing::all(10));
    const QColor glow = p.glowColor.value_or(AppTheme::instance().current().card);
    // fromRgba keeps the alpha byte, here 0xB1, which the plain QColor constructor would drop.
    setShadows(shadowsFor(p.shadowColor.value_or(QColor::fromRgba(0xB14B4A4A)), glow, p.blurRadius));
    setShadowsOverFill(true);
    place(this, p.child);
}
