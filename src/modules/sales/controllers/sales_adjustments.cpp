// The order's adjustments: the cashier discount, promo codes, coupons and
// loyalty points, as plain functions over the order record (order_adjustments.h)
// and the SalesController members the payment screens and the cart panel call.
//
// Each adjustment is worked out from the order amount alone and kept with its
// percentage of that amount, so adjustments never compound and a revoke only
// has to zero its own figures. The discount lowers the tax summaries' taxable
// amounts from amounts captured once before any discount; the sundries keep
// their whole amounts. What each category charges after the adjustments is
// the order's money (order_money_of.h), reckoned afresh.
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/sales_controller.h"

#include "common/models/order_money.h"
#include "modules/sales/controllers/order_money_of.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/models/order_init_response_model.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kFixedAmountType = QStringLiteral("AM");
const QString kPercentage = QStringLiteral("PE");
const QString kInclusiveTax = QStringLiteral("I");

// A value a cashier or the backend may hand to an adjustment.
bool usableValue(double v) { return std::isfinite(v) && v >= 0.0; }

// The order amount every adjustment is measured against; none or below 0 is 0.
double adjustableAmount(const OrderInitResponseModel& o) {
    const double total = o.totalOrderAmt.value_or(0.0);
    return std::isfinite(total) && total > 0.0 ? total : 0.0;
}

// What is left of the order amount beside the other adjustments.
double roomBeside(const OrderInitResponseModel& o, double others) {
    return std::max(0.0, adjustableAmount(o) - others);
}

// a above b by more than rounding noise.
bool exceeds(double a, double b) { return a - b > 1e-9 * std::max(1.0, std::fabs(b)); }

// The adjustments' VAT shares and the sub-total, read from the order's money.
void settleSubTotal(OrderInitResponseModel& o) {
    const double vatOnTop = amountOf(orderMoneyOf(o).vatOnTop);
    o.discountTax = order_money::vatShareOf({o.totalDiscountAmt, o.discountPerc.value_or(0.0)}, vatOnTop);
    o.customerPointTax = order_money::vatShareOf({o.totalCustomerPointAmt, o.customerPointPerc.value_or(0.0)}, vatOnTop);
    o.promoTax = order_money::vatShareOf({o.promoAmount, o.promoPerc}, vatOnTop);
    o.couponTax = order_money::vatShareOf({o.couponAmount.value_or(0.0), o.couponPerc.value_or(0.0)}, vatOnTop);
    o.subTotal = o.totalOrderAmt.value_or(0.0) - adjustmentsTotal(o);
}

// A sundry reckoned as a percentage: by its master's calculation type when the
// order carries it, else by the sundry's own.
bool isPercentageSundry(const OrderSundries& s) {
    if (s.billSundry && s.billSundry->billsSundryPosAffectDetails &&
        s.billSundry->billsSundryPosAffectDetails->sundryCalcType)
        return *s.billSundry->billsSundryPosAffectDetails->sundryCalcType == kPercentage;
    return s.sundryCalcType == kPercentage;
}

// The amount, percentage and tax share of a promo code or coupon, or why it
// is refused. others: the adjustments beside it.
struct CodeShare {
    double amount = 0.0;
    double percent = 0.0;
};

AdjustmentRefusal codeShare(const OrderInitResponseModel& o, const CodeTerms& t, const QDateTime& now, double others,
                            CodeShare& out) {
    if (!usableValue(t.value) || !usableValue(t.eligibleAmount) || !usableValue(t.maximum))
        return AdjustmentRefusal::BadValue;
    if (o.totalPayableAmt.value_or(0.0) < t.eligibleAmount) return AdjustmentRefusal::NotEligible;
    if (!insideValidity(t.startDate, t.endDate, now)) return AdjustmentRefusal::Expired;

    double limit = roomBeside(o, others);
    const order_money::Adjustment a =
        order_money::adjustmentOf(t.calcType == kFixedAmountType, t.value, adjustableAmount(o), t.maximum, limit);
    CodeShare share;
    share.amount = a.amount;
    share.percent = a.percent;
    out = share;
    return AdjustmentRefusal::None;
}

} // namespace

// ------------------------------------------------------------ plain functions

