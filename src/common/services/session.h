#pragma once

#include <QString>
#include <functional>
#include <qcorotask.h>

// What the REST client and the common kit need of the signed-in session: the
// token pair and the sign-out routine. The sign-in controller implements it;
// tests use a small in-test implementation.
class Session {
public:
    virtual ~Session() = default;

    // The empty text when signed out.
    virtual QString accessToken() const = 0;
    virtual QString refreshToken() const = 0;
    virtual void setAccessToken(const QString& token) = 0;
    virtual void setRefreshToken(const QString& token) = 0;
    // Signs the user out (or, with switchUserLogin, prepares a user switch).
    virtual QCoro::Task<> logoutApplication(bool switchUserLogin = false) = 0;

    // The current session: the one set with setInstance, else the provider's
    // answer (the application registers the sign-in controller lazily there);
    // nullptr when there is neither.
    static Session* instance();
    static void setInstance(Session* session);
    static void setProvider(std::function<Session*()> provider);
};
