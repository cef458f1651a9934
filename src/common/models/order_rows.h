#pragma once

// The rows a receipt, the cart panel and the customer display list for an
// order's money, in halalas, from the figures of the order's money: what its
// lines come to before VAT, its sundries, what each adjustment took off, the
// VAT charged and the amount due. Plain C++, like order_money.h.
//
// The rows add up: the lines, less the adjustments, with the sundries (an
// allowance taken off, a charge added), make the sub-total; the sub-total
// and the VAT make the amount due.
//
// An adjustment is an amount of the order amount (the lines at their prices:
// before their VAT where it is on top, with it where it is inside). Its row
// is what it takes off the taxable amount: the figure given where the VAT is
// on top of the prices, its exact taxable part where the prices hold it (the
// same share of it as the lines' taxable amount is of their prices; an
// add-on priced before its VAT beside them does not change that share).
// What these parts leave against the amount due (the rounding of the VAT
// split, or VAT an adjustment took with it from a charge, as a coupon's share
// of the service charge's VAT) is the charges': their rows are the charge
// the amount due holds. An order without a charge settles it on the
// adjustments, by largest remainder.

#include "common/models/order_money.h"

#include <cmath>
#include <vector>

namespace order_rows {

using order_money::Halalas;

struct Sundry {
    Halalas amount = 0;     // as the order holds it (a charge held below 0 takes off)
    bool allowance = false; // taken off (an allowance) rather than added
};

struct Figures {
    Halalas lines = 0;          // the lines' taxable amount
    double orderAmount = 0.0;   // the lines at their prices: the base of every adjustment
    // The part of a unit of the order amount that is before VAT, as the
    // lines' own prices hold it (an add-on's price beside them aside);
    // below 0: lines over orderAmount.
    double taxableShare = -1.0;
    std::vector<Sundry> sundries;
    std::vector<double> adjustments; // each as given: discount, points, promo, coupon
    Halalas vat = 0;                 // the VAT charged
    Halalas due = 0;                 // the amount due
};

struct Rows {
    Halalas lines = 0;
    std::vector<Halalas> sundries;    // signed: an allowance below 0
    std::vector<Halalas> adjustments; // what each takes off, 0 or more
    Halalas taxable = 0;              // the sub-total
    Halalas vat = 0;
    Halalas due = 0;
};

// The part of a unit of the order amount that is before VAT.
inline double taxableShareOf(const Figures& f) {
    if (f.taxableShare >= 0.0) return f.taxableShare < 1.0 ? f.taxableShare : 1.0;
    if (!(f.orderAmount > 0.0) || f.lines <= 0) return 1.0;
    const double share = order_money::toAmount(f.lines) / f.orderAmount;
    return share < 1.0 ? share : 1.0;
}

// What an adjustment of that amount takes off the taxable amount, unrounded.
inline double taxablePartOf(double adjustment, double taxableShare) {
    // An adjustment of less than a halala takes nothing off.
    if (!std::isfinite(adjustment) || order_money::toHalalas(adjustment) <= 0) return 0.0;
    return order_money::inHalalas(adjustment) * taxableShare;
}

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
    // What the adjustments took off the taxable amount, as the amount due
    // holds it.
    const Halalas off = f.lines + sundries - r.taxable;
    // Each adjustment's exact part, and what they take together, rounded
    // once: the rounding of one row never leaks into another row or into a
    // charge.
    std::vector<double> exact;
    double together = 0.0;
    bool any = false;
    const double share = taxableShareOf(f);
    for (double a : f.adjustments) {
        exact.push_back(taxablePartOf(a, share));
        together += exact.back();
        any = any || exact.back() > 0.0;
    }
    r.adjustments.assign(f.adjustments.size(), 0);
    if (!any) return r;
    const Halalas rounded = order_money::toHalalas(together);
    Halalas gap = off - rounded;
    // The gap is the charges' where the order has any and it is of their
    // size (VAT an adjustment took from them: a tenth of them at most): the
    // adjustments keep their exact figures. A larger gap is an order whose
    // figures disagree; the adjustments share what it took.
    if (gap != 0) {
        Halalas charges = 0;
        for (const Sundry& s : f.sundries)
            if (!s.allowance && s.amount > 0) charges += s.amount;
        if (charges > 0 && (gap < 0 ? -gap : gap) * 10 <= charges) {
            // Shared over the charges by their amounts; the last takes the rest.
            Halalas left = gap;
            for (size_t i = 0; i < f.sundries.size(); ++i) {
                if (f.sundries[i].allowance || f.sundries[i].amount <= 0) continue;
                const Halalas share = Halalas(std::llround(double(gap) * double(f.sundries[i].amount) / double(charges)));
                r.sundries[i] -= share;
                left -= share;
            }
            for (size_t i = f.sundries.size(); i-- > 0;)
                if (!f.sundries[i].allowance && f.sundries[i].amount > 0) {
                    r.sundries[i] -= left;
                    break;
                }
            gap = 0;
        }
    }
    // The adjustments share what they took (their parts rounded together
    // and what is left of the gap) by largest remainder over their exact
    // parts: a single one is its part rounded, several add up to their sum
    // rounded, each within a halala of its own part.
    std::vector<order_money::DuePart> parts;
    for (double e : exact) parts.push_back({0.0, std::llround(e * 100000.0)});
    const std::vector<order_money::TaxSplit> shares = order_money::splitDue(rounded + gap, parts);
    for (size_t i = 0; i < shares.size(); ++i) r.adjustments[i] = shares[i].taxable;
    return r;
}

} // namespace order_rows
