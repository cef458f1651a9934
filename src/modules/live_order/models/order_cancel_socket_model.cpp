/*
 * Converts the cancellation message between JSON and its struct. Reading goes through the keys in
 * a fixed order and returns at the first one that cannot be used, so the fields after it keep
 * their defaults. Writing turns an unset text into "", which reads back as a present but empty
 * text.
 */
#include "modules/live_order/models/order_cancel_socket_model.h"

namespace {

Json textOrEmpty(const OptText& v) { return v ? v->toStdString() : std::string(); }

// A text or null member; false when present with another type.
bool readOptionalText(const Json& json, const char* key, OptText& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

} // namespace

OrderCancelSocketModel OrderCancelSocketModel::fromJson(const Json& json) {
    OrderCancelSocketModel m;
    // The struct starts out with the real kind, so it is blanked first: a message without a
    // readable kind is then not taken for a cancellation.
    m.msgFor = QString();
    m.deliveryStatus = 1;
    if (!json.is_object()) return m;
    auto kind = json.find("msgFor");
    if (kind == json.end() || !kind->is_string()) return m;
    m.msgFor = QString::fromStdString(kind->get<std::string>());
    if (auto it = json.find("deliveryStatusSocket"); it != json.end()) {
        // Unlike the texts below, a null status counts as a wrong type and ends the reading.
        if (!it->is_number_integer()) return m;
        m.deliveryStatus = it->get<qint64>();
    }
    if (!readOptionalText(json, "deviceIdSocket", m.deviceId)) return m;
    if (!readOptionalText(json, "orderDisplayIdSocket", m.orderDisplayId)) return m;
    readOptionalText(json, "deliveryTypeSocket", m.deliveryType);
    return m;
}

Json OrderCancelSocketModel::toJson() const {
    Json json = Json::object();
    json["msgFor"] = msgFor.toStdString();
    json["deliveryStatusSocket"] = deliveryStatus;
    json["deviceIdSocket"] = textOrEmpty(deviceId);
    json["orderDisplayIdSocket"] = textOrEmpty(orderDisplayId);
    json["deliveryTypeSocket"] = textOrEmpty(deliveryType);
    return json;
}
