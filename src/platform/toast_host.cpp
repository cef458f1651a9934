/*
 * Shows toasts as child widgets of one window, fades them in and out, and deletes them when they
 * are done. show() sizes and places a toast, records it with its options and starts a timer that
 * ends in dismiss(). That takes the record out first and deletes the widget only after its
 * fade-out, so the list holds toasts not yet dismissed, and a resize of the window moves just
 * those.
 */
#include "platform/toast_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

ToastHost::ToastHost(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

void ToastHost::show(QWidget* toast, const Options& options) {
    if (!window_) return;
    // Runs before the new toast is recorded, which would otherwise be dismissed along with the
    // others.
    if (options.dismissOthers) dismissAll();
    toast->setParent(window_);
    toast->adjustSize();
    if (options.width > 0) {
        toast->setFixedWidth(options.width);
        // Wrapped text needs more height the narrower it is, so the height is asked for at the
        // fixed width where the widget supports that.
        const int h = toast->hasHeightForWidth() ? toast->heightForWidth(options.width) : toast->sizeHint().height();
        toast->resize(options.width, qMax(h, toast->minimumHeight()));
    }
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
        fade->setEasingCurve(options.easing);
        // Shown whole, the toast drops its effect: an effect draws its widget
        // into an image again (its layout too) whenever anything under it is
        // drawn, and a dialog that follows a sync redraws many times a second.
        QPointer<QWidget> shown(toast);
        connect(fade, &QPropertyAnimation::finished, toast, [shown] {
            // After the animation that drives the effect is done with it.
            QTimer::singleShot(0, shown, [shown] {
                // The mouse attribute marks a toast whose dismissal has begun: its fade-out drives
                // this same effect, which setGraphicsEffect(nullptr) would delete.
                if (shown && !shown->testAttribute(Qt::WA_TransparentForMouseEvents))
                    shown->setGraphicsEffect(nullptr);
            });
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    toasts_.append({toast, options});
    // The toast may be dismissed and deleted before its time is up; the timer then finds null and
    // does nothing.
    QPointer<QWidget> guard(toast);
    QTimer::singleShot(options.durationMs, this, [this, guard] {
        if (guard) dismiss(guard);
    });
}

void ToastHost::dismiss(QWidget* toast) {
    int fadeMs = 0;
    QEasingCurve easing;
    // The fade settings are copied out before the entry goes. A toast not in the list keeps fadeMs
    // at 0, so a second dismissal during the fade-out hides it at once.
    for (int i = 0; i < toasts_.size(); ++i) {
        if (toasts_[i].first == toast) {
            fadeMs = toasts_[i].second.animationMs;
            easing = toasts_[i].second.easing;
            toasts_.removeAt(i);
            break;
        }
    }
    if (!toast) return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect());
    if (fadeMs > 0 && !effect && toast->isVisible()) {
        // Its fade-in over, the toast fades out from whole.
        effect = new QGraphicsOpacityEffect(toast);
        toast->setGraphicsEffect(effect);
    }
    if (fadeMs <= 0 || !effect || !toast->isVisible()) {
        toast->hide();
        toast->deleteLater();
        return;
    }
    // A dismissed toast no longer takes taps while it fades.
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A fade-in still running would write the same opacity property against the fade-out.
    for (auto* running : toast->findChildren<QPropertyAnimation*>()) running->stop();
    auto* fade = new QPropertyAnimation(effect, "opacity", toast);
    fade->setDuration(fadeMs);
    // Starts from the present opacity: a toast dismissed at 0.4 of its fade-in goes from 0.4 to 0
    // without flashing up to 1 first.
    fade->setStartValue(effect->opacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(easing);
    QPointer<QWidget> guard(toast);
    connect(fade, &QPropertyAnimation::finished, toast, [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastHost::dismissAll() {
    // Iterates over a copy, because dismiss() removes entries from toasts_.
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
    // In a window 600 high, a toast 50 high with offset 20 gets y = 530, leaving 20 below it.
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
