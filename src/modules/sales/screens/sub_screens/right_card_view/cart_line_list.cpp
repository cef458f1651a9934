/*
 * Shows the order's lines as a painted list and turns taps and drags into callbacks. cartRows()
 * flattens the controller's two line lists into plain rows, CartLineModel::sync() works out the
 * smallest announcement it can from them, and the delegate paints each row. The list view keeps
 * the press and swipe state, which the delegate reads back while painting. Painting and hit
 * testing share CartLineDelegate::parts(), so a change of the layout there moves the tap areas
 * too.
 */
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"

#include "common/components/app_icons.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kMarkedNotes(0xFF, 0x98, 0x00);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kEdit(0x43, 0xA0, 0x47);
const QColor kDelete(0xE5, 0x39, 0x35);

// Under these statuses the cart lines belong to an order already saved, so rowOf() locks them;
// lines of addMoreItems stay open to change.
bool savedStatus(const QString& status) {
    return status == QLatin1String("ADDMORE") || status == QLatin1String("SAVEORDER") ||
           status == QLatin1String("PAYORDER");
}

// Each value that the controller can work out is asked of it first; the line's own fields serve
// only when no controller is registered.
CartRow rowOf(const OrderItems& line, bool added, int index, const QString& status, bool noNotes) {
    CartRow row;
    row.added = added;
    row.index = index;
    row.name = sales_dialogs::byLayout(line.itemName, line.itemNamewithtAR);
    // A missing or unreadable price counts as 0, so the unit text still gets its brackets.
    const double price = line.itemPrice ? line.itemPrice->toDouble() : 0.0;
    SalesController* sales = registered<SalesController>();
    row.unit = sales_dialogs::byLayout(line.unit, sales ? sales->arabicUnitName(line) : line.itemNameUnittAR) + QStringLiteral("(") + fmt2(price) +
               QStringLiteral(")");
    // A line of an order opened from a list shows its add-ons as the cart
    // showed them before the order was saved.
    if (sales ? sales->lineHasAddOns(line) : line.isAddonAvailable.value_or(false))
        row.addonLabel = trKey(QStringLiteral("add_on_label")).remove(QLatin1Char(':'));
    row.quantity = line.purchaseCount.value_or(QString());
    row.amount = fmt2(sales ? sales->shownLineAmount(line) : line.totalAmount.value_or(0.0));
    const double addOns = sales ? sales->shownAddOnTotal(line) : line.addOntotal.value_or(0.0);
    // Left empty for a zero total, which makes paint() centre the main amount instead of splitting
    // the column.
    if (addOns != 0.0) row.addonAmount = fmt2(addOns);
    row.editable = added || !savedStatus(status);
    if (noNotes || !line.notesAvailable.value_or(false)) {
        row.notes = CartRow::Notes::None;
    } else if (!added && savedStatus(status)) {
        // On a locked line the glyph appears only if there is a note to read; an empty note gives
        // no glyph and no tap.
        const bool hasNotes = line.itemNotes && !line.itemNotes->isEmpty();
        row.notes = hasNotes ? CartRow::Notes::ReadOnly : CartRow::Notes::None;
    } else {
        row.notes = line.isNoteAvailable.value_or(false) ? CartRow::Notes::Marked : CartRow::Notes::Unmarked;
    }
    return row;
}

} // namespace

QList<CartRow> cartRows(const SalesController& sales) {
    const QString status = sales.orderRequest.orderStatus.value_or(QString());
    const QString type = sales.authController ? sales.authController->merchantType : QString();
    const bool noNotes = type == QLatin1String("STORE") || type == QLatin1String("FUEL");
    QList<CartRow> rows;
    rows.reserve(sales.addMoreItems.size() + sales.cartItems.size());
    // Both loops run backwards, yet index keeps the position in the source list. With addMoreItems
    // A, B and cartItems C, D the rows are B(1), A(0), D(1), C(0), so added and index together are
    // needed to find a line again.
    for (qsizetype i = sales.addMoreItems.size() - 1; i >= 0; --i)
        rows << rowOf(sales.addMoreItems[i], true, int(i), status, noNotes);
    for (qsizetype i = sales.cartItems.size() - 1; i >= 0; --i)
        rows << rowOf(sales.cartItems[i], false, int(i), status, noNotes);
    return rows;
}

