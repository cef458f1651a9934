#pragma once

#include "common/models/record_table.h"
#include "modules/live_order/models/live_pending_order_list_model.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// The delivery partner's (Jahez) orders as the backend hands them on: one
// order of the list reply with its product lines, and the "data" object of
// an order's details. They are read from the reply only, held in memory and
// never stored.
namespace jahez_order_model {

// One option chosen for a modifier; only its quantity is kept.
struct Options {
    OptReal quantity;

    static const rt::Table<Options>& fields();
    static Options fromJson(const Json& json);
};

// A modifier of a product line with its options.
struct Modifiers {
    OptList<Options> options;

    static const rt::Table<Modifiers>& fields();
    static Modifiers fromJson(const Json& json);
};

// The "productDetails" of a product line.
struct ItemDetail {
    OptText itemId;
    OptText itemName;
    OptText unitName;
    OptInt selUnitId;
    OptText unitId;
    OptText unitNameGlobal;
    OptText itemNameGlobal;
    std::optional<live_pending_order_list_model::GlobalInventoryItemMaster> globalInventoryItemMaster;

    static const rt::Table<ItemDetail>& fields();
    static ItemDetail fromJson(const Json& json);
    // "itemId", "itemName", "unitName", "selUnitId", "unitId",
    // "unitNameGlobal", "itemNameGlobal", null where absent.
    Json toJson() const;
};

// One product line of an order.
struct Products {
    OptReal quantity;
    // The price of one; none when the line has no price.
    OptReal originalPrice;
    // What the line comes to (its quantity at its price): the amount a
    // card's preview shows.
    OptReal finalPrice;
    OptList<Modifiers> modifiers;
    std::optional<ItemDetail> productDetails;
    // Derived when read: the item's name, and the name of its master (the
    // Arabic one) or else the item's; "" without "productDetails".
    QString productName;
    QString productNameAr;

    static const rt::Table<Products>& fields();
    static Products fromJson(const Json& json);
};

// One order of the list reply.
struct JahezOrderList {
    // Jahez order statuses and the header colours the board gives them.
    static constexpr quint32 kNewColor = 0xFFD84040;
    static constexpr quint32 kAcceptedColor = 0xFF0F7BCF;
    static constexpr quint32 kReadyColor = 0xFF01A87C;
    static constexpr quint32 kDeliveredColor = 0xFFED8710;

    OptText orderId;
    OptReal price;
    // "N" new, "A" accepted, "O" ready, "R" delivered; "C" cancelled.
    OptText orderStatus;
    OptText status;
    OptList<Products> products;
    OptText addDate;
    // "yyyy-MM-dd HH:mm:ss".
    OptText addDateTime;
    OptText modDate;
    // The partner's own order number as text, whatever kind it came as.
    OptText jahezId;
    OptReal finalPrice;

    // Not from the reply: a partner's order is always a delivery, and its
    // header is red until the list load colours it by its status.
    QString deliveryType = QStringLiteral("HDL");
    quint32 statusColor = kNewColor;

    static const rt::Table<JahezOrderList>& fields();
    // Throws WireError naming the key when a member is of the wrong kind.
    static JahezOrderList fromJson(const Json& json);
};

// The "data" object of an order's details reply: the list order's keys with
// the partner's number as an integer. Read to check the reply's shape.
struct JahezOrderDetails {
    OptText orderId;
    OptReal price;
    OptText orderStatus;
    OptText status;
    OptList<Products> products;
    OptText addDate;
    OptText modDate;
    OptInt jahezId;

    static const rt::Table<JahezOrderDetails>& fields();
    static JahezOrderDetails fromJson(const Json& json);
};

// The orders of a list reply's "data" array, in reply order. Throws
// WireError when it is not a list of objects or an order fails to read: no
// part of the list is returned then.
QList<JahezOrderList> jahezOrdersFromJson(const Json& data);
// The same for the array's text.
QList<JahezOrderList> jahezOrdersFromJson(const QString& text);

} // namespace jahez_order_model
