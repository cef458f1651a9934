#pragma once

#include <QPointer>
#include <QWidget>

class BarcodeKeyboardListener;
class RebuildRegion;
class SalesController;

// The sales page of a retail store: the sale view, the pending list with the
// order panel beside it, or, while the order is paid, the desktop sales page
// that holds the payment screen. The body follows "pending-view".
class SalesStore : public QWidget {
    Q_OBJECT
public:
    explicit SalesStore(QWidget* parent = nullptr);
    RebuildRegion* bodySlot() const { return body_; }

private:
    static QWidget* bodyView();
    RebuildRegion* body_;
};

// The pending list with the order panel beside it (two shares of the width)
// while the panel is shown.
class StorePendingOrder : public QWidget {
    Q_OBJECT
public:
    explicit StorePendingOrder(QWidget* parent = nullptr);
};

// The sale view (rebuilt on "cart-update"): the search bar with the order
// types, then the line table and the action bar, or the delivery companies
// while delivery is chosen without a company. A scanner's code goes to the
// store list; a tap anywhere gives the search field the focus.
class SaleStore : public QWidget {
    Q_OBJECT
public:
    explicit SaleStore(QWidget* parent = nullptr);
    BarcodeKeyboardListener* scanner() const { return scanner_; }
    // The card's height: the window's less 200 in English, less 210 in Arabic.
    static int cardHeightFor(int windowHeight, bool english) { return windowHeight - (english ? 200 : 210); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* build();
    QPointer<SalesController> sales_;
    BarcodeKeyboardListener* scanner_;
};
