#include "modules/payment/models/allowances_list.h"

#include "utils/number_text.h"

Json AllowancesList::toJson() const {
    Json o = Json::object();
    o["billSundryName"] = billSundryName ? Json(billSundryName->toStdString()) : Json();
    o["taxableAmount"] = round2(taxableAmount.value_or(0.0));
    o["amount"] = round2(amount.value_or(0.0));
    return o;
}
