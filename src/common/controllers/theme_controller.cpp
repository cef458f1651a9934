/*
 * Reads, applies and flips the light or dark theme. Both tasks set the observable and the
 * application's theme mode, then send the "theme" update. Each holds a guarded pointer across its
 * await, because the controller can be destroyed while the settings call is pending.
 */
#include "common/controllers/theme_controller.h"

#include "common/services/shared_preferences.h"
#include "utils/theme_settings/app_theme.h"

#include <QDebug>
#include <QPointer>

namespace {
const QString kThemeKey = QStringLiteral("THEME");
const QString kRule = QStringLiteral("<=========================================>");
} // namespace

void ThemeController::onInit() {
    Controller::onInit();
    qInfo().noquote() << kRule;
    qInfo().noquote() << "Theme controller Initialized";
    qInfo().noquote() << kRule;
    getThemeStatus();
}

QCoro::Task<> ThemeController::getThemeStatus() {
    QPointer<ThemeController> self(this);
    bool light = true;
    try {
        const auto stored = co_await fetchStringfromSharedPreferrence(kThemeKey);
        // Dark needs the exact text "false". A missing key or any other text gives light, and a
        // failed read leaves light at its initial true.
        light = !(stored && *stored == QLatin1String("false"));
    } catch (const std::exception& e) {
        qWarning() << "theme: unreadable stored theme:" << e.what();
    }
    if (!self) co_return;
    isLightTheme.set(light);
    AppTheme::instance().setMode(light ? ThemeMode::Light : ThemeMode::Dark);
    update({QStringLiteral("theme")});
}

QCoro::Task<> ThemeController::updateThemeStatus() {
    QPointer<ThemeController> self(this);
    const bool light = !isLightTheme();
    // Applied before the write is awaited, so slow storage does not delay the switch.
    AppTheme::instance().setMode(light ? ThemeMode::Light : ThemeMode::Dark);
    isLightTheme.set(light);
    // Named before the await: GCC 12 destroys a conditional's temporary
    // twice when it is an awaited call's argument.
    const QString stored = light ? QStringLiteral("true") : QStringLiteral("false");
    co_await storeToSharedPreferrence(kThemeKey, stored);
    if (!self) co_return;
    update({QStringLiteral("theme")});
}
