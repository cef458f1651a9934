/*
 * Builds the JSON body of a return request, keeps the request as a box record, and decodes the
 * backend's reply to a saved return. The body is written by hand in the toJson methods, which
 * round the amounts on the way out; the box record follows the field tables instead. Nested lists
 * are stored through pairs of functions: a stored overload lays the members out by position and a
 * reader takes them back from the same positions, so the two must change together. The reply has
 * tables of its own, none of whose rows has a box number.
 */
#include "modules/sales/models/return_request_model.h"

#include "common/models/stored_members.h"
#include "modules/live_order/models/live_pending_order_list_model.h"
#include "utils/number_text.h"

namespace {

// Booked amounts: two decimals, 0.0 for none.
Json r2(const OptReal& v) { return round2(v.value_or(0.0)); }
// An amount in whole halalas (the builder gives the halalas charged; a
// record stored before may hold a binary remainder), the integer 0 for none.
Json orZero(const OptReal& v) { return v ? Json(round2(*v)) : Json(0); }

// An absent list leaves its key out of the object altogether, whereas a list that is present but
// empty still writes the key.
template <typename R> void putList(Json& o, const char* key, const OptList<R>& list) {
    if (list) o[key] = mj::listJson(*list);
}

using stored_members::member;
using stored_members::membersOf;
using stored_members::restoredList;

template <typename R, typename F> CrennValue storedList(const OptList<R>& list, F toStored) {
    return stored_members::list(list, toStored);
}

// The order of the members is the stored format: itemNote takes the price from position 2 and the
// quantity from position 3. A member inserted in the middle would make records already saved read
// one value as another.
CrennValue stored(const ItemNotesList& x) {
    return CrennValue(CrennList{x.orderNoteId, x.taxId, x.price, x.quantity, x.itemTotal});
}
ItemNotesList itemNote(const CrennList& v) {
    ItemNotesList x;
    x.orderNoteId = member(v, 0).as<QString>();
    x.taxId = member(v, 1).as<QString>();
    x.price = member(v, 2).as<double>();
    // The quantity is a whole number, unlike the price and the total beside it, so it is asked for
    // as qint64.
    x.quantity = member(v, 3).as<qint64>();
    x.itemTotal = member(v, 4).as<double>();
    return x;
}

// Three amounts are enough: the other keys that TaxDetailsReq::toJson writes are constants and
// need no storing.
CrennValue stored(const TaxDetailsReq& x) { return CrennValue(CrennList{x.itemTotal, x.taxableAmt, x.taxAmt}); }
TaxDetailsReq lineTax(const CrennList& v) {
    TaxDetailsReq x;
    x.itemTotal = member(v, 0).as<double>();
    x.taxableAmt = member(v, 1).as<double>();
    x.taxAmt = member(v, 2).as<double>();
    return x;
}

// Positions 6 and 12 hold lists of lists. A line with two notes and one tax has two five-member
// lists at position 6 and one three-member list at position 12. The overloads for notes and taxes
// must be declared above this one, because the lambdas here call them.
CrennValue stored(const ReturnItemsReq& x) {
    return CrennValue(CrennList{x.orderItemId, x.itemName, x.itemQty, x.returnQty, x.itemId, x.offlineOrderItemId,
                                storedList(x.itemNotes, [](const auto& e) { return stored(e); }), x.taxCalcType,
                                x.itemTotal, x.taxableAmt, x.unitPrice, x.taxAmt,
                                storedList(x.taxDetails, [](const auto& e) { return stored(e); })});
}
ReturnItemsReq returnLine(const CrennList& v) {
    // Quantities are kept as text in this model, so they are read back as text; only the amounts
    // at positions 8 to 11 are numbers.
    ReturnItemsReq x;
    x.orderItemId = member(v, 0).as<QString>();
    x.itemName = member(v, 1).as<QString>();
    x.itemQty = member(v, 2).as<QString>();
    x.returnQty = member(v, 3).as<QString>();
    x.itemId = member(v, 4).as<QString>();
    x.offlineOrderItemId = member(v, 5).as<QString>();
    // Each note is rebuilt by itemNote, the reverse of the overload that stored it; the taxes at
    // position 12 go through lineTax in the same way.
    x.itemNotes = restoredList<ItemNotesList>(member(v, 6), itemNote, "return line note");
    x.taxCalcType = member(v, 7).as<QString>();
    x.itemTotal = member(v, 8).as<double>();
    x.taxableAmt = member(v, 9).as<double>();
    x.unitPrice = member(v, 10).as<double>();
    x.taxAmt = member(v, 11).as<double>();
    x.taxDetails = restoredList<TaxDetailsReq>(member(v, 12), lineTax, "return line tax");
    return x;
}

// This is the tax summary of the whole return, with the category's names and codes, and not the
// three-amount tax of a single line. summaryTax reads the same eight positions.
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

// Allowances bring their own stored form. This overload only gives them the same name as the
// others, so that storeEach can handle them; the request's charges are of the same type and use it
// too.
CrennValue stored(const AllowancesList& x) { return x.toStored(); }
AllowancesList allowance(const CrennList& v) { return AllowancesList::fromStored(v); }

// The argument's type picks the overload. This has to stay below all the stored overloads it
// should reach: they sit in an unnamed namespace, where a later one would not be found for a type
// declared outside it.
auto storeEach = [](const auto& e) { return stored(e); };

} // namespace

