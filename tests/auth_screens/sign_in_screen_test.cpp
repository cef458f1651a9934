#include "support/test_support.h"
#include "screens_fixture.h"

#include "common/components/widget_feedback.h"
#include "common/controllers/language_controller.h"
#include "modules/authentication/screens/forgot_password_screens.h"
#include "modules/authentication/screens/login_screen.h"
#include "modules/home/controllers/home_controller.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QDir>

namespace {

// The splash gives its place to the sign-in screen; a cashier types a name
// and password and lands on the counter list (no open day).
TEST_F(ScreensTest, PasswordSignInFromTheFormLandsOnTheCounterList) {
    startTill();
    EXPECT_EQ(navigator.stack(), QStringList{Routes::login});
    ASSERT_TRUE(find("loginForm"));
    // Validation in order: the name first, then the password.
    ASSERT_TRUE(click("loginButton"));
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing") + " / " + tr("user_is_required")});
    type("userNameField", "cash ier1"); // a space is dropped as it is typed
    EXPECT_EQ(auth->userName, QString("cashier1"));
    feedback.clear();
    ASSERT_TRUE(click("loginButton"));
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing") + " / " + tr("password_is_required")});
    EXPECT_TRUE(backend->requestsTo("user/v1/generate-token").isEmpty());

    type("passwordField", "Cashier@123");
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(click("loginButton"));
    ASSERT_TRUE(waitForDialog("save_user_info_label"));
    const auto sent = bodies("user/v1/generate-token");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["password"], "Cashier@123");
    EXPECT_EQ(sent[0]["languageId"], "3");
    feedback.lastAlert().onCancel();
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_EQ(navigator.stack(), (QStringList{Routes::login, Routes::mobHome}));
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), QString("TERMINAL"));
    EXPECT_FALSE(auth->isLoading);
}

// The offer to keep a user on this PC, in the till's own dialog: its body
// asks the question, in the cashier's language. A user saved here already
// is not asked again, also when the backend no longer knows this PC (its
// device binding gone, as after a restart of the backend).
TEST_F(ScreensTest, TheSavePromptAsksItsQuestionOnlyOfAUserNotSavedHere) {
    auto* toasts = new ToastHost(&stack);
    auto* dialogs = new DialogHost(&stack);
    WidgetFeedback widgets(&stack, toasts, dialogs);
    Feedback::setInstance(&widgets);
    saveUsers({{"store1", "Cashier@123"}});
    startTill();
    auto signIn = [&](const char* user) {
        erase(field("userNameField"));
        type("userNameField", user);
        type("passwordField", "Cashier@123");
        ASSERT_TRUE(click("loginButton"));
    };
    auto dialogTexts = [&] {
        QStringList out;
        if (QWidget* top = dialogs->topContent())
            for (TextView* t : top->findChildren<TextView*>()) out << t->text();
        return out;
    };
    const struct {
        const char* locale;
        QString mark;
    } languages[] = {{"ar_SA", QString::fromUtf8("؟")}, {"en_EN", QStringLiteral("?")}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        useLanguage(QString::fromLatin1(language.locale));
        signIn("cashier1");
        ASSERT_TRUE(waitUntil([&] { return dialogs->isOpen(); }));
        const QString question = tr("save_user_question_label");
        EXPECT_TRUE(question.endsWith(language.mark)) << question.toStdString();
        const QStringList shown = dialogTexts();
        EXPECT_TRUE(shown.contains(tr("save_user_info_label"))) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.contains(question)) << shown.join(" | ").toStdString();
        QWidget* cancel = dialogs->topContent()->findChild<QWidget*>("cancelButton");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
        runTask(auth->logoutApplication(false));
        ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login && field("userNameField"); }));
    }

    backend->state()["deviceBindings"] = Json::object();
    signIn("store1");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_FALSE(dialogs->isOpen());
    Feedback::setInstance(&feedback);
}

// Offline, the button refuses and the reset link too; Enter in the password
// field still sends the sign-in.
TEST_F(ScreensTest, OfflineButtonsRefuseButEnterSignsIn) {
    startTill();
    Registry::instance().find<CommonController>()->isOnline = false;
    type("userNameField", "cashier1");
    type("passwordField", "wrong");
    ASSERT_TRUE(click("loginButton"));
    ASSERT_TRUE(click("forgotLink"));
    EXPECT_EQ(failedToasts(), (QStringList{tr("error_label") + " / " + tr("you_are_offline_label"),
                                           " / " + tr("you_are_offline_label")}));
    EXPECT_EQ(navigator.currentRoute(), Routes::login);
    EXPECT_TRUE(backend->requestsTo("user/v1/generate-token").isEmpty());
    QTest::keyClick(field("passwordField"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo("user/v1/generate-token").size() == 1; }));
}