std::optional<QDateTime> readCodeDate(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 64) return std::nullopt;
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool insideValidity(const QString& startDate, const QString& endDate, const QDateTime& now) {
    const std::optional<QDateTime> start = readCodeDate(startDate);
    const std::optional<QDateTime> end = readCodeDate(endDate);
    return start && end && *start < now && *end > now;
}

double adjustmentsTotal(const OrderInitResponseModel& o) {
    return o.promoAmount + o.couponAmount.value_or(0.0) + o.totalDiscountAmt + o.totalCustomerPointAmt;
}

double exclusiveTax(const OrderInitResponseModel& o) {
    double tax = 0.0;
    if (!o.taxDetails) return tax;
    for (const TaxDetails& s : *o.taxDetails)
        if (!s.taxCategory || s.taxCategory->taxType != kInclusiveTax) tax += s.totalTaxAmount.value_or(0.0);
    return tax;
}

bool applyDiscount(OrderInitResponseModel& o, const QString& calcType, double value, std::optional<double>* lowered) {
    if (lowered) lowered->reset();
    if (!usableValue(value)) return false;

    const double total = adjustableAmount(o);
    const double room = roomBeside(o, o.promoAmount + o.couponAmount.value_or(0.0) + o.totalCustomerPointAmt);
    const bool fixed = calcType == kFixedAmountType;
    if (!fixed && value > 100.0) {
        value = 100.0;
        if (lowered) *lowered = value;
    }
    const order_money::Adjustment a = order_money::adjustmentOf(fixed, value, total, 0.0, room);
    if (lowered && exceeds(fixed ? value : total * value / 100.0, room)) *lowered = fixed ? a.amount : a.percent;
    // The discount leaves the till as an amount in halalas, its percentage
    // unsent: it is that amount, with its own share of the order amount (and
    // of the VAT on top), as the backend reads the payment. 5 % of 41.97 is
    // 2.10; kept at 5 % beside it, the due was a halala above the QR's.
    const order_money::Adjustment taken =
        fixed ? a : order_money::adjustmentOf(true, order_money::inHalalas(a.amount), total, 0.0, room);
    const double amount = taken.amount;
    const double percent = taken.percent;
    o.totalDiscountAmt = amount;
    o.discountPerc = percent;

    // The summaries' taxable amounts after the discount, from the amounts
    // captured before any discount (the order's money reads each summary's
    // worth from its VAT, which no adjustment changes).
    const double kept = 1.0 - percent / 100.0;
    if (o.taxDetails)
        for (TaxDetails& s : *o.taxDetails) {
            if (!s.baseTaxableAmount && !s.totalTaxableAmount) continue;
            if (!s.baseTaxableAmount) s.baseTaxableAmount = s.totalTaxableAmount;
            s.totalTaxableAmount = *s.baseTaxableAmount * kept;
        }

    // The amount due keeps the whole of every sundry (rule 5 of
    // order_money.h), so the sundry's row shows that whole charge: an amount
    // lowered by an earlier build of this order is given back.
    if (o.orderSundries)
        for (OrderSundries& s : *o.orderSundries)
            if (isPercentageSundry(s) && s.baseAmount) s.amount = *s.baseAmount;
    settleSubTotal(o);
    return true;
}

// Redeemed points never take more than the discount and the codes leave:
// the points are what the customer pays with, the rest is what the merchant
// gives, so a code that comes after them lowers them, not itself.
void keepPointsInRoom(OrderInitResponseModel& o) {
    const double room = roomBeside(o, o.promoAmount + o.totalDiscountAmt + o.couponAmount.value_or(0.0));
    if (!exceeds(o.totalCustomerPointAmt, room)) return;
    const order_money::Adjustment a = order_money::adjustmentOf(true, room, adjustableAmount(o));
    o.totalCustomerPointAmt = a.amount;
    o.customerPointPerc = a.percent;
}

AdjustmentRefusal applyPromo(OrderInitResponseModel& o, const CodeTerms& terms, const QDateTime& now) {
    CodeShare share;
    const AdjustmentRefusal refusal =
        codeShare(o, terms, now, o.couponAmount.value_or(0.0) + o.totalDiscountAmt, share);
    if (refusal != AdjustmentRefusal::None) return refusal;
    o.promoCode = terms.code;
    o.promoAmount = share.amount;
    o.promoPerc = share.percent;
    keepPointsInRoom(o);
    settleSubTotal(o);
    return AdjustmentRefusal::None;
}

