#include "support/test_support.h"
#include "screens_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/language_controller.h"
#include "modules/authentication/screens/animated_toggle.h"
#include "modules/authentication/screens/forgot_password_screens.h"
#include "modules/authentication/screens/login_screen.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/theme_settings/app_theme.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The sign-in and reset screens as a cashier meets them: in both languages,
// on a desktop window and on a phone-wide one.
class SignInLayoutTest : public ScreensTest {
protected:
    void TearDown() override {
        ForgotOTPScreen::resendDelayMs() = 30000;
        ScreensTest::TearDown();
    }

    // The window as wide as a phone; the narrow layout.
    void usePhone() {
        stack.resize(360, 740);
        ViewMetrics::setWindowSizeOverride(QSize(360, 740));
        Registry::instance().find<CommonController>()->isMobile = true;
    }

    // The language a cashier picked on the toggle of an earlier run.
    void pickLanguage(const QString& locale) {
        useLanguage(locale);
        if (Registry::instance().isRegistered<LanguageController>()) {
            auto* lang = Registry::instance().find<LanguageController>();
            lang->languageId = locale == "en_US" ? LanguageController::kEnglishId : LanguageController::kArabicId;
            lang->update({QStringLiteral("language")});
        }
    }

    // Runs what the screens have queued (rebuilds, layouts, deletions) to
    // its end, without waiting on the clock.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Views shown on the page that reach past its left or right edge. Rows
    // that scroll sideways on purpose (the saved-user strip) may.
    QStringList cutOff() const {
        QStringList out;
        QWidget* page = screen();
        if (!page) return {QStringLiteral("no page")};
        auto* strip = page->findChild<QWidget*>(QStringLiteral("savedUserStrip"));
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page) || w->width() == 0) continue;
            if (strip && strip->isAncestorOf(w) && w->parentWidget() != strip) continue;
            const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
            if (r.left() < 0 || r.right() >= page->width())
                out << QStringLiteral("%1 %2 at %3..%4")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(r.left())
                           .arg(r.right());
        }
        return out;
    }

    // Where a widget draws its text: the first and last columns with ink.
    static std::pair<int, int> inkColumns(QWidget* w) {
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() > 100 && c.lightness() < 200) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        return {first, last};
    }

    // The x of a view's middle in the page's coordinates.
    int middleX(QWidget* w) const { return w->mapTo(screen(), w->rect().center()).x(); }
};

// At a phone's width the whole form shows in both languages: no view reaches
// past the window, the language toggle is whole, typed text stays in its
// field, and the reset screens fit as well.
TEST_F(SignInLayoutTest, EverySignInScreenFitsAPhoneInBothLanguages) {
    saveUsers({{"cashier1", "Cashier@123"}, {"cashier2", "Cashier@123"}});
    usePhone();
    startTill();
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_US")}) {
        SCOPED_TRACE(locale.toStdString());
        pickLanguage(locale);
        navigator.offAll(Routes::login);
        ASSERT_TRUE(waitUntil([&] { return find("loginForm") && find("loginForm")->isVisible(); }));
        settle();
        EXPECT_EQ(cutOff(), QStringList());

        auto* toggle = find<AnimatedToggle>("languageToggle");
        ASSERT_TRUE(toggle);
        auto* scroll = toggle->parentWidget();
        while (scroll && !qobject_cast<QScrollArea*>(scroll)) scroll = scroll->parentWidget();
        ASSERT_TRUE(scroll);
        QWidget* viewport = static_cast<QScrollArea*>(scroll)->viewport();
        const QRect shown(toggle->mapTo(viewport, QPoint(0, 0)), toggle->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << shown.x() << " " << shown.width();
        EXPECT_EQ(toggle->width(), 130);

        QLineEdit* user = field("userNameField");
        ASSERT_TRUE(user);
        erase(user);
        type("userNameField", "cashier1");
        user->clearFocus();
        settle();
        const auto [first, last] = inkColumns(user);
        EXPECT_GE(first, 0);
        EXPECT_LT(last, user->width());
        EXPECT_GT(user->width(), 150); // room for a name, not a sliver

        ASSERT_TRUE(click("forgotLink"));
        ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login + Routes::forgetPassword; }));
        settle();
        EXPECT_EQ(cutOff(), QStringList());
        navigator.to(Routes::login + Routes::forgetOtp);
        settle();
        EXPECT_EQ(cutOff(), QStringList());
    }
}

