#include "screens_fixture.h"

#include "modules/authentication/screens/forgot_password_screens.h"

namespace {

class ResetTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ForgotOTPScreen::resendDelayMs() = 0; // the resend is offered at once
    }
    void TearDown() override {
        ForgotOTPScreen::resendDelayMs() = 30000;
        ScreensTest::TearDown();
    }
    QString otp() const { return QString::fromStdString(backend->state()["passwordReset"].value("otp", std::string())); }
    void fillCode(const QString& code, const QString& password, const QString& confirm) {
        erase(field("newPasswordField"));
        erase(field("confirmPasswordField"));
        QLineEdit* o = find<QLineEdit>("otpField");
        erase(o);
        QTest::keyClicks(o, code);
        type("newPasswordField", password);
        type("confirmPasswordField", confirm);
    }
};

// The whole reset: the user name, the code (with its one resend), the new
// password; the saved user's stored password follows; the sign-in screen is
// the only page left.
TEST_F(ResetTest, ResetByCodeFromTheSignInScreen) {
    saveUsers({{"cashier1", "Cashier@123"}});
    startTill();
    ASSERT_TRUE(click("forgotLink"));
    EXPECT_EQ(navigator.currentRoute(), Routes::login + Routes::forgetPassword);
    ASSERT_TRUE(click("submitButton"));
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing_label") + " / " + tr("user_is_required")});
    EXPECT_TRUE(backend->requestsTo("api/user/get/forgotpwd/otp").isEmpty());

    // An unknown user: the backend's refusal, the screen stays.
    feedback.clear();
    type("forgotUserField", "nobody");
    ASSERT_TRUE(click("submitButton"));
    ASSERT_TRUE(waitUntil([&] { return !failedToasts().isEmpty(); }));
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / User not found"});
    EXPECT_EQ(navigator.currentRoute(), Routes::login + Routes::forgetPassword);

    erase(field("forgotUserField"));
    type("forgotUserField", "cashier1");
    ASSERT_TRUE(click("submitButton"));
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login + Routes::forgetOtp; }));
    EXPECT_EQ(bodies("api/user/get/forgotpwd/otp").last().dump(), R"({"userName":"cashier1"})");
    // The number the backend sent comes back as text.
    EXPECT_EQ(auth->sendOtpResponse.smsTxnNo, QString("880001"));

    // One resend, then the link is gone.
    ASSERT_TRUE(click("resendLink"));
    ASSERT_TRUE(waitUntil([&] { return !successToasts().isEmpty(); }));
    EXPECT_EQ(bodies("sms/resend-otp").value(0).dump(), R"({"smsTxnNo":"880001"})");
    EXPECT_EQ(successToasts(), QStringList{tr("success_label") + " / OTP resent"});
    ASSERT_TRUE(waitUntil([&] { return find("resendLink") == nullptr && find("resendCountdown") == nullptr; }));

    // Checks before anything is sent, in order.
    struct Case {
        const char* name;
        QString code, password, confirm, toast;
    };
    const QString code = otp();
    const std::vector<Case> cases = {
        {"five digits", code.left(5), "New@1234", "New@1234", tr("field_missing_label") + " / " + tr("otp_is_required")},
        {"empty passwords", code, "", "", tr("field_missing_label") + " / " + tr("password_is_required")},
        {"mismatch", code, "New@1234", "New@12", tr("error_label") + " / " + tr("password_confirm_do_not_match")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        fillCode(c.code, c.password, c.confirm);
        ASSERT_TRUE(click("continueButton"));
        EXPECT_EQ(failedToasts(), QStringList{c.toast});
    }
    // A code entered in full and then shortened is not sent.
    feedback.clear();
    fillCode(code, "New@1234", "New@1234");
    QTest::keyClick(find<QLineEdit>("otpField"), Qt::Key_Backspace);
    ASSERT_TRUE(click("continueButton"));
    EXPECT_EQ(failedToasts(), QStringList{tr("field_missing_label") + " / " + tr("otp_is_required")});
    EXPECT_TRUE(backend->requestsTo("api/user/forgot-password").isEmpty());

    // A wrong code: the backend's refusal.
    feedback.clear();
    fillCode("000000", "New@1234", "New@1234");
    ASSERT_TRUE(click("continueButton"));
    ASSERT_TRUE(waitUntil([&] { return !failedToasts().isEmpty(); }));
    EXPECT_EQ(failedToasts(), QStringList{tr("sorry_label") + " / Invalid OTP"});

    feedback.clear();
    fillCode(code, "New@1234", "New@1234");
    ASSERT_TRUE(click("continueButton"));
    ASSERT_TRUE(waitForDialog("info_label"));
    EXPECT_EQ(feedback.lastAlert().text, tr("password_change_success_label"));
    EXPECT_EQ(bodies("api/user/forgot-password").last().dump(),
              R"({"userName":"cashier1","password":"New@1234","smsTxnNo":"880001","otp":")" + code.toStdString() + R"("})");
    EXPECT_EQ(credentials->value(AuthController::savedPasswordKey("cashier1")), QString("New@1234"));
    feedback.lastAlert().onOk();
    EXPECT_EQ(navigator.stack(), QStringList{Routes::login});
    // The new password signs in; the user is saved here already, so the
    // till does not offer to save it.
    ASSERT_TRUE(click("loginButton"));
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_FALSE(feedback.isDialogOpen());
    EXPECT_EQ(bodies("user/v1/generate-token").last()["password"], "New@1234");
}

