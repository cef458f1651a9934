/*
 * Signs a cashier in and out and holds what the session knows. A sign-in fetches a token pair,
 * reads the user and merchant, decides by the device the user is bound to, offers to save the
 * user, and ends in finishSignIn, which reports the device and stores the session. Where an alert
 * is shown the coroutine ends, and the alert's buttons start the rest as detached tasks. A
 * sign-out empties boxes, socket, members and stores in that order, and a new sign-in waits for
 * it. The controller may be destroyed during a co_await, so the sign-in steps hold a QPointer and
 * test it before touching members again.
 */
#include "modules/authentication/controllers/auth_controller.h"

#include "common/crenn/sales_boxes.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/installation_settings.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "common/services/socket_message_stream.h"
#include "crenn/crenn.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/credential_store.h"
#include "platform/feedback.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes/app_routes.h"
#include "utils/detached_task.h"

#include <algorithm>
#include <QDebug>
#include <QPointer>
#include <QSysInfo>
#include <chrono>
#include <qcorosignal.h>

namespace {

const QString kTokenPath = QStringLiteral("user/v1/generate-token");
const QString kUserInfoPath = QStringLiteral("api/user/auth/get/by-username");
const QString kDevicePath = QStringLiteral("api/user/auth/add-device-details");
// The two token names are entries of the credential store; the flag below them lives in the
// ordinary settings store.
const QString kAccessKey = QStringLiteral("ACCESSTOKEN");
const QString kRefreshKey = QStringLiteral("REFRESHTOKEN");
const QString kSignedElsewhereKey = QStringLiteral("ISLOGGEDINANOTHERDEVICE");
constexpr auto kLongToast = std::chrono::seconds(120);
// Read by checkUserExist, which stops the offer to save, and by saveUserInfo, which refuses a new
// name; both must use the same limit.
constexpr int kMaxSavedUsers = 4;

// Returned by reference, so that setComputerNameSource can replace the function kept here. The
// static is built on first use, which spares it from the order in which globals are initialised.
std::function<std::optional<QString>()>& computerNameSource() {
    static std::function<std::optional<QString>()> source = []() -> std::optional<QString> {
        return QSysInfo::machineHostName();
    };
    return source;
}

// The stream lives on the home controller; it is registered when none is so
// that no incoming text is lost.
HomeController* homeForStream() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
    return registry.find<HomeController>();
}

// Runs a task on its own; its failure goes to the console.
void start(QCoro::Task<> task, const QString& what) { runDetached(std::move(task), QStringLiteral("Sign-in: ") + what); }

// Without a duration the toast stays four seconds. The sign-in refusals pass kLongToast instead,
// and the next attempt takes such a toast down when it starts.
void failedToast(const QString& text, std::chrono::milliseconds duration = std::chrono::seconds(4),
                 const QString& titleKey = QStringLiteral("error_label")) {
    showOKtoast(text, {.title = trKey(titleKey), .toastType = ToastType::FAILED, .duration = duration});
}

// The "message" text of a reply body, if it has one.
std::optional<QString> replyMessage(const Json& body) {
    // A body that is no object, a missing member and a member that is not text all give nullopt,
    // so each caller picks its own fallback: an empty text or the no-internet text.
    if (!body.is_object()) return std::nullopt;
    const Json* m = wire::member(body, "message");
    if (!m || !m->is_string()) return std::nullopt;
    return wire::toQString(m->get<std::string>());
}

// A missing value and an empty one become the same here; hasText likewise treats both as absent.
// Code that must tell them apart has to look at the optional itself.
QString textOrEmpty(const std::optional<QString>& v) { return v.value_or(QStringLiteral("")); }

bool hasText(const std::optional<QString>& v) { return v && !v->isEmpty(); }

} // namespace

// Settings removed when a session is reset. SAVEDUSER and DEVICEUNIQUEID are left out on purpose
// of use: resetSession reads the saved users again after the deletion, and the stored device id
// belongs to the PC and not to the user. The tokens are not settings and are removed from the
// credential store separately.
const QStringList AuthController::kSignOutSettingsKeys = {
    QStringLiteral("MERCHANTDETAILS"),  QStringLiteral("USERTYPE"),         QStringLiteral("USERID"),
    QStringLiteral("MERCHANTID"),       QStringLiteral("MERCHANTNAME"),     QStringLiteral("MERCHANTNAMEARABIC"),
    QStringLiteral("MERCHANTDPURL"),    QStringLiteral("MERCHANTTYPE"),     QStringLiteral("COMPANYCODE"),
    QStringLiteral("CURRENCYLIST"),     QStringLiteral("BRANCHCODE"),       QStringLiteral("USERITEM"),
    QStringLiteral("PERMISSIONCODES"),  QStringLiteral("TERMINALID"),       QStringLiteral("POSTERMINALID"),
    QStringLiteral("POSTSHIFTMANAGEMENTID"), QStringLiteral("CASHIERID"),   QStringLiteral("CASHIERNAME"),
    QStringLiteral("TERMINALUSERID"),   QStringLiteral("CURRENTSHIFTDETAILS"), QStringLiteral("DISCOUNTPERMISSION"),
    QStringLiteral("TERMINAL_NAME_ARABIC"),
};

AuthController::AuthController(QObject* parent) : Controller(parent) {
    // The controller is the socket's QObject parent, so the socket is deleted along with it and
    // needs no delete of its own.
    socket_ = new NotificationSocket(this);
    QPointer<AuthController> self(this);
    // Handed over as a function because the merchant changes with each sign-in and is emptied at
    // sign-out: the socket gets the value of the moment it asks. A controller that is gone answers
    // with an empty text.
    socket_->merchantId = [self] { return self ? self->merchantIdEncStr : QString(); };
    socket_->onText = [](const QString& text) {
        if (HomeController* home = homeForStream()) home->socketMessages()->add(text);
    };
}

AuthController::~AuthController() = default;

void AuthController::setComputerNameSource(std::function<std::optional<QString>()> source) {
    computerNameSource() = std::move(source);
}

void AuthController::onInit() {
    Controller::onInit();
    // The REST client takes its bearer token from the registered holder.
    Session::setProvider([]() -> Session* {
        // Looks the controller up at each call instead of capturing this, so that a request made
        // after the controller left the registry gets nullptr and not a dangling pointer.
        auto& registry = Registry::instance();
        return registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr;
    });
    start(startUp(), QStringLiteral("start-up"));
}

