/*
 * Reads and writes the payment block of an order as JSON, with one static table per record that
 * pairs each key with its member and its rules. The fromJson and toJson methods only pass that
 * table to the shared rt functions, so a row settles both directions at once. PaymentDetails is
 * the outermost record: it holds a list of splits, and it and its splits can each hold their own
 * charge terms. The box number is -1 throughout, because these records are not kept in storage.
 */
#include "modules/sales/models/order_payment_details.h"

// The table is built on the first call and the same reference is returned from then on, so callers
// may hold on to it. The other fields() methods follow this pattern.
const rt::Table<MerchantPgChargeDetails>& MerchantPgChargeDetails::fields() {
    using F = rt::Row<MerchantPgChargeDetails>;
    using M = MerchantPgChargeDetails;
    // A row takes the JSON key, the box number, the member to fill and, where needed, flags. The
    // key string is the wire format; the member can be renamed freely, but changing the string
    // changes what is matched and written. A new member without a row here is neither read nor
    // written, yet the defaulted comparison still takes it into account.
    static const rt::Field<M> rows[] = {
        F::integer("merchPgChargeId", -1, &M::merchPgChargeId),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::text("paymentBrand", -1, &M::paymentBrand),
        F::text("paymentBrandAr", -1, &M::paymentBrandAr),
        F::text("chargeCalcType", -1, &M::chargeCalcType),
        F::real("chargeCalcValue", -1, &M::chargeCalcValue),
        F::text("chargeConstantCalcType", -1, &M::chargeConstantCalcType),
        F::real("chargeConstant", -1, &M::chargeConstant),
        F::text("taxCalcType", -1, &M::taxCalcType),
        F::real("taxCalcValue", -1, &M::taxCalcValue),
        F::text("imgUrl", -1, &M::imgUrl),
        F::text("expenseAccCode", -1, &M::expenseAccCode),
        F::text("status", -1, &M::status),
    };
    // Built from the rows above, so it must come after them. The label passed in names this
    // record, which tells its failures apart from those of the records that nest it.
    static const rt::Table<M> table(rt::notObject("merchantPgChargeDetails: "), rows);
    return table;
}
MerchantPgChargeDetails MerchantPgChargeDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json MerchantPgChargeDetails::toJson() const { return rt::toJson(fields(), *this); }

// The card brand's charge terms are read, never written.
const rt::Table<OrderPaymentSplitDetails>& OrderPaymentSplitDetails::fields() {
    using F = rt::Row<OrderPaymentSplitDetails>;
    using M = OrderPaymentSplitDetails;
    // The ReadOnly flag on merchantPgChargeDetails makes the row work in one direction: the terms
    // are filled from JSON but left out of the output. The remaining rows go both ways.
    static const rt::Field<M> rows[] = {
        F::text("paySplitId", -1, &M::paySplitId),
        F::text("debitCredit", -1, &M::debitCredit),
        F::text("txnRefNo", -1, &M::txnRefNo),
        F::text("walletTxnNo", -1, &M::walletTxnNo),
        F::text("txnType", -1, &M::txnType),
        F::text("customerId", -1, &M::customerId),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::text("paymentMode", -1, &M::paymentMode),
        F::real("paymentAmount", -1, &M::paymentAmount),
        F::integer("pgChargeId", -1, &M::pgChargeId),
        F::real("charges", -1, &M::charges),
        F::text("status", -1, &M::status),
        F::text("pgRefNo", -1, &M::pgRefNo),
        F::text("pgResponseCode", -1, &M::pgResponseCode),
        F::text("pgResponseMsg", -1, &M::pgResponseMsg),
        F::text("pgResponseStatus", -1, &M::pgResponseStatus),
        F::text("bankRefNo", -1, &M::bankRefNo),
        F::real("taxableAmount", -1, &M::taxableAmount),
        F::real("taxAmount", -1, &M::taxAmount),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::record<&M::merchantPgChargeDetails>("merchantPgChargeDetails", -1, rt::ReadOnly),
        F::text("bid", -1, &M::bid),
    };
    static const rt::Table<M> table(rt::notObject("orderPaymentSplit: "), rows);
    return table;
}
OrderPaymentSplitDetails OrderPaymentSplitDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
// Writing and reading back is not an exact copy. A split with paymentAmount 50.0 and charge terms
// comes back with the 50.0 but without the terms, so the two compare unequal.
Json OrderPaymentSplitDetails::toJson() const { return rt::toJson(fields(), *this); }

