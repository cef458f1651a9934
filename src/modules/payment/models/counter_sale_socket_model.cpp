#include "modules/payment/models/counter_sale_socket_model.h"

Json CounterSaleSocketModel::toJson() const {
    Json out = Json::object();
    out["msgFor"] = "COUNTER_ORD";
    out["paymentMode"] = wire::toStd(paymentMode);
    out["paymentModeStr"] = wire::toStd(paymentModeStr);
    out["deliveryTypeSocket"] = wire::toStd(deliveryTypeSocket);
    out["deviceIdSocket"] = wire::toStd(deviceIdSocket);
    out["terminalId"] = wire::toStd(terminalId);
    out["saleValue"] = wire::toStd(saleValue);
    out["tableId"] = wire::toStd(tableId);
    return out;
}