// Fills the form from the saved users first, then registers the home controller and reads the
// display settings. The device information comes last and on its own, so a slow or failing read of
// it does not hold the form back.
QCoro::Task<> AuthController::startUp() {
    QPointer<AuthController> self(this);
    const QList<LoginRequestModal> users = co_await fetchSavedUserList();
    if (!self) co_return;
    savedUsers = users;
    if (!savedUsers.isEmpty()) setInitialUserdetails();
    Registry::instance().lazyPut<HomeController>(true);
    co_await getDisplay();
    if (!self) co_return;
    // Not awaited: a sign-in started meanwhile asks the backend for an id.
    start([](QPointer<AuthController> holder) -> QCoro::Task<> {
        // The controller comes in as a parameter and not as a capture. Parameters are copied into
        // the coroutine's frame, while captures live in the lambda object, which is gone at the
        // end of this statement, before the coroutine has finished.
        if (!holder) co_return;
        co_await holder->fetchDeviceInfo();
        if (holder) co_await holder->getDisplay();
    }(self), QStringLiteral("reading the device information"));
}

QCoro::Task<> AuthController::fetchDeviceInfo() {
    isPresentationEnabled = true;
    std::optional<QString> name;
    try {
        // The source can be replaced, and with an empty function too, which would throw when
        // called; hence the test before the call. Whatever a source throws counts as having no
        // name.
        name = computerNameSource() ? computerNameSource()() : std::nullopt;
    } catch (...) {
        name.reset();
    }
    // Only a missing name is reported. An empty name passes and leaves deviceId empty, and
    // continueAfterUserInfo then asks for an id in its place.
    if (!name) {
        showOKtoast(QStringLiteral("PlatformException"));
        co_return;
    }
    deviceId = *name;
    co_return;
}

// ---------------------------------------------------------------- sign-in

QCoro::Task<> AuthController::login(LoginRequestModal request, LoginCompletion completion) {
    if (signInRunning_) co_return; // one sign-in at a time
    // Set before the first co_await, so a second press of the button while this attempt waits for
    // a sign-out or a reply finds the flag up and returns at once.
    signInRunning_ = true;
    QPointer<AuthController> self(this);
    // A sign-out still resetting the session finishes first.
    while (self && signOutsRunning_ > 0) co_await qCoro(this, &AuthController::signOutFinished);
    if (!self) co_return;
    // With a no-op in place of an empty function, the later steps and the alert callbacks can call
    // completion without testing it.
    if (!completion) completion = [](bool, QString, bool) {};

    try {
        // An earlier attempt's refusal ("incorrect", two minutes long) does
        // not speak for this one: it goes as this attempt starts.
        showOKtoast(QStringLiteral(""), {.isEmpty = true});
        isLoading = true;
        update({QStringLiteral("login"), QStringLiteral("finger-auth")});
        const Json tokenBody = request.toJson();
        const DioResult reply = co_await DioServices().postWithoutToken(tokenBody, kTokenPath);
        if (!self) co_return;
        const int status = reply.statusCode();
        const std::optional<QString> message = replyMessage(reply.data());
        const QString noInternet = trKey(QStringLiteral("common_no_internet"));

        // Stays empty unless a 200 reply carries both tokens with text in them. A 200 reply with
        // an access token but an empty refresh token is therefore handled below like a 400: the
        // cashier sees the refusal toast and no half session begins.
        std::optional<GenerateTokenResponse> token;
        if (status == 200) {
            try {
                token = GenerateTokenResponse::fromJson(reply.data());
                if (!token->data || !hasText(token->data->accessToken) || !hasText(token->data->refreshToken))
                    throw WireError("the reply holds no token pair");
            } catch (const std::exception& e) {
                qWarning("Sign-in: the token reply could not be read: %s", e.what());
                token.reset();
            }
        }

        if (status == 200 && token) {
            tokenResponse.status = status;
            tokenResponse.message = reply.response() ? reply.response()->statusMessage : QString("");
            tokenResponse.data = token;
            // Must be set before fetchUserInfo: that request goes out with the bearer token, which
            // the REST client takes from this controller. The stores get the pair much later, in
            // loginActivity, once the user has passed the remaining checks.
            accessToken_ = *token->data->accessToken;
            refreshToken_ = *token->data->refreshToken;
            const UserInfoRequestModel infoRequest{request.username};
            co_await fetchUserInfo(infoRequest);
            if (!self) co_return;
            co_await continueAfterUserInfo(request, completion);
            if (!self) co_return;
            // Reached as soon as the follow-up steps return, which may be while an alert is still
            // open and waiting for the cashier's answer.
            isLoading = false;
        } else if (status == 200 || status == 400) {
            // A refusal, or a reply that carries no usable token pair.
            isLoading = false;
            // The backend's own message goes to tokenResponse and to completion, while the toast
            // shows the translated refusal. A missing message becomes an empty text.
            tokenResponse.message = message.value_or(QStringLiteral(""));
            failedToast(trKey(QStringLiteral("user_name_password_incorrect_label")), kLongToast);
            // A refused password is not left for the cashier to send again.
            passwordController = QStringLiteral("");
            update({QStringLiteral("login")});
            completion(false, message.value_or(QStringLiteral("")), false);
        } else if (status == 401 || status == 500 || status == 503) {
            // A 401 speaks about the password, so the field is emptied; after a 500 or 503 the
            // password may well be right, so it stays in the field for another try.
            failedToast(status == 401 ? trKey(QStringLiteral("user_name_password_incorrect_label")) : noInternet,
                        kLongToast);
            if (status == 401) passwordController = QStringLiteral("");
            isLoading = false;
            tokenResponse.status = status;
            update({QStringLiteral("login")});
            completion(false, noInternet, false);
        } else {
            isLoading = false;
            tokenResponse.status = status;
            // For the remaining statuses the backend's message is the best explanation there is;
            // without one, or with an empty one, the no-internet text is shown.
            failedToast(message && !message->isEmpty() ? *message : noInternet, kLongToast);
            update({QStringLiteral("login")});
            // The early return below skips the reset at the end of the method. Without this line
            // the flag would stay up, and login would turn down the attempts that follow.
            signInRunning_ = false;
            co_return;
        }
        update({QStringLiteral("login")});
    } catch (const std::exception& e) {
        qWarning("Sign-in failed: %s", e.what());
        // The exception may come from a step during which the controller was destroyed, so even
        // the clean-up has to test the pointer first.
        if (self) {
            isLoading = false;
            update({QStringLiteral("login")});
        }
    }
    if (self) signInRunning_ = false;
}

