#pragma once

#include "support/test_support.h"

#include "common/services/dio_services.h"

#include "common/components/app_fonts.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/authentication/screens/password_input_text.h"
#include "platform/credential_store.h"
#include "platform/feedback.h"
#include "platform/navigator.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "platform/user_verifier.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A verifier double: what the operating system would answer.
class FakeVerifier : public UserVerifier {
public:
    bool supported = true;
    VerifyOutcome outcome = VerifyOutcome::Verified;
    int prompts = 0;
    QCoro::Task<bool> isDeviceSupported() override { co_return supported; }
    QCoro::Task<VerifyOutcome> authenticate(QString, QString, QString) override {
        ++prompts;
        co_return outcome;
    }
};

// The till's pages in a 1366 by 768 window against the backend double, with
// its own settings file, box store and in-memory credential store. The
// session holder is made by startTill, after a test has stored what an
// earlier run left (saved users).
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppFonts::install();
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
        useLanguage("ar_SA");
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        auto memory = std::make_unique<MemoryCredentialStore>();
        credentials = memory.get();
        CredentialStore::setInstance(std::move(memory));
        auto fake = std::make_unique<FakeVerifier>();
        verifier = fake.get();
        verifier->supported = false;
        UserVerifier::setInstance(std::move(fake));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        Feedback::setInstance(&feedback);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        AuthController::setComputerNameSource([] { return std::optional<QString>(QStringLiteral("PC-TEST")); });
        Registry::instance().reset();
        auto* common = new CommonController();
        common->connectivityDebounceMs = 1000000000; // the test decides whether the till is online
        common->isMobile = false;
        Registry::instance().putPermanent<CommonController>(common);
        common->isOnline = true;
        stack.resize(1366, 768);
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        navigator.setRoutes(AppPages::routes());
        navigator.attach(&stack);
        Navigation::setInstance(&navigator);
    }

    void TearDown() override {
        // A load that a sign-in started (the catalogue after landing on an
        // open day) ends against this test's backend, not the next one's.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        stack.hide();
        runTask(Crenn().closeAll());
        Navigation::setInstance(nullptr);
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        UserVerifier::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
        ViewMetrics::setWindowSizeOverride(QSize());
        useLanguage("ar_SA");
        backend.reset();
    }

    static void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Saved users as an earlier run left them: the list without passwords,
    // the passwords in the credential store.
    void saveUsers(const QList<std::pair<QString, QString>>& users, const QString& fingerFirst = QStringLiteral("N")) {
        Json list = Json::array();
        bool first = true;
        for (const auto& [name, password] : users) {
            list.push_back(Json{{"grant_type", nullptr}, {"username", name.toStdString()}, {"password", nullptr},
                                {"encPassword", nullptr}, {"encUserName", nullptr},
                                {"fingerEnabled", first ? fingerFirst.toStdString() : "N"}, {"languageId", nullptr},
                                {"rememberMe", "Y"}});
            credentials->put(AuthController::savedPasswordKey(name), password);
            first = false;
        }
        SettingsStore::instance().setString(QStringLiteral("SAVEDUSER"), QString::fromStdString(list.dump()));
    }

    // Opens the splash as the application does; the holder starts with it.
    void startTill() {
        stack.show();
        navigator.offAll(Routes::initial);
        auth = Registry::instance().find<AuthController>();
        ASSERT_TRUE(auth);
        Session::setInstance(auth);
        ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login; }));
        // The start-up has loaded the saved users.
        waitUntil([&] { return auth->isPresentationEnabled; });
        QCoreApplication::processEvents();
    }

    QWidget* screen() const { return navigator.currentScreen(); }
    template <typename T = QWidget> T* find(const QString& name) const {
        return screen() ? screen()->findChild<T*>(name) : nullptr;
    }
    QLineEdit* field(const QString& name) const {
        QWidget* w = find(name);
        return w ? w->findChild<QLineEdit*>() : nullptr;
    }
    // Clicks a named view of the current page once it is there.
    bool click(const QString& name) {
        // Visible and laid out: a page that has just opened has no size yet.
        if (!waitUntil([&] { QWidget* w = find(name); return w && w->isVisible() && w->width() > 10; }))
            return false;
        QTest::qWait(20);
        QWidget* w = find(name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
        return true;
    }
    // Empties a field as a cashier does, so the screen hears of it.
    void erase(QLineEdit* line) {
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    void type(const QString& fieldName, const QString& text) {
        QLineEdit* line = field(fieldName);
        ASSERT_TRUE(line) << fieldName.toStdString();
        line->setFocus();
        QTest::keyClicks(line, text);
    }

    // Every text that any window of the till shows now, toasts and dialogs included.
    QStringList shownTexts() const {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<QWidget*> all = top->findChildren<QWidget*>();
            all << top;
            for (QWidget* w : all) {
                if (auto* l = qobject_cast<QLineEdit*>(w)) out << l->text() << l->displayText() << l->placeholderText();
                if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
                if (auto* t = qobject_cast<TextView*>(w)) out << t->text();
            }
        }
        for (const auto& c : feedback.calls()) out << c.title << c.text;
        return out;
    }
    bool shows(const QString& secret) const {
        for (const QString& t : shownTexts())
            if (t.contains(secret)) return true;
        return false;
    }

    // The failed toasts shown, as "title / text".
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED && !c.isEmpty) out << c.title + " / " + c.text;
        return out;
    }
    QStringList successToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::SUCCESS && !c.isEmpty) out << c.title + " / " + c.text;
        return out;
    }
    QString openDialog() const { return feedback.isDialogOpen() ? feedback.lastAlert().title : QString(); }
    bool waitForDialog(const QString& titleKey) {
        return waitUntil([&] { return openDialog() == tr(titleKey.toLatin1().constData()); });
    }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }
    QList<Json> bodies(const QString& path) const {
        QList<Json> out;
        for (const auto& r : backend->requestsTo(path)) out << Json::parse(r.body.toStdString(), nullptr, false);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    MemoryCredentialStore* credentials = nullptr;
    FakeVerifier* verifier = nullptr;
    RecordingFeedback feedback;
    QStackedWidget stack;
    Navigator navigator;
    AuthController* auth = nullptr;
};
