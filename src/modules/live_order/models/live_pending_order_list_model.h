#pragma once

#include "common/models/record_table.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_table_details.h"
#include "modules/sales/models/order_tax_details.h"
#include "modules/sales/models/store_items_model.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The live orders board's records: the request for the day's counter orders
// (and, in its second form, for the delivery partner's), and one order row of
// the counter list with its terminal and table. They live in memory only.

// The board's list request; "languageId" is always "3", whatever language
// the cashier works in.
struct LivePendingOrderListRequestModel {
    OptText companyCode;
    OptText branchCode;
    // The list wanted: the board asks for "ALL".
    OptText status;

    // "companyCode", "branchCode", "status", "languageId".
    Json toJson() const;
    // The delivery partner's list: "branchId" (the branch code), "status",
    // "languageId".
    Json toJsonJahiz() const;
};

// The terminal an order was taken at.
struct TerminalDetails {
    OptInt posTerminalId;
    OptText companyCode;
    OptText branchCode;
    OptText addUser;
    OptText terminalName;
    OptText status;
    OptText openClose;
    OptInt voucherSeriesCode;
    OptText terminalCashAccount;
    OptText terminalBankAccount;
    OptText terminalCreditAccount;
    OptText autoPostingFlag;
    OptText terminalDescription;
    OptText addDate;
    OptText modDate;

    static const rt::Table<TerminalDetails>& fields();
    static TerminalDetails fromJson(const Json& json);
    // All fifteen keys, null where absent.
    Json toJson() const;
};

// The dining table of a board row: the keys of the order's own table record.
struct TableDetailsPend {
    OptInt tableId;
    OptText tableName;
    OptText companyCode;
    OptText branchCode;
    OptText acFlag;
    OptInt seatingCapacity;
    OptInt maxExpandableTo;
    OptText occupancyFlag;
    OptText status;
    OptText addUser;
    OptText addDate;
    OptText modDate;
    OptText tableChargeType;
    Json tableCharge; // any number, as the backend sent it; null when none
    OptText bid;

    static const rt::Table<TableDetailsPend>& fields();
    static TableDetailsPend fromJson(const Json& json);
    // All fifteen keys, null where absent.
    Json toJson() const;
};

// One order on the board. Besides the backend's keys it carries what a card
// shows: the type labels, colours and icons set while it is read, and the
// status colour and time text that the board sets when it sorts the row.
struct LiveOrderList {
    // Board statuses ("deliveryStatus") and their header colours; a
    // cancelled order ("orderStatus" "C") is drawn black.
    static constexpr quint32 kPendingColor = 0xFFD84040;
    static constexpr quint32 kAcceptedColor = 0xFF0F7BCF;
    static constexpr quint32 kReadyColor = 0xFF01A87C;
    static constexpr quint32 kDeliveredColor = 0xFFED8710;
    // Order-type badge colours; a reservation order has its own.
    static constexpr quint32 kTakeOutColor = 0xFF01A87C;
    static constexpr quint32 kEatInColor = 0xFF0F7BCF;
    static constexpr quint32 kDeliveryColor = 0xFF9C27B0;
    static constexpr quint32 kDriveThruColor = 0xFFE540A8;
    static constexpr quint32 kReservationColor = 0xFF180F8D;

    OptText orderId;
    OptText customerId;
    OptText companyCode;
    OptText branchCode;
    OptText invoiceId;
    Json totalOrderAmt; // the amounts held as Json came as any number and stay so
    OptText discountCalcType;
    Json discountPerc;
    // "RES": an order made from a table reservation.
    OptText orderType;
    Json totalDiscountAmt;
    // "C": cancelled.
    OptText orderStatus;
    OptText paymentStatus;
    // 1 pending, 2 accepted, 3 ready, 4 delivered.
    OptInt deliveryStatus;
    OptText tokenNo;
    OptText waiterCode;
    // "PFS", "EFR", "HDL" or "DRT".
    OptText deliveryType;
    // The delivery company of a delivery ("HDL") order: its names, or two
    // empty names when the reply has none; absent for other orders.
    std::optional<DeliveryCompanyDetails> deliveryCompanyDetails;
    OptText paymentMode;
    OptText paymentType;
    Json totalTaxableAmt;
    OptReal totalTaxAmt;
    OptReal totalPayableAmt;
    Json netCollectedAmt;
    OptText addUser;
    OptText posShiftId;
    OptText cashierId;
    OptText orderAcceptTime;
    OptText bankRefNo;
    OptText creditorAccount;
    OptText promoId;
    Json promoAmount;
    OptText cashierName;
    OptText orderReadyTime;
    OptText orderDeliveryTime;
    OptText addDate;
    OptText modDate;
    OptText txnChannel;
    Json totalStockValue;
    Json tableHours;
    Json tableCharges;
    // The number people see; socket messages and status steps find the row by it.
    OptText displayOrderId;
    OptInt counterCustId;
    OptList<TaxDetails> taxDetails;
    std::optional<TableDetailsPend> tableDetails;
    Json creditAccDetails; // as received
    std::optional<TerminalDetails> terminalDetails;
    OptList<OrderItems> orderItemList;
    OptText orderAcceptTimeStr;
    OptText orderDeliveryTimeStr;
    OptText orderReadyTimeStr;
    OptText orderTimeStr;
    Json homeDeliveryAddress; // as received
    Json orderPaymentSplit;   // as received

