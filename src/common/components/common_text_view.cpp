/*
 * Two boxes that each put one label into a BoxView's body, styled once from Params in the
 * constructor.
 */
#include "common/components/common_text_view.h"

#include "common/components/texts.h"

#include <QBoxLayout>

SecondaryTextView::SecondaryTextView(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(p.width, p.height);
    setRadius(p.radius);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Card);
    setPadding(p.padding);
    label_ = new BodyText({.text = p.text, .textAlign = p.textAlign, .color = p.textColor, .maxLine = p.maxLine, .fontSize = {}}, body());
    // Aligning only vertically lets the label take the full width, so that textAlign has room to
    // act.
    bodyLayout()->addWidget(label_, 1, Qt::AlignVCenter);
}

ExpandedTextView::ExpandedTextView(const Params& p, QWidget* parent) : BoxView(parent) {
    setRadius(8);
    // A given list is used even when it is empty; the raised shadow stands in only when none was
    // given.
    setShadows(p.shadow.value_or(raisedShadow()));
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Card);
    setMargin(p.margin);
    setPadding(p.padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label_ = new BodyText({.text = p.text, .textAlign = TextAlign::Center, .color = p.textColor, .maxLine = 1, .fontSize = {}}, body());
    bodyLayout()->addWidget(label_, 1, Qt::AlignCenter);
}
