/*
 * Writes one status step of an order as either of two JSON bodies built from the same members.
 * Each form has its own row table pairing a member with that form's key, and toJson and
 * toJsonJahez differ only in the table they hand to rt::toJson. The two small structs serve the
 * rows whose value is not simply a member's: one is a constant, the other has a fallback.
 */
#include "modules/live_order/models/live_order_status_update_model.h"

namespace {

using LiveStepBody = LiveOrderStatusUpdateModel;

// The counter form names the delivery person's kind by a constant: the
// board's steps are made by a user of the merchant.
struct LiveStepDelBoyType {
    static void write(const LiveStepBody&, Json& o, const char* key, unsigned) { o[key] = "MU"; }
    // Only the write slot is filled, so a row using these ops has to be rt::WriteOnly.
    static constexpr rt::Ops<LiveStepBody> ops{nullptr, &write, nullptr, nullptr, nullptr};
};

// The partner takes "#" for no reason, never null.
struct LiveStepReason {
    static void write(const LiveStepBody& m, Json& o, const char* key, unsigned) {
        o[key] = wire::toStd(m.reason.value_or(QStringLiteral("#")));
    }
    static constexpr rt::Ops<LiveStepBody> ops{nullptr, &write, nullptr, nullptr, nullptr};
};

} // namespace

const rt::Table<LiveOrderStatusUpdateModel>& LiveOrderStatusUpdateModel::counterFields() {
    using F = rt::Row<LiveStepBody>;
    static const rt::Field<LiveStepBody> rows[] = {
        F::text("orderId", -1, &LiveStepBody::orderId),
        F::text("deliveryStatus", -1, &LiveStepBody::deliveryStatus),
        F::text("delBoyId", -1, &LiveStepBody::delBoyId),
        F::custom("delBoyType", -1, LiveStepDelBoyType::ops, rt::WriteOnly),
    };
    // Static like the rows, so the reference handed out stays valid after the call.
    static const rt::Table<LiveStepBody> table(rt::notObject("status step: "), rows);
    return table;
}

const rt::Table<LiveOrderStatusUpdateModel>& LiveOrderStatusUpdateModel::jahezFields() {
    using F = rt::Row<LiveStepBody>;
    // An orderId of "A7" goes out here as "jahezOrderId": "A7". branchCode is written by this form
    // alone.
    static const rt::Field<LiveStepBody> rows[] = {
        F::text("jahezOrderId", -1, &LiveStepBody::orderId),
        F::text("status", -1, &LiveStepBody::deliveryStatus),
        F::text("deliveryCompanyId", -1, &LiveStepBody::delBoyId),
        F::custom("reason", -1, LiveStepReason::ops, rt::WriteOnly),
        F::text("branchCode", -1, &LiveStepBody::branchCode),
    };
    static const rt::Table<LiveStepBody> table(rt::notObject("status step: "), rows);
    return table;
}

Json LiveOrderStatusUpdateModel::toJson() const { return rt::toJson(counterFields(), *this); }
Json LiveOrderStatusUpdateModel::toJsonJahez() const { return rt::toJson(jahezFields(), *this); }
