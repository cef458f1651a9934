#include "modules/sales/models/order_payment_details.h"

using namespace mj;

MerchantPgChargeDetails MerchantPgChargeDetails::fromJson(const Json& j) {
    requireObject(j, "merchantPgChargeDetails");
    MerchantPgChargeDetails d;
    d.merchPgChargeId = wire::integer(j, "merchPgChargeId");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.paymentBrand = wire::text(j, "paymentBrand");
    d.paymentBrandAr = wire::text(j, "paymentBrandAr");
    d.chargeCalcType = wire::text(j, "chargeCalcType");
    d.chargeCalcValue = wire::real(j, "chargeCalcValue");
    d.chargeConstantCalcType = wire::text(j, "chargeConstantCalcType");
    d.chargeConstant = wire::real(j, "chargeConstant");
    d.taxCalcType = wire::text(j, "taxCalcType");
    d.taxCalcValue = wire::real(j, "taxCalcValue");
    d.imgUrl = wire::text(j, "imgUrl");
    d.expenseAccCode = wire::text(j, "expenseAccCode");
    d.status = wire::text(j, "status");
    return d;
}

Json MerchantPgChargeDetails::toJson() const {
    Json o = Json::object();
    o["merchPgChargeId"] = n(merchPgChargeId);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["paymentBrand"] = t(paymentBrand);
    o["paymentBrandAr"] = t(paymentBrandAr);
    o["chargeCalcType"] = t(chargeCalcType);
    o["chargeCalcValue"] = r(chargeCalcValue);
    o["chargeConstantCalcType"] = t(chargeConstantCalcType);
    o["chargeConstant"] = r(chargeConstant);
    o["taxCalcType"] = t(taxCalcType);
    o["taxCalcValue"] = r(taxCalcValue);
    o["imgUrl"] = t(imgUrl);
    o["expenseAccCode"] = t(expenseAccCode);
    o["status"] = t(status);
    return o;
}

OrderPaymentSplitDetails OrderPaymentSplitDetails::fromJson(const Json& j) {
    requireObject(j, "orderPaymentSplit");
    OrderPaymentSplitDetails s;
    s.paySplitId = wire::text(j, "paySplitId");
    s.debitCredit = wire::text(j, "debitCredit");
    s.txnRefNo = wire::text(j, "txnRefNo");
    s.walletTxnNo = wire::text(j, "walletTxnNo");
    s.txnType = wire::text(j, "txnType");
    s.customerId = wire::text(j, "customerId");
    s.companyCode = wire::text(j, "companyCode");
    s.branchCode = wire::text(j, "branchCode");
    s.paymentMode = wire::text(j, "paymentMode");
    s.paymentAmount = wire::real(j, "paymentAmount");
    s.pgChargeId = wire::integer(j, "pgChargeId");
    s.charges = wire::real(j, "charges");
    s.status = wire::text(j, "status");
    s.pgRefNo = wire::text(j, "pgRefNo");
    s.pgResponseCode = wire::text(j, "pgResponseCode");
    s.pgResponseMsg = wire::text(j, "pgResponseMsg");
    s.pgResponseStatus = wire::text(j, "pgResponseStatus");
    s.bankRefNo = wire::text(j, "bankRefNo");
    s.taxableAmount = wire::real(j, "taxableAmount");
    s.taxAmount = wire::real(j, "taxAmount");
    s.addDate = wire::text(j, "addDate");
    s.modDate = wire::text(j, "modDate");
    s.merchantPgChargeDetails = objectOf<MerchantPgChargeDetails>(j, "merchantPgChargeDetails");
    s.bid = wire::text(j, "bid");
    return s;
}

Json OrderPaymentSplitDetails::toJson() const {
    Json o = Json::object();
    o["paySplitId"] = t(paySplitId);
    o["debitCredit"] = t(debitCredit);
    o["txnRefNo"] = t(txnRefNo);
    o["walletTxnNo"] = t(walletTxnNo);
    o["txnType"] = t(txnType);
    o["customerId"] = t(customerId);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["paymentMode"] = t(paymentMode);
    o["paymentAmount"] = r(paymentAmount);
    o["pgChargeId"] = n(pgChargeId);
    o["charges"] = r(charges);
    o["status"] = t(status);
    o["pgRefNo"] = t(pgRefNo);
    o["pgResponseCode"] = t(pgResponseCode);
    o["pgResponseMsg"] = t(pgResponseMsg);
    o["pgResponseStatus"] = t(pgResponseStatus);
    o["bankRefNo"] = t(bankRefNo);
    o["taxableAmount"] = r(taxableAmount);
    o["taxAmount"] = r(taxAmount);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["bid"] = t(bid);
    return o;
}

