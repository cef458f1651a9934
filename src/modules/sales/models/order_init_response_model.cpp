/*
 * Reads an order from JSON, writes a shorter JSON summary of it and lays out its numbered box
 * record. The three paths are separate: fromJson and toJson spell out their own keys, while the
 * box table has rows without keys and so plays no part in JSON. The reader first clears some
 * constructor defaults, then takes the plain members, the nested records and the lists, and
 * derives the tag colour last. Members without a row, such as the coupon figures, paymentDetails
 * and tagColor, are not carried by the box record.
 */
#include "modules/sales/models/order_init_response_model.h"

// The null test must come first, as the comparisons dereference the optional. Codes are matched
// exactly, case included: "HDL" gives the delivery colour, while "hdl", "PFS" and null all end at
// the take-out colour.
quint32 OrderInitResponseModel::tagColorFor(const OptText& type) {
    if (!type) return kTagTakeOut;
    if (*type == QLatin1String("EFR")) return kTagEatIn;
    if (*type == QLatin1String("HDL")) return kTagDelivery;
    if (*type == QLatin1String("DRT")) return kTagDriveThru;
    return kTagTakeOut;
}

// The JSON reader and writer are the order's own: it reads keys under other
// names than it writes, falls back from one key to another, derives members
// and writes only a summary, none of which the box table says.
OrderInitResponseModel OrderInitResponseModel::fromJson(const Json& j) {
    mj::requireObject(j, "order");
    OrderInitResponseModel o;
    // A record made from JSON starts with these null, not with the
    // constructor's "#" and false.
    o.reservationId = std::nullopt;
    // These three have "#" as their constructor default, and nothing further down reads them, so
    // an order from JSON leaves here with all three null. Code that tests for "#" alone would not
    // recognise such an order as having no table.
    o.tableId = std::nullopt;
    o.warehouseId = std::nullopt;
    o.paymentComplete = std::nullopt;
    o.isOnlineOrder = std::nullopt;
    o.hasBookDetails = std::nullopt;
    o.pointRedeemedAmount = std::nullopt;

    // Amounts read through this are 0.0 when the reader finds none. The plain double members have
    // no null to hold, and the optional ones read this way, such as totalOrderAmt, end up as a
    // number too. Members read with wire::real directly keep the difference between zero and
    // absent.
    const auto realOr0 = [&](const char* key) { return wire::real(j, key).value_or(0.0); };
    const auto textOrEmpty = [&](const char* key) { return wire::text(j, key).value_or(QStringLiteral("")); };

    o.orderId = wire::text(j, "orderId");
    o.totalOrderAmt = realOr0("totalOrderAmt");
    o.totalDiscountAmt = realOr0("totalDiscountAmt");
    o.paymentStatus = wire::text(j, "paymentStatus");
    // Falls back to 1, the same step the constructor gives. The member is a plain integer and its
    // box row refuses null, so some number has to be chosen here.
    o.deliveryStatus = wire::integer(j, "deliveryStatus").value_or(1);
    o.tokenNo = wire::text(j, "tokenNo");
    // Keys are matched exactly: this one is spelled with a capital T, the member with a small one.
    o.addOntotal = realOr0("addOnTotal");
    o.pointRedeemedAmount = realOr0("pointRedeemedAmount");
    o.deliveryType = wire::text(j, "deliveryType");
    o.paymentMode = wire::text(j, "paymentMode");
    o.totalTaxableAmt = wire::real(j, "totalTaxableAmt");
    // Stays null when the key is absent, although the constructor would give 0.0. The summary
    // writes this member under the same "cc" key.
    o.subTotal = wire::real(j, "subTotalcc");
    // The shown total is the payable one; "totalDisplayAmt" itself is not read.
    o.totalPayableAmt = realOr0("totalPayableAmt");
    // For example, a reply with "totalPayableAmt" 115 and "totalDisplayAmt" 100 gives 115 in both
    // members. From here on they are independent, and toJson writes each under its own key.
    o.totalDisplayAmt = realOr0("totalPayableAmt");
    o.netCollectedAmt = mj::raw(j, "netCollectedAmt");
    o.orderAcceptTime = textOrEmpty("orderAcceptTime");
    o.promoAmount = realOr0("promoAmount");
    o.promoPerc = realOr0("promoPerc");
    o.promoTax = realOr0("promoTax");
    o.orderReadyTime = textOrEmpty("orderReadyTime");
    o.orderDeliveryTime = textOrEmpty("orderDeliveryTime");
    o.addDate = wire::text(j, "addDate");
    o.modDate = textOrEmpty("modDate");
    o.displayOrderId = textOrEmpty("displayOrderId");
    o.orderAcceptTimeStr = wire::text(j, "orderAcceptTimeStr");
    o.orderDeliveryTimeStr = wire::text(j, "orderDeliveryTimeStr");
    o.orderReadyTimeStr = wire::text(j, "orderReadyTimeStr");
    o.orderTimeStr = wire::text(j, "orderTimeStr");
    o.orderType = wire::text(j, "orderType");
    o.offlineDisplayId = wire::text(j, "offlineDisplayId");
    // Set outright, not read: the constructor leaves this optional null, so without the line a
    // fresh order would be neither selected nor unselected.
    o.isSelected = false;
    o.sundryTotalTax = wire::real(j, "sundryTotalTax");
    o.description = wire::text(j, "description");
    o.couponAmount = realOr0("couponAmount");
    o.couponPerc = realOr0("couponPerc");
    o.couponTax = realOr0("couponTax");
    // The partner's id as text; a missing one is no id, never the text "null".
    o.jahezId = orec::textFormOrNull(j, "jahez_id");
    // An order made for a waiting customer names its queue number, so that
    // the table's queue does not list the customer a second time. Only this
    // de-duplication reads it: another kind is ignored, never a failed order.
    if (const Json* queue = wire::member(j, "queueNumber"); queue && queue->is_number_integer())
        o.queueNumber = queue->get<qint64>();

    o.tableDetails = mj::objectOf<TableDetails>(j, "tableDetails");
    o.paymentDetails = mj::objectOf<PaymentDetails>(j, "paymentDetails");
    o.counterReservation = mj::objectOf<CounterReservation>(j, "counterReservation");
    // Unlike the three records above, this one is present after a JSON read even when the reply
    // has none: it is then a default-built record. Testing the optional therefore does not tell
    // whether a company was sent.
    o.deliveryCompanyDetails =
        mj::objectOf<DeliveryCompanyDetails>(j, "deliveryCompanyDetails").value_or(DeliveryCompanyDetails{});

    o.taxDetails = mj::listOf<TaxDetails>(j, "taxDetails");
    o.orderSundries = mj::listOf<OrderSundries>(j, "orderSundries");
    o.orderItemList = mj::listOf<OrderItems>(j, "orderItemList");
    // The second key is tried only when the first gives no list at all. The test is for a null
    // optional, not for an empty list, so a list that is present but empty is kept and "products"
    // is not looked at.
    if (!o.orderItemList) o.orderItemList = mj::listOf<OrderItems>(j, "products");

    // Has to follow the read of deliveryType, or the colour would be that of a null type. It is
    // worked out once and not kept in step: code that changes deliveryType later must call
    // tagColorFor again.
    o.tagColor = tagColorFor(o.deliveryType);
    return o;
}

