#pragma once

#include "platform/controller.h"

#include <QString>
#include <qcorotask.h>

// The self-order inbox. Filled by the online orders subsystem; the socket
// handlers take the message text.
class SelfOrderController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // Set while the self-order popup is shown.
    bool isSelfOrderPopupOpen = false;

    // Loads the branch's waiting self orders into the inbox; announces
    // "self-order" and "cart-update".
    virtual QCoro::Task<> getSelfOrdersList() { co_return; }
    // "SELF-ORDER": inserts the order at the head of the inbox unless its
    // reference is listed already.
    virtual QCoro::Task<> updateSelfOrderDetailsFromSocketData(QString text) {
        Q_UNUSED(text);
        co_return;
    }
    // "SELF-ORDER-STATUS-UPDATE": shows the status toast and removes the order.
    virtual QCoro::Task<> selfOrderUpdate(QString text) {
        Q_UNUSED(text);
        co_return;
    }
};
