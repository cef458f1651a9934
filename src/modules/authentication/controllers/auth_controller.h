#pragma once

#include "common/models/api_response.h"
#include "common/services/session.h"
#include "modules/authentication/models/password_requests.h"
#include "modules/authentication/models/user_data.h"
#include "modules/customerscreen/models/customer_order_model.h"
#include "platform/controller.h"
#include "platform/observable.h"
#include "platform/secondary_display.h"
#include "utils/wire_json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class NotificationSocket;

// What a sign-in reports to its caller: success, a message for the cashier,
// and whether the signed-in cashier already has an open day.
using LoginCompletion = std::function<void(bool success, QString message, bool hasOpenShift)>;

// The session holder, kept for the life of the application: who is signed in
// on this PC, for which merchant, company and branch, with which token pair,
// permission codes and device id. Every feature reads the session's values
// from here. A session exists from a sign-in to the next sign-out; nothing is
// restored at start-up.
class AuthController : public Controller, public Session {
    Q_OBJECT
public:
    // The permission code of a granted menu that carries none.
    static constexpr qint64 kMenuWithoutCode = -1111111;
    // The permission code that admits the cashier to sales.
    static constexpr qint64 kSalesPermission = 368;
    // The settings keys blanked at sign-out, after the two credential-store
    // entries "ACCESSTOKEN" and "REFRESHTOKEN".
    static const QStringList kSignOutSettingsKeys;

    explicit AuthController(QObject* parent = nullptr);
    ~AuthController() override;

    // Loads the saved users, registers the home controller for use on demand
    // and reads the device information; no session value is read.
    void onInit() override;
    QCoro::Task<> startUp();

    // This PC's name; nullopt when the platform cannot tell it. Tests replace it.
    static void setComputerNameSource(std::function<std::optional<QString>()> source);
    // The device id is the computer name.
    QCoro::Task<> fetchDeviceInfo();

    QString accessToken() const override { return accessToken_; }
    QString refreshToken() const override { return refreshToken_; }
    void setAccessToken(const QString& token) override { accessToken_ = token; }
    void setRefreshToken(const QString& token) override { refreshToken_ = token; }

    // The password sign-in: token pair, user information, device binding,
    // save prompt, session write, completion. Returns when the road shows a
    // prompt or reaches its end. A call while a sign-in runs is ignored; a
    // call during a sign-out waits for it.
    QCoro::Task<> login(LoginRequestModal request, LoginCompletion completion);
    QCoro::Task<> fetchUserInfo(UserInfoRequestModel request);
    // A device id made by the backend, kept under "DEVICEUNIQUEID".
    QCoro::Task<> webDeviceUniqueIdGetApi();
    // Binds this PC to the signed-in user; its outcome never stops a sign-in.
    QCoro::Task<> addDeviceDetails();
    // Copies the user information into the holder and writes the session.
    QCoro::Task<> loginActivity(GenerateTokenResponse token, UserInfoResponseModel userInfo);
    // Signs out: the user's boxes, the socket, the session values and keys.
    // Completes once the session is reset.
    QCoro::Task<> logoutApplication(bool switchUserLogin = false) override;

    bool isSigningIn() const { return signInRunning_; }
    bool isSigningOut() const { return signOutsRunning_ > 0; }
    bool hasPermission(qint64 code) const { return permissionCodes.contains(code); }
    // A cashier who may not go on to sales is told so and signed out again.
    QCoro::Task<> refuseSalesWithoutPermission();

