#pragma once

#include "common/models/record_table.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

// The body of one status step of a board order, in the counter form that
// moves a counter order and the delivery partner's form that confirms a
// Jahez order. Only ever written.
struct LiveOrderStatusUpdateModel {
    // The order: "orderId" (counter), "jahezOrderId" (Jahez).
    OptText orderId;
    // The status it moves to: "deliveryStatus" ("2", "3", "4"), "status".
    OptText deliveryStatus;
    // The delivery person ("delBoyId", "#" for none) or the delivery
    // company ("deliveryCompanyId").
    OptText delBoyId;
    // The Jahez form's reason, written "#" when none.
    OptText reason;
    // The Jahez form's branch.
    OptText branchCode;

    // {"orderId", "deliveryStatus", "delBoyId", "delBoyType": "MU"}; an unset
    // member is null.
    Json toJson() const;
    // {"jahezOrderId", "status", "deliveryCompanyId", "reason", "branchCode"};
    // an unset member is null, but the reason "#".
    Json toJsonJahez() const;

    static const rt::Table<LiveOrderStatusUpdateModel>& counterFields();
    static const rt::Table<LiveOrderStatusUpdateModel>& jahezFields();
};
