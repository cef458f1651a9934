/*
 * Turns the backend's reservation JSON into records and ties each member to its reply key and its
 * stored field number. Every record type has one table of rows, and its fromJson reads through
 * that table. A row numbered -1 is read from the reply but not stored; a row with a null key is
 * stored but has no key of its own in the reply. reservationListFromjson is the way in for a whole
 * list: it checks the outer array and each element, then reads them one by one. The mobile and the
 * total can come as more than one kind of value, so they have their own readers.
 */
#include "modules/reservation/models/reservation_list_model.h"

namespace {

// The mobile: a whole number, or a text of digits (a leading "+" allowed)
// that the backend keeps as typed. The number goes to `mobile`, a text also
// to `mobileText` as it came, so a leading zero is not lost.
void readReservationMobile(ReservationListModel& r, const Json& object, const char* key) {
    // Both members are cleared first, so a reply without the key leaves no mobile at all.
    r.mobile = std::nullopt;
    r.mobileText = std::nullopt;
    const Json* v = wire::member(object, key);
    if (!v) return;
    // An integer fills only `mobile`, and mobileShown then prints the number. A value written as
    // 5.0 is a floating-point kind in JSON terms and ends in refuse() instead.
    if (v->is_number_integer()) {
        r.mobile = v->get<qint64>();
        return;
    }
    // Never returns. The lines after each call count on that: reading a string out of a value of
    // another kind would fail there.
    const auto refuse = [&] {
        throw WireError(std::string("\"") + key + "\": expected an integer or a text of digits, got " +
                        (v->is_string() ? "\"" + v->get<std::string>() + "\"" : std::string(v->type_name())));
    };
    if (!v->is_string()) refuse();
    const QString text = QString::fromStdString(v->get<std::string>());
    // Set before the digits are checked, so an empty text is accepted: it ends with an empty
    // `mobileText` and no `mobile`.
    r.mobileText = text;
    if (text.isEmpty()) return;
    // Only one plus sign is dropped: "+4420" leaves "4420", a lone "+" leaves nothing and is
    // refused, and the second plus of "++44" is caught by the loop.
    const QStringView digits = QStringView(text).mid(text.startsWith(QLatin1Char('+')) ? 1 : 0);
    // 18 digits always fit a 64-bit number; no mobile number comes near.
    if (digits.isEmpty() || digits.size() > 18) refuse();
    // Compared with the ASCII digits because QChar::isDigit would also pass digits of other
    // scripts. Blanks and dashes are refused too, so "050 123" throws.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) refuse();
    // The conversion cannot fail after the checks above. "0501234567" becomes 501234567 here,
    // while `mobileText` keeps the zero.
    r.mobile = digits.toLongLong();
}

// The total as text, whatever kind of value the reply holds it in.
void readReservationTotal(ReservationListModel& r, const Json& object, const char* key) {
    // A missing total stays absent instead of becoming an empty text.
    const Json* v = wire::member(object, key);
    r.totalAmount = v ? OptText(wire::textForm(*v)) : OptText();
}

} // namespace

namespace reservation_list_model {

// Field 1 was never used by these records: a stored record that has one is
// read without it.
const rt::Table<ItemNotes>& ItemNotes::fields() {
    using F = rt::Row<ItemNotes>;
    using N = ItemNotes;
    // The second argument is the field number in stored records. Giving a number to another member
    // would make records already in the box read into the wrong place, so a new member needs an
    // unused number.
    static const rt::Field<N> rows[] = {
        F::integer("noteId", 0, &N::noteId),
        F::text("noteEn", 2, &N::noteEn),
        F::text("noteAr", 3, &N::noteAr),
        F::text("noteType", 4, &N::noteType),
        F::text("addOnitemId", 5, &N::addOnitemId),
        F::text("addOnItemName", 6, &N::addOnItemName),
        F::text("addOnItemNameAr", 7, &N::addOnItemNameAr),
        F::text("addOnUnitId", 8, &N::addOnUnitId),
        F::text("addOnUnitName", 9, &N::addOnUnitName),
        F::text("addOnUnitNameAr", 10, &N::addOnUnitNameAr),
        F::real("price", 11, &N::price),
        F::real("quantity", 12, &N::quantity),
        F::real("totalTax", 13, &N::totalTax),
        F::real("itemTotal", 14, &N::itemTotal),
        F::integer("taxId", 15, &N::taxId),
        F::text("status", 16, &N::status),
    };
    // Static like the rows, so the table is built at the first call and later calls get the same
    // object.
    static const rt::Table<N> table(rt::notObject("itemNotes: "), rows);
    return table;
}
ItemNotes ItemNotes::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<TaxDetails>& TaxDetails::fields() {
    using F = rt::Row<TaxDetails>;
    using T = TaxDetails;
    static const rt::Field<T> rows[] = {
        F::text("reservationItemTaxId", 0, &T::reservationItemTaxId),
        F::integer("taxId", 1, &T::taxId),
        F::real("taxableAmt", 2, &T::taxableAmt),
        F::real("taxAmt", 3, &T::taxAmt),
        F::text("addDate", 4, &T::addDate),
        F::text("modDate", 5, &T::modDate),
    };
    static const rt::Table<T> table(rt::notObject("taxDetails: "), rows);
    return table;
}
TaxDetails TaxDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

} // namespace reservation_list_model

