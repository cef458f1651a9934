/*
 * Converts three records that go with an order: the table it is served at, the names of a delivery
 * company and a counter reservation. Each reads JSON through its static table. TableDetails uses
 * the same table for its numbered boxes, while DeliveryCompanyDetails has a hand-written adapter
 * whose reader and writer must agree with each other.
 */
#include "modules/sales/models/order_table_details.h"

const rt::Table<TableDetails>& TableDetails::fields() {
    using F = rt::Row<TableDetails>;
    using D = TableDetails;
    // Box numbers 0 to 14 are fixed by the records already stored, so a new field takes the next
    // free number. tableCharge is a raw row, with rec::jsonBox handling its stored form.
    static const rt::Field<D> rows[] = {
        F::integer("tableId", 0, &D::tableId),
        F::text("tableName", 1, &D::tableName),
        F::text("companyCode", 2, &D::companyCode),
        F::text("branchCode", 3, &D::branchCode),
        F::text("acFlag", 4, &D::acFlag),
        F::integer("seatingCapacity", 5, &D::seatingCapacity),
        F::integer("maxExpandableTo", 6, &D::maxExpandableTo),
        F::text("occupancyFlag", 7, &D::occupancyFlag),
        F::text("status", 8, &D::status),
        F::text("addUser", 9, &D::addUser),
        F::text("addDate", 10, &D::addDate),
        F::text("modDate", 11, &D::modDate),
        F::text("tableChargeType", 12, &D::tableChargeType),
        F::raw("tableCharge", 13, &D::tableCharge, rec::jsonBox),
        F::text("bid", 14, &D::bid),
    };
    static const rt::Table<D> table(rt::notObject("tableDetails: "), rows);
    return table;
}
TableDetails TableDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TableDetails::toJson() const { return rt::toJson(fields(), *this); }

// JSON only: the box adapter below requires both names.
const rt::Table<DeliveryCompanyDetails>& DeliveryCompanyDetails::fields() {
    using F = rt::Row<DeliveryCompanyDetails>;
    using D = DeliveryCompanyDetails;
    // These rows take no box number; the numbers 0 and 1 appear only in the adapter's two methods.
    static const rt::Field<D> rows[] = {
        F::plainText("displayName", &D::displayName),
        F::plainText("displayNameAr", &D::displayNameAr),
    };
    static const rt::Table<D> table(rt::notObject("deliveryCompanyDetails: "), rows);
    return table;
}
DeliveryCompanyDetails DeliveryCompanyDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// A row with a member is kept, and a checkText row has none, so its value is dropped after the
// check. Keeping tableName, for example, takes a new member and a text row in place of the check.
const rt::Table<CounterReservation>& CounterReservation::fields() {
    using F = rt::Row<CounterReservation>;
    using C = CounterReservation;
    // The keys that are not kept are still checked for their kind.
    static const rt::Field<C> rows[] = {
        F::checkText("reservationId"),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("addUser"),
        F::text("addDate", -1, &C::addDate),
        F::text("modDate", -1, &C::modDate),
        F::checkText("reservationFromDateTime"),
        F::checkText("reservationToDateTime"),
        F::checkText("txnChannel"),
        F::text("deliveryType", -1, &C::deliveryType),
        F::text("customerName", -1, &C::customerName),
        F::checkText("tableName"),
        F::text("status", -1, &C::status),
        F::integer("mobile", -1, &C::mobile),
        F::text("orderId", -1, &C::orderId),
        F::text("displayOrderId", -1, &C::displayOrderId),
        F::checkText("bid"),
    };
    static const rt::Table<C> table(rt::notObject("counterReservation: "), rows);
    return table;
}
CounterReservation CounterReservation::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

DeliveryCompanyDetails DeliveryCompanyDetailsAdapter::readValue(BinaryReader& reader) const {
    // Takes in the whole record first, so the fields can then be picked by number.
    const RecordFields f = RecordFields::read(reader);
    DeliveryCompanyDetails d;
    // A record that lacks either name is refused, not filled with an empty text.
    d.displayName = orec::required<QString>(f[0], "displayName");
    d.displayNameAr = orec::required<QString>(f[1], "displayNameAr");
    return d;
}

void DeliveryCompanyDetailsAdapter::writeValue(BinaryWriter& w, const DeliveryCompanyDetails& d) const {
    // The count of fields that follow, which must match the number of rec::field calls. A third
    // field would need a 3 here and number 2 below; reading it with required would then refuse
    // records stored with two.
    w.writeByte(2);
    rec::field(w, 0, d.displayName);
    rec::field(w, 1, d.displayNameAr);
}
