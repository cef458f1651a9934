#include "modules/sales/models/order_details_lite.h"

#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_payment_details.h"
#include "modules/sales/models/order_sundries.h"
#include "utils/number_text.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace mj;

namespace order_details_lite {

namespace {

[[noreturn]] void fail(const char* key, const std::string& what) {
    throw WireError(std::string("\"") + key + "\": " + what);
}

const Json& present(const Json& o, const char* key) {
    const Json* v = wire::member(o, key);
    if (!v) fail(key, "required, got null or nothing");
    return *v;
}

QString reqText(const Json& o, const char* key) {
    const Json& v = present(o, key);
    if (!v.is_string()) fail(key, std::string("expected a text, got ") + v.type_name());
    return wire::toQString(v.get_ref<const std::string&>());
}

qint64 reqInt(const Json& o, const char* key) {
    const Json& v = present(o, key);
    if (!v.is_number_integer() && !v.is_number_unsigned())
        fail(key, std::string("expected an integer, got ") + v.type_name());
    return v.get<qint64>();
}

// Any JSON number as a real.
double reqNumber(const Json& o, const char* key) {
    const Json& v = present(o, key);
    if (!v.is_number()) fail(key, std::string("expected a number, got ") + v.type_name());
    return v.get<double>();
}

// A number written with a fraction or an exponent; a whole number fails.
double reqStrict(const Json& o, const char* key) {
    const Json& v = present(o, key);
    if (!v.is_number_float()) fail(key, std::string("expected a decimal number, got ") + v.type_name());
    return v.get<double>();
}

OptReal optStrict(const Json& o, const char* key) {
    if (!wire::member(o, key)) return std::nullopt;
    return reqStrict(o, key);
}

QDateTime reqDate(const Json& o, const char* key) {
    const QString text = reqText(o, key);
    const std::optional<QDateTime> moment = parseIsoDateTime(text);
    if (!moment) fail(key, "not a date-time: " + text.toStdString());
    return *moment;
}

const Json& reqList(const Json& o, const char* key) {
    const Json& v = present(o, key);
    if (!v.is_array()) fail(key, std::string("expected a list, got ") + v.type_name());
    return v;
}

template <typename R> QList<R> reqRecords(const Json& o, const char* key) {
    QList<R> out;
    for (const Json& element : reqList(o, key)) {
        requireObject(element, key);
        out.append(R::fromJson(element));
    }
    return out;
}

Json text(const QString& s) { return Json(s.toStdString()); }

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return QDateTime(date, time);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        if (hours > 23 || minutes > 59) return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

QString isoText(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime tm = moment.time();
    QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                      .arg(d.year(), 4, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(tm.hour(), 2, 10, QLatin1Char('0'))
                      .arg(tm.minute(), 2, 10, QLatin1Char('0'))
                      .arg(tm.second(), 2, 10, QLatin1Char('0'))
                      .arg(tm.msec(), 3, 10, QLatin1Char('0'));
    if (moment.timeSpec() == Qt::UTC) out += QLatin1Char('Z');
    return out;
}

OrderItemTax OrderItemTax::fromJson(const Json& j) {
    requireObject(j, "orderItemTaxes");
    OrderItemTax x;
    x.orderItemId = reqText(j, "orderItemId");
    x.taxId = reqInt(j, "taxId");
    x.taxName = reqText(j, "taxName");
    x.taxNameArabic = reqText(j, "taxNameArabic");
    x.commonTag = reqText(j, "commonTag");
    x.taxType = reqText(j, "taxType");
    x.taxCalcType = reqText(j, "taxCalcType");
    x.taxCalcVal = reqStrict(j, "taxCalcVal");
    x.itemTotal = reqNumber(j, "itemTotal");
    x.taxableAmt = reqNumber(j, "taxableAmt");
    x.taxAmt = reqNumber(j, "taxAmt");
    x.addDate = reqDate(j, "addDate");
    x.modDate = reqDate(j, "modDate");
    x.status = reqText(j, "status");
    x.bId = reqText(j, "bId");
    return x;
}

Json OrderItemTax::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = text(orderItemId);
    o["taxId"] = taxId;
    o["taxName"] = text(taxName);
    o["taxNameArabic"] = text(taxNameArabic);
    o["commonTag"] = text(commonTag);
    o["taxType"] = text(taxType);
    o["taxCalcType"] = text(taxCalcType);
    o["taxCalcVal"] = taxCalcVal;
    o["itemTotal"] = itemTotal;
    o["taxableAmt"] = taxableAmt;
    o["taxAmt"] = taxAmt;
    const QDate d = addDate.date();
    o["addDate"] = QStringLiteral("%1-%2-%3")
                       .arg(d.year(), 4, 10, QLatin1Char('0'))
                       .arg(d.month(), 2, 10, QLatin1Char('0'))
                       .arg(d.day(), 2, 10, QLatin1Char('0'))
                       .toStdString();
    o["modDate"] = isoText(modDate).toStdString();
    o["status"] = text(status);
    o["bId"] = text(bId);
    return o;
}

ItemNote ItemNote::fromJson(const Json& j) {
    requireObject(j, "itemNotes");
    ItemNote n;
    n.noteId = reqInt(j, "noteId");
    n.noteEn = reqText(j, "noteEn");
    n.noteAr = reqText(j, "noteAr");
    n.noteType = reqText(j, "noteType");
    n.addOnitemId = reqText(j, "addOnitemId");
    n.addOnItemName = reqText(j, "addOnItemName");
    n.addOnItemNameAr = reqText(j, "addOnItemNameAr");
    n.addOnUnitId = reqText(j, "addOnUnitId");
    n.addOnUnitName = reqText(j, "addOnUnitName");
    n.addOnUnitNameAr = reqText(j, "addOnUnitNameAr");
    n.price = reqStrict(j, "price");
    n.quantity = reqStrict(j, "quantity");
    n.totalTax = reqStrict(j, "totalTax");
    n.itemTotal = reqStrict(j, "itemTotal");
    n.taxId = reqInt(j, "taxId");
    return n;
}

Json ItemNote::toJson() const {
    Json o = Json::object();
    o["noteId"] = noteId;
    o["noteEn"] = text(noteEn);
    o["noteAr"] = text(noteAr);
    o["noteType"] = text(noteType);
    o["addOnitemId"] = text(addOnitemId);
    o["addOnItemName"] = text(addOnItemName);
    o["addOnItemNameAr"] = text(addOnItemNameAr);
    o["addOnUnitId"] = text(addOnUnitId);
    o["addOnUnitName"] = text(addOnUnitName);
    o["addOnUnitNameAr"] = text(addOnUnitNameAr);
    o["price"] = price;
    o["quantity"] = quantity;
    o["totalTax"] = totalTax;
    o["itemTotal"] = itemTotal;
    o["taxId"] = taxId;
    return o;
}

OrderItemList OrderItemList::fromJson(const Json& j) {
    requireObject(j, "orderItemList");
    OrderItemList l;
    l.orderItemId = reqText(j, "orderItemId");
    l.itemId = reqText(j, "itemId");
    l.itemName = reqText(j, "itemName");
    l.itemPrintName = reqText(j, "itemPrintName");
    l.itemGlobalName = reqText(j, "itemGlobalName");
    l.itemGlobalPrintName = reqText(j, "itemGlobalPrintName");
    l.itemUnitPrice = reqNumber(j, "itemUnitPrice");
    l.purchaseCount = reqStrict(j, "purchaseCount");
    l.totalTax = reqNumber(j, "totalTax");
    l.itemTotal = reqNumber(j, "itemTotal");
    l.orderStatus = reqText(j, "orderStatus");
    l.paymentStatus = reqText(j, "paymentStatus");
    l.deliveryStatus = reqInt(j, "deliveryStatus");
    l.deliveryType = reqText(j, "deliveryType");
    l.paymentMode = reqText(j, "paymentMode");
    l.taxableAmount = reqStrict(j, "taxableAmount");
    l.unitId = reqText(j, "unitId");
    l.unitName = reqText(j, "unitName");
    l.symbolName = reqText(j, "symbolName");
    l.unitDesc = reqText(j, "unitDesc");
    l.unitGlobalName = reqText(j, "unitGlobalName");
    l.itemNotes = reqRecords<ItemNote>(j, "itemNotes");
    l.orderItemTaxes = reqRecords<OrderItemTax>(j, "orderItemTaxes");
    if (const auto it = j.find("returnedQty"); it != j.end() && it->is_number()) l.returnedQty = it->get<double>();
    return l;
}

Json OrderItemList::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = text(orderItemId);
    o["itemId"] = text(itemId);
    o["itemName"] = text(itemName);
    o["itemPrintName"] = text(itemPrintName);
    o["itemGlobalName"] = text(itemGlobalName);
    o["itemGlobalPrintName"] = text(itemGlobalPrintName);
    o["itemUnitPrice"] = itemUnitPrice;
    o["purchaseCount"] = purchaseCount;
    o["totalTax"] = totalTax;
    o["itemTotal"] = itemTotal;
    o["orderStatus"] = text(orderStatus);
    o["paymentStatus"] = text(paymentStatus);
    o["deliveryStatus"] = deliveryStatus;
    o["deliveryType"] = text(deliveryType);
    o["paymentMode"] = text(paymentMode);
    o["taxableAmount"] = taxableAmount;
    o["unitId"] = text(unitId);
    o["unitName"] = text(unitName);
    o["symbolName"] = text(symbolName);
    o["unitDesc"] = text(unitDesc);
    o["unitGlobalName"] = text(unitGlobalName);
    o["orderItemTaxes"] = listJson(orderItemTaxes);
    return o;
}

TaxDetail TaxDetail::fromJson(const Json& j) {
    requireObject(j, "taxDetails");
    TaxDetail x;
    x.taxName = reqText(j, "taxName");
    x.taxNameArabic = reqText(j, "taxNameArabic");
    x.taxCategoryCode = wire::text(j, "taxCategoryCode");
    x.totalSaleValue = reqNumber(j, "totalSaleValue");
    x.totalTaxableAmount = reqNumber(j, "totalTaxableAmount");
    x.totalTaxAmount = reqNumber(j, "totalTaxAmount");
    return x;
}

Json TaxDetail::toJson() const {
    Json o = Json::object();
    o["taxName"] = text(taxName);
    o["taxNameArabic"] = text(taxNameArabic);
    o["totalSaleValue"] = totalSaleValue;
    o["totalTaxableAmount"] = totalTaxableAmount;
    o["totalTaxAmount"] = totalTaxAmount;
    return o;
}

OrderSundry OrderSundry::fromJson(const Json& j) {
    requireObject(j, "orderSundries");
    OrderSundry s;
    s.percentage = reqStrict(j, "percentage");
    s.amount = reqStrict(j, "amount");
    s.billSundryName = reqText(j, "billSundryName");
    s.billSundryNameAr = reqText(j, "billSundryNameAr");
    s.billSundryId = reqInt(j, "billSundryId");
    s.sundryType = reqText(j, "sundryType");
    s.sundryCalcType = reqText(j, "sundryCalcType");
    reqStrict(j, "sundryCalcValue"); // checked, not kept
    return s;
}

Json OrderSundry::toJson() const {
    Json o = Json::object();
    o["percentage"] = percentage;
    o["amount"] = amount;
    o["billSundryName"] = text(billSundryName);
    o["billSundryNameAr"] = text(billSundryNameAr);
    return o;
}

DeliveryCompany DeliveryCompany::fromJson(const Json& j) {
    requireObject(j, "deliveryCompany");
    DeliveryCompany c;
    c.deliveryCompanyName = reqText(j, "deliveryCompanyName");
    c.deliveryCompanyNameAr = reqText(j, "deliveryCompanyNameAr");
    c.displayName = reqText(j, "displayName");
    c.displayNameAr = reqText(j, "displayNameAr");
    c.imgUrl = reqText(j, "imgUrl");
    return c;
}

Json DeliveryCompany::toJson() const {
    Json o = Json::object();
    o["deliveryCompanyName"] = text(deliveryCompanyName);
    o["deliveryCompanyNameAr"] = text(deliveryCompanyNameAr);
    o["displayName"] = text(displayName);
    o["displayNameAr"] = text(displayNameAr);
    o["imgUrl"] = text(imgUrl);
    return o;
}

PaymentSplit PaymentSplit::fromJson(const Json& j) {
    requireObject(j, "paymentSplits");
    PaymentSplit s;
    s.paySplitId = reqText(j, "paySplitId");
    s.debitCredit = reqText(j, "debitCredit");
    s.txnType = reqText(j, "txnType");
    s.paymentMode = reqText(j, "paymentMode");
    s.paymentAmount = reqNumber(j, "paymentAmount");
    s.pgChargeId = reqInt(j, "pgChargeId");
    s.charges = reqStrict(j, "charges");
    s.taxableAmount = reqNumber(j, "taxableAmount");
    s.taxAmount = reqNumber(j, "taxAmount");
    s.paymentBrand = wire::text(j, "paymentBrand");
    s.paymentBrandAr = wire::text(j, "paymentBrandAr");
    return s;
}

Json PaymentSplit::toJson() const {
    Json o = Json::object();
    o["paySplitId"] = text(paySplitId);
    o["debitCredit"] = text(debitCredit);
    o["txnType"] = text(txnType);
    o["paymentMode"] = text(paymentMode);
    o["paymentAmount"] = paymentAmount;
    o["pgChargeId"] = pgChargeId;
    o["charges"] = charges;
    o["taxableAmount"] = taxableAmount;
    o["taxAmount"] = taxAmount;
    return o;
}

PaymentDetails PaymentDetails::fromJson(const Json& j) {
    requireObject(j, "paymentDetails");
    PaymentDetails p;
    p.paymentId = reqText(j, "paymentId");
    reqText(j, "paymentType");
    p.txnType = reqText(j, "txnType");
    p.paymentMode = reqText(j, "paymentMode");
    p.paymentAmount = reqNumber(j, "paymentAmount");
    p.charges = reqStrict(j, "charges");
    reqText(j, "txnChannel");
    reqText(j, "txnChannelType");
    p.status = reqText(j, "status");
    reqText(j, "pgRefNo");
    if (wire::member(j, "paymentSplits")) p.paymentSplits = reqRecords<PaymentSplit>(j, "paymentSplits");
    return p;
}

} // namespace order_details_lite