    // Saved users of this PC: the list under "SAVEDUSER", passwords in the
    // credential store.
    QCoro::Task<QList<LoginRequestModal>> fetchSavedUserList();
    QCoro::Task<> saveUserInfo(LoginRequestModal request);
    bool checkUserExist(const QString& name) const;
    void setInitialUserdetails();
    static QString savedPasswordKey(const QString& name);
    // Removes every saved user of that name and its stored password.
    QCoro::Task<> deleteSavedUser(QString name);
    // Blanks "rememberMe" after a fingerprint sign-in.
    QCoro::Task<> forgotAccount();
    // The stored password of a saved user; none when that user is not saved.
    std::optional<QString> storedPasswordFor(const QString& name) const;
    // Whether the form's empty password field stands for the stored password
    // of the saved user now in the user name field.
    bool usesSavedPassword() const;
    // The password the form signs in with: what the cashier typed, else the
    // saved user's stored password (never shown in the field).
    QString formPassword() const;
    // Picks a saved user on the sign-in screen: prefills the name (never the
    // password) and enters fast-login mode for a fingerprint user.
    void selectSavedUser(const LoginRequestModal& user);

    // Verifies the person at the PC with the operating system, then signs
    // the saved user in with the stored password. Ends silently when this PC
    // cannot verify or the verification does not succeed.
    QCoro::Task<> fingerAuthenticationCheck(LoginRequestModal savedUser, bool switchUserLogin = false);
    // Where a signed-in cashier lands: with an open day, sales on the mobile
    // layout or the home page on the desktop (which needs permission 368);
    // without one, the counter list in the page of the layout in force.
    // With an open day a fresh sale starts; a password sign-in then runs the
    // sales start-up loads, a fingerprint sign-in reloads the catalogue.
    QCoro::Task<> landAfterSignIn(bool openDay, bool byPassword = true);

    // Password reset by a code sent by SMS, and the change of a signed-in
    // user's password. Each ignores a second call while its own runs.
    QCoro::Task<> forgotPassword(ForgotRequestModel request);
    QCoro::Task<> setNewPassword(SetNewPasswordRequestModel request);
    QCoro::Task<> reSendOTP(ReSendOtpRequestModel request);
    QCoro::Task<> changePassword(ChangePasswordRequestModel request);

    // Display discovery: displays becomes the list the display channel
    // reports (the till's own display first). The channel's news of a
    // display added or removed runs it again; a removed display that showed
    // the customer page closes it (presentationState back to 0).
    QCoro::Task<> getDisplay();
    // The customer display feed: while the display flag is on, sends the
    // model with the merchant's names and logo and the pictures reread from
    // the settings store; while the customer page is not open, opens it
    // instead (initiateSecondScreen). A push while an earlier one is being
    // transferred leaves only the newest text to follow it.
    virtual QCoro::Task<> showPresentationDataCustomer();
    // Opens the customer page in the display language (Arabic unless
    // English is chosen) on the second listed display and sends the model at
    // once; nothing opens while fewer than two displays are known, so the
    // till's own display is never covered.
    QCoro::Task<> initiateSecondScreen();
    // The display channel of the run.
    SecondaryDisplayChannel& displayManager() const;

    // The notification socket (its routines complete at once; the connection
    // and the close run on).
    QCoro::Task<> connectSocket();
    QCoro::Task<> closeSocket();
    QCoro::Task<> sendSocket(Json map);
    // Tells the user's other signed-in devices to sign out.
    QCoro::Task<> loginSocket();
    NotificationSocket* notificationSocket() const { return socket_; }

