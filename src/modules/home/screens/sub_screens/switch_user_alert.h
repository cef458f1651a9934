#pragma once

#include "modules/authentication/models/auth_requests.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class TextView;

// The saved-user tiles: one per saved user of this PC, its name under a
// person mark. A fingerprint user's tile verifies the person and switches;
// any other opens the switch-user dialog. fromHome: the tile of the top bar
// (a narrower one unless lowWidth); closeHost, when given, closes the dialog
// that holds the tile: the top bar's before the tile acts, the saved-users
// dialog when Login is pressed on the mobile layout.
QList<QWidget*> generateChildren(bool fromHome = false, bool lowWidth = false,
                                 std::function<void()> closeHost = {});

// The switch-user dialog's body: the saved user's name, a password field that
// never shows its characters (and starts empty: an empty field signs in with
// the stored password), "no_label" and "login_button_label".
class SwitchUserAlert : public QWidget {
    Q_OBJECT
public:
    // closeBeneath: also closed by Login (the saved-users dialog on the
    // mobile layout).
    explicit SwitchUserAlert(std::optional<LoginRequestModal> savedUser,
                             std::function<void()> closeBeneath = {}, QWidget* parent = nullptr);
    QLineEdit* passwordField() const { return password_; }
    // Runs the switch with what the field holds.
    void login();
    // The dialog page showing this body; set by its opener.
    QPointer<QWidget> page;

private:
    void close();
    std::optional<LoginRequestModal> savedUser_;
    std::function<void()> closeBeneath_;
    QLineEdit* password_ = nullptr;
};

// Opens the switch-user dialog for a saved user (300 high, 250 wide; only its
// buttons and the back action close it).
QPointer<QWidget> openSwitchUserAlert(const LoginRequestModal& savedUser,
                                      std::function<void()> closeBeneath = {});

// Opens the saved-users dialog: a title, a close picture and the tiles.
QPointer<QWidget> savedUserAlert();
// Its size for a window: 0.9 by 0.6 of the window on the mobile layout; on
// the desktop 0.65 by 0.45 of the width over 1500 wide, else 0.6 by 0.55.
QSize savedUserAlertSize(QSize window, bool mobile);
