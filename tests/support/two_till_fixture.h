#pragma once

#include "support/test_support.h"

#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/receivecash/receive_cash_alert.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// One printer of texts per program, whichever fixture comes first.
#ifndef TILL_TEST_QSTRING_PRINTTO
#define TILL_TEST_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

// Counts the day-close report reloads.
class CountingTerminal : public TerminalController {
public:
    int reportLoads = 0;
    QCoro::Task<> getCloseTerminalReport() override {
        ++reportLoads;
        co_return;
    }
};

// One till: its own controllers, session, socket, feedback and navigation.
// Its controllers live in its own registry while another till is current.
struct Till {
    Registry parked;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    HomeController* home = nullptr;
    CountingTerminal* terminal = nullptr;
    QStringList inbox; // socket texts not yet handed to the dispatcher
    int popups = 0;
    Feedback* screen = nullptr; // a till shown in a window: its widget feedback

    ReceiveCashController* cash() { return Registry::instance().find<ReceiveCashController>(); }
};

// Two tills of one merchant, "a" (terminal 1, device "PC-A") and "b"
// (terminal 2, device "PC-B"), each signed in on the test backend with its
// own notification socket. Texts the backend pushes wait in a till's inbox
// until deliver() hands them to its dispatcher, so a test decides when each
// till sees what the other sent.
class TwoTillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        Registry::instance().reset();
        // The real tables, so screens show what a cashier reads.
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        useLanguage(QStringLiteral("ar_SA"));
        setReceiveCashRequestPopup([this]() -> QCoro::Task<> {
            if (current) ++current->popups;
            co_return;
        });
        // The counter list: this branch's three counters, the third closed.
        backend->route("POST", QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite"),
                       [](const TestBackend::Request&) {
                           auto counter = [](int id, const char* name, const char* arabic, const char* openClose,
                                             const char* cashier) {
                               TestBackend::Json shift = {{"posShiftManagementId", "SH-" + std::to_string(id)},
                                                          {"cashierDetails", {{"cashierName", cashier}}}};
                               return TestBackend::Json{{"terminalName", name},
                                                        {"openClose", openClose},
                                                        {"currentShift", shift},
                                                        {"globalposTerminalMaster", {{"terminalName", arabic}}},
                                                        {"posTerminalId", id}};
                           };
                           TestBackend::Json rows = TestBackend::Json::array();
                           rows.push_back(counter(1, "Counter 1", "الكاشير 1", "O", "Sara Ali"));
                           rows.push_back(counter(2, "Counter 2", "الكاشير 2", "O", "Omar Khalid"));
                           rows.push_back(counter(3, "Counter 3", "الكاشير 3", "C", "Nobody"));
                           return TestBackend::Reply::ok(rows);
                       });
        setUpTill(a, "cashier1", "501", "PC-A", "1", "Counter 1", "الكاشير 1", "Sara Ali", "SH-1");
        setUpTill(b, "cashier2", "502", "PC-B", "2", "Counter 2", "الكاشير 2", "Omar Khalid", "SH-9001");
        // Both sockets are open before anything is sent.
        ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().size() == 2; }));
    }

    void TearDown() override {
        // A call still running would answer into the next test's till.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        for (Till* t : {&a, &b}) {
            activate(*t);
            Registry::instance().reset();
        }
        activate(a);
        current = nullptr;
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        setReceiveCashRequestPopup({});
        useLanguage(QStringLiteral("ar_SA"));
        backend.reset();
    }

    static void useLanguage(const QString& locale) {
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(locale.startsWith(QStringLiteral("ar")) ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Makes till t the current one: its registry, session, feedback and navigation.
    void activate(Till& t) {
        if (current == &t) return;
        if (current) Registry::instance().swap(current->parked);
        Registry::instance().swap(t.parked);
        current = &t;
        Session::setInstance(t.auth);
        Feedback::setInstance(t.screen ? t.screen : &t.feedback);
        Navigation::setInstance(&t.navigation);
    }

    // Hands the till's waiting socket texts to its dispatcher.
    void deliver(Till& t) {
        activate(t);
        const QStringList texts = t.inbox;
        t.inbox.clear();
        for (const QString& text : texts) runTask(t.home->socketMessage(text));
    }

    // The texts of one kind that the backend's socket received, as JSON, in order.
    QList<TestBackend::Json> sentTexts(const char* kind) const {
        QList<TestBackend::Json> out;
        for (const auto& [path, text] : backend->socketMessages()) {
            const auto j = TestBackend::Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object() && j.value("msgFor", std::string()) == kind) out << j;
        }
        return out;
    }

    TestBackend::Json lastBody(const char* path) const {
        const auto requests = backend->requestsTo(QString::fromLatin1(path));
        return requests.isEmpty() ? TestBackend::Json() : requests.last().json();
    }

    QStringList toasts(const Till& t, ToastType type) const {
        QStringList out;
        for (const auto& c : t.feedback.calls())
            if (c.kind == "okToast" && c.type == type) out << c.title + " / " + c.text;
        return out;
    }

    std::unique_ptr<TestBackend> backend;
    QTemporaryDir dir;
    Till a;
    Till b;
    Till* current = nullptr;

private:
    void setUpTill(Till& t, const char* user, const char* userId, const char* device, const char* terminalId,
                   const char* name, const char* arabic, const char* cashier, const char* shift) {
        activate(t);
        // A real token pair from the backend's sign-in.
        DioServices dio;
        TestBackend::Json body = {{"grant_type", "password"}, {"username", user}, {"password", "Cashier@123"}};
        const QString path = QStringLiteral("user/v1/generate-token");
        const DioResult signIn = runTask(dio.postWithoutToken(body, path));
        ASSERT_EQ(signIn.statusCode(), 200);
        auto& registry = Registry::instance();
        t.auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(t.auth);
        t.auth->setAccessToken(QString::fromStdString(signIn.data()["data"]["access_token"].get<std::string>()));
        t.auth->userId = QString::fromLatin1(userId);
        t.auth->deviceId = QString::fromLatin1(device);
        t.auth->companyCode = QStringLiteral("C101");
        t.auth->branchCode = QStringLiteral("B01");
        t.auth->merchantId = QStringLiteral("101");
        t.auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        t.home = registry.put<HomeController>(new HomeController());
        t.terminal = new CountingTerminal();
        registry.put<TerminalController>(t.terminal);
        t.terminal->terminalId = QString::fromLatin1(terminalId);
        t.terminal->terminalNameEnglish = QString::fromUtf8(name);
        t.terminal->terminalNameArabic = QString::fromUtf8(arabic);
        t.terminal->cashierName = QString::fromUtf8(cashier);
        CurrentShift current;
        current.posShiftManagementId = QString::fromLatin1(shift);
        t.terminal->currentShift = current;
        Till* self = &t;
        t.auth->notificationSocket()->onText = [self](const QString& text) {
            if (!text.isEmpty()) self->inbox << text;
        };
        runTask(t.auth->connectSocket());
    }
};
