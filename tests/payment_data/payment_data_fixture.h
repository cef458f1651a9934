/*
 * Supplies the payment tests with one filled request and the exact JSON texts it has to turn into.
 * fixturePayment() builds a new object on each call, so a test can change its request without
 * affecting another. Several amounts carry more than two decimals, which makes rounding visible in
 * the bodies. The bodies of the filled request differ in key order, in the keys they carry and in
 * how the collected amount is rounded; those of a new payment show the defaults. A fixture value
 * that also appears in a body has to be changed in both places.
 */
#pragma once

#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"

// A paid order as the payment screen leaves its request: one line with an
// inclusive 15 % tax, its tax summary, an allowance and a charge, no coupon
// or promo, paid offline in cash.
inline PaymentRequestModel fixturePayment() {
    // The same tax record goes into the summary and into the order line, so a change here shows up
    // twice in each body of the filled request. Fields left unset, such as basicTaxId and addDate,
    // are expected there as null, not left out.
    TaxCategories vat;
    vat.taxId = 1;
    vat.taxName = QString("VAT");
    vat.taxType = QString("I");
    // Expected as the integer 15 in the bodies, unlike the amounts, which keep a decimal part such
    // as 115.0.
    vat.taxPercentage = 15;
    vat.taxCategoryCode = QString("S");

    TaxDetails summary;
    summary.taxCategory = vat;
    // The three figures agree with each other and with the line below: 2 pieces at 50.0 give 100.0
    // taxable, 15 % of that is 15.0 tax, and together they make 115.0.
    summary.totalSaleValue = 115.0;
    summary.totalTaxableAmount = 100.0;
    summary.totalTaxAmount = 15.0;
    // The bodies carry this value under the key displayTaxAmountcc, so the field name and the wire
    // name differ.
    summary.displayTaxAmount = 15.0;

    OrderItemList line;
    line.itemDetails = ItemDetailsName{QString("Kebab")};
    line.taxDetails = QList<TaxCategories>{vat};
    // Count and unit price are texts, and the bodies keep them quoted as "2" and "50.0"; only the
    // line's tax and taxable amount are numbers.
    line.purchaseCount = QString("2");
    line.itemUnitPrice = QString("50.0");
    // The extra 0.004 shows that line amounts are rounded for sending: the bodies expect 15.0.
    line.totalTax = 15.004;
    line.taxableAmount = 100.0;

    AllowancesList allowance;
    allowance.billSundryName = QString("Discount");
    // This is the 10.0 discount without its 15 % tax, 10 / 1.15 = 8.6956..., and the bodies expect
    // it rounded to 8.7.
    allowance.taxableAmount = 8.695652173913043;
    allowance.amount = 10.0;
    // None of the bodies carries this category: a sundry is sent with its name, taxable amount and
    // amount only. It matters for storage, where the box test expects it to come back.
    allowance.taxCategory = TaxCategory{15.0, QString("I")};
    AllowancesList charge;
    charge.billSundryName = QString("Service");
    charge.taxableAmount = 5.0;
    charge.amount = 5.0;

    MerchantAddress address;
    // The outer country is not set here, yet the bodies expect "SA" for it, so that value is the
    // default of the address record.
    address.merchantId = QString("M-1");
    address.street = QString("King Fahd Rd");
    address.buildingNumber = QString("1234");
    address.plotIdentificationNumber = QString("5678");
    address.city = QString("Riyadh");
    address.citySubDivision = QString("Olaya");
    address.region = QString("Riyadh");
    address.postalCode = QString("12211");
    // The members are filled by position: street, building number, plot number, city, subdivision,
    // region, country, postal code. All are texts, so two swapped values would still compile and
    // only show up as a changed body.
    address.merchantAddressGlobalDetails =
        MerchantAddressGlobalDetails{QString("st"), QString("1234"), QString("5678"), QString("city"),
                                     QString("sub"), QString("reg"), QString("SA"), QString("12211")};

    PaymentRequestModel m;
    m.txnRefNo = QString("ORD-7");
    // Of the four bodies, only the bank one carries this id.
    m.pgChargeId = QString("PG-3");
    m.cashierId = QString("U-1");
    m.posTerminalId = QString("T-2");
    m.paymentMode = QString("CSH");
    // The empty text replaces the default "AM" of a new request. The bodies expect it sent as "",
    // which shows that an empty value here is not turned back into the default.
    m.discountCalcType = QString("");
    m.discountPerc = QString("");
    m.totalDiscountAmt = QString("0.0");
    m.paymentType = QString("SINGL");
    // The sale of 115.0 less the allowance of 10.0 plus the charge of 5.0 gives 110.0. Received
    // less due is then 120.125 - 110.0 = 10.125, the balance below.
    m.amountToBeCollected = 110.0;
    // Sent as netCollectedAmount. The cash body rounds it to 120.13, while the bank, credit and
    // split bodies keep 120.125. The value is exact in binary, so it is a true tie between 120.12
    // and 120.13, and the expected result rounds it away from zero.
    m.amountReceived = 120.125;
    m.amountBalance = 10.125;
    m.txnChannel = QString("WIN");
    m.counterCustName = QString("Sara");
    // The bodies send this number as counterCustMobile; the customer name set above appears in
    // none of them.
    m.mobileNo = QString("0551234567");
    m.txnChannelType = QString("OFF");
    m.isOrderOffline = true;
    m.displayOrderId = QString("D-7");
    m.companyCode = QString("C1");
    m.branchCode = QString("B1");
    m.status = QString("Not uploaded");
    m.allowancesList = QList<AllowancesList>{allowance};
    m.chargesList = QList<AllowancesList>{charge};
    m.orderItemList = QList<OrderItemList>{line};
    m.taxDetails = QList<TaxDetails>{summary};
    m.allowanceTotal = QString("10.00");
    m.chargeTotal = QString("5.00");
    m.languageId = QString("3");
    // An empty coupon id is sent as "#", the same text the bodies expect for the promo id and the
    // coupon barcode, which are not set here.
    m.couponId = QString("");
    // Carried by the credit and split bodies only. The customer's limit, name and mobile below are
    // in no body, so only a storage test can notice their loss.
    m.creditorAccount = QString("ACC-5");
    m.creditCustomerLimit = QString("500");
    m.creditCustomerName = QString::fromUtf8("سارة");
    m.creditCustomerMobile = QString("0557654321");
    m.merchantName = QString::fromUtf8("مطعم");
    m.merchantTinNo = QString("310122393500003");
    m.merchantAddress = address;
    m.zatcaApiMode = QString("SIMULATION");
    // The cash body is the only one with the invoice totals from here to totalTax, and it expects
    // this one rounded to 100.0.
    m.lineExtensionAmount = 100.004;
    m.taxExclusiveAmount = 100.0;
    m.taxInclusiveAmount = 115.0;
    m.totalTaxableAmount = 100.0;
    // No double holds 2.675 exactly; the nearest one lies slightly below it, so rounding to two
    // decimals gives 2.67 and not 2.68. Together with 120.125, which goes up to 120.13, this tells
    // rounding of the held value apart from rounding of its decimal text.
    m.totalTaxAmount = 2.675;
    m.totalTax = 2.675;
    // The two encoded codes go out in the cash body only, next to the plain company and branch
    // codes.
    m.companyCodeEncStr = QString("ENC-C");
    m.branchCodeEncStr = QString("ENC-B");
    return m;
}

