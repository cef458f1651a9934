/*
 * Builds the JSON bodies of the payment call and stores the same model as a box record. For a
 * body, a public method hands one of four key lists to body(), which walks it and lets requestPut
 * write each member from the model. The box record does not use those lists: fields() ties each
 * member to a field number, and members with nested data pass through pairs of functions that turn
 * them into plain lists and back. Such a pair shares nothing but the order of positions, so both
 * halves must change together.
 */
#include "modules/payment/models/payment_request_model.h"

#include "common/models/order_money.h"
#include "common/models/stored_members.h"
#include "utils/number_text.h"

#include <span>

namespace {

// None becomes JSON null, so the member still appears in the body. An empty text is kept as "",
// unlike in textOrHash.
Json text(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(); }
// An absent text reference goes out as "#".
Json textOrHash(const OptText& v) {
    // Both none and "" give "#" here, because the model may hold either when there is no promo or
    // coupon.
    return v && !v->isEmpty() ? Json(wire::toStd(*v)) : Json("#");
}
// Whole halalas as a JSON number, by the one money rule; none gives zero of
// the kind given.
Json twoDecimals(const OptReal& v, const Json& none) { return v ? Json(order_money::wire(*v)) : none; }
// An empty list gives an empty array. Whether a list that is none becomes null or is left out is
// decided by the caller, before this is called.
template <typename R> Json listJson(const QList<R>& list) {
    Json out = Json::array();
    for (const R& element : list) out.push_back(element.toJson());
    return out;
}

// The members a body may carry; each body lists them in its own order.
enum class Key {
    // Two pairs write the same JSON name in different ways: CreditorAccount with
    // CreditorAccountOrHash, and NetCollectedRounded with NetCollected. A body list should hold
    // one of a pair at most, since the later key would overwrite the earlier one. A new member
    // needs a key here, a case in requestPut, a place in the lists that send it and a new count in
    // the static_assert.
    TxnRefNo, PgChargeId, CreditorAccount, CreditorAccountOrHash, PaymentMode, NetCollectedRounded, NetCollected,
    CouponBarcode, DiscountCalcType, TxnChannel, PromoId, CouponId, DiscountPerc, TotalDiscountAmt, PaymentType,
    LanguageId, PosTerminalId, DenominationDetails, CounterCustId, MerchantName, MerchantCrNo, MerchantTinNo,
    ZatcaApiMode, CompanyCodeEncStr, BranchCodeEncStr, MerchantAddress, LineExtensionAmount, TaxExclusiveAmount,
    TaxInclusiveAmount, TotalTax, TxnChannelType, CompanyCode, BranchCode, DisplayOrderId, TotalTaxAmount,
    TotalTaxableAmount, IsOrderOffline, OrderPaymentSplit, SocketCustId, PointsRedeem, CounterCustMobile,
    TaxDetails, OrderItemList, AllowancesList, ChargesList, AllowanceTotal, ChargeTotal,
};

// Writes the member for one key into o. Most cases always write something, with null, "#", "0" or
// a zero standing for none; only the four list cases near the end may leave o untouched. The
// switch has no default, so a compiler that warns about unhandled enum values can point out a key
// without a case.
void requestPut(Json& o, Key key, const PaymentRequestModel& m, const QString& socketCustId) {
    switch (key) {
    case Key::TxnRefNo: o["txnRefNo"] = text(m.txnRefNo); break;
    case Key::PgChargeId: o["pgChargeId"] = text(m.pgChargeId); break;
    case Key::CreditorAccount: o["creditorAccount"] = text(m.creditorAccount); break;
    // Only none turns into "#" here; an empty account goes out as "", unlike the promo and coupon
    // members that use textOrHash.
    case Key::CreditorAccountOrHash: o["creditorAccount"] = m.creditorAccount ? text(m.creditorAccount) : Json("#"); break;
    case Key::PaymentMode: o["paymentMode"] = text(m.paymentMode); break;
    // The cash body sends the received amount through the money rule, while the other bodies use
    // the next key and send the double as it stands.
    case Key::NetCollectedRounded: o["netCollectedAmount"] = order_money::wire(m.amountReceived); break;
    case Key::NetCollected: o["netCollectedAmount"] = m.amountReceived; break;
    case Key::CouponBarcode: o["couponBarcode"] = textOrHash(m.couponBarcode); break;
    case Key::DiscountCalcType: o["discountCalcType"] = text(m.discountCalcType); break;
    case Key::TxnChannel: o["txnChannel"] = text(m.txnChannel); break;
    case Key::PromoId: o["promoId"] = textOrHash(m.promoId); break;
    case Key::CouponId: o["couponId"] = textOrHash(m.couponId); break;
    case Key::DiscountPerc: o["discountPerc"] = text(m.discountPerc); break;
    case Key::TotalDiscountAmt: o["totalDiscountAmt"] = text(m.totalDiscountAmt); break;
    case Key::PaymentType: o["paymentType"] = text(m.paymentType); break;
    case Key::LanguageId: o["languageId"] = text(m.languageId); break;
    case Key::PosTerminalId: o["posTerminalId"] = text(m.posTerminalId); break;
    // Always an empty array, whatever the model holds.
    case Key::DenominationDetails: o["denominationDetails"] = Json::array(); break;
    case Key::CounterCustId: o["counterCustId"] = text(m.counterCustId); break;
    case Key::MerchantName: o["merchantName"] = text(m.merchantName); break;
    // The model has no member for this, so the name goes out with null in all four bodies.
    case Key::MerchantCrNo: o["merchantCrNo"] = nullptr; break;
    case Key::MerchantTinNo: o["merchantTinNo"] = text(m.merchantTinNo); break;
    case Key::ZatcaApiMode: o["zatcaApiMode"] = text(m.zatcaApiMode); break;
    case Key::CompanyCodeEncStr: o["companyCodeEncStr"] = text(m.companyCodeEncStr); break;
    case Key::BranchCodeEncStr: o["branchCodeEncStr"] = text(m.branchCodeEncStr); break;
    case Key::MerchantAddress: o["merchantAddress"] = m.merchantAddress ? m.merchantAddress->toJson() : Json(); break;
    // The fallback here is the integer 0, while the other totals fall back to 0.0. The two can be
    // written differently in the JSON text, so the kinds should not be merged without need.
    case Key::LineExtensionAmount: o["lineExtensionAmount"] = twoDecimals(m.lineExtensionAmount, Json(0)); break;
    case Key::TaxExclusiveAmount: o["taxExclusiveAmount"] = twoDecimals(m.taxExclusiveAmount, Json(0.0)); break;
    case Key::TaxInclusiveAmount: o["taxInclusiveAmount"] = twoDecimals(m.taxInclusiveAmount, Json(0.0)); break;
    case Key::TotalTax: o["totalTax"] = twoDecimals(m.totalTax, Json(0.0)); break;
    case Key::TxnChannelType: o["txnChannelType"] = text(m.txnChannelType); break;
    case Key::CompanyCode: o["companyCode"] = text(m.companyCode); break;
    case Key::BranchCode: o["branchCode"] = text(m.branchCode); break;
    case Key::DisplayOrderId: o["displayOrderId"] = text(m.displayOrderId); break;
    case Key::TotalTaxAmount: o["totalTaxAmount"] = twoDecimals(m.totalTaxAmount, Json(0.0)); break;
    case Key::TotalTaxableAmount: o["totalTaxableAmount"] = twoDecimals(m.totalTaxableAmount, Json(0.0)); break;
    case Key::IsOrderOffline: o["isOrderOffline"] = m.isOrderOffline ? Json(*m.isOrderOffline) : Json(); break;
    // Without parts the member is sent as null, not left out as the tax, line and sundry lists
    // below are.
    case Key::OrderPaymentSplit:
        o["orderPaymentSplit"] = m.orderPaymentSplit ? listJson(*m.orderPaymentSplit) : Json();
        break;
    // The one value that comes from the caller and not from the model, which is why it is passed
    // down through body().
    case Key::SocketCustId: o["socketCustId"] = wire::toStd(socketCustId); break;
    case Key::PointsRedeem: o["pointsRedeem"] = m.pointsRedeem; break;
    // None gives "0", but an empty number stays "".
    case Key::CounterCustMobile: o["counterCustMobile"] = m.mobileNo ? text(m.mobileNo) : Json("0"); break;
    // This list and the next three are left out of the body when they are none. A list that is
    // present but empty still goes out as [].
    case Key::TaxDetails:
        if (m.taxDetails) o["taxDetails"] = listJson(*m.taxDetails);
        break;
    case Key::OrderItemList:
        if (m.orderItemList) o["orderItemList"] = listJson(*m.orderItemList);
        break;
    case Key::AllowancesList:
        if (m.allowancesList) o["allowancesList"] = listJson(*m.allowancesList);
        break;
    case Key::ChargesList:
        if (m.chargesList) o["chargesList"] = listJson(*m.chargesList);
        break;
    case Key::AllowanceTotal: o["allowanceTotal"] = text(m.allowanceTotal); break;
    case Key::ChargeTotal: o["chargeTotal"] = text(m.chargeTotal); break;
    }
}

// Starts from an object, so even a body without members would be {} and not null. The result can
// have fewer members than there are keys: the credit list has 34 keys, and with its four optional
// lists all none the body has 30 members.
Json body(std::span<const Key> keys, const PaymentRequestModel& m, const QString& socketCustId) {
    Json o = Json::object();
    for (Key key : keys) requestPut(o, key, m, socketCustId);
    return o;
}

using K = Key;

// The only body with the language id, the two encoded code strings and the six e-invoice totals,
// and the only one that rounds the received amount. It carries no charge id, creditor account or
// split parts.
constexpr Key kRequestCash[] = {
    K::TxnRefNo, K::PaymentMode, K::NetCollectedRounded, K::CouponBarcode, K::PromoId, K::CouponId,
    K::DiscountCalcType, K::DiscountPerc, K::TotalDiscountAmt, K::PaymentType, K::LanguageId, K::PosTerminalId,
    K::DenominationDetails, K::CounterCustId, K::MerchantName, K::MerchantCrNo, K::MerchantTinNo, K::ZatcaApiMode,
    K::CompanyCodeEncStr, K::BranchCodeEncStr, K::MerchantAddress, K::TxnChannel, K::LineExtensionAmount,
    K::TaxExclusiveAmount, K::TaxInclusiveAmount, K::TotalTax, K::TxnChannelType, K::CompanyCode, K::BranchCode,
    K::DisplayOrderId, K::TotalTaxAmount, K::TotalTaxableAmount, K::IsOrderOffline, K::SocketCustId,
    K::PointsRedeem, K::CounterCustMobile, K::TaxDetails, K::OrderItemList, K::AllowancesList, K::ChargesList,
    K::AllowanceTotal, K::ChargeTotal,
};

// The only list with PgChargeId at the top level; in a split payment the charge id travels inside
// each part.
constexpr Key kRequestBank[] = {
    K::TxnRefNo, K::PgChargeId, K::PaymentMode, K::NetCollected, K::TxnChannel, K::PromoId, K::CouponId,
    K::CouponBarcode, K::DiscountCalcType, K::DiscountPerc, K::TotalDiscountAmt, K::PaymentType, K::PosTerminalId,
    K::TxnChannelType, K::CompanyCode, K::BranchCode, K::MerchantName, K::MerchantCrNo, K::MerchantTinNo,
    K::ZatcaApiMode, K::MerchantAddress, K::DisplayOrderId, K::IsOrderOffline, K::DenominationDetails,
    K::CounterCustId, K::CounterCustMobile, K::SocketCustId, K::PointsRedeem, K::TaxDetails, K::OrderItemList,
    K::AllowancesList, K::ChargesList, K::AllowanceTotal, K::ChargeTotal,
};

// Uses the "#" form of the creditor account, so this body never sends null for it.
constexpr Key kRequestCredit[] = {
    K::TxnRefNo, K::CreditorAccountOrHash, K::PaymentMode, K::NetCollected, K::CouponBarcode, K::DiscountCalcType,
    K::TxnChannel, K::PromoId, K::CouponId, K::DiscountPerc, K::TotalDiscountAmt, K::TxnChannelType, K::CompanyCode,
    K::MerchantName, K::MerchantCrNo, K::MerchantTinNo, K::ZatcaApiMode, K::MerchantAddress, K::BranchCode,
    K::DisplayOrderId, K::IsOrderOffline, K::PaymentType, K::PosTerminalId, K::DenominationDetails,
    K::CounterCustId, K::CounterCustMobile, K::SocketCustId, K::PointsRedeem, K::TaxDetails, K::OrderItemList,
    K::AllowancesList, K::ChargesList, K::AllowanceTotal, K::ChargeTotal,
};

// The only list with OrderPaymentSplit. It takes the plain creditor account, which is null when
// there is none.
constexpr Key kSplit[] = {
    K::TxnRefNo, K::CreditorAccount, K::PaymentMode, K::NetCollected, K::DiscountCalcType, K::DiscountPerc,
    K::PromoId, K::CouponId, K::CouponBarcode, K::TotalDiscountAmt, K::TxnChannel, K::PaymentType,
    K::PosTerminalId, K::TxnChannelType, K::MerchantName, K::MerchantCrNo, K::MerchantTinNo, K::ZatcaApiMode,
    K::MerchantAddress, K::CompanyCode, K::BranchCode, K::DisplayOrderId, K::IsOrderOffline,
    K::DenominationDetails, K::OrderPaymentSplit, K::CounterCustId, K::CounterCustMobile, K::SocketCustId,
    K::PointsRedeem, K::TaxDetails, K::OrderItemList, K::AllowancesList, K::ChargesList, K::AllowanceTotal,
    K::ChargeTotal,
};

// Stops the build when a key is dropped from or added to a list by accident. It compares counts
// only, so a key swapped for another or listed twice in place of another still passes.
static_assert(std::size(kRequestCash) == 42 && std::size(kRequestBank) == 34 && std::size(kRequestCredit) == 34 &&
              std::size(kSplit) == 35);

} // namespace