    // 1 while the customer page is open on the second display.
    int presentationState = 0;
    // The one message of the customer display, rewritten by every push.
    CustomerOrderModel customerOrderModel;
    QString userId = QStringLiteral("");
    QString socketCustId = QStringLiteral("");
    QString userType = QStringLiteral("");
    QString merchantId = QStringLiteral("");
    QString loginUserName = QStringLiteral("");
    // Names the merchant's notification socket; "" when signed out.
    QString merchantIdEncStr = QStringLiteral("");
    QString merchantName = QStringLiteral("");
    QString merchantLogoUrl = QStringLiteral("");
    QString merchantType = QStringLiteral("");
    QString companyCode = QStringLiteral("");
    QString branchCode = QStringLiteral("");
    QString cashierId = QStringLiteral("");
    QString shiftId = QStringLiteral("");
    QString terminalId = QStringLiteral("");
    QString companyCodeEncr = QStringLiteral("");
    QString branchCodeEncr = QStringLiteral("");
    QString useItems = QStringLiteral("");
    QString merchantNameArabic = QStringLiteral("");
    // This PC's device id: null until read.
    QString deviceId;
    QString fastLoginUserName = QStringLiteral("");
    // Set while the same user is signed in on another device.
    bool isLoggedInAnotherDevice = false;
    bool isLoading = false;
    bool isOtpResent = false;
    Observable<bool> isKeyboardVisible{false};
    bool isFastLogin = false;
    bool hasOpenShift = false;
    QList<LoginRequestModal> savedUsers;
    bool isPresentationEnabled = false;
    // The displays known to the customer display, which fills the list; the
    // settings dialog offers the customer screen with exactly two.
    QStringList displays;
    QList<qint64> permissionCodes;
    QList<CurrencyListResponseModal> currencyList;
    // The "merchantDetails" object of the user information as received.
    std::optional<Json> merchantDetails;
    MerchantDetails merchantDetailsModel;
    // The sign-in form's fields.
    QString userName = QStringLiteral("");
    QString passwordController = QStringLiteral("");
    APIResponse<GenerateTokenResponse> tokenResponse;
    APIResponse<UserInfoResponseModel> userInfoResponse;
    SendOtpResponseModel sendOtpResponse;
    ForgotRequestModel forgotRequest;
    // The saved user whose stored password the form uses while its password
    // field is empty; "" when none.
    QString savedPasswordFor = QStringLiteral("");

signals:
    void signOutFinished();

private:
    QCoro::Task<> continueAfterUserInfo(LoginRequestModal request, LoginCompletion completion);
    QCoro::Task<> continueOnOtherDevice(LoginRequestModal request, UserInfoResponseModel user,
                                        LoginCompletion completion);
    QCoro::Task<> declineOtherDevice(LoginCompletion completion);
    // Finishes the sign-in at once for a user saved on this PC already, and
    // otherwise asks first whether to save the user.
    QCoro::Task<> offerToSaveUser(LoginRequestModal request, UserInfoResponseModel user, LoginCompletion completion);
    void showSavePrompt(LoginRequestModal request, UserInfoResponseModel user, LoginCompletion completion);
    QCoro::Task<> finishSignIn(UserInfoResponseModel user, LoginCompletion completion);
    // A sign-in that ends before the session is written leaves none behind.
    void dropUnfinishedSession();
    QCoro::Task<> cleanUpBoxes();
    QCoro::Task<> resetSession(bool switchUserLogin);
    QCoro::Task<> storeSavedUsers(const QList<LoginRequestModal>& users);
    // A saved user's stored password follows a reset or a change.
    QCoro::Task<> updateSavedPassword(QString name, QString password);

    // The customer display's steps after its gates: the merchant data and
    // pictures joined to the model, the text sent through transferNewest.
    QCoro::Task<> sendCustomerModel();
    QCoro::Task<> transferNewest(QString text);
    // The customer route of the chosen display language.
    QString customerPageRoute() const;
    void followDisplayChannel();

    QString accessToken_ = QStringLiteral("");
    QString refreshToken_ = QStringLiteral("");
    NotificationSocket* socket_ = nullptr;
    // The user information this sign-in read; none after a failed step.
    std::optional<UserInfoResponseModel> userInfoRead_;
    bool signInRunning_ = false;
    bool forgotRunning_ = false;
    bool newPasswordRunning_ = false;
    bool resendRunning_ = false;
    bool changeRunning_ = false;
    int signOutsRunning_ = 0;
    // The customer page: where it is shown, while it is being opened, and
    // the newest text waiting for the transfer under way.
    QString customerPageDisplay_;
    QString customerPageShownRoute_;
    bool customerPageOpening_ = false;
    bool customerTransferRunning_ = false;
    std::optional<QString> customerTextWaiting_;
    QPointer<SecondaryDisplayChannel> followedChannel_;
};