// The four bodies of the fixture, and two of a new payment, as the backend
// reads them: keys in order, integers and decimals apart.
inline const char* kCashBody =
    R"({"txnRefNo":"ORD-7","paymentMode":"CSH","netCollectedAmount":120.13,"couponBarcode":"#","promoId":"#","couponI)"
    R"(d":"#","discountCalcType":"","discountPerc":"","totalDiscountAmt":"0.0","paymentType":"SINGL","languageId":"3")"
    R"(,"posTerminalId":"T-2","denominationDetails":[],"counterCustId":"0","merchantName":"مطعم","merchantCrNo":null,)"
    R"("merchantTinNo":"310122393500003","zatcaApiMode":"SIMULATION","companyCodeEncStr":"ENC-C","branchCodeEncStr":")"
    R"(ENC-B","merchantAddress":{"merchantId":"M-1","street":"King Fahd Rd","buildingNumber":"1234","plotIdentificati)"
    R"(onNumber":"5678","city":"Riyadh","citySubDivision":"Olaya","region":"Riyadh","postalCode":"12211","country":"S)"
    R"(A","merchantAddressGlobalDetails":{"street":"st","buildingNumber":"1234","plotIdentificationNumber":"5678","ci)"
    R"(ty":"city","citySubDivision":"sub","region":"reg","country":"SA","postalCode":"12211"}},"txnChannel":"WIN","li)"
    R"(neExtensionAmount":100.0,"taxExclusiveAmount":100.0,"taxInclusiveAmount":115.0,"totalTax":2.67,"txnChannelType)"
    R"(":"OFF","companyCode":"C1","branchCode":"B1","displayOrderId":"D-7","totalTaxAmount":2.67,"totalTaxableAmount")"
    R"(:100.0,"isOrderOffline":true,"socketCustId":"SOCK-9","pointsRedeem":false,"counterCustMobile":"0551234567","ta)"
    R"(xDetails":[{"taxCategory":{"taxId":1,"companyCode":null,"branchCode":null,"basicTaxId":null,"taxName":"VAT","t)"
    R"(axNameArabic":null,"taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercentage":15,"addDate":null,"mod)"
    R"(Date":null,"status":null,"bid":null},"totalSaleValue":115.0,"totalTaxableAmount":100.0,"totalTaxAmount":15.0,")"
    R"(displayTaxAmountcc":15.0}],"orderItemList":[{"itemDetails":{"itemName":"Kebab"},"taxDetails":[{"taxId":1,"comp)"
    R"(anyCode":null,"branchCode":null,"basicTaxId":null,"taxName":"VAT","taxNameArabic":null,"taxCategoryCode":"S",")"
    R"(commonTag":null,"taxType":"I","taxPercentage":15,"addDate":null,"modDate":null,"status":null,"bid":null}],"tax)"
    R"(ableAmount":100.0,"purchaseCount":"2","itemUnitPrice":"50.0","totalTax":15.0,"discountAmount":null}],"allowanc)"
    R"(esList":[{"billSundryName":"Discount","taxableAmount":8.7,"amount":10.0}],"chargesList":[{"billSundryName":"Se)"
    R"(rvice","taxableAmount":5.0,"amount":5.0}],"allowanceTotal":"10.00","chargeTotal":"5.00"})";
