#pragma once

#include <QPointer>
#include <QWidget>

class HomeController;
class TerminalController;

// The bar across the top of the desktop home page: the product logo, the
// cashier and counter of the open day, the saved users for a quick switch,
// the module buttons Reservation, Sales, Receive Cash and Sales Return, and
// the menu button.
class TopView : public QWidget {
    Q_OBJECT
public:
    // Windows wider than this show the saved users as a strip of tiles;
    // narrower ones a button that opens them in a dialog.
    static constexpr int kSavedUserStripMinWidth = 1351;

    explicit TopView(QWidget* parent = nullptr);

    // The cashier and counter text: "" without a counter name, else
    // "<cashier>-<counter>" with the counter's name in the language in force.
    static QString cashierTerminalText();

private:
    QWidget* build();
    QWidget* savedUsers(QWidget* parent);
    QPointer<HomeController> home_;
    QPointer<TerminalController> terminal_;
};