// All three names are always written, with null for none. The amount is already text and goes out
// unchanged, without the money rule.
Json OrderPaymentSplit::toJson() const {
    Json o = Json::object();
    o["paymentMode"] = text(paymentMode);
    o["paymentAmount"] = text(paymentAmount);
    o["pgChargeId"] = text(pgChargeId);
    return o;
}

Json ItemDetailsName::toJson() const {
    Json o = Json::object();
    o["itemName"] = text(itemName);
    return o;
}

Json OrderItemList::toJson() const {
    Json o = Json::object();
    // Item details and tax categories are left out when none, while the members after them are
    // always written.
    if (itemDetails) o["itemDetails"] = itemDetails->toJson();
    if (taxDetails) o["taxDetails"] = listJson(*taxDetails);
    // As in requestPut, none gives an integer 0 for this amount but 0.0 for the tax below.
    o["taxableAmount"] = twoDecimals(taxableAmount, Json(0));
    o["purchaseCount"] = text(purchaseCount);
    o["itemUnitPrice"] = text(itemUnitPrice);
    o["totalTax"] = twoDecimals(totalTax, Json(0.0));
    o["discountAmount"] = nullptr;
    return o;
}

// The caller chooses the body. None of these four methods looks at paymentMode, paymentType or
// multiple, so a split payment sent through toJson would go out without its parts.
Json PaymentRequestModel::toJson(const QString& socketCustId) const { return body(kRequestCash, *this, socketCustId); }
Json PaymentRequestModel::toJsonBank(const QString& socketCustId) const { return body(kRequestBank, *this, socketCustId); }
Json PaymentRequestModel::toJsonCredit(const QString& socketCustId) const {
    return body(kRequestCredit, *this, socketCustId);
}
Json PaymentRequestModel::toJsonMultiple(const QString& socketCustId) const {
    return body(kSplit, *this, socketCustId);
}