// ---------------------------------------------------------------- model

QVariant CartLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const CartRow& r = rows_[index.row()];
    if (role == Qt::DisplayRole) return r.name;
    if (role == Qt::AccessibleTextRole) return r.name + QLatin1Char(' ') + r.quantity + QLatin1Char(' ') + r.amount;
    return {};
}

// Works in two steps: the count is first matched by one removal or one insertion, then differing
// rows are overwritten in place. Old A, B, C, D against new A, X, D gives head 1 and tail 1; the
// middles are 2 and 1 long, so row 2 (C) is removed and row 1 then changes from B to X.
void CartLineModel::sync(const QList<CartRow>& rows) {
    const qsizetype oldCount = rows_.size();
    const qsizetype newCount = rows.size();
    if (oldCount != newCount) {
        // The rows that stay alike at both ends keep their place; the middle
        // is replaced.
        qsizetype head = 0;
        while (head < oldCount && head < newCount && rows_[head] == rows[head]) ++head;
        // The tail stops at the rows the head has not taken, so equal rows are not counted twice:
        // A against A, A gives head 1, tail 0 and one insertion at row 1.
        qsizetype tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               rows_[oldCount - 1 - tail] == rows[newCount - 1 - tail])
            ++tail;
        const qsizetype oldMiddle = oldCount - head - tail;
        const qsizetype newMiddle = newCount - head - tail;
        const qsizetype common = std::min(oldMiddle, newMiddle);
        if (oldMiddle > common) {
            // Qt requires the begin call before the list changes and the end call after it; views
            // would otherwise hold wrong row numbers. The last row given is inclusive, hence the
            // -1.
            beginRemoveRows({}, int(head + common), int(head + oldMiddle - 1));
            rows_.remove(head + common, oldMiddle - common);
            endRemoveRows();
        } else if (newMiddle > common) {
            beginInsertRows({}, int(head + common), int(head + newMiddle - 1));
            for (qsizetype i = common; i < newMiddle; ++i) rows_.insert(head + i, rows[head + i]);
            endInsertRows();
        }
    }
    // Same count now: announce the rows whose content changed.
    int first = -1;
    // Runs one step past the last row so that a run of changes reaching the end is announced too;
    // the size check comes first, so no row is read there. Changes at rows 1, 2 and 4 give two
    // signals, 1 to 2 and 4 to 4.
    for (int i = 0; i <= int(rows_.size()); ++i) {
        const bool changed = i < rows_.size() && !(rows_[i] == rows[i]);
        if (changed) {
            rows_[i] = rows[i];
            if (first < 0) first = i;
        } else if (first >= 0) {
            emit dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

// ---------------------------------------------------------------- delegate

CartLineDelegate::CartLineDelegate(CartLineList* list) : QStyledItemDelegate(list), list_(list) {}

// Lays the parts out from the right edge inwards, and the text takes what is left. A row at 0,0 of
// 400 by 60 gives amount x 312 to 391, quantity 256 to 303, notes 220 to 247 and text 8 to 211.
CartLineDelegate::Parts CartLineDelegate::parts(const QRect& row, Qt::LayoutDirection direction) {
    const QRect r = row.adjusted(8, 4, -8, -4);
    Parts p;
    // QRect::right() is left + width - 1, so the + 1 makes the box end exactly on the inner edge.
    p.amount = QRect(r.right() - 80 + 1, r.top(), 80, r.height());
    p.quantity = QRect(p.amount.left() - 8 - 48, r.top() + (r.height() - 32) / 2, 48, 32);
    p.notes = QRect(p.quantity.left() - 8 - 28, r.top() + (r.height() - 28) / 2, 28, 28);
    p.text = QRect(r.left(), r.top(), p.notes.left() - 8 - r.left(), r.height());
    if (direction == Qt::RightToLeft) {
        const auto mirror = [&row](QRect x) {
            // Reflects a box about the middle of the row: in a row spanning 0 to 399, an amount
            // box ending at 391 starts at 8.
            return QRect(row.left() + row.right() - x.right(), x.top(), x.width(), x.height());
        };
        // The order must match the fields of Parts, as this is a positional initialization.
        p = {mirror(p.text), mirror(p.notes), mirror(p.quantity), mirror(p.amount)};
    }
    return p;
}

QSize CartLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const CartLineModel*>(index.model());
    const bool addon = !model->row(index.row()).addonLabel.isEmpty();
    // After the 4 pixel margins, 60 leaves 52 for two text lines of 26, and 78 leaves 70 for three
    // of 23.
    return {option.rect.width(), addon ? 78 : 60};
}

void CartLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const CartLineModel*>(index.model());
    const CartRow& r = model->row(index.row());
    const Qt::LayoutDirection dir = option.direction;
    const bool rtl = dir == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect rect = option.rect;
    if (list_->swipedRow() == index.row() && list_->swipeOffset() != 0) {
        const int offset = list_->swipeOffset();
        const bool edit = offset > 0;
        // Fills the whole row first; the card is painted over it at its shifted place, so the
        // colour shows only in the strip the drag has uncovered.
        painter->fillRect(rect, edit ? kEdit : kDelete);
        // The action sits at the edge the drag started from.
        const bool atLeft = edit != rtl;
        const QString icon = edit ? QStringLiteral("edit") : QStringLiteral("delete");
        const QPixmap glyph = AppIcons::icon(icon, 20, Qt::white);
        const QString label = trKey(edit ? QStringLiteral("edit_label") : QStringLiteral("delete_label"));
        QFont f = option.font;
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        painter->setFont(f);
        painter->setPen(Qt::white);
        const int y = rect.center().y();
        if (atLeft) {
            painter->drawPixmap(rect.left() + 12, y - 10, glyph);
            painter->drawText(QRect(rect.left() + 38, rect.top(), 120, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                              label);
        } else {
            painter->drawPixmap(rect.right() - 32, y - 10, glyph);
            painter->drawText(QRect(rect.right() - 158, rect.top(), 120, rect.height()),
                              Qt::AlignVCenter | Qt::AlignRight, label);
        }
        // The offset is counted along the reading direction, so it is turned back into screen
        // pixels here: +40 moves the card right in a left-to-right layout and left in a
        // right-to-left one.
        rect.translate(rtl ? -offset : offset, 0);
    }
    const QColor card = option.palette.color(QPalette::Base);
    painter->setPen(Qt::NoPen);
    painter->setBrush(card);
    painter->drawRoundedRect(rect.adjusted(2, 2, -2, -2), 6, 6);
    painter->setPen(QColor(0, 0, 0, 0x1F));
    painter->drawLine(rect.left() + 6, rect.bottom(), rect.right() - 6, rect.bottom());

    const Parts p = parts(rect, dir);
    const Qt::Alignment start = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment end = Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight);
    const QColor text = option.palette.color(QPalette::Text);
    QFont f = option.font;
    painter->setLayoutDirection(dir);
    // Name, unit, add-on label.
    const int lines = r.addonLabel.isEmpty() ? 2 : 3;
    const int lineHeight = p.text.height() / lines;
    QRect line(p.text.left(), p.text.top(), p.text.width(), lineHeight);
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    painter->setFont(f);
    painter->setPen(text);
    painter->drawText(line, start, painter->fontMetrics().elidedText(r.name, Qt::ElideRight, line.width()));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    painter->setFont(f);
    painter->setPen(kGrey);
    line.translate(0, lineHeight);
    painter->drawText(line, start, painter->fontMetrics().elidedText(r.unit, Qt::ElideRight, line.width()));
    if (!r.addonLabel.isEmpty()) {
        line.translate(0, lineHeight);
        painter->setPen(kMarkedNotes);
        painter->drawText(line, start, r.addonLabel);
    }
    // Notes glyph.
    if (r.notes != CartRow::Notes::None) {
        // Read-only notes take the marked colour as well, since such a row has a note. The 4 pixel
        // shift below centres the 20 pixel glyph in its 28 pixel box.
        const QColor c = r.notes == CartRow::Notes::Unmarked ? kGrey : kMarkedNotes;
        painter->drawPixmap(p.notes.topLeft() + QPoint(4, 4), AppIcons::icon(QStringLiteral("edit"), 20, c));
    }
    // Quantity box.
    painter->setPen(QPen(r.editable ? kMarkedNotes : kGrey, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(p.quantity, 5, 5);
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    painter->setFont(f);
    painter->setPen(text);
    painter->drawText(p.quantity, Qt::AlignCenter, r.quantity);
    // Amounts.
    const QRect top(p.amount.left(), p.amount.top(), p.amount.width(), p.amount.height() / 2);
    // Without an add-on amount the upper half moves down by half its own height: in a column 52
    // high, a box of 26 shifted by 13 sits in the middle.
    painter->drawText(top.translated(0, r.addonAmount.isEmpty() ? top.height() / 2 : 0), end, r.amount);
    if (!r.addonAmount.isEmpty()) {
        f.setPixelSize(12);
        f.setWeight(QFont::Normal);
        painter->setFont(f);
        painter->setPen(kMarkedNotes);
        painter->drawText(top.translated(0, top.height()), end, r.addonAmount);
    }
    painter->restore();
}

// ---------------------------------------------------------------- list

CartLineList::CartLineList(QWidget* parent) : QListView(parent), model_(new CartLineModel(this)) {
    setObjectName(QStringLiteral("cartLines"));
    setModel(model_);
    // setItemDelegate() does not take ownership; the delegate is freed with the list because its
    // constructor makes the list its parent.
    setItemDelegate(new CartLineDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Rows with an add-on label are taller, so the view must ask for the size of each row.
    setUniformItemSizes(false);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
}

// Only records where the press began; whether it is a tap or a swipe is decided by the later move
// and release. A press below the last row stores -1, which makes both of them ignore it.
void CartLineList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    pressRow_ = index.isValid() ? index.row() : -1;
    pressPos_ = event->position().toPoint();
    swipeRow_ = -1;
    swipeOffset_ = 0;
    event->accept();
}

void CartLineList::mouseMoveEvent(QMouseEvent* event) {
    if (pressRow_ < 0 || pressRow_ >= model_->rowCount()) return;
    // Rows of a saved order take no swipe and show nothing behind them.
    if (!model_->row(pressRow_).editable) return;
    int dx = event->position().toPoint().x() - pressPos_.x();
    // From here on a positive dx means a drag from the start edge in either layout direction.
    if (layoutDirection() == Qt::RightToLeft) dx = -dx;
    // Up to 7 pixels of jitter still count as a tap. Once a swipe has begun the limit no longer
    // applies, so the card follows the pointer back to 0.
    if (swipeRow_ < 0 && std::abs(dx) < 8) return;
    swipeRow_ = pressRow_;
    swipeOffset_ = dx;
    viewport()->update(visualRect(model_->index(swipeRow_)));
    event->accept();
}

void CartLineList::mouseReleaseEvent(QMouseEvent* event) {
    const int row = pressRow_;
    pressRow_ = -1;
    // The rows may have been synced to fewer ones since the press, so the index is checked again.
    if (row < 0 || row >= model_->rowCount()) {
        endSwipe();
        return;
    }
    // Copied, because row() returns a reference into the model and a callback may lead to a sync
    // that replaces it.
    const CartRow line = model_->row(row);
    if (swipeRow_ >= 0) {
        // Saved first, as endSwipe() sets the offset to 0. An offset of 60 then calls onQuantity,
        // -60 calls onDelete, and 59 does nothing; in all cases the release is not treated as a
        // tap.
        const int offset = swipeOffset_;
        // The row always goes back: removal happens only through the dialog.
        endSwipe();
        if (offset >= kSwipeDistance && onQuantity) onQuantity(line);
        else if (offset <= -kSwipeDistance && onDelete) onDelete(line);
        return;
    }
    const QPoint at = event->position().toPoint();
    // A release over another row cancels the tap.
    if (indexAt(at).row() != row) return;
    const CartLineDelegate::Parts p = CartLineDelegate::parts(visualRect(model_->index(row)), layoutDirection());
    if (p.quantity.contains(at)) {
        if (line.editable && onQuantity) onQuantity(line);
    } else if (p.notes.contains(at)) {
        if (line.notes != CartRow::Notes::None && onNotes) onNotes(line);
    }
    // A tap on the card itself does nothing.
}

// Clears the state before asking for the repaint, so the row is drawn at rest. The row number is
// checked because the model may have shrunk during the drag.
void CartLineList::endSwipe() {
    const int row = swipeRow_;
    swipeRow_ = -1;
    swipeOffset_ = 0;
    if (row >= 0 && row < model_->rowCount()) viewport()->update(visualRect(model_->index(row)));
}
