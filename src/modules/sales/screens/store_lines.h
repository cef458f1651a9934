#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class RebuildRegion;
class SalesController;

// The heading of the retail line table: number, item, price, quantity and
// amount over the shares every row repeats.
class SelectedItemHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 45;
    explicit SelectedItemHeader(QWidget* parent = nullptr);
};

// The retail line table (rebuilt on "cart-update"): the lines being added to
// a saved order first, newest first, then the order's own lines, numbered
// from 1 across both. A row's quantity opens the number pad and its delete
// asks first; the order's own lines take neither once the order is saved.
class AddedItems : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    explicit AddedItems(QWidget* parent = nullptr);
    RebuildRegion* region() const { return region_; }

private:
    QWidget* build();
    QPointer<SalesController> sales_;
    RebuildRegion* region_;
};

// The retail action bar (rebuilt on "cart-button"): the order number and the
// amount to collect, and the action button: "save_order_label" or
// "make_payment_label", a loading button while an order call runs, nothing
// for an empty cart. On the mobile layout the card is narrow and shows the
// total only.
class StoreBottomButton : public QWidget {
    Q_OBJECT
public:
    explicit StoreBottomButton(QWidget* parent = nullptr);
    // The action button's tap.
    static void actionTap(SalesController* sales);

private:
    QWidget* build();
    QPointer<SalesController> sales_;
};

// The question before a line goes: "Are_you_sure_you_want_to_delete_label",
// Cancel and Delete; a tap outside the buttons closes it with no change.
void confirmLineDelete(std::function<void()> onDelete);
