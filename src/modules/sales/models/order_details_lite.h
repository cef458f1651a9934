#pragma once

#include "modules/sales/models/order_codec.h"
#include "utils/inline_optional.h"

#include <QDateTime>

// The order details as the backend's order-details endpoint answers them: one
// order with its lines, taxes, sundries and payment in a compact form. Almost
// every key is required: a missing key, a null or a value of another kind
// fails the whole decode with a WireError.
namespace order_details_lite {

// Reads the date-times of these records: a date with hyphens, optionally "T"
// or a space and hours and minutes (seconds and a fraction optional), then
// optionally "Z" or a numeric offset. Without a zone the time is local, with
// one it is UTC. nullopt for any other text.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
// The ISO text of a date-time: date, "T", time with milliseconds, and "Z"
// for a UTC time.
QString isoText(const QDateTime& moment);

struct OrderItemTax {
    QString orderItemId;
    qint64 taxId = 0;
    QString taxName;
    QString taxNameArabic;
    QString commonTag;
    QString taxType;
    QString taxCalcType;
    double taxCalcVal = 0.0; // the tax's percentage
    double itemTotal = 0.0;
    double taxableAmt = 0.0;
    double taxAmt = 0.0;
    QDateTime addDate;
    QDateTime modDate;
    QString status;
    QString bId;

    static const rt::Table<OrderItemTax>& fields();
    static OrderItemTax fromJson(const Json& json);
    // "addDate" as the date alone, "modDate" as ISO text.
    Json toJson() const;
};

struct ItemNote {
    qint64 noteId = 0;
    QString noteEn;
    QString noteAr;
    QString noteType;
    QString addOnitemId;
    QString addOnItemName;
    QString addOnItemNameAr;
    QString addOnUnitId;
    QString addOnUnitName;
    QString addOnUnitNameAr;
    double price = 0.0;
    double quantity = 0.0;
    double totalTax = 0.0;
    double itemTotal = 0.0;
    qint64 taxId = 0;

    static const rt::Table<ItemNote>& fields();
    static ItemNote fromJson(const Json& json);
    Json toJson() const;
};

// One line of the order.
struct OrderItemList {
    QString orderItemId;
    QString itemId;
    QString itemName;
    QString itemPrintName;
    QString itemGlobalName;
    QString itemGlobalPrintName;
    double itemUnitPrice = 0.0;
    double purchaseCount = 0.0;
    double totalTax = 0.0;
    double itemTotal = 0.0;
    QString orderStatus;
    QString paymentStatus;
    qint64 deliveryStatus = 0;
    QString deliveryType;
    QString paymentMode;
    double taxableAmount = 0.0;
    QString unitId;
    QString unitName;
    QString symbolName;
    QString unitDesc;
    QString unitGlobalName;
    double addOntotal = 0.0;
    QList<OrderItemTax> orderItemTaxes;
    QList<ItemNote> itemNotes;
    // What was returned of the line before, when the backend says so.
    OptReal returnedQty;
    // View state.
    bool isSelected = false;
    bool isExpanded = false;

    static const rt::Table<OrderItemList>& fields();
    static OrderItemList fromJson(const Json& json);
    // Leaves out the notes.
    Json toJson() const;
};

struct TaxDetail {
    QString taxName;
    QString taxNameArabic;
    double totalSaleValue = 0.0;
    double totalTaxableAmount = 0.0;
    double totalTaxAmount = 0.0;
    OptText taxCategoryCode;

    static const rt::Table<TaxDetail>& fields();
    static TaxDetail fromJson(const Json& json);
    // Leaves out the category code.
    Json toJson() const;
};

struct OrderSundry {
    double percentage = 0.0;
    double amount = 0.0;
    QString billSundryName;
    QString billSundryNameAr;
    qint64 billSundryId = 0;
    QString sundryType;
    QString sundryCalcType;

    static const rt::Table<OrderSundry>& fields();
    static OrderSundry fromJson(const Json& json);
    // Percentage, amount and the two names only.
    Json toJson() const;
};

struct DeliveryCompany {
    QString deliveryCompanyName;
    QString deliveryCompanyNameAr;
    QString displayName;
    QString displayNameAr;
    QString imgUrl;

    static const rt::Table<DeliveryCompany>& fields();
    static DeliveryCompany fromJson(const Json& json);
    Json toJson() const;
};

struct PaymentSplit {
    QString paySplitId;
    QString debitCredit;
    QString txnType;
    QString paymentMode;
    double paymentAmount = 0.0;
    qint64 pgChargeId = 0;
    double charges = 0.0;
    double taxableAmount = 0.0;
    double taxAmount = 0.0;
    OptText paymentBrand;
    OptText paymentBrandAr;

    static const rt::Table<PaymentSplit>& fields();
    static PaymentSplit fromJson(const Json& json);
    // Leaves out the brand names.
    Json toJson() const;
};

struct PaymentDetails {
    QString paymentId;
    QString txnType;
    QString paymentMode;
    double paymentAmount = 0.0;
    double charges = 0.0;
    QString status;
    OptList<PaymentSplit> paymentSplits;
    // The payment's e-invoice QR text, which a reprint prints as the receipt
    // did; none when the backend sends none.
    OptText zakQrStr;

    static const rt::Table<PaymentDetails>& fields();
    static PaymentDetails fromJson(const Json& json);
};

} // namespace order_details_lite

struct OrderDetailsLiteModel {
    OptInt languageId;
    OptText orderId;
    OptText invoiceId;
    OptText orderStatus;
    OptText paymentStatus;
    OptInt deliveryStatus;
    OptText tokenNo;
    OptText orderTime;
    OptText paymentMode;
    OptText paymentType;
    OptReal pointRedeemedAmount;
    OptReal totalOrderAmt;
    OptText discountCalcType;
    OptReal discountPerc;
    OptReal totalDiscountAmt;
    OptReal totalTaxableAmt;
    OptReal totalTaxAmt;
    OptReal totalPayableAmt;
    OptReal netCollectedAmt;
    OptReal couponAmount;
    std::optional<QDateTime> orderReadyTime;
    OptText deliveryType;
    std::optional<QDateTime> orderDeliveryTime;
    OptReal promoAmount;
    OptText cashierName;
    OptText displayOrderId;
    OptText orderType;
    OptText description;
    // The promo code and the coupon taken, when the reply names them: a
    // reprint prints them under their rows as the receipt did.
    OptText promoCode;
    OptText couponCode;
    OptText terminalName;
    OptText terminalGlobalName;
    OptText openClose;
    OptInt voucherSeriesCode;
    OptText terminalDescription;
    OptText terminalGlobalDescription;
    OptText terminalType;
    OptText tableName;
    OptInt seatingCapacity;
    OptInt maxExpandableTo;
    OptText occupancyFlag;
    std::optional<order_details_lite::PaymentDetails> paymentDetails; // only for a paid order
    std::optional<order_details_lite::DeliveryCompany> deliveryCompany;
    OptList<order_details_lite::OrderItemList> orderItemList;
    OptList<Json> sundryTaxes; // kept as decoded
    OptList<order_details_lite::TaxDetail> taxDetails;
    OptList<order_details_lite::OrderSundry> orderSundries;

    static const rt::Table<OrderDetailsLiteModel>& fields();
    static OrderDetailsLiteModel fromJson(const Json& json);
    // The scalars, then the three lists (empty when none); the payment,
    // delivery company, sundries and order time are not written.
    Json toJson() const;
};
