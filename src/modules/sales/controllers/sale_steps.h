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
// write and before the cashier is told. A step whose intent is still there
// was never reported, so it is taken back: the records it added are deleted
// and the records it changed are put back. recoverSaleSteps() does that for
// every intent at start-up, before any sale; it is idempotent and logs what
// it did. A step that fails in the middle takes itself back at once the same
// way, and when even that fails its intent is left for the start-up pass.

#include "crenn/crenn_value.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"

#include <QList>
#include <QString>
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
    struct ChangedOrder {
        QString box;
        CrennKey key;
        OrderInitResponseModel before;
    };
    struct ChangedRequest {
        QString box;
        CrennKey key;
        OrderInitRequestModel before;
    };

    // Stores the intent of a step; a CrennError when it cannot be written
    // (nothing of the step is written then).
    static QCoro::Task<SaleStep> begin(QString kind, QString id, QList<Added> added,
                                       QList<ChangedOrder> orders = QList<ChangedOrder>(),
                                       QList<ChangedRequest> requests = QList<ChangedRequest>());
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

// Takes back every step left half by an earlier run; the number taken back.
QCoro::Task<int> recoverSaleSteps();

// A hook called between the writes of a step with the point reached
// ("order:intent", "order:record", ...); none in the till. Tests stop the
// process there.
void setSaleStepHook(std::function<void(const char* point)> hook);
void saleStepReached(const char* point);