// Gives its result through userInfoRead_, not through a return value: the record is there only
// after a reply that could be read in full. continueAfterUserInfo goes on or drops the session by
// that alone.
QCoro::Task<> AuthController::fetchUserInfo(UserInfoRequestModel request) {
    QPointer<AuthController> self(this);
    // Emptied before the request, so that a failed read cannot leave an earlier user's record for
    // continueAfterUserInfo to sign in with.
    userInfoRead_.reset();
    isLoading = true;
    update({QStringLiteral("login")});
    const Json infoBody = request.toJson();
    const DioResult reply = co_await DioServices().post(infoBody, kUserInfoPath);
    if (!self) co_return;
    const int status = reply.statusCode();
    const Json& body = reply.data();

    if (status == 200) {
        // A reply with HTTP status 200 can still report a failure inside its body. The number is
        // compared as a double, so 500 and 500.0 both match, while the text "500" does not.
        const Json* innerStatus = body.is_object() ? wire::member(body, "statusCode") : nullptr;
        if (innerStatus && innerStatus->is_number() && innerStatus->get<double>() == 500) {
            isLoading = false;
            update({QStringLiteral("login")});
            failedToast(replyMessage(body).value_or(QStringLiteral("")));
            co_return;
        }
        // Both records are read into locals first. The members are filled only after the whole
        // reply proved readable, so a broken reply cannot leave a new user beside an old merchant.
        UserInfoResponseModel user;
        Json merchantObject;
        try {
            const Json* data = body.is_object() ? wire::object(body, "data") : nullptr;
            if (!data) throw WireError("the reply holds no user information");
            const Json* merchant = wire::object(*data, "merchantDetails");
            if (!merchant) throw WireError("the user information holds no merchant record");
            user = UserInfoResponseModel::fromJson(*data);
            merchantObject = *merchant;
        } catch (const std::exception& e) {
            // The road cannot go on without a readable user and merchant.
            qWarning("Sign-in: the user information could not be read: %s", e.what());
            isLoading = false;
            userInfoResponse.status = status;
            update({QStringLiteral("login")});
            // The envelope's own message may well read "Success".
            failedToast(trKey(QStringLiteral("failed_label")), kLongToast);
            co_return;
        }
        userInfoResponse.status = status;
        userInfoResponse.message = reply.response() ? reply.response()->statusMessage : QString("");
        userInfoResponse.data = user;
        // The merchant is kept twice: the raw object, which loginActivity stores as text with the
        // members the model may not know, and the parsed model for use in code.
        merchantDetails = merchantObject;
        merchantDetailsModel = *user.merchantDetails;
        const MerchantDetails& m = merchantDetailsModel;
        socketCustId = m.customerDetails ? textOrEmpty(m.customerDetails->custId) : QStringLiteral("");
        merchantId = textOrEmpty(m.merchantId);
        merchantIdEncStr = textOrEmpty(m.merchantIdEncStr);

        auto& registry = Registry::instance();
        if (!registry.isRegistered<TerminalController>()) registry.lazyPut<TerminalController>();
        QPointer<TerminalController> terminal = registry.find<TerminalController>();
        // A user the road refuses further on (no user id, a kiosk cashier)
        // leaves the open day of this terminal as it is.
        const bool refused = !hasText(user.userId) ||
                             (user.cashierDetails && user.cashierDetails->cashierType == QStringLiteral("KSK"));
        // Points into the local user, so it may be used only while that object lives and stays
        // unchanged. It is null for a user without cashier details or without a current shift.
        const CurrentShift* shift =
            user.cashierDetails && user.cashierDetails->currentShift ? &*user.cashierDetails->currentShift : nullptr;
        if (!refused && shift) {
            hasOpenShift = true;
            if (terminal) terminal->adoptSignedInShift(user);
            cashierId = textOrEmpty(user.cashierDetails->cashierId);
            // A missing terminal number becomes an empty text and not "0", which would read as a
            // real terminal.
            terminalId = shift->posTerrminalId ? QString::number(*shift->posTerrminalId) : QStringLiteral("");
            shiftId = textOrEmpty(shift->posShiftManagementId);
        } else {
            hasOpenShift = false;
            // A user without an open day takes over no day of an earlier user.
            if (!refused && terminal) terminal->clearOpenDay();
        }
        if (terminal) terminal->showCashPicker = false;
        // Set for a refused user as well, because continueAfterUserInfo needs the record to tell a
        // kiosk cashier why the sign-in stops.
        userInfoRead_ = user;
        isLoading = false;
        update({QStringLiteral("login")});
    } else if (status == 400) {
        // This branch and the next leave userInfoRead_ empty, which makes continueAfterUserInfo
        // drop the tokens already received.
        isLoading = false;
        userInfoResponse.message = replyMessage(body).value_or(QStringLiteral(""));
    } else {
        isLoading = false;
        userInfoResponse.status = status;
    }
    update({QStringLiteral("login")});
}

// Takes back the tokens and ids that login and fetchUserInfo put into members. It is enough for a
// user refused early, as the token pair has not been written to the credential store and the
// socket has not been connected for this attempt; a later refusal needs logoutApplication.
void AuthController::dropUnfinishedSession() {
    accessToken_ = QStringLiteral("");
    refreshToken_ = QStringLiteral("");
    socketCustId = QStringLiteral("");
    merchantId = QStringLiteral("");
    merchantIdEncStr = QStringLiteral("");
    hasOpenShift = false;
    isLoading = false;
    update({QStringLiteral("login")});
}