// The summary is not a mirror of fromJson. The lines go out as "orderItems", while the reader
// looks for "orderItemList" and then "products", so reading a summary back gives an order without
// lines.
Json OrderInitResponseModel::toJson() const {
    Json o = Json::object();
    o["orderId"] = mj::t(orderId);
    o["totalOrderAmt"] = mj::r(totalOrderAmt);
    o["totalDiscountAmt"] = totalDiscountAmt;
    o["tokenNo"] = mj::t(tokenNo);
    o["deliveryType"] = mj::t(deliveryType);
    o["totalPayableAmt"] = mj::r(totalPayableAmt);
    o["totalDisplayAmt"] = totalDisplayAmt;
    o["promoAmount"] = promoAmount;
    o["promoPerc"] = promoPerc;
    o["subTotalcc"] = mj::r(subTotal);
    o["promoTax"] = promoTax;
    o["couponTax"] = mj::r(couponTax);
    o["description"] = mj::t(description);
    o["displayOrderId"] = mj::t(displayOrderId);
    // A null list leaves its key out entirely, whereas the keys above are written for every order.
    if (taxDetails) o["taxDetails"] = mj::listJson(*taxDetails);
    if (orderItemList) o["orderItems"] = mj::listJson(*orderItemList);
    if (orderSundries) o["orderSundries"] = mj::listJson(*orderSundries);
    return o;
}

