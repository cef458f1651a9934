#include "modules/sales/controllers/order_money_rows.h"

#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/models/order_init_response_model.h"

#include <algorithm>

order_rows::Rows moneyRowsOf(const order_money::OrderMoney& m, order_money::Halalas vat) {
    order_rows::Figures f;
    f.lines = m.linesTaxable;
    for (const order_money::SundryMoney& s : m.sundries) f.sundries.push_back({s.amount, s.allowance});
    f.adjustments = {m.discount.taxable, m.points.taxable, m.promo.taxable, m.coupon.taxable};
    f.given = {m.discount.amount, m.points.amount, m.promo.amount, m.coupon.amount};
    f.vat = vat;
    f.due = m.due;
    return order_rows::rowsOf(f);
}

OrderMoneyRows shownMoneyRows(const OrderInitResponseModel& o, double due) {
    using order_money::toAmount;
    using order_money::toHalalas;
    // The order's money settled at the amount due: its lines, its sundries
    // (each at the whole charge the due keeps), each adjustment as given.
    const order_money::OrderMoney m = orderMoneyOf(o, std::max(0.0, due));
    // The VAT the rows add up with is the VAT the screen and the paper list
    // beside them, row by row: each summary's VAT charged (which the value
    // fills), or none where the order has no summaries.
    order_money::Halalas vat = 0;
    for (const TaxDetails& t : o.taxDetails.value_or(QList<TaxDetails>())) vat += toHalalas(t.displayTaxAmount);
    const order_rows::Rows r = moneyRowsOf(m, vat);
    OrderMoneyRows rows;
    rows.lines = toAmount(r.lines);
    for (order_money::Halalas s : r.sundries) rows.sundries << toAmount(s);
    rows.discount = toAmount(r.adjustments[0]);
    rows.points = toAmount(r.adjustments[1]);
    rows.promo = toAmount(r.adjustments[2]);
    rows.coupon = toAmount(r.adjustments[3]);
    rows.taxable = toAmount(r.taxable);
    rows.vat = toAmount(r.vat);
    rows.due = toAmount(r.due);
    return rows;
}
