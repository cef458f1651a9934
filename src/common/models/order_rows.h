#pragma once

// The rows a receipt, the cart panel and the customer display list for an
// order's money, in halalas, laid out from the figures the order's money
// holds (order_money_value.h): what its lines come to before VAT, each
// sundry at its amount, what each adjustment took off the taxable amount,
// the VAT charged and the amount due. Plain C++, like order_money.h.
//
// The rows add up: the lines, less the adjustments, with the sundries (an
// allowance taken off, a charge added), make the sub-total; the sub-total
// and the VAT make the amount due. The order's money makes them add up;
// where a reader's VAT is not the one the money split (an order whose stored
// summaries disagree with it), the adjustments share the difference, so a
// printed sub-total is never other than the rows above it.

#include "common/models/order_money.h"

#include <vector>

namespace order_rows {

using order_money::Halalas;

struct Sundry {
    Halalas amount = 0;     // as the order holds it (a charge held below 0 takes off)
    bool allowance = false; // taken off (an allowance) rather than added
};

struct Figures {
    Halalas lines = 0; // the lines' taxable amount
    std::vector<Sundry> sundries;
    std::vector<Halalas> adjustments; // what each took off the taxable amount: discount, points, promo, coupon
    std::vector<Halalas> given;       // each as given, in the same order: how they share a difference
    Halalas vat = 0;                  // the VAT charged
    Halalas due = 0;                  // the amount due
};

struct Rows {
    Halalas lines = 0;
    std::vector<Halalas> sundries;    // signed: an allowance below 0
    std::vector<Halalas> adjustments; // what each takes off (below 0 only for an order whose figures disagree)
    Halalas taxable = 0;              // the sub-total
    Halalas vat = 0;
    Halalas due = 0;
};

inline Rows rowsOf(const Figures& f) {
    Rows r;
    r.lines = f.lines;
    r.vat = f.vat;
    r.due = f.due;
    r.taxable = f.due - f.vat;
    Halalas sundries = 0;
    for (const Sundry& s : f.sundries) {
        r.sundries.push_back(s.allowance ? -s.amount : s.amount);
        sundries += r.sundries.back();
    }
    Halalas taken = 0;
    for (Halalas a : f.adjustments) {
        r.adjustments.push_back(a > 0 ? a : 0);
        taken += r.adjustments.back();
    }
    r.adjustments.resize(f.given.size() > r.adjustments.size() ? f.given.size() : r.adjustments.size(), 0);
    std::vector<order_money::DuePart> weights;
    bool any = false;
    for (size_t i = 0; i < r.adjustments.size(); ++i) {
        const Halalas w = i < f.given.size() && f.given[i] > 0 ? f.given[i] : 0;
        weights.push_back({0.0, w});
        any = any || w > 0;
    }
    const Halalas off = f.lines + sundries - r.taxable;
    if (!any || off == taken) return r;
    // The adjustments share what they took as this VAT leaves it, by largest
    // remainder over the amounts given (below 0 where the order charges more
    // than its rows hold).
    const std::vector<order_money::TaxSplit> shares = order_money::splitDue(off < 0 ? -off : off, weights);
    for (size_t i = 0; i < shares.size(); ++i) r.adjustments[i] = off < 0 ? -shares[i].taxable : shares[i].taxable;
    return r;
}

} // namespace order_rows
