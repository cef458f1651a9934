/*
 * Keeps a stack of open dialogs over one window, the last page being the top one. open() puts the
 * content inside a new barrier, and layoutPage() places it then and again at each window resize.
 * Keys, resizes and taps arrive through eventFilter(), which closes only the top page; the ways of
 * closing all end in closeAt(), which removes the page and emits closed.
 */
#include "platform/dialog_host.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Paints one flat colour over the window; the default alpha of 0x8A (138 of 255) darkens what lies
// beneath by about 54%.
class Barrier : public QWidget {
public:
    Barrier(QWidget* parent, QColor color) : QWidget(parent), color_(color) {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color_);
    }

private:
    QColor color_;
};
} // namespace

DialogHost::DialogHost(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // A PC has no system back key: Escape is the back action, whichever
    // control of the window holds the keyboard focus.
    if (qApp) qApp->installEventFilter(this);
}

bool DialogHost::isBackKey(QObject* watched, QEvent* event) const {
    if (event->type() != QEvent::KeyPress || pages_.isEmpty() || !window_) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Back) return false;
    // Only keys meant for this window: a dialog window of its own (a file or
    // time picker) keeps its Escape.
    auto* widget = qobject_cast<QWidget*>(watched);
    // An event watched on something other than a widget fails the cast and passes through.
    return widget && widget->window() == window_->window();
}

void DialogHost::open(QWidget* content, const Options& options) {
    if (!window_) return;
    auto* barrier = new Barrier(window_, options.barrierColor);
    barrier->setGeometry(window_->rect());
    barrier->installEventFilter(this);
    content->setParent(barrier);
    const QSize natural = content->size().isEmpty() ? content->sizeHint() : content->size();
    pages_.append(Page{barrier, content, options, natural});
    layoutPage(pages_.last());
    barrier->show();
    barrier->raise();
    content->show();
}

bool DialogHost::closeTop() {
    if (pages_.isEmpty()) return false;
    return closeAt(pages_.size() - 1);
}

bool DialogHost::back() {
    if (pages_.isEmpty()) return false;
    if (pages_.last().options.backCloses) closeTop();
    return true;
}

bool DialogHost::close(QWidget* content) {
    // A page whose content was destroyed holds a null pointer, which a null argument would
    // otherwise match.
    if (!content) return false;
    for (int i = pages_.size() - 1; i >= 0; --i) {
        if (pages_[i].content == content) return closeAt(i);
    }
    return false;
}

bool DialogHost::isShowing(QWidget* content) const {
    if (!content) return false;
    for (const auto& p : pages_) {
        if (p.content == content) return true;
    }
    return false;
}

bool DialogHost::closeAt(int index) {
    // Taken out first, so slots of closed() already see the host without this page. The index must
    // be valid; callers check that.
    Page page = pages_.takeAt(index);
    QWidget* content = page.content;
    if (page.barrier) {
        page.barrier->hide();
        // Deferred because the close may come from a control inside the dialog. The content is the
        // barrier's child and goes with it, but still exists while closed() is emitted.
        page.barrier->deleteLater();
    }
    emit closed(content);
    return true;
}

QWidget* DialogHost::topContent() const { return pages_.isEmpty() ? nullptr : pages_.last().content.data(); }

void DialogHost::layoutPage(Page& page) {
    if (!page.barrier || !page.content) return;
    page.barrier->setGeometry(window_->rect());
    // Must run before the content is resized below, or a size set by its owner would be lost. On
    // the first layout placed is invalid and natural stands.
    if (page.placed.isValid() && page.content->size() != page.placed) page.natural = page.content->size();
    if (page.options.followWindow) {
        page.options.followWindow(window_->size());
        page.natural = page.content->size();
    }
    const QRect area = page.barrier->rect().adjusted(page.options.margin, page.options.margin,
                                                      -page.options.margin, -page.options.margin);
    // Shrinks only the placed size, not natural. With margin 20 and natural 500x200, a 400x300
    // window leaves a 360x260 area, so the content gets 360x200 at (20, 50); at 800x600 it is back
    // to 500x200 at (150, 200).
    QSize size = page.natural.boundedTo(area.size());
    if (size.isEmpty()) size = page.content->sizeHint().boundedTo(area.size());
    int x = area.x() + (area.width() - size.width()) / 2;
    int y = area.y() + (area.height() - size.height()) / 2;
    if (page.options.alignment & Qt::AlignTop) y = area.y();
    if (page.options.alignment & Qt::AlignBottom) y = area.y() + area.height() - size.height();
    if (page.options.alignment & Qt::AlignLeft) x = area.x();
    if (page.options.alignment & Qt::AlignRight) x = area.x() + area.width() - size.width();
    page.content->setGeometry(QRect(QPoint(x, y), size));
    page.placed = size;
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event) {
    if (isBackKey(watched, event)) {
        back();
        return true;
    }
    if (watched == window_ && event->type() == QEvent::Resize) {
        for (Page& p : pages_) layoutPage(p);
    }
    // A release gets here when the content ignores it and Qt hands it up to the barrier. It is
    // consumed even if the dialog stays open, so it goes no further to the window.
    if (!pages_.isEmpty() && watched == pages_.last().barrier && event->type() == QEvent::MouseButtonRelease) {
        if (auto* focus = window_->focusWidget()) focus->clearFocus();
        if (pages_.last().options.tapOutsideCloses) closeTop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
