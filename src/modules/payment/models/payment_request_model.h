#pragma once

#include "common/models/merchant_address_model.h"
#include "common/models/record_table.h"
#include "modules/payment/models/allowances_list.h"
#include "modules/sales/models/order_tax_details.h"

#include <QList>
#include <QString>
#include <optional>

// One part of a split payment: its mode code ("CSH" or "BNK"), the amount as
// text and, for a card part, the card brand's charge id.
struct OrderPaymentSplit {
    OptText paymentMode;
    OptText paymentAmount;
    OptText pgChargeId;

    Json toJson() const;
    bool operator==(const OrderPaymentSplit&) const = default;
};

struct ItemDetailsName {
    OptText itemName;

    Json toJson() const;
    bool operator==(const ItemDetailsName&) const = default;
};

// One order line as the payment sends it for the e-invoice.
struct OrderItemList {
    std::optional<ItemDetailsName> itemDetails;
    OptList<TaxCategories> taxDetails; // the line's catalogue tax categories
    OptText purchaseCount;
    OptText itemUnitPrice; // the taxable unit price
    OptReal totalTax;
    OptReal taxableAmount;

    // Amounts with two decimals; "discountAmount" is always null.
    Json toJson() const;
};

// The payment of one order: the body of the payment call (one per payment
// kind) and, offline, the record of "pay-init-box" + user id that the upload
// sends later. The default member values are those of a new payment.
struct PaymentRequestModel {
    OptText txnRefNo;                               // the order id
    OptText pgChargeId = QStringLiteral("#");       // card brand charge id
    OptText cashierId;
    OptText posTerminalId;
    OptText paymentMode;                            // code of the chosen kind
    // "AM" a fixed amount, "PE" a percentage: how the discount field is read.
    OptText discountCalcType = QStringLiteral("AM");
    OptText discountPerc;
    OptText totalDiscountAmt;
    OptText paymentType;                            // "SINGL" or "MULTI"
    OptText couponBarcode;
    std::optional<bool> multiple = false;                          // a split payment
    // The amount due: the order's display total after every adjustment.
    OptReal amountToBeCollected = 0.0;
    // Received so far.
    double amountReceived = 0.0;
    // amountReceived less amountToBeCollected: change when positive.
    OptReal amountBalance = 0.0;
    OptText creditorAccount;
    OptText txnChannel;                             // "WIN"
    OptList<OrderPaymentSplit> orderPaymentSplit;
    OptText counterCustId = QStringLiteral("0");    // loyalty customer, "0" none
    OptText counterCustName = QStringLiteral("");
    OptText mobileNo;                               // sent as "counterCustMobile"
    bool pointsRedeem = false;
    OptText txnChannelType;                         // "ON" or "OFF"
    std::optional<bool> isOrderOffline;
    OptText displayOrderId;
    OptText companyCode;
    OptText branchCode;
    OptText status;                                 // offline record status text
    OptInt syncCount = 0;
    OptInt statusCode = 0; // 0 not uploaded, 1 processing, 2 sync error, 3 synced
    OptList<AllowancesList> allowancesList;           // sundries that reduce the bill
    OptList<AllowancesList> chargesList;              // sundries that add to it
    OptList<OrderItemList> orderItemList;
    OptList<TaxDetails> taxDetails;                   // the order's tax summary
    OptText allowanceTotal;
    OptText chargeTotal;
    // The applied promo and coupon; empty or none when there is none.
    OptText promoId;
    OptText languageId;                             // "1" English, "3" Arabic
    OptText couponId;
    OptText creditCustomerLimit;
    OptText creditCustomerName;
    OptText creditCustomerMobile;
    OptText merchantName;
    OptText merchantTinNo;
    std::optional<MerchantAddress> merchantAddress;
    OptText zatcaApiMode;
    OptReal lineExtensionAmount;
    OptReal taxExclusiveAmount;
    OptReal taxInclusiveAmount;
    OptReal totalTaxableAmount;
    OptReal totalTaxAmount;
    OptReal totalTax;
    OptText companyCodeEncStr;
    OptText branchCodeEncStr;

    // The four bodies of the payment call. socketCustId is the signed-in
    // merchant's customer id for socket messages. Amounts with two decimals
    // are rounded as receipts print them; "#" stands for an absent coupon,
    // promo or (credit body) account.
    Json toJson(const QString& socketCustId) const;         // cash and every other single kind
    Json toJsonBank(const QString& socketCustId) const;
    Json toJsonCredit(const QString& socketCustId) const;
    Json toJsonMultiple(const QString& socketCustId) const; // split

    // The box fields: 0 to 28 as every stored record has them, then from 29
    // on the lines, taxes, sundries, merchant data and e-invoice totals that
    // the offline upload and later reprints need.
    static const rt::Table<PaymentRequestModel>& fields();
};

class PaymentRequestModelAdapter : public rt::TableAdapter<PaymentRequestModel, 51> {};