// Decides how the sign-in goes on, in three ways: the user is bound to no device, to this one, or
// to another. The first two continue at once; the third waits for the cashier's choice in an
// alert.
QCoro::Task<> AuthController::continueAfterUserInfo(LoginRequestModal request, LoginCompletion completion) {
    QPointer<AuthController> self(this);
    if (!userInfoRead_ || !hasText(userInfoRead_->userId)) {
        dropUnfinishedSession();
        co_return;
    }
    // A copy, because resetSession empties userInfoRead_ and a sign-out can run while this
    // coroutine waits.
    const UserInfoResponseModel user = *userInfoRead_;
    if (user.cashierDetails) {
        loginUserName = textOrEmpty(user.userName);
        if (user.cashierDetails->cashierType == QStringLiteral("KSK")) {
            // The password was right: say why this user is turned away.
            failedToast(trKey(QStringLiteral("kiosk_user_cannot_sign_in_label")), kLongToast);
            dropUnfinishedSession();
            co_return;
        }
    }
    // The start-up reads the computer name on its own, so the id may still be missing here. It has
    // to be settled before the comparison below: a bound id has text in it and would not equal an
    // empty one, so the user's own till would be taken for another device.
    if (deviceId.isEmpty()) {
        co_await webDeviceUniqueIdGetApi();
        if (!self) co_return;
    }

    // For example, with deviceId "TILL-1", a user without a bound id goes straight on, as does one
    // bound to "TILL-1"; one bound to "TILL-2" gets the alert. The ids are compared exactly, so
    // "till-1" counts as another device.
    const bool bound = user.merchantUserDeviceDetails && hasText(user.merchantUserDeviceDetails->deviceId);
    if (!bound) {
        isLoggedInAnotherDevice = false;
        start(storeToSharedPreferrence(kSignedElsewhereKey, QStringLiteral("false")), QStringLiteral("storing the flag"));
        // The notice carries this user's id, so the user's other devices sign out.
        userId = *user.userId;
        // The connection is asked for before the notice is sent over it. It also needs
        // merchantIdEncStr, which the socket reads through its callback and fetchUserInfo has
        // filled by now.
        co_await connectSocket();
        if (!self) co_return;
        co_await loginSocket();
        if (!self) co_return;
        co_await offerToSaveUser(request, user, completion);
    } else if (*user.merchantUserDeviceDetails->deviceId == deviceId) {
        isLoggedInAnotherDevice = false;
        start(storeToSharedPreferrence(kSignedElsewhereKey, QStringLiteral("false")), QStringLiteral("storing the flag"));
        userId = *user.userId;
        const MerchantDetails& m = merchantDetailsModel;
        socketCustId = m.customerDetails ? textOrEmpty(m.customerDetails->custId) : QStringLiteral("");
        co_await connectSocket();
        if (!self) co_return;
        co_await loginSocket();
        if (!self) co_return;
        co_await offerToSaveUser(request, user, completion);
    } else {
        AlertOptions options;
        options.okText = trKey(QStringLiteral("continue_label"));
        options.cancelText = trKey(QStringLiteral("cancel_label"));
        options.height = 200;
        // The sign-in goes on only from the two buttons, so a tap beside the alert must not close
        // it: neither callback would run and the tokens would stay held without a decision.
        options.tapOutsideCloses = false;
        options.onCancelClick = [self, completion] {
            if (!self) return;
            start(self->declineOtherDevice(completion), QStringLiteral("declining the other device"));
        };
        // The callbacks run after this coroutine has ended. They therefore hold copies of the
        // request, the user and the completion, and a QPointer for the controller.
        showAlert(
            trKey(QStringLiteral("already_login_in_another_warning_title_label")),
            trKey(QStringLiteral("already_login_in_another_warning_label")),
            [self, request, user, completion] {
                if (!self) return;
                start(self->continueOnOtherDevice(request, user, completion), QStringLiteral("signing the other device out"));
            },
            options);
    }
}

// Runs when the cashier chooses to continue here. userId has to be set before loginSocket, because
// the notice is built from that member; afterwards the road is the same as for a user bound to
// this device.
QCoro::Task<> AuthController::continueOnOtherDevice(LoginRequestModal request, UserInfoResponseModel user,
                                                    LoginCompletion completion) {
    QPointer<AuthController> self(this);
    if (Feedback* f = feedback()) f->closeDialog();
    userId = textOrEmpty(user.userId);
    isLoggedInAnotherDevice = false;
    co_await storeToSharedPreferrence(kSignedElsewhereKey, QStringLiteral("false"));
    if (!self) co_return;
    co_await connectSocket();
    if (!self) co_return;
    co_await loginSocket();
    if (!self) co_return;
    co_await offerToSaveUser(request, user, completion);
}

// Uses the full sign-out although no session was finished, since the tokens, the merchant and
// possibly an open shift are already held. Passing false also brings the cashier back to the login
// route with the saved users loaded again.
QCoro::Task<> AuthController::declineOtherDevice(LoginCompletion completion) {
    QPointer<AuthController> self(this);
    if (Feedback* f = feedback()) f->closeDialog();
    isLoggedInAnotherDevice = false;
    start(storeToSharedPreferrence(kSignedElsewhereKey, QStringLiteral("false")), QStringLiteral("storing the flag"));
    isLoading = false;
    co_await logoutApplication(false);
    if (!self) co_return;
    completion(false, trKey(QStringLiteral("auth_success_text")), false);
}

// Picks between going straight to finishSignIn and asking first whether to save the user. Saving
// needs the request, the only object here that holds the typed password, so it is carried along
// this far.
QCoro::Task<> AuthController::offerToSaveUser(LoginRequestModal request, UserInfoResponseModel user,
                                              LoginCompletion completion) {
    QPointer<AuthController> self(this);
    // The list on disk, not the one loaded at start-up: another sign-in of
    // this run may have saved the user since. Whether this device was bound
    // to the user at the backend says nothing about this PC's saved users.
    const QList<LoginRequestModal> users = co_await fetchSavedUserList();
    if (!self) co_return;
    savedUsers = users;
    // The saved record carries the name the cashier typed; the user
    // information's name is the backend's spelling of it.
    const bool saved = checkUserExist(textOrEmpty(request.username)) || checkUserExist(textOrEmpty(user.userName));
    if (saved) co_await finishSignIn(user, completion);
    else showSavePrompt(request, user, completion);
}

// Both buttons lead to finishSignIn; the answer only decides whether the user is saved as well, so
// declining does not undo the sign-in.
void AuthController::showSavePrompt(LoginRequestModal request, UserInfoResponseModel user, LoginCompletion completion) {
    QPointer<AuthController> self(this);
    AlertOptions options;
    options.okText = QStringLiteral("ok");
    options.cancelText = trKey(QStringLiteral("cancel_label"));
    options.onCancelClick = [self, user, completion] {
        if (!self) return;
        if (Feedback* f = feedback()) f->closeDialog();
        start(self->finishSignIn(user, completion), QStringLiteral("finishing the sign-in"));
    };
    showAlert(
        trKey(QStringLiteral("save_user_info_label")), trKey(QStringLiteral("save_user_question_label")),
        [self, request, user, completion] {
            if (!self) return;
            if (Feedback* f = feedback()) f->closeDialog();
            // Started beside the sign-in and not awaited before it: a store that is slow or fails
            // costs only the saved entry, and its failure goes to the console.
            start(self->saveUserInfo(request), QStringLiteral("saving the user"));
            start(self->finishSignIn(user, completion), QStringLiteral("finishing the sign-in"));
        },
        options);
}

