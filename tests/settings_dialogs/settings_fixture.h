/*
 * Builds a fresh settings file, backend and set of controllers for each test, and afterwards
 * clears the process-wide instances that point into the fixture. Tests place a printer list in the
 * settings with storeList, act through a controller or by tapping widgets, and read the result
 * back with stored. The widget helpers work on the top dialog and first let pending events run, so
 * they see the dialog as it stands after the last action. Widget pointers should be fetched again
 * after each tap, because a rebuilt region deletes its old content.
 */
#pragma once

// A signed-in cashier against the test backend with the settings in a
// temporary folder, the application, session and home controllers of a run,
// and a real window whose dialog and toast hosts show the settings and
// printer dialogs in the language a test picks.

#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/services/app_flags.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/model/printer_model.h"
#include "platform/connectivity.h"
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

// GoogleTest picks this up when a comparison fails and prints the text in quotes. It is inline
// because several test sources include this header.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The widget feedback that also writes down each toast and two-button alert.
class SettingsFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    // The text and its failed mark are added together, so the same index in both lists means the
    // same toast. Toasts of every type land in okToasts, and the real toast is still shown.
    void showOKtoast(const OkToast& toast) override {
        okToasts << (toast.title + " / " + toast.text);
        failed << (toast.type == ToastType::FAILED);
        WidgetFeedback::showOKtoast(toast);
    }
    void showAlert(const TwoButtonAlert& alert) override {
        alerts << (alert.title + " / " + alert.text);
        // Keeps the whole alert, of which the line above records only the title and text.
        lastAlert = alert;
        WidgetFeedback::showAlert(alert);
    }
    // Unlike the two methods above, this does not pass the call on: the text is only recorded and
    // the task finishes at once, so a caller awaiting it is not held up.
    QCoro::Task<> showToast(const QString& text) override {
        snacks << text;
        co_return;
    }
    // Relies on both lists having equal length, which holds as long as they are filled and cleared
    // together.
    QStringList failedToasts() const {
        QStringList out;
        for (int i = 0; i < okToasts.size(); ++i)
            if (failed[i]) out << okToasts[i];
        return out;
    }
    // Lets a test look at only what follows. The last alert is not reset.
    void clear() {
        okToasts.clear();
        failed.clear();
        alerts.clear();
        snacks.clear();
    }
    QStringList okToasts;
    QList<bool> failed;
    QStringList alerts;
    QStringList snacks;
    TwoButtonAlert lastAlert;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, yet TearDown still runs. The pointers not
        // reached by then are null, which is why some of the code below tests them.
        ASSERT_TRUE(dir.isValid());
        // Comes before anything that could read or write a setting, so that the test works on its
        // own file.
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        Connectivity::setInstance(&connectivity);
        Navigation::setInstance(&navigation);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Registry::instance().reset();
        auto& registry = Registry::instance();

        const TestBackend::Json signIn = {
            {"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        // The token comes from a real sign-in request, so the backend address has to be set before
        // this point.
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        auth = registry.putPermanent<AuthController>(new AuthController());
        // The auth controller becomes the session before it is given its token and ids. The
        // company code set here is the one the category request sends.
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        language = registry.putPermanent<LanguageController>(new LanguageController());
        common = registry.putPermanent<CommonController>(new CommonController());
        common->isOnline = true;
        common->isMobile = false;
        home = registry.put<HomeController>(new HomeController());
        payment = ensureRegistered<PaymentController>();
        // The source reads the member at each call, so a test can change systemPrinters between
        // two discoveries. It holds this fixture, so TearDown has to remove it.
        HomeController::setSystemPrinterSource([this]() -> std::optional<QStringList> { return systemPrinters; });

        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        setWindow(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        // Needs the window and both hosts, so it is made after them.
        widgets = std::make_unique<SettingsFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        setAppIsMobileQuery([this] { return phone; });
        // English is the starting language of each test; the language controller must exist by now
        // to receive its id.
        useLanguage("en_EN");
    }

    void TearDown() override {
        // Closes stacked dialogs one by one until none is left. The pointer is null when SetUp
        // stopped early.
        while (dialogs && dialogs->closeTop()) {
        }
        flush();
        // A reply that arrived after the lines below would find its controllers and the backend
        // gone, so running transfers must end first.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        HomeController::setSystemPrinterSource({});
        setAppIsMobileQuery({});
        ViewMetrics::setWindowSizeOverride(QSize());
        // Has to run before the registry is reset, because it writes to the language controller
        // held there.
        useLanguage("ar_SA");
        Registry::instance().reset();
        // The instances cleared from here on point at objects that do not outlive the test, such
        // as the connectivity and navigation members.
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        Connectivity::setInstance(nullptr);
        // The store lets go of the file before the temporary folder is deleted along with the
        // fixture.
        SettingsStore::useFile(QString());
        backend.reset();
    }

    // The override and the real size are set together: sizes computed from the metrics would
    // otherwise not match the window they are shown in.
    void setWindow(QSize size) {
        window.resize(size);
        window.show();
        ViewMetrics::setWindowSizeOverride(size);
    }

    // Changes the locale, the translations, the language id sent to the backend and the layout
    // direction as one. Changing only some would give, for example, Arabic texts in a
    // left-to-right layout. Any right-to-left locale gets id 3, any other gets 1.
    void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        if (language) language->languageId = AppLocale::isRightToLeft(locale) ? 3 : 1;
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    // The stored printer list.
    static void storeList(const Json& list) {
        // Writes past the controllers, so one that has already loaded a list has to load it again,
        // by getSavedPrinters or by opening the dialog.
        SettingsStore::instance().setString(QString::fromLatin1(printer_list::kSettingsKey), wire::dump(list));
    }
    static Json stored() {
        // Decodes the setting anew at each call, so it shows what was really stored and not what a
        // controller holds in memory.
        return printer_list::decode(SettingsStore::instance().string(QString::fromLatin1(printer_list::kSettingsKey)));
    }
    // A stored system printer record.
    static Json record(const char* name, const char* defaultFlag, const char* barcode = "N",
                       Json categories = Json::array(), const char* width = "370") {
        // Starting from the model gives the record the keys that toJson writes; the width and
        // categories are then set on the JSON itself. record("Front", "Y") has "Front" as name and
        // address, width "370", no barcode flag and no categories.
        PrinterModel model;
        model.printerName = model.printerIp = QString::fromLatin1(name);
        model.printerType = QStringLiteral("WMP");
        model.printerPort = QStringLiteral("");
        model.defaultFlag = QString::fromLatin1(defaultFlag);
        model.isBarcodePrinter = QString::fromLatin1(barcode);
        Json r = model.toJson();
        r["paperWidth"] = width;
        r["categoryids"] = std::move(categories);
        return r;
    }
    static QStringList texts(const Json& list, const char* key) {
        QStringList out;
        for (const Json& r : list) out << printer_list::text(r, key);
        return out;
    }

    // Lets rebuilt regions go: the content they replaced is deleted later.
    static void flush() {
        // Processing events does not by itself deliver deletions requested with deleteLater at
        // this level, so these are sent explicitly. The last call handles whatever the deletions
        // set off.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Returns null when no dialog is open, which find and findAll pass on as null and as an empty
    // list.
    QWidget* page() {
        flush();
        return dialogs->topContent();
    }
    // Gives the first match whether it is visible or not; use findAll when hidden widgets must not
    // count.
    template <typename W = QWidget> W* find(const QString& name) {
        QWidget* p = page();
        return p ? p->findChild<W*>(name) : nullptr;
    }
    template <typename W = QWidget> QList<W*> findAll(const QString& name) {
        QWidget* p = page();
        QList<W*> out;
        if (!p) return out;
        // Visibility is judged relative to the dialog's content, so only a widget hidden within
        // the dialog is left out.
        for (W* w : p->findChildren<W*>(name))
            if (w->isVisibleTo(p)) out << w;
        return out;
    }
    // Waits for the top dialog to be the one of that name.
    bool waitForDialog(const QString& name) {
        // The count must be 1 as well, so a dialog left open beneath the new one makes the wait
        // fail.
        return waitUntil([&] { return find(name) != nullptr && dialogs->count() == 1; });
    }
    void tap(const QString& name) {
        QWidget* w = find(name);
        // The assertion leaves only this helper; the test records the failure and goes on with its
        // next line.
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    static void tapWidget(QWidget* w) {
        // Clicks the centre, then lets the effects settle. The click may have closed the dialog,
        // so the widget may no longer exist afterwards.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    void tapOutside() {
        QWidget* p = dialogs->topContent();
        ASSERT_TRUE(p);
        // Aims at the content's parent, 2 pixels in from the left and bottom edges: (2, 766) in a
        // window of 1366 by 768.
        QTest::mouseClick(p->parentWidget(), Qt::LeftButton, {}, QPoint(2, window.height() - 2));
        flush();
    }
    // The texts shown in the top dialog, in the order they were made.
    QStringList shownTexts() {
        QWidget* p = page();
        QStringList out;
        if (!p) return out;
        for (TextView* t : p->findChildren<TextView*>())
            if (t->isVisibleTo(p)) out << t->text();
        return out;
    }
    // The x of a widget's centre in the window.
    int centreX(QWidget* w) { return w->mapTo(&window, w->rect().center()).x(); }

    static QString galleryPath(const QString& name) {
        return galleryDir() + "/" + name + ".png";
    }
    void saveGallery(const QString& name) {
        // Lets pending rebuilds finish, so the picture shows the final state. The whole window is
        // grabbed, not just the dialog.
        flush();
        EXPECT_TRUE(window.grab().save(galleryPath(name)));
    }

    // Declared first and so destroyed last, after the members that might still use the folder.
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    ManualConnectivity connectivity;
    RecordingNavigation navigation;
    // These controllers are handed to the registry, and the fixture does not delete them.
    AuthController* auth = nullptr;
    LanguageController* language = nullptr;
    CommonController* common = nullptr;
    HomeController* home = nullptr;
    PaymentController* payment = nullptr;
    // An empty list means no printers are installed; no value means that the listing failed.
    std::optional<QStringList> systemPrinters = QStringList();
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    // Declared after the window it refers to, so it is destroyed before it.
    std::unique_ptr<SettingsFeedback> widgets;
    // Answers the application's mobile query. The common controller has its own flag, so a test
    // that changes the layout sets both.
    bool phone = false;
};
