#include "modules/authentication/screens/login_screen.h"
#include "shell_fixture.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "common/components/text_view.h"
#include "common/crenn/store_startup.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "platform/file_lock.h"
#include "platform/navigator.h"
#include "platform/toast_host.h"
#include "utils/theme_settings/app_theme.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

TEST_F(ShellTest, StartUpRunsItsStepsInOrderAndOpensTheInitialRouteInArabic) {
    auto& registry = Registry::instance();
    QStringList steps;
    QString homeAtAdapters;
    bool commonBeforeAdapters = false, languageBeforeRoot = true;
    start(QSize(1024, 768), [&](const QString& step) {
        steps << step;
        if (step == "record adapters") {
            commonBeforeAdapters = registry.isCreated<CommonController>();
            homeAtAdapters = boxStoreHome();
        }
        if (step == "root") languageBeforeRoot = registry.isRegistered<LanguageController>();
    });

    EXPECT_EQ(steps,
              (QStringList{"view", "register core controller", "documents folder", "box store",
                           "core controller", "record adapters", "sale recovery", "root", "form factor", "initial route"}));
    // The store's home is set before the adapters are registered; its folder
    // holds only the till's lock until a box opens.
    const QString home = QDir::toNativeSeparators(dir.filePath("Documents") + "/offline_database.crenn");
    EXPECT_EQ(homeAtAdapters, home);
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"till.instance"});
    EXPECT_TRUE(commonBeforeAdapters);
    EXPECT_FALSE(languageBeforeRoot);

    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->navigator()->currentRoute(), "/initial");
    auto* screen = qobject_cast<InitialLoadingScreen*>(root->navigator()->currentScreen());
    ASSERT_NE(screen, nullptr);

    // The root registers HomeController without making it; the initial
    // route's binding makes the four controllers of the run.
    EXPECT_TRUE(registry.isRegistered<HomeController>());
    EXPECT_FALSE(registry.isCreated<HomeController>());
    EXPECT_TRUE(registry.isCreated<LanguageController>());
    EXPECT_TRUE(registry.isCreated<ThemeController>());
    EXPECT_TRUE(registry.isCreated<AuthController>());
    EXPECT_TRUE(registry.isCreated<CustomerScreenController>());

    auto* common = registry.find<CommonController>();
    EXPECT_EQ(common->appVersion, "3.7.5");
    ASSERT_NE(common->tabController, nullptr);
    EXPECT_EQ(common->tabController->length(), 2);
    EXPECT_TRUE(common->isOnline);

    // No stored language: Arabic, right to left; no stored theme: light.
    EXPECT_EQ(appLocale(), "ar_SA");
    EXPECT_EQ(Translator::instance().fallbackLocale(), "ar_SA");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(root->isRightToLeft());
    EXPECT_EQ(trKey("ok_label"), "موافق");
    EXPECT_TRUE(registry.find<ThemeController>()->isLightTheme());
    EXPECT_EQ(AppTheme::instance().mode(), ThemeMode::Light);
}

TEST_F(ShellTest, StartingAgainUsesTheSameStoreFolder) {
    start();
    const QString first = boxStoreHome();
    stop();
    start();
    EXPECT_EQ(boxStoreHome(), first);
}

// A till started again in this process on another documents folder keeps
// what it stores in its own folder, whatever the earlier run left open.
TEST_F(ShellTest, ATillStartedAgainOnAnotherFolderStoresItsRecordsThere) {
    const auto namedSundry = [](const char* name) {
        BillSundryListResponseModel sundry;
        sundry.sundryName = QString::fromLatin1(name);
        return sundry;
    };
    ASSERT_NE(start(), nullptr);
    runTask(replaceStoredSundries({namedSundry("Old charge"), namedSundry("Old discount")}, "7"));
    // Read as an order's build reads them: the box stays open.
    ASSERT_EQ(runTask(storedSundries("7")).size(), 2);
    stop();

    QTemporaryDir otherDocuments;
    ASSERT_TRUE(otherDocuments.isValid());
    StartOptions options;
    options.documentsDir = otherDocuments.filePath("Documents");
    root = runTask(startApplication(options));
    ASSERT_NE(root, nullptr);
    runTask(replaceStoredSundries({namedSundry("Service charge")}, "7"));
    const QList<BillSundryListResponseModel> stored = runTask(storedSundries("7"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].sundryName, "Service charge");
    stop();
    runTask(Crenn().closeAll());
}