// Price and total are rounded only here, on the way out: a held 11.499999999999998 is sent as
// 11.5, while the record itself keeps its value.
Json ItemNotesList::toJson() const {
    Json o = Json::object();
    o["orderNoteId"] = mj::t(orderNoteId);
    o["taxId"] = mj::t(taxId);
    o["price"] = orZero(price);
    o["quantity"] = mj::n(quantity);
    o["itemTotal"] = orZero(itemTotal);
    return o;
}

// The helpers differ for an amount that is not set: itemTotal is then sent as the integer 0, but
// taxableAmt and taxAmt as the decimal 0.0. Swapping one helper for the other changes the body.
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

// The unit price is not part of the body, though the stored form keeps it at position 10. The keys
// set to null are sent as null whatever the line holds.
Json ReturnItemsReq::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = nullptr;
    o["itemName"] = mj::t(itemName);
    o["itemQty"] = mj::t(itemQty);
    o["returnQty"] = mj::t(returnQty);
    o["itemId"] = mj::t(itemId);
    o["offlineOrderItemId"] = nullptr;
    o["taxCalcType"] = nullptr;
    o["itemTotal"] = r2(itemTotal);
    o["taxableAmt"] = r2(taxableAmt);
    o["taxAmt"] = r2(taxAmt);
    putList(o, "itemNotes", itemNotes);
    putList(o, "taxDetails", taxDetails);
    return o;
}

// Unset amounts become 0.0 here, while unset texts are passed on to mj::t without a default of
// their own.
Json TaxDetailReturnRequest::toJson() const {
    Json o = Json::object();
    o["taxableAmount"] = r2(taxableAmount);
    o["taxAmount"] = r2(taxAmount);
    o["taxCategoryId"] = mj::t(taxCategoryId);
    o["taxName"] = mj::t(taxName);
    o["taxNameAr"] = mj::t(taxNameAr);
    o["taxPerc"] = 0.0;
    o["taxType"] = mj::t(taxType);
    o["taxCategoryCode"] = mj::t(taxCategoryCode);
    return o;
}

Json ReturnInvoices::toJson() const {
    Json o = Json::object();
    o["invoiceNumber"] = mj::t(invoiceNumber);
    o["issueDate"] = mj::t(issueDate);
    return o;
}

// Unlike a return line, this form sends the order item ids it holds, and it carries no amounts or
// taxes.
Json Items::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = mj::t(orderItemId);
    o["itemName"] = mj::t(itemName);
    o["itemQty"] = mj::t(itemQty);
    o["returnQty"] = mj::t(returnQty);
    o["itemId"] = mj::t(itemId);
    o["offlineOrderItemId"] = mj::t(offlineOrderItemId);
    putList(o, "itemNotes", itemNotes);
    return o;
}

