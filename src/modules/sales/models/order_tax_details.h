#pragma once

#include "modules/sales/models/order_codec.h"
#include "modules/sales/models/store_items_model.h"

// The order's tax summary for one tax category.
struct TaxDetails {
    std::optional<TaxCategories> taxCategory;
    OptReal totalSaleValue;
    OptReal totalTaxableAmount;
    OptReal totalTaxAmount;
    double displayTaxAmount = 0.0; // shown on screens and receipts
    OptReal baseTaxableAmount;     // before the order discount; memory only

    // "taxCategory" must be an object; the shown amount is "displayTaxAmountcc"
    // or else "totalTaxAmount", and one of them must hold a number.
    static TaxDetails fromJson(const Json& json);
    Json toJson() const;
};

class TaxDetailsAdapter : public TypeAdapterOf<TaxDetails> {
public:
    int typeId() const override { return 28; }
    TaxDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const TaxDetails& value) const override;
};
