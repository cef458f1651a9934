/*
 * Gives each test a running test backend, a signed-in session and an empty record store, then
 * takes them down in a fixed order. SetUp points the shared singletons at the temporary folder and
 * the backend, fetches a real token over HTTP, and only then registers the two controllers. Tests
 * put local records in with storeRecord and read them back with stored, while addBatch and log
 * build the server's side of the same sync. Both sides share the company and branch codes set on
 * the session, and the user id picks the boxes. TearDown clears the singletons, since they outlive
 * the fixture they point into.
 */
#pragma once

// A till signed in as the demo cashier against the test backend, with its
// box store in a temporary folder, for the sync history: stored offline
// records of the three kinds and batches placed in the double's history.

#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes_sync.h"
#include "routes_sync_history.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>

// The application controller without its connectivity watch.
class HistoryCommonController : public CommonController {
public:
    void onInit() override {
        CommonController::onInit();
        onClose(); // no connectivity watch, no probes
    }
};

class SyncHistoryTest : public ::testing::Test {
protected:
    using Json = TestBackend::Json;

    void SetUp() override {
        // A failed ASSERT here skips the test body but not TearDown, which therefore uses neither
        // auth nor common: both may still be null.
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Registry::instance().reset();
        auto& registry = Registry::instance();
        const Json signIn = {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        // Set by hand rather than taken from the token reply; box() appends it, so set it before
        // any record is stored or read.
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        common = registry.putPermanent<CommonController>(new HistoryCommonController());
        // Forced by hand, as the connectivity watch was already closed in onInit.
        common->isOnline = true;
        common->syncSettledClearDelay = std::chrono::milliseconds(200);
        common->syncFailedClearDelay = std::chrono::milliseconds(1);
        // Connected last, so updates sent earlier in SetUp are not recorded. With common as the
        // context object, the connection ends when the controller is destroyed.
        QObject::connect(common, &Controller::updated, common, [this](const QStringList& tags) { announced << tags.join('+'); });
    }

    void TearDown() override {
        // Requests still running need the backend and the controllers, so they finish first.
        // EXPECT lets the rest of the cleanup run even if the wait times out.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        DioServices::resetTimeouts();
        runTask(Crenn().closeAll());
        Registry::instance().reset();
        Session::setInstance(nullptr);
        // The recorders are members of this fixture; a pointer left in the singleton would dangle
        // once the test object is gone.
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
        backend.reset();
        // The settings file is written on a thread of its own: done before
        // the folder holding it is removed.
        SettingsStore::instance().sync();
    }

    // For user 501, "orderinit_req" becomes "orderinit_req501". Needs auth, so call it only after
    // SetUp has signed in.
    QString box(const char* prefix) const { return QString::fromLatin1(prefix) + auth->userId; }

    // Stores one uploaded record of the kind ("ORDER", "PAYMENT", "RETURN"),
    // processing (code 1); gives its key.
    qint64 storeRecord(const QString& kind, const QString& displayOrderId, qint64 code = 1) {
        // The status text stays "Sync processing.." whatever code is passed, and a kind other than
        // ORDER or PAYMENT is stored as a return.
        if (kind == QLatin1String("ORDER")) {
            OrderInitRequestModel r;
            r.displayOrderId = displayOrderId;
            r.txnChannelType = QStringLiteral("OFF");
            r.status = QStringLiteral("Sync processing..");
            r.statusCode = code;
            // The inner runTask waits for the open box, the outer one for the add, whose result is
            // the key.
            return runTask(runTask(Crenn().openBox<OrderInitRequestModel>(box("orderinit_req")))->add(r));
        }
        if (kind == QLatin1String("PAYMENT")) {
            PaymentRequestModel r;
            r.displayOrderId = displayOrderId;
            r.status = QStringLiteral("Sync processing..");
            r.statusCode = code;
            return runTask(runTask(Crenn().openBox<PaymentRequestModel>(box("pay-init-box")))->add(r));
        }
        ReturnRequestModel r;
        r.displayOrderId = displayOrderId;
        r.status = QStringLiteral("Sync processing..");
        r.statusCode = code;
        return runTask(runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")))->add(r));
    }

    // The stored record's (status code, status text); (-1, "") when absent.
    std::pair<qint64, QString> stored(const QString& kind, qint64 key) {
        // Generic because the three kinds are different types. A record present but lacking both
        // fields gives (-1, "(none)"), so the text, not the code, tells it from an absent one.
        auto read = [&](auto record) -> std::pair<qint64, QString> {
            if (!record) return {-1, QString()};
            return {record->statusCode.value_or(-1), record->status.value_or(QStringLiteral("(none)"))};
        };
        if (kind == QLatin1String("ORDER"))
            return read(runTask(Crenn().openBox<OrderInitRequestModel>(box("orderinit_req")))->get(CrennKey(key)));
        if (kind == QLatin1String("PAYMENT"))
            return read(runTask(Crenn().openBox<PaymentRequestModel>(box("pay-init-box")))->get(CrennKey(key)));
        return read(runTask(Crenn().openBox<ReturnRequestModel>(box("returnrequest")))->get(CrennKey(key)));
    }

    // Only builds the row; it reaches the backend when passed to addBatch among the logs.
    static Json log(const QString& kind, const QString& displayOrderId, const char* status, const char* response) {
        return Json{{"displayOrderId", displayOrderId.toStdString()},
                    {"transactionType", kind.toStdString()},
                    {"status", status},
                    {"transactionResponse", response},
                    {"companyCode", "C101"},
                    {"branchCode", "B01"}};
    }

    // Places a batch in the double's history (the newest so far).
    Json& addBatch(const Json& statuses, const Json& logs) {
        // The id is the list size plus one: 1 for the first batch, 3 when two are already there.
        Json& list = sync_double::batches(*backend);
        Json b = Json{{"syncId", int(list.size()) + 1}, {"syncDateTime", "2026-12-15 10:00:00"},
                      {"companyCode", "C101"},       {"branchCode", "B01"},
                      {"hasOrder", true},            {"hasPayment", true},
                      {"hasReturns", true},          {"status", "COMPLETED"}};
        // Overrides the defaults key by key: {"status": "FAILED"} replaces COMPLETED and leaves
        // the three flags true. The logs are set afterwards, so a syncLogs key in statuses has no
        // effect.
        for (auto it = statuses.begin(); it != statuses.end(); ++it) b[it.key()] = it.value();
        b["syncLogs"] = logs;
        list.push_back(b);
        // Refers into the list itself, so edits reach the backend's history; adding another batch
        // may invalidate it.
        return list.back();
    }

    // Declared first and so destroyed last, after the other members.
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    CommonController* common = nullptr;
    QStringList announced; // each update's tags joined by "+"
};
