#pragma once

#include "platform/controller.h"

#include <QString>
#include <qcorotask.h>

// Filled by the online orders subsystem. The socket handlers take the message
// text; the online orders subsystem fills them in.
class LiveOrderController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // "ORDER-INIT": updates the board's order in place or inserts it at the head.
    virtual QCoro::Task<> updateLiveOrderDetailsFromSocketData(QString text) {
        Q_UNUSED(text);
        co_return;
    }
    // "ORDER-CANCEL": removes the order from its status list, marked cancelled.
    virtual QCoro::Task<> updateCancelledLiveOrderDetailsFromSocketData(QString text) {
        Q_UNUSED(text);
        co_return;
    }
    // "ORDER-STATUS-UPDATE": moves the order to its next status list.
    virtual QCoro::Task<> updateLiveOrderStatusUpdateFromSocketData(QString text) {
        Q_UNUSED(text);
        co_return;
    }
};
