#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class InputText;
class QLabel;
class SalesController;

// The pieces of the return screens, desktop and mobile. They show the sales
// controller's return state and call its return operations.

// The invoice number field with Get Details beside it (desktop), or under it
// with the camera scanner tile beside the field (mobile).
class ReturnInvoiceNumberSearch : public QWidget {
    Q_OBJECT
public:
    explicit ReturnInvoiceNumberSearch(bool mobile, QWidget* parent = nullptr);
    InputText* field() const { return field_; }
    // Runs Get Details.
    void getDetails();

private:
    void showScannerDialog();
    QPointer<SalesController> sales_;
    bool mobile_;
    InputText* field_ = nullptr;
};

// The column headings of the returnable lines.
class ReturnItemListHeadder : public QWidget {
    Q_OBJECT
public:
    explicit ReturnItemListHeadder(bool mobile, QWidget* parent = nullptr);
};

// The scrolling frame of the invoice's lines: it lies on its card, so the
// lines stand on the card's colour.
QWidget* returnLinesScroll(QWidget* parent);

// The lines of the invoice being returned: a tap ticks a line (quantity 1)
// or unticks it; a ticked line's quantity can be typed.
class ReturnItemsListView : public QWidget {
    Q_OBJECT
public:
    explicit ReturnItemsListView(QWidget* parent = nullptr);
};

// The refund section: the cash and bank tabs with the refund account, the
// reason and Cancel and Save. Shown while lines are ticked and both refund
// accounts are set up. On the mobile page Cancel and a started Save call
// onClose.
class SalesReturnTabs : public QWidget {
    Q_OBJECT
public:
    explicit SalesReturnTabs(bool mobile, std::function<void()> onClose = {}, QWidget* parent = nullptr);
    // The reason typed on either tab.
    QString reasonText;

private:
    QWidget* build();
    QPointer<SalesController> sales_;
    bool mobile_;
    std::function<void()> onClose_;
};
