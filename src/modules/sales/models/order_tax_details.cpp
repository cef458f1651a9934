#include "modules/sales/models/order_tax_details.h"

using namespace mj;

TaxDetails TaxDetails::fromJson(const Json& j) {
    requireObject(j, "taxDetails");
    TaxDetails d;
    const Json* category = wire::object(j, "taxCategory");
    if (!category) throw WireError("\"taxCategory\": expected an object, got null");
    d.taxCategory = TaxCategories::fromJson(*category);
    d.totalSaleValue = wire::real(j, "totalSaleValue");
    d.totalTaxableAmount = wire::real(j, "totalTaxableAmount");
    d.totalTaxAmount = wire::real(j, "totalTaxAmount");
    const OptReal shown = wire::real(j, "displayTaxAmountcc");
    if (shown) d.displayTaxAmount = *shown;
    else if (d.totalTaxAmount) d.displayTaxAmount = *d.totalTaxAmount;
    else throw WireError("\"displayTaxAmountcc\": expected a number, got null");
    return d;
}

Json TaxDetails::toJson() const {
    Json o = Json::object();
    o["taxCategory"] = taxCategory ? taxCategory->toJson() : Json();
    o["totalSaleValue"] = r(totalSaleValue);
    o["totalTaxableAmount"] = r(totalTaxableAmount);
    o["totalTaxAmount"] = r(totalTaxAmount);
    o["displayTaxAmountcc"] = displayTaxAmount;
    return o;
}

TaxDetails TaxDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    TaxDetails d;
    d.taxCategory = f[0].as<TaxCategories>();
    d.totalSaleValue = f[1].as<double>();
    d.totalTaxableAmount = f[2].as<double>();
    d.totalTaxAmount = f[3].as<double>();
    d.displayTaxAmount = orec::required<double>(f[4], "displayTaxAmount");
    return d;
}

void TaxDetailsAdapter::writeValue(BinaryWriter& w, const TaxDetails& d) const {
    w.writeByte(5);
    rec::field(w, 0, d.taxCategory);
    rec::field(w, 1, d.totalSaleValue);
    rec::field(w, 2, d.totalTaxableAmount);
    rec::field(w, 3, d.totalTaxAmount);
    rec::field(w, 4, d.displayTaxAmount);
}
