#pragma once

#include <QSize>
#include <QWidget>

class HomeController;
class RebuildRegion;
class SalesController;
class QTimer;

// The desktop sales page: at the left, 60% of the window wide, the
// order-type strip over the body the chosen order type asks for (the
// catalogue, the tables, the pending orders or the delivery companies, and
// the payment screen while the order is paid); at the right the cart panel.
// The strip follows the common controller's "res-view", the body the sales
// controller's "sales-types".
class Sales : public QWidget {
    Q_OBJECT
public:
    enum class Body { Catalogue, Tables, Pending, Delivery, Payment };
    // How long a new window size must hold before the regions follow it.
    static constexpr int kResizeSettleMs = 150;

    explicit Sales(QWidget* parent = nullptr);

    // The body for the sales state, by the chosen order type and the order
    // status; sets the home controller's eat-in flag as the order type asks.
    static Body bodyView(SalesController& sales, HomeController* home);

    RebuildRegion* stripSlot() const { return strip_; }
    RebuildRegion* bodySlot() const { return body_; }
    // The window size the regions were last built for.
    QSize builtFor() const { return builtFor_; }

protected:
    // The regions size themselves from the window when they are built: a
    // window that changed its size has them built again, once it settles.
    void resizeEvent(QResizeEvent* event) override;

private:
    void followWindow();
    static QWidget* buildStrip();
    static QWidget* buildBody();
    RebuildRegion* strip_;
    RebuildRegion* body_;
    QWidget* side_;
    QTimer* resizeTimer_;
    QSize builtFor_;
};
