#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// The "ORDER-INIT" message of the notification socket: an order of the
// merchant was created, extended or paid on a till. The sales engine writes
// it; the live orders board and the table list read it.

// One line of the message.
struct OrderItemSocket {
    QString itemName;   // "itemNameSocket"
    QString itemNameAR; // "itemNameARSocket"
    double itemTotal = 0.0; // "itemTotalSocket"

    // Throws WireError when the element is not an object or the total is not
    // a number (or a number's text).
    static OrderItemSocket fromJson(const Json& json);
    Json toJson() const;
};

struct OrderInitSocketModel {
    // The badge colours and icons a receiver derives from the type code.
    static constexpr quint32 kTakeOutColor = 0xFF01A87C;
    static constexpr quint32 kEatInColor = 0xFF0F7BCF;
    static constexpr quint32 kDeliveryColor = 0xFF9C27B0;
    static constexpr quint32 kDriveThruColor = 0xFFE540A8;

    QString msgFor = QStringLiteral("ORDER-INIT");
    qint64 deliveryStatus = 1;
    OptText orderStatus = QStringLiteral("A");
    qint64 itemsCount = 1;
    OptText totalOrderAmt;
    OptText orderDisplayId;
    QString deliveryTypeForDisplay = QStringLiteral("take_out_label");
    QString deliveryTypeForDisplayArabic = QStringLiteral("take_out_label");
    OptText deliveryType;
    OptText modDate;
    OptText tableId;
    // None until lines are collected or read.
    OptList<OrderItemSocket> orderedItems;
    // Derived on reading, never written.
    quint32 typeColor = kTakeOutColor;
    QString typeIcon = QStringLiteral("shopping_bag_outlined");

    // Reads key by key; the first key that is missing where required or of
    // the wrong type ends the reading, and what was read before it stays.
    static OrderInitSocketModel fromJson(const Json& json);
    // Every key, in the message's order; "orderStatusSocket" is always "A",
    // and at most two lines are written.
    Json toJson() const;
};
