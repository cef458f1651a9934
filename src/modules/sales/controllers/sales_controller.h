#pragma once

#include "platform/controller.h"

#include <QString>
#include <qcorotask.h>

// Filled by the sales engine subsystem.
class SalesController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // An "ORDER-INIT" or "COUNTER_ORD" message text: marks its table occupied
    // or free; the sales engine fills it in.
    virtual QCoro::Task<> updateTableListSocket(QString text) {
        Q_UNUSED(text);
        co_return;
    }
};
