#pragma once

// The money rule of an order, shared by the till and by the backend double
// that stands in for the merchant's backend, so that both reckon an order to
// the same halala.
//
// The rule, written down once:
// 1. Every figure shown, charged, printed, encoded or sent is a whole number
//    of halalas. An amount becomes halalas by rounding its exact binary value
//    half away from zero at the second decimal (10.125 -> 10.13,
//    2.675 -> 2.67, -0.125 -> -0.13): the rule of the till's two-decimal texts.
// 2. The VAT of a taxable amount is its rate of that amount, rounded once.
// 3. An amount that holds its VAT (a price with the tax inside, or what is
//    due after a discount was taken off) is split into its taxable part,
//    amount x 100 / (100 + rate) rounded once, and its VAT, the rest: the two
//    always add up to the amount.
// 4. An amount due that several tax categories share (the order's taxable
//    lines, each taxed sundry, a sundry without tax at rate 0) is shared out
//    in proportion to what each category was worth before the adjustment, by
//    largest remainder, so the shares add up to the amount; each share is
//    then split by rule 3.
// 5. An adjustment taken off an order while it is paid (the cashier's
//    discount, redeemed points, a promo code, a coupon) is an amount of the
//    order amount (its lines at their prices, before any VAT on top) and the
//    percentage of it that amount stands for; it takes that percentage of the
//    VAT on top of the prices with it (an add-on's VAT on top beside prices
//    that hold theirs is not among it: what is taken off them is the figure
//    given, as without the add-on). Each is
//    reckoned from the order amount alone and never past what the others
//    leave of it. The amount due is
//    the payable amount less the adjustments and their VAT shares, rounded
//    once, never below 0; its VAT is its share-out by rule 4.
// Plain C++ on purpose: no Qt, no JSON, so both programs include it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace order_money {

using Halalas = std::int64_t;

// Rule 1: the exact decimal expansion of the double decides, not its
// product by 100 (which would turn 2.675 into 267.5 and round it up).
// The expansion written out in full (its slow form) for amounts past what
// the quick form below reads exactly.
inline Halalas toHalalasByExpansion(double amount) {
    if (!std::isfinite(amount)) return 0;
    static thread_local char buf[1500];
    const int n = std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(amount));
    if (n <= 0) return 0;
    const char* dot = std::strchr(buf, '.');
    Halalas whole = 0;
    for (const char* p = buf; p != dot; ++p)
        whole = whole * 10 + (*p - '0');
    Halalas h = whole * 100 + (dot[1] - '0') * 10 + (dot[2] - '0');
    if (dot[3] >= '5') ++h;
    return amount < 0 ? -h : h;
}

// The same figure without writing the expansion out: the exact product by
// 100 is hi + lo (lo the rounding error fma gives back exactly), and its
// third decimal is 5 or more exactly when that product's fraction is at
// least one half. Below 2^50 every fraction of hi is a multiple of its unit
// and lo is at most half a unit, so lo decides only a tie.
inline Halalas toHalalas(double amount) {
    if (!std::isfinite(amount)) return 0;
    const double x = std::fabs(amount);
    const double hi = x * 100.0;
    if (!(hi < 1125899906842624.0)) return toHalalasByExpansion(amount); // 2^50
    const double lo = std::fma(x, 100.0, -hi);
    const double whole = std::floor(hi);
    const double fraction = hi - whole; // exact
    // Just under a whole number (fraction 0, lo below 0) the product's own
    // fraction is almost 1: rounded up, to that whole number again.
    Halalas h = Halalas(whole);
    if (fraction > 0.5 || (fraction == 0.5 && lo >= 0.0)) ++h;
    return amount < 0 ? -h : h;
}

inline double toAmount(Halalas h) {
    return double(h) / 100.0;
}

// An amount rounded to the halala, as a double again.
inline double inHalalas(double amount) {
    return toAmount(toHalalas(amount));
}

// Rule 2: the VAT of a taxable amount at a rate in percent.
inline Halalas vatOf(Halalas taxable, double ratePercent) {
    return toHalalas(toAmount(taxable) * ratePercent / 100.0);
}

struct TaxSplit {
    Halalas taxable = 0;
    Halalas vat = 0;
};

// Rule 3: an amount that holds its VAT at that rate.
inline TaxSplit splitInclusive(Halalas amount, double ratePercent) {
    TaxSplit s;
    s.taxable = ratePercent > 0.0 ? toHalalas(toAmount(amount) * 100.0 / (100.0 + ratePercent)) : amount;
    s.vat = amount - s.taxable;
    return s;
}

// One share of an amount due: its tax rate (0 for none) and what it was
// worth before the adjustment (taxable and VAT together, in halalas).
struct DuePart {
    double ratePercent = 0.0;
    Halalas worth = 0;
};

