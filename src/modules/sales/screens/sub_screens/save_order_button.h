#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class SalesController;

// The foot of the cart panel: "clear_all_label" at the start side while the
// cart has lines, and at the end side the save button ("save_reservation_label"
// in reservation mode, "save_order_label" otherwise), replaced by the loading
// button while an order call runs, so a second tap cannot start a second
// save. Rebuilt on "cart-update"; the state lives in the sales controller.
class SaveOrderButton : public QWidget {
    Q_OBJECT
public:
    // The permission that lets a cashier save an order or add lines to it.
    static constexpr qint64 kSavePermission = 368;

    explicit SaveOrderButton(SalesController* sales, QWidget* parent = nullptr);

    // "clear_all_label": a new order keeps its table and starts empty; lines
    // being added to a saved order are dropped and the order is "SAVEORDER" again.
    void clearAll();
    // The save steps, in order: permission, add more, a new reservation (an
    // eat-in one needs a table), then the order itself by the merchant's
    // "showDescriptionInPos" (a drive-thru order with "A" asks for the car
    // number first). Ignored while an order call runs.
    void save();

private:
    QWidget* build();
    QPointer<SalesController> sales_;
};

// Completion S of an order save: "SAVEORDER" when the order was made, else
// "INITORDER"; then "cart-update" and "pending-view".
void saveOrderDone(SalesController* sales, bool ok);
// Completion R: as S, and a made order in reservation mode readies the
// reservation planner for the next reservation and returns to it.
void reservationOrderDone(SalesController* sales, bool ok);

