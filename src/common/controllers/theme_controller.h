#pragma once

#include "platform/controller.h"
#include "platform/observable.h"

#include <qcorotask.h>

// The light (default) or dark theme. Applies it as the application's theme
// mode and keeps it under the settings key "THEME" ("true" is light).
class ThemeController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    void onInit() override;

    QCoro::Task<> getThemeStatus();
    // Toggles between light and dark.
    QCoro::Task<> updateThemeStatus();

    // False until the stored choice is read.
    Observable<bool> isLightTheme{false};
};
