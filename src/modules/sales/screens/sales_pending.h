#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class SalesController;
class CommonController;
class InputText;
class QScrollArea;
class ScrollState;

// The panel in which the cashier finds an order again: the completed
// invoices, the terminal's open orders, or one table's orders and waiting
// queue. It holds no data: the mode, the lists and their loading flags are
// the sales controller's. A header (title with the shown count, the filter,
// the order-number search, the store's new order) over a body that follows
// "pending-order-update".
class SalesPending : public QWidget {
    Q_OBJECT
public:
    explicit SalesPending(QWidget* parent = nullptr);
    // 60% of the window's width when it is at least as wide as tall, else the whole width.
    static double panelWidthFor(QSize window);
    double pendingPanelWidth() const { return pendingPanelWidth_; }
    // The merchant is a "STORE" or a "FUEL" one.
    bool isStoreOrFuel() const { return isStoreOrFuel_; }

    enum class Mode { Reservation, Invoices, Pending, TableOrders, None };
    // The first that holds: a planner reservation's order, the invoice list,
    // the pending list, a table's orders.
    static Mode modeOf(const SalesController* sales, const CommonController* common);
    // "Invoice List (n)" in invoice mode, else "Recent Pending Order (n)"; n
    // counts the shown rows.
    static QString titleText(const SalesController* sales, Mode mode);

    // A tap on the card of a shown invoice or pending row: the row ticked
    // alone, then the order opened in the cart.
    static void openInvoice(SalesController* sales, int shownIndex);
    static void openPending(SalesController* sales, int shownIndex);
    // Puts an order number on the clipboard and says so.
    static void copyOrderNo(const QString& orderNo);
    // The store merchant's new order: a fresh take-out order.
    static void newOrder(SalesController* sales);
    // The reservation view's back: the planner again, on today.
    static void backToPlanner(SalesController* sales);

    InputText* searchField() const { return search_; }

private:
    QWidget* buildTitle();
    QWidget* buildActions();
    QWidget* buildBody();
    QWidget* orderGrid(bool invoices);
    void refreshSearch();

    QPointer<SalesController> sales_;
    InputText* search_ = nullptr;
    double pendingPanelWidth_;
    bool isStoreOrFuel_;
};