TEST_F(ShellTest, ASecondTillOnTheSameStoreIsRefusedBeforeAnythingIsOpened) {
    // Another till runs on this user's store.
    const QString home = storeHomeIn(dir.filePath("Documents"));
    ASSERT_TRUE(QDir().mkpath(home));
    auto other = std::make_unique<ExclusiveFileLock>(tillLockPathIn(home));
    ASSERT_TRUE(other->tryLock(nullptr));

    QStringList steps;
    StartOptions options;
    options.documentsDir = dir.filePath("Documents");
    options.onStep = [&](const QString& step) { steps << step; };
    QString refusal;
    try {
        delete runTask(startApplication(options));
    } catch (const AnotherTillRunningError& e) {
        refusal = e.text();
    }
    EXPECT_EQ(refusal, anotherTillRunningText(AppLocale::deviceLocale()));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(steps.last(), "box store");
    EXPECT_FALSE(Registry::instance().isCreated<CommonController>());
    EXPECT_TRUE(boxStoreHome() != home);
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"till.instance"});

    // Once the other till has ended, this one starts and keeps the store for itself.
    other.reset();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(boxStoreHome(), home);
    ExclusiveFileLock third(tillLockPathIn(home));
    EXPECT_FALSE(third.tryLock(nullptr));
    EXPECT_TRUE(third.heldByAnother());
}

TEST(StartUpRefusal, TheSecondTillMessageIsInTheDeviceLanguage) {
    const auto tables = Languages::keys();
    const QString english = tables["en_EN"].value("another_till_running_label");
    const QString arabic = tables["ar_SA"].value("another_till_running_label");
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(arabic.isEmpty());
    struct Case {
        const char* locale;
        QString text;
    };
    for (const Case& c : {Case{"en_US", english}, Case{"en_GB", english}, Case{"ar_SA", arabic},
                          Case{"ar_EG", arabic}, Case{"fr_FR", arabic}, Case{"C", arabic}})
        EXPECT_EQ(anotherTillRunningText(c.locale), c.text) << c.locale;
}

TEST_F(ShellTest, FormFactorIsDecidedFromTheShortestSideBeforeTheFirstScreen) {
    struct Case {
        QSize size;
        bool mobile;
    };
    for (const Case& c : {Case{{1024, 768}, false}, Case{{800, 550}, true}, Case{{551, 900}, false},
                          Case{{550, 800}, true}, Case{{900, 551}, false}}) {
        std::optional<bool> atFirstScreen;
        start(c.size, [&](const QString& step) {
            if (step == "initial route")
                atFirstScreen = Registry::instance().find<CommonController>()->isMobile;
        });
        ASSERT_TRUE(atFirstScreen.has_value());
        EXPECT_EQ(*atFirstScreen, c.mobile) << c.size.width() << "x" << c.size.height();
        stop();
    }
}

