#include "settings_dialogs/settings_fixture.h"

#include "routes/app_routes.h"

#include "common/components/common_input_field.h"
#include "modules/home/screens/sub_screens/change_password_alert.h"
#include "modules/home/screens/sub_screens/change_password_input_text.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class ChangePasswordTest : public SettingsTest {
protected:
    void open() {
        changePasswordAlert();
        ASSERT_TRUE(waitForDialog(QStringLiteral("ChangePasswordAlert")));
    }
    QLineEdit* line(const char* field) {
        auto* f = find<ChangePasswordInputText>(QString::fromLatin1(field));
        return f ? f->lineEdit() : nullptr;
    }
    void type(const char* field, const QString& text) {
        QLineEdit* l = line(field);
        ASSERT_TRUE(l) << field;
        QTest::keyClicks(l, text);
    }
    void fill(const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
        type("oldPasswordField", oldPassword);
        type("newPasswordField", newPassword);
        type("confirmPasswordField", confirmation);
    }
    QStringList entries() {
        ChangePasswordEntries& e = changePasswordEntries();
        return {e.oldpasswordchange->text(), e.newpasswordchange->text(), e.confirmPasswordchange->text()};
    }
    QList<QLineEdit::EchoMode> echoes() {
        return {line("oldPasswordField")->echoMode(), line("newPasswordField")->echoMode(),
                line("confirmPasswordField")->echoMode()};
    }
    QStringList sent() {
        QStringList out;
        for (const auto& r : backend->requestsTo("user/auth/changepassword")) out << QString::fromUtf8(r.body);
        return out;
    }
};

// The checks in order, each stopping at the first failure with its toast and
// keeping the typed texts; nothing reaches the backend.
TEST_F(ChangePasswordTest, ChecksInOrderKeepTheTypedTexts) {
    struct Case {
        const char* what;
        QString oldPassword, newPassword, confirmation;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"all empty", "", "", "", "old_password_is_required"},
        {"new and confirmation empty", "old", "", "", "new_password_is_required"},
        {"confirmation empty", "old", "new", "", "confirm_password_is_required"},
        {"differ", "old", "Next@123", "Next@124", "password_confirm_do_not_match"},
        {"a trailing blank differs", "old", "Next@123", "Next@123 ", "password_confirm_do_not_match"},
        {"a leading blank differs", "old", " Next@123", "Next@123", "password_confirm_do_not_match"},
    };
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.what);
            open();
            widgets->clear();
            fill(c.oldPassword, c.newPassword, c.confirmation);
            tap("updateButton");
            ASSERT_TRUE(waitUntil([&] { return !widgets->okToasts.isEmpty(); }));
            EXPECT_EQ(widgets->failedToasts(), QStringList{tr("error_label") + " / " + tr(c.toast)});
            EXPECT_EQ(entries(), QStringList({c.oldPassword, c.newPassword, c.confirmation}));
            EXPECT_EQ(dialogs->count(), 1);
            tap("dialogClose");
        }
    }
    EXPECT_TRUE(sent().isEmpty());
}

// Blanks are content: an old password of blanks and new passwords that agree
// as typed go to the backend, which refuses it; the refusal is shown and
// the entries are emptied, the dialog stays.
TEST_F(ChangePasswordTest, BlanksAreSentAsTypedAndARefusalEmptiesTheEntries) {
    open();
    fill("   ", " Next@123 ", " Next@123 ");
    tap("updateButton");
    ASSERT_TRUE(waitUntil([&] { return !widgets->failedToasts().isEmpty(); }));
    EXPECT_EQ(sent(), QStringList{R"({"userId":"501","userPassword":" Next@123 ","oldPassword":"   "})"});
    EXPECT_EQ(widgets->failedToasts(), QStringList{tr("sorry_label") + " / Old password is wrong"});
    ASSERT_TRUE(waitUntil([&] { return entries() == QStringList({"", "", ""}); }));
    EXPECT_EQ(line("oldPasswordField")->text(), QString());
    EXPECT_EQ(dialogs->count(), 1);
    EXPECT_TRUE(find("updateButton"));
}

// The right old password: the success alert of the session holder; the
// entries are emptied. A backend error (HTTP 400) adds no message of the
// dialog's own and empties the entries too.
TEST_F(ChangePasswordTest, SuccessShowsTheAlertAndErrorsEmptyTheEntries) {
    open();
    fill("Cashier@123", "Next@123", "Next@123");
    tap("updateButton");
    ASSERT_TRUE(waitUntil([&] { return !widgets->alerts.isEmpty(); }));
    EXPECT_EQ(widgets->alerts, QStringList{tr("info_label") + " / " + tr("password_change_success_label")});
    EXPECT_EQ(sent(), QStringList{R"({"userId":"501","userPassword":"Next@123","oldPassword":"Cashier@123"})"});
    ASSERT_TRUE(waitUntil([&] { return entries() == QStringList({"", "", ""}); }));
    EXPECT_TRUE(widgets->failedToasts().isEmpty());
    while (dialogs->closeTop()) {
    }

    backend->route("POST", "user/auth/changepassword",
                   [](const TestBackend::Request&) { return TestBackend::Reply::badRequest(QStringLiteral("Bad request")); });
    widgets->clear();
    open();
    fill("Next@123", "Other@123", "Other@123");
    tap("updateButton");
    ASSERT_TRUE(waitUntil([&] { return entries() == QStringList({"", "", ""}) && !auth->isLoading; }));
    EXPECT_TRUE(widgets->alerts.isEmpty());
    // Only the session holder's report of the failed call, never a success.
    for (const QString& toast : widgets->okToasts) EXPECT_FALSE(toast.startsWith(tr("info_label")));
    EXPECT_EQ(dialogs->count(), 1);
}

