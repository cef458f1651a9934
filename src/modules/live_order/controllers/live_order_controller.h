#pragma once

#include "common/models/api_response.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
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

    // The board's status tab; the menus open the board on "all_label".
    QString selectedStatusTab = QStringLiteral("all_label");
    // Loads the board: reservations, counter orders, then delivery-company
    // orders. The live orders load fills it in.
    virtual QCoro::Task<> initLiveOrder() { co_return; }

    // --- receipt1 ---
    // The order shown on the live-orders board and its request; the receipt
    // strips of a live order print them.
    APIResponse<OrderInitResponseModel> orderInitResponse;
    OrderInitRequestModel orderInitRequest;
    // --- end receipt1 ---
};
