#pragma once

#include <QPointer>
#include <QWidget>

class LiveOrderController;
class TerminalController;

// The mobile page of the live orders board: the app bar, a row of icon tabs
// and the board; a tapped order's card opens as a sheet.
class LiveOrderHomeMobileView : public QWidget {
    Q_OBJECT
public:
    explicit LiveOrderHomeMobileView(QWidget* parent = nullptr);

    // The icon tab row over the board region.
    QWidget* salesViewMobile();

private:
    QWidget* buildBody();
    QWidget* buildTabs();
    // The height of the body's panel: what the window leaves under the app bar.
    int panelHeight() const;

    QPointer<LiveOrderController> board_;
    QPointer<TerminalController> terminal_;
    int appBarHeight_ = 70;
};
