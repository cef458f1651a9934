#pragma once

#include "app/qorvel_pos.h"
#include "app/start_application.h"
#include "common/services/shared_preferences.h"
#include "platform/connectivity.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "support/test_support.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A clean application for each test: its own settings file and documents
// folder, recorded toasts and a connectivity the test drives.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath("settings.ini"));
        Feedback::setInstance(&feedback);
        Connectivity::setInstance(&connectivity);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
    }
    void TearDown() override {
        stop();
        Feedback::setInstance(nullptr);
        Connectivity::setInstance(nullptr);
        SettingsStore::useFile(QString());
        setAppLocale("ar_SA");
    }

    QorvelPos* start(QSize size = QSize(1024, 768), std::function<void(const QString&)> onStep = {}) {
        StartOptions options;
        options.documentsDir = dir.filePath("Documents");
        options.windowSize = size;
        options.onStep = std::move(onStep);
        root = runTask(startApplication(options));
        return root;
    }
    // Ends the run as the process end would: the window and every controller go.
    void stop() {
        delete root;
        root = nullptr;
        Registry::instance().reset();
    }

    QTemporaryDir dir;
    RecordingFeedback feedback;
    ManualConnectivity connectivity;
    QorvelPos* root = nullptr;
};
