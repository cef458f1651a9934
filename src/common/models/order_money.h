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
inline Halalas toHalalas(double amount) {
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

} // namespace order_money
