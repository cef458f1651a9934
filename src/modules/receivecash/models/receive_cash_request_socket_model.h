#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// A cash-transfer request ("RECEIVE_CASH") or its answer ("CASH_ACCEPT_REJECT")
// from the notification socket. "requestId" is required; "isAccept" is a truth
// value; every other member is an optional text. A member of the wrong kind
// fails the decoding with WireError.
struct ReceiveCashRequestSocketModel {
    std::optional<QString> msgFor;
    std::optional<QString> deviceId;
    QString requestId;
    std::optional<bool> isAccept;
    std::optional<QString> fromTerminalId;
    std::optional<QString> cashierName;
    std::optional<QString> fromTerminalName;
    std::optional<QString> fromTerminalNameArabic;
    std::optional<QString> toTerminalId;
    std::optional<QString> toTerminalName;
    std::optional<QString> toTerminalNameArabic;
    std::optional<QString> amount;

    static ReceiveCashRequestSocketModel fromJson(const Json& json) {
        ReceiveCashRequestSocketModel m;
        m.msgFor = wire::text(json, "msgFor");
        m.deviceId = wire::text(json, "deviceId");
        const auto requestId = wire::text(json, "requestId");
        if (!requestId) throw WireError("requestId is missing");
        m.requestId = *requestId;
        m.isAccept = wire::boolean(json, "isAccept");
        m.fromTerminalId = wire::text(json, "fromTerminalId");
        m.cashierName = wire::text(json, "cashierName");
        m.fromTerminalName = wire::text(json, "fromTerminalName");
        m.fromTerminalNameArabic = wire::text(json, "fromTerminalNameArabic");
        m.toTerminalId = wire::text(json, "toTerminalId");
        m.toTerminalName = wire::text(json, "toTerminalName");
        m.toTerminalNameArabic = wire::text(json, "toTerminalNameArabic");
        m.amount = wire::text(json, "amount");
        return m;
    }
};
