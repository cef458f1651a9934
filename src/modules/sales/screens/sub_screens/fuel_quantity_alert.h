#pragma once

#include "modules/sales/models/store_items_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcorotask.h>

class InputTextNoIcon;
class SalesController;
class TextHolder;

// The fuel dialog: the unit price, the amount of money and the litres, each
// computed from the other at the unit price, and "save_order_label", which
// adds the fuel line and, with permission 729, saves the order at once. The
// fields take digits (Latin or Arabic-Indic) with one decimal point and
// nothing else, so no sign can make a negative line.
class FuelQuantityAlert : public QWidget {
    Q_OBJECT
public:
    FuelQuantityAlert(SalesController* sales, StoreItemsModel item, double unitPrice, QWidget* parent = nullptr);
    ~FuelQuantityAlert() override;
    void setPage(QWidget* page) { page_ = page; }
    double unitPrice() const { return unitPrice_; }
    InputTextNoIcon* amountField() const { return amountField_; }
    InputTextNoIcon* quantityField() const { return quantityField_; }

    // The changes of the two fields (what the cashier typed).
    void amountChanged(const QString& text);
    void quantityChanged(const QString& text);
    // Refuses an empty field ("field_missing_label") and a value that is not
    // above zero ("item_quantity_not_valid_label") with the dialog open; is
    // ignored while an order call runs or after the dialog's own save began.
    void save();

    // The typed text's value (Arabic-Indic digits and separator read as
    // Latin); none for an empty text or one that is no number.
    static std::optional<double> valueOf(const QString& text);
    // Whether text may stand in a fuel field while it is typed.
    static bool isFuelText(const QString& text);
    // The litres a sale of amount at unitPrice pours: the fewest decimals
    // (three to six) whose litres x unitPrice rounds to amount in halalas.
    static QString litresForAmount(double amount, double unitPrice);

private:
    QPointer<SalesController> sales_;
    StoreItemsModel item_;
    double unitPrice_;
    TextHolder* amount_ = nullptr;
    TextHolder* quantity_ = nullptr;
    InputTextNoIcon* amountField_ = nullptr;
    InputTextNoIcon* quantityField_ = nullptr;
    bool saving_ = false;
    // The field the cashier typed last: the one the sale is made by.
    enum class SoldBy { Amount, Litres };
    SoldBy soldBy_ = SoldBy::Amount;
    QPointer<QWidget> page_;
};

// Opens the fuel dialog under title for item at unitPrice and returns at
// once. Answers the dialog; null when no window shows dialogs.
FuelQuantityAlert* calculateFuelQuantityAlert(const QString& title, const StoreItemsModel& item, double unitPrice);

// What a tap on a fuel tile does: an item without a positive sales price of
// its chosen unit is refused with a failed toast ("item_not_sellable_label")
// and opens nothing; otherwise both fields start empty and the dialog opens
// under the item's name in the layout's language.
FuelQuantityAlert* openFuelQuantityAlert(const StoreItemsModel& item);

// The save's work after the dialog closed: the fuel line, then the order
// saved (permission 729) or the permission toast.
QCoro::Task<> saveFuelOrder(QPointer<SalesController> sales, StoreItemsModel item);
