#pragma once

#include "platform/feedback.h"

#include <QString>
#include <chrono>
#include <functional>
#include <qcorotask.h>

// The feedback routines every screen and controller uses. They hand the toast
// or dialog to the feedback layer of the run (Feedback::instance()) and do
// nothing when there is none. Texts are passed already translated.

struct OKtoastOptions {
    QString title = QStringLiteral("");
    ToastType toastType = ToastType::SUCCESS;
    std::chrono::milliseconds duration = std::chrono::seconds(4);
    // Clears whatever toast is showing and shows nothing in its place.
    bool isEmpty = false;
};
void showOKtoast(const QString& text, OKtoastOptions options = {});
// The toast of a change to online mode (success) or offline mode (failed).
void showOnlineModeToast(bool online);

struct AlertOptions {
    // "ok" stands for the translated "ok_label"; any other text is shown as it is.
    QString okText = QStringLiteral("ok");
    QString cancelText; // empty: the translated "cancel_label"
    std::function<void()> onCancelClick; // empty: close the dialog
    bool hideCancel = false;
    int height = 300;
    bool tapOutsideCloses = false; // a tap on the page closes the dialog
};
// The two-button dialog; returns as soon as it is shown.
void showAlert(const QString& title, const QString& text, std::function<void()> onOk, AlertOptions options = {});

struct AlertToastOptions {
    ToastType toastType = ToastType::SUCCESS;
    std::chrono::milliseconds duration = std::chrono::seconds(2);
    int height = 65;
    int width = -1; // the window's width less 40
};
// Completes after the duration for a success, at once for a failure.
QCoro::Task<> showAlertToast(const QString& text, AlertToastOptions options = {});

// The snack bar; completes 800,005 microseconds after it was started.
QCoro::Task<> showToast(const QString& text);

// The warning shown when a post is refused because a VPN is up.
QCoro::Task<> showVPActiveWarning();