PromoAndOfferDetails PromoAndOfferDetails::fromJson(const Json& j) {
    requireObject(j, "promoAndOfferDetails");
    PromoAndOfferDetails p;
    p.promoId = wire::text(j, "promoId");
    p.companyCode = wire::text(j, "companyCode");
    p.branchCode = wire::text(j, "branchCode");
    p.promoName = wire::text(j, "promoName");
    p.promoCode = wire::text(j, "promoCode");
    p.promoCalcType = wire::text(j, "promoCalcType");
    p.promoValue = wire::real(j, "promoValue");
    p.eligbleAmount = wire::real(j, "eligbleAmount");
    p.maxOfferAmount = wire::real(j, "maxOfferAmount");
    p.status = wire::text(j, "status");
    p.startDate = wire::text(j, "startDate");
    p.endDate = wire::text(j, "endDate");
    p.remarks = wire::text(j, "remarks");
    p.addDate = wire::text(j, "addDate");
    p.modDate = wire::text(j, "modDate");
    p.addUser = wire::text(j, "addUser");
    return p;
}

Json PromoAndOfferDetails::toJson() const {
    Json o = Json::object();
    o["promoId"] = t(promoId);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["promoName"] = t(promoName);
    o["promoCode"] = t(promoCode);
    o["promoCalcType"] = t(promoCalcType);
    o["promoValue"] = r(promoValue);
    o["eligbleAmount"] = r(eligbleAmount);
    o["maxOfferAmount"] = r(maxOfferAmount);
    o["status"] = t(status);
    o["startDate"] = t(startDate);
    o["endDate"] = t(endDate);
    o["remarks"] = t(remarks);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    o["addUser"] = t(addUser);
    return o;
}

PaymentDetails PaymentDetails::fromJson(const Json& j) {
    requireObject(j, "paymentDetails");
    PaymentDetails p;
    p.paymentId = wire::text(j, "paymentId");
    p.customerId = wire::text(j, "customerId");
    p.debitCredit = wire::text(j, "debitCredit");
    p.txnRefNo = wire::text(j, "txnRefNo");
    p.walletTxnNo = wire::text(j, "walletTxnNo");
    p.txnType = wire::text(j, "txnType");
    p.paymentType = wire::text(j, "paymentType");
    p.paymentMode = wire::text(j, "paymentMode");
    p.paymentAmount = wire::real(j, "paymentAmount");
    p.charges = wire::real(j, "charges");
    p.pgChargeId = wire::integer(j, "pgChargeId");
    p.txnChannel = wire::text(j, "txnChannel");
    p.txnChannelType = wire::text(j, "txnChannelType");
    p.status = wire::text(j, "status");
    p.pgRefNo = wire::text(j, "pgRefNo");
    p.pgResponseCode = wire::text(j, "pgResponseCode");
    p.pgResponseMsg = wire::text(j, "pgResponseMsg");
    p.pgResponseStatus = wire::text(j, "pgResponseStatus");
    p.bankRefNo = wire::text(j, "bankRefNo");
    p.addDate = wire::text(j, "addDate");
    p.modDate = wire::text(j, "modDate");
    p.merchantPgChargeDetails = objectOf<MerchantPgChargeDetails>(j, "merchantPgChargeDetails");
    p.orderPaymentSplit = listOf<OrderPaymentSplitDetails>(j, "orderPaymentSplit");
    // Checked for its kinds, then dropped: nothing reads a payment's promotion.
    (void)objectOf<PromoAndOfferDetails>(j, "promoAndOfferDetails");
    p.counterOrderdisplayOrderIdEncStr = wire::text(j, "counterOrderdisplayOrderIdEncStr");
    p.zakQrStr = wire::text(j, "zakQrStr");
    p.reportsQrStr = wire::text(j, "reportsQrStr");
    p.bid = wire::text(j, "bid");
    return p;
}

Json PaymentDetails::toJson() const {
    Json o = Json::object();
    o["paymentId"] = t(paymentId);
    o["customerId"] = t(customerId);
    o["debitCredit"] = t(debitCredit);
    o["txnRefNo"] = t(txnRefNo);
    o["walletTxnNo"] = t(walletTxnNo);
    o["txnType"] = t(txnType);
    o["paymentType"] = t(paymentType);
    o["paymentMode"] = t(paymentMode);
    o["paymentAmount"] = r(paymentAmount);
    o["charges"] = r(charges);
    o["pgChargeId"] = n(pgChargeId);
    o["txnChannel"] = t(txnChannel);
    o["txnChannelType"] = t(txnChannelType);
    o["status"] = t(status);
    o["pgRefNo"] = t(pgRefNo);
    o["pgResponseCode"] = t(pgResponseCode);
    o["pgResponseMsg"] = t(pgResponseMsg);
    o["pgResponseStatus"] = t(pgResponseStatus);
    o["bankRefNo"] = t(bankRefNo);
    o["addDate"] = t(addDate);
    o["modDate"] = t(modDate);
    if (orderPaymentSplit) o["orderPaymentSplit"] = listJson(*orderPaymentSplit);
    o["counterOrderdisplayOrderIdEncStr"] = t(counterOrderdisplayOrderIdEncStr);
    o["zakQrStr"] = t(zakQrStr);
    o["reportsQrStr"] = t(reportsQrStr);
    o["bid"] = t(bid);
    return o;
}
