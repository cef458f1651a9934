#pragma once

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

class TextHolder;

// The three entries of the change-password dialog, made once and shared by
// every opening.
struct ChangePasswordEntries {
    TextHolder* oldpasswordchange;
    TextHolder* newpasswordchange;
    TextHolder* confirmPasswordchange;
    void clear();
};
ChangePasswordEntries& changePasswordEntries();

// Empties the three entries and opens the change-password dialog: old, new
// and confirmation fields, each with its own show/hide flag on the common
// controller, and Back (to the settings dialog), Update and Reset. A tap
// outside the card keeps it open. Answers the page (null without a dialog
// window).
QPointer<QWidget> changePasswordAlert();

// Update: the checks in order (the first failure is told and the typed texts
// stay), then the change through the session holder; the entries are
// emptied afterwards whatever the outcome. A second update while one runs is
// ignored.
QCoro::Task<> updateChangedPassword();
