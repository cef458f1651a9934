/*
 * Converts the sundries of an order, and the bill-sundry master they refer to, between JSON,
 * records and the numbered boxes of the stored order. Static tables drive the work, nested from
 * OrderSundries to BillSundry to BillsSundryPosAffectDetails, the last of which travels in JSON
 * only. Two fields of OrderSundries need code of their own: the tax category, stored as a small
 * map, and the calculation value, which may arrive as a number or a text.
 */
#include "modules/sales/models/order_sundries.h"

// sundryCalcValue is a real here, while the key of the same name in OrderSundries is held as text,
// so the two rows are not interchangeable.
const rt::Table<BillsSundryPosAffectDetails>& BillsSundryPosAffectDetails::fields() {
    using F = rt::Row<BillsSundryPosAffectDetails>;
    using D = BillsSundryPosAffectDetails;
    static const rt::Field<D> rows[] = {
        F::integer("billsSundryId", -1, &D::billsSundryId),
        F::text("affectAccounting", -1, &D::affectAccounting),
        F::text("adjustSalesInAmount", -1, &D::adjustSalesInAmount),
        F::text("debitCredit", -1, &D::debitCredit),
        F::text("isFixed", -1, &D::isFixed),
        F::text("sundryCalcType", -1, &D::sundryCalcType),
        F::real("sundryCalcValue", -1, &D::sundryCalcValue),
    };
    static const rt::Table<D> table(rt::notObject("billsSundryPosAffectDetails: "), rows);
    return table;
}
BillsSundryPosAffectDetails BillsSundryPosAffectDetails::fromJson(const Json& j) {
    return rt::fromJson(fields(), j);
}
Json BillsSundryPosAffectDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<BillSundry>& BillSundry::fields() {
    using F = rt::Row<BillSundry>;
    using B = BillSundry;
    // Numbers 0 to 13 identify the fields in stored records, so an existing number must keep its
    // meaning and a new stored field needs an unused one. The two rows with -1 exist in JSON only
    // and are empty after a stored order is loaded.
    static const rt::Field<B> rows[] = {
        F::integer("billsSundryId", 0, &B::billsSundryId),
        F::text("sundryName", 1, &B::sundryName),
        F::text("aliasName", 2, &B::aliasName),
        F::text("sundryType", 3, &B::sundryType),
        F::text("companyCode", 4, &B::companyCode),
        F::text("branchCode", 5, &B::branchCode),
        F::text("externalSundryFlag", 6, &B::externalSundryFlag),
        F::text("externalCompanyCode", 7, &B::externalCompanyCode),
        F::integer("externalSundryId", 8, &B::externalSundryId),
        F::text("addUser", 9, &B::addUser),
        F::text("addDate", 10, &B::addDate),
        F::text("modDate", 11, &B::modDate),
        F::integer("basicBillSundryId", 12, &B::basicBillSundryId),
        F::text("billSundrySelectionType", 13, &B::billSundrySelectionType),
        F::record<&B::billsSundryPosAffectDetails>("billsSundryPosAffectDetails", -1, rt::Omit),
        F::text("bid", -1, &B::bid),
    };
    static const rt::Table<B> table(rt::notObject("billSundry: "), rows);
    return table;
}
BillSundry BillSundry::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json BillSundry::toJson() const { return rt::toJson(fields(), *this); }

