#pragma once

#include <QWidget>
#include <functional>

class QStackedWidget;
class SalesReturnTabs;

// The mobile refund page: the cash and bank tabs of the ticked lines.
class MobileAccountSelection : public QWidget {
    Q_OBJECT
public:
    explicit MobileAccountSelection(std::function<void()> onClose, QWidget* parent = nullptr);
    SalesReturnTabs* tabs() const { return tabs_; }

private:
    SalesReturnTabs* tabs_;
};

// The mobile return flow: the invoice number with its lines, then Continue
// to the refund page; Save or Cancel there comes back to the lines.
class MobileReturn : public QWidget {
    Q_OBJECT
public:
    explicit MobileReturn(QWidget* parent = nullptr);
    // 0: the lines, 1: the refund page.
    int pageIndex() const;
    void showLines();

private:
    QWidget* buildPages();
    void proceed();
    QStackedWidget* pages_ = nullptr;
};