// What an unset member turns into is decided key by key, which is why the body is written out by
// hand and not by a table. The returnId is not sent; it is kept only in the box record.
Json ReturnRequestModel::toJson() const {
    Json o = Json::object();
    o["orderId"] = mj::t(orderId);
    o["reason"] = mj::t(reason);
    o["posShiftId"] = mj::t(posShiftId);
    o["terminalId"] = mj::t(terminalId);
    o["paymentMode"] = mj::t(paymentMode);
    o["creditAccount"] = mj::t(creditAccount);
    o["accountName"] = mj::t(accountName);
    // An unset flag is sent as false, so the key always carries a boolean.
    o["isOrderOffline"] = isOrderOffline.value_or(false);
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    o["languageId"] = mj::t(languageId);
    o["returnDate"] = mj::t(returnDate);
    o["displayOrderId"] = mj::t(displayOrderId);
    // An unset status is sent as "#"; a status that is set goes out unchanged.
    o["status"] = status ? mj::t(status) : Json("#");
    o["syncCount"] = mj::n(syncCount);
    // Unset is sent as 0, whereas the sync count above has no such default.
    o["statusCode"] = statusCode.value_or(0);
    o["zatcaApiMode"] = mj::t(zatcaApiMode);
    // An unset total does not become 0.0 as it would with r2: it goes to mj::r as it is, which
    // keeps "no allowances total" apart from a total of zero. The charge total follows the same
    // rule.
    o["allowanceTotal"] = allowanceTotal ? Json(round2(*allowanceTotal)) : mj::r(allowanceTotal);
    o["chargeTotal"] = chargeTotal ? Json(round2(*chargeTotal)) : mj::r(chargeTotal);
    o["merchantName"] = mj::t(merchantName);
    o["merchantCrNo"] = nullptr; // never sent
    o["merchantTinNo"] = mj::t(merchantTinNo);
    o["actutalDeliveryDate"] = mj::t(actutalDeliveryDate);
    o["latestDeliveryDate"] = mj::t(latestDeliveryDate);
    // Without an address the key is missing from the body and not null, as with the lists further
    // down.
    if (merchantAddress) o["merchantAddress"] = merchantAddress->toJson();
    o["lineExtensionAmount"] = r2(lineExtensionAmount);
    o["taxExclusiveAmount"] = r2(taxExclusiveAmount);
    o["taxInclusiveAmount"] = r2(taxInclusiveAmount);
    o["totalTaxAmt"] = r2(totalTax);
    o["totalTaxableAmt"] = r2(totalTaxableAmt);
    // The payable total uses orZero, so when it is unset it is the integer 0, while the unset
    // totals around it are 0.0.
    o["totalPayableAmt"] = orZero(totalPayableAmt);
    o["totalTax"] = r2(totalTax);
    o["netCollectedAmt"] = 0;
    // Each of these lists is optional by itself; a request with items but no return lines has
    // "items" and no "returnItems" key.
    putList(o, "allowancesList", allowancesList);
    putList(o, "chargesList", chargesList);
    putList(o, "taxDetails", taxDetails);
    putList(o, "returnInvoices", returnInvoices);
    putList(o, "items", items);
    putList(o, "returnItems", returnItems);
    return o;
}

namespace {

// The nested lists as the box keeps them: each element the list of its
// members (stored_members.h).
template <typename T> CrennValue storedEach(const OptList<T>& list) { return storedList(list, storeEach); }
// Allowances and charges share one element reader and differ only in the text handed to
// restoredList, so a change to the allowance layout affects both fields.
OptList<AllowancesList> allowancesFrom(const CrennValue& v) {
    return restoredList<AllowancesList>(v, allowance, "allowance");
}
OptList<AllowancesList> chargesFrom(const CrennValue& v) {
    return restoredList<AllowancesList>(v, allowance, "charge");
}
// returnLine restores the notes and taxes inside each line as well, so this one call rebuilds both
// levels.
OptList<ReturnItemsReq> returnLinesFrom(const CrennValue& v) {
    return restoredList<ReturnItemsReq>(v, returnLine, "return line");
}
OptList<TaxDetailReturnRequest> returnTaxesFrom(const CrennValue& v) {
    return restoredList<TaxDetailReturnRequest>(v, summaryTax, "return tax");
}
OptList<ReturnInvoices> invoicesFrom(const CrennValue& v) {
    return restoredList<ReturnInvoices>(v, invoice, "return invoice");
}
// Serves the notes of Items. The notes of a return line are read by the same itemNote, but from
// inside returnLine, so the note layout is shared by two places in the record.
OptList<ItemNotesList> itemNotesFrom(const CrennValue& v) {
    return restoredList<ItemNotesList>(v, itemNote, "item note");
}

// A box field holding a member in its stored form, made by toStored and read
// back by fromStored.
template <auto M, auto toStored, auto fromStored> struct StoredForm {
    using R = rt::detail::Owner<M>;
    // The member is converted while it is being written; the request in memory is not changed.
    static void write(BinaryWriter& w, const R& r) { w.write(toStored(r.*M)); }
    // The same conversion is needed for both kinds of field source, because the Ops entry holds a
    // separate function for each.
    static void readTaken(R& r, FieldsTaken& f, int n) { f.get(n, r.*M, fromStored); }
    static void readInOrder(R& r, FieldsInOrder& f, int n) { f.get(n, r.*M, fromStored); }
    // The first two entries are the JSON functions. They are null, so this form fits only rows
    // without a JSON name, such as those of the two tables below.
    static constexpr rt::Ops<R> ops{nullptr, nullptr, &write, &readTaken, &readInOrder};
};

} // namespace