// After the start the form factor follows the window: a resize is applied
// once the window has kept its size for a moment, a change is announced once,
// and the same rule decides (550 and less is mobile).
TEST_F(ShellTest, TheFormFactorFollowsTheWindowOnceAResizeSettles) {
    start(QSize(1024, 768));
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    auto* common = Registry::instance().find<CommonController>();
    ASSERT_FALSE(common->isMobile);
    int switches = 0;
    QObject::connect(common, &Controller::updated, root, [&](const QStringList& tags) {
        if (tags.contains("layout-switch")) ++switches;
    });
    const auto resize = [&](QSize size) {
        root->resize(size);
        EXPECT_EQ(root->size(), size);
    };
    // A window whose edge is being dragged: nothing changes until it rests.
    common->layoutSettleMs = 60 * 60 * 1000;
    resize({500, 800});
    resize({1024, 700});
    resize({550, 900});
    QCoreApplication::processEvents();
    EXPECT_TRUE(common->isLayoutPending());
    EXPECT_FALSE(common->isMobile);
    EXPECT_EQ(switches, 0);
    common->settleLayout();
    EXPECT_TRUE(common->isMobile);
    EXPECT_EQ(switches, 1);

    // The settling time runs on the event loop.
    common->layoutSettleMs = CommonController::kLayoutSettleMs;
    resize({540, 900}); // the same side: nothing to announce
    ASSERT_TRUE(waitUntil([&] { return !common->isLayoutPending(); }));
    EXPECT_EQ(switches, 1);
    resize({551, 900});
    ASSERT_TRUE(waitUntil([&] { return !common->isLayoutPending(); }));
    EXPECT_FALSE(common->isMobile);
    EXPECT_EQ(switches, 2);
}

TEST_F(ShellTest, LanguageAndThemeChoicesAreRememberedAcrossARestart) {
    start();
    auto* language = Registry::instance().find<LanguageController>();
    auto* theme = Registry::instance().find<ThemeController>();
    runTask(language->updateToEnglish());
    runTask(theme->updateThemeStatus());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(AppTheme::instance().mode(), ThemeMode::Dark);
    stop();

    // Between runs the device locale is in force again until the stored one applies.
    setAppLocale("fr_FR");
    AppTheme::instance().setMode(ThemeMode::System);
    start();
    language = Registry::instance().find<LanguageController>();
    theme = Registry::instance().find<ThemeController>();
    EXPECT_EQ(language->languageId, 1);
    EXPECT_EQ(appLocale(), "en_US");
    EXPECT_EQ(trKey("ok_label"), "Ok");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(theme->isLightTheme());
    EXPECT_EQ(AppTheme::instance().mode(), ThemeMode::Dark);
    EXPECT_TRUE(AppTheme::instance().isDark());

    runTask(language->switchLanguage());
    runTask(theme->updateThemeStatus());
    stop();
    start();
    EXPECT_EQ(Registry::instance().find<LanguageController>()->languageId, 3);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(Registry::instance().find<ThemeController>()->isLightTheme());
}

TEST_F(ShellTest, AFirstConnectivityEventOfNoneShowsTheOfflineToastAfterStartUp) {
    connectivity.set({ConnectivityKind::None});
    start();
    auto* common = Registry::instance().find<CommonController>();
    EXPECT_TRUE(common->isOnline); // until the debounced event arrives
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(feedback.calls().first().title, "انت غير متصل بالإنترنت ");
    EXPECT_EQ(feedback.calls().first().type, ToastType::FAILED);
}

// Writes a box of three records into home and changes one byte of its first
// record: damage that intact records follow.
void writeDamagedBox(const QString& home, const QString& name) {
    qint64 firstLength = 0;
    {
        CrennImpl writer;
        writer.init(home);
        auto box = runTask(writer.openBox(name));
        for (qint64 k = 0; k < 3; ++k) runTask(box->put(k, CrennValue(QStringLiteral("record %1").arg(k))));
        firstLength = box->keystore().get(qint64(0))->length;
        runTask(box->close());
    }
    QFile file(home + "/" + name + ".crenn");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[firstLength - 6] = char(bytes[firstLength - 6] ^ 0x20);
    file.seek(0);
    file.write(bytes);
}