// OK on the success alert ends the session on the sign-in page with no
// dialog left over it: neither the alert nor the change-password dialog.
TEST_F(ChangePasswordTest, OkAfterASuccessLeavesNoDialogOverTheSignInPage) {
    open();
    fill("Cashier@123", "Next@123", "Next@123");
    tap("updateButton");
    ASSERT_TRUE(waitUntil([&] { return !widgets->alerts.isEmpty() && dialogs->count() == 2; })) << dialogs->count();
    ASSERT_TRUE(widgets->lastAlert.onOk);
    widgets->lastAlert.onOk();
    flush();
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_TRUE(waitUntil([&] { return navigation.calls.contains("offAll " + Routes::login); }))
        << navigation.calls.join(", ").toStdString();
}

// Each eye shows or hides its own field only; the state is kept when the
// dialog opens again, while the entries are emptied. Reset empties all three
// and keeps the dialog; Back returns to the settings dialog.
TEST_F(ChangePasswordTest, EyesResetAndBack) {
    open();
    EXPECT_EQ(echoes(), QList<QLineEdit::EchoMode>({QLineEdit::Password, QLineEdit::Password, QLineEdit::Password}));
    fill("a", "b", "c");
    QWidget* eye = find<ChangePasswordInputText>("newPasswordField")->eye();
    EXPECT_EQ(eye->property("iconName").toString(), QStringLiteral("eye"));
    tapWidget(eye);
    EXPECT_EQ(echoes(), QList<QLineEdit::EchoMode>({QLineEdit::Password, QLineEdit::Normal, QLineEdit::Password}));
    EXPECT_EQ(find<ChangePasswordInputText>("newPasswordField")->eye()->property("iconName").toString(), QStringLiteral("eye_off"));
    EXPECT_FALSE(common->isNewPasswordHidden);
    EXPECT_TRUE(common->isOldPasswordHidden && common->isConfirmPasswordHidden);
    EXPECT_EQ(line("newPasswordField")->text(), QStringLiteral("b"));

    tap("resetButton");
    EXPECT_EQ(entries(), QStringList({"", "", ""}));
    EXPECT_EQ(line("oldPasswordField")->text(), QString());
    EXPECT_EQ(dialogs->count(), 1);

    fill("x", "y", "z");
    tap("dialogClose");
    open();
    EXPECT_EQ(entries(), QStringList({"", "", ""}));
    EXPECT_EQ(echoes(), QList<QLineEdit::EchoMode>({QLineEdit::Password, QLineEdit::Normal, QLineEdit::Password}));
    tapOutside();
    EXPECT_EQ(dialogs->count(), 1);
    tap("backButton");
    ASSERT_TRUE(waitForDialog(QStringLiteral("HomeSettingsAlert")));
}

// 40 characters can be typed, the 41st is refused. The field reads left to
// right in both languages; its label stands at the start of the reading
// direction.
TEST_F(ChangePasswordTest, FieldTakesFortyCharactersLeftToRight) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        const bool arabic = QString::fromLatin1(locale) == "ar_SA";
        useLanguage(locale);
        open();
        const QString forty = QString(39, QLatin1Char('p')) + QLatin1Char(' ');
        type("oldPasswordField", forty + QStringLiteral("xy"));
        EXPECT_EQ(changePasswordEntries().oldpasswordchange->text(), forty);
        auto* field = find<ChangePasswordInputText>("oldPasswordField");
        EXPECT_EQ(field->layoutDirection(), Qt::LeftToRight);
        EXPECT_LE(field->width(), ChangePasswordInputText::kMaxWidth);
        // The lock before the text, the eye at the end, whatever the language.
        EXPECT_LT(centreX(field->input()->prefix()), centreX(field->eye()));
        QList<TextView*> headings = findAll<TextView>("dialogHeading");
        ASSERT_EQ(headings.size(), 3);
        EXPECT_EQ(headings[0]->text(), tr("old_password_label"));
        EXPECT_EQ(headings[2]->text(), tr("confirm_password_label"));
        EXPECT_EQ(headings[0]->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // The field stands under its label at the start of the reading direction.
        EXPECT_EQ(centreX(field) > centreX(page()->findChild<QWidget*>("ChangePasswordAlert")), arabic);
        tap("dialogClose");
        // The picture shows the fields empty, as a cashier finds them.
        open();
        saveGallery(arabic ? "change_password_ar" : "change_password_en");
        tap("dialogClose");
    }
    struct Size {
        const char* name;
        QSize window;
        bool mobile;
    };
    for (const Size& s : {Size{"1920", {1920, 1080}, false}, Size{"mobile", {400, 800}, true}}) {
        phone = s.mobile;
        setWindow(s.window);
        for (const char* lang : {"en", "ar"}) {
            useLanguage(QString::fromLatin1(lang) == "en" ? "en_EN" : "ar_SA");
            open();
            saveGallery(QStringLiteral("change_password_%1_%2").arg(QString::fromLatin1(s.name), QString::fromLatin1(lang)));
            tap("dialogClose");
        }
    }
}

} // namespace
