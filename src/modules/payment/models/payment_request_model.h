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
    std::optional<QString> paymentMode;
    std::optional<QString> paymentAmount;
    std::optional<QString> pgChargeId;

    Json toJson() const;
    bool operator==(const OrderPaymentSplit&) const = default;
};

struct ItemDetailsName {
    std::optional<QString> itemName;

    Json toJson() const;
    bool operator==(const ItemDetailsName&) const = default;
};

// One order line as the payment sends it for the e-invoice.
struct OrderItemList {
    std::optional<ItemDetailsName> itemDetails;
    std::optional<QList<TaxCategories>> taxDetails; // the line's catalogue tax categories
    std::optional<QString> purchaseCount;
    std::optional<QString> itemUnitPrice; // the taxable unit price
    std::optional<double> totalTax;
    std::optional<double> taxableAmount;

    // Amounts with two decimals; "discountAmount" is always null.
    Json toJson() const;
};

// The payment of one order: the body of the payment call (one per payment
// kind) and, offline, the record of "pay-init-box" + user id that the upload
// sends later. The default member values are those of a new payment.
struct PaymentRequestModel {
    std::optional<QString> txnRefNo;                               // the order id
    std::optional<QString> pgChargeId = QStringLiteral("#");       // card brand charge id
    std::optional<QString> cashierId;
    std::optional<QString> posTerminalId;
    std::optional<QString> paymentMode;                            // code of the chosen kind
    // "AM" a fixed amount, "PE" a percentage: how the discount field is read.
    std::optional<QString> discountCalcType = QStringLiteral("AM");
    std::optional<QString> discountPerc;
    std::optional<QString> totalDiscountAmt;
    std::optional<QString> paymentType;                            // "SINGL" or "MULTI"
    std::optional<QString> couponBarcode;
    std::optional<bool> multiple = false;                          // a split payment
    // The amount due: the order's display total after every adjustment.
    std::optional<double> amountToBeCollected = 0.0;
    // Received so far.
    double amountReceived = 0.0;
    // amountReceived less amountToBeCollected: change when positive.
    std::optional<double> amountBalance = 0.0;
    std::optional<QString> creditorAccount;
    std::optional<QString> txnChannel;                             // "WIN"
    std::optional<QList<OrderPaymentSplit>> orderPaymentSplit;
    std::optional<QString> counterCustId = QStringLiteral("0");    // loyalty customer, "0" none
    std::optional<QString> counterCustName = QStringLiteral("");
    std::optional<QString> mobileNo;                               // sent as "counterCustMobile"
    bool pointsRedeem = false;
    std::optional<QString> txnChannelType;                         // "ON" or "OFF"
    std::optional<bool> isOrderOffline;
    std::optional<QString> displayOrderId;
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<QString> status;                                 // offline record status text
    std::optional<qint64> syncCount = 0;
    std::optional<qint64> statusCode = 0; // 0 not uploaded, 1 processing, 2 sync error, 3 synced
    std::optional<QList<AllowancesList>> allowancesList;           // sundries that reduce the bill
    std::optional<QList<AllowancesList>> chargesList;              // sundries that add to it
    std::optional<QList<OrderItemList>> orderItemList;
    std::optional<QList<TaxDetails>> taxDetails;                   // the order's tax summary
    std::optional<QString> allowanceTotal;
    std::optional<QString> chargeTotal;
    // The applied promo and coupon; empty or none when there is none.
    std::optional<QString> promoId;
    std::optional<QString> languageId;                             // "1" English, "3" Arabic
    std::optional<QString> couponId;
    std::optional<QString> creditCustomerLimit;
    std::optional<QString> creditCustomerName;
    std::optional<QString> creditCustomerMobile;
    std::optional<QString> merchantName;
    std::optional<QString> merchantTinNo;
    std::optional<MerchantAddress> merchantAddress;
    std::optional<QString> zatcaApiMode;
    std::optional<double> lineExtensionAmount;
    std::optional<double> taxExclusiveAmount;
    std::optional<double> taxInclusiveAmount;
    std::optional<double> totalTaxableAmount;
    std::optional<double> totalTaxAmount;
    std::optional<double> totalTax;
    std::optional<QString> companyCodeEncStr;
    std::optional<QString> branchCodeEncStr;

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