AdjustmentRefusal applyCoupon(OrderInitResponseModel& o, const CodeTerms& terms, const QDateTime& now) {
    CodeShare share;
    const AdjustmentRefusal refusal = codeShare(o, terms, now, o.promoAmount + o.totalDiscountAmt, share);
    if (refusal != AdjustmentRefusal::None) return refusal;
    o.couponCode = terms.code;
    o.couponAmount = share.amount;
    o.couponPerc = share.percent;
    keepPointsInRoom(o);
    settleSubTotal(o);
    return AdjustmentRefusal::None;
}

bool applyCustomerPoints(OrderInitResponseModel& o, double value) {
    if (!usableValue(value)) return false;
    const order_money::Adjustment a = order_money::adjustmentOf(
        true, value, adjustableAmount(o), 0.0,
        roomBeside(o, o.promoAmount + o.totalDiscountAmt + o.couponAmount.value_or(0.0)));
    const double amount = a.amount;
    const double percent = a.percent;
    o.totalCustomerPointAmt = amount;
    o.customerPointPerc = percent;
    settleSubTotal(o);
    return true;
}

void revokePromo(OrderInitResponseModel& o) {
    o.promoAmount = 0.0;
    o.promoPerc = 0.0;
    o.promoTax = 0.0;
    settleSubTotal(o);
}

void revokeCoupon(OrderInitResponseModel& o) {
    o.couponAmount = 0.0;
    o.couponPerc = 0.0;
    o.couponTax = 0.0;
    settleSubTotal(o);
}

// The amount due the order shows, when it holds one.
std::optional<double> shownDue(const OrderInitResponseModel& o) {
    if (std::isfinite(o.totalDisplayAmt) && o.totalDisplayAmt > 0.0) return o.totalDisplayAmt;
    return std::nullopt;
}

double finishAdjustments(OrderInitResponseModel& o) {
    settleSubTotal(o);
    // Allowances can leave the payable amount below the order amount: what
    // is due never turns into money owed to the customer.
    o.totalDisplayAmt = amountOf(orderMoneyOf(o).due);
    applyDisplayTaxes(o);
    return o.totalDisplayAmt;
}

void applyDisplayTaxes(OrderInitResponseModel& o) {
    if (!o.taxDetails) return;
    // The VAT each summary charges: its share of the amount due (what a paid
    // order was charged), as the order's money splits it.
    const order_money::OrderMoney m = orderMoneyOf(o, shownDue(o));
    QList<TaxDetails>& summaries = *o.taxDetails;
    for (qsizetype i = 0; i < summaries.size() && size_t(i) < m.categories.size(); ++i)
        summaries[i].displayTaxAmount = amountOf(m.categories[size_t(i)].dueVat);
}

double vatDue(const OrderInitResponseModel& o) {
    const order_money::OrderMoney m = orderMoneyOf(o, shownDue(o));
    // Nothing taken off: the order's own VAT (an order read from the backend
    // may carry no tax summaries).
    if (!m.adjusted() && m.categories.empty()) return order_money::inHalalas(o.totalTaxAmt.value_or(0.0));
    return amountOf(m.dueVat);
}

bool isPaidOrder(const OrderInitResponseModel& order) {
    return order.paymentStatus == QLatin1String("P") || order.paymentComplete.value_or(false);
}

double amountCharged(const OrderInitResponseModel& o) {
    const double payable = o.totalPayableAmt.value_or(0.0);
    if (!isPaidOrder(o)) return payable;
    const Json& c = o.netCollectedAmt;
    double collected = 0.0;
    if (c.is_number()) collected = c.get<double>();
    else if (c.is_string()) collected = QString::fromStdString(c.get<std::string>()).trimmed().toDouble();
    if (!std::isfinite(collected) || collected <= 0.0) return payable;
    return std::min(order_money::inHalalas(collected), payable);
}

QString printedPaymentMode(const OrderInitResponseModel& o) {
    if (o.paymentType == QLatin1String("MULTI")) return QStringLiteral("MULTI");
    return o.paymentMode.value_or(QString());
}

