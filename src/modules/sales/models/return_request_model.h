#pragma once

#include "common/models/merchant_address_model.h"
#include "modules/payment/models/allowances_list.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/sales/models/order_codec.h"

// The records of a sales return (credit note) request. The request is also the
// offline return record of "returnrequest" + user id, from which the returns
// batch file is written; so the stored record keeps, after the header fields
// 0 to 15, everything that file carries (fields 16 to 38), and the nested
// JSON-only records are stored as lists of their members in declaration order.

// A note or add-on of a returned line.
struct ItemNotesList {
    OptText orderNoteId;
    OptText taxId;
    OptReal price;
    OptInt quantity;
    OptReal itemTotal;

    Json toJson() const;
};

// The tax of a returned line.
struct TaxDetailsReq {
    OptReal itemTotal;
    OptReal taxableAmt;
    OptReal taxAmt;

    Json toJson() const;
};

// A returned line with its amounts.
struct ReturnItemsReq {
    OptText orderItemId;
    OptText itemName;
    OptText itemQty;
    OptText returnQty;
    OptText itemId;
    OptText offlineOrderItemId;
    OptList<ItemNotesList> itemNotes;
    OptText taxCalcType;
    OptReal itemTotal;
    OptReal taxableAmt;
    OptReal unitPrice; // not written
    OptReal taxAmt;
    OptList<TaxDetailsReq> taxDetails;

    Json toJson() const;
};

// One line of the return's tax summary.
struct TaxDetailReturnRequest {
    OptReal taxableAmount;
    OptReal taxAmount;
    OptText taxCategoryId;
    OptText taxName;
    OptText taxNameAr;
    OptReal taxPerc;
    OptText taxType;
    OptText taxCategoryCode;

    Json toJson() const;
};

// The invoice the return refers to.
struct ReturnInvoices {
    OptText invoiceNumber;
    OptText issueDate;

    Json toJson() const;
};

// One returned line of the stored record.
struct Items {
    OptText orderItemId;        // 0
    OptText itemName;           // 1
    OptText itemQty;            // 2
    OptText returnQty;          // 3
    OptText itemId;             // 4
    OptText offlineOrderItemId; // 5
    OptList<ItemNotesList> itemNotes; // 6

    Json toJson() const;
    static const rt::Table<Items>& fields();
};

struct ReturnRequestModel {
    // The allowance that carries the returned share of what was taken off the
    // whole order (cashier discount, promo, coupon, points), named as the
    // receipts name the discount row in each language.
    static constexpr const char* kDiscountAllowanceName = "Discount";
    static constexpr const char* kDiscountAllowanceNameAr = "مبلغ الخصم";

    OptText orderId;        // 0
    OptText reason;         // 1
    OptText posShiftId;     // 2
    OptText terminalId;     // 3
    OptText paymentMode;    // 4: "CSH" or "BNK"
    OptText creditAccount;  // 5
    OptText accountName;    // 6
    OptText languageId;     // 7
    OptBool isOrderOffline; // 8
    OptText displayOrderId; // 9
    OptText companyCode;    // 10
    OptText branchCode;     // 11
    OptList<Items> items;   // 12
    OptText status;         // 13: offline record status text
    OptInt syncCount;       // 14
    OptInt statusCode;      // 15: 0 new, 1 processing, 2 error, 3 synced
    OptText zatcaApiMode;   // 16
    OptText returnDate;     // 17
    OptText merchantName;   // 18
    OptText merchantCrNo;   // 19
    OptText merchantTinNo;  // 20
    OptText actutalDeliveryDate; // 21
    OptText latestDeliveryDate;  // 22
    std::optional<MerchantAddress> merchantAddress; // 23
    OptReal lineExtensionAmount; // 24
    OptReal taxExclusiveAmount;  // 25
    OptReal taxInclusiveAmount;  // 26
    OptReal totalTax;            // 27
    OptReal totalTaxableAmt;     // 28
    OptReal totalTaxAmt;         // 29
    OptReal totalPayableAmt;     // 30
    OptReal netCollectedAmt;     // 31
    OptList<AllowancesList> allowancesList;   // 32
    OptList<ReturnItemsReq> returnItems;      // 33
    OptList<AllowancesList> chargesList;      // 34
    OptList<TaxDetailReturnRequest> taxDetails; // 35
    OptList<ReturnInvoices> returnInvoices;   // 36
    OptReal allowanceTotal;      // 37
    OptReal chargeTotal;         // 38
    // The credit note's id of a return saved offline; the next offline
    // return numbers on from it. Stored only, not part of the JSON.
    OptText returnId;            // 39

    // The save-return body and the element of the returns batch file; booked
    // amounts with two decimals.
    Json toJson() const;
    // The box record's fields.
    static const rt::Table<ReturnRequestModel>& fields();
};

class ReturnRequestModelAdapter : public rt::TableAdapter<ReturnRequestModel, 52> {};

class ItemsAdapter : public rt::TableAdapter<Items, 53> {};

// A saved return as the backend answers it (not stored). A returned line's
// "itemDetails" and "unitDetails" are read for their errors and dropped.
struct ReturnItems {
    OptList<reservation_list_model::ItemNotes> itemNotes;
    OptReal itemTotal;
    OptText addDate;
    OptText modDate;

    static ReturnItems fromJson(const Json& json);
};

struct SaveReturnResponseModel {
    OptText returnId;
    OptReal itemAmount;
    OptReal taxAmount;
    OptReal totalAmount;
    OptReal totalDiscountAmt;
    OptText status;
    OptText reason;
    OptText paymentMode;
    OptText cashierId;
    OptText creditAccount;
    OptText voucherNo;
    OptText posShiftId;
    OptText addDate;
    OptText modDate;
    OptList<ReturnItems> returnItems;
    OptText bid;

    static SaveReturnResponseModel fromJson(const Json& json);
    // Leaves out the lines.
    Json toJson() const;
};
