#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>

// The "SELF-ORDER" message of the notification socket: the self-ordering
// side announced a new self order through the backend. No till writes it;
// the inbox reads it.

namespace self_order_init_socket_model {

// One line of the message (not the "ORDER-INIT" line of the same name).
struct OrderItemSocket {
    QString itemName;
    QString unitName;
    // Any JSON value, in its text form; "0.0" when absent or null.
    QString count = QStringLiteral("0.0");
    QString itemNameAR;
    QString unitNameAr;

    // Throws WireError when the line is not an object or a name is not a text.
    static OrderItemSocket fromJson(const Json& json);
    // "itemName", "itemNameAR", "unitName", "unitNameAr", "count".
    Json toJson() const;
};

} // namespace self_order_init_socket_model

struct SelfOrderInitSocketModel {
    QString msgFor = QStringLiteral("SELF-ORDER");
    OptText orderRefId;
    OptText tableName;
    OptText tableNameAr;
    // The order total in its text form; must read as a decimal number.
    OptText totalOrderAmtSocket;
    OptText addDateTime;
    OptText deviceId;
    // The order's whole number of lines, whatever the message carries.
    qint64 itemCount = 1;
    QList<self_order_init_socket_model::OrderItemSocket> orderedItemsSocket;

    // Reads key by key in the written order. Absent or null keys take their
    // defaults ("orderRefId" and "addDateTime" "", "itemCount" 1,
    // "totalOrderAmtSocket" "0.00", no lines). The first key that is missing
    // where required ("msgFor") or cannot be read ends the reading: what was
    // read before it stays, and fault (when given) names it; fault is emptied
    // when the whole message was read.
    static SelfOrderInitSocketModel fromJson(const Json& json, QString* fault = nullptr);
    // Every key in the message's order: an unset amount as "0.00", an unset
    // reference as "", and only the first 2 lines when there are 3 or more.
    Json toJson() const;
};
