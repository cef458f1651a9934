#pragma once

// The order's money (common/models/order_money_value.h) as the till's records
// hold it. Every screen, printout, customer-display push, request, refund and
// reprint reads an order's figures from orderMoneyOf; the records' amount
// fields are filled from the same value, keeping their keys and meanings.

#include "common/models/order_money_value.h"

#include <QList>

#include <optional>

struct OrderInitResponseModel;
struct OrderItems;
struct TaxCategories;
struct OrderSundries;

// How a tax category carries its VAT: "I" inside the price, anything else on top.
order_money::TaxInput taxInputOf(const TaxCategories& category);

// A cart line as the value reckons it: its price, quantity, tax categories
// and add-ons. Throws OrderTaxError for a price or quantity text
// that is not a number.
order_money::LineInput lineInputOf(const OrderItems& line);

// The lines' figures alone (no sundries, no adjustments).
order_money::OrderMoney linesMoneyOf(const QList<OrderItems>& lines);

// What a line comes to (before its add-ons) on every row that lists it, the
// cart's, a preview's or a printout's: the value's figure of that line, in
// halalas, so a weighed line with its VAT on top reads what is charged for it
// (1.245 kg at 14.60 with 15 % on top: 20.91, not the stored 20.90355). A
// line whose quantity or price does not read: its stored amount, rounded.
double shownLineAmountOf(const OrderItems& line);

// What each add-on of a line comes to on every row that lists it: its price
// with the VAT that comes on top of it (a 5.00 cheese with 15 % on top reads
// 5.75; one whose price holds its VAT reads its price), one entry for each of
// the line's notes, none for a plain note. The rows of a line add up to its
// add-ons' figure, to the halala. An add-on without its tax category counts
// none.
QList<std::optional<double>> shownAddOnAmountsOf(const OrderItems& line);

// An order's money: its tax summaries, sundries, order and payable amounts
// as built, its lines, and the adjustments applied to it, settled by the
// one rule. charged, when given, is what the order was charged (a paid
// order's collected amount): the due, shared out the same way.
order_money::OrderMoney orderMoneyOf(const OrderInitResponseModel& order, std::optional<double> charged = std::nullopt);

// What the return page's Price column shows for a line: what the invoice
// charged for it, with its VAT (on top or inside), before its add-ons, as
// its receipt row reads; the same figure whichever way the invoice was
// loaded (the backend's lines, the order kept offline), none when the line
// carries no total.
std::optional<double> returnLinePrice(const OrderItems& line);

// A figure of the value as a record's amount.
inline double amountOf(order_money::Halalas h) { return order_money::toAmount(h); }

// Whether a stored sundry is an allowance (sundry type "S").
bool isAllowanceSundry(const OrderSundries& sundry);
