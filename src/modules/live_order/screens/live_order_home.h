#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class LiveOrderController;

// The status tabs of the live orders board.
namespace live_tabs {

struct StatusTab {
    QString key; // translation key of the label, held in selectedStatusTab
    QColor color;
    QString icon;
};

// The desktop row's tabs for the merchant type, in order.
QList<StatusTab> desktopTabs(const QString& merchantType);
// The mobile icon row's: no reservation tab, and a service's accepted tab
// shows a chair.
QList<StatusTab> mobileTabs(const QString& merchantType);
// A tab tap: the search, the filter and the card's lines cleared and the
// rows of key listed. The desktop tap also empties the order card; the
// mobile one leaves showOrderDetails as it is.
void selectTab(LiveOrderController& board, const QString& key, bool emptyCard);

} // namespace live_tabs

// The desktop tab row: the status tabs at one end, the time and date at the
// other; the selected tab is bordered.
class SalesLiveTypeView : public QWidget {
    Q_OBJECT
public:
    explicit SalesLiveTypeView(QWidget* parent = nullptr);

private:
    QWidget* buildRow();
    QPointer<LiveOrderController> board_;
};

// The desktop page of the live orders board: the tab row over the board on
// the left, the order card on the right.
class LiveOrderReturnScreen : public QWidget {
    Q_OBJECT
public:
    explicit LiveOrderReturnScreen(QWidget* parent = nullptr);

private:
    QPointer<LiveOrderController> board_;
};
