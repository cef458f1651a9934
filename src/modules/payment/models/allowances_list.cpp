/*
 * Converts one bill sundry to request JSON and to a positional list for storage, and rebuilds it
 * from that list; the JSON leaves the tax category out.
 */
#include "modules/payment/models/allowances_list.h"

#include "common/models/order_money.h"
#include "common/models/stored_members.h"

Json AllowancesList::toJson() const {
    Json o = Json::object();
    o["billSundryName"] = billSundryName ? Json(billSundryName->toStdString()) : Json();
    // Sent in whole halalas, as every amount is.
    o["taxableAmount"] = order_money::wire(taxableAmount.value_or(0.0));
    o["amount"] = order_money::wire(amount.value_or(0.0));
    return o;
}

// The slot order is the storage contract shared with fromStored. Slot 3 records whether a category
// exists, so one with both members null still differs from none.
CrennValue AllowancesList::toStored() const {
    const OptReal percent = taxCategory ? taxCategory->taxPercentage : std::nullopt;
    const OptText code = taxCategory ? taxCategory->taxCategoryCode : std::nullopt;
    return CrennValue(CrennList{billSundryName, taxableAmount, amount, CrennValue(bool(taxCategory)), percent, code});
}

AllowancesList AllowancesList::fromStored(const CrennList& v) {
    using stored_members::member;
    AllowancesList x;
    x.billSundryName = member(v, 0).as<QString>();
    x.taxableAmount = member(v, 1).as<double>();
    x.amount = member(v, 2).as<double>();
    // Without a true flag, slots 4 and 5 are ignored and taxCategory stays empty.
    if (member(v, 3).as<bool>().value_or(false)) {
        TaxCategory category;
        category.taxPercentage = member(v, 4).as<double>();
        category.taxCategoryCode = member(v, 5).as<QString>();
        x.taxCategory = category;
    }
    return x;
}
