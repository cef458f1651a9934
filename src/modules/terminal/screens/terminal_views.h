#pragma once

#include "modules/terminal/models/terminal_records.h"

#include <QPointer>
#include <QWidget>

class AuthController;
class TextHolder;
class TerminalController;
class QGridLayout;
class QVBoxLayout;

// The counter tile's picture: a till screen, grey for a closed counter and
// green for an open one.
class CounterIcon : public QWidget {
    Q_OBJECT
public:
    explicit CounterIcon(bool open, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {64, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool open_;
};

// One counter: its picture, its name in the interface language, the shift
// cashier of an open counter and an open or closed badge. The whole tile is
// the tap target.
class CounterTile : public QWidget {
    Q_OBJECT
public:
    CounterTile(const TerminalListModel& counter, int height, bool mobile, std::function<void()> onTap,
                QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

// The grid's columns: 4 when the window is wider than 1050 or not taller than
// wide, else 2.
int counterGridColumns(QSize window);
// Fills a grid with one tile per counter, in list order.
void fillCounterGrid(QGridLayout* grid, TerminalController* terminal, bool mobile);

// The desktop counter grid: a card 58% of the window wide that shows the
// loading indicator, the retry page when offline without stored counters, or
// the counters.
class CounterList : public QWidget {
    Q_OBJECT
public:
    explicit CounterList(QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<TerminalController> terminal_;
    QPointer<AuthController> auth_;
    QVBoxLayout* content_;
};

// The desktop opening panel: the chosen counter, the amount composed by
// tapping notes and coins, the open, cancel and reset buttons.
class Cashpicker : public QWidget {
    Q_OBJECT
public:
    explicit Cashpicker(QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<TerminalController> terminal_;
    QVBoxLayout* content_;
    int height_;
};

// The confirmation before a day is opened.
class OpenTermiinalAlert : public QWidget {
    Q_OBJECT
public:
    explicit OpenTermiinalAlert(const QString& openingBalance, QWidget* parent = nullptr);
};

// The desktop counter view: the grid, a gap and the cash picker while a
// closed counter is being opened.
class Terminal : public QWidget {
    Q_OBJECT
public:
    explicit Terminal(QWidget* parent = nullptr);

private:
    void rebuildPicker();
    QPointer<TerminalController> terminal_;
    QVBoxLayout* pickerSlot_;
};

// The mobile counter page: the grid and, once a counter is chosen, an
// opening strip with a typed amount.
class MobileTerminal : public QWidget {
    Q_OBJECT
public:
    explicit MobileTerminal(QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<TerminalController> terminal_;
    QPointer<AuthController> auth_;
    QVBoxLayout* content_;
    // The opening amount as typed.
    TextHolder* amountText_;
};