// A saved user signs in with the stored password, which no view ever shows:
// not the field, not its eye, not a dialog or toast.
TEST_F(ScreensTest, ASavedUsersTileSignsInWithoutShowingThePassword) {
    const QString secret = QStringLiteral("Cashier@123");
    saveUsers({{"cashier1", secret}, {"cashier2", secret}});
    startTill();
    ASSERT_TRUE(waitUntil([&] { return screen()->findChildren<QWidget*>("savedUserTile").size() == 2; }));
    // The first saved user is prefilled by name only.
    EXPECT_EQ(field("userNameField")->text(), QString("cashier1"));
    EXPECT_EQ(field("passwordField")->text(), QString());
    EXPECT_FALSE(shows(secret));

    QWidget* second = nullptr;
    for (QWidget* t : screen()->findChildren<QWidget*>("savedUserTile"))
        if (t->property("userName") == "cashier2") second = t;
    ASSERT_TRUE(second);
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    ASSERT_TRUE(waitUntil([&] { QLineEdit* f = field("userNameField"); return f && f->text() == "cashier2"; }));
    // The eye reveals only what was typed: nothing.
    ASSERT_TRUE(click("passwordEye"));
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field("passwordField")->text(), QString());
    EXPECT_FALSE(shows(secret));

    // Saved already: no offer to save it again.
    ASSERT_TRUE(click("loginButton"));
    // cashier2 has an open day and the sales permission: the home page on sales.
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home; }));
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), QString("SALE"));
    const auto sent = bodies("user/v1/generate-token");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["username"], "cashier2");
    EXPECT_EQ(sent[0]["password"], secret.toStdString());
    EXPECT_FALSE(shows(secret));
}

// Typing another name drops the stored password: the form asks for one.
TEST_F(ScreensTest, AnEditedNameNoLongerUsesTheStoredPassword) {
    saveUsers({{"cashier1", "Cashier@123"}});
    startTill();
    ASSERT_TRUE(waitUntil([&] { QLineEdit* f = field("userNameField"); return f && f->text() == "cashier1"; }));
    EXPECT_TRUE(auth->usesSavedPassword());
    type("userNameField", "x");
    EXPECT_FALSE(auth->usesSavedPassword());
    ASSERT_TRUE(click("loginButton"));
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing") + " / " + tr("password_is_required")});
}

// Four users saved: no new-user link, and a fifth is not stored even when
// the first sign-in's prompt is accepted.
TEST_F(ScreensTest, TheFifthSavedUserIsRefused) {
    saveUsers({{"u1", "p1"}, {"u2", "p2"}, {"u3", "p3"}, {"u4", "p4"}});
    startTill();
    ASSERT_TRUE(waitUntil([&] { return screen()->findChildren<QWidget*>("savedUserTile").size() == 4; }));
    QWidget* newUser = find("newUserLink");
    ASSERT_TRUE(newUser);
    EXPECT_FALSE(newUser->isVisible());
    EXPECT_TRUE(auth->checkUserExist("cashier1"));

    erase(field("userNameField"));
    type("userNameField", "cashier1");
    type("passwordField", "Cashier@123");
    ASSERT_TRUE(click("loginButton"));
    // With no room left the till does not offer to save the user.
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_FALSE(feedback.isDialogOpen());
    const Json list = Json::parse(SettingsStore::instance().string("SAVEDUSER").value_or("").toStdString());
    ASSERT_EQ(list.size(), 4u);
    for (const auto& u : list) EXPECT_NE(u["username"], "cashier1");
    EXPECT_FALSE(credentials->value(AuthController::savedPasswordKey("cashier1")));
}

