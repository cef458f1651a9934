/*
 * Points the process-wide settings store, toasts, connectivity and translator at values the test
 * controls, and lets go of them when the test ends. A test writes its printer list with storeText,
 * calls startControllers, acts on the controllers and reads the result back through stored. The
 * helpers write and read the list under one settings key.
 */
#pragma once

// A till with its settings in a temporary folder, English texts, recorded
// toasts and the application, home and payment controllers of a run.

#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/services/shared_preferences.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/model/printer_model.h"
#include "platform/connectivity.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class PrintersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here returns before any singleton is changed; gtest then skips the test body
        // but still runs TearDown.
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Feedback::setInstance(&feedback);
        Connectivity::setInstance(&connectivity);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Registry::instance().reset();
    }
    void TearDown() override {
        // Comes first, while the recording feedback and the manual connectivity are still
        // installed for any controller that goes away here.
        Registry::instance().reset();
        // The instance is a member of this fixture, so a pointer left behind would dangle once the
        // test object is destroyed.
        Feedback::setInstance(nullptr);
        Connectivity::setInstance(nullptr);
        SettingsStore::useFile(QString());
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }

    // The controllers of a run, made after the test has stored its list.
    void startControllers() {
        auto& registry = Registry::instance();
        common = registry.putPermanent<CommonController>(new CommonController());
        home = registry.put<HomeController>(new HomeController());
        payment = ensureRegistered<PaymentController>();
    }

    static void storeText(const QString& text) {
        SettingsStore::instance().setString(QString::fromLatin1(printer_list::kSettingsKey), text);
    }
    // An unset key and an empty stored text both come back as an empty string.
    static QString storedText() {
        return SettingsStore::instance()
            .string(QString::fromLatin1(printer_list::kSettingsKey))
            .value_or(QString());
    }
    static Json stored() { return wire::parse(storedText()); }

    // A record as the setup dialog stores it.
    static Json record(const char* name, const char* ip, const char* defaultFlag, const char* barcode = "N",
                       const char* width = "370", Json categories = Json::array()) {
        PrinterModel model;
        model.printerName = QString::fromLatin1(name);
        model.printerIp = QString::fromLatin1(ip);
        model.printerType = QStringLiteral("WMP");
        model.defaultFlag = QString::fromLatin1(defaultFlag);
        model.isBarcodePrinter = QString::fromLatin1(barcode);
        Json r = model.toJson();
        // Set after toJson, so these values win over whatever the model wrote; the width is text,
        // not a number.
        r["paperWidth"] = width;
        r["categoryids"] = std::move(categories);
        return r;
    }
    static QString name(const PrinterRecordPtr& r) {
        return r ? printer_list::text(*r, "printerName") : QString();
    }

    QTemporaryDir dir;
    RecordingFeedback feedback;
    ManualConnectivity connectivity;
    // These three stay null until startControllers runs; the fixture itself never deletes them.
    CommonController* common = nullptr;
    HomeController* home = nullptr;
    PaymentController* payment = nullptr;
};
