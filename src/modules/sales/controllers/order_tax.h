#pragma once

// The tax and sundry arithmetic of an order: the taxable part of a line, the
// per-category tax summaries of an order built from its lines and add-ons,
// the bill sundries of the merchant and of the cashier with their tax, the
// payable amount, and the raise of the sundries when lines are added to a
// saved order. Plain functions: they keep no state and announce nothing.
//
// Tax of an amount x under a category of rate r: an inclusive category
// (taxType "I") holds x - x * 100 / (100 + r) inside x, the rest being the
// taxable part; any other category adds x * r / 100 on top of a taxable x.
// An add-on adds tax on top only when its type is "E".

#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_sundries.h"

#include <QList>
#include <QString>
#include <stdexcept>

struct BillSundryListResponseModel;
struct CounterOrderSundries;
struct OrderInitRequestModel;
struct OrderInitResponseModel;

// A computation that cannot go on: a quantity, price or amount text that is
// not a number, an add-on without its tax, a counter sundry without its value,
// a stored order without its sundry tax. Nothing has been changed when it is
// thrown.
class OrderTaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The signed-in merchant, whose codes go into summaries and sundries made here.
struct MerchantCodes {
    QString companyCode;
    QString branchCode;
};

// ------------------------------------------------------ taxable part of lines
// The amount less the inclusive tax in it: each category of type "I" gives
// amount * 100 / (100 + rate), computed from the given amount, so the last one
// decides; without one the amount itself. Not rounded.
double calculateItemTaxableAmount(const OptList<TaxCategories>& taxes, double amount);
// The same on a line's amount, itemPrice x purchaseCount, under the line's tax
// categories.
double calculateItemTaxableAmount(const OrderItems& line);

// itemPrice x purchaseCount of a line; an absent text counts as 0.
double lineGrossAmount(const OrderItems& line);
// What the line is charged before its add-ons: its gross, or, when its price
// holds its VAT, its total when that is less (a fuel line charged the amount
// typed, a halala below its litres times its price). The taxes of a new
// order are reckoned on it.
double lineChargedAmount(const OrderItems& line);

// The whole arithmetic of a new order from its request, taken from the
// order's money (common/models/order_money_value.h): taxDetails (each
// category's VAT reckoned once on its whole taxable amount, a line taxed in
// two categories in both), totalOrderAmt, totalTaxableAmt, orderSundries (the
// merchant's own, isFixed "Y" and affectAccounting "Y" with a value other
// than 0, then the cashier's), sundryTotalTax, totalPayableAmt and
// totalDisplayAmt, in halalas: the taxable amount, the sundries and the
// summaries' taxes add up to the payable amount. On failure (a text that is
// not a number, an add-on without its tax, a cashier's sundry without its
// value) the order is left as it was.
void computeNewOrderTotals(OrderInitResponseModel& order, const OrderInitRequestModel& request,
                           const QList<BillSundryListResponseModel>& masters, const MerchantCodes& merchant);

