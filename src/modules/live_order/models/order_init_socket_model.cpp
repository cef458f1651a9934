/*
 * Reads and writes the message that tells of a new or changed order, and works out the label,
 * colour and icon of its badge. Reading is one guarded pass: the helpers throw WireError, and the
 * single catch keeps the fields filled up to then, so the order of the reads decides what survives
 * a faulty key. The badge is derived from the raw type code during that pass and is not recomputed
 * later. Writing caps the lines at two and leaves the full number to the items count.
 */
#include "modules/live_order/models/order_init_socket_model.h"

#include "common/models/delivery_type.h"

namespace {

// Stands in for a company name the message does not carry. The board recognises this exact text
// and translates it, so the two must stay the same.
const QString kDeliveryLabel = QStringLiteral("delivery_label");

Json initTextOrEmpty(const OptText& v) { return v ? v->toStdString() : std::string(); }
// Used for the date and the table id, whose absence stays visible as null; the other optional
// texts go through initTextOrEmpty and become "".
Json textOrNull(const OptText& v) { return v ? Json(v->toStdString()) : Json(); }

// The text of a member that must be a text when present; nullopt when absent
// or null; throws WireError for another kind.
OptText optionalText(const Json& json, const char* key) { return wire::text(json, key); }

// The labels, colour and icon a receiver shows for a type code.
void deriveDisplay(OrderInitSocketModel& m, const Json& json) {
    // The code is read from the JSON, as the model's own deliveryType is filled only later in
    // fromJson. An absent or null code becomes "" and takes the unknown-code branch, which leaves
    // both display names empty.
    const QString code = optionalText(json, "deliveryTypeSocket").value_or(QString());
    // A delivery order shows the names sent in the message itself. Returning here keeps the table
    // lookup at the end from replacing them with the general name of the type.
    if (code == QLatin1String("HDL")) {
        m.deliveryTypeForDisplay = optionalText(json, "deliveryTypeForDisplay").value_or(kDeliveryLabel);
        m.deliveryTypeForDisplayArabic = optionalText(json, "deliveryTypeForDisplayArabic").value_or(kDeliveryLabel);
        m.typeColor = OrderInitSocketModel::kDeliveryColor;
        m.typeIcon = QStringLiteral("delivery_truck_outlined");
        return;
    }
    if (code == QLatin1String("EFR")) {
        m.typeColor = OrderInitSocketModel::kEatInColor;
        m.typeIcon = QStringLiteral("table_bar_outlined");
    } else if (code == QLatin1String("DRT")) {
        m.typeColor = OrderInitSocketModel::kDriveThruColor;
        m.typeIcon = QStringLiteral("car_rounded");
    } else if (code == QLatin1String("PFS")) {
        m.typeColor = OrderInitSocketModel::kTakeOutColor;
        m.typeIcon = QStringLiteral("shopping_bag_outlined");
    } else {
        // A code the order-type tables do not know is shown as it came, as on
        // the rows of the list reply, and reading goes on.
        m.typeColor = OrderInitSocketModel::kTakeOutColor;
        m.typeIcon = QStringLiteral("shopping_basket_outlined");
        m.deliveryTypeForDisplay = code;
        m.deliveryTypeForDisplayArabic = code;
        return;
    }
    // Reached by the three codes EFR, DRT and PFS. Where a table yields no name, the struct's
    // default "take_out_label" stays.
    if (auto en = DeliveryType::deliveryTypesEn().value(code)) m.deliveryTypeForDisplay = *en;
    if (auto ar = DeliveryType::deliveryTypesAr().value(code)) m.deliveryTypeForDisplayArabic = *ar;
}

} // namespace

OrderItemSocket OrderItemSocket::fromJson(const Json& json) {
    // The error leaves the caller's loop as well: with a faulty third element, the two lines
    // appended before it stay and the keys after the list are not read.
    if (!json.is_object()) throw WireError("an order-init line is not an object");
    OrderItemSocket line;
    line.itemName = optionalText(json, "itemNameSocket").value_or(QString());
    line.itemNameAR = optionalText(json, "itemNameARSocket").value_or(QString());
    // The total may come as a number or as text; both are brought to text first so that one parser
    // handles them. Without a total the line keeps 0.0.
    if (const Json* total = wire::member(json, "itemTotalSocket"))
        line.itemTotal = wire::parseRealText(wire::textForm(*total));
    return line;
}