// ---- box record ----

namespace {

using stored_members::member;
using stored_members::membersOf;
using stored_members::restoredList;

// A split part: its three texts.
CrennValue splitStored(const OrderPaymentSplit& x) {
    // Positions 0, 1 and 2 are read back by splitFrom. All three are texts, so a changed order
    // would not show as a wrong kind; the values would just land in the wrong members.
    return CrennValue(CrennList{x.paymentMode, x.paymentAmount, x.pgChargeId});
}
OrderPaymentSplit splitFrom(const CrennList& v) {
    OrderPaymentSplit x;
    x.paymentMode = member(v, 0).as<QString>();
    x.paymentAmount = member(v, 1).as<QString>();
    x.pgChargeId = member(v, 2).as<QString>();
    return x;
}

// A line: its item name (a one-member list, null without item details), its
// tax categories as their own records, the two texts and the two amounts.
CrennValue lineStored(const OrderItemList& x) {
    // Keeps two cases apart: no item details are stored as null, and details without a name as a
    // list holding one null.
    CrennValue details = x.itemDetails ? CrennValue(CrennList{x.itemDetails->itemName}) : CrennValue();
    // Total tax is at position 4 and taxable amount at 5, the reverse of their order in toJson.
    // Both are numbers, so swapping them on one side only would exchange the amounts without an
    // error.
    return CrennValue(CrennList{std::move(details), rec::listValue(x.taxDetails), x.purchaseCount, x.itemUnitPrice,
                                x.totalTax, x.taxableAmount});
}
OrderItemList lineFrom(const CrennList& v) {
    OrderItemList x;
    // Null leaves itemDetails as none, so the restored line again leaves "itemDetails" out of its
    // JSON.
    if (!member(v, 0).isNull()) {
        const CrennList& details = membersOf(member(v, 0), "payment line item");
        x.itemDetails = ItemDetailsName{member(details, 0).as<QString>()};
    }
    x.taxDetails = rec::listOf<TaxCategories>(member(v, 1));
    x.purchaseCount = member(v, 2).as<QString>();
    x.itemUnitPrice = member(v, 3).as<QString>();
    x.totalTax = member(v, 4).as<double>();
    x.taxableAmount = member(v, 5).as<double>();
    return x;
}

CrennValue splitsStored(const OptList<OrderPaymentSplit>& v) {
    return stored_members::list(v, splitStored);
}
OptList<OrderPaymentSplit> splitsFrom(const CrennValue& v) {
    return restoredList<OrderPaymentSplit>(v, splitFrom, "split part");
}
CrennValue linesStored(const OptList<OrderItemList>& v) { return stored_members::list(v, lineStored); }
OptList<OrderItemList> linesFrom(const CrennValue& v) {
    return restoredList<OrderItemList>(v, lineFrom, "payment line");
}
// Serves both the allowances and the charges, which have the same element type. Only the field
// number, 29 or 30, tells the two lists apart in the record.
CrennValue allowancesStored(const OptList<AllowancesList>& v) {
    return stored_members::list(v, [](const AllowancesList& a) { return a.toStored(); });
}
OptList<AllowancesList> allowancesFrom(const CrennValue& v) {
    return restoredList<AllowancesList>(v, AllowancesList::fromStored, "bill sundry");
}

using M = PaymentRequestModel;

// A member stored through a conversion of its own.
template <auto Member, auto ToStored, auto FromStored> struct StoredOps {
    // The member and both conversions are template arguments, so each use in the table gets its
    // own plain functions and its own ops object. The two readers differ in where the field comes
    // from, but both use FromStored, so a value is restored the same way on either path.
    static void write(BinaryWriter& w, const M& m) { w.write(ToStored(m.*Member)); }
    static void readTaken(M& m, FieldsTaken& f, int n) { f.get(n, m.*Member, FromStored); }
    static void readInOrder(M& m, FieldsInOrder& f, int n) { f.get(n, m.*Member, FromStored); }
    static constexpr rt::Ops<M> ops{nullptr, nullptr, &write, &readTaken, &readInOrder};
};

} // namespace