// The last step of each successful road. userId is set first because addDeviceDetails sends it,
// and completion is called last, when members and stores hold the session. A refused device report
// does not stop the sign-in: addDeviceDetails records the failure and returns normally.
QCoro::Task<> AuthController::finishSignIn(UserInfoResponseModel user, LoginCompletion completion) {
    QPointer<AuthController> self(this);
    userId = textOrEmpty(user.userId);
    co_await addDeviceDetails();
    if (!self) co_return;
    // A sign-out may have reset tokenResponse while the device was being reported; the default
    // object then stands in for a missing reply instead of reading an empty optional.
    GenerateTokenResponse token = tokenResponse.data.value_or(GenerateTokenResponse{});
    co_await loginActivity(token, user);
    if (!self) co_return;
    completion(true, trKey(QStringLiteral("auth_success_text")), hasOpenShift);
}

// Prefers the id in the settings store, so that a PC keeps one id from run to run. The backend is
// asked only when nothing usable is stored, and its answer is then stored for the next time.
QCoro::Task<> AuthController::webDeviceUniqueIdGetApi() {
    QPointer<AuthController> self(this);
    const std::optional<QString> stored = co_await fetchStringfromSharedPreferrence(QStringLiteral("DEVICEUNIQUEID"));
    if (!self) co_return;
    deviceId = stored.value_or(QString());
    update({QStringLiteral("login")});
    if (!deviceId.isEmpty()) co_return;

    const DioResult reply = co_await DioServices().getWithoutToken();
    if (!self) co_return;
    const int status = reply.statusCode();
    const Json* data = reply.data().is_object() ? wire::member(reply.data(), "data") : nullptr;
    // Only a non-empty text is taken as an id. A 200 reply with a number, an empty text or no data
    // falls to the last branch, which notes the status and leaves deviceId empty.
    if (status == 200 && data && data->is_string() && !data->get<std::string>().empty()) {
        deviceId = wire::toQString(data->get<std::string>());
        start(storeToSharedPreferrence(QStringLiteral("DEVICEUNIQUEID"), deviceId), QStringLiteral("storing the device id"));
        update({QStringLiteral("login")});
    } else if (status == 400) {
        userInfoResponse.message = replyMessage(reply.data()).value_or(QStringLiteral(""));
    } else {
        userInfoResponse.status = status;
    }
    update({QStringLiteral("login")});
}

QCoro::Task<> AuthController::addDeviceDetails() {
    QPointer<AuthController> self(this);
    isLoading = true;
    DeviceRequestModel body;
    body.merchantUserId = userId;
    body.userType = QStringLiteral("NR");
    body.fcmKeyMob = QStringLiteral("#");
    // Without an id the member is left unset rather than sent as an empty text.
    if (!deviceId.isEmpty()) body.deviceId = deviceId;
    body.deviceType = QStringLiteral("WIN");
    body.imeiNo = QStringLiteral("#");
    body.udid = QStringLiteral("#");
    update({QStringLiteral("login")});
    const Json deviceBody = body.toJson();
    const DioResult reply = co_await DioServices().post(deviceBody, kDevicePath);
    if (!self) co_return;
    const int status = reply.statusCode();
    // The loading state stays on after a success, because finishSignIn goes on to loginActivity;
    // the two failure branches turn it off.
    if (status == 200) {
        update({QStringLiteral("login")});
    } else if (status == 400) {
        isLoading = false;
        userInfoResponse.message = replyMessage(reply.data()).value_or(QStringLiteral(""));
    } else {
        isLoading = false;
        userInfoResponse.status = status;
    }
    update({QStringLiteral("login")});
}

