/*
 * Builds the button family on BoxView, with each constructor turning its Params into a box, its
 * contents and, for the ones that act, a tap action. The contents are created under body() and
 * arranged in bodyLayout(), with small helpers supplying the label, the spacer, the tinted picture
 * and the centred row. Optional colours fall back to a theme role, a theme colour or white,
 * depending on the button. The two loading variants and the badge set no tap action.
 */
#include "common/components/common_button.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/tap_on_release.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>

namespace {
// A label of a button: no spacing, one line, cut with an ellipsis.
TextView* buttonLabel(const QString& text, std::optional<QColor> color, QWidget* parent,
                      std::optional<int> fontSize = {}, std::optional<int> maxLine = 1) {
    // An empty colour or font size is passed on as it is, leaving the choice to BodyText. The
    // default of one line applies just when the argument is left out, not when an empty optional
    // is passed.
    return new BodyText({.text = text, .textAlign = TextAlign::Center, .color = color, .maxLine = maxLine,
                         .fontSize = fontSize},
                        parent);
}

QWidget* gap(int width, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedSize(width, 1);
    // A press on the spacer falls through to the button beneath, so the space between icon and
    // label is no dead spot.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

// A glyph or a picture, tinted, as the image buttons show it.
QWidget* iconOrPicture(bool isIcon, const QString& icon, std::optional<int> iconSize, const QString& imagePath,
                       int imageWidth, int imageHeight, std::optional<QColor> iconColor, QWidget* parent) {
    const ThemeData& theme = AppTheme::instance().current();
    // The fallback tint is read from the theme in force when the button is built.
    const QColor tint = iconColor.value_or(theme.icon);
    // The glyph branch ignores the picture's path and size; the picture branch below ignores the
    // glyph's name and size.
    if (isIcon) return new IconView(icon, iconSize.value_or(theme.iconSize), tint, parent);
    auto* picture = new QLabel(parent);
    picture->setFixedSize(imageWidth, imageHeight);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(AppIcons::asset(imagePath, QSize(imageWidth, imageHeight), tint));
    // As with the spacer, the press has to reach the button, which holds the tap action.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

// A glyph that takes its own taps, inside a button that takes the others.
class TapTarget : public TapOnRelease<IconView> {
public:
    TapTarget(const QString& name, int size, const QColor& color, Callback onTap, QWidget* parent)
        : TapOnRelease<IconView>(std::move(onTap), name, size, color, parent) {
        // The glyph must receive the mouse itself; if presses passed through it, the button's
        // action would run in place of the trailing one.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
};

// Adds just the leading stretch. The caller must add a matching one after its last widget, or the
// contents are pushed to the end of the row instead of sitting in the middle.
QBoxLayout* centredRow(BoxView* box) {
    auto* row = box->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight); // mirrored by the reading direction
    row->addStretch();
    return row;
}
} // namespace

SecondaryButton::SecondaryButton(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(-1, p.height);
    setRadius(p.radius);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    setMargin(p.margin);
    setPadding(p.padding);
    label_ = buttonLabel(p.text, p.textColor, body());
    bodyLayout()->addWidget(label_, 1, Qt::AlignCenter);
    setRippleFollowsCorners(true);
    setOnTap(p.onClick);
}

// With no width given, a window 1280 wide yields 380 and one 360 wide yields 360; a requested
// width of 60 is raised to 100.
int PrimaryButton::widthFor(std::optional<int> width) {
    return std::clamp(width.value_or(ViewMetrics::windowWidth()), kMinWidth, kMaxWidth);
}

PrimaryButton::PrimaryButton(const Params& p, QWidget* parent) : BoxView(parent), width_(widthFor(p.width)) {
    const int w = width_;
    setBoxSize(-1, p.height);
    // The held width is a ceiling, not a fixed size: sizeHint() asks for it, a wider slot cannot
    // stretch the button past it, and a narrower one can still shrink it.
    setMaximumWidth(w);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(w, p.height);
    setRadius(p.radius);
    setFill(p.color);
    // Not a theme-coloured label: the themes' body-large style, the same in
    // both themes, in the given colour.
    label_ = new TextView(p.text, body());
    const QColor color = p.textColor.value_or(AppColors::white());
    // The colour is captured by value because the function can be called after this constructor's
    // locals are gone. Size and weight come from whichever theme is passed in.
    label_->setStyleSource([color](const ThemeData& t) { return ThemeTextStyle{t.bodyLarge.size, t.bodyLarge.weight, color}; });
    label_->setAlignment(Qt::AlignCenter);
    label_->setMaxLines(1);
    bodyLayout()->addWidget(label_, 1, Qt::AlignCenter);
    setRippleFollowsCorners(false);
    setOnTap(p.onClick);
}

// From a window width of 200 upwards this equals PrimaryButton::widthFor with no width given, so
// swapping one for the other keeps the width; a window of 150 yields 200.
int PrimaryLoadingButton::widthFor(int windowWidth) { return std::clamp(windowWidth, 200, 380); }

PrimaryLoadingButton::PrimaryLoadingButton(const Params& p, QWidget* parent)
    : BoxView(parent), width_(widthFor(ViewMetrics::windowWidth())) {
    const int w = width_;
    setBoxSize(-1, p.height);
    setMaximumWidth(w);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(w, p.height);
    setRadius(p.radius);
    setFill(p.color);
    indicator_ = new ActivityIndicator(10, {}, body());
    bodyLayout()->addWidget(indicator_, 1, Qt::AlignCenter);
}

SecondaryLoadingButton::SecondaryLoadingButton(const Params& p, QWidget* parent) : BoxView(parent) {
    // No clamp here, unlike the primary pair: a window 1024 wide gives a box 1024 wide.
    setBoxSize(p.width.value_or(ViewMetrics::windowWidth()), p.height);
    setRadius(8);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    setMargin(p.margin);
    bodyLayout()->addWidget(new ActivityIndicator(10, {}, body()), 1, Qt::AlignCenter);
}

SecondaryColoredButton::SecondaryColoredButton(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(-1, p.height);
    setRadius(p.radius);
    setFill(p.color);
    setMargin(p.margin);
    setPadding(p.padding);
    // An empty p.maxLine overrides the helper's default of one line, so a caller wanting a single
    // line must set it to 1.
    label_ = buttonLabel(p.text, p.textColor.value_or(AppColors::white()), body(), p.fontSize, p.maxLine);
    bodyLayout()->addWidget(label_, 1, Qt::AlignCenter);
    setRippleFollowsCorners(false);
    setOnTap(p.onClick);
}

IconButtonc::IconButtonc(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(90, p.height);
    setRadius(8);
    setFill(AppColors::secondaryOrange());
    auto* row = centredRow(this);
    // The icon and the gap take 28 of the 90, so the label has at most 62 before it is cut.
    row->addWidget(new IconView(AppIcons::kSearch, 18, AppColors::white(), body()));
    row->addWidget(gap(10, body()));
    row->addWidget(buttonLabel(p.text, AppColors::white(), body()));
    row->addStretch();
    setRippleFollowsCorners(false);
    setOnTap(p.onClick);
}

ImageIconButtonc::ImageIconButtonc(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(p.width, 40);
    setRadius(8);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    // Leaving the shadow unset gives the raised one; a flat button needs an optional that holds an
    // empty list.
    setShadows(p.shadow.value_or(raisedShadow()));
    auto* row = centredRow(this);
    row->addWidget(iconOrPicture(false, {}, {}, p.imagePath, 25, 30, p.iconColor, body()));
    row->addWidget(gap(10, body()));
    row->addWidget(buttonLabel(p.text, p.textColor, body()));
    row->addStretch();
    setRippleFollowsCorners(false);
    setOnTap(p.onClick);
}

ImageIconButtonExpanded::ImageIconButtonExpanded(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(-1, p.height);
    setRadius(8);
    // Without a colour the border is still set 2 wide, merely transparent.
    setBorder(p.borderColor.value_or(QColor(Qt::transparent)), 2);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    setMargin(p.margin);
    setPadding(p.padding);
    auto* row = centredRow(this);
    row->addWidget(iconOrPicture(p.isIcon, p.icon, p.iconSize, p.imagePath, p.imageWidth, p.imageHeight, p.iconColor, body()));
    row->addWidget(gap(p.space, body()));
    row->addWidget(buttonLabel(p.text, p.textColor, body()));
    row->addWidget(gap(5, body()));
    // With no trailing icon name trailing_ stays null, so users of trailing() must check it.
    if (!p.trailingIcon.isEmpty()) {
        const ThemeData& theme = AppTheme::instance().current();
        trailing_ = new TapTarget(p.trailingIcon, 24, theme.icon, p.onTrailingClick, body());
        row->addWidget(trailing_);
    }
    row->addStretch();
    setRippleFollowsCorners(true);
    setOnTap(p.onClick);
}

ImageIconButtonVertical::ImageIconButtonVertical(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(p.width, p.height);
    setRadius(8);
    setBorder(p.borderColor.value_or(QColor(Qt::transparent)), 2);
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Canvas);
    setShadows(p.shadow.value_or(raisedShadow()));
    auto* column = bodyLayout();
    // The body's layout is turned to run downwards, and the equal stretches at both ends centre
    // the picture and label vertically.
    column->setDirection(QBoxLayout::TopToBottom);
    column->addStretch();
    column->addWidget(iconOrPicture(p.isIcon, p.icon, p.iconSize, p.imagePath, p.imageWidth, p.imageHeight, p.iconColor, body()),
                      0, Qt::AlignHCenter);
    column->addSpacing(5);
    TextView* label = buttonLabel(p.text, p.textColor, body(), p.fontSize, p.maxLines);
    // The class keeps no pointer to its label, so this name is the way to look it up among the
    // children.
    label->setObjectName(QStringLiteral("buttonLabel"));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    setRippleFollowsCorners(true);
    setOnTap(p.onClick);
}

ImageIconButtonWithBorderExpanded::ImageIconButtonWithBorderExpanded(const Params& p, QWidget* parent) : BoxView(parent) {
    setBoxSize(-1, 30);
    setRadius(8);
    setFill(p.color);
    setBorder(p.color, 1);
    setPadding(Spacing::h(5));
    auto* row = centredRow(this);
    row->addWidget(new IconView(p.icon, 18, AppColors::white(), body()));
    row->addWidget(gap(10, body()));
    // The label's stretch factor of 1 beats the zero factors of the row's two stretches, so it
    // takes the spare width and the icon stays at the start.
    row->addWidget(buttonLabel(p.text, AppColors::white(), body()), 1);
    row->addStretch();
}
