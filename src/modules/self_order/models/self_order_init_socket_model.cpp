/*
 * Reads a self-order socket message into a model and writes a model out as one. Reading goes key
 * by key through the wire helpers. A key that cannot be read throws WireError, whether in the
 * message or in one of its lines, and the outer fromJson turns that into the fault text and
 * returns the partly filled model, so a caller has to look at fault before relying on the fields.
 * Writing fills in defaults and shortens the list of lines.
 */
#include "modules/self_order/models/self_order_init_socket_model.h"

#include <cmath>
#include <limits>

namespace {

Json selfOrderTextOrNull(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(); }

// The amount's text form, refused when it does not read as a finite number.
QString selfOrderAmountText(const Json& value) {
    // The text itself is returned, not the parsed number, which serves the check alone: "12.50"
    // stays "12.50".
    const QString text = wire::textForm(value);
    if (!std::isfinite(wire::parseRealText(text))) throw WireError("totalOrderAmtSocket is not a number");
    return text;
}

qint64 selfOrderItemCount(const Json& json) {
    const Json* v = wire::member(json, "itemCount");
    if (!v) return 1;
    // An unsigned value above 9223372036854775807 does not fit the qint64 returned here, so it is
    // refused before wire::integer reads it as a signed number.
    if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        throw WireError("itemCount is out of range");
    return wire::integer(json, "itemCount").value_or(1);
}

} // namespace

namespace self_order_init_socket_model {

OrderItemSocket OrderItemSocket::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("orderedItemsSocket: expected an object, got ") + json.type_name());
    OrderItemSocket line;
    line.itemName = wire::text(json, "itemName").value_or(QString());
    line.itemNameAR = wire::text(json, "itemNameAR").value_or(QString());
    line.unitName = wire::text(json, "unitName").value_or(QString());
    line.unitNameAr = wire::text(json, "unitNameAr").value_or(QString());
    // Fetched as a raw member because the count may be a number or a text, while the names above
    // have to be texts.
    const Json* count = wire::member(json, "count");
    line.count = count ? wire::textForm(*count) : QStringLiteral("0.0");
    return line;
}

Json OrderItemSocket::toJson() const {
    Json json = Json::object();
    json["itemName"] = wire::toStd(itemName);
    json["itemNameAR"] = wire::toStd(itemNameAR);
    json["unitName"] = wire::toStd(unitName);
    json["unitNameAr"] = wire::toStd(unitNameAr);
    json["count"] = wire::toStd(count);
    return json;
}

} // namespace self_order_init_socket_model

SelfOrderInitSocketModel SelfOrderInitSocketModel::fromJson(const Json& json, QString* fault) {
    SelfOrderInitSocketModel m;
    // The member's default is "SELF-ORDER". Emptied first, so that a message failing before its
    // kind is read does not pass for one of that kind.
    m.msgFor = QString();
    if (fault) fault->clear();
    try {
        if (!json.is_object()) throw WireError("a self order message is not an object");
        const OptText kind = wire::text(json, "msgFor");
        if (!kind) throw WireError("msgFor is missing");
        m.msgFor = *kind;
        m.tableName = wire::text(json, "tableName");
        m.tableNameAr = wire::text(json, "tableNameAr");
        m.itemCount = selfOrderItemCount(json);
        const Json* amount = wire::member(json, "totalOrderAmtSocket");
        m.totalOrderAmtSocket = amount ? selfOrderAmountText(*amount) : QStringLiteral("0.00");
        m.orderRefId = wire::text(json, "orderRefId").value_or(QString());
        m.addDateTime = wire::text(json, "addDateTime").value_or(QString());
        m.deviceId = wire::text(json, "deviceId");
        // Lines are appended one at a time: when the third cannot be read, the first two stay in
        // the list and itemCount keeps what the message said.
        if (const Json* lines = wire::list(json, "orderedItemsSocket"))
            for (const Json& line : *lines)
                m.orderedItemsSocket.append(self_order_init_socket_model::OrderItemSocket::fromJson(line));
    } catch (const WireError& e) {
        // What was read before the faulty key stays.
        if (fault) *fault = QString::fromUtf8(e.what());
    }
    return m;
}

Json SelfOrderInitSocketModel::toJson() const {
    Json json = Json::object();
    json["msgFor"] = wire::toStd(msgFor);
    json["tableName"] = selfOrderTextOrNull(tableName);
    json["tableNameAr"] = selfOrderTextOrNull(tableNameAr);
    json["itemCount"] = itemCount;
    json["totalOrderAmtSocket"] = wire::toStd(totalOrderAmtSocket.value_or(QStringLiteral("0.00")));
    json["orderRefId"] = wire::toStd(orderRefId.value_or(QString()));
    json["addDateTime"] = selfOrderTextOrNull(addDateTime);
    json["deviceId"] = selfOrderTextOrNull(deviceId);
    // A tile shows at most two lines: a message carries two of a longer order.
    Json lines = Json::array();
    // With 0, 1 or 2 lines all are carried, with 5 only the first two. itemCount above is written
    // unshortened, so a reader still learns the full number.
    const qsizetype carried = orderedItemsSocket.size() < 3 ? orderedItemsSocket.size() : 2;
    for (qsizetype i = 0; i < carried; ++i) lines.push_back(orderedItemsSocket.at(i).toJson());
    json["orderedItemsSocket"] = std::move(lines);
    return json;
}
