#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class SalesController;
struct ItemStockSummeryResponseModel;

// The stock of one cart line's item and unit in the cashier's warehouse, as
// SalesController's stockSummary holds it: the title "stock_label", then the
// item, unit and stock rows in the interface language (an Arabic name falls
// back to the English one), or "no_data_found_label" when the summary has no
// item name. Rebuilt on "numpad-update".
class ItemStockDetailAlertView : public QWidget {
    Q_OBJECT
public:
    explicit ItemStockDetailAlertView(SalesController* sales, QWidget* parent = nullptr);

    // The stock count as shown: its plain number text, "0" when it is
    // negative or missing (the backend gave none).
    static QString stockText(const ItemStockSummeryResponseModel& summary);

private:
    QWidget* buildRows();
    QPointer<SalesController> sales_;
};

// Shows the stock dialog (210 high) over whatever is open and returns at
// once; null when no window shows dialogs.
ItemStockDetailAlertView* itemStockDetailAlert();

// Makes the engine's stock lookup open this dialog (openStockDialog); a hook
// set already is kept.
void bindStockDialog(SalesController* sales);