// One code request at a time; a failure without an answer is shown.
TEST_F(ResetTest, OneRequestInFlightAndFailuresAreShown) {
    startTill();
    backend->route("POST", "api/user/get/forgotpwd/otp", [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::json(Json{{"message", "Service down"}}, 503);
        r.delayMs = 300;
        return r;
    });
    ForgotRequestModel request;
    request.userName = QStringLiteral("cashier1");
    auto first = auth->forgotPassword(request);
    runTask(auth->forgotPassword(request)); // ignored while the first runs
    runTask(std::move(first));
    EXPECT_EQ(backend->requestsTo("api/user/get/forgotpwd/otp").size(), 1);
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / Service down"});
    EXPECT_FALSE(auth->isLoading);
    EXPECT_EQ(navigator.currentRoute(), Routes::login);
}

// A signed-in cashier changes the password: the body, the refusal of a wrong
// old password, then success, the saved password updated and the session
// signed out before the sign-in screen opens.
TEST_F(ResetTest, PasswordChangeSignsOutAndUpdatesTheSavedPassword) {
    startTill();
    type("userNameField", "cashier1");
    type("passwordField", "Cashier@123");
    ASSERT_TRUE(click("loginButton"));
    ASSERT_TRUE(waitForDialog("save_user_info_label"));
    feedback.lastAlert().onOk(); // saved on this PC
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    ASSERT_TRUE(waitUntil([&] { return credentials->value(AuthController::savedPasswordKey("cashier1")).has_value(); }));

    ChangePasswordRequestModel wrong;
    wrong.userId = auth->userId;
    wrong.userPassword = QStringLiteral("Next@123");
    wrong.oldPassword = QStringLiteral("nope");
    feedback.clear();
    runTask(auth->changePassword(wrong));
    EXPECT_EQ(failedToasts(), QStringList{tr("sorry_label") + " / Old password is wrong"});

    ChangePasswordRequestModel change = wrong;
    change.oldPassword = QStringLiteral("Cashier@123");
    runTask(auth->changePassword(change));
    const auto sent = backend->requestsTo("user/auth/changepassword");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].body.toStdString(), R"({"userId":"501","userPassword":"Next@123","oldPassword":"Cashier@123"})");
    EXPECT_FALSE(sent[1].bearer().isEmpty());
    ASSERT_TRUE(waitForDialog("info_label"));
    EXPECT_EQ(credentials->value(AuthController::savedPasswordKey("cashier1")), QString("Next@123"));
    EXPECT_FALSE(shows("Next@123"));
    feedback.lastAlert().onOk();
    ASSERT_TRUE(waitUntil([&] { return navigator.stack() == QStringList{Routes::login}; }));
    EXPECT_TRUE(auth->accessToken().isEmpty());
    EXPECT_TRUE(auth->userId.isEmpty());
}

// A tap on the page, or on the button, takes the focus from the field typed
// in (the on-screen keyboard of a phone closes with it).
TEST_F(ResetTest, TapOnThePageLeavesTheField) {
    startTill();
    ASSERT_TRUE(click("forgotLink"));
    QLineEdit* user = field("forgotUserField");
    QApplication::setActiveWindow(user->window());
    user->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == user; }));
    QTest::mouseClick(screen(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    user->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == user; }));
    ASSERT_TRUE(click("submitButton"));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

} // namespace
