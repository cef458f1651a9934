#pragma once

#include <QPointer>
#include <QWidget>

class LiveOrderController;
class RebuildRegion;
class SalesController;
struct PrintImageJob;

// Builds region's content again on the board's announcements of tags, once
// for a burst: the announcements of one turn of the event loop (sixty socket
// messages read in one go, each announcing the card, the tabs and the board)
// build it at the first and once more when the turn is over. The region is
// made without a controller of its own.
void rebuildOncePerBurst(RebuildRegion* region, LiveOrderController* board, const QStringList& tags);

// The order card of the live orders board: the selected order's number,
// total, status times and lines with their notes and add-ons, a cancelled
// banner, the print button and the next-status button; out of sight, the
// receipt strips and item pages the sales engine captures for the print.
// It holds no order of its own: it reads the live orders controller.
class LiveOrderRightView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemPageLines = 18;

    explicit LiveOrderRightView(QWidget* parent = nullptr);
    // Makes the card this high (at least 200), as the box that holds it is.
    void fitHeight(int height);

    // The print of the card's order: the captured strips, with the payment
    // strip only for an order that is paid.
    static PrintImageJob liveOrderPrintJob(const SalesController& sales, const LiveOrderController& board);

private:
    QWidget* buildContent();
    QWidget* buildHeader();
    QWidget* buildStatusTimes();
    QWidget* buildLines();
    QWidget* buildBottom();
    QWidget* buildPrintButton();
    QWidget* buildReceiptStrips();
    QWidget* buildItemPages();

    QPointer<LiveOrderController> board_;
    QWidget* card_ = nullptr;
};
