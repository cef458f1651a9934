#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class SalesController;

// One row of the cart panel's line list, as the cashier sees it. Rows are
// newest first: the lines being added to a saved order, then the cart lines,
// each list from its last entry to its first.
struct CartRow {
    enum class Notes { None, ReadOnly, Marked, Unmarked };
    bool added = false; // a line of addMoreItems
    int index = 0;      // the entry's position in its own list
    QString name;
    QString unit;       // the unit and "(" unit price ")"
    QString addonLabel; // empty when the line has no add-ons
    QString quantity;
    QString amount;
    QString addonAmount; // empty when the add-on total is 0
    Notes notes = Notes::None;
    // The quantity box takes taps and the row takes swipes.
    bool editable = false;
    bool operator==(const CartRow&) const = default;
};

// The rows of the current order in the current language.
QList<CartRow> cartRows(const SalesController& sales);

// The rows as an item model. sync() compares the new rows with the shown ones
// and announces only the rows that changed, so a tap repaints one row.
class CartLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CartLineModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    const CartRow& row(int i) const { return rows_[i]; }
    const QList<CartRow>& rows() const { return rows_; }
    void sync(const QList<CartRow>& rows);

private:
    QList<CartRow> rows_;
};

class CartLineList;

// Paints one row: name, unit and add-on label at the start side, then the
// notes glyph, the quantity box and the amounts at the end side. A row being
// swiped shows its action behind it.
class CartLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CartLineDelegate(CartLineList* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Parts {
        QRect text;
        QRect notes;
        QRect quantity;
        QRect amount;
    };
    // Where the parts of a row stand (mirrored in a right-to-left layout).
    static Parts parts(const QRect& row, Qt::LayoutDirection direction);

private:
    CartLineList* list_;
};

// The list of rows: a tap on the quantity box or the notes glyph, and drags
// along a row. A drag from the start edge opens the number pad, from the end
// edge the delete confirmation; a drag never removes a row by itself.
class CartLineList : public QListView {
    Q_OBJECT
public:
    // A drag this far (in pixels) counts as a swipe.
    static constexpr int kSwipeDistance = 60;

    explicit CartLineList(QWidget* parent = nullptr);
    CartLineModel* lines() const { return model_; }

    std::function<void(const CartRow&)> onQuantity;
    std::function<void(const CartRow&)> onNotes;
    std::function<void(const CartRow&)> onDelete;

    // The row being swiped and how far along the reading direction (negative:
    // towards the start); -1 when none.
    int swipedRow() const { return swipeRow_; }
    int swipeOffset() const { return swipeOffset_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    void endSwipe();
    CartLineModel* model_;
    int pressRow_ = -1;
    QPoint pressPos_;
    int swipeRow_ = -1;
    int swipeOffset_ = 0;
};