// The form opens with the keyboard in the user name field; on the reset
// screen Enter in the name field sends it as Submit does.
TEST_F(SignInLayoutTest, TheFormOpensInTheNameFieldAndEnterSendsTheResetName) {
    startTill();
    QLineEdit* user = field("userNameField");
    ASSERT_TRUE(user);
    ASSERT_TRUE(waitUntil([&] { return stack.focusWidget() == user; }));
    QTest::keyClicks(stack.focusWidget(), "cashier1");
    EXPECT_EQ(auth->userName, "cashier1");

    ASSERT_TRUE(click("forgotLink"));
    ASSERT_TRUE(waitUntil([&] { return field("forgotUserField") != nullptr; }));
    QTest::keyClick(field("forgotUserField"), Qt::Key_Return);
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing_label") + " / " + tr("user_is_required")});
    type("forgotUserField", "cashier1");
    QTest::keyClick(field("forgotUserField"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login + Routes::forgetOtp; }));
    EXPECT_EQ(bodies("api/user/get/forgotpwd/otp").size(), 1);
}

// In Arabic the fields' icons stand mirrored (lock and mail at the right, the
// eye at the left), typed text starts where the hint does, and the back arrow
// points right; in English all of it the other way round.
TEST_F(SignInLayoutTest, FieldsIconsAndArrowsFollowTheReadingDirection) {
    startTill();
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_US")}) {
        SCOPED_TRACE(locale.toStdString());
        const bool ar = locale == "ar_SA";
        pickLanguage(locale);
        navigator.offAll(Routes::login);
        ASSERT_TRUE(waitUntil([&] { return find("loginForm") && find("loginForm")->isVisible(); }));
        settle();

        auto* password = find<PasswordInputText>("passwordField");
        ASSERT_TRUE(password);
        QWidget* lock = password->input()->prefix();
        QWidget* eye = password->eye();
        QLineEdit* line = password->lineEdit();
        if (ar) {
            EXPECT_GT(middleX(lock), middleX(line));
            EXPECT_LT(middleX(eye), middleX(line));
        } else {
            EXPECT_LT(middleX(lock), middleX(line));
            EXPECT_GT(middleX(eye), middleX(line));
        }
        auto* userBox = find<InputText>("userNameField");
        ASSERT_TRUE(userBox);
        EXPECT_EQ(middleX(userBox->prefix()) > middleX(userBox->lineEdit()), ar);

        // The hint and the typed text (Latin in both languages) start at the
        // same end of the field.
        for (QLineEdit* edit : {userBox->lineEdit(), line}) {
            erase(edit);
            edit->clearFocus();
            settle();
            const auto hint = inkColumns(edit);
            edit->setFocus();
            QTest::keyClicks(edit, "abc");
            edit->clearFocus();
            settle();
            const auto typed = inkColumns(edit);
            ASSERT_GE(hint.first, 0);
            ASSERT_GE(typed.first, 0);
            if (ar) {
                EXPECT_GT(hint.first, edit->width() / 2);
                EXPECT_GT(typed.first, edit->width() / 2);
            } else {
                EXPECT_LT(hint.second, edit->width() / 2);
                EXPECT_LT(typed.second, edit->width() / 2);
            }
        }

        ASSERT_TRUE(click("forgotLink"));
        ASSERT_TRUE(waitUntil([&] { return find("backButton") && find("backButton")->isVisible(); }));
        settle();
        QWidget* back = find("backButton");
        auto* arrow = back->findChild<IconView*>();
        ASSERT_TRUE(arrow);
        const QImage drawn = arrow->pixmap().toImage();
        const QImage leftPointing = AppIcons::icon(AppIcons::kArrowBack, arrow->iconSize(), arrow->iconColor()).toImage();
        EXPECT_EQ(drawn == leftPointing.mirrored(true, false), ar);
        EXPECT_EQ(drawn == leftPointing, !ar);
        EXPECT_EQ(middleX(back) > screen()->width() / 2, ar);
    }
}