// Turns the user record into session members and then writes them to the stores. The members are
// all filled before the first co_await, so whoever reacts to the update sees one user's data and
// no mixture. An absent part of the record gives an empty text or a default, which also overwrites
// what an earlier user left.
QCoro::Task<> AuthController::loginActivity(GenerateTokenResponse token, UserInfoResponseModel user) {
    QPointer<AuthController> self(this);
    showOKtoast(QStringLiteral(""), {.isEmpty = true});
    tokenResponse.data = token;
    userId = textOrEmpty(user.userId);
    userType = textOrEmpty(user.userType);
    const std::optional<MerchantDetails>& m = user.merchantDetails;
    merchantId = m ? textOrEmpty(m->merchantId) : QStringLiteral("");
    merchantIdEncStr = m ? textOrEmpty(m->merchantIdEncStr) : QStringLiteral("");
    socketCustId = m && m->customerDetails ? textOrEmpty(m->customerDetails->custId) : QStringLiteral("");
    merchantName = m ? textOrEmpty(m->displayName) : QStringLiteral("");
    merchantNameArabic = m && m->globalMerchant ? textOrEmpty(m->globalMerchant->displayName) : QStringLiteral("");
    merchantLogoUrl = m && m->logoUrl ? *m->logoUrl : InstallationSettings::instance().defaultPictureUrl;
    merchantType = m && m->merchantCategory ? textOrEmpty(m->merchantCategory->categoryType) : QStringLiteral("");
    // Each level of the record may be missing, and the && chain stops at the first gap; the
    // dereference is reached only when the whole path exists. Otherwise the list is empty.
    currencyList = m && m->currencyDetails && m->currencyDetails->defaultCurrency &&
                           m->currencyDetails->defaultCurrency->currencyNoteDetails
                       ? *m->currencyDetails->defaultCurrency->currencyNoteDetails
                       : QList<CurrencyListResponseModal>();
    // A branch takes its company code from its head, a merchant without a head from itself. For
    // example, merchant "B7" under head "H1" gets company code "H1" and branch code "B7", while
    // "B7" without a head gets "B7" for both.
    if (m && m->head) companyCode = textOrEmpty(m->head->merchantId);
    else companyCode = m ? textOrEmpty(m->merchantId) : QStringLiteral("");
    std::optional<QString> encrypted;
    // The head flag is looked at before the head record: a merchant marked "Y" uses its own
    // encrypted id even if a head is given. With neither flag nor head the encrypted codes are
    // empty.
    if (m && m->headFlag == QStringLiteral("Y")) encrypted = m->merchantIdEncStr;
    else if (m && m->head) encrypted = m->head->merchantIdEncStr;
    companyCodeEncr = textOrEmpty(encrypted);
    branchCodeEncr = textOrEmpty(encrypted);
    branchCode = m ? textOrEmpty(m->merchantId) : QStringLiteral("");
    useItems = m && m->merchantSettings && m->merchantSettings->useItems ? *m->merchantSettings->useItems
                                                                         : QStringLiteral("C");
    // Emptied first, as the loop appends: codes of an earlier sign-in would otherwise stay and
    // widen this user's permissions. A menu without a code adds kMenuWithoutCode, so the list
    // keeps one entry for each menu.
    permissionCodes.clear();
    if (user.menuList)
        for (const MenuList& menu : *user.menuList) permissionCodes.append(menu.menuCode.value_or(kMenuWithoutCode));
    update({QStringLiteral("login")});

    // Written from the raw object and not from the model, so members the model does not read are
    // kept in the stored text.
    const QString merchantText = merchantDetails ? wire::dump(*merchantDetails) : QStringLiteral("");
    co_await storeToSharedPreferrence(QStringLiteral("MERCHANTDETAILS"), merchantText);
    if (!self) co_return;
    // The token pair is a secret: only the credential store holds it.
    co_await CredentialStore::instance().write(kAccessKey, accessToken_);
    if (!self) co_return;
    co_await CredentialStore::instance().write(kRefreshKey, refreshToken_);
    if (!self) co_return;
    // Put together only after the members above are final. A setting added here that belongs to
    // the user also needs its key in kSignOutSettingsKeys, or it stays in the store after the
    // sign-out.
    const QList<KeyValue> session = {
        {QStringLiteral("USERID"), userId},
        {QStringLiteral("USERTYPE"), userType},
        {QStringLiteral("MERCHANTNAME"), merchantName},
        {QStringLiteral("MERCHANTNAMEARABIC"), merchantNameArabic},
        {QStringLiteral("MERCHANTDPURL"), merchantLogoUrl},
        {QStringLiteral("MERCHANTTYPE"), merchantType},
        {QStringLiteral("COMPANYCODE"), companyCode},
        {QStringLiteral("BRANCHCODE"), branchCode},
        {QStringLiteral("COMPANYCODEENCR"), companyCodeEncr},
        {QStringLiteral("BRANCHCODEENCR"), branchCodeEncr},
        {QStringLiteral("USERITEM"), useItems},
        {QStringLiteral("USERNAME"), loginUserName},
        {QStringLiteral("TERMINALID"), terminalId},
        {QStringLiteral("POSTSHIFTMANAGEMENTID"), shiftId},
        {QStringLiteral("CASHIERID"), cashierId},
    };
    co_await storeAllToSharedPreferrence(session);
    if (!self) co_return;
    // The settings store takes a list of texts, so the codes are written as decimal numbers, 42 as
    // "42".
    QStringList codes;
    for (qint64 code : permissionCodes) codes << QString::number(code);
    co_await storeStringListToSharedPreferrence(codes);
}

// Shows the reason and then runs the full sign-out. dropUnfinishedSession would not do here, since
// it leaves the stores and the socket as they are.
QCoro::Task<> AuthController::refuseSalesWithoutPermission() {
    isLoading = false;
    update({QStringLiteral("login"), QStringLiteral("finger-auth")});
    showOKtoast(trKey(QStringLiteral("contact_admin_label")),
                {.title = trKey(QStringLiteral("permission_required_label")), .toastType = ToastType::FAILED});
    co_await logoutApplication(false);
}

// ---------------------------------------------------------------- sign-out

QCoro::Task<> AuthController::logoutApplication(bool switchUserLogin) {
    QPointer<AuthController> self(this);
    // A count and not a flag, because sign-outs can overlap: with two running, the first to end
    // leaves 1 and stays silent, and only the second reaches 0 and wakes the waiting login.
    ++signOutsRunning_;
    isLoading = true;
    isLoggedInAnotherDevice = false;
    update();
    update({QStringLiteral("login")});

    // Has to come before resetSession: the names of several boxes contain userId, which the reset
    // empties. Afterwards this user's boxes could no longer be found.
    co_await cleanUpBoxes();
    if (!self) co_return;
    try {
        co_await closeSocket();
    } catch (const std::exception& e) {
        qWarning("Sign-out: the notification socket did not close: %s", e.what());
    }
    if (!self) co_return;
    // Awaited, so that a sign-in that follows finds the session reset.
    try {
        co_await resetSession(switchUserLogin);
    } catch (const std::exception& e) {
        qWarning("Sign-out: the session reset failed: %s", e.what());
    }
    if (!self) co_return;
    isLoading = false;
    update({QStringLiteral("login")});
    update();
    // When switching users the route stays as it is; otherwise the whole navigation stack is
    // replaced by the login page, so there is no way back into pages of the old session.
    if (!switchUserLogin) {
        if (Navigation* n = nav()) n->offAll(Routes::login);
    }
    // Lowered only when the reset is over. The two catches above let a failed socket close or
    // reset still arrive here; without them the count would stay up and login would wait for a
    // signal that does not come.
    --signOutsRunning_;
    if (signOutsRunning_ == 0) emit signOutFinished();
}

