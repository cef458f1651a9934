/*
 * Wraps items into centred rows. One routine, arrange(), both measures and places:
 * heightForWidth() runs it without applying and setGeometry() with, so the height asked for agrees
 * with the rows laid out. It works from size hints, and the list of items is owned by the layout.
 */
#include "common/components/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

// Wide enough for the widest single item, since a row can shrink to one.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = area.y();
    int i = 0;
    while (i < items_.size()) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0;
        int rowHeight = 0;
        int end = i;
        while (end < items_.size()) {
            const QSize hint = items_[end]->sizeHint();
            // With width 100, gap 10 and three items 40 wide, the row grows to 40, then 90; the
            // third would need 140 and starts the next row.
            const int needed = rowWidth == 0 ? hint.width() : rowWidth + gap_ + hint.width();
            // The first item is taken even when too wide; otherwise i would not advance and the
            // outer loop would not end.
            if (end > i && needed > area.width()) break;
            rowWidth = needed;
            rowHeight = qMax(rowHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = area.x() + qMax(0, (area.width() - rowWidth) / 2);
            for (int k = i; k < end; ++k) {
                const QSize hint = items_[k]->sizeHint();
                QRect cell(QPoint(x, y + (rowHeight - hint.height()) / 2), hint);
                // Mirrors the cell inside the area: in an area from 0 to 99, a cell from 5 to 44
                // moves to 55 to 94.
                if (rtl) cell.moveLeft(area.x() + area.right() - cell.right());
                items_[k]->setGeometry(cell);
                x += hint.width() + gap_;
            }
        }
        y += rowHeight + gap_;
        i = end;
    }
    // Each row added a gap below itself, so the last one is taken off: two rows of 20 with gap 10
    // bring y to 60 and use 50.
    const int used = y - area.y() - (items_.isEmpty() ? 0 : gap_);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