HandedOver handedOver(const OrderInitResponseModel& o) {
    const order_money::Halalas charged = order_money::toHalalas(amountCharged(o));
    const QString mode = printedPaymentMode(o);
    const bool card = mode == QLatin1String("BNK") ||
                      (mode != QLatin1String("MULTI") && o.paymentType == QLatin1String("BNK"));
    order_money::Halalas received = charged;
    if (!card) {
        const double paid = o.paymentDetails ? o.paymentDetails->paymentAmount.value_or(0.0) : 0.0;
        const Json& c = o.netCollectedAmt;
        double collected = 0.0;
        if (c.is_number()) collected = c.get<double>();
        else if (c.is_string()) collected = QString::fromStdString(c.get<std::string>()).trimmed().toDouble();
        if (std::isfinite(paid) && paid > 0.0) received = order_money::toHalalas(paid);
        else if (std::isfinite(collected) && collected > 0.0) received = order_money::toHalalas(collected);
    }
    return {order_money::toAmount(received), order_money::toAmount(received - charged)};
}

// ---------------------------------------------------------------- controller

namespace {

// The payment of the open order, when its controller exists; none is made
// just to be told of a change.
PaymentController* openPayment() {
    auto& registry = Registry::instance();
    return registry.isCreated<PaymentController>() ? registry.find<PaymentController>() : nullptr;
}

QDateTime adjustmentNow() {
    auto& registry = Registry::instance();
    if (registry.isRegistered<CommonController>())
        if (CommonController* common = registry.find<CommonController>(); common && common->clock)
            return common->clock();
    return QDateTime::currentDateTime();
}

void failedToast(const QString& text) {
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

void successToast(const QString& key) {
    showOKtoast(trKey(key), {.title = trKey(QStringLiteral("success_label")), .toastType = ToastType::SUCCESS});
}

// A lowered percentage as the discount field shows it: "100", "37.5".
QString percentText(double percent) {
    if (percent == std::floor(percent) && std::fabs(percent) < 1e15) return QString::number(qint64(percent));
    return plainNum(percent);
}

} // namespace

namespace {

// The customer's points, when the payment redeems them: applied again with
// the balance after another adjustment changed, so that they take what the
// others leave, up to the balance, as the backend redeems them with the
// payment whatever order the cashier applied things in.
void redeemBalanceAgain(OrderInitResponseModel& o) {
    const PaymentController* payment = openPayment();
    if (!payment || !payment->paymentRequest.pointsRedeem || !payment->customerDetails.usePoints ||
        !payment->isPaymentCustomer())
        return;
    const double balance = payment->customerDetails.spendablePoints();
    if (balance > 0.0) applyCustomerPoints(o, balance);
}

} // namespace

void SalesController::finishAdjustment() {
    const double due = finishAdjustments(*orderResponse.data);
    orderRequest.amount = due;
    if (PaymentController* payment = openPayment()) {
        PaymentRequestModel& r = payment->paymentRequest;
        // A sale on credit (to a customer, or a delivery order to its
        // company) receives nothing in hand: what it books is the whole
        // amount due, so it follows the amount due rather than leave a
        // balance that nobody paid.
        const bool onCredit = payment->selectedPaymentType == QLatin1String("credit_label") ||
                              orderTypeIs(QStringLiteral("delivery_label"));
        if (onCredit && round2(r.amountReceived) == round2(r.amountToBeCollected.value_or(0.0)))
            r.amountReceived = due;
        r.amountToBeCollected = due;
        r.amountBalance = r.amountReceived - due;
        payment->update({QStringLiteral("payment-amount")});
    }
    update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
    // The customer display shows the new amount due at once, not the one
    // before the adjustment until the next save or payment.
    showPrsentaion();
}

void SalesController::calculateDiscount(QString calcType, double value) {
    if (!orderResponse.data) return;
    std::optional<double> lowered;
    if (!applyDiscount(*orderResponse.data, calcType, value, &lowered)) {
        failedToast(trKey(QStringLiteral("amount_not_valid_label")));
        return;
    }
    if (lowered)
        if (PaymentController* payment = openPayment())
            payment->discountController = calcType == kFixedAmountType ? plainNum(*lowered) : percentText(*lowered);
    redeemBalanceAgain(*orderResponse.data);
    finishAdjustment();
}

bool SalesController::calculatePromo(QString calcType, QString endDate, QString promoCode, QString startDate,
                                     double eligibleAmount, double maxAmount, double value) {
    PaymentController* payment = openPayment();
    bool applied = false;
    if (orderResponse.data) {
        const CodeTerms terms{promoCode, calcType, startDate, endDate, value, eligibleAmount, maxAmount};
        switch (applyPromo(*orderResponse.data, terms, adjustmentNow())) {
        case AdjustmentRefusal::BadValue:
            failedToast(trKey(QStringLiteral("amount_not_valid_label")));
            break;
        case AdjustmentRefusal::NotEligible:
            failedToast(trKey(QStringLiteral("not_eligible_promo")));
            break;
        case AdjustmentRefusal::Expired:
            failedToast(trKey(QStringLiteral("promo_expired_label")) + endDate);
            break;
        case AdjustmentRefusal::None:
            applied = true;
            if (payment) payment->discountController = QStringLiteral("");
            redeemBalanceAgain(*orderResponse.data);
            finishAdjustment();
            successToast(QStringLiteral("promo_applied_label"));
            break;
        }
    }
    if (payment) payment->paymentRequest.discountCalcType = kFixedAmountType;
    return applied;
}

bool SalesController::calculateCoupon(QString couponCode, QString calcType, QString endDate, QString startDate,
                                      double value, double eligibleAmount, double maxAmount) {
    PaymentController* payment = openPayment();
    bool applied = false;
    if (orderResponse.data) {
        const CodeTerms terms{couponCode, calcType, startDate, endDate, value, eligibleAmount, maxAmount};
        const AdjustmentRefusal refusal = applyCoupon(*orderResponse.data, terms, adjustmentNow());
        if (refusal != AdjustmentRefusal::None && payment) payment->couponCodeController = QStringLiteral("");
        switch (refusal) {
        case AdjustmentRefusal::BadValue:
            failedToast(trKey(QStringLiteral("amount_not_valid_label")));
            break;
        case AdjustmentRefusal::NotEligible:
            failedToast(trKey(QStringLiteral("not_eligible_coupon_label")));
            break;
        case AdjustmentRefusal::Expired:
            failedToast(trKey(QStringLiteral("coupon_expired_label")) + endDate);
            break;
        case AdjustmentRefusal::None:
            applied = true;
            successToast(QStringLiteral("coupon_applied_label"));
            if (payment) payment->discountController = QStringLiteral("");
            redeemBalanceAgain(*orderResponse.data);
            finishAdjustment();
            break;
        }
    }
    if (payment) payment->paymentRequest.discountCalcType = kFixedAmountType;
    return applied;
}

void SalesController::calculateCustomerPoint(double value) {
    if (!orderResponse.data) return;
    if (!applyCustomerPoints(*orderResponse.data, value)) {
        failedToast(trKey(QStringLiteral("amount_not_valid_label")));
        return;
    }
    finishAdjustment();
}

void SalesController::calculateDiscountPromoTax() {
    if (!orderResponse.data) return;
    applyDisplayTaxes(*orderResponse.data);
    update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
    showPrsentaion();
}

void SalesController::revokeCouponcode() {
    if (!orderResponse.data) return;
    revokeCoupon(*orderResponse.data);
    redeemBalanceAgain(*orderResponse.data);
    PaymentController* payment = openPayment();
    if (payment) {
        payment->discountController = QStringLiteral("");
        // The code taken off leaves its field: a code still shown would read
        // as applied, and would go with the payment.
        payment->couponCodeController = QStringLiteral("");
    }
    finishAdjustment();
    if (payment) {
        payment->paymentRequest.couponId = QStringLiteral("");
        payment->couponResponse.reset();
    }
}

void SalesController::revokePromocode() {
    if (!orderResponse.data) return;
    revokePromo(*orderResponse.data);
    redeemBalanceAgain(*orderResponse.data);
    PaymentController* payment = openPayment();
    if (payment) {
        payment->discountController = QStringLiteral("");
        payment->promoCodeController = QStringLiteral("");
    }
    finishAdjustment();
    if (payment) payment->paymentRequest.promoId = QStringLiteral("");
}

void SalesController::revokeDiscount() {
    if (PaymentController* payment = openPayment()) payment->discountController = QStringLiteral("");
    calculateDiscount(kFixedAmountType, 0.0);
}
