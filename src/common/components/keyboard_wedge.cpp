#include "common/components/keyboard_wedge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyboardWedgeListener::KeyboardWedgeListener(QWidget* screen, std::function<void(const QString&)> onCode, int gapMs)
    : QObject(screen), screen_(screen), onCode_(std::move(onCode)), gapMs_(gapMs) {
    if (qApp) qApp->installEventFilter(this);
}

KeyboardWedgeListener::~KeyboardWedgeListener() {
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyboardWedgeListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !screen_ || !screen_->isVisible()) return false;
    // Only keys meant for this screen: its own widgets, or the screen itself.
    // A key the focused widget ignores travels on to its parents: it is
    // counted where it was first delivered, the focused widget, or the
    // screen when nothing in it has the focus.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && (focused == screen_ || screen_->isAncestorOf(focused));
    if (!target || target != (focusInside ? focused : screen_.data())) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const QString code = code_;
        code_.clear();
        if (!code.isEmpty() && onCode_) onCode_(code);
        return false;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    if (!sinceLast_.isValid() || sinceLast_.elapsed() > gapMs_) code_.clear();
    code_ += text;
    sinceLast_.restart();
    return false;
}
