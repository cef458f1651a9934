#include "platform/toast_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

ToastHost::ToastHost(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

void ToastHost::show(QWidget* toast, const Options& options) {
    if (!window_) return;
    if (options.dismissOthers) dismissAll();
    toast->setParent(window_);
    toast->adjustSize();
    place(toast, options);
    toast->show();
    toast->raise();
    if (options.animationMs > 0) {
        auto* effect = new QGraphicsOpacityEffect(toast);
        toast->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", toast);
        fade->setDuration(options.animationMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    toasts_.append({toast, options});
    QPointer<QWidget> guard(toast);
    QTimer::singleShot(options.durationMs, this, [this, guard] {
        if (guard) dismiss(guard);
    });
}

void ToastHost::dismiss(QWidget* toast) {
    for (int i = 0; i < toasts_.size(); ++i) {
        if (toasts_[i].first == toast) {
            toasts_.removeAt(i);
            break;
        }
    }
    if (toast) {
        toast->hide();
        toast->deleteLater();
    }
}

void ToastHost::dismissAll() {
    const auto all = toasts_;
    for (const auto& t : all) dismiss(t.first);
    toasts_.clear();
}

QList<QWidget*> ToastHost::toasts() const {
    QList<QWidget*> out;
    for (const auto& t : toasts_) {
        if (t.first) out << t.first;
    }
    return out;
}

void ToastHost::place(QWidget* toast, const Options& options) {
    const QSize area = window_->size();
    const QSize size = toast->size();
    int x = (area.width() - size.width()) / 2;
    int y = (area.height() - size.height()) / 2;
    if (options.placement == Placement::BottomCenter) y = area.height() - size.height() - options.offset;
    if (options.placement == Placement::TopCenter) y = options.offset;
    toast->move(x, y);
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        for (const auto& t : toasts_) {
            if (t.first) place(t.first, t.second);
        }
    }
    return QObject::eventFilter(watched, event);
}
