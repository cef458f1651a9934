/*
 * Reads the live board's order rows from JSON, works out what each card shows, and writes list
 * requests and records back as JSON. pendingordersFromJsonPend walks the list and calls
 * LiveOrderList::fromJson for each row, which runs the row table with its nested records and then
 * derives labels, colours and glyphs from the order type. Small custom rows supply values a plain
 * row cannot express. The item, group and unit records follow the same table pattern. A row may
 * also carry a socket message, and the methods at the end settle whether the message or the row
 * itself decides its id, status and cancellation.
 */
#include "modules/live_order/models/live_pending_order_list_model.h"

#include "common/models/delivery_type.h"

namespace {

// The board's requests name the language by the fixed id "3".
struct LiveListLanguage {
    static void write(const LivePendingOrderListRequestModel&, Json& o, const char* key, unsigned) { o[key] = "3"; }
    static constexpr rt::Ops<LivePendingOrderListRequestModel> ops{nullptr, &write, nullptr, nullptr, nullptr};
};

// A number kept as it came (12 stays 12, 12.0 stays 12.0); any other kind fails.
template <auto M> struct LiveNumberAsSent {
    using R = rt::detail::Owner<M>;
    static void fromJson(R& r, const Json& object, const char* key, unsigned) {
        (void)wire::real(object, key); // the kind check, naming the key
        // The value is copied from the object itself, not taken from the kind check's result,
        // which is how the integer or decimal form survives.
        const Json* v = wire::member(object, key);
        // A missing member becomes JSON null, so after reading the field holds a number or null
        // and nothing else.
        r.*M = v ? *v : Json();
    }
    static void toJson(const R& r, Json& object, const char* key, unsigned) { object[key] = r.*M; }
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// The delivery company is read for delivery orders only; one without it
// gets a record of two empty names. Never written back.
struct LiveDeliveryCompany {
    static void fromJson(LiveOrderList& r, const Json& object, const char* key, unsigned) {
        // Needs deliveryType to be filled in already. Its row stands ahead of this one in
        // LiveOrderList::fields(), and that order must be kept, or delivery orders would lose
        // their company.
        if (r.deliveryType != QStringLiteral("HDL")) return;
        const Json* company = wire::object(object, key);
        // A delivery order that reads without error therefore has a record here even when the
        // reply named no company. Its presence alone does not prove that a company was sent, so
        // LiveOrderList::fromJson looks at the JSON again.
        r.deliveryCompanyDetails = company ? DeliveryCompanyDetails::fromJson(*company) : DeliveryCompanyDetails();
    }
    // There is no writer, which is why the row using these ops is marked rt::ReadOnly.
    static constexpr rt::Ops<LiveOrderList> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
};

// The badge colour and glyphs of an order-type code.
struct LiveTypeLook {
    quint32 color;
    // Both glyph names point at string literals, so they outlive the struct; fromJson turns them
    // into QStrings.
    const char* icon;
    const char* serviceIcon;
};
// Matches the code exactly, including case. An unknown code, or the empty text that stands for an
// absent one, reaches the last line: it shares the take-out colour with "PFS" but has glyphs of
// its own.
LiveTypeLook liveTypeLook(const QString& code) {
    if (code == QLatin1String("PFS")) return {LiveOrderList::kTakeOutColor, "shopping_bag", "delivery_truck"};
    if (code == QLatin1String("EFR")) return {LiveOrderList::kEatInColor, "table_restaurant", "chair"};
    if (code == QLatin1String("HDL")) return {LiveOrderList::kDeliveryColor, "delivery_truck", "calendar"};
    if (code == QLatin1String("DRT")) return {LiveOrderList::kDriveThruColor, "car", "car"};
    return {LiveOrderList::kTakeOutColor, "shopping_basket", "settings"};
}

} // namespace

Json LivePendingOrderListRequestModel::toJson() const {
    using F = rt::Row<LivePendingOrderListRequestModel>;
    using M = LivePendingOrderListRequestModel;
    // These rows are used for writing only, and languageId has no member behind it:
    // LiveListLanguage supplies its value.
    static constexpr rt::Field<M> rows[] = {
        F::text("companyCode", -1, &M::companyCode, rt::WriteOnly),
        F::text("branchCode", -1, &M::branchCode, rt::WriteOnly),
        F::text("status", -1, &M::status, rt::WriteOnly),
        F::custom("languageId", -1, LiveListLanguage::ops, rt::WriteOnly),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return rt::toJson(table, *this);
}

Json LivePendingOrderListRequestModel::toJsonJahiz() const {
    using F = rt::Row<LivePendingOrderListRequestModel>;
    using M = LivePendingOrderListRequestModel;
    // The same branchCode member goes out under another key here, and companyCode is not sent even
    // when it is set.
    static constexpr rt::Field<M> rows[] = {
        F::text("branchId", -1, &M::branchCode, rt::WriteOnly),
        F::text("status", -1, &M::status, rt::WriteOnly),
        F::custom("languageId", -1, LiveListLanguage::ops, rt::WriteOnly),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return rt::toJson(table, *this);
}

const rt::Table<TerminalDetails>& TerminalDetails::fields() {
    using F = rt::Row<TerminalDetails>;
    using T = TerminalDetails;
    // Reading and writing share these rows, so a key added here joins both directions at once.
    // Give it a member in the struct first.
    static const rt::Field<T> rows[] = {
        F::integer("posTerminalId", -1, &T::posTerminalId),
        F::text("companyCode", -1, &T::companyCode),
        F::text("branchCode", -1, &T::branchCode),
        F::text("addUser", -1, &T::addUser),
        F::text("terminalName", -1, &T::terminalName),
        F::text("status", -1, &T::status),
        F::text("openClose", -1, &T::openClose),
        F::integer("voucherSeriesCode", -1, &T::voucherSeriesCode),
        F::text("terminalCashAccount", -1, &T::terminalCashAccount),
        F::text("terminalBankAccount", -1, &T::terminalBankAccount),
        F::text("terminalCreditAccount", -1, &T::terminalCreditAccount),
        F::text("autoPostingFlag", -1, &T::autoPostingFlag),
        F::text("terminalDescription", -1, &T::terminalDescription),
        F::text("addDate", -1, &T::addDate),
        F::text("modDate", -1, &T::modDate),
    };
    static const rt::Table<T> table(rt::notObject("terminalDetails: "), rows);
    return table;
}
TerminalDetails TerminalDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TerminalDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<TableDetailsPend>& TableDetailsPend::fields() {
    using F = rt::Row<TableDetailsPend>;
    using T = TableDetailsPend;
    // tableCharge is the one number here that is not an integer row: LiveNumberAsSent keeps a
    // charge of 5 as 5 and one of 5.0 as 5.0 when the record is written again.
    static const rt::Field<T> rows[] = {
        F::integer("tableId", -1, &T::tableId),
        F::text("tableName", -1, &T::tableName),
        F::text("companyCode", -1, &T::companyCode),
        F::text("branchCode", -1, &T::branchCode),
        F::text("acFlag", -1, &T::acFlag),
        F::integer("seatingCapacity", -1, &T::seatingCapacity),
        F::integer("maxExpandableTo", -1, &T::maxExpandableTo),
        F::text("occupancyFlag", -1, &T::occupancyFlag),
        F::text("status", -1, &T::status),
        F::text("addUser", -1, &T::addUser),
        F::text("addDate", -1, &T::addDate),
        F::text("modDate", -1, &T::modDate),
        F::text("tableChargeType", -1, &T::tableChargeType),
        F::custom("tableCharge", -1, LiveNumberAsSent<&T::tableCharge>::ops),
        F::text("bid", -1, &T::bid),
    };
    static const rt::Table<T> table(rt::notObject("tableDetails: "), rows);
    return table;
}
TableDetailsPend TableDetailsPend::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TableDetailsPend::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<LiveOrderList>& LiveOrderList::fields() {
    using F = rt::Row<LiveOrderList>;
    using L = LiveOrderList;
    // Flags decide which keys come back out. orderType is read for the reservation colour and not
    // written, and the rt::Omit rows leave their key out when there is no value, where other rows
    // write null. Amounts follow two rules: most are kept as sent through LiveNumberAsSent, while
    // totalTaxAmt and totalPayableAmt are held as plain reals. Keep deliveryType ahead of
    // deliveryCompanyDetails, whose reader depends on it.
    static const rt::Field<L> rows[] = {
        F::text("orderId", -1, &L::orderId),
        F::text("customerId", -1, &L::customerId),
        F::text("companyCode", -1, &L::companyCode),
        F::text("branchCode", -1, &L::branchCode),
        F::text("invoiceId", -1, &L::invoiceId),
        F::custom("totalOrderAmt", -1, LiveNumberAsSent<&L::totalOrderAmt>::ops),
        F::text("discountCalcType", -1, &L::discountCalcType),
        F::custom("discountPerc", -1, LiveNumberAsSent<&L::discountPerc>::ops),
        F::text("orderType", -1, &L::orderType, rt::ReadOnly),
        F::custom("totalDiscountAmt", -1, LiveNumberAsSent<&L::totalDiscountAmt>::ops),
        F::text("orderStatus", -1, &L::orderStatus),
        F::text("paymentStatus", -1, &L::paymentStatus),
        F::integer("deliveryStatus", -1, &L::deliveryStatus),
        F::text("tokenNo", -1, &L::tokenNo),
        F::text("waiterCode", -1, &L::waiterCode),
        F::text("deliveryType", -1, &L::deliveryType),
        F::custom("deliveryCompanyDetails", -1, LiveDeliveryCompany::ops, rt::ReadOnly),
        F::text("paymentMode", -1, &L::paymentMode),
        F::text("paymentType", -1, &L::paymentType),
        F::custom("totalTaxableAmt", -1, LiveNumberAsSent<&L::totalTaxableAmt>::ops),
        F::real("totalTaxAmt", -1, &L::totalTaxAmt),
        F::real("totalPayableAmt", -1, &L::totalPayableAmt),
        F::custom("netCollectedAmt", -1, LiveNumberAsSent<&L::netCollectedAmt>::ops),
        F::text("addUser", -1, &L::addUser),
        F::text("posShiftId", -1, &L::posShiftId),
        F::text("cashierId", -1, &L::cashierId),
        F::text("orderAcceptTime", -1, &L::orderAcceptTime),
        F::text("bankRefNo", -1, &L::bankRefNo),
        F::text("creditorAccount", -1, &L::creditorAccount),
        F::text("promoId", -1, &L::promoId),
        F::custom("promoAmount", -1, LiveNumberAsSent<&L::promoAmount>::ops),
        F::text("cashierName", -1, &L::cashierName),
        F::text("orderReadyTime", -1, &L::orderReadyTime),
        F::text("orderDeliveryTime", -1, &L::orderDeliveryTime),
        F::text("addDate", -1, &L::addDate),
        F::text("modDate", -1, &L::modDate),
        F::text("txnChannel", -1, &L::txnChannel),
        F::custom("totalStockValue", -1, LiveNumberAsSent<&L::totalStockValue>::ops),
        F::custom("tableHours", -1, LiveNumberAsSent<&L::tableHours>::ops),
        F::custom("tableCharges", -1, LiveNumberAsSent<&L::tableCharges>::ops),
        F::text("displayOrderId", -1, &L::displayOrderId),
        F::integer("counterCustId", -1, &L::counterCustId),
        F::list<&L::taxDetails>("taxDetails", -1, rt::Objects | rt::Omit),
        F::record<&L::tableDetails>("tableDetails", -1, rt::Omit),
        F::raw("creditAccDetails", -1, &L::creditAccDetails, rt::scalarBox),
        F::record<&L::terminalDetails>("terminalDetails", -1, rt::Omit),
        F::list<&L::orderItemList>("orderItemList", -1, rt::Objects | rt::Omit),
        F::text("orderAcceptTimeStr", -1, &L::orderAcceptTimeStr),
        F::text("orderDeliveryTimeStr", -1, &L::orderDeliveryTimeStr),
        F::text("orderReadyTimeStr", -1, &L::orderReadyTimeStr),
        F::text("orderTimeStr", -1, &L::orderTimeStr),
        F::raw("homeDeliveryAddress", -1, &L::homeDeliveryAddress, rt::scalarBox),
        F::raw("orderPaymentSplit", -1, &L::orderPaymentSplit, rt::scalarBox),
    };
    static const rt::Table<L> table(rt::notObject("pendingOrders: "), rows);
    return table;
}

// Works in two steps: the table fills the backend's members, then the rest sets the card's labels,
// colours and glyphs from them. A WireError from the table leaves before any of the second step
// runs.
LiveOrderList LiveOrderList::fromJson(const Json& json, const QString& merchantType) {
    LiveOrderList r = rt::fromJson(fields(), json);
    // An absent type is treated as an empty code from here on, so the lookups below need no
    // separate case for it.
    const QString code = r.deliveryType.value_or(QString());
    const bool service = merchantType == QLatin1String("SERVICE");
    // Only the exact text "SERVICE" picks the service names; any other merchant type, an empty one
    // included, uses the general tables. Both languages must come from the same choice.
    const CodeTable& en = service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn();
    const CodeTable& ar = service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr();
    // The JSON is checked as well as the record because a delivery order without a company still
    // holds a record of empty names. Testing the record alone would give such an order a blank
    // label; this way it falls to the branch below and takes the table's name for "HDL".
    if (code == QLatin1String("HDL") && wire::member(json, "deliveryCompanyDetails") && r.deliveryCompanyDetails) {
        r.deliveryTypeLabel = r.deliveryCompanyDetails->displayName;
        r.deliveryTypeLabelAr = r.deliveryCompanyDetails->displayNameAr;
    } else {
        // A code the merchant's tables do not know is shown as it came: the
        // order stays on the board.
        r.deliveryTypeLabel = en.value(code).value_or(code);
        // If neither table knows "XYZ", both labels read "XYZ", and liveTypeLook gives the card
        // the take-out colour with the "shopping_basket" glyph. The two languages are looked up
        // separately, so one may find a name while the other falls back.
        r.deliveryTypeLabelAr = ar.value(code).value_or(code);
    }
    const LiveTypeLook look = liveTypeLook(code);
    r.deliveryTypeColor = look.color;
    r.deliveryTypeIcon = QString::fromLatin1(look.icon);
    r.serviceTypeIcon = QString::fromLatin1(look.serviceIcon);
    // Has to follow the look's colour, which would otherwise overwrite it. Only the colour
    // changes: an "EFR" order made from a reservation gets kReservationColor but keeps the
    // "table_restaurant" and "chair" glyphs.
    if (r.orderType == QStringLiteral("RES")) r.deliveryTypeColor = kReservationColor;
    return r;
}

// Only members with a row are written, so labels, colours, glyphs, reservation times and the
// socket message stay out of the JSON.
Json LiveOrderList::toJson() const { return rt::toJson(fields(), *this); }

QList<LiveOrderList> pendingordersFromJsonPend(const QString& text, const QString& merchantType,
                                              QStringList* unread) {
    // Parsing happens outside the per-row handling, so text that cannot be parsed fails the whole
    // call instead of being noted in unread.
    return pendingordersFromJsonPend(wire::parse(text), merchantType, unread);
}

QList<LiveOrderList> pendingordersFromJsonPend(const Json& data, const QString& merchantType, QStringList* unread) {
    // Anything but an array, JSON null included, throws before a row is looked at. An empty array
    // passes and gives an empty list.
    if (!data.is_array()) throw WireError(std::string("pendingOrders: expected a list, got ") + data.type_name());
    QList<LiveOrderList> out;
    out.reserve(qsizetype(data.size()));
    for (const Json& element : data) {
        // One order the till cannot read costs that order, never the day's list.
        try {
            // Done inside the try, so a stray number or text in the list costs only its own place.
            rt::requireElementObject(element, "pendingOrders");
            // The row is appended only once it has been read completely, so a failure part way
            // leaves nothing of it in the result.
            out.append(LiveOrderList::fromJson(element, merchantType));
        } catch (const WireError& e) {
            // Without a list to report to, the row is dropped and the loop goes on. Only WireError
            // is absorbed here; any other exception leaves the function.
            if (!unread) continue;
            // The element may be what failed the object check above, so it is tested again before
            // a member is looked up in it.
            const Json* id = element.is_object() ? wire::member(element, "displayOrderId") : nullptr;
            // Only a text id is used as the name; a missing id or one sent as a number is reported
            // as "?". This lookup must not throw, since it already runs inside the handler.
            const QString name = id && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QStringLiteral("?");
            // Passing both values in one arg call fills them in a single pass, so a "%2" inside
            // the display id is not taken for a placeholder. A row "A12" with a bad member is
            // noted as "A12: " followed by the error's text.
            unread->append(QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what())));
        }
    }
    return out;
}

namespace live_pending_order_list_model {

const rt::Table<GlobalInventoryItemMaster>& GlobalInventoryItemMaster::fields() {
    using F = rt::Row<GlobalInventoryItemMaster>;
    using M = GlobalInventoryItemMaster;
    // The check rows have no member behind them: their values are checked for kind and then
    // dropped. A wrong kind in one of them can still fail the record, even though nothing would
    // have been kept. With only the name held, there is no toJson to rebuild the rest.
    static const rt::Field<M> rows[] = {
        F::checkInt("version"),
        F::text("itemName", -1, &M::itemName),
        F::checkText("aliasName"),
        F::checkText("printName"),
        F::checkText("itemDesc"),
        F::checkText("bid"),
    };
    static const rt::Table<M> table(rt::notObject("globalInventoryItemMaster: "), rows);
    return table;
}
GlobalInventoryItemMaster GlobalInventoryItemMaster::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<SelectedGroup>& SelectedGroup::fields() {
    using F = rt::Row<SelectedGroup>;
    using G = SelectedGroup;
    // Plain rows for both directions: each value is kept in its own member, and an absent one is
    // written back as null.
    static const rt::Field<G> rows[] = {
        F::text("itemgroupId", -1, &G::itemgroupId),
        F::integer("version", -1, &G::version),
        F::text("groupName", -1, &G::groupName),
        F::text("addUser", -1, &G::addUser),
        F::text("aliasName", -1, &G::aliasName),
        F::text("companyCode", -1, &G::companyCode),
        F::text("branchCode", -1, &G::branchCode),
        F::text("parentGroup", -1, &G::parentGroup),
        F::text("superParent", -1, &G::superParent),
        F::integer("level", -1, &G::level),
        F::text("status", -1, &G::status),
        F::text("showInCounter", -1, &G::showInCounter),
        F::text("addDate", -1, &G::addDate),
        F::text("modDate", -1, &G::modDate),
        F::text("bid", -1, &G::bid),
    };
    static const rt::Table<G> table(rt::notObject("selectedGroup: "), rows);
    return table;
}
SelectedGroup SelectedGroup::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json SelectedGroup::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<UnitDetails>& UnitDetails::fields() {
    using F = rt::Row<UnitDetails>;
    using U = UnitDetails;
    // globalinventoryUnits is a nested record without rt::Omit, so a unit that has none still
    // writes the key, as null. The optional records of an order row behave differently.
    static const rt::Field<U> rows[] = {
        F::text("unitId", -1, &U::unitId),
        F::integer("version", -1, &U::version),
        F::text("unitName", -1, &U::unitName),
        F::text("symbolName", -1, &U::symbolName),
        F::text("addUser", -1, &U::addUser),
        F::text("unitDesc", -1, &U::unitDesc),
        F::text("addDate", -1, &U::addDate),
        F::text("companyCode", -1, &U::companyCode),
        F::text("branchCode", -1, &U::branchCode),
        F::text("status", -1, &U::status),
        F::record<&U::globalinventoryUnits>("globalinventoryUnits", -1),
        F::text("globalUnitName", -1, &U::globalUnitName),
        F::text("bid", -1, &U::bid),
    };
    static const rt::Table<U> table(rt::notObject("unitDetails: "), rows);
    return table;
}
UnitDetails UnitDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json UnitDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<ItemDetails>& ItemDetails::fields() {
    using F = rt::Row<ItemDetails>;
    using I = ItemDetails;
    // Three rows differ from the plain ones. itemCode takes a value of whatever kind was sent,
    // selectedGroup is left out of the output when there is none, and globalInventoryItemMaster is
    // checked against its own record but has no member here. An item that is read and written
    // again therefore comes back without its master.
    static const rt::Field<I> rows[] = {
        F::text("itemId", -1, &I::itemId),
        F::integer("version", -1, &I::version),
        F::text("itemName", -1, &I::itemName),
        F::raw("itemCode", -1, &I::itemCode, rt::scalarBox),
        F::text("aliasName", -1, &I::aliasName),
        F::text("printName", -1, &I::printName),
        F::text("companyCode", -1, &I::companyCode),
        F::text("branchCode", -1, &I::branchCode),
        F::text("itemDesc", -1, &I::itemDesc),
        F::text("addUser", -1, &I::addUser),
        F::text("isManufactured", -1, &I::isManufactured),
        F::text("basicFuelProductId", -1, &I::basicFuelProductId),
        F::record<&I::selectedGroup>("selectedGroup", -1, rt::Omit),
        F::checkRecord<GlobalInventoryItemMaster>("globalInventoryItemMaster"),
        F::text("stockAffect", -1, &I::stockAffect),
        F::text("barcode", -1, &I::barcode),
        F::integer("warrantyPeriod", -1, &I::warrantyPeriod),
        F::text("warrantyPeriodType", -1, &I::warrantyPeriodType),
        F::text("status", -1, &I::status),
        F::text("addDate", -1, &I::addDate),
        F::text("modDate", -1, &I::modDate),
        F::text("globalItemName", -1, &I::globalItemName),
        F::boolean("branchDisableFlag", -1, &I::branchDisableFlag),
        F::integer("languageId", -1, &I::languageId),
        F::text("bid", -1, &I::bid),
    };
    static const rt::Table<I> table(rt::notObject("itemDetails: "), rows);
    return table;
}
ItemDetails ItemDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ItemDetails::toJson() const { return rt::toJson(fields(), *this); }

} // namespace live_pending_order_list_model

// A message without a display id does not hide the row's own: with "A5" in the message and "A7" on
// the row the key is "A5", and with none in the message it is "A7". The result is unset when
// neither has one, so a caller must allow for that.
OptText LiveOrderList::orderKey() const {
    if (socketOrder && socketOrder->orderDisplayId) return socketOrder->orderDisplayId;
    return displayOrderId;
}

OptInt LiveOrderList::effectiveStatus() const {
    // Once a message is carried, the row's own status is not consulted, even if the two differ.
    // This is stricter than orderKey, which falls back.
    if (socketOrder) return socketOrder->deliveryStatus;
    return deliveryStatus;
}

// Writes both copies so that they agree and effectiveStatus returns n whichever one it reads. With
// 1 in both and n = 3, both become 3. No message is created for a row without one, n is not
// checked against a range, and statusColor and statusTimeStr keep their old values until they are
// set separately.
void LiveOrderList::setEffectiveStatus(qint64 n) {
    if (socketOrder) socketOrder->deliveryStatus = n;
    deliveryStatus = n;
}

bool LiveOrderList::isCancelled() const {
    const QString cancelled = QStringLiteral("C");
    // Either mark is enough. Unlike the status, the message does not override the row here, so a
    // row cancelled by the backend stays cancelled even if its message says otherwise. An unset
    // orderStatus does not equal "C" and counts as not cancelled.
    return orderStatus == cancelled || (socketOrder && socketOrder->orderStatus == cancelled);
}
