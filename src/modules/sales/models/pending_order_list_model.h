#pragma once

#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_table_details.h"

// A row of the terminal's open orders (memory only).
struct PendingOrderLiteModel {
    OptText orderNo;
    OptText orderId;
    OptText deliveryType;
    OptText addDate;
    OptReal payableAmount;
    OptText tableName;
    OptBool hasBookDetails;
    OptText custName;
    OptText mobile;
    OptBool isSelected;
    OptInt queueNumber;
    OptInt serialNumber;
    quint32 tagColor = 0xFF01A87C;

    static const rt::Table<PendingOrderLiteModel>& fields();
    static PendingOrderLiteModel fromJson(const Json& json);
    // Leaves out the order id and the colour.
    Json toJson() const;
};

// Decodes the JSON text of the open-orders list; one bad row fails the list.
QList<PendingOrderLiteModel> pendingLiteFromjson(const QString& text);

// One tax summary line of a stored pending order.
struct TaxDetailsM {
    Json totalSaleValue;     // 0: any value, as received
    Json totalTaxableAmount; // 1: any value
    OptReal totalTaxAmount;  // 2
    std::optional<TaxCategories> taxCategory; // 3

    static const rt::Table<TaxDetailsM>& fields();
    Json toJson() const;
};

// A stored pending order. Its box record holds field 12 right after field 5.
struct PendingOrderList {
    OptText orderId;                 // 0
    OptText invoiceId;               // 1
    Json totalOrderAmt;              // 2: any value
    OptText discountCalcType;        // 3
    Json totalDiscountAmt;           // 4: any value
    OptText deliveryType;            // 5
    OptText posShiftId;              // 6: not written to JSON
    OptText modDate;                 // 7
    OptText displayOrderId;          // 8
    OptList<TaxDetailsM> taxDetails; // 9
    std::optional<DeliveryCompanyDetails> deliveryCompanyDetails; // 10
    OptList<OrderItems> orderItemList; // 11
    OptReal totalPayableAmt;         // 12

    // Memory only.
    Json discountPerc;
    OptText orderStatus;
    Json promoAmount;
    OptText orderAcceptTimeStr;
    OptText orderDeliveryTimeStr;
    OptText orderReadyTimeStr;
    quint32 tagColor = 0xFF01A87C;

    static const rt::Table<PendingOrderList>& fields();
    // The backend's full pending-order shape; keys the record does not hold are null.
    Json toJson() const;
};

// A stored order number of a terminal; no JSON form.
struct OrderNumberTerminal {
    OptText orderNumber; // 0

    static const rt::Table<OrderNumberTerminal>& fields();
};

// The bodies of the open-order requests.
struct PendingOrderListRequestModel {
    OptText companyCode;
    OptText branchCode;
    OptText status;
    OptText terminalId;
    OptText tableId;
    OptInt pageNumber;
    OptInt pageSize;
    OptText sortBy;
    OptText sortDirection;

    // The terminal's open orders, in the current language.
    Json toJson() const;
    // The open orders of one table; always in Arabic ("3").
    Json toJsonTableOrders() const;
};

class PendingOrderListAdapter : public rt::TableAdapter<PendingOrderList, 43> {};
class TaxDetailsMAdapter : public rt::TableAdapter<TaxDetailsM, 44> {};
class OrderNumberTerminalAdapter : public rt::TableAdapter<OrderNumberTerminal, 54> {};