// Stops the catalogue's writer, opens the boxes that are not open yet, clears three of them and
// then closes all eight. The boxes are handled one by one, with a try around each, so one damaged
// box does not keep the others from being cleared and closed.
QCoro::Task<> AuthController::cleanUpBoxes() {
    // Each step runs even when another failed.
    const QString user = userId;
    // The catalogue's offline copy, still to be written or being written,
    // would refill the box cleared below: the next cashier, or an offline
    // start, would sell from this merchant's items.
    if (Registry::instance().isCreated<SalesController>()) {
        QPointer<SalesController> sales = registered<SalesController>();
        try {
            if (sales) co_await sales->dropOfflineCopies();
        } catch (const std::exception& e) {
            qWarning("Sign-out: the catalogue's offline copy did not stop: %s", e.what());
        }
    }
    // The lists below pick from this one by position: 0 is the terminal list, 1 the catalogue, 3
    // the sundry box. A name inserted in the middle would shift them and clear the wrong box, so
    // add new names at the end.
    const QStringList names = {QStringLiteral("terminal-list"),  QStringLiteral("product_list"),
                               SalesBoxes::orders(user),         "sundry_box" + user,
                               SalesBoxes::orderRequests(user),  SalesBoxes::paymentRequests(user),
                               SalesBoxes::returns(user),        "return" + user};
    QHash<QString, std::shared_ptr<BoxBaseImpl>> boxes;
    for (const QString& name : names) {
        try {
            // A box still being opened (the catalogue, read on a worker by
            // an offline load) is taken as its opening leaves it.
            co_await Crenn().openingSettled(name);
            // A box already open is reused, and only a missing one is opened.
            std::shared_ptr<BoxBaseImpl> box = Crenn().openedBox(name);
            // The catalogue, emptied below, is emptied as it opens, on a
            // worker: reading a whole catalogue first would hold the window.
            if (!box && name == names[1]) box = co_await Crenn().openBoxToReplace<CrennValue>(name);
            if (!box) box = co_await SalesBoxes::open<CrennValue>(name);
            // Reached only when the opening worked. A name whose box failed is not in the hash,
            // and value(name) then gives a null pointer, which both loops below skip.
            boxes.insert(name, box);
        } catch (const std::exception& e) {
            qWarning("Sign-out: box %s could not be opened: %s", qPrintable(name), e.what());
        }
    }
    // Only these three lose their contents. The boxes for orders, order requests, payment requests
    // and returns are closed with what they hold, so nothing recorded there is lost by signing
    // out.
    const QStringList cleared = {names[0], names[1], names[3]};
    for (const QString& name : cleared) {
        try {
            // The catalogue's file is emptied on a worker (see replaceStoredCatalogue).
            const EncodeOn where = name == names[1] ? EncodeOn::Worker : EncodeOn::EventLoop;
            if (auto box = boxes.value(name); box && box->isOpen()) co_await box->clear(where);
        } catch (const std::exception& e) {
            qWarning("Sign-out: box %s could not be cleared: %s", qPrintable(name), e.what());
        }
    }
    // Names all eight boxes, with the three cleared ones last. A box added to names must be added
    // here too, or it stays open after the sign-out.
    const QStringList closed = {names[6], names[7], names[2], names[4], names[5], names[1], names[0], names[3]};
    for (const QString& name : closed) {
        try {
            if (auto box = boxes.value(name); box && box->isOpen()) co_await box->close();
        } catch (const std::exception& e) {
            qWarning("Sign-out: box %s could not be closed: %s", qPrintable(name), e.what());
        }
    }
}

// Empties the members first, before the first co_await, so that whatever runs while the stores are
// being cleaned already sees no tokens and no user. The stores follow, then the controllers that
// hold this user's data, and last the login form.
QCoro::Task<> AuthController::resetSession(bool switchUserLogin) {
    QPointer<AuthController> self(this);
    accessToken_ = QStringLiteral("");
    refreshToken_ = QStringLiteral("");
    companyCode = QStringLiteral("");
    merchantId = QStringLiteral("");
    merchantIdEncStr = QStringLiteral("");
    branchCode = QStringLiteral("");
    userId = QStringLiteral("");
    merchantDetailsModel = MerchantDetails{};
    userType = QStringLiteral("");
    merchantName = QStringLiteral("");
    merchantNameArabic = QStringLiteral("");
    // Nothing of this session may pass to the next user.
    loginUserName = QStringLiteral("");
    cashierId = QStringLiteral("");
    shiftId = QStringLiteral("");
    terminalId = QStringLiteral("");
    companyCodeEncr = QStringLiteral("");
    branchCodeEncr = QStringLiteral("");
    useItems = QStringLiteral("");
    merchantLogoUrl = QStringLiteral("");
    merchantType = QStringLiteral("");
    currencyList.clear();
    permissionCodes.clear();
    hasOpenShift = false;
    merchantDetails.reset();
    tokenResponse = {};
    userInfoResponse = {};
    userInfoRead_.reset();

    // Both tokens go, whatever their state.
    const QStringList tokenKeys = {kAccessKey, kRefreshKey};
    // The try is inside the loop, so that a failure on the access token does not leave the refresh
    // token in the store.
    for (const QString& key : tokenKeys) {
        try {
            co_await CredentialStore::instance().remove(key);
        } catch (const std::exception& e) {
            qWarning("Sign-out: %s could not be removed: %s", qPrintable(key), e.what());
        }
        if (!self) co_return;
    }
    // Removes just the listed keys; the saved users stay and are read again below.
    co_await deleteAllSharedPreferrence(kSignOutSettingsKeys);
    if (!self) co_return;
    socketCustId = QStringLiteral("");
    userName = QStringLiteral("");
    passwordController = QStringLiteral("");
    savedPasswordFor = QStringLiteral("");
    co_await getDisplay();
    if (!self) co_return;

    // The sales state belongs to the user who signs out: no order, list or
    // master data of theirs reaches the next sign-in.
    Registry::instance().remove<SalesController>();
    // So are the reservations and the form's customer.
    Registry::instance().remove<ReservationController>();
    // The self orders this user was told of are not the next user's.
    if (Registry::instance().isCreated<HomeController>())
        if (HomeController* home = registered<HomeController>()) home->seenSelfOrderRefs.clear();
    // For a switch of user, further controllers are removed so that they are built anew, and the
    // form is not filled in. Otherwise the saved users are loaded again and the first one is put
    // into the form, as at start-up.
    if (switchUserLogin) {
        auto& registry = Registry::instance();
        registry.remove<LiveOrderController>();
        registry.remove<SelfOrderController>();
        registry.remove<ReceiveCashController>();
        registry.remove<HomeController>();
        registry.remove<PaymentController>();
        registry.remove<ReservationController>();
    } else {
        const QList<LoginRequestModal> users = co_await fetchSavedUserList();
        if (!self) co_return;
        savedUsers = users;
        if (!savedUsers.isEmpty()) setInitialUserdetails();
    }
    co_await getDisplay();
}

// ---------------------------------------------------------------- saved users

QString AuthController::savedPasswordKey(const QString& name) { return QStringLiteral("SAVEDUSER:") + name; }

