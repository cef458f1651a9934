#pragma once

#include <QSize>
#include <QWidget>

class HomeController;
class RebuildRegion;
class SalesController;

// The desktop sales page: at the left, 60% of the window wide, the
// order-type strip over the body the chosen order type asks for (the
// catalogue, the tables, the pending orders or the delivery companies, and
// the payment screen while the order is paid); at the right the cart panel.
// The strip follows the common controller's "res-view", the body the sales
// controller's "sales-types"; both are built again for a window that settled
// at another size ("window-size").
class Sales : public QWidget {
    Q_OBJECT
public:
    enum class Body { Catalogue, Tables, Pending, Delivery, Payment };

    explicit Sales(QWidget* parent = nullptr);

    // The body for the sales state, by the chosen order type and the order
    // status; sets the home controller's eat-in flag as the order type asks.
    static Body bodyView(SalesController& sales, HomeController* home);

    RebuildRegion* stripSlot() const { return strip_; }
    RebuildRegion* bodySlot() const { return body_; }
    // The window size the regions were last built for.
    QSize builtFor() const { return builtFor_; }

private:
    // The regions size themselves from the window when they are built: a
    // window that changed its size has them built again.
    void followWindow();
    static QWidget* buildStrip();
    static QWidget* buildBody();
    RebuildRegion* strip_;
    RebuildRegion* body_;
    QWidget* side_;
    QSize builtFor_;
};
