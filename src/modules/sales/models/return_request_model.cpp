#include "modules/sales/models/return_request_model.h"

#include "common/models/stored_members.h"
#include "utils/number_text.h"

using namespace mj;

namespace {

// Booked amounts: two decimals, 0.0 for none.
Json r2(const OptReal& v) { return round2(v.value_or(0.0)); }
// An amount as it is, the integer 0 for none.
Json orZero(const OptReal& v) { return v ? Json(*v) : Json(0); }

template <typename R> void putList(Json& o, const char* key, const OptList<R>& list) {
    if (list) o[key] = listJson(*list);
}

using stored_members::member;
using stored_members::membersOf;
using stored_members::restoredList;

template <typename R, typename F> CrennValue storedList(const OptList<R>& list, F toStored) {
    return stored_members::list(list, toStored);
}

CrennValue stored(const ItemNotesList& x) {
    return CrennValue(CrennList{x.orderNoteId, x.taxId, x.price, x.quantity, x.itemTotal});
}
ItemNotesList itemNote(const CrennList& v) {
    ItemNotesList x;
    x.orderNoteId = member(v, 0).as<QString>();
    x.taxId = member(v, 1).as<QString>();
    x.price = member(v, 2).as<double>();
    x.quantity = member(v, 3).as<qint64>();
    x.itemTotal = member(v, 4).as<double>();
    return x;
}

CrennValue stored(const TaxDetailsReq& x) { return CrennValue(CrennList{x.itemTotal, x.taxableAmt, x.taxAmt}); }
TaxDetailsReq lineTax(const CrennList& v) {
    TaxDetailsReq x;
    x.itemTotal = member(v, 0).as<double>();
    x.taxableAmt = member(v, 1).as<double>();
    x.taxAmt = member(v, 2).as<double>();
    return x;
}

CrennValue stored(const ReturnItemsReq& x) {
    return CrennValue(CrennList{x.orderItemId, x.itemName, x.itemQty, x.returnQty, x.itemId, x.offlineOrderItemId,
                                storedList(x.itemNotes, [](const auto& e) { return stored(e); }), x.taxCalcType,
                                x.itemTotal, x.taxableAmt, x.unitPrice, x.taxAmt,
                                storedList(x.taxDetails, [](const auto& e) { return stored(e); })});
}
ReturnItemsReq returnLine(const CrennList& v) {
    ReturnItemsReq x;
    x.orderItemId = member(v, 0).as<QString>();
    x.itemName = member(v, 1).as<QString>();
    x.itemQty = member(v, 2).as<QString>();
    x.returnQty = member(v, 3).as<QString>();
    x.itemId = member(v, 4).as<QString>();
    x.offlineOrderItemId = member(v, 5).as<QString>();
    x.itemNotes = restoredList<ItemNotesList>(member(v, 6), itemNote, "return line note");
    x.taxCalcType = member(v, 7).as<QString>();
    x.itemTotal = member(v, 8).as<double>();
    x.taxableAmt = member(v, 9).as<double>();
    x.unitPrice = member(v, 10).as<double>();
    x.taxAmt = member(v, 11).as<double>();
    x.taxDetails = restoredList<TaxDetailsReq>(member(v, 12), lineTax, "return line tax");
    return x;
}

CrennValue stored(const TaxDetailReturnRequest& x) {
    return CrennValue(CrennList{x.taxableAmount, x.taxAmount, x.taxCategoryId, x.taxName, x.taxNameAr, x.taxPerc,
                                x.taxType, x.taxCategoryCode});
}
TaxDetailReturnRequest summaryTax(const CrennList& v) {
    TaxDetailReturnRequest x;
    x.taxableAmount = member(v, 0).as<double>();
    x.taxAmount = member(v, 1).as<double>();
    x.taxCategoryId = member(v, 2).as<QString>();
    x.taxName = member(v, 3).as<QString>();
    x.taxNameAr = member(v, 4).as<QString>();
    x.taxPerc = member(v, 5).as<double>();
    x.taxType = member(v, 6).as<QString>();
    x.taxCategoryCode = member(v, 7).as<QString>();
    return x;
}

CrennValue stored(const ReturnInvoices& x) { return CrennValue(CrennList{x.invoiceNumber, x.issueDate}); }
ReturnInvoices invoice(const CrennList& v) {
    ReturnInvoices x;
    x.invoiceNumber = member(v, 0).as<QString>();
    x.issueDate = member(v, 1).as<QString>();
    return x;
}

CrennValue stored(const AllowancesList& x) { return x.toStored(); }
AllowancesList allowance(const CrennList& v) { return AllowancesList::fromStored(v); }

auto storeEach = [](const auto& e) { return stored(e); };

} // namespace

