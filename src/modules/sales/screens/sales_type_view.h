#pragma once

#include <QWidget>

class RebuildRegion;

// The order-type strip of the desktop sales page: one tab per order type the
// cashier may take (SalesController::visibleOrderTabs), the chosen one
// framed, the more button with its dot while a self order waits, and the
// clock at the far end on a wide window. Rebuilt on "sales-types" and, for
// the dot, on the home controller's "new-self-order".
class SalesTypeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabHeight = 35;
    static constexpr int kIconSize = 20;
    static constexpr int kGap = 10;
    static constexpr int kSpaceBelow = 25;
    // The clock shows only on a window wider than this.
    static constexpr int kClockMinWidth = 1188;

    explicit SalesTypeView(QWidget* parent = nullptr);
    static bool showsClock(int windowWidth) { return windowWidth > kClockMinWidth; }

private:
    QWidget* build();
    RebuildRegion* region_;
};