// PaymentDetails names this type in its checkRecord row, so changing the kind of a row here also
// changes which payment blocks can be read, even though a payment keeps no promotion. Keys are
// matched exactly as spelled, "eligbleAmount" included.
const rt::Table<PromoAndOfferDetails>& PromoAndOfferDetails::fields() {
    using F = rt::Row<PromoAndOfferDetails>;
    using M = PromoAndOfferDetails;
    static const rt::Field<M> rows[] = {
        F::text("promoId", -1, &M::promoId),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::text("promoName", -1, &M::promoName),
        F::text("promoCode", -1, &M::promoCode),
        F::text("promoCalcType", -1, &M::promoCalcType),
        F::real("promoValue", -1, &M::promoValue),
        F::real("eligbleAmount", -1, &M::eligbleAmount),
        F::real("maxOfferAmount", -1, &M::maxOfferAmount),
        F::text("status", -1, &M::status),
        F::text("startDate", -1, &M::startDate),
        F::text("endDate", -1, &M::endDate),
        F::text("remarks", -1, &M::remarks),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::text("addUser", -1, &M::addUser),
    };
    static const rt::Table<M> table(rt::notObject("promoAndOfferDetails: "), rows);
    return table;
}
PromoAndOfferDetails PromoAndOfferDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json PromoAndOfferDetails::toJson() const { return rt::toJson(fields(), *this); }

// The charge terms are read, never written; the promotion is checked for its
// kinds and dropped (nothing reads a payment's promotion); the splits are
// written only when there are any.
const rt::Table<PaymentDetails>& PaymentDetails::fields() {
    using F = rt::Row<PaymentDetails>;
    using M = PaymentDetails;
    // Three rows differ from the plain ones. The charge terms are ReadOnly, as in a split. The
    // splits carry Omit, so a payment without splits is written without that key. The promotion
    // row names a type but no member, since PaymentDetails has nowhere to put it; keeping the
    // promotion would need both a member and a record row.
    static const rt::Field<M> rows[] = {
        F::text("paymentId", -1, &M::paymentId),
        F::text("customerId", -1, &M::customerId),
        F::text("debitCredit", -1, &M::debitCredit),
        F::text("txnRefNo", -1, &M::txnRefNo),
        F::text("walletTxnNo", -1, &M::walletTxnNo),
        F::text("txnType", -1, &M::txnType),
        F::text("paymentType", -1, &M::paymentType),
        F::text("paymentMode", -1, &M::paymentMode),
        F::real("paymentAmount", -1, &M::paymentAmount),
        F::real("charges", -1, &M::charges),
        F::integer("pgChargeId", -1, &M::pgChargeId),
        F::text("txnChannel", -1, &M::txnChannel),
        F::text("txnChannelType", -1, &M::txnChannelType),
        F::text("status", -1, &M::status),
        F::text("pgRefNo", -1, &M::pgRefNo),
        F::text("pgResponseCode", -1, &M::pgResponseCode),
        F::text("pgResponseMsg", -1, &M::pgResponseMsg),
        F::text("pgResponseStatus", -1, &M::pgResponseStatus),
        F::text("bankRefNo", -1, &M::bankRefNo),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::record<&M::merchantPgChargeDetails>("merchantPgChargeDetails", -1, rt::ReadOnly),
        F::list<&M::orderPaymentSplit>("orderPaymentSplit", -1, rt::Omit | rt::Objects),
        F::checkRecord<PromoAndOfferDetails>("promoAndOfferDetails"),
        F::text("counterOrderdisplayOrderIdEncStr", -1, &M::counterOrderdisplayOrderIdEncStr),
        F::text("zakQrStr", -1, &M::zakQrStr),
        F::text("reportsQrStr", -1, &M::reportsQrStr),
        F::text("bid", -1, &M::bid),
    };
    static const rt::Table<M> table(rt::notObject("paymentDetails: "), rows);
    return table;
}
PaymentDetails PaymentDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
// The charge terms are dropped at both levels, the payment's own and those inside each split, so
// code that needs them must use the record that was read and not a copy made through JSON.
Json PaymentDetails::toJson() const { return rt::toJson(fields(), *this); }
