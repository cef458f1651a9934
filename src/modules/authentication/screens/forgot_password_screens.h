#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class AuthController;
class QLineEdit;
class QTimer;
class TextHolder;

// The first reset screen: the user name and Submit, which asks the backend
// to send a code by SMS.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refreshButton();
    void submit();

    QPointer<AuthController> auth_;
    TextHolder* userText_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
};

// The code screen: the six-digit code, one resend after the waiting time,
// the new password with its confirmation and Continue.
class ForgotOTPScreen : public QWidget {
    Q_OBJECT
public:
    explicit ForgotOTPScreen(QWidget* parent = nullptr);
    // The wait before a resend is offered; tests shorten it.
    static qint64& resendDelayMs();
    // The time left before a resend, as minutes and seconds of two digits each.
    static QString resendClock(qint64 secondsLeft);

    // The code the screen sends: the field's text when it holds six digits,
    // otherwise none.
    QString codeText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refreshForgotRegion();
    void refreshResend();
    void pressContinue();

    QPointer<AuthController> auth_;
    QLineEdit* otp_ = nullptr;
    TextHolder* password_ = nullptr;
    TextHolder* confirm_ = nullptr;
    QWidget* resendSlot_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
    QTimer* tick_ = nullptr;
    QDateTime resendTime_;
};
