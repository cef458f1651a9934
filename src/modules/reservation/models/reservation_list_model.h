#pragma once

#include "common/models/record_table.h"
#include "modules/sales/models/table_list.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// One table reservation as the backend's reservation list gives it, and the
// box records in which a day's reservations are kept for offline use. Every
// member may be absent; a list that the reply leaves out (or sends as null)
// stays absent, an empty one stays empty.

// The catalogue and the order records have their own ItemNotes and
// TaxDetails: the reservation's are kept apart under the file's name.
namespace reservation_list_model {

// A note or add-on of a reservation line.
struct ItemNotes {
    OptInt noteId;
    OptText noteEn;
    OptText noteAr;
    OptText noteType;
    OptText addOnitemId;
    OptText addOnItemName;
    OptText addOnItemNameAr;
    OptText addOnUnitId;
    OptText addOnUnitName;
    OptText addOnUnitNameAr;
    OptReal price;
    OptReal quantity;
    OptReal totalTax;
    OptReal itemTotal;
    OptInt taxId;
    OptText status;

    static const rt::Table<ItemNotes>& fields();
    static ItemNotes fromJson(const Json& json);
};

// A tax line of a reservation line; read from the reply, never stored.
struct TaxDetails {
    OptText reservationItemTaxId;
    OptInt taxId;
    OptReal taxableAmt;
    OptReal taxAmt;
    OptText addDate;
    OptText modDate;

    static const rt::Table<TaxDetails>& fields();
    static TaxDetails fromJson(const Json& json);
};

} // namespace reservation_list_model

// A table held by a listed reservation (reply side; never stored).
struct ReservationTables {
    OptText id;
    std::optional<Table> table;

    static const rt::Table<ReservationTables>& fields();
    static ReservationTables fromJson(const Json& json);
    // "id", and "table" only when there is one.
    Json toJson() const;
};

// One item line of a reservation. Its tax lines are not stored.
struct ReservationItems {
    OptText reservationItemId;
    OptText itemId;
    OptText itemName;
    OptText itemNameAr;
    OptText unitId;
    OptText unitName;
    OptText unitNameAr;
    OptReal itemUnitPrice;
    OptReal purchaseCount;
    OptReal totalTax;
    OptReal itemTotal;
    OptText status;
    OptList<reservation_list_model::ItemNotes> itemNotes;
    OptList<reservation_list_model::TaxDetails> taxDetails;

    static const rt::Table<ReservationItems>& fields();
    static ReservationItems fromJson(const Json& json);
};

// One table reservation. The planners and the pending panel read it; the
// sales engine keeps the one it is turning into an order, and a new sale
// starts from an empty one.
struct ReservationListModel {
    OptText reservationId;
    OptText companyCode;
    OptText branchCode;
    OptText addUser;
    OptText addDate;
    OptText orderId;
    // "#" while no order was made from the reservation.
    OptText displayOrderId;
    OptText modDate;
    // "yyyy-MM-dd HH:mm:ss".
    OptText reservationFromDateTime;
    OptText reservationToDateTime;
    OptText txnChannel;
    // "EFR" eat in (the only kind that holds tables), "PFS" take out.
    OptText deliveryType;
    OptText customerName;
    OptText tableName;
    OptText status;
    // The customer's mobile as a number (a leading zero lost) ...
    OptInt mobile;
    // ... and as the reply wrote it when it came as a text ("0501234567").
    OptText mobileText;
    // Quarter-hour of the day the reservation starts in (0 to 95); never in
    // the reply, set once the planner has placed the reservation.
    OptInt startSlot;
    OptList<ReservationItems> reservationItems;
    OptText bid;
    // The reply's total as text: a text as it came, a number in its shortest
    // form ("12", "12.5", "12.0").
    OptText totalAmount;
    // Only the first table is used. Not stored.
    OptList<ReservationTables> reservationTables;

    static const rt::Table<ReservationListModel>& fields();
    static ReservationListModel fromJson(const Json& json);

    // The mobile as it is shown: the text as received, else the number.
    QString mobileShown() const;
};

// The reservations of the list reply's "data" text, in reply order. Throws
// WireError (naming the key) when the text is not a list of objects or a
// member is of the wrong kind: no part of the list is returned then.
QList<ReservationListModel> reservationListFromjson(const QString& text);
