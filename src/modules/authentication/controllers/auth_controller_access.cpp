// Saved users on the sign-in screen, the fingerprint sign-in, the landing
// after a sign-in, and the password reset and change.

#include "modules/authentication/controllers/auth_controller.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/models/reply_envelope.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "common/services/shared_preferences.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/user_switch.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/credential_store.h"
#include "platform/feedback.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "platform/user_verifier.h"
#include "routes/app_routes.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QPointer>

namespace {

// The three reset and resend paths go out through postWithoutToken, because the user is not signed
// in at that point. The change path goes out through post, as it acts on the signed-in user.
const QString kForgotPath = QStringLiteral("api/user/get/forgotpwd/otp");
const QString kNewPasswordPath = QStringLiteral("api/user/forgot-password");
const QString kResendPath = QStringLiteral("sms/resend-otp");
const QString kChangePath = QStringLiteral("user/auth/changepassword");

// Starts a task nobody awaits, for callers that are not coroutines, such as selectSavedUser and
// the alert and completion callbacks. The text in what completes the label handed to runDetached,
// for example "Sign-in screens: signing out".
void launch(QCoro::Task<> task, const QString& what) {
    runDetached(std::move(task), QStringLiteral("Sign-in screens: ") + what);
}

// The title comes in as a translation key and is translated here, while the text must arrive ready
// to show. An empty key gives a toast without a title.
void failed(const QString& titleKey, const QString& text) {
    showOKtoast(text, {.title = titleKey.isEmpty() ? QString("") : trKey(titleKey), .toastType = ToastType::FAILED});
}

// Yields a message only when the body is an object whose "message" is a string; a missing, numeric
// or null one gives nullopt. An empty string is still returned as a value, so a caller that needs
// real text has to test for that as well.
std::optional<QString> messageOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const Json* m = wire::member(body, "message");
    if (!m || !m->is_string()) return std::nullopt;
    return wire::toQString(m->get<std::string>());
}

// The backend's own answer: responseCode 1 (or 1.0) is success.
bool accepted(const Json& body) { return replyResponseCode(body, ReplyCodeRule::Whole) == 1; }

// A call that did not come back with HTTP 200: the cashier is told, with the
// backend's message where it sent one. A VPN refusal was announced already.
void reportFailure(const DioResult& reply) {
    if (reply.isVpnRefused()) return;
    const std::optional<QString> message = messageOf(reply.data());
    // An empty message counts as none. A reply with HTTP 500 and "message": "Try later" shows "Try
    // later", while the same reply with "message": "" or with no readable body shows the
    // no-internet text.
    failed(QStringLiteral("error_label"),
           message && !message->isEmpty() ? *message : trKey(QStringLiteral("common_no_internet")));
}

// The language id as the text a sign-in request carries. Arabic is the fallback while no language
// controller is registered.
QString languageIdText() {
    auto& registry = Registry::instance();
    const int id = registry.isRegistered<LanguageController>() ? registry.find<LanguageController>()->languageId
                                                                 : LanguageController::kArabicId;
    return QString::number(id);
}

// Counts as desktop while no CommonController is registered, so the landing then takes the desktop
// road.
bool mobileLayout() {
    auto& registry = Registry::instance();
    return registry.isRegistered<CommonController>() && registry.find<CommonController>()->isMobile;
}

// Clears a flag when the scope ends, whichever way it ends.
struct FlagGuard {
    // Held by reference, so the guard writes to the controller's own member. In the password calls
    // below it is set after the test for a running call and before the first co_await, which is
    // why a second call made while the first waits for its reply finds the flag up and returns.
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

} // namespace

// ---------------------------------------------------------------- saved users

std::optional<QString> AuthController::storedPasswordFor(const QString& name) const {
    // The first entry of that name wins. An entry without a user name never matches, since an
    // empty optional is not equal to any string.
    for (const LoginRequestModal& user : savedUsers)
        if (user.username == name) return user.password;
    return std::nullopt;
}

bool AuthController::usesSavedPassword() const {
    // All conditions must hold together. After picking "ali" the stored password applies; editing
    // the name to "alia" makes it differ from savedPasswordFor and switches it off, and so does
    // typing anything into the password field. The last test covers a user deleted from the list
    // after being picked.
    return passwordController.isEmpty() && !userName.isEmpty() && userName == savedPasswordFor &&
           storedPasswordFor(userName).has_value();
}

