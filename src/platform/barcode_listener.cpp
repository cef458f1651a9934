#include "platform/barcode_listener.h"

#include "platform/dialog_host.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

BarcodeKeyboardListener::BarcodeKeyboardListener(QWidget* owner,
                                                 std::function<void(const QString&)> onScanned, int bufferMs)
    : QObject(owner), owner_(owner), onScanned_(std::move(onScanned)), bufferMs_(bufferMs) {
    // Every key reaches its window before any widget: watching the windows
    // sees each key once, whichever widget holds the focus.
    if (qApp) qApp->installEventFilter(this);
}

BarcodeKeyboardListener::~BarcodeKeyboardListener() {
    if (qApp) qApp->removeEventFilter(this);
}

qint64 BarcodeKeyboardListener::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

void BarcodeKeyboardListener::feed(const QString& text, bool enter) { feedAt(text, enter, now()); }

void BarcodeKeyboardListener::feedAt(const QString& text, bool enter, qint64 now) {
    if (now - lastKeyAt_ > bufferMs_) buffer_.clear();
    lastKeyAt_ = now;
    if (!enter) {
        buffer_ += text;
        return;
    }
    const QString code = buffer_;
    buffer_.clear();
    if (!code.isEmpty() && onScanned_) onScanned_(code);
}

bool BarcodeKeyboardListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
    if (!owner_ || !owner_->isVisible()) return false;
    auto* window = static_cast<QWindow*>(watched);
    QWidget* top = owner_->window();
    if (!top) return false;
    if (top->windowHandle() != window) {
        // A field's suggestion list opens as a popup window of its own and
        // takes the keys typed into the field while it shows, and the key
        // that closes it too, the field keeping the focus: they are still the
        // owner window's keys.
        const QWidget* focus = QApplication::focusWidget();
        if (!readsTextFields_ || window->type() != Qt::Popup || !focus || focus->window() != top) return false;
    }
    // A dialog shown over the owner holds the keys: a code scanned then is
    // not the owner's, and must not land in a cart the cashier cannot see.
    if (const auto* host = top->findChild<DialogHost*>(QString(), Qt::FindDirectChildrenOnly); host && host->isOpen()) {
        const QWidget* dialog = host->topContent();
        if (!dialog || !dialog->isAncestorOf(owner_)) {
            buffer_.clear();
            return false;
        }
    }
    QWidget* focus = QApplication::focusWidget();
    if (!readsTextFields_ && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                              qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The Enter that ends a scanned code is the scanner's: it must not also
    // press the button that happens to hold the focus.
    // The pace is the keys' own, as the window system stamped them: the first
    // digits open the search field's suggestion list, which can hold the
    // application up longer than the pause that ends a code, while the keys
    // behind it wait in the queue.
    const qint64 at = clock_ || key->timestamp() == 0 ? now() : qint64(key->timestamp());
    const bool endsCode = enter && !buffer_.isEmpty() && at - lastKeyAt_ <= bufferMs_;
    if (enter || (!key->text().isEmpty() && key->text().at(0).isPrint())) feedAt(key->text(), enter, at);
    return endsCode;
}
