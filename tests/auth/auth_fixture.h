#pragma once

#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/credential_store.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// What one sign-in reported to its caller.
struct Outcome {
    bool called = false;
    bool success = false;
    QString message;
    bool hasOpenShift = false;
};

// A till on a fresh PC ("PC-TEST") against the backend double, with its own
// settings file, box store home and in-memory credential store.
class AuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        auto memory = std::make_unique<MemoryCredentialStore>();
        credentials = memory.get();
        CredentialStore::setInstance(std::move(memory));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        InstallationSettings::instance().defaultPictureUrl = QStringLiteral("http://127.0.0.1/default-logo.png");
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        AuthController::setComputerNameSource([this] { return computerName; });
        Registry::instance().reset();
        auth = Registry::instance().putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
    }

    void TearDown() override {
        // A load that a sign-in started (the catalogue after landing on an
        // open day) ends against this test's backend, not the next one's.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        runTask(Crenn().closeAll());
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        AuthController::setComputerNameSource([] { return std::optional<QString>(QStringLiteral("PC")); });
        CredentialStore::setInstance(nullptr);
        backend.reset();
    }

    static LoginRequestModal request(const QString& user, const QString& password) {
        LoginRequestModal r;
        r.grantType = QStringLiteral("password");
        r.username = user;
        r.password = password;
        r.fingerEnabled = QStringLiteral("N");
        r.languageId = QStringLiteral("3");
        r.rememberMe = QStringLiteral("N");
        return r;
    }

    // Runs the sign-in until login returns (at a prompt or at its end).
    Outcome* signIn(const QString& user, const QString& password = QStringLiteral("Cashier@123")) {
        auto* outcome = new Outcome;
        outcomes.emplace_back(outcome);
        const LoginRequestModal body = request(user, password);
        const LoginCompletion report = [outcome](bool ok, QString message, bool open) {
            *outcome = Outcome{true, ok, message, open};
        };
        runTask(auth->login(body, report));
        return outcome;
    }

    // Answers the open prompt and waits for the sign-in to report.
    void answer(bool ok, Outcome* outcome) {
        const TwoButtonAlert alert = feedback.lastAlert();
        if (ok) alert.onOk();
        else alert.onCancel();
        ASSERT_TRUE(waitUntil([&] { return outcome->called; }));
    }

    // The open prompt's title, or "" when none is open.
    QString openPrompt() const { return feedback.isDialogOpen() ? feedback.lastAlert().title : QString(); }

    // The failed toasts shown, as "title / text / seconds".
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED)
                out << c.title + " / " + c.text + " / " + QString::number(c.durationMs / 1000);
        return out;
    }

    // The "OUT" notices the backend's socket received.
    QList<Json> outNotices() const {
        QList<Json> out;
        for (const auto& [path, text] : backend->socketMessages()) {
            const Json j = Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object() && j.value("msgFor", std::string()) == "OUT") out << j;
        }
        return out;
    }

    std::optional<QString> setting(const QString& key) const { return SettingsStore::instance().string(key); }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    // The user information the backend serves for a user, to be edited by a test.
    TestBackend::Json& userInfo(const std::string& name) {
        for (auto& user : backend->state()["merchant"]["users"])
            if (user["userName"] == name) return user["userInformation"];
        throw std::runtime_error("no such demo user");
    }

    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    MemoryCredentialStore* credentials = nullptr;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    std::optional<QString> computerName = QStringLiteral("PC-TEST");
    std::vector<std::unique_ptr<Outcome>> outcomes;
};