// A dark theme left from the last session (or remembered at start) does not
// reach the sign-in and reset pages, which are drawn on white: the hints,
// the typed text and the links show dark ink there, in both languages. The
// dark theme is back once the cashier has left them.
TEST_F(SignInLayoutTest, TheSignInPagesStayReadableInTheDarkTheme) {
    SettingsStore::instance().setString(QStringLiteral("THEME"), QStringLiteral("false")); // dark remembered
    startTill();
    ASSERT_TRUE(waitUntil([] { return AppTheme::instance().mode() == ThemeMode::Dark; }));
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_US")}) {
        SCOPED_TRACE(locale.toStdString());
        pickLanguage(locale);
        navigator.offAll(Routes::login);
        ASSERT_TRUE(waitUntil([&] { return find("loginForm") && find("loginForm")->isVisible(); }));
        settle();
        EXPECT_FALSE(AppTheme::instance().isDark());
        auto* user = find<InputText>("userNameField");
        auto* password = find<PasswordInputText>("passwordField");
        ASSERT_TRUE(user && password);
        for (QLineEdit* edit : {user->lineEdit(), password->lineEdit()}) {
            erase(edit);
            edit->clearFocus();
            settle();
            EXPECT_GE(inkColumns(edit).first, 0) << "hint of " << edit->objectName().toStdString();
            edit->setFocus();
            QTest::keyClicks(edit, "abc");
            settle();
            EXPECT_GE(inkColumns(edit).first, 0) << "typed text of " << edit->objectName().toStdString();
        }
        EXPECT_GE(inkColumns(find("forgotLink")).first, 0);
        ASSERT_TRUE(click("forgotLink"));
        ASSERT_TRUE(waitUntil([&] { return screen() && screen()->objectName() == "ForgotPasswordScreen" && screen()->isVisible(); }));
        settle();
        EXPECT_FALSE(AppTheme::instance().isDark());
        auto* reset = screen()->findChild<InputText*>();
        ASSERT_TRUE(reset);
        EXPECT_GE(inkColumns(reset->lineEdit()).first, 0);
    }
    // Once the page is no longer shown, the dark theme is back.
    QWidget* page = screen();
    ASSERT_TRUE(page);
    settle(); // the pages the cashier left are gone
    page->hide();
    EXPECT_TRUE(AppTheme::instance().isDark());
    page->show();
    EXPECT_FALSE(AppTheme::instance().isDark());
    AppTheme::instance().setMode(ThemeMode::Light);
}

// The caption under the logo takes the new language when the toggle is
// tapped, and stands centred under the logo.
TEST_F(SignInLayoutTest, TheCaptionFollowsTheToggleAndIsCentred) {
    startTill();
    auto* caption = find<TextView>("brandCaption");
    QWidget* logo = find("brandLogo");
    ASSERT_TRUE(caption && logo);
    EXPECT_EQ(caption->text(), tr("pos_label"));
    const QString arabic = caption->text();
    ASSERT_TRUE(click("languageToggle"));
    ASSERT_TRUE(waitUntil([&] { return appLocale() == QStringLiteral("en_US"); }));
    settle();
    EXPECT_EQ(caption->text(), tr("pos_label"));
    EXPECT_NE(caption->text(), arabic);
    const auto [first, last] = inkColumns(caption);
    ASSERT_GE(first, 0);
    const int inkMiddle = caption->mapTo(screen(), QPoint((first + last) / 2, 0)).x();
    EXPECT_NEAR(inkMiddle, middleX(logo), 3);
}

