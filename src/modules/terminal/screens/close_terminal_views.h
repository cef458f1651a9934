#pragma once

#include "modules/terminal/models/close_terminal_report_model.h"

#include <QPointer>
#include <QWidget>

class TerminalController;
class QVBoxLayout;

// The print and close buttons of the close screens.
class CloseTerminalButtons : public QWidget {
    Q_OBJECT
public:
    explicit CloseTerminalButtons(bool mobile, QWidget* parent = nullptr);

private:
    void rebuildClose();
    void rebuildPrint();
    bool mobile_;
    QPointer<TerminalController> terminal_;
    QVBoxLayout* closeSlot_;
    QVBoxLayout* printSlot_;
};

// The opening and closing balances (mobile: with the buttons).
class OpeningBalanceLabels : public QWidget {
    Q_OBJECT
public:
    OpeningBalanceLabels(const QString& opening, const QString& closing, bool mobile, QWidget* parent = nullptr);
};

// Sales tiles: name, count and value. The plain grid shows the card brands
// first, the split grid the payment modes first.
class SalesDetailGridView : public QWidget {
    Q_OBJECT
public:
    SalesDetailGridView(const std::optional<QList<SaleDetails>>& modes, const std::optional<QList<SaleDetails>>& brands,
                        bool mobile, bool modesFirst = false, QWidget* parent = nullptr);
    // The tile names in shown order.
    QStringList tileNames() const { return names_; }

private:
    QStringList names_;
};

class SalesDetailGridViewMultiple : public SalesDetailGridView {
    Q_OBJECT
public:
    SalesDetailGridViewMultiple(const std::optional<QList<SaleDetails>>& modes,
                                const std::optional<QList<SaleDetails>>& brands, bool mobile, QWidget* parent = nullptr)
        : SalesDetailGridView(modes, brands, mobile, true, parent) {}
};

// Returns per payment mode; credit returns are not shown.
class SalesReturnListView : public QWidget {
    Q_OBJECT
public:
    SalesReturnListView(const std::optional<QList<SaleReturnDetails>>& rows, bool mobile, QWidget* parent = nullptr);
    int rowCount() const { return rows_; }

private:
    int rows_ = 0;
};

// Sales per delivery company; an empty list shows one empty row.
class OrderDeliveryCompWiseArrayTile : public QWidget {
    Q_OBJECT
public:
    explicit OrderDeliveryCompWiseArrayTile(const std::optional<QList<OrderDelCompWiseArr>>& rows, QWidget* parent = nullptr);
};

// Cash received from and given to other counters.
class CashTransferListView : public QWidget {
    Q_OBJECT
public:
    explicit CashTransferListView(const std::optional<CashTransferDetails>& details, QWidget* parent = nullptr);
};

// The confirmation of closing the day (or, in sign-out mode, of signing out).
class CloseTerminalAlert : public QWidget {
    Q_OBJECT
public:
    explicit CloseTerminalAlert(bool signOut, QWidget* parent = nullptr);
    // Shows it in the common dialog, sized for the layout.
    static void show(bool signOut);
};

// The desktop close screen: title and buttons, the balances and the report.
class CloseTerminalScreen : public QWidget {
    Q_OBJECT
public:
    explicit CloseTerminalScreen(QWidget* parent = nullptr);
    ~CloseTerminalScreen() override;
    // The printout that is captured for printing; null while loading.
    QWidget* printout() const { return printout_; }

private:
    void rebuild();
    QPointer<TerminalController> terminal_;
    QVBoxLayout* content_;
    QPointer<QWidget> printout_;
};

// The mobile close page.
class CloseTerminalMobile : public QWidget {
    Q_OBJECT
public:
    explicit CloseTerminalMobile(QWidget* parent = nullptr);
    QWidget* printout() const { return printout_; }

private:
    void rebuild();
    QPointer<TerminalController> terminal_;
    QVBoxLayout* content_;
    QPointer<QWidget> printout_;
};
