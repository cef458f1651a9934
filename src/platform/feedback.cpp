/*
 * Holds the process-wide feedback pointer, null until one is set and not owned here, and a
 * recorder that appends one entry per call instead of showing anything.
 */
#include "platform/feedback.h"

namespace {
Feedback* currentFeedback = nullptr;
}

Feedback* Feedback::instance() { return currentFeedback; }
void Feedback::setInstance(Feedback* feedback) { currentFeedback = feedback; }

void RecordingFeedback::showOKtoast(const OkToast& toast) {
    calls_.append({QStringLiteral("okToast"), toast.title, toast.text, toast.type, toast.durationMs, toast.isEmpty});
}

// Completes without waiting for the toast's duration, which is only written down.
QCoro::Task<> RecordingFeedback::showAlertToast(const AlertToast& toast) {
    calls_.append({QStringLiteral("alertToast"), QString(), toast.text, toast.type, toast.durationMs, false});
    co_return;
}

void RecordingFeedback::showAlert(const TwoButtonAlert& alert) {
    calls_.append({QStringLiteral("alert"), alert.title, alert.text, ToastType::SUCCESS, 0, false});
    // Keeps the whole alert, so its callbacks can still be run after the call.
    lastAlert_ = alert;
    ++openDialogs_;
}

QCoro::Task<> RecordingFeedback::showToast(const QString& text) {
    calls_.append({QStringLiteral("toast"), QString(), text, ToastType::SUCCESS, 800, false});
    co_return;
}

void RecordingFeedback::closeDialog() {
    calls_.append({QStringLiteral("close"), QString(), QString(), ToastType::SUCCESS, 0, false});
    // A close with no open dialog is recorded too, but the count stays at 0.
    if (openDialogs_ > 0) --openDialogs_;
}

QStringList RecordingFeedback::kinds() const {
    QStringList out;
    for (const auto& c : calls_) out << c.kind;
    return out;
}