// The resend countdown writes its seconds with two digits.
TEST_F(SignInLayoutTest, TheResendCountdownHasTwoDigitSeconds) {
    const std::vector<std::pair<qint64, QString>> cases = {
        {9, "00:09"}, {0, "00:00"}, {30, "00:30"}, {65, "01:05"}, {600, "10:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ForgotOTPScreen::resendClock(seconds), text) << seconds;

    startTill();
    ForgotOTPScreen::resendDelayMs() = 6000;
    navigator.to(Routes::login + Routes::forgetOtp);
    ASSERT_TRUE(waitUntil([&] { return find<TextView>("resendCountdown") != nullptr; }));
    const QString shown = find<TextView>("resendCountdown")->text();
    EXPECT_TRUE(shown.endsWith(" 00:06") || shown.endsWith(" 00:05")) << shown.toStdString();
}

// With the till's own toasts: a wrong password is taken out of its field, and
// the wrong-password toast leaves the screen as the next sign-in starts, well before its two minutes are up; it does not
// stand beside the prompt of a sign-in that succeeded.
TEST_F(SignInLayoutTest, AWrongPasswordToastGoesWithTheNextSignIn) {
    auto* toasts = new ToastHost(&stack);
    auto* dialogs = new DialogHost(&stack);
    WidgetFeedback widgets(&stack, toasts, dialogs);
    Feedback::setInstance(&widgets);
    startTill();
    type("userNameField", "cashier1");
    type("passwordField", "wrong");
    ASSERT_TRUE(click("loginButton"));
    ASSERT_TRUE(waitUntil([&] { return !toasts->toasts().isEmpty(); }));
    QPointer<QWidget> wrong = toasts->toasts().last();
    auto* text = wrong->findChild<TextView*>("toastText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), tr("user_name_password_incorrect_label"));
    // The refused password leaves its field, so the next one is typed afresh;
    // the user name stays.
    EXPECT_TRUE(waitUntil([&] { return field("passwordField")->text().isEmpty(); }))
        << field("passwordField")->text().toStdString();
    EXPECT_EQ(field("userNameField")->text(), QStringLiteral("cashier1"));

    type("passwordField", "Cashier@123");
    ASSERT_TRUE(click("loginButton"));
    // The offer to keep the user on this PC; the cashier declines.
    ASSERT_TRUE(waitUntil([&] { return stack.findChild<QWidget*>("cancelButton") != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !wrong || !wrong->isVisible(); }));
    QWidget* cancel = stack.findChild<QWidget*>("cancelButton");
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    // Without an open day the cashier lands on the counter list.
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_TRUE(toasts->toasts().isEmpty());
    Feedback::setInstance(&feedback);
}

// The screens of this area in both languages, on a desktop and a phone, for a
// person to look at.
TEST_F(SignInLayoutTest, GalleryOfTheSignInAndResetScreens) {
    const QString out = galleryDir();
    saveUsers({{"cashier1", "Cashier@123"}, {"cashier2", "Cashier@123"}});
    ForgotOTPScreen::resendDelayMs() = 9000;
    startTill();
    for (const bool phone : {false, true}) {
        if (phone) usePhone();
        const QString size = phone ? "_phone" : "";
        for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_US")}) {
            const QString lang = locale.left(2);
            pickLanguage(locale);
            navigator.offAll(Routes::login);
            settle();
            if (QLineEdit* user = field("userNameField")) {
                erase(user);
                type("userNameField", "cashier1");
            }
            settle();
            EXPECT_TRUE(stack.grab().save(out + "/sign_in" + size + "_" + lang + ".png"));
            navigator.to(Routes::login + Routes::forgetPassword);
            settle();
            EXPECT_TRUE(stack.grab().save(out + "/forgot_password" + size + "_" + lang + ".png"));
            navigator.to(Routes::login + Routes::forgetOtp);
            settle();
            EXPECT_TRUE(stack.grab().save(out + "/forgot_otp" + size + "_" + lang + ".png"));
        }
    }
}

} // namespace
