#pragma once

#include "modules/sales/models/order_codec.h"

// A row of the invoice list, the counter's last completed orders.
struct InvoiceListModel {
    OptText orderNo;       // 0
    OptText deliveryType;  // 1
    OptText addDate;       // 2
    OptReal payableAmount; // 3
    OptBool isSelected;    // 4

    // Memory only: a row read back from a box has neither.
    OptText orderId;
    std::optional<quint32> tagColor;

    // isSelected is false after reading, whatever the JSON holds.
    static const rt::Table<InvoiceListModel>& fields();
    static InvoiceListModel fromJson(const Json& json);
    Json toJson() const;
};

// Decodes the JSON text of the invoice list; one bad row fails the list.
QList<InvoiceListModel> invoiceListfromjson(const QString& text);

class InvoiceListModelAdapter : public rt::TableAdapter<InvoiceListModel, 56> {};

// The stock of a cart line's item and unit (no JSON form, not stored).
struct ItemStockSummeryResponseModel {
    OptText itemName;
    OptText itemNameAr;
    OptText unitName;
    OptText unitNameAr;
    OptReal stockCount;

    // "stockCount", a decimal number; -1.0 when missing or null.
    static ItemStockSummeryResponseModel fromJson(const Json& json);
};

QList<ItemStockSummeryResponseModel> stockSummeryListFromJson(const QString& text);

// The body of the stock lookup of one item and unit in one warehouse.
struct ItemStockSummeryRequestModel {
    OptText companySelType;
    OptText companySelCode; // the warehouse
    OptText itemSelType;
    OptText itemId;
    OptText selUnitId;
    OptText date; // "yyyy-MM-dd"
    OptText languageId;

    Json toJson() const;
};

// The body of the order-details requests.
struct OrderDetailsRequestModal {
    OptText companyCode;
    OptText merchantId;
    OptText languageId;
    OptText orderId;

    Json toJson() const;
};

// The body of an order cancellation.
struct OrderAddOrCancelRequestModal {
    OptText orderId;

    Json toJson() const;
};

// The body of the table-list request.
struct TerminalListRequestModal {
    OptText companyCode;
    OptText branchCode;
    OptText languageId;

    Json toJson() const;
    // The two codes only: the form the table list is requested with.
    Json toJsonCommon() const;
};
