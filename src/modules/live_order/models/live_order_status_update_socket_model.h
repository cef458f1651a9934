#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>

// The "ORDER-STATUS-UPDATE" message of the notification socket: a live
// orders board moved an order to its next delivery status. Only this message
// names the sending device, so a till can pass over its own.
struct LiveOrderStatusUpdateSocketModel {
    // The header colour a receiver gives each status it reads.
    static constexpr quint32 kAcceptedColor = 0xFF0F7BCF;
    static constexpr quint32 kReadyColor = 0xFF01A87C;
    static constexpr quint32 kDeliveredColor = 0xFFED8710;

    // "deviceInfoSocket": the sending till's device id ("" when it has none).
    QString deviceInfo;
    // "deliveryStatusSocket": 2 accepted, 3 ready, 4 delivered.
    qint64 deliveryStatus = 1;
    // "orderDisplayIdSocket": the display id the moved row is known by.
    OptText orderDisplayId;
    // Derived from the status on reading, never written; none until then.
    OptInt statusColor;

    // The colour of a status: 3 ready, 4 delivered, any other accepted.
    static quint32 colorOf(qint64 status);
    // Reads key by key ("msgFor", "deviceInfoSocket", "deliveryStatusSocket",
    // "orderDisplayIdSocket"); the first key missing where required or of
    // the wrong type ends the reading, and what was read before it stays.
    static LiveOrderStatusUpdateSocketModel fromJson(const Json& json);
    // Every key, in the message's order; a missing display id is written "".
    Json toJson() const;
};
