#pragma once

#include "test_backend.h"

#include "common/models/order_money_value.h"

// The figures of a saved order as the merchant's backend reckons them, from
// the order's lines and the merchant's masters alone, by the shared money
// rule (common/models/order_money_value.h):
// - each line at its price and quantity (a line whose price holds its VAT
//   charged the amount sent when that is less, as fuel is), taxed in every
//   tax category it names, each category on the line's whole amount; each
//   add-on's tax from the add-on master (on top under "E", inside under "I");
// - the tax of each tax category, reckoned on the category's whole taxable
//   amount and rounded once to the halala;
// - the merchant's own sundries (POS details isFixed "Y", affectAccounting
//   "Y", a value other than 0), in master order, then those the cashier picked
//   (sent as the order's "orderSundries", kept on it as
//   "counterOrderSundries"): a percentage of the taxable
//   amount, or a fixed amount (holding its tax under an inclusive category),
//   with its tax in its category; an allowance ("S") takes off at most what
//   the order still holds.
// Every amount is in halalas: the taxable amount, the sundries and the taxes
// add up to the amount due.
namespace order_totals {

// Sets "taxDetails", "orderSundries", "sundryTotalTax", "totalTaxAmt",
// "totalTaxableAmt", "totalOrderAmt", "addOnTotal", "subTotalcc",
// "totalPayableAmt" and "totalDisplayAmt" of a full-shape order (lines under
// "orderItemList" with "itemTotal" before tax, "totalTax" and "taxDetails",
// add-ons under "itemNotes"). masters: the sales masters ("billSundries",
// "notesAddons").
void recompute(TestBackend::Json& order, const TestBackend::Json& masters);

// The money of an order's lines alone (no sundries, no adjustments), as
// recompute reckons them.
order_money::OrderMoney linesMoney(TestBackend::Json order, const TestBackend::Json& masters);

} // namespace order_totals
