#include "modules/payment/models/tax_category.h"

Json TaxCategory::toJson() const {
    Json out = Json::object();
    out["taxPercentage"] = taxPercentage ? Json(*taxPercentage) : Json();
    out["taxCategoryCode"] = wire::textOrNull(taxCategoryCode.value_or(QString()));
    return out;
}

TaxCategory TaxCategory::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("taxCategory: expected an object, got ") + json.type_name());
    TaxCategory c;
    c.taxPercentage = wire::real(json, "taxPercentage");
    c.taxCategoryCode = wire::text(json, "taxCategoryCode");
    return c;
}