namespace {

// The name a stored member is reported by.
template <size_t N> struct FieldName {
    // Public, because a class used as a template argument may have no private members. The array
    // takes in the literal's closing zero, so "promoTax" makes N 9 and text can be handed on as an
    // ordinary C string.
    char text[N];
    constexpr FieldName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};

// A member the box never holds as null: a stored null fails the read.
template <auto M, FieldName Name> struct NeverNull {
    using R = rt::detail::Owner<M>;
    using T = typename rt::detail::ClassOf<decltype(M)>::member;
    // The member is a plain value, so it is wrapped as it is and a null can never be written.
    // Owner and member type are both deduced from the member pointer, which is why the rows name
    // nothing but the member and its text.
    static void write(BinaryWriter& w, const R& r) { w.write(CrennValue(r.*M)); }
    template <typename Fields> static void read(R& r, Fields& f, int n) {
        f.get(n, r.*M, [](const CrennValue& v) { return orec::required<T>(v, Name.text); });
    }
    // The first two slots are the JSON reader and writer; they stay empty because the rows using
    // these operations have no JSON key. The one read template fills both box slots, once for each
    // kind of field source.
    static constexpr rt::Ops<R> ops{nullptr, nullptr, &write, &read<FieldsTaken>, &read<FieldsInOrder>};
};

} // namespace

