#pragma once

#include "common/components/view_metrics.h"
#include "platform/feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// The dialog frame every dialog is built on. A tap on the page that no
// control takes first removes the keyboard focus, then closes the dialog when
// tapOutsideCloses is set; the back action closes it when backCloses is set.
struct AlertFrame {
    Qt::Alignment alignment = Qt::AlignCenter;
    std::optional<QColor> barrierColor{}; // none: the dialog host's shade
    bool tapOutsideCloses = true;
    bool backCloses = true;
    std::optional<QColor> color{}; // none: the card colour
    int height = 300;
    Spacing margin{};
    Spacing padding{};
    int radius = 20;
    int width = 250;
    // A size that is a share of the window (a height of -1 keeps height):
    // the card takes it again whenever the window changes size (none: the
    // card keeps width and height).
    std::function<QSize(QSize window)> sizeFor{};
};

// Feedback on the root window's toast and dialog hosts: the coloured toast,
// the alert toast, the two-button dialog, the snack bar.
class WidgetFeedback : public Feedback {
public:
    static constexpr int kToastAnimationMs = 400;
    static constexpr int kSnackShowMs = 800;
    static constexpr int kSnackAnimationMs = 1000;

    WidgetFeedback(QWidget* window, ToastHost* toasts, DialogHost* dialogs);

    void showOKtoast(const OkToast& toast) override;
    QCoro::Task<> showAlertToast(const AlertToast& toast) override;
    void showAlert(const TwoButtonAlert& alert) override;
    QCoro::Task<> showToast(const QString& text) override;
    void closeDialog() override;
    bool isDialogOpen() const override;

    // Shows content in the dialog frame; answers the frame's page content (what
    // the dialog host closes).
    QWidget* alert(QWidget* content, const AlertFrame& frame);
    // The dialog with the blue title bar.
    struct GradientAlert {
        bool isIcon = false;
        QWidget* leadingIcon = nullptr;
        std::function<void()> onCloseClick; // none: close the dialog
        Spacing padding{};
        std::optional<int> width{};
        bool tapOutsideCloses = false;
    };
    QWidget* topGradientAlert(QWidget* content, const QString& title, int height, const GradientAlert& options);
    static int gradientAlertWidth(std::optional<int> width, QSize window, bool isMobile);
    static std::function<QSize(QSize)> gradientAlertSize(std::optional<int> width);
    static int gradientTitleSize(QSize window) { return window.width() >= window.height() ? 30 : 17; }

    QWidget* window() const { return window_; }
    ToastHost* toastHost() const { return toasts_; }
    DialogHost* dialogHost() const { return dialogs_; }

    // The widget feedback of the run, when the run uses one.
    static WidgetFeedback* current();

private:
    QPointer<QWidget> window_;
    QPointer<ToastHost> toasts_;
    QPointer<DialogHost> dialogs_;
};

// The dialog routines for screens, on the widget feedback of the run; they do
// nothing (and delete content) when there is none.
QWidget* alert(QWidget* content, const AlertFrame& frame);
QWidget* topGradientAlert(QWidget* content, const QString& title, int height,
                          const WidgetFeedback::GradientAlert& options);