// With one to three saved users the new-user link empties the form; a tile's
// delete confirmation removes the user and its stored password.
TEST_F(ScreensTest, NewUserLinkAndDeletingASavedUser) {
    saveUsers({{"cashier1", "Cashier@123"}, {"cashier2", "Cashier@123"}});
    startTill();
    ASSERT_TRUE(waitUntil([&] { QWidget* w = find("newUserLink"); return w && w->isVisible(); }));
    ASSERT_TRUE(click("newUserLink"));
    ASSERT_TRUE(waitUntil([&] { QLineEdit* f = field("userNameField"); return f && f->text().isEmpty(); }));
    EXPECT_TRUE(auth->userName.isEmpty());
    EXPECT_FALSE(auth->usesSavedPassword());

    QWidget* tile = screen()->findChildren<QWidget*>("savedUserTile").value(0);
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::RightButton, {}, tile->rect().center());
    ASSERT_TRUE(waitUntil([&] { return feedback.isDialogOpen(); }));
    EXPECT_EQ(feedback.lastAlert().text, tr("Are_you_sure_you_want_to_delete_label") + QString::fromUtf8("cashier1؟"));
    feedback.lastAlert().onOk();
    ASSERT_TRUE(waitUntil([&] { return screen()->findChildren<QWidget*>("savedUserTile").size() == 1; }));
    EXPECT_FALSE(credentials->value(AuthController::savedPasswordKey("cashier1")));
    const Json list = Json::parse(SettingsStore::instance().string("SAVEDUSER").value_or("").toStdString());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["username"], "cashier2");
    EXPECT_TRUE(list[0]["password"].is_null());
}

// This PC has no fingerprint service in the test run: the platform verifier
// says so, and the road ends without a message or a request.
TEST_F(ScreensTest, FingerprintIsReportedAsNotAvailable) {
#ifdef Q_OS_LINUX
    FprintdUserVerifier platform;
    EXPECT_FALSE(runTask(platform.isDeviceSupported()));
#endif
    saveUsers({{"cashier1", "Cashier@123"}}, "Y");
    startTill();
    EXPECT_TRUE(auth->isFastLogin);
    ASSERT_TRUE(waitUntil([&] { return find("fastLoginPanel") != nullptr; }));
    ASSERT_TRUE(click("fingerButton"));
    QTest::qWait(100);
    EXPECT_EQ(verifier->prompts, 0);
    EXPECT_TRUE(backend->requestsTo("user/v1/generate-token").isEmpty());
    EXPECT_TRUE(failedToasts().isEmpty());
    EXPECT_TRUE(find("fastLoginPanel"));
}

// A verifier that answers: a cancelled verification sends nothing; a
// verified one signs the saved user in with the stored password.
TEST_F(ScreensTest, FingerprintSignInOfTheFirstSavedUser) {
    verifier->supported = true;
    verifier->outcome = VerifyOutcome::Cancelled;
    saveUsers({{"cashier2", "Cashier@123"}}, "Y");
    startTill();
    ASSERT_TRUE(waitUntil([&] { return verifier->prompts == 1; })); // at start-up
    ASSERT_TRUE(waitUntil([&] { return find("fastLoginPanel") != nullptr; }));
    EXPECT_TRUE(backend->requestsTo("user/v1/generate-token").isEmpty());

    verifier->outcome = VerifyOutcome::Verified;
    SettingsStore::instance().setString("rememberMe", "Y");
    ASSERT_TRUE(click("fingerButton"));
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home; }));
    const auto sent = bodies("user/v1/generate-token");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["username"], "cashier2");
    EXPECT_EQ(sent[0]["password"], "Cashier@123");
    EXPECT_EQ(sent[0]["fingerEnabled"], "N");
    ASSERT_TRUE(waitUntil([] { return SettingsStore::instance().string("rememberMe") == QString(""); }));
    EXPECT_FALSE(shows("Cashier@123"));
}

// The sign-in screen in both languages, for a person to look at.
TEST_F(ScreensTest, GalleryOfTheSignInScreen) {
    saveUsers({{"cashier1", "Cashier@123"}, {"cashier2", "Cashier@123"}});
    const QString out = galleryDir();
    startTill();
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_US")}) {
        useLanguage(locale);
        auto* lang = Registry::instance().find<LanguageController>();
        lang->languageId = locale == "en_US" ? LanguageController::kEnglishId : LanguageController::kArabicId;
        lang->update({QStringLiteral("language")});
        navigator.offAll(Routes::login);
        QTest::qWait(50);
        const QString name = out + (locale == "en_US" ? "/sign_in_screen_en.png" : "/sign_in_screen_ar.png");
        EXPECT_TRUE(stack.grab().save(name)) << name.toStdString();
    }
    useLanguage("ar_SA");
}

} // namespace
