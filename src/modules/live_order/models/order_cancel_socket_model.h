#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The "ORDER-CANCEL" message of the notification socket: an order of the
// merchant was cancelled on a till.
struct OrderCancelSocketModel {
    QString msgFor = QStringLiteral("ORDER-CANCEL");
    qint64 deliveryStatus = 1;
    OptText deviceId;
    OptText orderDisplayId;
    OptText deliveryType;

    // Reads key by key; the first key of the wrong type ends the reading and
    // what was read before it stays (the kind then defaults to "").
    static OrderCancelSocketModel fromJson(const Json& json);
    // Every key, in the message's order; a missing text is written as "".
    Json toJson() const;
};
