#pragma once

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

class AuthController;
class QScrollArea;
class QVBoxLayout;
class TextHolder;
class PasswordInputText;
class InputText;
class QLineEdit;

// The splash of "/initial": the logo over a small activity indicator; after
// one second it gives its place to the sign-in screen unless that is already
// the current route.
class InitialLoadingScreen : public QWidget {
    Q_OBJECT
public:
    explicit InitialLoadingScreen(QWidget* parent = nullptr);
    // How long the splash stays; tests shorten it.
    static int& delayMs();
};

// The sign-in screen of "/auth/login": the language toggle, the saved-user
// strip and either the form or the fast-login panel, in a card. Its fields'
// texts live in the session holder.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    // The login action; the landing follows the form factor in force when
    // the sign-in has succeeded.
    static QCoro::Task<> loginbuttonPress(AuthController* auth);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void refreshLoginButton();
    QWidget* buildStrip();
    QWidget* buildForm();
    QWidget* buildFastLoginTile();
    void pressLogin();

    QPointer<AuthController> auth_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
    QPointer<QLineEdit> userField_;
    QPointer<QLineEdit> passwordField_;
    TextHolder* userText_ = nullptr;
    TextHolder* passwordText_ = nullptr;
    bool rebuildQueued_ = false;
};

// The fast-login panel: the saved user's name, the verification icon (or a
// small loading indicator during a sign-in) and the new-user link.
class FastLoginTile : public QWidget {
    Q_OBJECT
public:
    explicit FastLoginTile(AuthController* auth, QWidget* parent = nullptr);
};
