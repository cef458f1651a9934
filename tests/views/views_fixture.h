#pragma once

#include "common/components/app_fonts.h"
#include "common/components/view_metrics.h"
#include "platform/translator.h"
#include "support/test_support.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Views built for a 1366 by 768 window, in the light theme, in the language
// a test picks (Arabic by default).
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppFonts::install();
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
        useLanguage("ar_SA");
        AppTheme::instance().setMode(ThemeMode::Light);
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
    }
    void TearDown() override {
        ViewMetrics::setWindowSizeOverride(QSize());
        AppTheme::instance().setMode(ThemeMode::Light);
        useLanguage("ar_SA");
    }
    static void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Lays a widget out at its size and lets pending events run.
    static void settle(QWidget* w) {
        w->show();
        QCoreApplication::processEvents();
    }
};