    // What the card shows. The labels are the type's (or the delivery
    // company's) names; "take_out_label" until the row is read.
    QString deliveryTypeLabel = QStringLiteral("take_out_label");
    QString deliveryTypeLabelAr = QStringLiteral("take_out_label");
    quint32 deliveryTypeColor = kTakeOutColor;
    // Glyph names: restaurants, stores and fuel stations show deliveryTypeIcon,
    // service businesses serviceTypeIcon.
    QString deliveryTypeIcon = QStringLiteral("shopping_bag");
    QString serviceTypeIcon = QStringLiteral("settings");
    // Set by the board when it sorts the row: its status header colour and
    // the time text of its current status ("" when the reply has none).
    quint32 statusColor = kPendingColor;
    QString statusTimeStr;
    // A reservation row's start and end, "yyyy-MM-dd HH:mm:ss".
    OptText reservationFrom;
    OptText reservationTo;
    // The "ORDER-INIT" message of a row announced on the socket.
    std::optional<OrderInitSocketModel> socketOrder;

    // What socket messages and status steps find the order by: its message's
    // display id when it carries a message that names one, else its own.
    OptText orderKey() const;
    // The order's one delivery status: its message's when it carries one,
    // else its own. The board's handlers, its status step and its cells all
    // read it here, so a row never shows one status and moves by another.
    OptInt effectiveStatus() const;
    // Gives the order status n, in its message too when it carries one.
    void setEffectiveStatus(qint64 n);
    // Cancelled: its own order status or its message's is "C".
    bool isCancelled() const;

    static const rt::Table<LiveOrderList>& fields();
    // One row; merchantType is the signed-in merchant's business type
    // ("SERVICE" names the order types as services). Throws WireError naming
    // the key when a member is of the wrong kind. An order-type code the
    // merchant's tables do not know keeps its row, labelled by its code.
    static LiveOrderList fromJson(const Json& json, const QString& merchantType);
    // The backend's keys in reply order, without "orderType" and
    // "deliveryCompanyDetails"; the taxes, table, terminal and lines only
    // when present, every other key also when null.
    Json toJson() const;
};

// The item, unit, group and item master of a delivery partner's product line
// and of a saved return's line. The order and catalogue records of these
// names carry box numbers and other reading rules; these are read from the
// backend's JSON only and never stored.
namespace live_pending_order_list_model {

// The master behind an item: only its (Arabic) name is kept.
struct GlobalInventoryItemMaster {
    OptText itemName;

    static const rt::Table<GlobalInventoryItemMaster>& fields();
    static GlobalInventoryItemMaster fromJson(const Json& json);
};

// The item group of an item.
struct SelectedGroup {
    OptText itemgroupId;
    OptInt version;
    OptText groupName;
    OptText addUser;
    OptText aliasName;
    OptText companyCode;
    OptText branchCode;
    OptText parentGroup;
    OptText superParent;
    OptInt level;
    OptText status;
    OptText showInCounter;
    OptText addDate;
    OptText modDate;
    OptText bid;

    static const rt::Table<SelectedGroup>& fields();
    static SelectedGroup fromJson(const Json& json);
    // Every key in the order above, null where absent.
    Json toJson() const;
};

// The unit of a line.
struct UnitDetails {
    OptText unitId;
    OptInt version;
    OptText unitName;
    OptText symbolName;
    OptText addUser;
    OptText unitDesc;
    OptText addDate;
    OptText companyCode;
    OptText branchCode;
    OptText status;
    std::optional<GlobalinventoryUnits> globalinventoryUnits;
    OptText globalUnitName;
    OptText bid;

    static const rt::Table<UnitDetails>& fields();
    static UnitDetails fromJson(const Json& json);
    // Every key in the order above, null where absent.
    Json toJson() const;
};

// The item of a line; its "globalInventoryItemMaster" is checked and dropped.
struct ItemDetails {
    OptText itemId;
    OptInt version;
    OptText itemName;
    Json itemCode; // any kind, as received; null when none
    OptText aliasName;
    OptText printName;
    OptText companyCode;
    OptText branchCode;
    OptText itemDesc;
    OptText addUser;
    OptText isManufactured;
    OptText basicFuelProductId;
    std::optional<SelectedGroup> selectedGroup;
    OptText stockAffect;
    OptText barcode;
    OptInt warrantyPeriod;
    OptText warrantyPeriodType;
    OptText status;
    OptText addDate;
    OptText modDate;
    OptText globalItemName;
    std::optional<bool> branchDisableFlag;
    OptInt languageId;
    OptText bid;

    static const rt::Table<ItemDetails>& fields();
    static ItemDetails fromJson(const Json& json);
    // The kept keys in the order above, null where absent; "selectedGroup"
    // only when there is one.
    Json toJson() const;
};

} // namespace live_pending_order_list_model

// The rows of a counter list reply's "data" text, in reply order. A row
// that fails to read (not an object, a value of another kind) is left out,
// and "<display id or ?>: <reason>" is added to unread when given; the other
// rows are returned. Throws WireError when the text is not a JSON list.
QList<LiveOrderList> pendingordersFromJsonPend(const QString& text, const QString& merchantType,
                                              QStringList* unread = nullptr);
// The same for the decoded "data" value.
QList<LiveOrderList> pendingordersFromJsonPend(const Json& data, const QString& merchantType,
                                              QStringList* unread = nullptr);