using namespace order_details_lite;

OrderDetailsLiteModel OrderDetailsLiteModel::fromJson(const Json& j) {
    requireObject(j, "data");
    OrderDetailsLiteModel m;
    m.languageId = wire::integer(j, "languageId");
    m.orderId = wire::text(j, "orderId");
    m.invoiceId = wire::text(j, "invoiceId");
    m.orderStatus = wire::text(j, "orderStatus");
    wire::text(j, "modDate"); // a text or null; not kept
    m.paymentStatus = wire::text(j, "paymentStatus");
    m.deliveryStatus = wire::integer(j, "deliveryStatus");
    m.tokenNo = wire::text(j, "tokenNo");
    m.orderTime = wire::text(j, "orderTime");
    m.paymentMode = wire::text(j, "paymentMode");
    m.paymentType = wire::text(j, "paymentType");
    m.pointRedeemedAmount = optStrict(j, "pointRedeemedAmount");
    m.totalOrderAmt = wire::real(j, "totalOrderAmt");
    m.discountCalcType = wire::text(j, "discountCalcType");
    m.discountPerc = optStrict(j, "discountPerc");
    m.totalDiscountAmt = optStrict(j, "totalDiscountAmt");
    m.totalTaxableAmt = wire::real(j, "totalTaxableAmt");
    m.totalTaxAmt = wire::real(j, "totalTaxAmt");
    m.totalPayableAmt = wire::real(j, "totalPayableAmt");
    m.netCollectedAmt = optStrict(j, "netCollectedAmt");
    m.couponAmount = optStrict(j, "couponAmount");
    m.orderReadyTime = reqDate(j, "orderReadyTime");
    m.deliveryType = wire::text(j, "deliveryType");
    m.orderDeliveryTime = reqDate(j, "orderDeliveryTime");
    m.promoAmount = optStrict(j, "promoAmount");
    m.cashierName = wire::text(j, "cashierName");
    m.displayOrderId = wire::text(j, "displayOrderId");
    m.orderType = wire::text(j, "orderType");
    m.description = wire::text(j, "description");
    m.terminalName = wire::text(j, "terminalName");
    m.terminalGlobalName = wire::text(j, "terminalGlobalName");
    m.openClose = wire::text(j, "openClose");
    m.voucherSeriesCode = wire::integer(j, "voucherSeriesCode");
    m.terminalDescription = wire::text(j, "terminalDescription");
    m.terminalGlobalDescription = wire::text(j, "terminalGlobalDescription");
    m.terminalType = wire::text(j, "terminalType");
    m.tableName = wire::text(j, "tableName");
    m.seatingCapacity = wire::integer(j, "seatingCapacity");
    m.maxExpandableTo = wire::integer(j, "maxExpandableTo");
    m.occupancyFlag = wire::text(j, "occupancyFlag");
    // The payment is read only for a paid order.
    if (m.paymentStatus == QLatin1String("P") && wire::member(j, "paymentDetails"))
        m.paymentDetails = order_details_lite::PaymentDetails::fromJson(j["paymentDetails"]);
    if (wire::member(j, "deliveryCompany")) m.deliveryCompany = DeliveryCompany::fromJson(j["deliveryCompany"]);
    m.orderItemList = reqRecords<OrderItemList>(j, "orderItemList");
    m.orderSundries = reqRecords<OrderSundry>(j, "orderSundries");
    QList<Json> taxes;
    for (const Json& element : reqList(j, "sundryTaxes")) taxes.append(element);
    m.sundryTaxes = taxes;
    m.taxDetails = reqRecords<TaxDetail>(j, "taxDetails");
    return m;
}