// Rule 4: the amount due shared out over the parts, each share split into its
// taxable part and its VAT. With no part worth anything, the whole amount is
// one part at the first part's rate (or without tax when there is none).
inline std::vector<TaxSplit> splitDue(Halalas due, const std::vector<DuePart>& parts) {
    std::vector<TaxSplit> out(parts.size());
    if (parts.empty()) return out;
    Halalas worth = 0;
    for (const DuePart& p : parts)
        worth += std::max<Halalas>(0, p.worth);
    std::vector<Halalas> share(parts.size(), 0);
    if (worth <= 0) {
        share[0] = due;
    } else {
        // Largest remainder: floors first, then a halala each to the parts
        // with the largest leftover fractions until the shares add up.
        std::vector<long double> exact(parts.size());
        Halalas given = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            exact[i] =
                (long double)due * (long double)std::max<Halalas>(0, parts[i].worth) / (long double)worth;
            share[i] = Halalas(std::floor(exact[i]));
            given += share[i];
        }
        std::vector<size_t> order(parts.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return exact[a] - (long double)share[a] > exact[b] - (long double)share[b];
        });
        for (size_t k = 0; given < due && k < order.size(); ++k, ++given)
            ++share[order[k]];
    }
    for (size_t i = 0; i < parts.size(); ++i)
        out[i] = splitInclusive(share[i], parts[i].ratePercent);
    return out;
}

// Rule 5: one adjustment, its amount and its percentage of the order amount.
struct Adjustment {
    double amount = 0.0;
    double percent = 0.0;
};

// An adjustment asked as a fixed amount (fixed) or a percentage (value), of
// an order amount, lowered to a maximum when that is above 0 and to the room
// the other adjustments leave (room < 0: no limit); a lowered amount takes
// its own percentage.
inline Adjustment adjustmentOf(bool fixed, double value, double orderAmount, double maximum = 0.0,
                               double room = -1.0) {
    const double total = std::isfinite(orderAmount) && orderAmount > 0.0 ? orderAmount : 0.0;
    const auto percentOf = [total](double amount) { return total > 0.0 ? 100.0 * amount / total : 0.0; };
    Adjustment a;
    if (fixed) {
        a.amount = value;
        a.percent = percentOf(value);
    } else {
        a.amount = total * value / 100.0;
        a.percent = total > 0.0 ? value : 0.0;
    }
    double limit = room < 0.0 ? a.amount : std::min(a.amount, std::max(0.0, room));
    if (maximum > 0.0) limit = std::min(limit, maximum);
    if (a.amount > limit) {
        a.amount = limit;
        a.percent = percentOf(limit);
    }
    return a;
}

// The VAT on top of the prices an adjustment takes with it.
inline double vatShareOf(const Adjustment& a, double vatOnTop) { return vatOnTop * a.percent / 100.0; }

// Rule 5: the amount due after the adjustments.
inline Halalas dueAfter(double payable, double vatOnTop, const std::vector<Adjustment>& adjustments) {
    double due = payable;
    for (const Adjustment& a : adjustments)
        due -= a.amount + vatShareOf(a, vatOnTop);
    return std::max<Halalas>(0, toHalalas(due));
}

// What a tax category was worth before the adjustments, for rule 4: what its
// VAT was reckoned on, with that VAT (a category without a rate: its taxable
// amount).
inline DuePart partOf(double ratePercent, double vat, double taxable) {
    const Halalas worth =
        ratePercent > 0.0 ? toHalalas(vat * (100.0 + ratePercent) / ratePercent) : toHalalas(taxable);
    return {ratePercent, worth};
}

// The VAT an amount due holds, by rule 4, over the categories and what the
// payable amount holds beside them (without tax). Returns each category's VAT.
// The categories and, beside them, what the payable amount holds without
// tax: nothing when that is within a halala per category of what the
// categories are worth (the worth read back from a rounded VAT), so that
// rounding never leaves the taxed categories short of the amount due.
inline std::vector<DuePart> dueParts(Halalas payable, std::vector<DuePart> categories) {
    Halalas taxed = 0;
    for (const DuePart& p : categories) taxed += p.worth;
    const Halalas rest = payable - taxed;
    categories.push_back({0.0, rest > Halalas(categories.size()) ? rest : 0});
    return categories;
}

// The amount due shared out by rule 4 over the categories (dueParts): each
// category's taxable part and VAT.
inline std::vector<TaxSplit> splitOfDue(Halalas due, Halalas payable, const std::vector<DuePart>& categories) {
    std::vector<TaxSplit> split = splitDue(due, dueParts(payable, categories));
    split.resize(categories.size());
    return split;
}

inline std::vector<Halalas> vatOfDue(Halalas due, Halalas payable, const std::vector<DuePart>& categories) {
    std::vector<Halalas> out;
    for (const TaxSplit& s : splitOfDue(due, payable, categories)) out.push_back(s.vat);
    return out;
}

// An amount as sent on the wire: rounded to the halala, so no binary
// remainder (19.999999999999996) ever leaves the till.
inline double wire(double amount) { return inHalalas(amount); }

} // namespace order_money
