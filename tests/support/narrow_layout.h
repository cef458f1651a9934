#pragma once

#include "common/components/text_view.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

// Whether a text view splits a word over two lines: laid out as it lays its
// text out (at word boundaries, anywhere for a word wider than its width), a
// shown line ends where the text offers no break.
inline bool textViewBreaksAWord(const TextView* text) {
    const qreal width = std::max<qreal>(text->contentsRect().width(), 1);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text->layoutDirection());
    int shown = 0;
    for (const QString& para : text->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(para, text->textFont());
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> starts;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            starts << line.textStart();
        }
        layout.endLayout();
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, para);
        for (int i = 1; i < starts.size(); ++i) {
            // Lines past the view's limit are not shown.
            if (text->maxLines() > 0 && shown + i >= text->maxLines()) break;
            breaks.setPosition(starts[i]);
            if (!breaks.isAtBoundary()) return true;
        }
        shown += std::max<int>(1, int(starts.size()));
        if (text->maxLines() > 0 && shown >= text->maxLines()) break;
    }
    return false;
}

// What keeps a page from fitting its window's width: a shown widget that
// reaches past the window's sides, a scroll area that scrolls sideways, or a
// text cut with an ellipsis or with a word split over two lines. Widgets that
// take no room (a part of zero width or height, like a printout laid out off
// screen) are passed over.
inline QStringList narrowLayoutFaults(QWidget* window) {
    auto takesRoom = [window](QWidget* w) {
        for (QWidget* p = w; p && p != window; p = p->parentWidget())
            if (p->width() <= 0 || p->height() <= 0) return false;
        return true;
    };
    auto name = [](QWidget* w) {
        QString n = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) n += QLatin1Char('#') + w->objectName();
        if (auto* text = qobject_cast<TextView*>(w)) n += QStringLiteral(" \"") + text->text() + QLatin1Char('"');
        return n;
    };
    QStringList faults;
    const int width = window->width();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !takesRoom(w)) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.left() < 0 || r.right() >= width)
            faults << QStringLiteral("%1 spans %2..%3").arg(name(w)).arg(r.left()).arg(r.right());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->horizontalScrollBar()->isVisible())
            faults << name(w) + QStringLiteral(" scrolls sideways");
        if (auto* text = qobject_cast<TextView*>(w); text && text->isCut()) faults << name(w) + QStringLiteral(" is cut");
        if (auto* text = qobject_cast<TextView*>(w); text && textViewBreaksAWord(text))
            faults << name(w) + QStringLiteral(" breaks a word");
    }
    return faults;
}

// The controls of a page a cashier cannot get to: a shown field, button or
// tappable box that lies, whole or in part, outside the window or outside a
// parent that cuts it, where no scroll area between them can bring it into
// view. A control inside a scroll area counts as reachable when the scroll
// area itself is. Controls under passOver (a closed sliding panel, which is
// reached by opening it) are not looked at.
inline QStringList unreachableControls(QWidget* window, const QList<QWidget*>& passOver = {}) {
    auto isControl = [](QWidget* w) {
        return w->inherits("QLineEdit") || w->inherits("QAbstractButton") ||
               (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
    };
    auto takesRoom = [window](QWidget* w) {
        for (QWidget* p = w; p && p != window; p = p->parentWidget())
            if (p->width() <= 0 || p->height() <= 0) return false;
        return true;
    };
    QStringList faults;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window) || !takesRoom(control) || !isControl(control)) continue;
        bool passed = false;
        for (QWidget* root : passOver) passed = passed || (root && root->isAncestorOf(control));
        if (passed) continue;
        QWidget* shown = control;
        for (QWidget* a = control->parentWidget(); a; a = a->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(a->parentWidget());
            if (area && area->viewport() == a) {
                // Scrolling brings it into the area's view: the area must be reachable.
                shown = area;
                a = area;
                if (a == window) break;
                continue;
            }
            const QRect r(shown->mapTo(a, QPoint(0, 0)), shown->size());
            if (!a->rect().adjusted(-1, -1, 1, 1).contains(r)) {
                QString n = QString::fromLatin1(control->metaObject()->className());
                if (!control->objectName().isEmpty()) n += QLatin1Char('#') + control->objectName();
                faults << QStringLiteral("%1 at %2,%3 (%4x%5) lies outside %6 (%7x%8)")
                              .arg(n).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                              .arg(QString::fromLatin1(a->metaObject()->className())).arg(a->width()).arg(a->height());
                break;
            }
            if (a == window) break;
        }
    }
    return faults;
}

// The texts and controls under root that show only in part: cut by the
// window's edge or by a parent that clips them, where a cashier sees a strip
// of a row. One wholly hidden by a clipping parent is not counted (a closed
// panel may hide what it shows once opened).
inline QStringList partlyShownWidgets(QWidget* window, QWidget* root) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
        const bool control = qobject_cast<TextView*>(w) || w->inherits("QLineEdit") || w->inherits("QAbstractButton") ||
                             (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
        if (!control) continue;
        const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
        QRect seen = whole & window->rect();
        for (QWidget* p = w->parentWidget(); p && p != window && !seen.isEmpty(); p = p->parentWidget())
            seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (seen.isEmpty() || seen == whole) continue;
        QString n = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) n += QLatin1Char('#') + w->objectName();
        if (auto* text = qobject_cast<TextView*>(w)) n += QStringLiteral(" \"") + text->text() + QLatin1Char('"');
        faults << QStringLiteral("%1 shows %2 of its %3 px rows").arg(n).arg(seen.height()).arg(whole.height());
    }
    return faults;
}