Json OrderDetailsLiteModel::toJson() const {
    auto time = [](const std::optional<QDateTime>& d) { return d ? Json(isoText(*d).toStdString()) : Json(); };
    Json o = Json::object();
    o["languageId"] = n(languageId);
    o["orderId"] = t(orderId);
    o["invoiceId"] = t(invoiceId);
    o["orderStatus"] = t(orderStatus);
    o["paymentStatus"] = t(paymentStatus);
    o["deliveryStatus"] = n(deliveryStatus);
    o["tokenNo"] = t(tokenNo);
    o["paymentMode"] = t(paymentMode);
    o["paymentType"] = t(paymentType);
    o["totalOrderAmt"] = r(totalOrderAmt);
    o["discountCalcType"] = t(discountCalcType);
    o["discountPerc"] = r(discountPerc);
    o["totalDiscountAmt"] = r(totalDiscountAmt);
    o["totalTaxableAmt"] = r(totalTaxableAmt);
    o["totalTaxAmt"] = r(totalTaxAmt);
    o["totalPayableAmt"] = r(totalPayableAmt);
    o["netCollectedAmt"] = r(netCollectedAmt);
    o["couponAmount"] = r(couponAmount);
    o["orderReadyTime"] = time(orderReadyTime);
    o["deliveryType"] = t(deliveryType);
    o["orderDeliveryTime"] = time(orderDeliveryTime);
    o["promoAmount"] = r(promoAmount);
    o["cashierName"] = t(cashierName);
    o["displayOrderId"] = t(displayOrderId);
    o["orderType"] = t(orderType);
    o["description"] = t(description);
    o["terminalName"] = t(terminalName);
    o["terminalGlobalName"] = t(terminalGlobalName);
    o["openClose"] = t(openClose);
    o["voucherSeriesCode"] = n(voucherSeriesCode);
    o["terminalDescription"] = t(terminalDescription);
    o["terminalGlobalDescription"] = t(terminalGlobalDescription);
    o["terminalType"] = t(terminalType);
    o["tableName"] = t(tableName);
    o["seatingCapacity"] = n(seatingCapacity);
    o["maxExpandableTo"] = n(maxExpandableTo);
    o["occupancyFlag"] = t(occupancyFlag);
    o["orderItemList"] = orderItemList ? listJson(*orderItemList) : Json::array();
    Json taxes = Json::array();
    if (sundryTaxes)
        for (const Json& x : *sundryTaxes) taxes.push_back(x);
    o["sundryTaxes"] = taxes;
    o["taxDetails"] = taxDetails ? listJson(*taxDetails) : Json::array();
    return o;
}