Json ItemNotesList::toJson() const {
    Json o = Json::object();
    o["orderNoteId"] = t(orderNoteId);
    o["taxId"] = t(taxId);
    o["price"] = orZero(price);
    o["quantity"] = n(quantity);
    o["itemTotal"] = orZero(itemTotal);
    return o;
}

Json TaxDetailsReq::toJson() const {
    Json o = Json::object();
    o["taxCalcType"] = nullptr;
    o["itemTotal"] = orZero(itemTotal);
    o["taxableAmt"] = r2(taxableAmt);
    o["taxAmt"] = r2(taxAmt);
    o["taxName"] = nullptr;
    o["taxNameArabic"] = "";
    o["taxType"] = nullptr;
    o["taxCategoryCode"] = nullptr;
    o["taxPercentage"] = 0.0;
    return o;
}

Json ReturnItemsReq::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = nullptr;
    o["itemName"] = t(itemName);
    o["itemQty"] = t(itemQty);
    o["returnQty"] = t(returnQty);
    o["itemId"] = t(itemId);
    o["offlineOrderItemId"] = nullptr;
    o["taxCalcType"] = nullptr;
    o["itemTotal"] = r2(itemTotal);
    o["taxableAmt"] = r2(taxableAmt);
    o["taxAmt"] = r2(taxAmt);
    putList(o, "itemNotes", itemNotes);
    putList(o, "taxDetails", taxDetails);
    return o;
}

Json TaxDetailReturnRequest::toJson() const {
    Json o = Json::object();
    o["taxableAmount"] = r2(taxableAmount);
    o["taxAmount"] = r2(taxAmount);
    o["taxCategoryId"] = t(taxCategoryId);
    o["taxName"] = t(taxName);
    o["taxNameAr"] = t(taxNameAr);
    o["taxPerc"] = 0.0;
    o["taxType"] = t(taxType);
    o["taxCategoryCode"] = t(taxCategoryCode);
    return o;
}

Json ReturnInvoices::toJson() const {
    Json o = Json::object();
    o["invoiceNumber"] = t(invoiceNumber);
    o["issueDate"] = t(issueDate);
    return o;
}

Json Items::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = t(orderItemId);
    o["itemName"] = t(itemName);
    o["itemQty"] = t(itemQty);
    o["returnQty"] = t(returnQty);
    o["itemId"] = t(itemId);
    o["offlineOrderItemId"] = t(offlineOrderItemId);
    putList(o, "itemNotes", itemNotes);
    return o;
}

Json ReturnRequestModel::toJson() const {
    Json o = Json::object();
    o["orderId"] = t(orderId);
    o["reason"] = t(reason);
    o["posShiftId"] = t(posShiftId);
    o["terminalId"] = t(terminalId);
    o["paymentMode"] = t(paymentMode);
    o["creditAccount"] = t(creditAccount);
    o["accountName"] = t(accountName);
    o["isOrderOffline"] = isOrderOffline.value_or(false);
    o["companyCode"] = t(companyCode);
    o["branchCode"] = t(branchCode);
    o["languageId"] = t(languageId);
    o["returnDate"] = t(returnDate);
    o["displayOrderId"] = t(displayOrderId);
    o["status"] = status ? t(status) : Json("#");
    o["syncCount"] = n(syncCount);
    o["statusCode"] = statusCode.value_or(0);
    o["zatcaApiMode"] = t(zatcaApiMode);
    o["allowanceTotal"] = r(allowanceTotal);
    o["chargeTotal"] = r(chargeTotal);
    o["merchantName"] = t(merchantName);
    o["merchantCrNo"] = nullptr; // never sent
    o["merchantTinNo"] = t(merchantTinNo);
    o["actutalDeliveryDate"] = t(actutalDeliveryDate);
    o["latestDeliveryDate"] = t(latestDeliveryDate);
    if (merchantAddress) o["merchantAddress"] = merchantAddress->toJson();
    o["lineExtensionAmount"] = r2(lineExtensionAmount);
    o["taxExclusiveAmount"] = r2(taxExclusiveAmount);
    o["taxInclusiveAmount"] = r2(taxInclusiveAmount);
    o["totalTaxAmt"] = r2(totalTax);
    o["totalTaxableAmt"] = r2(totalTaxableAmt);
    o["totalPayableAmt"] = orZero(totalPayableAmt);
    o["totalTax"] = r2(totalTax);
    o["netCollectedAmt"] = 0;
    putList(o, "allowancesList", allowancesList);
    putList(o, "chargesList", chargesList);
    putList(o, "taxDetails", taxDetails);
    putList(o, "returnInvoices", returnInvoices);
    putList(o, "items", items);
    putList(o, "returnItems", returnItems);
    return o;
}

