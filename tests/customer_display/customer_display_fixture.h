/*
 * Gives a test a shown 1366 by 768 window with toast and dialog hosts, newly made controllers in
 * the registry, and doubles behind the process-wide instances. Picture text put in the store
 * reaches the controller's list through carosalImageFromLocal, which both storePictures and the
 * recording push run. Tests look widgets up by object name in the top dialog, tap them, and
 * compare the controller, the stored text and the recorded pushes. Lookups and taps drain the
 * event queue, so a test sees the dialogs after pending closes and deletions.
 */
#pragma once

// The customer display's settings on a real window: a temporary settings
// store, the system file picker replaced by a recording double, and a session
// holder that writes down every push of the display feed together with the
// picture list the push reads from the store.

#include "settings_dialogs/settings_fixture.h"

#include "common/components/common_drop_down_tile.h"
#include "common/components/image_picker_alert.h"
#include "common/components/image_slider.h"
#include "common/models/picked_images.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/customerscreen/screen/sub_screens/customer_settings.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "platform/file_picker.h"

#include <QImage>
#include <QMenu>

// A session holder whose feed push only writes down what it would send: the
// stored picture text and the list the push reloads from it.
class PushRecordingAuth : public AuthController {
public:
    void onInit() override {}
    // The count and the stored text are written before the first suspension, the list size only
    // after the reload. With no controller registered, listSizeAtPush therefore stays shorter than
    // storedAtPush.
    QCoro::Task<> showPresentationDataCustomer() override {
        ++pushes;
        // The marker tells a key that was never written from one stored as empty text.
        storedAtPush << SettingsStore::instance().string(CustomerScreenController::kImagesKey).value_or("(absent)");
        // A guarded pointer, because the controller can be deleted while the reload is suspended;
        // it is tested again before its list is read.
        QPointer<CustomerScreenController> screen = Registry::instance().find<CustomerScreenController>();
        if (!screen) co_return;
        co_await screen->carosalImageFromLocal();
        if (screen) listSizeAtPush << int(screen->carosalImages.size());
    }
    int pushes = 0;
    QStringList storedAtPush;
    QList<int> listSizeAtPush;
};

