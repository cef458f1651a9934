#pragma once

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
        int animationMs = 250;
    };

    explicit ToastHost(QWidget* window);

    void show(QWidget* toast, const Options& options);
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