// The pieces are cut at a fixed width, often in the middle of a key or value, and the compiler
// joins them with nothing in between. A stray space or line break inside a piece would become part
// of the expected text, and a search for a whole key can miss one that is cut in two. The value
// SOCK-9 is not set by the fixture, so whoever builds the body has to supply it.
inline const char* kBankBody =
    R"({"txnRefNo":"ORD-7","pgChargeId":"PG-3","paymentMode":"CSH","netCollectedAmount":120.125,"txnChannel":"WIN","p)"
    R"(romoId":"#","couponId":"#","couponBarcode":"#","discountCalcType":"","discountPerc":"","totalDiscountAmt":"0.0)"
    R"(","paymentType":"SINGL","posTerminalId":"T-2","txnChannelType":"OFF","companyCode":"C1","branchCode":"B1","mer)"
    R"(chantName":"مطعم","merchantCrNo":null,"merchantTinNo":"310122393500003","zatcaApiMode":"SIMULATION","merchantA)"
    R"(ddress":{"merchantId":"M-1","street":"King Fahd Rd","buildingNumber":"1234","plotIdentificationNumber":"5678",)"
    R"("city":"Riyadh","citySubDivision":"Olaya","region":"Riyadh","postalCode":"12211","country":"SA","merchantAddre)"
    R"(ssGlobalDetails":{"street":"st","buildingNumber":"1234","plotIdentificationNumber":"5678","city":"city","cityS)"
    R"(ubDivision":"sub","region":"reg","country":"SA","postalCode":"12211"}},"displayOrderId":"D-7","isOrderOffline")"
    R"(:true,"denominationDetails":[],"counterCustId":"0","counterCustMobile":"0551234567","socketCustId":"SOCK-9","p)"
    R"(ointsRedeem":false,"taxDetails":[{"taxCategory":{"taxId":1,"companyCode":null,"branchCode":null,"basicTaxId":n)"
    R"(ull,"taxName":"VAT","taxNameArabic":null,"taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercentage":)"
    R"(15,"addDate":null,"modDate":null,"status":null,"bid":null},"totalSaleValue":115.0,"totalTaxableAmount":100.0,")"
    R"(totalTaxAmount":15.0,"displayTaxAmountcc":15.0}],"orderItemList":[{"itemDetails":{"itemName":"Kebab"},"taxDeta)"
    R"(ils":[{"taxId":1,"companyCode":null,"branchCode":null,"basicTaxId":null,"taxName":"VAT","taxNameArabic":null,")"
    R"(taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercentage":15,"addDate":null,"modDate":null,"status":)"
    R"(null,"bid":null}],"taxableAmount":100.0,"purchaseCount":"2","itemUnitPrice":"50.0","totalTax":15.0,"discountAm)"
    R"(ount":null}],"allowancesList":[{"billSundryName":"Discount","taxableAmount":8.7,"amount":10.0}],"chargesList":)"
    R"([{"billSundryName":"Service","taxableAmount":5.0,"amount":5.0}],"allowanceTotal":"10.00","chargeTotal":"5.00"})";
