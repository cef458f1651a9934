/*
 * Converts an accept or reject decision on a self order between its socket message and the model;
 * a failed reading is reported through fault, with the partly filled model still returned.
 */
#include "modules/self_order/models/self_order_status_update_socket_model.h"

namespace {
Json statusUpdateTextOrNull(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(); }
} // namespace

SelfOrderStatusUpdateSocketModel SelfOrderStatusUpdateSocketModel::fromJson(const Json& json, QString* fault) {
    SelfOrderStatusUpdateSocketModel m;
    if (fault) fault->clear();
    try {
        if (!json.is_object()) throw WireError("a self order status message is not an object");
        if (!wire::text(json, "msgFor")) throw WireError("msgFor is missing");
        m.orderRefId = wire::text(json, "orderRefId");
        m.orderIdEnc = wire::text(json, "orderIdEnc");
        m.deviceId = wire::text(json, "deviceId");
        // Read last, and the member's default is "S": when the reading ends earlier, isAccepted()
        // still answers true, so it tells something only once fault is known to be empty.
        const OptText status = wire::text(json, "status");
        if (!status) throw WireError("status is missing");
        m.status = *status;
    } catch (const WireError& e) {
        // What was read before the faulty key stays.
        if (fault) *fault = QString::fromUtf8(e.what());
    }
    return m;
}

Json SelfOrderStatusUpdateSocketModel::toJson() const {
    Json json = Json::object();
    // Written as a constant, since the model does not hold the kind.
    json["msgFor"] = "SELF-ORDER-STATUS-UPDATE";
    json["orderRefId"] = statusUpdateTextOrNull(orderRefId);
    json["orderIdEnc"] = statusUpdateTextOrNull(orderIdEnc);
    json["deviceId"] = statusUpdateTextOrNull(deviceId);
    json["status"] = wire::toStd(status);
    return json;
}
