#pragma once

#include "modules/live_order/screens/live_order.h"

#include <QMultiHash>
#include <QPointer>
#include <QWidget>
#include <functional>

// The delivery partner's (Jahez) orders under the board's counter orders: a
// grid of order cards inside the board's scrolling list, each previewing its
// first two lines. As on the counter orders' grid, only the cards of the
// lines in view (and one line either side) are made, so a day of many orders
// costs a tab switch no more than a few. A tap loads the order into the
// order card. It reads the live orders controller and is laid out again with
// the board, keeping the cards whose look did not change.
class JahezView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 196;

    explicit JahezView(QWidget* parent = nullptr);

    // Takes the shown orders again and sizes the grid at the board's width;
    // none on the reservation tab. The cards follow with placeShownCards.
    void rebuild(int boardWidth);
    // Makes the cards of the lines between top and bottom (in this view's
    // own coordinates, either may lie outside it) and one line either side,
    // and lets the others go.
    void placeShownCards(int top, int bottom);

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
    struct KeptCard {
        QPointer<QWidget> view;
        LiveCellLook look;
        int width = 0;
        bool narrow = false;
    };

    QPointer<LiveOrderController> board_;
    // The grid as rebuild laid it out.
    QList<LiveOrderController::JahezRow> orders_;
    int columns_ = 1;
    int cardWidth_ = 60;
    bool narrow_ = false;
    // The cards of the last layout by their order: a tab switch or a board
    // change moves a card whose look, width and kind are unchanged to its new
    // place instead of making it again.
    QMultiHash<const jahez_order_model::JahezOrderList*, KeptCard> kept_;
};
