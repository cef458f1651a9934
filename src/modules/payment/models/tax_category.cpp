/*
 * Maps a tax percentage and a category code to and from a JSON object through one field table
 * shared by both directions; the code goes through its own read and write functions.
 */
#include "modules/payment/models/tax_category.h"

#include "common/models/record_table.h"

namespace {

// A code set to a null text is written as null, as an unset one is.
void readTaxCode(TaxCategory& c, const Json& json, const char* key, unsigned) {
    c.taxCategoryCode = wire::text(json, key);
}
void writeTaxCode(const TaxCategory& c, Json& o, const char* key, unsigned) {
    // value_or folds an unset code into a null QString, so both cases take one path and the key is
    // written either way.
    o[key] = wire::textOrNull(c.taxCategoryCode.value_or(QString()));
}
constexpr rt::Ops<TaxCategory> kTaxCode{&readTaxCode, &writeTaxCode, nullptr, nullptr, nullptr};

const rt::Table<TaxCategory>& taxCategoryFields() {
    using R = TaxCategory;
    using F = rt::Row<R>;
    static const rt::Field<R> rows[] = {
        F::real("taxPercentage", -1, &R::taxPercentage),
        F::custom("taxCategoryCode", -1, kTaxCode),
    };
    static const rt::Table<R> table(rt::notObject("taxCategory: "), rows);
    return table;
}

} // namespace

Json TaxCategory::toJson() const { return rt::toJson(taxCategoryFields(), *this); }

TaxCategory TaxCategory::fromJson(const Json& json) { return rt::fromJson(taxCategoryFields(), json); }
