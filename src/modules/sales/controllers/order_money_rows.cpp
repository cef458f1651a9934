#include "modules/sales/controllers/order_money_rows.h"

#include "common/models/order_rows.h"
#include "modules/sales/models/order_init_response_model.h"

OrderMoneyRows shownMoneyRows(const OrderInitResponseModel& o, double due) {
    using order_money::toAmount;
    using order_money::toHalalas;
    order_rows::Figures f;
    f.lines = toHalalas(o.totalTaxableAmt.value_or(0.0));
    f.orderAmount = o.totalOrderAmt.value_or(0.0);
    for (const OrderSundries& s : o.orderSundries.value_or(QList<OrderSundries>()))
        f.sundries.push_back({toHalalas(s.amount.value_or(0.0)),
                              s.billSundry && s.billSundry->sundryType == QLatin1String("S")});
    f.adjustments = {o.totalDiscountAmt, o.totalCustomerPointAmt, o.promoAmount, o.couponAmount.value_or(0.0)};
    for (const TaxDetails& t : o.taxDetails.value_or(QList<TaxDetails>())) f.vat += toHalalas(t.displayTaxAmount);
    f.due = toHalalas(due);
    const order_rows::Rows r = order_rows::rowsOf(f);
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