// The box record only: the JSON form above has rules of its own.
const rt::Table<ReturnRequestModel>& ReturnRequestModel::fields() {
    using M = ReturnRequestModel;
    using F = rt::Row<M>;
    // The numbers, running from 0 to 39 without a gap, are the stored format: a new field takes
    // the next free number, and a used number keeps its member and kind. Items are stored as
    // records through their own table, while the other lists are kept as positional lists through
    // StoredForm. Rows hold the members as they are, before the rounding and defaults of toJson,
    // so an unset status is not stored as "#".
    static const rt::Field<M> rows[] = {
        F::text(nullptr, 0, &M::orderId),
        F::text(nullptr, 1, &M::reason),
        F::text(nullptr, 2, &M::posShiftId),
        F::text(nullptr, 3, &M::terminalId),
        F::text(nullptr, 4, &M::paymentMode),
        F::text(nullptr, 5, &M::creditAccount),
        F::text(nullptr, 6, &M::accountName),
        F::text(nullptr, 7, &M::languageId),
        F::boolean(nullptr, 8, &M::isOrderOffline),
        F::text(nullptr, 9, &M::displayOrderId),
        F::text(nullptr, 10, &M::companyCode),
        F::text(nullptr, 11, &M::branchCode),
        F::list<&M::items>(nullptr, 12),
        F::text(nullptr, 13, &M::status),
        F::integer(nullptr, 14, &M::syncCount),
        F::integer(nullptr, 15, &M::statusCode),
        // Records written before these fields existed simply lack them.
        F::text(nullptr, 16, &M::zatcaApiMode),
        F::text(nullptr, 17, &M::returnDate),
        F::text(nullptr, 18, &M::merchantName),
        F::text(nullptr, 19, &M::merchantCrNo),
        F::text(nullptr, 20, &M::merchantTinNo),
        F::text(nullptr, 21, &M::actutalDeliveryDate),
        F::text(nullptr, 22, &M::latestDeliveryDate),
        F::custom(
            nullptr, 23,
            StoredForm<&M::merchantAddress, &stored_members::address, &stored_members::addressFrom>::ops),
        F::real(nullptr, 24, &M::lineExtensionAmount),
        F::real(nullptr, 25, &M::taxExclusiveAmount),
        F::real(nullptr, 26, &M::taxInclusiveAmount),
        F::real(nullptr, 27, &M::totalTax),
        F::real(nullptr, 28, &M::totalTaxableAmt),
        F::real(nullptr, 29, &M::totalTaxAmt),
        F::real(nullptr, 30, &M::totalPayableAmt),
        F::real(nullptr, 31, &M::netCollectedAmt),
        F::custom(nullptr, 32,
                  StoredForm<&M::allowancesList, &storedEach<AllowancesList>, &allowancesFrom>::ops),
        F::custom(nullptr, 33,
                  StoredForm<&M::returnItems, &storedEach<ReturnItemsReq>, &returnLinesFrom>::ops),
        F::custom(nullptr, 34, StoredForm<&M::chargesList, &storedEach<AllowancesList>, &chargesFrom>::ops),
        F::custom(nullptr, 35,
                  StoredForm<&M::taxDetails, &storedEach<TaxDetailReturnRequest>, &returnTaxesFrom>::ops),
        F::custom(nullptr, 36,
                  StoredForm<&M::returnInvoices, &storedEach<ReturnInvoices>, &invoicesFrom>::ops),
        F::real(nullptr, 37, &M::allowanceTotal),
        F::real(nullptr, 38, &M::chargeTotal),
        F::text(nullptr, 39, &M::returnId),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<Items>& Items::fields() {
    using F = rt::Row<Items>;
    // Items has a table of its own because the request stores its items as records. Only the notes
    // inside an item use the positional form, in field 6.
    static const rt::Field<Items> rows[] = {
        F::text(nullptr, 0, &Items::orderItemId),
        F::text(nullptr, 1, &Items::itemName),
        F::text(nullptr, 2, &Items::itemQty),
        F::text(nullptr, 3, &Items::returnQty),
        F::text(nullptr, 4, &Items::itemId),
        F::text(nullptr, 5, &Items::offlineOrderItemId),
        F::custom(nullptr, 6, StoredForm<&Items::itemNotes, &storedEach<ItemNotesList>, &itemNotesFrom>::ops),
    };
    static const rt::Table<Items> table(rt::anyValue(), rows);
    return table;
}

namespace {

// A decimal amount of the reply: a whole number fails it.
template <auto M> void decimalMember(SaveReturnResponseModel& m, const Json& j, const char* key) {
    // The member is a template argument because readWith takes a plain function with no place for
    // extra data; each amount of the reply therefore gets its own instance.
    m.*M = mj::strictDecimal(j, key);
}
// Members whose kind is checked and whose value the till does not keep.
void checkDecimal(ReturnItems&, const Json& j, const char* key, unsigned) { (void)mj::strictDecimal(j, key); }
// Only the JSON reading exists. Rows using this must be read-only and have the number -1, since
// there is nothing to call for writing JSON or for the box.
constexpr rt::Ops<ReturnItems> kDecimal{&checkDecimal, nullptr, nullptr, nullptr, nullptr};

const rt::Table<ReturnItems>& returnItemFields() {
    using F = rt::Row<ReturnItems>;
    using R = ReturnItems;
    // Checked rows still matter although they keep nothing: a reply with the wrong kind of value
    // there fails the line. Of the amounts only itemTotal is kept; the quantity and the other two
    // are checked as decimals and dropped.
    static const rt::Field<R> rows[] = {
        F::checkText("itemId"),
        F::list<&R::itemNotes>("itemNotes", -1, rt::Objects | rt::ReadOnly),
        F::custom("returnQty", -1, kDecimal, rt::ReadOnly),
        F::custom("itemAmount", -1, kDecimal, rt::ReadOnly),
        F::custom("taxAmount", -1, kDecimal, rt::ReadOnly),
        F::real("itemTotal", -1, &R::itemTotal),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::checkRecord<live_pending_order_list_model::ItemDetails>("itemDetails"),
        F::checkRecord<live_pending_order_list_model::UnitDetails>("unitDetails"),
        F::checkText("offlineOrderItemId"),
        F::checkText("bid"),
    };
    static const rt::Table<R> table(rt::notObject("returnItems: "), rows);
    return table;
}

const rt::Table<SaveReturnResponseModel>& savedReturnFields() {
    using F = rt::Row<SaveReturnResponseModel>;
    using M = SaveReturnResponseModel;
    // The four amounts go through the strict reader, so 5.0 passes where 5 fails. The read-only
    // flag on "returnItems" is what keeps the lines out of toJson, which uses this same table.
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

// The table is private to this unit, so this method is the way for other code to decode a single
// returned line.
ReturnItems ReturnItems::fromJson(const Json& j) { return rt::fromJson(returnItemFields(), j); }

// Decoding fills memory only: with every row numbered -1, nothing of the reply can reach a box
// through this table.
SaveReturnResponseModel SaveReturnResponseModel::fromJson(const Json& j) { return rt::fromJson(savedReturnFields(), j); }

// The lines are left out.
Json SaveReturnResponseModel::toJson() const { return rt::toJson(savedReturnFields(), *this); }
