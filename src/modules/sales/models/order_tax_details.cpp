/*
 * Defines how one tax summary line travels between JSON and its box record. The field table drives
 * both directions, and two fields bring their own functions because their JSON rules are stricter
 * than those of a plain nullable field. A bad category or a missing shown amount throws WireError,
 * so no half-filled line is returned.
 */
#include "modules/sales/models/order_tax_details.h"

namespace {

// The category must be there: absent or null fails like any value that is not
// an object.
struct CategoryOps {
    using Nested = rt::detail::NestedOps<&TaxDetails::taxCategory>;
    static void fromJson(TaxDetails& d, const Json& j, const char* key, unsigned) {
        const Json* category = wire::object(j, key);
        if (!category) throw WireError("\"" + std::string(key) + "\": expected an object, got null");
        d.taxCategory = TaxCategories::fromJson(*category);
    }
    // Only the JSON reading is special here; writing JSON and the box functions are those of an
    // ordinary nested record.
    static constexpr rt::Ops<TaxDetails> ops{&fromJson, &Nested::toJson, &Nested::write, &Nested::readTaken,
                                             &Nested::readInOrder};
};

// The shown amount is "displayTaxAmountcc", or else the tax amount; one of
// them must hold a number, and the box never holds null for it.
struct ShownAmountOps {
    static void fromJson(TaxDetails& d, const Json& j, const char* key, unsigned) {
        const OptReal shown = wire::real(j, key);
        // Presence decides, not size: a sent 0 is kept as 0. With null here and a tax amount of
        // 1.5, the shown amount becomes 1.5.
        if (shown) d.displayTaxAmount = *shown;
        else if (d.totalTaxAmount) d.displayTaxAmount = *d.totalTaxAmount;
        else throw WireError("\"" + std::string(key) + "\": expected a number, got null");
    }
    static void toJson(const TaxDetails& d, Json& o, const char* key, unsigned) { o[key] = d.displayTaxAmount; }
    static void write(BinaryWriter& w, const TaxDetails& d) { w.write(CrennValue(d.displayTaxAmount)); }
    template <typename Fields> static void read(TaxDetails& d, Fields& f, int n) {
        f.get(n, d.displayTaxAmount,
              [](const CrennValue& v) { return orec::required<double>(v, "displayTaxAmount"); });
    }
    static constexpr rt::Ops<TaxDetails> ops{&fromJson, &toJson, &write, &read<FieldsTaken>, &read<FieldsInOrder>};
};

} // namespace

const rt::Table<TaxDetails>& TaxDetails::fields() {
    using F = rt::Row<TaxDetails>;
    using D = TaxDetails;
    // The "totalTaxAmount" row must stay above "displayTaxAmountcc", whose reader falls back on
    // the amount already read. baseTaxableAmount has no row, so it is neither sent nor stored.
    static const rt::Field<D> rows[] = {
        F::custom("taxCategory", 0, CategoryOps::ops),
        F::real("totalSaleValue", 1, &D::totalSaleValue),
        F::real("totalTaxableAmount", 2, &D::totalTaxableAmount),
        F::real("totalTaxAmount", 3, &D::totalTaxAmount),
        F::custom("displayTaxAmountcc", 4, ShownAmountOps::ops),
    };
    static const rt::Table<D> table(rt::notObject("taxDetails: "), rows);
    return table;
}
TaxDetails TaxDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TaxDetails::toJson() const { return rt::toJson(fields(), *this); }
