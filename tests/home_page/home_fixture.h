/*
 * SetUp replaces the process-wide services (settings, credentials, connectivity, navigation,
 * registry, session, feedback) with test instances, then builds the controllers and last the
 * window with its hosts, since each step uses what came before. A test acts through the sign-in
 * and tap helpers, waits with waitUntil, and reads the outcome from the widgets or from what the
 * recording classes wrote down. Several of those services hold bare pointers to fixture members,
 * so TearDown first lets running work finish and then detaches them before the members are
 * destroyed.
 */
#pragma once

// A till on a desktop window against the test backend: the session holder,
// the application, language, theme and terminal controllers, a window whose
// dialog and toast hosts show the home page's dialogs, the settings and box
// store in a temporary folder and an in-memory credential store. Two saved
// cashiers: cashier1 (no open day) and cashier2 (an open day on Counter 2).

#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/app_flags.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/connectivity.h"
#include "platform/credential_store.h"
#include "platform/dialog_host.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest picks this overload up by argument lookup, so a failed comparison prints readable
// text instead of a list of characters. It has to be visible before the assertions that compare
// strings.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The widget feedback that also writes down each failed toast.
class HomeFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    void showOKtoast(const OkToast& toast) override {
        // An entry is title and text joined, so "Sync" with "No network" is kept as "Sync / No
        // network". Toasts flagged isEmpty are passed on but not recorded.
        if (toast.type == ToastType::FAILED && !toast.isEmpty) failed << (toast.title + " / " + toast.text);
        if (toast.type == ToastType::SUCCESS && !toast.isEmpty) succeeded << (toast.title + " / " + toast.text);
        WidgetFeedback::showOKtoast(toast);
    }
    void showAlert(const TwoButtonAlert& alert) override {
        alerts << alert.title;
        // Only the newest alert can still be answered, because a second one overwrites it here;
        // the alerts list keeps the title of each.
        pending = alert;
        WidgetFeedback::showAlert(alert);
    }
    QStringList failed;
    QStringList succeeded;
    QStringList alerts;
    std::optional<TwoButtonAlert> pending;
};

// Counts the upload-list rebuilds it is asked for.
class SyncRecordingCommon : public CommonController {
public:
    // The base version is not called, so no lists are built and a test sees only that, and in what
    // state, they were requested.
    QCoro::Task<> generateJsonforTble() override {
        ++rebuilds;
        // What the sync entry had reset by the time it asks for the lists.
        const QString pages = !syncHistoryPage              ? QStringLiteral("none")
                              : syncHistoryPage->totalPages ? QString::number(*syncHistoryPage->totalPages)
                                                            : QStringLiteral("empty");
        // With a history page that has no totalPages, no tab controller and cleared paths this
        // reads "loaded=false pages=empty tab=-1 backup=". The three paths are joined without a
        // separator, so nothing after "backup=" means all three are empty.
        stateAtRebuild = QStringLiteral("loaded=") +
                         (isSyncHistoryLoaded ? QStringLiteral("true") : QStringLiteral("false")) +
                         QStringLiteral(" pages=") + pages + QStringLiteral(" tab=") +
                         QString::number(tabController ? tabController->index() : -1) +
                         QStringLiteral(" backup=") + backupOrdersPath + backupPaymentsPath +
                         backupReturnsPath;
        co_return;
    }
    int rebuilds = 0;
    QString stateAtRebuild;
};

// The backend's list of completed orders (the invoice list).
inline const QString kInvoiceListPath = QStringLiteral("api/auth/erp/counter/get/last/orders-details");

class HomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so it must cope with
        // members that were never set.
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        auto memory = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(std::move(memory));
        backend = startBackend();
        ASSERT_TRUE(backend);
        // The addresses come from the running backend, so it has to be started first. File names
        // are appended as they are, so the slash between must come from baseUrl().
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        InstallationSettings::instance().socketUrl =
            backend->socketBaseUrl() + QStringLiteral("notification/");
        InstallationSettings::instance().defaultLogoUrl =
            backend->baseUrl() + QStringLiteral("logo/default.png");
        InstallationSettings::instance().supportChatUrl = backend->baseUrl() + QStringLiteral("chat.html");
        Connectivity::setInstance(&connectivity);
        Navigation::setInstance(&navigation);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        AuthController::setComputerNameSource(
            [] { return std::optional<QString>(QStringLiteral("PC-TEST")); });
        // Drops controllers registered earlier in the process, so the ones put in below are the
        // ones found.
        Registry::instance().reset();
        auto& registry = Registry::instance();
        language = registry.putPermanent<LanguageController>(new LanguageController());
        registry.putPermanent<ThemeController>(new ThemeController());
        // The virtual factory is called from SetUp and not from a constructor, where a subclass's
        // override would not yet take effect.
        common = registry.putPermanent<CommonController>(makeCommon());
        common->isOnline = true;
        common->isMobile = false;
        auth = registry.putPermanent<AuthController>(makeAuth());
        Session::setInstance(auth);

        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        setWindow(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        // Takes the host pointers by value, so both hosts must exist by now.
        widgets = std::make_unique<HomeFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        setAppIsMobileQuery([] { return false; });
        // Comes after the language controller is registered, so that its languageId is set along
        // with the locale.
        useLanguage("en_EN");
    }

    void TearDown() override {
        // Closes stacked dialogs from the top until none is left; dialogs is null when SetUp
        // stopped early.
        while (dialogs && dialogs->closeTop()) {
        }
        flush();
        // A reply that arrived later would reach controllers and a backend that are about to go
        // away.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        // The store's files lie in dir, which is deleted with the fixture, so they are closed
        // first.
        runTask(Crenn().closeAll());
        setAppIsMobileQuery({});
        ViewMetrics::setWindowSizeOverride(QSize());
        // Must precede the registry reset, because it writes through the language pointer.
        useLanguage("ar_SA");
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        Connectivity::setInstance(nullptr);
        AuthController::setComputerNameSource([] { return std::optional<QString>(QStringLiteral("PC")); });
        CredentialStore::setInstance(nullptr);
        SettingsStore::useFile(QString());
        backend.reset();
    }

    // The application controller of the run; a test may hand in a subclass
    // that records the steps it is asked for.
    virtual CommonController* makeCommon() { return new CommonController(); }
    virtual AuthController* makeAuth() { return new AuthController(); }

    static LoginRequestModal request(const QString& user,
                                     const QString& password = QStringLiteral("Cashier@123")) {
        LoginRequestModal r;
        r.grantType = QStringLiteral("password");
        r.username = user;
        r.password = password;
        r.fingerEnabled = QStringLiteral("N");
        r.languageId = QStringLiteral("1");
        r.rememberMe = QStringLiteral("N");
        return r;
    }

    // Signs user in with both demo cashiers saved on this PC: the other one
    // before, user by the sign-in's own save prompt.
    void signInSaved(const QString& user) {
        // For "cashier2" the other is cashier1; any name but "cashier1" gives cashier1 too.
        const QString other =
            user == QLatin1String("cashier1") ? QStringLiteral("cashier2") : QStringLiteral("cashier1");
        runTask(auth->saveUserInfo(request(other)));
        auth->savedUsers = runTask(auth->fetchSavedUserList());
        bool ok = false;
        runTask(auth->login(request(user), [&](bool success, QString, bool) { ok = success; }));
        answerPromptsUntil([&] { return ok; });
        // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(ok);
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        // Forgets the navigation made by signing in, so a test sees only its own.
        navigation.calls.clear();
    }

    // Waits for done, answering "ok" to each prompt of the sign-in meanwhile
    // (saving the user on this PC).
    bool answerPromptsUntil(const std::function<bool()>& done) {
        return waitUntil(
            [&] {
                if (done()) return true;
                if (widgets->pending) {
                    const TwoButtonAlert alert = *widgets->pending;
                    // Cleared before onOk runs, because the answer may raise the next prompt at
                    // once, and clearing afterwards would lose it. The copy keeps the callback
                    // alive meanwhile.
                    widgets->pending.reset();
                    if (alert.onOk) alert.onOk();
                }
                // Asked again because the answer itself may have completed the wait.
                return done();
            });
    }

    void setWindow(QSize size) {
        window.resize(size);
        window.show();
        // The override must match the real size, or metrics and layout would work from different
        // windows.
        ViewMetrics::setWindowSizeOverride(size);
    }

    void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        // Right-to-left locales get id 3 and others 1, so "ar_SA" gives 3 and "en_EN" gives 1. The
        // pointer is null if SetUp ended before the controllers were made.
        if (language) language->languageId = AppLocale::isRightToLeft(locale) ? 3 : 1;
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft
                                                                          : Qt::LeftToRight);
    }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    static void flush() {
        QCoreApplication::processEvents();
        // processEvents alone leaves deleteLater objects alive at this loop level, so they are
        // deleted explicitly; the second round handles what their removal posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void tapWidget(QWidget* w) {
        // w must not be null, and the click may delete it during the flush, so callers should look
        // it up again afterwards.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    // A widget of that name shown in root.
    template <typename W = QWidget> static W* shown(QWidget* root, const QString& name) {
        // Accepting null lets a test pass dialog() straight in when no dialog is open.
        if (!root) return nullptr;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root)) return w;
        return nullptr;
    }
    QWidget* dialog() {
        // Lets a closing dialog finish first, so that null reliably means none is left.
        flush();
        return dialogs->topContent();
    }
    // The texts of the shown text views under root, in the order they were made.
    static QStringList texts(QWidget* root) {
        QStringList out;
        for (TextView* t : root->findChildren<TextView*>())
            if (t->isVisibleTo(root)) out << t->text();
        return out;
    }
    // w must lie inside window. A widget 100 pixels wide at x 50 gives 99, as the centre of
    // columns 0 to 99 is rounded down to 49.
    int centreX(QWidget* w) { return w->mapTo(&window, w->rect().center()).x(); }

    static QString galleryPath(const QString& name) {
        return galleryDir() + "/" + name + ".png";
    }
    void saveGallery(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryPath(name)));
    }

    // Members are destroyed in reverse order, so the folder is removed after everything declared
    // below it is gone.
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    ManualConnectivity connectivity;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    LanguageController* language = nullptr;
    CommonController* common = nullptr;
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    // Declared after window, so it is destroyed before the window it was built on.
    std::unique_ptr<HomeFeedback> widgets;
};