ReturnRequestModel ReturnRequestModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    ReturnRequestModel m;
    m.orderId = f[0].as<QString>();
    m.reason = f[1].as<QString>();
    m.posShiftId = f[2].as<QString>();
    m.terminalId = f[3].as<QString>();
    m.paymentMode = f[4].as<QString>();
    m.creditAccount = f[5].as<QString>();
    m.accountName = f[6].as<QString>();
    m.languageId = f[7].as<QString>();
    m.isOrderOffline = f[8].as<bool>();
    m.displayOrderId = f[9].as<QString>();
    m.companyCode = f[10].as<QString>();
    m.branchCode = f[11].as<QString>();
    m.items = rec::listOf<Items>(f[12]);
    m.status = f[13].as<QString>();
    m.syncCount = f[14].as<qint64>();
    m.statusCode = f[15].as<qint64>();
    // Records written before these fields existed simply lack them.
    m.zatcaApiMode = f[16].as<QString>();
    m.returnDate = f[17].as<QString>();
    m.merchantName = f[18].as<QString>();
    m.merchantCrNo = f[19].as<QString>();
    m.merchantTinNo = f[20].as<QString>();
    m.actutalDeliveryDate = f[21].as<QString>();
    m.latestDeliveryDate = f[22].as<QString>();
    m.merchantAddress = stored_members::addressFrom(f[23]);
    m.lineExtensionAmount = f[24].as<double>();
    m.taxExclusiveAmount = f[25].as<double>();
    m.taxInclusiveAmount = f[26].as<double>();
    m.totalTax = f[27].as<double>();
    m.totalTaxableAmt = f[28].as<double>();
    m.totalTaxAmt = f[29].as<double>();
    m.totalPayableAmt = f[30].as<double>();
    m.netCollectedAmt = f[31].as<double>();
    m.allowancesList = restoredList<AllowancesList>(f[32], allowance, "allowance");
    m.returnItems = restoredList<ReturnItemsReq>(f[33], returnLine, "return line");
    m.chargesList = restoredList<AllowancesList>(f[34], allowance, "charge");
    m.taxDetails = restoredList<TaxDetailReturnRequest>(f[35], summaryTax, "return tax");
    m.returnInvoices = restoredList<ReturnInvoices>(f[36], invoice, "return invoice");
    m.allowanceTotal = f[37].as<double>();
    m.chargeTotal = f[38].as<double>();
    m.returnId = f[39].as<QString>();
    return m;
}

void ReturnRequestModelAdapter::writeValue(BinaryWriter& w, const ReturnRequestModel& m) const {
    w.writeByte(40);
    rec::field(w, 0, m.orderId);
    rec::field(w, 1, m.reason);
    rec::field(w, 2, m.posShiftId);
    rec::field(w, 3, m.terminalId);
    rec::field(w, 4, m.paymentMode);
    rec::field(w, 5, m.creditAccount);
    rec::field(w, 6, m.accountName);
    rec::field(w, 7, m.languageId);
    rec::field(w, 8, m.isOrderOffline);
    rec::field(w, 9, m.displayOrderId);
    rec::field(w, 10, m.companyCode);
    rec::field(w, 11, m.branchCode);
    rec::field(w, 12, rec::listValue(m.items));
    rec::field(w, 13, m.status);
    rec::field(w, 14, m.syncCount);
    rec::field(w, 15, m.statusCode);
    rec::field(w, 16, m.zatcaApiMode);
    rec::field(w, 17, m.returnDate);
    rec::field(w, 18, m.merchantName);
    rec::field(w, 19, m.merchantCrNo);
    rec::field(w, 20, m.merchantTinNo);
    rec::field(w, 21, m.actutalDeliveryDate);
    rec::field(w, 22, m.latestDeliveryDate);
    rec::field(w, 23, stored_members::address(m.merchantAddress));
    rec::field(w, 24, m.lineExtensionAmount);
    rec::field(w, 25, m.taxExclusiveAmount);
    rec::field(w, 26, m.taxInclusiveAmount);
    rec::field(w, 27, m.totalTax);
    rec::field(w, 28, m.totalTaxableAmt);
    rec::field(w, 29, m.totalTaxAmt);
    rec::field(w, 30, m.totalPayableAmt);
    rec::field(w, 31, m.netCollectedAmt);
    rec::field(w, 32, storedList(m.allowancesList, storeEach));
    rec::field(w, 33, storedList(m.returnItems, storeEach));
    rec::field(w, 34, storedList(m.chargesList, storeEach));
    rec::field(w, 35, storedList(m.taxDetails, storeEach));
    rec::field(w, 36, storedList(m.returnInvoices, storeEach));
    rec::field(w, 37, m.allowanceTotal);
    rec::field(w, 38, m.chargeTotal);
    rec::field(w, 39, m.returnId);
}

