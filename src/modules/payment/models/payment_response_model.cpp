/*
 * Describes the payment result in a single table that serves the backend's JSON and the record
 * kept on the till. fromJson and toJson hand that table to the shared record code, so reading and
 * writing use the same names and kinds.
 */
#include "modules/payment/models/payment_response_model.h"

const rt::Table<PaymentResponseModel>& PaymentResponseModel::fields() {
    using M = PaymentResponseModel;
    using F = rt::Row<M>;
    // Each row joins a JSON name, a box field number and a member. The name must match the reply
    // and the number must match records already stored, so neither can change freely; a new row
    // takes number 22.
    static const rt::Field<M> rows[] = {
        F::text("paymentId", 0, &M::paymentId),
        F::text("customerId", 1, &M::customerId),
        F::text("debitCredit", 2, &M::debitCredit),
        F::text("txnRefNo", 3, &M::txnRefNo),
        F::text("walletTxnNo", 4, &M::walletTxnNo),
        F::text("txnType", 5, &M::txnType),
        F::text("paymentType", 6, &M::paymentType),
        F::text("paymentMode", 7, &M::paymentMode),
        F::real("paymentAmount", 8, &M::paymentAmount),
        F::real("charges", 9, &M::charges),
        F::text("status", 10, &M::status),
        F::text("pgRefNo", 11, &M::pgRefNo),
        F::real("pointRedeemedAmount", 12, &M::pointRedeemedAmount),
        F::text("pgResponseCode", 13, &M::pgResponseCode),
        F::text("pgResponseMsg", 14, &M::pgResponseMsg),
        F::text("pgResponseStatus", 15, &M::pgResponseStatus),
        F::text("bankRefNo", 16, &M::bankRefNo),
        F::text("addDate", 17, &M::addDate),
        F::text("modDate", 18, &M::modDate),
        F::text("zakQrStr", 19, &M::zakQrStr),
        F::text("reportsQrStr", 20, &M::reportsQrStr),
        F::text("bid", 21, &M::bid),
    };
    // The text given here opens the error for a reply that is not an object.
    static const rt::Table<M> table(rt::notObject("payment result: "), rows);
    return table;
}

PaymentResponseModel PaymentResponseModel::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

Json PaymentResponseModel::toJson() const { return rt::toJson(fields(), *this); }
