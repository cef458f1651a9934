#pragma once

#include "modules/live_order/screens/live_order.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The delivery partner's (Jahez) orders under the board's counter orders: a
// grid of order cards, laid out in full inside the board's scrolling list.
// Narrow cards (a portrait window) preview two lines; wide ones do not. A
// tap loads the order into the order card. It holds no state: it reads the
// live orders controller and is laid out again with the board.
class JahezView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 196;

    explicit JahezView(QWidget* parent = nullptr);

    // Lays the cards out again at the board's width; none on the reservation tab.
    void rebuild(int boardWidth);

    // What the card of order shows, with the preview rows of its first
    // lines on a narrow card and a wide one alike.
    static LiveCellLook cardLook(const LiveOrderController& board, const jahez_order_model::JahezOrderList& order);
    // The orders the cards show: the search's when a search text is set or
    // it kept any, else the tab's.
    static QList<LiveOrderController::JahezRow> shownOrders(const LiveOrderController& board);
    // Wide cards when the window is wider than it is high.
    static bool wideCards(QSize window) { return window.width() > window.height(); }
    // A tap on card index: the order selected and its details loaded into
    // the order card; on the mobile layout a narrow card's tap calls
    // openMobileCard. Only the last tapped order takes the card.
    static QCoro::Task<> tapJahezOrder(QPointer<LiveOrderController> board, int index, bool narrow,
                                       std::function<void()> openMobileCard = {});

signals:
    // A narrow card was tapped on the mobile layout.
    void mobileCardRequested();

private:
    QPointer<LiveOrderController> board_;
};