// googletest builds a new fixture for each test, but the registry, the store's file, the locale
// and the set instances belong to the process, so what SetUp installs there has to be undone in
// TearDown.
class CustomerDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Comes before the controllers are made, so whatever they read at start comes from this
        // test's folder.
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Navigation::setInstance(&navigation);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Registry::instance().reset();
        auto& registry = Registry::instance();
        auth = new PushRecordingAuth();
        // Registered under the base type, so code that looks up AuthController gets the recording
        // double.
        registry.putPermanent<AuthController>(auth);
        Session::setInstance(auth);
        auth->isPresentationEnabled = true;
        auth->displays = QStringList({QStringLiteral("Till"), QStringLiteral("Customer")});
        language = registry.putPermanent<LanguageController>(new LanguageController());
        common = registry.putPermanent<CommonController>(new CommonController());
        common->isOnline = true;
        common->isMobile = false;
        // The till is in English before the display settings start, so
        // they start in it.
        useLanguage("en_EN");
        controller = registry.putPermanent<CustomerScreenController>(new CustomerScreenController());
        auto recording = std::make_unique<RecordingFilePicker>();
        // The raw pointer is taken before the move empties the unique_ptr; it is good until
        // TearDown replaces the picker.
        picker = recording.get();
        FilePicker::setInstance(std::move(recording));
        // Reads secondDisplay at each call, so a test can change or empty it midway. The lambda
        // holds this and must be cleared before the fixture goes.
        CustomerScreenController::setDisplaySizeSource([this] { return secondDisplay; });

        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        window.resize(QSize(1366, 768));
        window.show();
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<SettingsFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        setAppIsMobileQuery([] { return false; });
    }

    void TearDown() override {
        // dialogs is still null if SetUp stopped at its first assertion, since googletest runs
        // TearDown even then.
        while (dialogs && dialogs->closeTop()) {
        }
        // Deletes the closed dialogs while the controllers they may refer to still exist.
        flush();
        CustomerScreenController::setDisplaySizeSource({});
        FilePicker::setInstance(nullptr);
        setAppIsMobileQuery({});
        ViewMetrics::setWindowSizeOverride(QSize());
        // The controllers go first: a display that follows the till's
        // language would push through a session holder about to go.
        Registry::instance().reset();
        // The reset has dropped the controller, and useLanguage would otherwise write languageId
        // through a dangling pointer.
        language = nullptr;
        useLanguage("ar_SA");
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        SettingsStore::useFile(QString());
    }

    void useLanguage(const char* locale) {
        const QString name = QString::fromLatin1(locale);
        setAppLocale(name);
        Translator::instance().setLocale(name);
        // Keeps the controller's id in step with the locale: "ar_SA" gives 3, "en_EN" gives 1.
        // Before the controller is registered this step is skipped.
        if (language) language->languageId = AppLocale::isRightToLeft(name) ? 3 : 1;
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(name) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    // A picture file of that name in the test's folder, in a colour of its own.
    QString pictureFile(const QString& name, QColor color = QColor(Qt::darkCyan)) {
        const QString path = dir.filePath(name);
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(color);
        // The image format follows the name's suffix, so the name needs one Qt can write, such as
        // ".png". EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    PickedFile picked(const QString& name, QColor color = QColor(Qt::darkCyan)) {
        return {pictureFile(name, color), name};
    }
    // A text file that is no picture.
    PickedFile notAPicture(const QString& name) {
        const QString path = dir.filePath(name);
        // The file is closed, and its text written out, when this local goes at the return.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
        return {path, name};
    }
    static PickedImages record(const PickedFile& file, qint64 id) {
        PickedImages picture;
        picture.imageUrl = file.path;
        picture.imageName = file.name;
        picture.id = id;
        return picture;
    }
    // Stores count pictures ("p1.png" ...) as one pick each and loads them.
    QList<PickedImages> storePictures(int count) {
        // Colours repeat after five: i = 5 makes p6.png with id 6 in the first colour again.
        static const QColor colours[] = {QColor(0xE5, 0x73, 0x73), QColor(0x64, 0xB5, 0xF6), QColor(0x81, 0xC7, 0x84),
                                         QColor(0xFF, 0xD5, 0x4F), QColor(0xBA, 0x68, 0xC8)};
        QList<PickedImages> list;
        for (int i = 0; i < count; ++i)
            list << record(picked(QStringLiteral("p%1.png").arg(i + 1), colours[i % 5]), i + 1);
        storedText(pickedImagesToJson(list));
        runTask(controller->carosalImageFromLocal());
        return list;
    }
    static void storedText(const QString& text) {
        SettingsStore::instance().setString(CustomerScreenController::kImagesKey, text);
    }
    static std::optional<QString> stored() {
        return SettingsStore::instance().string(CustomerScreenController::kImagesKey);
    }
    // A missing name still takes a place, so positions match the list; idsOf does the same with
    // -1.
    static QStringList namesOf(const QList<PickedImages>& list) {
        QStringList out;
        for (const PickedImages& p : list) out << p.imageName.value_or("(none)");
        return out;
    }
    static QList<qint64> idsOf(const QList<PickedImages>& list) {
        QList<qint64> out;
        for (const PickedImages& p : list) out << p.id.value_or(-1);
        return out;
    }

    // processEvents alone may leave deleteLater objects waiting, so their deletion is sent
    // explicitly; the last pass handles events that the deletions post.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QWidget* page() {
        flush();
        return dialogs->topContent();
    }
    // Null means either no open dialog or no such child. Hidden children are found too, unlike in
    // findAll.
    template <typename W = QWidget> W* find(const QString& name) {
        QWidget* p = page();
        return p ? p->findChild<W*>(name) : nullptr;
    }
    template <typename W = QWidget> QList<W*> findAll(const QString& name) {
        QWidget* p = page();
        QList<W*> out;
        if (!p) return out;
        // Visibility is judged relative to the dialog's content, so only widgets hidden within it
        // are left out.
        for (W* w : p->findChildren<W*>(name))
            if (w->isVisibleTo(p)) out << w;
        return out;
    }
    bool onlyDialog(const char* name) {
        return waitUntil([&] { return find(QString::fromLatin1(name)) != nullptr && dialogs->count() == 1; });
    }
    // A failed assertion leaves only this helper; the calling test goes on unless it checks for
    // fatal failures.
    void tap(const QString& name) {
        QWidget* w = find(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    static void tapWidget(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    void tapOutside() {
        QWidget* p = dialogs->topContent();
        ASSERT_TRUE(p);
        // Clicks the widget around the content near the bottom left corner: with a height of 768
        // the point is (2, 766).
        QTest::mouseClick(p->parentWidget(), Qt::LeftButton, {}, QPoint(2, window.height() - 2));
        flush();
    }
    // The numbers shown over the pictures of the open dialog's list.
    QStringList numbersShown(const char* name = "pictureNumber") {
        QStringList out;
        for (TextView* t : findAll<TextView>(QString::fromLatin1(name))) out << t->text();
        return out;
    }
    // Window coordinates make widgets with different parents comparable, for instance to check
    // their order in either layout direction.
    int centreX(QWidget* w) { return w->mapTo(&window, w->rect().center()).x(); }
    void saveGallery(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryDir() + "/" + name + ".png"));
    }

    QTemporaryDir dir;
    RecordingNavigation navigation;
    // The raw pointers here are borrowed: the registry holds the controllers, the window its two
    // hosts, and FilePicker the picker.
    PushRecordingAuth* auth = nullptr;
    LanguageController* language = nullptr;
    CommonController* common = nullptr;
    CustomerScreenController* controller = nullptr;
    RecordingFilePicker* picker = nullptr;
    std::optional<QSize> secondDisplay = QSize(1920, 1080);
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    // Declared after window, so it is destroyed first, while the window and hosts it was given
    // still exist.
    std::unique_ptr<SettingsFeedback> widgets;
};
