#pragma once

#include <QPointer>
#include <QWidget>

class SalesController;
struct DeliveryListResponseModel;

// The grid of delivery companies of a delivery order, shown in place of the
// catalogue until a company is chosen. It follows "sales-delivery": a loader
// while the companies load, the empty view when there are none, else one
// tile per company (4 columns in a window wider than tall, else 2). A tap
// switches the catalogue to the company's price list and makes the company
// the order's destination. A store merchant on the mobile layout also gets
// "New Order", which starts a fresh take-out order.
class DeliveryListView : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryListView(QWidget* parent = nullptr);
    static int columnsFor(QSize window) { return window.width() > window.height() ? 4 : 2; }
    static int cardHeightFor(QSize window) { return window.height() - (window.width() >= window.height() ? 220 : 250); }

    // A tap on a company's tile.
    static void chooseCompany(SalesController* sales, const DeliveryListResponseModel& company);
    // The "New Order" button.
    static void newOrder(SalesController* sales);

private:
    QWidget* build();
    QPointer<SalesController> sales_;
};
