#pragma once

// An offline step of a sale that writes to more than one box (an order and
// its request; a payment's result, its request and the order's paid mark; a
// return and the returned quantities of its invoice) is whole or absent as
// the cashier sees it.
//
// How: before its first write a step stores one intent record in the
// "salesteps" box, naming the records it will add (box, the highest key
// before the step, and the id the records carry) and the images of the
// records it will change as they were. The intent is cleared after the last
// write and before the cashier is told: a step is told stored only when its
// intent is gone, so an intent still there is a step the cashier was told
// failed (or was told nothing of), and it is taken back: the records it added
// are deleted and the records it changed are put back, each only while it
// still holds the step's own change (the intent keeps the image after the
// step too). The take-back runs at once when a step fails; when even that
// fails its intent waits, and settle() finishes it before the next step
// reads any record (a step of the same sale is refused with the reason
// while it still cannot be). recoverSaleSteps() decides the same at
// start-up, before any sale; it is idempotent and logs what it did.
//
// Damage in the intents box can bring back an intent that a reported step
// had cleared: on an opening that met it, a step with all its records is
// kept, any other is held (its sale refused, "sale_step_held_label") until
// the first start that meets no damage, which keeps a held step that has
// all its records and takes back one that lacks any.

#include "crenn/crenn_value.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>

class SaleStep {
public:
    // The record families a step adds, each matched by the id it carries:
    // the order's displayOrderId, the payment's txnRefNo, the return's returnId.
    enum class Family { Order, OrderRequest, PaymentResult, PaymentRequest, Return };
    struct Added {
        Family family;
        QString box;
        QString id;
    };
    // A record the step changes: as it was, and as the step leaves it.
    struct ChangedOrder {
        QString box;
        CrennKey key;
        OrderInitResponseModel before;
        OrderInitResponseModel after;
    };
    struct ChangedRequest {
        QString box;
        CrennKey key;
        OrderInitRequestModel before;
        OrderInitRequestModel after;
    };

    // Stores the intent of a step; a CrennError when it cannot be written, or
    // when an earlier step of the same id (or on the same records) that
    // failed could still not be taken back (nothing of the step is written then).
    static QCoro::Task<SaleStep> begin(QString kind, QString id, QList<Added> added,
                                       QList<ChangedOrder> orders = QList<ChangedOrder>(),
                                       QList<ChangedRequest> requests = QList<ChangedRequest>());
    // Finishes the take-backs that wait, before a step reads the records it
    // builds on. Throws the reason (the take-back's store error, or a
    // StoreRefusal) when one of a step of the given orders (order or display
    // ids) still cannot be finished, or such a step is held; the others are
    // only logged.
    static QCoro::Task<> settle(QStringList orderIds);
    // The orders (order and display ids) of the steps that still wait to be
    // taken back or are held: none of their records is a sale yet.
    static QCoro::Task<QStringList> unsettledOrders();
    // Clears the intent: the step is whole.
    QCoro::Task<> end();
    // Takes back whatever of the step was written and clears the intent;
    // false (logged) when that fails, the intent then waits for start-up.
    QCoro::Task<bool> takeBack();

    qint64 key() const { return key_; }

private:
    qint64 key_ = -1;
    // The intent as stored: a failed flush of the intent's removal drops it
    // from the box while the step still has to be taken back.
    std::optional<CrennValue> intent_;
};

// Takes back every step left half by an earlier run; the number taken back
// (a step found whole keeps its records and is not counted).
QCoro::Task<int> recoverSaleSteps();

// A hook called between the writes of a step with the point reached
// ("order:intent", "order:record", ...); none in the till. Tests stop the
// process there.
void setSaleStepHook(std::function<void(const char* point)> hook);
void saleStepReached(const char* point);
