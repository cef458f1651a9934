#include "modules/live_order/models/order_cancel_socket_model.h"

Json OrderCancelSocketModel::toJson() const {
    Json j = Json::object();
    j["msgFor"] = msgFor.toStdString();
    j["deliveryStatusSocket"] = deliveryStatusSocket;
    j["deviceIdSocket"] = deviceIdSocket.toStdString();
    j["orderDisplayIdSocket"] = orderDisplayIdSocket.toStdString();
    j["deliveryTypeSocket"] = deliveryTypeSocket.toStdString();
    return j;
}
