/*
 * Turns small parameter structs into ready-made text widgets, each a TextView set up once in its
 * constructor. The font and colour are handed over as a function of ThemeData rather than as a
 * finished style, so the same widget can be styled from whichever theme that function is called
 * with. Those functions hold copies of the optional colour and size, not a reference to the
 * Params, which may be gone by the time they run.
 */
#include "common/components/texts.h"

#include "common/components/app_colors.h"
#include "common/components/app_fonts.h"

namespace {
QColor onPrimary(const ThemeData& t) { return t.dark ? AppColors::white() : AppColors::black(); }

// The style comes in by value, so overriding it leaves the theme's own entry untouched. An empty
// optional keeps that part of the style, and the weight is kept in every case.
ThemeTextStyle withColorAndSize(ThemeTextStyle s, std::optional<QColor> color, std::optional<int> size) {
    if (color) s.color = *color;
    if (size) s.size = *size;
    return s;
}
} // namespace

ThemeTextStyle primaryBodyMedium(const ThemeData& t) { return {14, 400, onPrimary(t)}; }
ThemeTextStyle primaryLabelMedium(const ThemeData& t) { return {12, 500, onPrimary(t)}; }
ThemeTextStyle primaryLabelLarge(const ThemeData& t) { return {14, 500, onPrimary(t)}; }

ThemeTextStyle BodyText::styleFor(const ThemeData& t, std::optional<QColor> color, std::optional<int> fontSize) {
    // Size 18 without a colour gives body large at 18; size 18 with red gives display large at 18
    // in red. With neither, display large comes back unchanged.
    if (!color && fontSize) return withColorAndSize(t.bodyLarge, {}, fontSize);
    return withColorAndSize(t.displayLarge, color, fontSize);
}

BodyText::BodyText(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color, s = p.fontSize](const ThemeData& t) { return styleFor(t, c, s); });
    setSpacing(Spacing::all(p.padding));
    setAlignment(toQtAlignment(p.textAlign) | Qt::AlignVCenter);
    // 0 stands for no line limit, so a missing maxLine shows the text at whatever length it has.
    setMaxLines(p.maxLine.value_or(0));
    setElide(true);
}

TitleText::TitleText(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color, s = p.fontSize](const ThemeData& t) { return withColorAndSize(t.bodyMedium, c, s); });
    setSpacing(Spacing::all(p.padding));
    setAlignment(toQtAlignment(p.textAlign) | Qt::AlignVCenter);
    setElide(false);
}

SubTitleText::SubTitleText(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color](const ThemeData& t) { return withColorAndSize(t.bodyMedium, c, {}); });
    setAlignment(toQtAlignment(p.textAlign) | Qt::AlignVCenter);
    setMaxLines(p.maxLine.value_or(0));
    setElide(true);
}

DescriptionText::DescriptionText(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color](const ThemeData& t) { return withColorAndSize(t.bodyMedium, c, {}); });
    setSpacing(Spacing::all(p.padding));
    setAlignment(Qt::AlignCenter);
    setElide(false);
}

BodyDescriptionText::BodyDescriptionText(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color](const ThemeData& t) { return withColorAndSize(t.bodyMedium, c, {}); });
    setAlignment(toQtAlignment(p.textAlign) | Qt::AlignVCenter);
    setMaxLines(p.maxLine.value_or(0));
    setElide(false);
}

ThemeTextStyle BodyTextWithPadding::styleFor(const ThemeData& t, std::optional<QColor> color,
                                             std::optional<int> fontSize) {
    if (fontSize) return withColorAndSize(t.bodyMedium, {}, fontSize);
    return withColorAndSize(t.bodyMedium, color, {});
}

BodyTextWithPadding::BodyTextWithPadding(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    setStyleSource([c = p.color, s = p.fontSize](const ThemeData& t) { return styleFor(t, c, s); });
    setSpacing(p.padding);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setMaxLines(p.maxLine);
    setElide(true);
}

TextBns::TextBns(const Params& p, QWidget* parent) : TextView(p.text, parent) {
    // The fallback is settled here, once: the style function below ignores the theme, so this text
    // keeps its colour when the theme changes.
    const QColor color = p.color.value_or(AppColors::slate());
    setStyleSource([color, size = p.fontSize](const ThemeData&) { return ThemeTextStyle{size, 400, color}; });
    setFamily(AppFonts::kPoppins);
    setElide(false);
}