// Joins the list from the settings store with the passwords from the credential store, where each
// has its own key made from the user name. A missing or empty list gives no users. An entry that
// cannot be parsed is skipped, while a text that is no list gives an empty result.
QCoro::Task<QList<LoginRequestModal>> AuthController::fetchSavedUserList() {
    QList<LoginRequestModal> users;
    const std::optional<QString> text = co_await fetchStringfromSharedPreferrence(QStringLiteral("SAVEDUSER"));
    if (!text || text->isEmpty()) co_return users;
    bool migrate = false;
    try {
        const Json array = wire::parse(*text);
        if (!array.is_array()) throw WireError("the saved users are not a list");
        for (const Json& element : array) {
            LoginRequestModal user;
            try {
                user = LoginRequestModal::fromJson(element);
            } catch (const std::exception& e) {
                qWarning("A saved user could not be read: %s", e.what());
                continue;
            }
            // Taken out before the reset below, so that user.password afterwards holds only what
            // the credential store gives. The text from the list is used when the store has none;
            // if both exist, the store's password wins.
            const std::optional<QString> plain = user.password;
            user.password.reset();
            if (user.username) {
                const QString key = savedPasswordKey(*user.username);
                user.password = co_await CredentialStore::instance().read(key);
                // An older build kept the password in the list itself.
                if (!user.password && plain) user.password = plain;
            }
            // Set even when the credential store had a password already, because the aim is to get
            // the plain text out of the list. A single such entry is enough to have the whole list
            // written again.
            if (plain) migrate = true;
            users.append(user);
        }
    } catch (const std::exception& e) {
        qWarning("The saved users could not be read: %s", e.what());
        co_return QList<LoginRequestModal>();
    }
    if (migrate) co_await storeSavedUsers(users);
    co_return users;
}

// Writes the passwords first and the list last. If the credential store throws, the old list is
// still in place, so a password being moved out of it is not lost. The users come by reference, so
// a caller must await this before its list goes away.
QCoro::Task<> AuthController::storeSavedUsers(const QList<LoginRequestModal>& users) {
    Json array = Json::array();
    // A copy on purpose: the password is removed from it below, while the caller's list must keep
    // it, as fetchSavedUserList still returns that list.
    for (LoginRequestModal user : users) {
        // A user without a password writes nothing, which leaves an entry already in the
        // credential store as it is.
        if (user.username && user.password) {
            const QString key = savedPasswordKey(*user.username);
            const QString password = *user.password;
            co_await CredentialStore::instance().write(key, password);
        }
        user.password.reset(); // never in the settings store
        array.push_back(user.toJson());
    }
    const QString list = wire::dump(array);
    co_await storeToSharedPreferrence(QStringLiteral("SAVEDUSER"), list);
}

// Reads the list anew, changes one entry or adds one, stores it and reads it back, so savedUsers
// shows what the stores really hold.
QCoro::Task<> AuthController::saveUserInfo(LoginRequestModal request) {
    QPointer<AuthController> self(this);
    QList<LoginRequestModal> users = co_await fetchSavedUserList();
    if (!self) co_return;
    savedUsers = users;
    // A user saved already keeps one entry: the new password replaces the old.
    auto same = std::find_if(users.begin(), users.end(),
                             [&](const LoginRequestModal& user) { return user.username == request.username; });
    if (same != users.end()) {
        same->password = request.password;
    } else {
        // The limit concerns new names only: with four users saved, a fifth is not added, but the
        // branch above can still replace the password of one of the four.
        if (savedUsers.size() >= kMaxSavedUsers) co_return;
        LoginRequestModal saved;
        saved.username = request.username;
        saved.password = request.password;
        saved.fingerEnabled = QStringLiteral("N");
        saved.rememberMe = QStringLiteral("Y");
        users.append(saved);
    }
    co_await storeSavedUsers(users);
    if (!self) co_return;
    const QList<LoginRequestModal> reloaded = co_await fetchSavedUserList();
    if (!self) co_return;
    savedUsers = reloaded;
}

// Answers whether there is nothing to offer, rather than whether the name is there: with four
// users saved it is true for an unknown name too, so offerToSaveUser does not ask a question that
// saveUserInfo could not honour. Names are compared exactly, with upper and lower case told apart.
bool AuthController::checkUserExist(const QString& name) const {
    if (savedUsers.size() > kMaxSavedUsers - 1) return true;
    for (const LoginRequestModal& user : savedUsers)
        if (user.username == name) return true;
    return false;
}

// Puts the first saved user into the form. Callers load savedUsers beforehand; an empty list
// leaves the form untouched.
void AuthController::setInitialUserdetails() {
    if (savedUsers.isEmpty()) return;
    const LoginRequestModal& first = savedUsers.first();
    userName = textOrEmpty(first.username);
    // The saved password stays out of the form's field, which can reveal it:
    // the form signs in with the stored one while the field is left empty.
    passwordController = QStringLiteral("");
    // Records whose stored password an empty field stands for, which is the name just put into the
    // form.
    savedPasswordFor = userName;
    // Only the first saved user can start the fingerprint sign-in, and it runs detached so that
    // the form is shown without waiting for it.
    if (first.fingerEnabled == QStringLiteral("Y")) {
        isFastLogin = true;
        fastLoginUserName = textOrEmpty(first.username);
        start(fingerAuthenticationCheck(first), QStringLiteral("the fingerprint sign-in"));
    }
    update({QStringLiteral("switch-user"), QStringLiteral("remember-me")});
}

// ---------------------------------------------------------------- socket

QCoro::Task<> AuthController::connectSocket() {
    auto& registry = Registry::instance();
    // The home controller holds the stream for incoming texts, so it is registered before the
    // connection can deliver one.
    if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
    socket_->connectSocket();
    // Nothing is awaited here; the co_return is what makes the function a coroutine, so that it
    // yields a finished task its callers can await.
    co_return;
}

QCoro::Task<> AuthController::closeSocket() {
    socket_->closeSocket();
    co_return;
}

// A message that cannot be encoded is logged and dropped. If the exception went on, it would reach
// login or a detached task and end a sign-in whose tokens are good, just for a lost notice.
QCoro::Task<> AuthController::sendSocket(Json map) {
    try {
        socket_->send(wire::dump(map));
    } catch (const std::exception& e) {
        qWarning("Notification socket: a message could not be encoded: %s", e.what());
    }
    co_return;
}

// Builds the notice from members and not from arguments, so userId must already be the new user's
// and connectSocket must have been called.
QCoro::Task<> AuthController::loginSocket() {
    Json notice = Json::object();
    notice["msgFor"] = "OUT";
    notice["userId"] = wire::toStd(userId);
    // Without a device id the notice carries the device type "WIN" as its id, so the member has
    // text in it either way.
    notice["deviceId"] = wire::toStd(deviceId.isEmpty() ? QStringLiteral("WIN") : deviceId);
    notice["deviceType"] = "WIN";
    co_await sendSocket(std::move(notice));
}