// Adds the creditor account right after the order reference and has no pgChargeId. The branch code
// comes after the merchant address here, while the bank body has it before the merchant name; the
// texts pin such differences in order.
inline const char* kCreditBody =
    R"({"txnRefNo":"ORD-7","creditorAccount":"ACC-5","paymentMode":"CSH","netCollectedAmount":120.125,"couponBarcode")"
    R"(:"#","discountCalcType":"","txnChannel":"WIN","promoId":"#","couponId":"#","discountPerc":"","totalDiscountAmt)"
    R"(":"0.0","txnChannelType":"OFF","companyCode":"C1","merchantName":"مطعم","merchantCrNo":null,"merchantTinNo":"3)"
    R"(10122393500003","zatcaApiMode":"SIMULATION","merchantAddress":{"merchantId":"M-1","street":"King Fahd Rd","bui)"
    R"(ldingNumber":"1234","plotIdentificationNumber":"5678","city":"Riyadh","citySubDivision":"Olaya","region":"Riya)"
    R"(dh","postalCode":"12211","country":"SA","merchantAddressGlobalDetails":{"street":"st","buildingNumber":"1234",)"
    R"("plotIdentificationNumber":"5678","city":"city","citySubDivision":"sub","region":"reg","country":"SA","postalC)"
    R"(ode":"12211"}},"branchCode":"B1","displayOrderId":"D-7","isOrderOffline":true,"paymentType":"SINGL","posTermin)"
    R"(alId":"T-2","denominationDetails":[],"counterCustId":"0","counterCustMobile":"0551234567","socketCustId":"SOCK)"
    R"(-9","pointsRedeem":false,"taxDetails":[{"taxCategory":{"taxId":1,"companyCode":null,"branchCode":null,"basicTa)"
    R"(xId":null,"taxName":"VAT","taxNameArabic":null,"taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercen)"
    R"(tage":15,"addDate":null,"modDate":null,"status":null,"bid":null},"totalSaleValue":115.0,"totalTaxableAmount":1)"
    R"(00.0,"totalTaxAmount":15.0,"displayTaxAmountcc":15.0}],"orderItemList":[{"itemDetails":{"itemName":"Kebab"},"t)"
    R"(axDetails":[{"taxId":1,"companyCode":null,"branchCode":null,"basicTaxId":null,"taxName":"VAT","taxNameArabic":)"
    R"(null,"taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercentage":15,"addDate":null,"modDate":null,"st)"
    R"(atus":null,"bid":null}],"taxableAmount":100.0,"purchaseCount":"2","itemUnitPrice":"50.0","totalTax":15.0,"disc)"
    R"(ountAmount":null}],"allowancesList":[{"billSundryName":"Discount","taxableAmount":8.7,"amount":10.0}],"charges)"
    R"(List":[{"billSundryName":"Service","taxableAmount":5.0,"amount":5.0}],"allowanceTotal":"10.00","chargeTotal":")"
    R"(5.00"})";
