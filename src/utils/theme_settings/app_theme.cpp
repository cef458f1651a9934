/*
 * Picks the theme in force and hands its palette to the application. While any light hold is open
 * the light theme wins, but the chosen mode is still stored and returns with the last release.
 */
#include "utils/theme_settings/app_theme.h"

#include <QGuiApplication>
#include <QPalette>

AppTheme& AppTheme::instance() {
    static AppTheme theme;
    return theme;
}

AppTheme::AppTheme() {
    // The platform's palette before ours is applied tells whether the system
    // runs a dark scheme.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        systemDark_ = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void AppTheme::setMode(ThemeMode mode) {
    mode_ = mode;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setPalette(paletteFor(current()));
    emit changed();
}

void AppTheme::holdLight() {
    // Read before the count goes up, because isDark() is false under a hold.
    const bool was = isDark();
    ++lightHolds_;
    if (was) setMode(mode_);
}

void AppTheme::releaseLight() {
    // A release without a matching hold is ignored, so the count never goes negative.
    if (lightHolds_ == 0) return;
    --lightHolds_;
    // When the mode gives the light theme, nothing on screen changes, so no repaint is needed.
    if (lightHolds_ == 0 && isDark()) setMode(mode_);
}

const ThemeData& AppTheme::current() const {
    if (lightHolds_ > 0) return lightTheme();
    const bool dark = mode_ == ThemeMode::Dark || (mode_ == ThemeMode::System && systemDark_);
    return dark ? darkTheme() : lightTheme();
}
