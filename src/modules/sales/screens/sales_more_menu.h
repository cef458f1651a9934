#pragma once

#include <QWidget>

// The small menu of the sales page's more button: the pending orders always,
// the item search unless the pending list is chosen, the self-order inbox
// for restaurants. A tap outside the menu closes it.
class SalesMoreMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 228;
    static constexpr int kHeight = 200;
    static constexpr int kRowHeight = 50;

    explicit SalesMoreMenu(QWidget* parent = nullptr);
    // The dialog page the menu was opened in; closing it closes the menu.
    void setPage(QWidget* page) { page_ = page; }

private:
    void close();
    QWidget* page_ = nullptr;
};

// Opens the more menu near the top of the window.
void openSalesMoreMenu();

// Closes the dialog shown in page (what alert returned); nothing when it is gone.
void closeDialogPage(QWidget* page);
