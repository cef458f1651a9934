#pragma once

#include <QGridLayout>
#include <QLayout>
#include <QList>

// Lays its items out in rows that wrap at the available width, each row
// centred, in the reading direction of the widget it lays out (the first
// item at the right in a right-to-left layout).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    // Places the items inside rect (only measures when apply is false); the
    // height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

// A grid filled row by row with cells: equal columns, and the space under the
// last row left empty so that the rows keep their own height.
inline void settleGrid(QGridLayout* grid, int cells, int columns) {
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    grid->setRowStretch((cells + columns - 1) / columns, 1);
}