QString AuthController::formPassword() const {
    // What the cashier typed has precedence, so a new password can be tried for a saved user. An
    // empty result means there is nothing to sign in with.
    if (!passwordController.isEmpty()) return passwordController;
    if (usesSavedPassword()) return storedPasswordFor(userName).value_or(QStringLiteral(""));
    return QStringLiteral("");
}

void AuthController::selectSavedUser(const LoginRequestModal& user) {
    userName = user.username.value_or(QStringLiteral(""));
    // Never into the field, which can reveal it.
    passwordController = QStringLiteral("");
    // Ties the empty password field to this user. Without it usesSavedPassword would be false and
    // the form would have no password for the name just filled in.
    savedPasswordFor = userName;
    if (user.fingerEnabled == QStringLiteral("Y")) {
        isFastLogin = true;
        fastLoginUserName = userName;
        // The name and the fast-login mode are set even while something is loading; only the
        // fingerprint prompt is held back. The check runs detached, so the screen refresh below
        // does not wait for the person to verify.
        if (!isLoading) launch(fingerAuthenticationCheck(user), QStringLiteral("the fingerprint sign-in"));
    } else {
        isFastLogin = false;
    }
    update({QStringLiteral("switch-user"), QStringLiteral("remember-me")});
}

// The name is taken by value because the coroutine uses it after several suspensions, and because
// a reference into savedUsers would dangle once the entry is erased.
QCoro::Task<> AuthController::deleteSavedUser(QString name) {
    QPointer<AuthController> self(this);
    savedUsers.erase(std::remove_if(savedUsers.begin(), savedUsers.end(),
                                    [&](const LoginRequestModal& u) { return u.username == name; }),
                     savedUsers.end());
    const QString key = savedPasswordKey(name);
    try {
        co_await CredentialStore::instance().remove(key);
    } catch (const std::exception& e) {
        // A failed removal is only logged: the user has already left the list in memory, and the
        // stored list must still be rewritten below to match it.
        qWarning("A saved password could not be removed: %s", e.what());
    }
    if (!self) co_return;
    // With the last user gone the stored list is overwritten with empty text and the form is
    // emptied. While others remain, the form's fields are left as they are.
    if (savedUsers.isEmpty()) {
        const QString empty = QStringLiteral("");
        const QString listKey = QStringLiteral("SAVEDUSER");
        co_await storeToSharedPreferrence(listKey, empty);
        if (!self) co_return;
        userName = QStringLiteral("");
        passwordController = QStringLiteral("");
    } else {
        // A copy, so that the list being written stays the same while the write is suspended, even
        // if savedUsers changes meanwhile.
        const QList<LoginRequestModal> remaining = savedUsers;
        co_await storeSavedUsers(remaining);
        if (!self) co_return;
    }
    // The form's link to the stored password and the fast-login mode are dropped only if they
    // belong to the deleted user; deleting another one leaves the picked user in place.
    if (savedPasswordFor == name) savedPasswordFor = QStringLiteral("");
    if (isFastLogin && fastLoginUserName == name) isFastLogin = false;
    update({QStringLiteral("switch-user")});
}

QCoro::Task<> AuthController::forgotAccount() { co_await deleteFromSharedPreferrence(); }

QCoro::Task<> AuthController::updateSavedPassword(QString name, QString password) {
    QPointer<AuthController> self(this);
    bool saved = false;
    // Every entry of that name takes the new password in memory, because storedPasswordFor reads
    // from this list. The credential store follows below, where the fingerprint sign-in reads it.
    for (LoginRequestModal& user : savedUsers)
        if (user.username == name) {
            user.password = password;
            saved = true;
        }
    // A user who was never saved on this PC gets no credential entry through a reset or a change.
    if (!saved) co_return;
    const QString key = savedPasswordKey(name);
    co_await CredentialStore::instance().write(key, password);
}

// ---------------------------------------------------------------- fingerprint

