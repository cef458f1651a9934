#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

namespace rt {
template <typename R> class Table;
}

// A cash-transfer request ("RECEIVE_CASH") or its answer ("CASH_ACCEPT_REJECT")
// from the notification socket. "requestId" is required; "isAccept" is a truth
// value; every other member is an optional text. A member of the wrong kind
// fails the decoding with WireError.
struct ReceiveCashRequestSocketModel {
    OptText msgFor;
    OptText deviceId;
    QString requestId;
    std::optional<bool> isAccept;
    OptText fromTerminalId;
    OptText cashierName;
    OptText fromTerminalName;
    OptText fromTerminalNameArabic;
    OptText toTerminalId;
    OptText toTerminalName;
    OptText toTerminalNameArabic;
    OptText amount;

    static const rt::Table<ReceiveCashRequestSocketModel>& fields();

    static ReceiveCashRequestSocketModel fromJson(const Json& json);
    // Every member in its place; unset members are null.
    Json toJson() const;
};
