#pragma once

// The adjustments that lower what the customer pays for an open order: the
// cashier discount, a promo code, a coupon and redeemed loyalty points. Plain
// functions over the order record: they show nothing and announce nothing.
//
// Every adjustment is an amount taken from the order amount (totalOrderAmt)
// and the percentage of the order amount it stands for; its tax share is that
// percentage of the order's exclusive taxes. Each operation recomputes its own
// adjustment from the order amount, never from an amount another adjustment
// already lowered, and the four together never exceed the order amount. An
// order amount of 0 (or none) leaves every adjustment at 0. The amount due
// (totalDisplayAmt) is the payable amount less the adjustments and their tax
// shares, never below 0.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct OrderInitResponseModel;

// Why an adjustment was refused; the order is unchanged after any of them.
enum class AdjustmentRefusal {
    None,
    BadValue,    // a negative or non-finite value, eligible amount or maximum
    NotEligible, // the payable amount is below the code's eligible amount
    Expired,     // now is outside the code's validity window, or a date is unreadable
};

// The terms of a promo code or coupon as the backend accepted it.
struct CodeTerms {
    QString code;
    QString calcType;  // "AM" a fixed amount, anything else a percentage
    QString startDate; // ISO-8601; local time when it carries no zone
    QString endDate;
    double value = 0.0;
    double eligibleAmount = 0.0;
    double maximum = 0.0; // above 0: the most the code takes off
};

// A date-time of a promo or coupon: ISO-8601 (date and time separated by "T"
// or a space), local time when it carries no zone; none when unreadable.
std::optional<QDateTime> readCodeDate(const QString& text);
// Whether now lies strictly between the two dates; an unreadable date is outside.
bool insideValidity(const QString& startDate, const QString& endDate, const QDateTime& now);

// The sum of the four adjustment amounts.
double adjustmentsTotal(const OrderInitResponseModel& order);
// The tax of the order's exclusive tax summaries (tax type other than "I").
double exclusiveTax(const OrderInitResponseModel& order);

// The cashier discount. "AM": value is an amount, lowered to what the other
// adjustments leave of the order amount. Any other type: value is a
// percentage, lowered to 100 and then to what the others leave. Each tax
// summary's taxable amount is recomputed from its undiscounted amount
// (captured the first time), so a discount of 0 restores it; the sundries
// keep their whole amounts, as the amount due does. Returns false, changing
// nothing, for a negative or
// non-finite value. When the value had to be lowered, *lowered holds the value
// now in force (an amount for "AM", a percentage otherwise).
bool applyDiscount(OrderInitResponseModel& order, const QString& calcType, double value,
                   std::optional<double>* lowered = nullptr);

// A promo code or a coupon: refused (order unchanged) for bad terms, an order
// whose payable amount is below the eligible amount, or now outside the
// validity window, in that order of tests. Otherwise its amount ("AM" the
// value, else that percentage of the order amount), lowered to the maximum
// when that is above 0 and to what the discount and the other code leave; a
// lowered amount's percentage is 100 x amount / order amount. Redeemed points
// only fill what the discount and the codes leave, so they are lowered to
// that, whichever came first.
AdjustmentRefusal applyPromo(OrderInitResponseModel& order, const CodeTerms& terms, const QDateTime& now);
AdjustmentRefusal applyCoupon(OrderInitResponseModel& order, const CodeTerms& terms, const QDateTime& now);

// Redeemed points worth value, lowered to what the other adjustments leave; 0
// takes them off. Applied again with the customer's balance after any other
// adjustment changes, so they always take what the others leave, up to it.
// Returns false, changing nothing, for a negative or non-finite value.
bool applyCustomerPoints(OrderInitResponseModel& order, double value);

// Take the promo code or the coupon off: amount, percentage and tax share
// become 0; the code itself stays on the order.
void revokePromo(OrderInitResponseModel& order);
void revokeCoupon(OrderInitResponseModel& order);

// The amount due from the payable amount and the adjustments
// (totalDisplayAmt), then the display taxes. Returns the amount due.
double finishAdjustments(OrderInitResponseModel& order);
// Every tax summary's displayTaxAmount, in halalas: its tax while nothing is
// adjusted; after an adjustment, the VAT of its share of the amount due
// (order_money.h, rule 4), so the VAT is the rate of what is charged.
void applyDisplayTaxes(OrderInitResponseModel& order);
// The VAT the amount due holds: the sum of the display taxes.
double vatDue(const OrderInitResponseModel& order);
// The order is paid: its payment status is "P" or its payment is complete.
bool isPaidOrder(const OrderInitResponseModel& order);
// What a paid order was charged: the amount collected for it after every
// adjustment (its netCollectedAmt, a number or a number text), which the
// backend records with a payment and the till lays on its stored copy when it
// takes one; never above the payable amount. The payable amount for an order
// that is not paid or records no collected amount above 0.
double amountCharged(const OrderInitResponseModel& order);
// The payment-mode code a paid order is printed under: "MULTI" for a
// payment in parts, which the payment sends with the type "MULTI" under the
// mode of the kind last chosen (a card part's "BNK"); else its mode.
QString printedPaymentMode(const OrderInitResponseModel& order);
// What the customer of a paid order handed over and the change given back,
// as its receipt printed them. Handed over is what the payment sent as
// collected: the backend keeps it as its payment's amount, and the till as
// its offline payment result's (a payment that holds none: the order's
// collected amount, else what was charged). A single card payment is handed
// exactly what was charged. The change is what was handed over less what was
// charged, never the other way round.
struct HandedOver {
    double received = 0.0;
    double balance = 0.0;
};
HandedOver handedOver(const OrderInitResponseModel& order);

// The rows of an order's money as a receipt lists them, in halalas, adding
// up: the lines' taxable amount, the sundries (allowances negative), the
// adjustments' rows (each the figure given or its exact taxable part), the
// taxable amount charged, its VAT and the amount due (taxable + VAT).
// shownMoneyRows (order_money_rows.h) fills it.
struct OrderMoneyRows {
    double lines = 0.0;
    QList<double> sundries; // in the order's sundry order, allowances below 0
    double discount = 0.0;  // the cashier discount's taxable part
    double points = 0.0;
    double promo = 0.0;
    double coupon = 0.0;
    double taxable = 0.0;
    double vat = 0.0;
    double due = 0.0;
};
