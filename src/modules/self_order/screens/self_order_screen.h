#pragma once

#include "common/components/box_view.h"

#include <QPointer>
#include <QWidget>

class BottomSheet;
class InputTextNoIcon;
class SelfOrderController;
struct SelfOrderList;

// The self-order inbox: the title over the list panel (the search bar and the
// grid of order tiles, rebuilt on "self-order") and, beside it on a landscape
// desktop, the order card. On the phone layout the card opens in a bottom
// sheet when a tile is tapped.
class SelfOrderScreen : public QWidget {
    Q_OBJECT
public:
    explicit SelfOrderScreen(QWidget* parent = nullptr);
    // 4 columns on a screen wider than 1050 or landscape, else 2.
    static int gridColumns(QSize window);
    InputTextNoIcon* searchField() const { return search_; }

protected:
    // A tap on the panel that no control takes removes the keyboard focus.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildGrid();
    QPointer<SelfOrderController> controller_;
    InputTextNoIcon* search_ = nullptr;
    QWidget* searchBar_ = nullptr;
};

// One order of the inbox: the coloured band with its table and line count,
// up to two item rows, the extra-lines text, the time with the amount and the
// date. A tap picks the order.
class SelfOrderTile : public BoxView {
    Q_OBJECT
public:
    SelfOrderTile(const SelfOrderList& order, QWidget* parent = nullptr);
};

// The card of the picked order (rebuilt on "cart-update"): the line count on
// the desktop, the grand total, the lines last first with their notes button,
// and the reject and accept buttons once the lines are loaded.
class SelfOrderRightView : public QWidget {
    Q_OBJECT
public:
    explicit SelfOrderRightView(QWidget* parent = nullptr);
    static QWidget* build(SelfOrderController* controller);
};

// Opens the order card in the phone layout's bottom sheet: closed by a tap
// on it that no button takes, or by a tap above it.
BottomSheet* showSelfOrderSheet();

// The new-self-order popup: the inbox's orders with their amounts and the
// button that opens the inbox. The controller's popup flag is cleared
// however it closes. Answers the popup's page (null without a window).
QWidget* showSelfOrderPopup();
// Makes selforderNotificationAlert() open showSelfOrderPopup().
void installSelfOrderPopup();

// The phone layout's inbox inside the sales page: a back row over the inbox.
// The back step returns to the sales body.
bool selfOrderInboxShown();
QWidget* selfOrderMobileBody();
void leaveSelfOrdersMobile();
