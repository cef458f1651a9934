#pragma once

#include "common/models/record_table.h"
#include "modules/sales/models/order_items.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>

// One self order of the inbox: a row of the pending list, the order of the
// details reply, or an order announced by a "SELF-ORDER" message. Every key
// is optional; it lives in memory only.
struct SelfOrderList {
    // The order's identity in the inbox; an order without one cannot be picked.
    OptText orderRefId;
    // "C": the tile's band is drawn black.
    OptText orderStatus;
    OptReal totalTaxableAmt;
    OptReal totalTaxAmt;
    // The order's amount on the tile, in the popup and as the grand total.
    OptReal totalPayableAmt;
    // Any JSON value, kept in its text form; shown when there is no table name.
    OptText tableId;
    // An empty name is held as none.
    OptText tableName;
    // The table's Arabic name, shown on an Arabic screen; an empty one is none.
    OptText tableNameAr;
    OptText orderId;
    // The order's lines ("onlineOrderItems", each read as a self-order line);
    // none when the key is absent.
    QList<OrderItems> onlineOrderItems;
    OptText addDate;
    // "yyyy-MM-dd HH:mm:ss": the sort key and the tile's time and date.
    OptText addDateTime;
    OptText modDate;
    OptText status;
    // The number of lines as text: "0" without "onlineOrderItems", else the
    // number read; for an announced order, its message's "itemCount".
    QString orderItemCount = QStringLiteral("0");

    static const rt::Table<SelfOrderList>& fields();
    // Throws WireError naming the key when a member is of the wrong kind.
    static SelfOrderList fromJson(const Json& json);
};

// The orders of a list reply's "data", in reply order. Throws WireError when
// it is not a list or an order fails to read: no part of it is returned then.
QList<SelfOrderList> selfOrdersFromJson(const Json& data);
