#pragma once

// An offline take-out order as the till stores it, waiting for its upload:
// what the sync benches and the tool that fills a box for a sync replay store.
#include "modules/sales/models/order_init_request_model.h"

#include <QList>
#include <QString>

inline OrderInitRequestModel offlineBenchOrder(const QString& displayId) {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.txnChannelType = QStringLiteral("OFF");
    r.displayOrderId = displayId;
    r.offlineDisplayId = displayId;
    r.statusCode = 0;
    OrderItems line;
    line.itemId = QStringLiteral("2002");
    line.unitId = QStringLiteral("U5");
    line.itemName = QStringLiteral("Family Meal");
    line.itemPrice = QStringLiteral("60.0");
    line.purchaseCount = QStringLiteral("1");
    line.totalAmount = 60.0;
    line.itemNotes = QList<AdditionalNotes>();
    r.orderItems = QList<OrderItems>{line};
    r.amount = 66.0;
    return r;
}
