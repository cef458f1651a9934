#include "modules/sales/screens/sub_screens/right_card_view/cart_summary.h"

#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_money_rows.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <cmath>

QList<SummaryRow> summaryRows(const SalesController& sales, bool portrait) {
    QList<SummaryRow> rows;
    // A new order with picked sundries shows the figures saving it will give.
    const std::optional<OrderInitResponseModel> picked = sales.pickedSundriesOrder();
    if (!picked && !sales.orderResponse.data) return rows;
    const OrderInitResponseModel& order = picked ? *picked : *sales.orderResponse.data;
    const bool revocable = !sales.isCompletedOrder;
    const auto add = [&rows](const char* key, double value, SummaryRow::Revoke revoke = SummaryRow::Revoke::None) {
        rows << SummaryRow{trKey(QString::fromLatin1(key)), fmt2(value), revoke};
    };
    const double due =
        picked ? picked->totalPayableAmt.value_or(0.0) : sales.orderRequest.amount.value_or(0.0);
    // Every figure comes from the order's money, as the receipt prints it:
    // the lines' taxable amount, less what each adjustment takes off it (the
    // figure given on goods with their VAT on top, its exact taxable part on
    // goods that hold their VAT), with the sundries at the charge the amount
    // due holds, makes the sub-total; with the VAT, the amount due.
    const OrderMoneyRows money = shownMoneyRows(order, due);
    const double taxable = money.lines;
    add("taxable_amount_label", taxable);
    // The summary under the lines is the only one a phone shows: there too
    // each adjustment carries its remove mark, as on the wide card.
    using R = SummaryRow::Revoke;
    if (order.totalDiscountAmt != 0.0) add("discount_label", money.discount, revocable ? R::Discount : R::None);
    if (order.promoAmount != 0.0) add("promo_applied_label", money.promo, revocable ? R::Promo : R::None);
    const double coupon = order.couponAmount.value_or(0.0);
    if (coupon != 0.0) add("coupon_applied_label", money.coupon, revocable ? R::Coupon : R::None);
    if (order.totalCustomerPointAmt != 0.0) add("points_redeem_label", money.points);
    const bool loading = sales.orderResponse.isLoading && !portrait;
    // Shown alike live and reopened from the invoice list, where the order's
    // sub-total is read back equal to its taxable amount.
    if (!loading && (order.subTotal != order.totalTaxableAmt || std::abs(money.taxable - taxable) >= 0.005))
        // The taxable amount charged (sundries and adjustments in it): with
        // the VAT rows it makes the total.
        rows << SummaryRow{trKey(QStringLiteral("sub_total_label")), fmt2(money.taxable)};
    // Each sundry as the receipt prints it: the charge the amount due holds.
    QList<SummaryRow> sundries;
    const QList<OrderSundries> orderSundries = order.orderSundries.value_or(QList<OrderSundries>());
    for (qsizetype i = 0; i < orderSundries.size(); ++i)
        sundries << SummaryRow{sales_dialogs::byLayout(orderSundries[i].billSundryName, orderSundries[i].billSundryNameAr),
                               fmt2(std::abs(money.sundries.value(i, orderSundries[i].amount.value_or(0.0))))};
    QList<SummaryRow> taxes;
    for (const TaxDetails& t : order.taxDetails.value_or(QList<TaxDetails>())) {
        const QString name = t.taxCategory ? sales_dialogs::byLayout(t.taxCategory->taxName, t.taxCategory->taxNameArabic)
                                           : QString();
        taxes << SummaryRow{name, fmt2(t.displayTaxAmount)};
    }
    if (portrait) rows << taxes << sundries;
    else rows << sundries << taxes;
    return rows;
}

bool summaryScrolls(const SalesController& sales) {
    const std::optional<OrderInitResponseModel> picked = sales.pickedSundriesOrder();
    if (!picked && !sales.orderResponse.data) return false;
    const OrderInitResponseModel& order = picked ? *picked : *sales.orderResponse.data;
    const bool fits = order.taxDetails.value_or(QList<TaxDetails>()).size() <= 2 && order.totalDiscountAmt == 0.0 &&
                      order.promoAmount == 0.0 && order.subTotal == order.totalOrderAmt &&
                      order.orderSundries.value_or(QList<OrderSundries>()).isEmpty();
    return !fits;
}

void revokeSummaryRow(SalesController& sales, SummaryRow::Revoke kind) {
    switch (kind) {
    case SummaryRow::Revoke::Discount:
        sales.revokeDiscount();
        break;
    case SummaryRow::Revoke::Promo:
        if (sales.orderResponse.data) sales.orderResponse.data->promoAmount = 0.0;
        sales.revokePromocode();
        break;
    case SummaryRow::Revoke::Coupon:
        if (sales.orderResponse.data) sales.orderResponse.data->couponAmount = 0.0;
        sales.revokeCouponcode();
        break;
    case SummaryRow::Revoke::None:
        break;
    }
}