QCoro::Task<> AuthController::fingerAuthenticationCheck(LoginRequestModal savedUser, bool switchUserLogin) {
    // The controller may be destroyed during any of the waits below, so self is tested after each
    // one before a member is touched.
    QPointer<AuthController> self(this);
    UserVerifier& verifier = UserVerifier::instance();
    const bool supported = co_await verifier.isDeviceSupported();
    if (!self || !supported) co_return;
    update({QStringLiteral("finger-auth")});
    const QString reason = trKey(QStringLiteral("finger_auth_description_label"));
    const QString title = trKey(QStringLiteral("unlock_qorvel_pos_label"));
    const QString cancel = trKey(QStringLiteral("cancel_label"));
    // The operating system only confirms the person; the backend never sees the fingerprint. What
    // follows is an ordinary password sign-in made with the stored password.
    const VerifyOutcome outcome = co_await verifier.authenticate(reason, title, cancel);
    if (!self || outcome != VerifyOutcome::Verified) co_return;

    LoginRequestModal request;
    request.grantType = QStringLiteral("password");
    request.username = savedUser.username;
    // The stored password, read afresh: the list in memory may be older.
    const QString key = savedPasswordKey(savedUser.username.value_or(QStringLiteral("")));
    const std::optional<QString> stored = co_await CredentialStore::instance().read(key);
    if (!self) co_return;
    // The password in the passed user is the fallback when the credential store has no entry under
    // the key.
    request.password = stored ? OptText(*stored) : savedUser.password;
    request.languageId = languageIdText();
    request.fingerEnabled = QStringLiteral("N");
    request.rememberMe = QStringLiteral("N");
    // Tested before the road splits, so that an active VPN stops the user switch as well as the
    // plain sign-in.
    const bool vpn = co_await isVpnActive();
    if (!self) co_return;
    if (vpn) {
        co_await showVPActiveWarning();
        co_return;
    }
    // A saved user's tile of the home page: the verified person takes the
    // till over by the user switch, with the stored password.
    if (switchUserLogin) {
        co_await user_switch::switchUser(request, request.password.value_or(QStringLiteral("")));
        co_return;
    }
    auto result = std::make_shared<std::optional<std::pair<bool, bool>>>();
    // The completion can run after login has returned, since login also returns when it shows a
    // prompt. It therefore holds a guarded pointer instead of relying on this coroutine. On
    // failure it starts nothing, and on success the landing is told that no password was typed.
    const LoginCompletion completion = [self, result](bool ok, QString, bool openDay) {
        *result = std::make_pair(ok, openDay);
        if (!self || !ok) return;
        launch(self->forgotAccount(), QStringLiteral("forgetting the account"));
        launch(self->landAfterSignIn(openDay, false), QStringLiteral("landing after the sign-in"));
    };
    co_await login(request, completion);
}

// ---------------------------------------------------------------- landing

