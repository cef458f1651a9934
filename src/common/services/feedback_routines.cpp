/*
 * Copies texts and options into the toast and dialog records of the feedback layer and hands them
 * to the current Feedback instance. That instance is looked up on every call, and a null one ends
 * the routine quietly. The mode toast and the VPN warning only choose translated texts and a type,
 * then go through showOKtoast and showAlertToast.
 */
#include "common/services/feedback_routines.h"

#include "common/services/app_flags.h"
#include "platform/translator.h"

void showOKtoast(const QString& text, OKtoastOptions options) {
    Feedback* f = Feedback::instance();
    if (!f) return;
    OkToast toast;
    toast.text = text;
    toast.title = options.title;
    toast.type = options.toastType;
    // The count is already in milliseconds, so the default of 4 seconds arrives as 4000.
    toast.durationMs = int(options.duration.count());
    toast.isEmpty = options.isEmpty;
    f->showOKtoast(toast);
}

void showOnlineModeToast(bool online) {
    if (online)
        showOKtoast(trKey(QStringLiteral("switching_to_online_mode_label")),
                    {.title = trKey(QStringLiteral("you_are_online_label")), .toastType = ToastType::SUCCESS});
    else
        showOKtoast(trKey(QStringLiteral("switching_to_offline_mode_label")),
                    {.title = trKey(QStringLiteral("you_are_offline_label")), .toastType = ToastType::FAILED});
}

void showAlert(const QString& title, const QString& text, std::function<void()> onOk, AlertOptions options) {
    Feedback* f = Feedback::instance();
    if (!f) return;
    TwoButtonAlert alert;
    alert.title = title;
    alert.text = text;
    alert.onOk = std::move(onOk);
    alert.okText = options.okText;
    alert.cancelText = options.cancelText;
    alert.onCancel = std::move(options.onCancelClick);
    alert.hideCancel = options.hideCancel;
    alert.height = options.height;
    alert.tapOutsideCloses = options.tapOutsideCloses;
    f->showAlert(alert);
}

QCoro::Task<> showAlertToast(const QString& text, AlertToastOptions options) {
    Feedback* f = Feedback::instance();
    if (!f) co_return;
    AlertToast toast;
    toast.text = text;
    toast.type = options.toastType;
    toast.durationMs = int(options.duration.count());
    toast.height = options.height;
    toast.width = options.width;
    // The text was copied into toast, which lives in the coroutine frame and so stays valid until
    // the awaited call completes.
    co_await f->showAlertToast(toast);
}

QCoro::Task<> showToast(const QString& text) {
    Feedback* f = Feedback::instance();
    if (!f) co_return;
    co_await f->showToast(text);
}

QCoro::Task<> showVPActiveWarning() {
    // A named local keeps the joined text alive across the co_await below, since showAlertToast
    // takes it by reference.
    const QString text = trKey(QStringLiteral("vpn_is_active_label")) + QLatin1Char(' ') +
                         trKey(QStringLiteral("kindly_refresh_vp_service_label"));
    // The duration is left at the AlertToastOptions default of 2 seconds.
    co_await showAlertToast(text, {.toastType = ToastType::FAILED,
                                   .height = appIsMobile() ? 120 : 65,
                                   .width = AlertToast::kFullWidth});
}
