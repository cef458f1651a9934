/*
 * Converts a status message between JSON and its record. fromJson fills one record in a fixed key
 * order and returns it as it stands at the first failed check, so a caller gets a partly filled
 * record rather than an error. toJson leaves the colour out, because a reader works it out again
 * from the status.
 */
#include "modules/live_order/models/live_order_status_update_socket_model.h"

#include <limits>

quint32 LiveOrderStatusUpdateSocketModel::colorOf(qint64 status) {
    switch (status) {
    case 3:
        return kReadyColor;
    case 4:
        return kDeliveredColor;
    default:
        return kAcceptedColor;
    }
}

LiveOrderStatusUpdateSocketModel LiveOrderStatusUpdateSocketModel::fromJson(const Json& json) {
    LiveOrderStatusUpdateSocketModel m;
    if (!json.is_object()) return m;
    // The kind is checked but not kept: the writer always names it.
    const auto kind = json.find("msgFor");
    if (kind == json.end() || !kind->is_string()) return m;
    const auto device = json.find("deviceInfoSocket");
    if (device == json.end() || !device->is_string()) return m;
    m.deviceInfo = QString::fromStdString(device->get<std::string>());
    const auto status = json.find("deliveryStatusSocket");
    if (status == json.end() || !status->is_number_integer()) return m;
    // A value such as 9223372036854775808 does not fit qint64, so it ends the reading with the
    // status still 1 and no colour set.
    if (status->is_number_unsigned() && status->get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return m;
    m.deliveryStatus = status->get<qint64>();
    m.statusColor = colorOf(m.deliveryStatus);
    // The display id comes last and is optional: without it the status and colour read above still
    // stand.
    const auto displayId = json.find("orderDisplayIdSocket");
    if (displayId != json.end() && displayId->is_string())
        m.orderDisplayId = QString::fromStdString(displayId->get<std::string>());
    return m;
}

Json LiveOrderStatusUpdateSocketModel::toJson() const {
    Json json = Json::object();
    json["msgFor"] = "ORDER-STATUS-UPDATE";
    json["deviceInfoSocket"] = deviceInfo.toStdString();
    json["deliveryStatusSocket"] = deliveryStatus;
    json["orderDisplayIdSocket"] = orderDisplayId ? orderDisplayId->toStdString() : std::string();
    return json;
}