const rt::Table<ReservationTables>& ReservationTables::fields() {
    using F = rt::Row<ReservationTables>;
    using T = ReservationTables;
    // Both rows are reply-only (-1). toJson walks this same table, so a row added here is written
    // out as well as read.
    static const rt::Field<T> rows[] = {
        F::text("id", -1, &T::id),
        F::record<&T::table>("table", -1, rt::Omit),
    };
    static const rt::Table<T> table(rt::notObject("reservationTables: "), rows);
    return table;
}
ReservationTables ReservationTables::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ReservationTables::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<ReservationItems>& ReservationItems::fields() {
    using F = rt::Row<ReservationItems>;
    using I = ReservationItems;
    // The notes are stored inside the item as field 12. The tax lines have -1, so an item read
    // back from the box has none even if the reply gave some.
    static const rt::Field<I> rows[] = {
        F::text("reservationItemId", 0, &I::reservationItemId),
        F::text("itemId", 1, &I::itemId),
        F::text("itemName", 2, &I::itemName),
        F::text("itemNameAr", 3, &I::itemNameAr),
        F::text("unitId", 4, &I::unitId),
        F::text("unitName", 5, &I::unitName),
        F::text("unitNameAr", 6, &I::unitNameAr),
        F::real("itemUnitPrice", 7, &I::itemUnitPrice),
        F::real("purchaseCount", 8, &I::purchaseCount),
        F::real("totalTax", 9, &I::totalTax),
        F::real("itemTotal", 10, &I::itemTotal),
        F::text("status", 11, &I::status),
        F::list<&I::itemNotes>("itemNotes", 12, rt::Objects),
        F::list<&I::taxDetails>("taxDetails", -1, rt::Objects),
    };
    static const rt::Table<I> table(rt::notObject("reservationItems: "), rows);
    return table;
}
ReservationItems ReservationItems::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// Field 1 is never written and is ignored when a stored record has it. The
// mobile as text came later as field 21: records written before it read
// with that member absent.
const rt::Table<ReservationListModel>& ReservationListModel::fields() {
    using F = rt::Row<ReservationListModel>;
    using M = ReservationListModel;
    // The two null-key rows are filled by other means: `startSlot` by the planner, `mobileText` by
    // readReservationMobile while it handles the "mobile" key. They are listed so that the box
    // keeps them. The rows need not stand in number order, as 21 after -1 shows.
    static const rt::Field<M> rows[] = {
        F::text("reservationId", 0, &M::reservationId),
        F::text("companyCode", 2, &M::companyCode),
        F::text("branchCode", 3, &M::branchCode),
        F::text("addUser", 4, &M::addUser),
        F::text("addDate", 5, &M::addDate),
        F::text("orderId", 6, &M::orderId),
        F::text("displayOrderId", 7, &M::displayOrderId),
        F::text("modDate", 8, &M::modDate),
        F::text("reservationFromDateTime", 9, &M::reservationFromDateTime),
        F::text("reservationToDateTime", 10, &M::reservationToDateTime),
        F::text("txnChannel", 11, &M::txnChannel),
        F::text("deliveryType", 12, &M::deliveryType),
        F::text("customerName", 13, &M::customerName),
        F::text("tableName", 14, &M::tableName),
        F::text("status", 15, &M::status),
        F::readWith<&M::mobile, readReservationMobile>("mobile", 16),
        F::integer(nullptr, 17, &M::startSlot),
        F::list<&M::reservationItems>("reservationItems", 18, rt::Objects),
        F::text("bid", 19, &M::bid),
        F::readWith<&M::totalAmount, readReservationTotal>("totalAmount", 20),
        F::list<&M::reservationTables>("reservationTables", -1, rt::Objects),
        F::text(nullptr, 21, &M::mobileText),
    };
    static const rt::Table<M> table(rt::notObject("reservation: "), rows);
    return table;
}
ReservationListModel ReservationListModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

QString ReservationListModel::mobileShown() const {
    // An empty text falls through to the number, which readReservationMobile leaves absent in that
    // case, so the result is an empty string.
    if (mobileText && !mobileText->isEmpty()) return *mobileText;
    return mobile ? QString::number(*mobile) : QString();
}

QList<ReservationListModel> reservationListFromjson(const QString& text) {
    const Json data = wire::parse(text);
    // An empty array passes and gives an empty list; an object or a null is refused.
    if (!data.is_array()) throw WireError(std::string("reservations: expected a list, got ") + data.type_name());
    QList<ReservationListModel> out;
    out.reserve(qsizetype(data.size()));
    for (const Json& element : data) {
        // An element such as 5 or null is refused under the list's name, before the record's own
        // table is asked to read it.
        rt::requireElementObject(element, "reservations");
        out.append(ReservationListModel::fromJson(element));
    }
    return out;
}
