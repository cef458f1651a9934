#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>

// The "SELF-ORDER-STATUS-UPDATE" message of the notification socket: a till
// accepted ("S") or rejected ("R") a self order, and every till of the
// merchant takes it out of its inbox. The kind is checked when read, not kept.
struct SelfOrderStatusUpdateSocketModel {
    OptText orderRefId;
    // The sending till's device id ("" when it has none).
    OptText deviceId;
    // The encrypted display id of the order the backend made of the self order.
    OptText orderIdEnc;
    // "S" accepted; a reader takes any other value as a rejection.
    QString status = QStringLiteral("S");

    bool isAccepted() const { return status == QLatin1String("S"); }

    // Reads key by key in the written order ("msgFor" and "status" required,
    // the others a text or null); the first key that is missing where
    // required or of another kind ends the reading: what was read before it
    // stays, and fault (when given) names it; fault is emptied when the
    // whole message was read.
    static SelfOrderStatusUpdateSocketModel fromJson(const Json& json, QString* fault = nullptr);
    // "msgFor", "orderRefId", "orderIdEnc", "deviceId", "status"; unset texts as null.
    Json toJson() const;
};
