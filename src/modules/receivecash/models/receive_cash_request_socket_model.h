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

    // Every member in its place; unset members are null.
    Json toJson() const {
        auto t = [](const std::optional<QString>& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); };
        Json o = Json::object();
        o["msgFor"] = t(msgFor);
        o["deviceId"] = t(deviceId);
        o["requestId"] = wire::toStd(requestId);
        o["isAccept"] = isAccept ? Json(*isAccept) : Json(nullptr);
        o["fromTerminalId"] = t(fromTerminalId);
        o["cashierName"] = t(cashierName);
        o["fromTerminalName"] = t(fromTerminalName);
        o["fromTerminalNameArabic"] = t(fromTerminalNameArabic);
        o["toTerminalId"] = t(toTerminalId);
        o["toTerminalName"] = t(toTerminalName);
        o["toTerminalNameArabic"] = t(toTerminalNameArabic);
        o["amount"] = t(amount);
        return o;
    }
};
