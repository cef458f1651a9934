#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The hamburger button at the end of the mobile app bar. Each one made
// registers the sales and terminal controllers (kept when already there), so
// that the menu's entries always find them; a tap opens the menu.
class AlertPopup : public QWidget {
    Q_OBJECT
public:
    explicit AlertPopup(QWidget* parent = nullptr);

    // Opens the mobile menu: 250 wide, at the top right in English and the
    // top left in Arabic; a tap beside it closes it.
    static QPointer<QWidget> openMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The mobile menu: the user card, the entries and the version line.
class MobileMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;

    explicit MobileMenu(QWidget* parent = nullptr);

    // " V " and the application's version.
    static QString versionLine();
    // The user card's terminal line: "" without a counter name, else the
    // cashier, "-" and the counter's English name.
    static QString terminalLine();
};
