#pragma once

#include "common/services/session.h"
#include "platform/controller.h"
#include "utils/wire_json.h"

#include <QString>
#include <qcorotask.h>

class NotificationSocket;

// The session holder, kept for the life of the application. The sign-in and
// session subsystem fills in sign-in, saved users and the rest of sign-out;
// here are the values the notification socket and its dispatcher use.
class AuthController : public Controller, public Session {
    Q_OBJECT
public:
    explicit AuthController(QObject* parent = nullptr);
    ~AuthController() override;

    void onInit() override;

    QString accessToken() const override { return accessToken_; }
    QString refreshToken() const override { return refreshToken_; }
    void setAccessToken(const QString& token) override { accessToken_ = token; }
    void setRefreshToken(const QString& token) override { refreshToken_ = token; }
    // Closes the notification socket and blanks the session's ids, so the
    // socket does not reconnect. The sign-in subsystem adds the boxes, the
    // settings keys and the way back to the sign-in screen.
    QCoro::Task<> logoutApplication(bool switchUserLogin = false) override;

    // The notification socket (its routines complete at once; the connection
    // and the close run on).
    QCoro::Task<> connectSocket();
    QCoro::Task<> closeSocket();
    QCoro::Task<> sendSocket(Json map);
    // Tells the user's other signed-in devices to sign out.
    QCoro::Task<> loginSocket();
    NotificationSocket* notificationSocket() const { return socket_; }

    QString userId;
    // This PC's device id: the computer name until sign-in keeps its own.
    QString deviceId;
    QString merchantId;
    // Names the merchant's notification socket; "" when signed out.
    QString merchantIdEncStr;
    // The customer id that order messages carry; "" when signed out.
    QString socketCustId;
    QString companyCode;
    QString branchCode;
    // Set while the same user is signed in on another device.
    bool isLoggedInAnotherDevice = false;

private:
    QString accessToken_;
    QString refreshToken_;
    NotificationSocket* socket_ = nullptr;
};