// Conversions into the order record's own records.

OrderSundries OrderSundries::fromSundryDetail(const OrderSundry& sundry) {
    OrderSundries s;
    s.billSundryName = sundry.billSundryName;
    s.billSundryNameAr = sundry.billSundryNameAr;
    s.percentage = sundry.percentage;
    s.amount = sundry.amount;
    s.sundryCalcType = sundry.sundryCalcType;
    BillSundry bill;
    bill.billsSundryId = sundry.billSundryId;
    bill.sundryType = sundry.sundryType;
    s.billSundry = bill;
    return s;
}

TaxDetails TaxDetails::fromTaxDetail(const TaxDetail& tax) {
    TaxCategories category;
    category.taxName = tax.taxName;
    category.taxNameArabic = tax.taxNameArabic;
    category.taxCategoryCode = tax.taxCategoryCode;
    TaxDetails d;
    d.taxCategory = category;
    d.totalSaleValue = tax.totalSaleValue;
    d.totalTaxableAmount = tax.totalTaxableAmount;
    d.totalTaxAmount = tax.totalTaxAmount;
    d.displayTaxAmount = tax.totalTaxAmount;
    return d;
}

OrderPaymentSplitDetails OrderPaymentSplitDetails::fromSplit(const PaymentSplit& split) {
    MerchantPgChargeDetails charge;
    charge.paymentBrand = split.paymentBrand.value_or(QStringLiteral(""));
    charge.paymentBrandAr = split.paymentBrandAr.value_or(QStringLiteral(""));
    OrderPaymentSplitDetails d;
    d.paySplitId = split.paySplitId;
    d.debitCredit = split.debitCredit;
    d.txnType = split.txnType;
    d.paymentMode = split.paymentMode;
    d.paymentAmount = split.paymentAmount;
    d.pgChargeId = split.pgChargeId;
    d.charges = split.charges;
    d.taxableAmount = split.taxableAmount;
    d.taxAmount = split.taxAmount;
    d.merchantPgChargeDetails = charge;
    return d;
}