// A box found damaged where it opens (at sign-in or in a sale) is mended
// without a word on the console alone: the cashier is told once, in the
// language of the till, that stored data was damaged and kept aside.
TEST_F(ShellTest, DamagedStoredDataIsToldToTheCashierOnceInTheTillsLanguage) {
    const QString home = storeHomeIn(dir.filePath("Documents"));
    ASSERT_TRUE(QDir().mkpath(home));
    writeDamagedBox(home, "orderinit501");
    writeDamagedBox(home, "pay-init-box501");
    start();
    auto told = [&] {
        QStringList texts;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) texts << c.title + " / " + c.text;
        return texts;
    };
    const QString arabic = "خطأ / " + trKey("stored_data_damaged_label");
    ASSERT_EQ(arabic, "خطأ / تلف جزء من البيانات المخزنة. تم حفظ الجزء التالف جانبًا والإبقاء على السجلات السليمة.");

    auto box = runTask(Crenn().openBox("orderinit501"));
    EXPECT_EQ(box->length(), 2);
    EXPECT_EQ(told(), QStringList{arabic});
    runTask(box->close());
    box = runTask(Crenn().openBox("orderinit501"));
    EXPECT_EQ(told(), QStringList{arabic});
    EXPECT_EQ(QDir(home).entryList({"orderinit501.damaged-*"}, QDir::Files).size(), 1);

    setAppLocale("en_US");
    feedback.clear();
    runTask(Crenn().openBox("pay-init-box501"));
    EXPECT_EQ(told(), QStringList{"Error / Some stored data was damaged. The damaged part was kept aside and the "
                                  "intact records were kept."});
    runTask(Crenn().closeAll());
}

// The texts of the toasts the window shows: title and text of each.
QStringList windowToasts(const QorvelPos& window) {
    QStringList shown;
    for (QWidget* toast : window.toastHost()->toasts()) {
        const auto* title = toast->findChild<TextView*>("toastTitle");
        const auto* text = toast->findChild<TextView*>("toastText");
        if (title && text && toast->isVisible()) shown << title->text() + " / " + text->text();
    }
    return shown;
}

// The start-up pass opens the intents box before any window exists: damage
// found there is told on the till's own window once it shows, once, in the
// till's language, and mirrored in Arabic.
TEST_F(ShellTest, DamageMetBeforeTheWindowIsToldOnTheWindowOnceItShows) {
    const QString home = storeHomeIn(dir.filePath("Documents"));
    ASSERT_TRUE(QDir().mkpath(home));
    const struct {
        bool english;
        QString toast;
        Qt::LayoutDirection direction;
    } cases[] = {
        {false, "خطأ / تلف جزء من البيانات المخزنة. تم حفظ الجزء التالف جانبًا والإبقاء على السجلات السليمة.",
         Qt::RightToLeft},
        {true, "Error / Some stored data was damaged. The damaged part was kept aside and the intact records were kept.",
         Qt::LeftToRight},
    };
    // The window's own toasts, not the recorded ones.
    Feedback::setInstance(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Arabic");
        if (c.english) {
            start();
            runTask(Registry::instance().find<LanguageController>()->updateToEnglish());
            stop();
        }
        runTask(Crenn().closeAll());
        writeDamagedBox(home, "salesteps");
        start();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(windowToasts(*root).isEmpty()); // no window showing yet
        root->show();
        ASSERT_TRUE(waitUntil([&] { return !windowToasts(*root).isEmpty(); }));
        EXPECT_EQ(windowToasts(*root), QStringList{c.toast});
        EXPECT_EQ(root->toastHost()->toasts().first()->layoutDirection(), c.direction);
        EXPECT_EQ(QDir(home).entryList({"salesteps.damaged-*"}, QDir::Files).size(), c.english ? 2 : 1);
        // Shown again, the window has nothing more to tell.
        root->hide();
        root->toastHost()->dismissAll();
        root->show();
        EXPECT_TRUE(root->toastHost()->toasts().isEmpty());
        stop();
    }
}

} // namespace
