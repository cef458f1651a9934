#pragma once

#include <QWidget>

// The small menu of the sales page's more button: the pending orders always,
// the item search unless the pending list is chosen, the self-order inbox
// for restaurants. On the mobile page it always offers four: the pending
// orders, the camera scanner, the item search and the self-order inbox (which
// only says so when the till is offline). A tap outside the menu closes it.
class SalesMoreMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 228;
    static constexpr int kHeight = 200;
    static constexpr int kRowHeight = 50;
    // Between the more button's bottom and the menu opened under it.
    static constexpr int kGapBelowButton = 4;
    static constexpr int kMobileWidth = 190;
    static constexpr int kMobileHeight = 180;
    static constexpr int kMobileRowHeight = 40;

    explicit SalesMoreMenu(QWidget* parent = nullptr);
    enum class Layout { Desktop, Mobile };
    SalesMoreMenu(Layout layout, QWidget* parent);
    // The dialog page the menu was opened in; closing it closes the menu.
    void setPage(QWidget* page) { page_ = page; }

private:
    void buildMobile();
    void close();
    QWidget* page_ = nullptr;
};

// Opens the more menu under its button (anchor), its edge at the button's
// start edge; without a button, near the top of the window.
void openSalesMoreMenu(QWidget* anchor = nullptr);
// Opens the mobile page's more menu at the top corner on the reading end.
void openSalesMoreMenuMobile();

// Closes the dialog shown in page (what alert returned); nothing when it is gone.
void closeDialogPage(QWidget* page);