Items ItemsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    Items x;
    x.orderItemId = f[0].as<QString>();
    x.itemName = f[1].as<QString>();
    x.itemQty = f[2].as<QString>();
    x.returnQty = f[3].as<QString>();
    x.itemId = f[4].as<QString>();
    x.offlineOrderItemId = f[5].as<QString>();
    x.itemNotes = restoredList<ItemNotesList>(f[6], itemNote, "item note");
    return x;
}

void ItemsAdapter::writeValue(BinaryWriter& w, const Items& x) const {
    w.writeByte(7);
    rec::field(w, 0, x.orderItemId);
    rec::field(w, 1, x.itemName);
    rec::field(w, 2, x.itemQty);
    rec::field(w, 3, x.returnQty);
    rec::field(w, 4, x.itemId);
    rec::field(w, 5, x.offlineOrderItemId);
    rec::field(w, 6, storedList(x.itemNotes, storeEach));
}

namespace {

// A decimal amount of the reply: a whole number fails it.
template <auto M> void decimalMember(SaveReturnResponseModel& m, const Json& j, const char* key) {
    m.*M = strictDecimal(j, key);
}
// Members whose kind is checked and whose value the till does not keep.
void checkDecimal(ReturnItems&, const Json& j, const char* key, unsigned) { (void)strictDecimal(j, key); }
void checkObject(ReturnItems&, const Json& j, const char* key, unsigned) { (void)wire::object(j, key); }
constexpr rt::Ops<ReturnItems> kDecimal{&checkDecimal, nullptr, nullptr, nullptr, nullptr};
constexpr rt::Ops<ReturnItems> kObject{&checkObject, nullptr, nullptr, nullptr, nullptr};

// The notes as received, each an object.
void readNotes(ReturnItems& x, const Json& j, const char* key, unsigned) {
    const Json* notes = wire::list(j, key);
    if (!notes) return;
    QList<Json> kept;
    for (const Json& note : *notes) {
        requireObject(note, key);
        kept.append(note);
    }
    x.itemNotes = kept;
}
constexpr rt::Ops<ReturnItems> kNotes{&readNotes, nullptr, nullptr, nullptr, nullptr};

const rt::Table<ReturnItems>& returnItemFields() {
    using F = rt::Row<ReturnItems>;
    using R = ReturnItems;
    static const rt::Field<R> rows[] = {
        F::checkText("itemId"),
        F::custom("itemNotes", -1, kNotes, rt::ReadOnly),
        F::custom("returnQty", -1, kDecimal, rt::ReadOnly),
        F::custom("itemAmount", -1, kDecimal, rt::ReadOnly),
        F::custom("taxAmount", -1, kDecimal, rt::ReadOnly),
        F::real("itemTotal", -1, &R::itemTotal),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::custom("itemDetails", -1, kObject, rt::ReadOnly),
        F::custom("unitDetails", -1, kObject, rt::ReadOnly),
        F::checkText("offlineOrderItemId"),
        F::checkText("bid"),
    };
    static const rt::Table<R> table(rt::notObject("returnItems: "), rows);
    return table;
}

const rt::Table<SaveReturnResponseModel>& savedReturnFields() {
    using F = rt::Row<SaveReturnResponseModel>;
    using M = SaveReturnResponseModel;
    static const rt::Field<M> rows[] = {
        F::text("returnId", -1, &M::returnId),
        F::readWith<&M::itemAmount, decimalMember<&M::itemAmount>>("itemAmount", -1),
        F::readWith<&M::taxAmount, decimalMember<&M::taxAmount>>("taxAmount", -1),
        F::readWith<&M::totalAmount, decimalMember<&M::totalAmount>>("totalAmount", -1),
        F::readWith<&M::totalDiscountAmt, decimalMember<&M::totalDiscountAmt>>("totalDiscountAmt", -1),
        F::text("status", -1, &M::status),
        F::text("reason", -1, &M::reason),
        F::text("paymentMode", -1, &M::paymentMode),
        F::text("cashierId", -1, &M::cashierId),
        F::text("creditAccount", -1, &M::creditAccount),
        F::text("voucherNo", -1, &M::voucherNo),
        F::text("posShiftId", -1, &M::posShiftId),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::list<&M::returnItems>("returnItems", -1, rt::Objects | rt::ReadOnly),
        F::text("bid", -1, &M::bid),
    };
    static const rt::Table<M> table(rt::notObject("data: "), rows);
    return table;
}

} // namespace

ReturnItems ReturnItems::fromJson(const Json& j) { return rt::fromJson(returnItemFields(), j); }

SaveReturnResponseModel SaveReturnResponseModel::fromJson(const Json& j) { return rt::fromJson(savedReturnFields(), j); }

// The lines are left out.
Json SaveReturnResponseModel::toJson() const { return rt::toJson(savedReturnFields(), *this); }
