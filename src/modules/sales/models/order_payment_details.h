#pragma once

#include "modules/sales/models/order_codec.h"

namespace order_details_lite { struct PaymentSplit; }

// The payment block of a paid order as the backend reports it. These records
// live in memory only: the stored order does not keep its payment.

struct MerchantPgChargeDetails {
    OptInt merchPgChargeId;
    OptText companyCode;
    OptText branchCode;
    OptText paymentBrand;
    OptText paymentBrandAr;
    OptText chargeCalcType;
    OptReal chargeCalcValue;
    OptText chargeConstantCalcType;
    OptReal chargeConstant;
    OptText taxCalcType;
    OptReal taxCalcValue;
    OptText imgUrl;
    OptText expenseAccCode;
    OptText status;

    static const rt::Table<MerchantPgChargeDetails>& fields();
    static MerchantPgChargeDetails fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const MerchantPgChargeDetails&) const = default;
};

struct OrderPaymentSplitDetails {
    OptText paySplitId;
    OptText debitCredit;
    OptText txnRefNo;
    OptText walletTxnNo;
    OptText txnType;
    OptText customerId;
    OptText companyCode;
    OptText branchCode;
    OptText paymentMode;
    OptReal paymentAmount;
    OptInt pgChargeId;
    OptReal charges;
    OptText status;
    OptText pgRefNo;
    OptText pgResponseCode;
    OptText pgResponseMsg;
    OptText pgResponseStatus;
    OptText bankRefNo;
    OptReal taxableAmount;
    OptReal taxAmount;
    OptText addDate;
    OptText modDate;
    std::optional<MerchantPgChargeDetails> merchantPgChargeDetails;
    OptText bid;

    // A split of the lite order details, with charge terms holding only the
    // card brand's names ("" when none).
    static OrderPaymentSplitDetails fromSplit(const order_details_lite::PaymentSplit& split);
    static const rt::Table<OrderPaymentSplitDetails>& fields();
    static OrderPaymentSplitDetails fromJson(const Json& json);
    // Leaves out the card brand's charge terms.
    Json toJson() const;
    bool operator==(const OrderPaymentSplitDetails&) const = default;
};

// A promotion as the payment block carries it; it is checked when the block is
// read and then dropped, since the order keeps its promotion elsewhere.
struct PromoAndOfferDetails {
    OptText promoId;
    OptText companyCode;
    OptText branchCode;
    OptText promoName;
    OptText promoCode;
    OptText promoCalcType;
    OptReal promoValue;
    OptReal eligbleAmount;
    OptReal maxOfferAmount;
    OptText status;
    OptText startDate;
    OptText endDate;
    OptText remarks;
    OptText addDate;
    OptText modDate;
    OptText addUser;

    static const rt::Table<PromoAndOfferDetails>& fields();
    static PromoAndOfferDetails fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const PromoAndOfferDetails&) const = default;
};

struct PaymentDetails {
    OptText paymentId;
    OptText customerId;
    OptText debitCredit;
    OptText txnRefNo;
    OptText walletTxnNo;
    OptText txnType;
    OptText paymentType;
    OptText paymentMode;
    OptReal paymentAmount;
    OptReal charges;
    OptInt pgChargeId;
    OptText txnChannel;
    OptText txnChannelType;
    OptText status;
    OptText pgRefNo;
    OptText pgResponseCode;
    OptText pgResponseMsg;
    OptText pgResponseStatus;
    OptText bankRefNo;
    OptText addDate;
    OptText modDate;
    OptList<OrderPaymentSplitDetails> orderPaymentSplit;
    OptText counterOrderdisplayOrderIdEncStr;
    OptText zakQrStr;
    OptText reportsQrStr;
    std::optional<MerchantPgChargeDetails> merchantPgChargeDetails;
    OptText bid;

    static const rt::Table<PaymentDetails>& fields();
    static PaymentDetails fromJson(const Json& json);
    // Leaves out the charge terms; the splits only when there are any.
    Json toJson() const;
    bool operator==(const PaymentDetails&) const = default;
};
