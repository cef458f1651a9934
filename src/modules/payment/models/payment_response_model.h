#pragma once

#include "common/models/record_table.h"

#include <QString>
#include <optional>

// The result of a payment: read from the backend's reply online, made on the
// till offline and kept in "pay-box". zakQrStr is the e-invoice QR text that
// receipts print; reportsQrStr the QR text the success dialog shows.
struct PaymentResponseModel {
    std::optional<QString> paymentId;
    std::optional<QString> customerId;
    std::optional<QString> debitCredit;
    std::optional<QString> txnRefNo;
    std::optional<QString> walletTxnNo;
    std::optional<QString> txnType;
    std::optional<QString> paymentType;
    std::optional<QString> paymentMode;
    std::optional<double> paymentAmount;
    std::optional<double> charges;
    std::optional<QString> status;
    std::optional<QString> pgRefNo;
    std::optional<double> pointRedeemedAmount;
    std::optional<QString> pgResponseCode;
    std::optional<QString> pgResponseMsg;
    std::optional<QString> pgResponseStatus;
    std::optional<QString> bankRefNo;
    std::optional<QString> addDate;
    std::optional<QString> modDate;
    std::optional<QString> zakQrStr;
    std::optional<QString> reportsQrStr;
    std::optional<QString> bid;

    // The three amounts take any JSON number, the rest a text or null; any
    // other kind (or a reply that is not an object) fails with WireError.
    static PaymentResponseModel fromJson(const Json& json);
    Json toJson() const;
    static const rt::Table<PaymentResponseModel>& fields();

    bool operator==(const PaymentResponseModel&) const = default;
};

class PaymentResponseModelAdapter : public rt::TableAdapter<PaymentResponseModel, 42> {};