// Carries orderPaymentSplit as null because the fixture sets no parts: the key stays in the body
// even when there is nothing to split. The other three bodies do not have this key.
inline const char* kSplitBody =
    R"({"txnRefNo":"ORD-7","creditorAccount":"ACC-5","paymentMode":"CSH","netCollectedAmount":120.125,"discountCalcTy)"
    R"(pe":"","discountPerc":"","promoId":"#","couponId":"#","couponBarcode":"#","totalDiscountAmt":"0.0","txnChannel)"
    R"(":"WIN","paymentType":"SINGL","posTerminalId":"T-2","txnChannelType":"OFF","merchantName":"مطعم","merchantCrNo)"
    R"(":null,"merchantTinNo":"310122393500003","zatcaApiMode":"SIMULATION","merchantAddress":{"merchantId":"M-1","st)"
    R"(reet":"King Fahd Rd","buildingNumber":"1234","plotIdentificationNumber":"5678","city":"Riyadh","citySubDivisio)"
    R"(n":"Olaya","region":"Riyadh","postalCode":"12211","country":"SA","merchantAddressGlobalDetails":{"street":"st")"
    R"(,"buildingNumber":"1234","plotIdentificationNumber":"5678","city":"city","citySubDivision":"sub","region":"reg)"
    R"(","country":"SA","postalCode":"12211"}},"companyCode":"C1","branchCode":"B1","displayOrderId":"D-7","isOrderOf)"
    R"(fline":true,"denominationDetails":[],"orderPaymentSplit":null,"counterCustId":"0","counterCustMobile":"0551234)"
    R"(567","socketCustId":"SOCK-9","pointsRedeem":false,"taxDetails":[{"taxCategory":{"taxId":1,"companyCode":null,")"
    R"(branchCode":null,"basicTaxId":null,"taxName":"VAT","taxNameArabic":null,"taxCategoryCode":"S","commonTag":null)"
    R"(,"taxType":"I","taxPercentage":15,"addDate":null,"modDate":null,"status":null,"bid":null},"totalSaleValue":115)"
    R"(.0,"totalTaxableAmount":100.0,"totalTaxAmount":15.0,"displayTaxAmountcc":15.0}],"orderItemList":[{"itemDetails)"
    R"(":{"itemName":"Kebab"},"taxDetails":[{"taxId":1,"companyCode":null,"branchCode":null,"basicTaxId":null,"taxNam)"
    R"(e":"VAT","taxNameArabic":null,"taxCategoryCode":"S","commonTag":null,"taxType":"I","taxPercentage":15,"addDate)"
    R"(":null,"modDate":null,"status":null,"bid":null}],"taxableAmount":100.0,"purchaseCount":"2","itemUnitPrice":"50)"
    R"(.0","totalTax":15.0,"discountAmount":null}],"allowancesList":[{"billSundryName":"Discount","taxableAmount":8.7)"
    R"(,"amount":10.0}],"chargesList":[{"billSundryName":"Service","taxableAmount":5.0,"amount":5.0}],"allowanceTotal)"
    R"(":"10.00","chargeTotal":"5.00"})";
// The expected text for a request with nothing filled in. Unset texts are sent as null, but the
// tax details, order lines, allowances and charges are left out altogether, while their two totals
// stay as null. The customer id and mobile fall back to "0" and the discount type to "AM". An
// unset lineExtensionAmount is the integer 0, while the amounts around it are 0.0.
inline const char* kNewCashBody =
    R"({"txnRefNo":null,"paymentMode":null,"netCollectedAmount":0.0,"couponBarcode":"#","promoId":"#","couponId":"#",)"
    R"("discountCalcType":"AM","discountPerc":null,"totalDiscountAmt":null,"paymentType":null,"languageId":null,"posT)"
    R"(erminalId":null,"denominationDetails":[],"counterCustId":"0","merchantName":null,"merchantCrNo":null,"merchant)"
    R"(TinNo":null,"zatcaApiMode":null,"companyCodeEncStr":null,"branchCodeEncStr":null,"merchantAddress":null,"txnCh)"
    R"(annel":null,"lineExtensionAmount":0,"taxExclusiveAmount":0.0,"taxInclusiveAmount":0.0,"totalTax":0.0,"txnChann)"
    R"(elType":null,"companyCode":null,"branchCode":null,"displayOrderId":null,"totalTaxAmount":0.0,"totalTaxableAmou)"
    R"(nt":0.0,"isOrderOffline":null,"socketCustId":"","pointsRedeem":false,"counterCustMobile":"0","allowanceTotal":)"
    R"(null,"chargeTotal":null})";
// Follows the key order of the split body with the same fallbacks as the new cash body. The
// denomination list is an empty list, whereas the payment split is null, so the two empty cases
// must not be merged into one.
inline const char* kNewSplitBody =
    R"({"txnRefNo":null,"creditorAccount":null,"paymentMode":null,"netCollectedAmount":0.0,"discountCalcType":"AM","d)"
    R"(iscountPerc":null,"promoId":"#","couponId":"#","couponBarcode":"#","totalDiscountAmt":null,"txnChannel":null,")"
    R"(paymentType":null,"posTerminalId":null,"txnChannelType":null,"merchantName":null,"merchantCrNo":null,"merchant)"
    R"(TinNo":null,"zatcaApiMode":null,"merchantAddress":null,"companyCode":null,"branchCode":null,"displayOrderId":n)"
    R"(ull,"isOrderOffline":null,"denominationDetails":[],"orderPaymentSplit":null,"counterCustId":"0","counterCustMo)"
    R"(bile":"0","socketCustId":"","pointsRedeem":false,"allowanceTotal":null,"chargeTotal":null})";
