#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

// Hosts toasts above every screen of a window. A toast is any widget; the host
// places it, keeps it for its duration and follows the window's size.
class ToastHost : public QObject {
    Q_OBJECT
public:
    enum class Placement { Center, BottomCenter, TopCenter };
    struct Options {
        Placement placement = Placement::Center;
        int offset = 0;             // distance from the edge for bottom and top placement
        int durationMs = 2000;
        bool dismissOthers = false; // a new toast dismisses the others
        int animationMs = 250;      // fade in, and out again when the toast goes
        int width = -1;             // -1: the toast's own size hint
        QEasingCurve easing = QEasingCurve::Linear;
    };

    explicit ToastHost(QWidget* window);

    void show(QWidget* toast, const Options& options);
    // Dismissed toasts leave the list at once and fade out.
    void dismissAll();
    void dismiss(QWidget* toast);
    QList<QWidget*> toasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* toast, const Options& options);

    QPointer<QWidget> window_;
    QList<QPair<QPointer<QWidget>, Options>> toasts_;
};
