#pragma once

#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_payment_details.h"
#include "modules/sales/models/order_sundries.h"
#include "modules/sales/models/order_table_details.h"

// The order as the till knows it once it has been created, online or
// offline. Fields 0 to 75 are its box record; the rest live in memory only.
struct OrderInitResponseModel {
    // Tag colours of the order types.
    static constexpr quint32 kTagTakeOut = 0xFF01A87C;
    static constexpr quint32 kTagEatIn = 0xFF0F7BCF;
    static constexpr quint32 kTagDelivery = 0xFF9C27B0;
    static constexpr quint32 kTagDriveThru = 0xFFE540A8;
    // The tag colour of an order-type code; unknown codes and none take out's.
    static quint32 tagColorFor(const OptText& deliveryType);

    OptText orderId;                 // 0
    OptText customerId;              // 1
    OptText companyCode;             // 2
    OptText branchCode;              // 3
    OptText invoiceId;               // 4
    OptReal totalOrderAmt;           // 5
    OptText discountCalcType;        // 6
    OptReal discountPerc = 0.0;      // 7
    double totalDiscountAmt = 0.0;   // 8
    double discountTax = 0.0;        // 9
    double totalCustomerPointAmt = 0.0; // 10
    OptReal customerPointPerc = 0.0; // 11
    double customerPointTax = 0.0;   // 12
    OptText orderStatus;             // 13
    OptText paymentStatus;           // 14: "A" awaiting payment, "P" paid
    qint64 deliveryStatus = 1;       // 15: the live-order status step
    OptText tokenNo;                 // 16
    OptReal addOntotal;              // 17
    OptReal pointRedeemedAmount = 0.0; // 18
    OptText waiterCode;              // 19
    OptText deliveryType;            // 20: "PFS", "EFR", "HDL", "DRT"
    OptText paymentMode;             // 21
    OptText paymentType;             // 22
    OptReal totalTaxableAmt;         // 23
    OptReal totalTaxAmt;             // 24
    OptReal subTotal = 0.0;          // 25
    OptReal totalPayableAmt;         // 26
    double totalDisplayAmt = 0.0;    // 27
    Json netCollectedAmt;            // 28, as received
    OptText addUser;                 // 29
    OptText posShiftId;              // 30
    OptText cashierId;               // 31
    OptText orderAcceptTime;         // 32
    OptText bankRefNo;               // 33
    OptText creditorAccount;         // 34
    OptText promoId;                 // 35
    double promoAmount = 0.0;        // 36
    double promoPerc = 0.0;          // 37
    double promoTax = 0.0;           // 38
    OptText cashierName;             // 39
    OptText orderReadyTime;          // 40
    OptText orderDeliveryTime;       // 41
    OptText addDate;                 // 42
    OptText modDate;                 // 43
    OptText txnChannel;              // 44
    OptInt totalStockValue;          // 45
    OptInt tableHours;               // 46
    OptInt tableCharges;             // 47
    OptText displayOrderId;          // 48
    OptInt counterCustId;            // 49
    OptList<OrderSundries> orderSundries; // 50
    OptList<TaxDetails> taxDetails;  // 51
    std::optional<TableDetails> tableDetails; // 52
    std::optional<DeliveryCompanyDetails> deliveryCompanyDetails; // 53
    Json creditAccDetails;           // 54, as received
    Json terminalDetails;            // 55, as received
    OptList<OrderItems> orderItemList; // 56
    OptText orderAcceptTimeStr;      // 57
    OptText orderDeliveryTimeStr;    // 58
    OptText orderReadyTimeStr;       // 59
    OptText orderTimeStr;            // 60
    Json homeDeliveryAddress;        // 61, as received
    Json orderPaymentSplit;          // 62, as received
    OptText bid;                     // 63
    OptBool paymentComplete = false; // 64
    OptBool isOnlineOrder = false;   // 65
    OptText deliveryId;              // 66
    OptText orderType;               // 67: "NRM" normal, "RES" from a reservation
    OptText posTerminalId;           // 68
    OptText reservationId = QStringLiteral("#"); // 69
    OptText tableId = QStringLiteral("#");       // 70
    OptText warehouseId = QStringLiteral("#");   // 71
    OptText offlineDisplayId;        // 72
    OptText txnChannelType;          // 73
    OptBool isSelected;              // 74
    OptReal sundryTotalTax;          // 75

    // A waiting-queue entry shown as an open-order row.
    OptText custName;
    OptText mobile;
    OptBool hasBookDetails = false;
    OptInt queueNumber;
    OptInt serialNumber;

    // Memory only.
    std::optional<PaymentDetails> paymentDetails;
    OptText description;
    std::optional<CounterReservation> counterReservation;
    OptReal couponAmount = 0.0;
    OptReal couponPerc = 0.0;
    OptReal couponTax = 0.0;
    OptText couponCode;
    OptText promoCode;
    OptText jahezId; // the order's id at the delivery partner; null when none
    quint32 tagColor = kTagTakeOut;

    // The box fields.
    static const rt::Table<OrderInitResponseModel>& fields();
    static OrderInitResponseModel fromJson(const Json& json);
    // A summary of the order: totals, promo and coupon figures, display number,
    // taxes, lines (under "orderItems") and sundries.
    Json toJson() const;
};

class OrderInitResponseModelAdapter : public rt::TableAdapter<OrderInitResponseModel, 35> {};
