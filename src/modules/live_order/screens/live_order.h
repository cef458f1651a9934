#pragma once

#include "modules/live_order/controllers/live_order_controller.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

class BoxView;
class QScrollArea;
class QStackedLayout;
class TextHolder;
class InputText;
class JahezView;
class RebuildRegion;

// What one board cell shows for a row, worked out from the row, its socket
// message and the board's context; two looks that compare equal draw the
// same cell.
struct LiveCellLook {
    // A take-out row of a retail store: an empty place in the grid.
    bool hidden = false;
    bool cancelled = false;
    QColor headerColor;
    QString orderNumber;
    QString lineCount; // "(n)"
    // The reservation layout: start and end dates and times in place of the
    // line previews.
    bool reservationLayout = false;
    QString startDate;
    QString endDate;
    QString startTime;
    QString endTime;
    QList<QPair<QString, QString>> previews;
    QString moreLine; // empty: none
    bool badge = true;
    QColor badgeColor;
    QString badgeIcon;
    QString badgeLabel;
    QString time;
    QString total;
    QString date;
    bool reservationMark = false;

    bool operator==(const LiveCellLook&) const = default;
};

// The live orders board: a card with the invoice search, the filter or date
// button and the refresh button over a grid of one cell per shown order,
// four columns wide on a wide or landscape screen and two otherwise. A tap
// on a cell selects the order and loads its details for the order card. All
// state lives in the live orders controller.
class LiveOrderScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellHeight = 190;

    explicit LiveOrderScreen(QWidget* parent = nullptr);

    // 65% of the screen's width in landscape, the whole width otherwise.
    int boardWidth() const { return boardWidth_; }
    // 4 on a screen wider than 1050 or in landscape, else 2.
    static int gridColumns(QSize screen);
    // The look of row (at the current language, merchant and tab).
    static LiveCellLook cellLook(const LiveOrderController& board, const LiveOrderList& row);
    // A cell of the board drawing look, height high; onTap gets the cell.
    static QWidget* orderCell(const LiveCellLook& look, int width, int height, std::function<void(QWidget*)> onTap);

    // The invoice search over the tab's rows: by the English type label,
    // the token, the display id or the message's display id, in lower case;
    // the empty text shows the whole tab again.
    static void searchOrders(LiveOrderController& board, const QString& text);
    // The refresh button: the board emptied and the counter orders loaded
    // again; the tab stays.
    static void refreshBoard(LiveOrderController& board);
    // A tap on the cell at index: the row selected, its next step offered and
    // its details loaded into the order card.
    // On the mobile layout openMobileCard opens the card as a sheet.
    static QCoro::Task<> tapOrder(QPointer<LiveOrderController> board, int index,
                                  std::function<void()> openMobileCard = {});
    // The reservation date dialog: a day picked lists that day's reservations.
    void showDateAlertFn();

signals:
    // The order-type filter button was tapped.
    void filterRequested();
    // A cell was tapped on the mobile layout: the order card opens as a sheet.
    void mobileCardRequested();

protected:
    void mousePressEvent(class QMouseEvent* event) override;

private:
    void followBoard();
    QWidget* buildSearchBar();
    void buildOrderRegion(QWidget* parent);
    void layOutOrders();
    // Cells for the rows of the lines in view; the others have none.
    void placeShownCells();
    QWidget* buildDateContent();
    QWidget* cellFor(const LiveOrderController::Row& row, int index, int width);

    int boardWidth_ = 0;
    bool rebuildDue_ = false;
    QPointer<LiveOrderController> board_;
    QStackedLayout* stack_ = nullptr;
    TextHolder* search_ = nullptr;
    InputText* searchField_ = nullptr;
    QWidget* searchBar_ = nullptr;
    QWidget* orders_ = nullptr;
    QScrollArea* area_ = nullptr;
    QWidget* grid_ = nullptr;
    JahezView* jahez_ = nullptr;
    QPointer<QWidget> empty_;
    RebuildRegion* trailingButton_ = nullptr;
    // Cells kept from the last build with the look they show, so a rebuild
    // makes only the cells that changed.
    struct KeptCell {
        QPointer<QWidget> view;
        LiveCellLook look;
        int width = 0;
    };
    QMultiHash<const LiveOrderList*, KeptCell> kept_;
    // The rows of the last build, in grid order.
    QList<LiveOrderController::Row> rows_;
    QPointer<QWidget> datePage_;
};
