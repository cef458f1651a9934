#pragma once

#include "modules/sales/models/order_codec.h"
#include "modules/sales/models/store_items_model.h"

namespace order_details_lite { struct TaxDetail; }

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
    // A tax line of the lite order details; its category holds only the names
    // and the code, and the shown amount is the tax amount.
    static TaxDetails fromTaxDetail(const order_details_lite::TaxDetail& tax);
    static const rt::Table<TaxDetails>& fields();
    static TaxDetails fromJson(const Json& json);
    Json toJson() const;
};

class TaxDetailsAdapter : public rt::TableAdapter<TaxDetails, 28> {};