QCoro::Task<> AuthController::landAfterSignIn(bool openDay, bool byPassword) {
    auto& registry = Registry::instance();
    Navigation* n = nav();
    const bool desktop = !mobileLayout();
    if (openDay) {
        // The home and sales controllers are registered before they are looked up, as a sign-in
        // can be the first moment they are needed.
        if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
        SalesController::registerFactory();
        // A plain sale: no reservation hand-over survives a sign-in.
        if (CommonController* c = registry.isRegistered<CommonController>() ? registry.find<CommonController>() : nullptr)
            c->isReservationOrder = false;
        if (SalesController* sales = registry.find<SalesController>()) {
            sales->reservationId = QStringLiteral("");
            sales->reservationDeliveryType = QStringLiteral("");
            // The fingerprint road loads the grouped catalogue afresh.
            if (!byPassword) sales->clearCatalogue();
        }
        if (desktop) {
            // The permission is tested before any navigation, so a cashier without it never sees
            // the home page. The mobile road has no such test here.
            if (!hasPermission(kSalesPermission)) {
                co_await refuseSalesWithoutPermission();
                co_return;
            }
            if (n) n->to(Routes::home);
            if (HomeController* home = registry.find<HomeController>()) home->moduleCode.set(QStringLiteral("SALE"));
        } else {
            if (n) n->to(Routes::sales);
            if (registry.isRegistered<TerminalController>())
                registry.find<TerminalController>()->update(
                    {QStringLiteral("update-mobile-home"), QStringLiteral("mobile-home")});
            if (SalesController* sales = registry.find<SalesController>())
                sales->update({QStringLiteral("bottom-sheet-update")});
        }
    } else {
        if (!registry.isRegistered<TerminalController>()) registry.lazyPut<TerminalController>();
        // The counter view is a pure view of the list: load the branch's
        // counters before it opens.
        QPointer<TerminalController> terminal = registry.find<TerminalController>();
        // This wait can be long, so the navigation and the layout are read again after it instead
        // of reusing the values taken at the top.
        if (terminal) co_await terminal->getTerminalList();
        n = nav();
        if (!mobileLayout()) {
            if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
            if (HomeController* home = registry.find<HomeController>())
                home->moduleCode.set(QStringLiteral("TERMINAL"));
        }
        // The counter list has a page of its own in each layout, with the
        // sign-out at hand; the page follows the form factor.
        if (n) n->to(Routes::mobHome);
    }
    // Cleared before the sales loads start, so the sign-in screen stops showing its loading state
    // without waiting for the catalogue.
    isLoading = false;
    update({QStringLiteral("login"), QStringLiteral("finger-auth")});
    if (openDay) {
        // A fresh counter order, then the catalogue (and after a password
        // sign-in the sales master data) for the sales screen.
        QPointer<SalesController> sales = registry.find<SalesController>();
        // The order has to be set up before the catalogue arrives. The guarded pointer is tested
        // again before the second load, because the sales controller may go away during the first.
        if (sales) co_await sales->salesInitialization();
        if (sales && byPassword) co_await sales->initialLoading();
        else if (sales) co_await sales->fetchProductItems();
    }
}

// ---------------------------------------------------------------- password reset

QCoro::Task<> AuthController::forgotPassword(ForgotRequestModel request) {
    // A QCoro task runs at once up to its first suspension, so this test and the flag below are
    // both done before the caller gets control back. A double click sends one request.
    if (forgotRunning_) co_return;
    QPointer<AuthController> self(this);
    FlagGuard running(forgotRunning_);
    isLoading = true;
    update({QStringLiteral("forgot")});
    const Json body = request.toJson();
    const QString path = kForgotPath;
    const DioResult reply = co_await DioServices().postWithoutToken(body, path);
    if (!self) co_return;
    if (reply.statusCode() == 200) {
        if (accepted(reply.data())) {
            // Kept only after the backend accepted the request, together with its answer, before
            // the code page opens.
            forgotRequest.userName = request.userName;
            const Json* data = wire::member(reply.data(), "data");
            // A reply without "data" is parsed as an empty object, so the response model is
            // replaced in either case and keeps nothing from an earlier request.
            sendOtpResponse = SendOtpResponseModel::fromJson(data ? *data : Json::object());
            const QString otpRoute = Routes::login + Routes::forgetOtp;
            if (Navigation* n = nav()) n->to(otpRoute);
        } else {
            // An HTTP 200 that the backend refused shows the backend's own text, or an empty one.
            // The no-internet text belongs to reportFailure and is not used here.
            failed(QStringLiteral("error_label"), messageOf(reply.data()).value_or(QStringLiteral("")));
        }
    } else {
        reportFailure(reply);
    }
    isLoading = false;
    update({QStringLiteral("forgot")});
}

QCoro::Task<> AuthController::setNewPassword(SetNewPasswordRequestModel request) {
    if (newPasswordRunning_) co_return;
    QPointer<AuthController> self(this);
    FlagGuard running(newPasswordRunning_);
    isLoading = true;
    update({QStringLiteral("forgot")});
    const Json body = request.toJson();
    const QString path = kNewPasswordPath;
    const DioResult reply = co_await DioServices().postWithoutToken(body, path);
    if (!self) co_return;
    if (reply.statusCode() == 200) {
        if (accepted(reply.data())) {
            // A saved user of this PC signs in with the new password from now on.
            const QString resetName = request.userName.value_or(QStringLiteral(""));
            const QString resetPassword = request.password.value_or(QStringLiteral(""));
            // Runs only after the backend has accepted the reset; storing the password earlier
            // would leave this PC with one the account does not have if the reset were refused.
            co_await updateSavedPassword(resetName, resetPassword);
            if (!self) co_return;
            AlertOptions options;
            options.hideCancel = true;
            showAlert(trKey(QStringLiteral("info_label")), trKey(QStringLiteral("password_change_success_label")),
                      [] {
                          // The alert is closed first, then offAll replaces the whole page stack
                          // with the sign-in page, so the reset pages cannot be reached by going
                          // back.
                          if (Feedback* f = feedback()) f->closeDialog();
                          if (Navigation* n = nav()) n->offAll(Routes::login);
                      },
                      options);
        } else {
            failed(QStringLiteral("sorry_label"), messageOf(reply.data()).value_or(QStringLiteral("")));
        }
        isLoading = false;
        update({QStringLiteral("login")});
    } else {
        isLoading = false;
        reportFailure(reply);
    }
    update({QStringLiteral("forgot")});
}

