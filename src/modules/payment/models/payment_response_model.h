#pragma once

#include "common/models/record_table.h"

#include <QString>
#include <optional>

// The result of a payment: read from the backend's reply online, made on the
// till offline and kept in "pay-box". zakQrStr is the e-invoice QR text that
// receipts print; reportsQrStr the QR text the success dialog shows.
struct PaymentResponseModel {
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
    OptText status;
    OptText pgRefNo;
    OptReal pointRedeemedAmount;
    OptText pgResponseCode;
    OptText pgResponseMsg;
    OptText pgResponseStatus;
    OptText bankRefNo;
    OptText addDate;
    OptText modDate;
    OptText zakQrStr;
    OptText reportsQrStr;
    OptText bid;

    // The three amounts take any JSON number, the rest a text or null; any
    // other kind (or a reply that is not an object) fails with WireError.
    static PaymentResponseModel fromJson(const Json& json);
    Json toJson() const;
    static const rt::Table<PaymentResponseModel>& fields();

    bool operator==(const PaymentResponseModel&) const = default;
};

class PaymentResponseModelAdapter : public rt::TableAdapter<PaymentResponseModel, 42> {};
