#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QWidget;

enum class ToastType { SUCCESS, FAILED };

// The coloured toast at the bottom of the window.
struct OkToast {
    QString text{};
    QString title{};
    ToastType type = ToastType::SUCCESS;
    int durationMs = 4000;
    // An empty toast clears whatever toast is showing and shows nothing.
    bool isEmpty = false;
};

// The toast-like dialog at the top of the window.
struct AlertToast {
    QString text{};
    ToastType type = ToastType::SUCCESS;
    int durationMs = 2000;
    int height = 65;
    int width = -1; // -1: the window's width less 40; kFullWidth: the whole window's width
    static constexpr int kFullWidth = -2;
};

// The two-button dialog. Texts are passed already translated, except okText
// "ok", which stands for the translated "ok_label".
struct TwoButtonAlert {
    QString title{};
    QString text{};
    std::function<void()> onOk{};
    QString okText = QStringLiteral("ok");
    QString cancelText{}; // empty: the translated "cancel_label"
    std::function<void()> onCancel{}; // empty: close the dialog
    bool hideCancel = false;
    int height = 300;
    // Makes the view shown below the buttons (none when empty); called only
    // when the dialog is shown, which then owns the view.
    std::function<QWidget*()> child{};
    // Handed to the title with its size; the size wins, so the title keeps
    // the theme's colour.
    std::optional<QColor> colorTitle{};
    // A tap on the page outside the buttons closes the dialog (off by
    // default: only the buttons and the back action close it).
    bool tapOutsideCloses = false;
};

// How controllers tell the cashier something. The widget kit implements it on
// the toast and dialog hosts; tests use RecordingFeedback.
class Feedback {
public:
    virtual ~Feedback() = default;

    virtual void showOKtoast(const OkToast& toast) = 0;
    // Completes after the duration for a success, at once for a failure.
    virtual QCoro::Task<> showAlertToast(const AlertToast& toast) = 0;
    // Completes as soon as the dialog is shown.
    virtual void showAlert(const TwoButtonAlert& alert) = 0;
    // The snack bar; completes when it has been shown for its time.
    virtual QCoro::Task<> showToast(const QString& text) = 0;
    // Closes the top dialog, if any.
    virtual void closeDialog() = 0;
    virtual bool isDialogOpen() const = 0;

    static Feedback* instance();
    static void setInstance(Feedback* feedback);
};

inline Feedback* feedback() { return Feedback::instance(); }

// Records every call, for tests. Dialogs stay "open" until closeDialog.
class RecordingFeedback : public Feedback {
public:
    struct Call {
        QString kind; // "okToast", "alertToast", "alert", "toast", "close"
        QString title;
        QString text;
        ToastType type = ToastType::SUCCESS;
        int durationMs = 0;
        bool isEmpty = false;
    };

    void showOKtoast(const OkToast& toast) override;
    QCoro::Task<> showAlertToast(const AlertToast& toast) override;
    void showAlert(const TwoButtonAlert& alert) override;
    QCoro::Task<> showToast(const QString& text) override;
    void closeDialog() override;
    bool isDialogOpen() const override { return openDialogs_ > 0; }

    const QList<Call>& calls() const { return calls_; }
    QStringList kinds() const;
    const TwoButtonAlert& lastAlert() const { return lastAlert_; }
    void clear() { calls_.clear(); openDialogs_ = 0; }

private:
    QList<Call> calls_;
    TwoButtonAlert lastAlert_;
    int openDialogs_ = 0;
};