QCoro::Task<> AuthController::reSendOTP(ReSendOtpRequestModel request) {
    if (resendRunning_) co_return;
    QPointer<AuthController> self(this);
    FlagGuard running(resendRunning_);
    isLoading = true;
    update({QStringLiteral("forgot")});
    const Json body = request.toJson();
    const QString path = kResendPath;
    const DioResult reply = co_await DioServices().postWithoutToken(body, path);
    if (!self) co_return;
    if (reply.statusCode() == 200) {
        if (accepted(reply.data())) {
            isOtpResent = true;
            // The title is translated here because this toast is shown directly; the failed helper
            // translates its title key itself.
            showOKtoast(messageOf(reply.data()).value_or(QStringLiteral("")),
                        {.title = trKey(QStringLiteral("success_label"))});
        } else {
            failed(QStringLiteral("sorry_label"), messageOf(reply.data()).value_or(QStringLiteral("")));
        }
    } else {
        reportFailure(reply);
    }
    isLoading = false;
    update({QStringLiteral("forgot")});
}

namespace {
// More dialogs than the till ever stacks: closing stops there in any case.
constexpr int kMaxStackedDialogs = 16;
} // namespace

QCoro::Task<> AuthController::changePassword(ChangePasswordRequestModel request) {
    if (changeRunning_) co_return;
    QPointer<AuthController> self(this);
    FlagGuard running(changeRunning_);
    isLoading = true;
    update({QStringLiteral("changepassword")});
    const Json body = request.toJson();
    const QString path = kChangePath;
    const DioResult reply = co_await DioServices().post(body, path);
    if (!self) co_return;
    if (reply.statusCode() == 200) {
        if (accepted(reply.data())) {
            // The name the user was saved under is the one typed at sign-in,
            // which is the user's name.
            const QString name = userInfoResponse.data && userInfoResponse.data->userName
                                     ? *userInfoResponse.data->userName
                                     : loginUserName;
            const QString newPassword = request.userPassword.value_or(QStringLiteral(""));
            // The saved password is updated now and not when the alert is confirmed, because the
            // backend has already switched to the new one and the cashier may dismiss the alert.
            co_await updateSavedPassword(name, newPassword);
            if (!self) co_return;
            AlertOptions options;
            // Cancelling closes the alert alone; the session and the dialog beneath it stay.
            options.onCancelClick = [] {
                if (Feedback* f = feedback()) f->closeDialog();
            };
            // The old session ends before the sign-in screen opens; the
            // change-password dialog under the alert goes with it, or it
            // would stand over the sign-in page.
            showAlert(trKey(QStringLiteral("info_label")), trKey(QStringLiteral("password_change_success_label")),
                      [self] {
                          // Closes from the top until none is open. With the alert over the
                          // change-password dialog that is two rounds, and the bound of 16 is not
                          // reached.
                          if (Feedback* f = feedback())
                              for (int open = 0; open < kMaxStackedDialogs && f->isDialogOpen(); ++open) f->closeDialog();
                          // The alert can outlive the controller, so the sign-out starts only if
                          // it still exists. It runs detached because a button callback cannot
                          // await.
                          if (self) launch(self->logoutApplication(false), QStringLiteral("signing out"));
                      },
                      options);
        } else {
            failed(QStringLiteral("sorry_label"), messageOf(reply.data()).value_or(QStringLiteral("")));
        }
    } else {
        reportFailure(reply);
    }
    isLoading = false;
    update({QStringLiteral("changepassword")});
}
