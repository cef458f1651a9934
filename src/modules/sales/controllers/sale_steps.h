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
// and the records it changed are put back, each only while it still holds
// the step's own change (the intent keeps the image after the step too).
// recoverSaleSteps() does that for every intent at start-up, before any
// sale; it is idempotent and logs what it did. A step found whole (every
// record it adds there, every record it changes as the step left it) is
// kept and only its intent goes. While the intents box met damage on this
// opening nothing is taken back: an intent read there may be one that a
// reported step had already cleared.
//
// A step that fails in the middle takes itself back at once the same way;
// when even that fails its intent waits. No later step starts while such an
// intent shares its id or a record it changes: the take-back is finished
// first, and when it still cannot be, the step is refused with its reason.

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