Json OrderItemSocket::toJson() const {
    Json json = Json::object();
    json["itemNameSocket"] = itemName.toStdString();
    json["itemNameARSocket"] = itemNameAR.toStdString();
    json["itemTotalSocket"] = itemTotal;
    return json;
}

OrderInitSocketModel OrderInitSocketModel::fromJson(const Json& json) {
    OrderInitSocketModel m;
    // The struct's defaults describe a message about to be sent. They are taken back here so that
    // a message that cannot be read does not look like a real one.
    m.msgFor = QString();
    m.orderStatus.reset();
    // An empty list, not none: a message that was read has a list even when it named no lines, and
    // the board therefore takes the count from the message instead of from the row.
    m.orderedItems = QList<OrderItemSocket>();
    if (!json.is_object()) return m;
    try {
        const auto kind = optionalText(json, "msgFor");
        if (!kind) return m;
        m.msgFor = *kind;
        // An absent status reads as 2, while the struct's default of 1 remains when reading ended
        // before this key.
        m.deliveryStatus = wire::integer(json, "deliveryStatusSocket").value_or(2);
        // Runs before the count, table and lines are read, so a fault in one of those still leaves
        // a complete badge.
        deriveDisplay(m, json);
        m.itemsCount = wire::integer(json, "itemsCountSocket").value_or(1);
        if (const Json* table = wire::member(json, "tableId")) {
            // A table id arrives as a text or as a number; either names the table.
            if (!table->is_string() && !table->is_number_integer()) throw WireError("tableId is not an id");
            m.tableId = wire::textForm(*table);
        }
        m.orderStatus = optionalText(json, "orderStatusSocket").value_or(QStringLiteral("A"));
        m.orderDisplayId = optionalText(json, "orderDisplayIdSocket").value_or(QString());
        if (const Json* lines = wire::member(json, "orderedItemsSocket")) {
            if (!lines->is_array()) throw WireError("orderedItemsSocket is not a list");
            m.orderedItems = QList<OrderItemSocket>();
            for (const Json& line : *lines) m.orderedItems->append(OrderItemSocket::fromJson(line));
        }
        const Json* amount = wire::member(json, "totalOrderAmtSocket");
        // The amount is kept as text, without rounding here; the board formats it when it draws
        // the cell.
        m.totalOrderAmt = amount ? wire::textForm(*amount) : QStringLiteral("0.00");
        m.deliveryType = optionalText(json, "deliveryTypeSocket").value_or(QString());
        m.modDate = optionalText(json, "modDateSocket").value_or(QString());
    } catch (const WireError&) {
        // What was read before the faulty key stays.
    }
    return m;
}

Json OrderInitSocketModel::toJson() const {
    Json json = Json::object();
    json["msgFor"] = msgFor.toStdString();
    json["deliveryStatusSocket"] = deliveryStatus;
    json["orderStatusSocket"] = "A";
    json["itemsCountSocket"] = itemsCount;
    json["totalOrderAmtSocket"] = totalOrderAmt ? totalOrderAmt->toStdString() : std::string("0.00");
    json["orderDisplayIdSocket"] = initTextOrEmpty(orderDisplayId);
    json["deliveryTypeForDisplayArabic"] = deliveryTypeForDisplayArabic.toStdString();
    json["deliveryTypeForDisplay"] = deliveryTypeForDisplay.toStdString();
    json["deliveryTypeSocket"] = initTextOrEmpty(deliveryType);
    json["modDateSocket"] = textOrNull(modDate);
    json["tableId"] = textOrNull(tableId);
    // With no list at all the key is left out, whereas an empty list is written as [].
    if (orderedItems) {
        Json lines = Json::array();
        // An order of five items sends its first two lines and an items count of 5, from which the
        // board's cell makes its "+ 3" text.
        for (qsizetype i = 0; i < orderedItems->size() && i < 2; ++i) lines.push_back(orderedItems->at(i).toJson());
        json["orderedItemsSocket"] = lines;
    }
    return json;
}
