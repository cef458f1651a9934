#pragma once

// A till signed in as the demo cashier against the test backend, with its
// settings and box store in a temporary folder and English texts: what the
// sales engine's tests start from. S is the sales controller the test
// registers as the session's one.

#include "support/test_support.h"

#include "common/components/network_image_cache.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/product_list.h"
#include "platform/connectivity.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

template <typename S> class SalesTillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        // Pictures are cached by their address, and the test backends' ports
        // come round again: a cache kept from another test (in memory) or
        // another run (on disk, shared by every run of the program) would
        // hand this test pictures its backend never served. Each test has
        // its own.
        NetworkImageCache::instance().setCacheDirectory(dir.filePath(QStringLiteral("pictures")));
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Registry::instance().reset();
        auto& registry = Registry::instance();

        const TestBackend::Json signIn = {
            {"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->merchantType = QStringLiteral("RESTAURANT");
        common = registry.putPermanent<CommonController>(makeCommonController());
        // The test decides whether the till is online. The core controller
        // follows a network the test holds (wifi) instead of this machine's,
        // its first reading handled now: no reading of the machine's network
        // lands a debounce time later, on a slow run in the middle of a test,
        // to change the online flag the test set.
        common->connectivity = &testNetwork;
        common->checkconnectivityStatus();
        common->settleConnectivity();
        common->isOnline = true;
        beforeSales();
        // A controller beforeSales made (the terminal's) may have registered
        // the till's own maker of the sales controller, which would refuse the
        // test's: the test's takes its place, unless one was made already.
        if (!registry.isCreated<SalesController>()) registry.remove<SalesController>();
        // Checked before the put: a refused put deletes the test's controller
        // and hands back the registered one, which the allocator may well
        // place at the address the test's had.
        ASSERT_FALSE(registry.isRegistered<SalesController>()) << "a sales controller was made before the test's own";
        sales = new S();
        ASSERT_EQ(registry.putPermanent<SalesController>(sales), sales);
    }

    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        // An offline copy of a catalogue this test loaded is written into
        // this test's store, not the next one's.
        if (sales) runTask(sales->offlineCatalogueWritten());
        runTask(Crenn().closeAll());
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
        backend.reset();
    }

    // Controllers the sales controller finds when it is made.
    virtual void beforeSales() {}
    // The application-wide controller the till runs with (a test may record its prints).
    virtual CommonController* makeCommonController() { return new CommonController(); }

    // The demo cashier's catalogue request (Arabic and English names).
    ProductRequestModal catalogueRequest() const {
        ProductRequestModal r;
        r.companyCode = auth->companyCode;
        r.branchCode = auth->branchCode;
        r.languageId = QStringLiteral("3");
        r.useItems = QStringLiteral("C");
        r.userId = QStringLiteral("501");
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    ManualConnectivity testNetwork{{ConnectivityKind::Wifi}};
    AuthController* auth = nullptr;
    CommonController* common = nullptr;
    S* sales = nullptr;
};
