#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The sign-in notice ("msgFor" "OUT") as read from the notification socket.
// Every member is an optional text; a member of another kind fails the
// decoding with WireError.
struct LogoutSocketResponseModel {
    OptText userId;
    OptText deviceId;
    OptText deviceType;
    OptText msgFor;

    static LogoutSocketResponseModel fromJson(const Json& json) {
        LogoutSocketResponseModel m;
        m.userId = wire::text(json, "userId");
        m.deviceId = wire::text(json, "deviceId");
        m.deviceType = wire::text(json, "deviceType");
        m.msgFor = wire::text(json, "msgFor");
        return m;
    }
};
