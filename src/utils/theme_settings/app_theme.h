#pragma once

#include "utils/theme_settings/themes.h"

#include <QObject>

enum class ThemeMode { System, Light, Dark };

// The application's theme mode. It follows the system until the theme
// controller applies the stored choice; setting it repaints every window.
class AppTheme : public QObject {
    Q_OBJECT
public:
    static AppTheme& instance();

    ThemeMode mode() const { return mode_; }
    void setMode(ThemeMode mode);
    // The theme in force: the dark one in dark mode, or in system mode when
    // the platform's own palette is dark.
    const ThemeData& current() const;
    bool isDark() const { return current().dark; }
    // A page drawn on fixed light backgrounds (the sign-in page) holds the
    // light theme while it is shown, whatever the mode, so that its texts,
    // fields and buttons stay readable; the mode applies again when the
    // last hold is let go.
    void holdLight();
    void releaseLight();

signals:
    void changed();

private:
    AppTheme();
    ThemeMode mode_ = ThemeMode::System;
    bool systemDark_ = false;
    int lightHolds_ = 0;
};
