#pragma once

#include "common/screens/placeholder_screen.h"

#include <QSize>

// The pending-order and invoice list of the sales pages. Its list is the
// pending screens' own; here are the values it is built with.
class SalesPending : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit SalesPending(QWidget* parent = nullptr);
    // 60% of the window's width when it is at least as wide as tall, else the whole width.
    static double panelWidthFor(QSize window);
    double pendingPanelWidth() const { return pendingPanelWidth_; }
    // The merchant is a "STORE" or a "FUEL" one.
    bool isStoreOrFuel() const { return isStoreOrFuel_; }

private:
    double pendingPanelWidth_;
    bool isStoreOrFuel_;
};