namespace {
// The sundry's tax category as stored under field 8: a map of the two keys.
CrennValue taxCategoryValue(const std::optional<TaxCategory>& c) {
    // A missing category becomes a null value, which taxCategoryOf turns back into an empty
    // optional.
    if (!c) return CrennValue();
    CrennMap map;
    // A missing percentage is stored as null under its key, so the map has two entries in either
    // case and "no percentage" stays distinct from 0.0.
    map.emplace_back(CrennValue("taxPercentage"), c->taxPercentage ? CrennValue(*c->taxPercentage) : CrennValue());
    map.emplace_back(CrennValue("taxCategoryCode"), CrennValue(c->taxCategoryCode));
    return CrennValue(std::move(map));
}

// The reverse of taxCategoryValue. Null means no category, and anything else that is not a map
// throws instead of being taken for an order without tax.
std::optional<TaxCategory> taxCategoryOf(const CrennValue& v) {
    if (v.isNull()) return std::nullopt;
    const CrennMap* map = v.map();
    if (!map) throw CrennTypeError("Stored value of type " + v.typeName() + " is not a tax category.");
    TaxCategory c;
    // Entries are matched by name, so their order does not matter and an unknown key is skipped. A
    // key that is absent leaves its member as the default constructor set it.
    for (const auto& [key, value] : *map) {
        const OptText name = key.as<QString>();
        if (name == QLatin1String("taxPercentage")) c.taxPercentage = value.as<double>();
        else if (name == QLatin1String("taxCategoryCode")) c.taxCategoryCode = value.as<QString>();
    }
    return c;
}

// The form the writer gives the tax category: {"taxPercentage",
// "taxCategoryCode"}, null when there is none.
struct TaxCategoryOps {
    // When wire::object yields nothing, the member is left as it was; it is not reset here, unlike
    // in readCalcValue.
    static void fromJson(OrderSundries& s, const Json& j, const char* key, unsigned) {
        if (const Json* tax = wire::object(j, key)) s.taxCategory = TaxCategory::fromJson(*tax);
    }
    static void toJson(const OrderSundries& s, Json& o, const char* key, unsigned) {
        o[key] = s.taxCategory ? s.taxCategory->toJson() : Json();
    }
    // Must stay the mirror of read below: what taxCategoryValue packs, taxCategoryOf has to
    // unpack.
    static void write(BinaryWriter& w, const OrderSundries& s) { w.write(taxCategoryValue(s.taxCategory)); }
    // One template serves both kinds of field source. The table supplies the box number n, and the
    // raw value goes through taxCategoryOf.
    template <typename Fields> static void read(OrderSundries& s, Fields& f, int n) {
        f.get(n, s.taxCategory, [](const CrennValue& v) { return taxCategoryOf(v); });
    }
    static constexpr rt::Ops<OrderSundries> ops{&fromJson, &toJson, &write, &read<FieldsTaken>,
                                                &read<FieldsInOrder>};
};
// The order details reply carries the value as a number (its lite reading
// needs one) while a saved order carries text: both read, a number kept as
// its text form; any other kind fails the record.
void readCalcValue(OrderSundries& s, const Json& object, const char* key) {
    // A missing key clears the value, so nothing from an earlier reading of the same record
    // remains.
    const Json* v = wire::member(object, key);
    if (!v) {
        s.sundryCalcValue.reset();
        return;
    }
    // Checked before the conversion so that only these two kinds reach textForm. The number 15 and
    // the text "15" both pass, while true or an array throws with the key in the message.
    if (!v->is_string() && !v->is_number()) throw WireError(std::string(key) + ": expected a text or a number");
    s.sundryCalcValue = wire::textForm(*v);
}
} // namespace

const rt::Table<OrderSundries>& OrderSundries::fields() {
    using F = rt::Row<OrderSundries>;
    using S = OrderSundries;
    // sundryCalcType has two rows on purpose. The WriteOnly one puts the key between percentage
    // and amount, and the ReadOnly one reads it and carries box 6, which keeps the box numbers
    // rising from 0 to 8. Removing either one loses a direction.
    static const rt::Field<S> rows[] = {
        F::record<&S::billSundry>("billSundry", 0, rt::Omit),
        F::real("percentage", 1, &S::percentage),
        F::text("sundryCalcType", -1, &S::sundryCalcType, rt::WriteOnly),
        F::real("amount", 2, &S::amount),
        F::text("billSundryName", 3, &S::billSundryName),
        F::text("billSundryNameAr", 4, &S::billSundryNameAr),
        F::integer("parentBillSundry", 5, &S::parentBillSundry),
        F::text("sundryCalcType", 6, &S::sundryCalcType, rt::ReadOnly),
        F::readWith<&S::sundryCalcValue, &readCalcValue>("sundryCalcValue", 7),
        // Absent in records stored before it was kept.
        F::custom("taxCategory", 8, TaxCategoryOps::ops),
    };
    static const rt::Table<S> table(rt::notObject("orderSundries: "), rows);
    return table;
}
OrderSundries OrderSundries::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
// baseAmount has no row, so it is lost in any conversion, yet it still counts in operator==: a
// discounted sundry that carries it differs from its own copy read back from JSON.
Json OrderSundries::toJson() const { return rt::toJson(fields(), *this); }