// The rows and the table are built on the first call and shared by all later ones.
const rt::Table<PaymentRequestModel>& PaymentRequestModel::fields() {
    using F = rt::Row<M>;
    // The numbers are the identity of the fields in stored records: a member may be renamed, but
    // its number must not be changed or given to another member. A new member takes the next free
    // one, 53. The names are null because the JSON of this model is made by the key lists above.
    // Some members, such as cashierId, amountBalance, syncCount, statusCode and the three
    // creditCustomer texts, appear in no body and live only in this record.
    static const rt::Field<M> rows[] = {
        F::text(nullptr, 0, &M::txnRefNo),
        F::text(nullptr, 1, &M::pgChargeId),
        F::text(nullptr, 2, &M::cashierId),
        F::text(nullptr, 3, &M::posTerminalId),
        F::text(nullptr, 4, &M::paymentMode),
        F::text(nullptr, 5, &M::discountCalcType),
        F::text(nullptr, 6, &M::discountPerc),
        F::text(nullptr, 7, &M::totalDiscountAmt),
        F::text(nullptr, 8, &M::paymentType),
        F::text(nullptr, 9, &M::couponBarcode),
        F::boolean(nullptr, 10, &M::multiple),
        F::real(nullptr, 11, &M::amountToBeCollected),
        F::plainReal(nullptr, 12, &M::amountReceived),
        F::real(nullptr, 13, &M::amountBalance),
        F::text(nullptr, 14, &M::creditorAccount),
        F::text(nullptr, 15, &M::txnChannel),
        F::custom(nullptr, 16, StoredOps<&M::orderPaymentSplit, splitsStored, splitsFrom>::ops),
        F::text(nullptr, 17, &M::counterCustId),
        F::text(nullptr, 18, &M::counterCustName),
        F::text(nullptr, 19, &M::mobileNo),
        F::plainBool(nullptr, 20, &M::pointsRedeem),
        F::text(nullptr, 21, &M::txnChannelType),
        F::boolean(nullptr, 22, &M::isOrderOffline),
        F::text(nullptr, 23, &M::displayOrderId),
        F::text(nullptr, 24, &M::companyCode),
        F::text(nullptr, 25, &M::branchCode),
        F::text(nullptr, 26, &M::status),
        F::integer(nullptr, 27, &M::syncCount),
        F::integer(nullptr, 28, &M::statusCode),
        // Added later: a record written before reads these as null.
        F::custom(nullptr, 29, StoredOps<&M::allowancesList, allowancesStored, allowancesFrom>::ops),
        F::custom(nullptr, 30, StoredOps<&M::chargesList, allowancesStored, allowancesFrom>::ops),
        F::custom(nullptr, 31, StoredOps<&M::orderItemList, linesStored, linesFrom>::ops),
        F::list<&M::taxDetails>(nullptr, 32),
        F::text(nullptr, 33, &M::allowanceTotal),
        F::text(nullptr, 34, &M::chargeTotal),
        F::text(nullptr, 35, &M::promoId),
        F::text(nullptr, 36, &M::languageId),
        F::text(nullptr, 37, &M::couponId),
        F::text(nullptr, 38, &M::creditCustomerLimit),
        F::text(nullptr, 39, &M::creditCustomerName),
        F::text(nullptr, 40, &M::creditCustomerMobile),
        F::text(nullptr, 41, &M::merchantName),
        F::text(nullptr, 42, &M::merchantTinNo),
        F::custom(nullptr, 43,
                  StoredOps<&M::merchantAddress, stored_members::address, stored_members::addressFrom>::ops),
        F::text(nullptr, 44, &M::zatcaApiMode),
        F::real(nullptr, 45, &M::lineExtensionAmount),
        F::real(nullptr, 46, &M::taxExclusiveAmount),
        F::real(nullptr, 47, &M::taxInclusiveAmount),
        F::real(nullptr, 48, &M::totalTaxableAmount),
        F::real(nullptr, 49, &M::totalTaxAmount),
        F::real(nullptr, 50, &M::totalTax),
        F::text(nullptr, 51, &M::companyCodeEncStr),
        F::text(nullptr, 52, &M::branchCodeEncStr),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}
