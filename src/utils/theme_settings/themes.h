#pragma once

#include <QColor>
#include <QPalette>
#include <optional>

// A text style of a theme role; no font family: the platform's default font.
struct ThemeTextStyle {
    int size = 13;
    int weight = 400; // CSS-style weight: 500 medium, 600 semi-bold
    QColor color;
};

// The colours and text styles that views read by role.
struct ThemeData {
    bool dark = false;
    QColor scaffoldBackground;
    QColor primary;
    QColor primaryDark;
    QColor card;
    QColor canvas;
    QColor divider;
    QColor splash;
    QColor hover;
    QColor secondaryHeader;
    QColor unselectedControl;
    QColor textSelection;
    QColor expansionTileBackground;
    QColor expansionTileText;
    int iconSize = 15;
    QColor icon;
    std::optional<QColor> appBarBackground; // none: the toolkit's default
    ThemeTextStyle appBarTitle;
    std::optional<QColor> scrollbarThumb; // none: the toolkit's default

    // Shared by both themes.
    ThemeTextStyle tabLabelSelected;
    ThemeTextStyle tabLabelUnselected;
    int bottomNavSelectedIconSize = 12;
    QColor bottomNavSelectedIcon;
    int bottomNavUnselectedIconSize = 10;
    QColor bottomNavUnselectedIcon;
    ThemeTextStyle bottomNavLabelSelected;
    ThemeTextStyle bottomNavLabelUnselected;

    ThemeTextStyle displayLarge;
    ThemeTextStyle displayMedium;
    ThemeTextStyle titleMedium;
    ThemeTextStyle titleSmall;
    ThemeTextStyle bodyLarge;
    ThemeTextStyle bodyMedium;
    ThemeTextStyle primaryBodyLarge; // body large of the primary text theme
};

const ThemeData& lightTheme();
const ThemeData& darkTheme();

// The widget palette that carries a theme's colours.
QPalette paletteFor(const ThemeData& theme);