AdditionalNotes AdditionalNotes::fromItemNotes(const ItemNote& note) {
    AdditionalNotes a;
    a.additionalNoteId = note.noteId;
    a.noteEn = note.noteEn;
    a.noteAr = note.noteAr;
    a.noteType = note.noteType;
    a.addOnitemId = note.addOnitemId;
    a.addOnItemName = note.addOnItemName;
    a.addOnItemNameAr = note.addOnItemNameAr;
    a.addOnUnitName = note.addOnUnitName;
    a.addOnUnitNameAr = note.addOnUnitNameAr;
    a.price = note.price;
    a.quantity = note.quantity;
    a.itemTotal = note.itemTotal;
    TaxDetails tax;
    tax.totalTaxAmount = note.totalTax;
    tax.displayTaxAmount = round2(note.totalTax);
    a.taxDetails = QList<TaxDetails>{tax};
    return a;
}

OrderItems OrderItems::fromOrderItemList(const OrderItemList& lite) {
    OrderItems line;
    line.orderItemId = lite.orderItemId;
    line.itemId = lite.itemId;
    line.itemName = lite.itemName;
    line.unitId = lite.unitId;
    line.itemUnitPrice = plainNum(lite.itemUnitPrice);
    line.itemPrice = plainNum(lite.itemUnitPrice);
    line.purchaseCount = plainNum(lite.purchaseCount);
    line.totalTax = lite.totalTax;
    // The lite total already is the line's amount: no tax is added to it.
    line.itemTotal = lite.itemTotal;
    line.totalAmount = lite.itemTotal;
    line.orderStatus = lite.orderStatus;
    line.paymentStatus = lite.paymentStatus;
    line.deliveryType = lite.deliveryType;
    line.paymentMode = lite.paymentMode;
    line.deliveryStatus = QString::number(lite.deliveryStatus);
    line.taxableAmount = lite.taxableAmount;
    line.unit = lite.unitName;
    line.itemNamewithtAR = lite.itemGlobalName;
    line.itemNameUnittAR = lite.unitGlobalName;
    QList<TaxCategories> taxes;
    for (const OrderItemTax& tax : lite.orderItemTaxes) taxes.append(TaxCategories::fromOrderItemTax(tax));
    line.taxDetails = taxes;
    QList<AdditionalNotes> notes;
    for (const ItemNote& note : lite.itemNotes) notes.append(AdditionalNotes::fromItemNotes(note));
    line.itemNotes = notes;
    if (lite.returnedQty) line.returnedQty = *lite.returnedQty;
    line.isNoteAvailable = false;
    line.isAddonAvailable = false;
    line.addOntotal = 0.0;
    return line;
}