// Every stored member is taken from its number: a missing number is null even
// where the constructor has a default ("#", false, 0.0).
const rt::Table<OrderInitResponseModel>& OrderInitResponseModel::fields() {
    using F = rt::Row<OrderInitResponseModel>;
    using O = OrderInitResponseModel;
    // The number ties a member to its place in stored records, so a row may move but must keep its
    // number, and a new member needs a fresh one. NeverNull goes with exactly the members that are
    // not optional, the plain doubles and deliveryStatus. Making one of them optional, or the
    // reverse, means changing its row as well.
    static const rt::Field<O> rows[] = {
        F::text(nullptr, 0, &O::orderId),
        F::text(nullptr, 1, &O::customerId),
        F::text(nullptr, 2, &O::companyCode),
        F::text(nullptr, 3, &O::branchCode),
        F::text(nullptr, 4, &O::invoiceId),
        F::real(nullptr, 5, &O::totalOrderAmt),
        F::text(nullptr, 6, &O::discountCalcType),
        F::real(nullptr, 7, &O::discountPerc),
        F::custom(nullptr, 8, NeverNull<&O::totalDiscountAmt, "totalDiscountAmt">::ops),
        F::custom(nullptr, 9, NeverNull<&O::discountTax, "discountTax">::ops),
        F::custom(nullptr, 10, NeverNull<&O::totalCustomerPointAmt, "totalCustomerPointAmt">::ops),
        F::real(nullptr, 11, &O::customerPointPerc),
        F::custom(nullptr, 12, NeverNull<&O::customerPointTax, "customerPointTax">::ops),
        F::text(nullptr, 13, &O::orderStatus),
        F::text(nullptr, 14, &O::paymentStatus),
        F::custom(nullptr, 15, NeverNull<&O::deliveryStatus, "deliveryStatus">::ops),
        F::text(nullptr, 16, &O::tokenNo),
        F::real(nullptr, 17, &O::addOntotal),
        F::real(nullptr, 18, &O::pointRedeemedAmount),
        F::text(nullptr, 19, &O::waiterCode),
        F::text(nullptr, 20, &O::deliveryType),
        F::text(nullptr, 21, &O::paymentMode),
        F::text(nullptr, 22, &O::paymentType),
        F::real(nullptr, 23, &O::totalTaxableAmt),
        F::real(nullptr, 24, &O::totalTaxAmt),
        F::real(nullptr, 25, &O::subTotal),
        F::real(nullptr, 26, &O::totalPayableAmt),
        F::custom(nullptr, 27, NeverNull<&O::totalDisplayAmt, "totalDisplayAmt">::ops),
        F::raw(nullptr, 28, &O::netCollectedAmt, rec::jsonBox),
        F::text(nullptr, 29, &O::addUser),
        F::text(nullptr, 30, &O::posShiftId),
        F::text(nullptr, 31, &O::cashierId),
        F::text(nullptr, 32, &O::orderAcceptTime),
        F::text(nullptr, 33, &O::bankRefNo),
        F::text(nullptr, 34, &O::creditorAccount),
        F::text(nullptr, 35, &O::promoId),
        F::custom(nullptr, 36, NeverNull<&O::promoAmount, "promoAmount">::ops),
        F::custom(nullptr, 37, NeverNull<&O::promoPerc, "promoPerc">::ops),
        F::custom(nullptr, 38, NeverNull<&O::promoTax, "promoTax">::ops),
        F::text(nullptr, 39, &O::cashierName),
        F::text(nullptr, 40, &O::orderReadyTime),
        F::text(nullptr, 41, &O::orderDeliveryTime),
        F::text(nullptr, 42, &O::addDate),
        F::text(nullptr, 43, &O::modDate),
        F::text(nullptr, 44, &O::txnChannel),
        F::integer(nullptr, 45, &O::totalStockValue),
        F::integer(nullptr, 46, &O::tableHours),
        F::integer(nullptr, 47, &O::tableCharges),
        F::text(nullptr, 48, &O::displayOrderId),
        F::integer(nullptr, 49, &O::counterCustId),
        F::list<&O::orderSundries>(nullptr, 50),
        F::list<&O::taxDetails>(nullptr, 51),
        F::record<&O::tableDetails>(nullptr, 52),
        F::record<&O::deliveryCompanyDetails>(nullptr, 53),
        F::raw(nullptr, 54, &O::creditAccDetails, rec::jsonBox),
        F::raw(nullptr, 55, &O::terminalDetails, rec::jsonBox),
        F::list<&O::orderItemList>(nullptr, 56),
        F::text(nullptr, 57, &O::orderAcceptTimeStr),
        F::text(nullptr, 58, &O::orderDeliveryTimeStr),
        F::text(nullptr, 59, &O::orderReadyTimeStr),
        F::text(nullptr, 60, &O::orderTimeStr),
        F::raw(nullptr, 61, &O::homeDeliveryAddress, rec::jsonBox),
        F::raw(nullptr, 62, &O::orderPaymentSplit, rec::jsonBox),
        F::text(nullptr, 63, &O::bid),
        F::boolean(nullptr, 64, &O::paymentComplete),
        F::boolean(nullptr, 65, &O::isOnlineOrder),
        F::text(nullptr, 66, &O::deliveryId),
        F::text(nullptr, 67, &O::orderType),
        F::text(nullptr, 68, &O::posTerminalId),
        F::text(nullptr, 69, &O::reservationId),
        F::text(nullptr, 70, &O::tableId),
        F::text(nullptr, 71, &O::warehouseId),
        F::text(nullptr, 72, &O::offlineDisplayId),
        F::text(nullptr, 73, &O::txnChannelType),
        F::boolean(nullptr, 74, &O::isSelected),
        F::real(nullptr, 75, &O::sundryTotalTax),
    };
    static const rt::Table<O> table(rt::anyValue(), rows);
    return table;
}
