/*
 * Holds the values of the light and the dark theme and turns either one into a widget palette.
 * Each theme is built once, on the first request, and handed out by reference from then on. Both
 * builders call fillShared for the tab and bottom navigation styles, so a change there reaches
 * both themes.
 */
#include "utils/theme_settings/themes.h"

namespace {
const QColor kBlack(0xFF000000u);
const QColor kWhite(0xFFFFFFFFu);
const QColor kMuted(0xFF9096B1u);

// Keeps the alpha byte, which QColor's constructor from a plain number ignores. The hover and
// secondaryHeader colours are translucent and depend on it: 0x959F9D9D has an alpha of 0x95.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

void fillShared(ThemeData& t) {
    // The braces give size, weight and colour, in the order in which ThemeTextStyle declares them.
    t.tabLabelSelected = {16, 500, kBlack};
    t.tabLabelUnselected = {16, 500, kMuted};
    t.bottomNavSelectedIconSize = 12;
    t.bottomNavSelectedIcon = kBlack;
    t.bottomNavUnselectedIconSize = 10;
    t.bottomNavUnselectedIcon = kMuted;
    t.bottomNavLabelSelected = {12, 500, kBlack};
    t.bottomNavLabelUnselected = {12, 500, kMuted};
}

// Leaves appBarBackground and scrollbarThumb unset, which stands for the toolkit's default;
// makeDark sets both.
ThemeData makeLight() {
    ThemeData t;
    t.dark = false;
    t.scaffoldBackground = argb(0xFFF1F6FB);
    t.primary = kWhite;
    t.primaryDark = kBlack;
    t.card = argb(0xFFEFF4FB);
    t.canvas = kWhite;
    t.divider = argb(0xFFEDEFFF);
    t.splash = argb(0xFF0F7BCF);
    t.hover = argb(0x959F9D9D);
    t.secondaryHeader = argb(0xC4C7C7C8);
    t.unselectedControl = kBlack;
    t.textSelection = argb(0xFF0F7BCF);
    t.expansionTileBackground = argb(0xFFEFF4FB);
    t.expansionTileText = kBlack;
    t.iconSize = 15;
    t.icon = kMuted;
    t.appBarTitle = {19, 600, kBlack};
    fillShared(t);
    t.displayLarge = {13, 600, kBlack};
    t.displayMedium = {15, 500, kBlack};
    t.titleMedium = {14, 500, kBlack};
    t.titleSmall = {13, 500, kBlack};
    t.bodyLarge = {13, 500, kBlack};
    t.bodyMedium = {10, 500, kBlack};
    t.primaryBodyLarge = {14, 500, kBlack};
    return t;
}

ThemeData makeDark() {
    ThemeData t;
    t.dark = true;
    t.scaffoldBackground = argb(0xFF0B1226);
    // The same value as the scaffold background and the divider, so a divider drawn straight on
    // the scaffold does not show.
    t.primary = argb(0xFF0B1226);
    t.primaryDark = kWhite;
    t.card = argb(0xFF222B45);
    t.canvas = argb(0xFF0B1636);
    t.divider = argb(0xFF0B1226);
    t.splash = argb(0xFF2B385F);
    t.hover = argb(0x54111C66);
    t.secondaryHeader = argb(0x8E0B1348);
    t.unselectedControl = kWhite;
    t.textSelection = argb(0xFF0F7BCF);
    t.expansionTileBackground = argb(0xFF222B45);
    t.expansionTileText = kWhite;
    t.iconSize = 15;
    t.icon = kWhite;
    t.appBarBackground = kBlack;
    t.appBarTitle = {19, 600, kBlack};
    t.scrollbarThumb = argb(0xFF9E9E9E);
    fillShared(t);
    t.displayLarge = {16, 600, kWhite};
    t.displayMedium = {15, 500, kWhite};
    t.titleMedium = {15, 500, kWhite};
    t.titleSmall = {14, 500, kWhite};
    t.bodyLarge = {13, 500, kWhite};
    t.bodyMedium = {10, 500, kWhite};
    t.primaryBodyLarge = {13, 500, kWhite};
    return t;
}
} // namespace

const ThemeData& lightTheme() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ makes this first construction safe across threads.
    static const ThemeData theme = makeLight();
    return theme;
}

const ThemeData& darkTheme() {
    static const ThemeData theme = makeDark();
    return theme;
}

// Setting a colour without naming a group applies it to active, inactive and disabled widgets
// alike, so disabled texts are not greyed by this palette. Colours such as hover and splash are
// not carried over; they are available from ThemeData alone.
QPalette paletteFor(const ThemeData& t) {
    QPalette p;
    const QColor text = t.dark ? kWhite : kBlack;
    p.setColor(QPalette::Window, t.scaffoldBackground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, t.canvas);
    p.setColor(QPalette::AlternateBase, t.card);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, t.card);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, t.textSelection);
    // White in both themes, because both use the same blue for textSelection.
    p.setColor(QPalette::HighlightedText, kWhite);
    p.setColor(QPalette::ToolTipBase, t.card);
    p.setColor(QPalette::ToolTipText, text);
    // Follows the icon colour: muted grey in the light theme, white in the dark one.
    p.setColor(QPalette::PlaceholderText, t.icon);
    p.setColor(QPalette::Mid, t.divider);
    p.setColor(QPalette::Light, t.primary);
    p.setColor(QPalette::Dark, t.primaryDark);
    return p;
}
