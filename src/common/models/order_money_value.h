#pragma once

// The one value that holds an order's money, and the one function that
// reckons it, in halalas, from the order's lines, sundries and adjustments
// (the rules of order_money.h). The till and the backend double both reckon
// through it, so a screen, a printout, the customer display, a request and
// the double's own replies read the same figures. Plain C++: no Qt, no JSON.
//
// Two steps, one value:
//  - computeOrderMoney builds the order from its lines and sundries and then
//    settles its adjustments;
//  - settleAdjustments settles the adjustments of an order whose built
//    figures (categories, sundries, payable amount) are already known, such
//    as an order read back from the backend, which names no line VAT of its
//    own; it is the second half of computeOrderMoney.
// Every figure is whole halalas; every total is the sum of its parts:
//   payable = sum over categories of (taxable + vat) + untaxed - taxedTwice
//   due = dueTaxable + dueVat, and dueVat = sum of each category's dueVat
//   linesTaxable - invoiceAllowances + invoiceCharges = dueTaxable

#include "common/models/order_money.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace order_money {

// How an amount carries its VAT.
enum class VatKind {
    None,   // no VAT at all
    Inside, // the price holds its VAT (tax type "I")
    OnTop,  // the VAT comes on top of the price (any other type)
};

// A tax category as a line, an add-on or a sundry names it.
struct TaxInput {
    std::string taxId;       // lines, add-ons and sundries of one id share a category
    double ratePercent = 0.0; // 15 for 15 %
    VatKind kind = VatKind::None;
};

struct AddOnInput {
    double price = 0.0;    // one add-on at its price
    double quantity = 0.0; // how many the line carries
    TaxInput tax;          // None: the add-on's price carries no VAT
};

struct LineInput {
    double price = 0.0;    // the unit price (itemPrice), as the catalogue prices it
    double quantity = 0.0; // purchaseCount
    // The line's tax categories, each reckoned on the line's whole amount
    // (a line may be taxed twice, at 5 % and at 10 %); none: untaxed. A
    // category of kind None, or one the line names again, adds nothing.
    std::vector<TaxInput> taxes;
    std::vector<AddOnInput> addOns;
    double charged = -1.0; // at or above 0: what the line is charged in place of price x quantity (fuel as typed)
};

struct SundryInput {
    bool allowance = false; // sundry type "S": taken off; otherwise a charge
    bool fixed = false;     // "AM": value is an amount; otherwise a percentage of the lines' taxable amount
    double value = 0.0;
    TaxInput tax;           // None: no VAT
};

// An adjustment as applied (order_money.h, rule 5): its amount of the order
// amount and the percentage of it that amount stands for.
struct Adjustments {
    Adjustment discount; // totalDiscountAmt, discountPerc
    Adjustment points;   // totalCustomerPointAmt, customerPointPerc
    Adjustment promo;    // promoAmount, promoPerc
    Adjustment coupon;   // couponAmount, couponPerc
};

struct OrderInput {
    std::vector<LineInput> lines;
    std::vector<SundryInput> sundries; // in the order they apply: merchant ones first, then the cashier's
    Adjustments adjustments;
};

// One line's figures, for its row (screen, display, printout) and its request.
struct LineMoney {
    Halalas gross = 0;    // price x quantity, as priced (VAT inside when the price holds it)
    Halalas taxable = 0;  // its part before VAT
    Halalas vat = 0;      // its VAT, inside or on top
    Halalas total = 0;    // what the line comes to with its VAT (taxable + vat)
    Halalas addOns = 0;   // its add-ons at their prices (addOntotal)
    Halalas addOnsVat = 0; // the VAT its add-ons add on top of those prices
};

// One tax category of the order.
struct CategoryMoney {
    std::string taxId;
    double ratePercent = 0.0;
    VatKind kind = VatKind::None; // as the line, add-on or sundry that brought the category in prices it
    Halalas linesTaxable = 0; // its lines' and add-ons' taxable part
    Halalas taxable = 0;      // with its sundries: what its VAT is reckoned on (totalTaxableAmount)
    Halalas vat = 0;          // its VAT before the adjustments (totalTaxAmount)
    Halalas dueTaxable = 0;   // its share of the amount due, before VAT
    Halalas dueVat = 0;       // the VAT of that share (displayTaxAmount)
    // Its VAT that comes on top of prices, which an adjustment takes its
    // share of: the part of its lines' VAT the goods with it on top bring,
    // in proportion, and in a category that prices with VAT on top its
    // sundries' VAT as well. In a category whose prices hold their VAT, an
    // add-on with its VAT on top (a plate and its cheese) brings none: an
    // amount taken off such an order is taken off what it charges, as it
    // would be without the add-on.
    Halalas vatOnTop = 0;
};

// One sundry, in the order of the input (or of the stored order).
struct SundryMoney {
    bool allowance = false;
    Halalas amount = 0;   // its row: the taxable amount it adds or takes off (the sundry's amount)
    Halalas vat = 0;      // the VAT it moves its category by (never below 0; an allowance takes it off)
    int category = -1;    // index in categories, -1: untaxed
};

// One adjustment's figures.
struct AdjustmentMoney {
    Halalas amount = 0;   // the amount given (the screen's figure, the adjustment's row on paper)
    double percent = 0.0; // its percentage of the order amount
    Halalas vatShare = 0; // the VAT on top it takes with it (discountTax, promoTax, ...)
    Halalas taxable = 0;  // what it takes off the taxable amount charged: its exact taxable part
};

struct OrderMoney {
    std::vector<LineMoney> lines;         // one per input line, in order (empty after settleAdjustments alone)
    std::vector<CategoryMoney> categories; // in order of first appearance
    std::vector<SundryMoney> sundries;

    Halalas orderAmount = 0;  // totalOrderAmt: lines and add-ons at their prices, no VAT on top added
    Halalas linesTaxable = 0; // totalTaxableAmt: the lines' and add-ons' taxable part
    Halalas linesVat = 0;     // the VAT of the lines and add-ons
    Halalas cartAmount = 0;   // the cart's amount: linesTaxable + linesVat (the order request's amount)
    Halalas chargeTotal = 0;  // the charges' amounts
    Halalas allowanceTotal = 0; // the allowances' amounts
    Halalas sundryVat = 0;    // sundryTotalTax: the VAT the sundries move, allowances below 0
    Halalas untaxed = 0;      // what the payable amount holds without VAT
    Halalas taxedTwice = 0;   // what the categories count more than once: the amounts of lines taxed in
                              // more than one category, beyond their first (their VAT on top aside)
    Halalas payable = 0;      // totalPayableAmt: cartAmount + charges - allowances + sundryVat
    Halalas vat = 0;          // totalTaxAmt: every category's VAT before the adjustments
    Halalas vatOnTop = 0;     // the VAT of the categories of kind OnTop, which adjustments take shares of

    AdjustmentMoney discount; // the cashier's discount
    AdjustmentMoney points;   // redeemed loyalty points
    AdjustmentMoney promo;    // a promo code
    AdjustmentMoney coupon;   // a coupon

    Halalas due = 0;          // totalDisplayAmt: what is charged (amountToBeCollected, the QR's total)
    Halalas dueVat = 0;       // the VAT charged (the QR's VAT, the receipt's VAT row)
    Halalas dueTaxable = 0;   // the taxable amount charged (the receipt's Sub Total, taxExclusiveAmount)

    // The e-invoice's document totals: lineExtensionAmount (linesTaxable)
    // - invoiceAllowances + invoiceCharges = taxExclusiveAmount (dueTaxable).
    Halalas invoiceAllowances = 0; // allowances + every adjustment's taxable part
    Halalas invoiceCharges = 0;    // the charges

    bool adjusted() const { return discount.amount + points.amount + promo.amount + coupon.amount != 0; }
};

namespace detail {

inline Halalas vatInside(Halalas gross, double rate) { return splitInclusive(gross, rate).vat; }

// A category's running parts: what holds its VAT and what has it on top.
struct CategoryParts {
    long double insideExact = 0; // gross amounts that hold their VAT, exact
    long double onTopExact = 0;  // taxable amounts with VAT on top, exact
    long double onTopAddOnsExact = 0; // the add-ons' part of onTopExact
    Halalas insideFixed = 0;     // whole amounts that hold their VAT (fixed sundries), in halalas
    Halalas onTopFixed = 0;      // taxable sundry amounts, in halalas
};

// A category's taxable amount and VAT from its parts. Its lines and add-ons
// come to each part as priced, the amounts that hold their VAT and those with
// VAT on top plus that VAT, rounded once; their VAT is the VAT of all of them
// together, rounded once; their taxable amount is the rest. A sundry that
// holds its VAT adds its split (rule 3); a sundry with VAT on top adds its
// amount to the taxable amount and moves the VAT to the rate of the new
// taxable amount. So the category's taxable amount is always its lines' part
// plus its sundries' amounts, and with its VAT makes what it charges.
inline TaxSplit categorySplit(const CategoryParts& p, double rate) {
    const Halalas inside = toHalalas(double(p.insideExact));
    const Halalas onTop = toHalalas(double(p.onTopExact));
    if (rate <= 0.0) return {inside + onTop + p.insideFixed + p.onTopFixed, 0};
    const Halalas whole = inside + onTop + vatOf(onTop, rate);
    const Halalas vat = toHalalas(toAmount(inside) * rate / (100.0 + rate) + toAmount(onTop) * rate / 100.0);
    TaxSplit s{whole - vat, vat};
    // What the VAT of the sundries on top is reckoned from: the lines' exact
    // taxable amount, with the sundries that hold their VAT.
    long double base = (long double)toAmount(inside) * 100.0L / (100.0L + rate) + (long double)toAmount(onTop);
    if (p.insideFixed != 0) {
        const TaxSplit f = splitInclusive(p.insideFixed, rate);
        s.taxable += f.taxable;
        s.vat += f.vat;
        base += toAmount(f.taxable);
    }
    if (p.onTopFixed != 0) {
        const auto vatAt = [rate](long double taxable) { return toHalalas(double(taxable * rate / 100.0L)); };
        s.vat += vatAt(base + toAmount(p.onTopFixed)) - vatAt(base);
        s.taxable += p.onTopFixed;
    }
    return s;
}

// The part of a category's lines' VAT (rounded once on them all) that the
// goods with their VAT on top bring: in proportion to the exact VAT of each
// kind. withAddOns false leaves the add-ons' VAT on top out of that part.
inline Halalas linesVatOnTop(const CategoryParts& p, double rate, Halalas linesVat, bool withAddOns = true) {
    if (rate <= 0.0) return 0;
    const long double inside = (long double)toAmount(toHalalas(double(p.insideExact))) * rate / (100.0L + rate);
    const long double onTop = (long double)toAmount(toHalalas(double(p.onTopExact))) * rate / 100.0L;
    const long double counted =
        withAddOns ? onTop
                   : (long double)toAmount(toHalalas(double(p.onTopExact - p.onTopAddOnsExact))) * rate / 100.0L;
    if (counted <= 0.0L) return 0;
    if (inside <= 0.0L && withAddOns) return linesVat;
    return toHalalas(double((long double)linesVat * counted / (inside + onTop)) / 100.0);
}

inline int categoryIndex(std::vector<CategoryMoney>& cats, std::vector<CategoryParts>& parts, const TaxInput& t,
                         bool create) {
    for (size_t i = 0; i < cats.size(); ++i)
        if (cats[i].taxId == t.taxId) return int(i);
    if (!create) return -1;
    CategoryMoney c;
    c.taxId = t.taxId;
    c.ratePercent = t.ratePercent;
    c.kind = t.kind;
    cats.push_back(c);
    parts.push_back({});
    return int(cats.size() - 1);
}

} // namespace detail

// The VAT on top of an order whose categories were read back from its
// records (each category's VAT as stored), from its lines reckoned alone
// (lines): what the goods with their VAT on top bring to each category (an
// add-on's aside where the category's prices hold their VAT) and, in a
// category that prices with VAT on top, the rest of its VAT (its sundries').
// A category none of the lines names: all its VAT when it prices with VAT on
// top.
inline void takeVatOnTop(OrderMoney& stored, const OrderMoney& lines) {
    stored.vatOnTop = 0;
    for (CategoryMoney& c : stored.categories) {
        const CategoryMoney* l = nullptr;
        for (const CategoryMoney& x : lines.categories)
            if (x.taxId == c.taxId) {
                l = &x;
                break;
            }
        const Halalas linesVat = l ? l->vat : 0;
        const Halalas linesOnTop = l ? l->vatOnTop : 0;
        c.vatOnTop = c.kind == VatKind::OnTop ? c.vat - (linesVat - linesOnTop) : linesOnTop;
        c.vatOnTop = std::clamp<Halalas>(c.vatOnTop, 0, std::max<Halalas>(0, c.vat));
        stored.vatOnTop += c.vatOnTop;
    }
}

// Settles the adjustments of an order whose categories, sundries, payable
// amount and order amount are known: each adjustment's VAT share, the amount
// due, its VAT per category, and every row that adds up to it. charged, at
// or above 0, is what a paid order was charged: the due, whatever the
// adjustments come to.
inline void settleAdjustments(OrderMoney& m, const Adjustments& a, Halalas charged = -1) {
    const auto take = [&m](AdjustmentMoney& out, const Adjustment& in) {
        const bool usable = std::isfinite(in.amount) && in.amount > 0.0;
        out = {};
        if (!usable) return;
        out.amount = toHalalas(in.amount);
        out.percent = std::isfinite(in.percent) ? std::clamp(in.percent, 0.0, 100.0) : 0.0;
        out.vatShare = toHalalas(vatShareOf({in.amount, out.percent}, toAmount(m.vatOnTop)));
    };
    take(m.discount, a.discount);
    take(m.points, a.points);
    take(m.promo, a.promo);
    take(m.coupon, a.coupon);

    m.vat = 0;
    for (const CategoryMoney& c : m.categories) m.vat += c.vat;

    if (!m.adjusted() && (charged < 0 || charged == m.payable)) {
        m.due = std::max<Halalas>(0, m.payable);
        for (CategoryMoney& c : m.categories) {
            c.dueTaxable = c.taxable;
            c.dueVat = c.vat;
        }
    } else {
        const auto exact = [](const AdjustmentMoney& x) { return Adjustment{toAmount(x.amount), x.percent}; };
        m.due = charged >= 0 ? charged
                             : dueAfter(toAmount(m.payable), toAmount(m.vatOnTop),
                                        {exact(m.discount), exact(m.points), exact(m.promo), exact(m.coupon)});
        // The due shared out over the categories by what each was worth,
        // and what the order holds without VAT.
        std::vector<DuePart> parts;
        Halalas worth = 0;
        for (const CategoryMoney& c : m.categories) {
            parts.push_back({c.ratePercent, std::max<Halalas>(0, c.taxable + c.vat)});
            worth += parts.back().worth;
        }
        // Categories that count the same lines (lines taxed twice) cannot
        // share the due out: each keeps the part of its figures that the
        // due is of the payable amount.
        if (m.taxedTwice > 0 && m.payable > 0) {
            const long double part = (long double)m.due / (long double)m.payable;
            for (CategoryMoney& c : m.categories) {
                c.dueTaxable = toHalalas(double((long double)c.taxable * part) / 100.0);
                c.dueVat = toHalalas(double((long double)c.vat * part) / 100.0);
            }
        } else {
            parts.push_back({0.0, std::max<Halalas>(0, m.payable - worth)});
            const std::vector<TaxSplit> split = splitDue(m.due, parts);
            for (size_t i = 0; i < m.categories.size(); ++i) {
                m.categories[i].dueTaxable = split[i].taxable;
                m.categories[i].dueVat = split[i].vat;
            }
        }
    }
    m.dueVat = 0;
    for (const CategoryMoney& c : m.categories) m.dueVat += c.dueVat;
    m.dueTaxable = m.due - m.dueVat;

    // Each row of the order's money adds up to the taxable amount charged:
    // the lines, each sundry at its amount (the charge the due holds), less
    // what each adjustment took off. What the adjustments took together is
    // the rest, shared over them by their amounts (each takes the same
    // percentage of the VAT on top as of the order amount, and an order read
    // back may not name that percentage), by largest remainder: each row is
    // its exact taxable part to the halala. Where the rule-3 split of
    // the due rounds, the adjustment rows take the halala, never the VAT (the
    // QR's and the e-invoice's, a rate of the taxable amount) nor a charge
    // (a figure the merchant set, named as it is on the e-invoice); the
    // adjustment's taxable part is a derived figure, exact only to the
    // halala anyway. So a coupon that took its share of a charge's VAT on
    // top prints that share's taxable part too (2.03 for 2.00 and its
    // 0.33), and the charge prints whole.
    Halalas sundries = 0;
    for (const SundryMoney& s : m.sundries) sundries += s.allowance ? -s.amount : s.amount;
    const Halalas off = std::max<Halalas>(0, m.linesTaxable + sundries - m.dueTaxable);
    m.discount.taxable = m.points.taxable = m.promo.taxable = m.coupon.taxable = 0;
    if (m.adjusted() && off > 0) {
        const std::vector<TaxSplit> rows = splitDue(
            off, {{0.0, m.discount.amount}, {0.0, m.points.amount}, {0.0, m.promo.amount}, {0.0, m.coupon.amount}});
        m.discount.taxable = rows[0].taxable;
        m.points.taxable = rows[1].taxable;
        m.promo.taxable = rows[2].taxable;
        m.coupon.taxable = rows[3].taxable;
    }
    m.invoiceCharges = m.chargeTotal;
    m.invoiceAllowances = m.linesTaxable + m.chargeTotal - m.dueTaxable;
}

// The whole order from its lines, sundries and adjustments.
inline OrderMoney computeOrderMoney(const OrderInput& in) {
    OrderMoney m;
    std::vector<detail::CategoryParts> parts;
    std::vector<detail::CategoryParts> twice; // per category: the lines it taxes that a category before it taxed
    long double orderAmount = 0;
    long double untaxedExact = 0;

    for (const LineInput& l : in.lines) {
        LineMoney lm;
        const long double gross =
            l.charged >= 0.0 ? (long double)l.charged : (long double)l.price * (long double)l.quantity;
        orderAmount += gross;
        lm.gross = toHalalas(double(gross));
        // Each category taxes the line's whole amount on its own: the VAT
        // inside a price comes off its taxable part, the VAT on top adds.
        std::vector<int> taxedIn;
        Halalas vatInside = 0;
        for (const TaxInput& t : l.taxes) {
            if (t.kind == VatKind::None) continue;
            const int i = detail::categoryIndex(m.categories, parts, t, true);
            twice.resize(parts.size());
            if (std::find(taxedIn.begin(), taxedIn.end(), i) != taxedIn.end()) continue;
            taxedIn.push_back(i);
            const bool inside = t.kind == VatKind::Inside;
            (inside ? parts[size_t(i)].insideExact : parts[size_t(i)].onTopExact) += gross;
            if (taxedIn.size() > 1) (inside ? twice[size_t(i)].insideExact : twice[size_t(i)].onTopExact) += gross;
            const Halalas v = inside ? detail::vatInside(lm.gross, t.ratePercent)
                                     : toHalalas(double(gross * t.ratePercent / 100.0L));
            lm.vat += v;
            if (inside) vatInside += v;
        }
        lm.taxable = lm.gross - vatInside;
        if (taxedIn.empty()) untaxedExact += gross;
        long double addOns = 0, addOnsVat = 0;
        for (const AddOnInput& a : l.addOns) {
            const long double base = (long double)a.price * (long double)a.quantity;
            addOns += base;
            if (a.tax.kind == VatKind::None) {
                untaxedExact += base;
                continue;
            }
            const int i = detail::categoryIndex(m.categories, parts, a.tax, true);
            if (a.tax.kind == VatKind::Inside) {
                parts[size_t(i)].insideExact += base;
            } else {
                parts[size_t(i)].onTopExact += base;
                parts[size_t(i)].onTopAddOnsExact += base;
                addOnsVat += base * a.tax.ratePercent / 100.0L;
            }
        }
        orderAmount += addOns;
        lm.addOns = toHalalas(double(addOns));
        lm.addOnsVat = toHalalas(double(addOnsVat));
        lm.total = lm.taxable + lm.vat;
        m.lines.push_back(lm);
    }
    m.orderAmount = toHalalas(double(orderAmount));
    twice.resize(parts.size());
    for (size_t i = 0; i < m.categories.size(); ++i) {
        const TaxSplit s = detail::categorySplit(parts[i], m.categories[i].ratePercent);
        m.categories[i].linesTaxable = s.taxable;
        m.categories[i].taxable = s.taxable;
        m.categories[i].vat = s.vat;
        m.categories[i].vatOnTop = detail::linesVatOnTop(parts[i], m.categories[i].ratePercent, s.vat,
                                                         m.categories[i].kind == VatKind::OnTop);
        // A line a category before it already counted adds only the VAT
        // this category puts on top of it.
        m.taxedTwice += toHalalas(double(twice[i].insideExact)) + toHalalas(double(twice[i].onTopExact));
        m.linesTaxable += s.taxable;
        m.linesVat += s.vat;
    }
    std::vector<Halalas> linesVatOf;
    for (const CategoryMoney& c : m.categories) linesVatOf.push_back(c.vat);
    m.untaxed = toHalalas(double(untaxedExact));
    m.linesTaxable += m.untaxed - m.taxedTwice;
    m.cartAmount = m.linesTaxable + m.linesVat;

    // Sundries, in order. A percentage is of the lines' taxable amount and
    // is itself a taxable amount, its VAT on top whatever its category's
    // type; a fixed amount under a category that holds its VAT is a whole
    // that holds it. Each moves its category's VAT to the rate of the new
    // taxable amount; an allowance takes off at most what the order still
    // holds, and takes no VAT off a category the order does not have.
    const auto payableSoFar = [&m]() {
        Halalas p = m.untaxed - m.taxedTwice;
        for (const CategoryMoney& c : m.categories) p += c.taxable + c.vat;
        return p;
    };
    for (const SundryInput& s : in.sundries) {
        SundryMoney sm;
        sm.allowance = s.allowance;
        const bool holdsVat = s.fixed && s.tax.kind == VatKind::Inside;
        Halalas whole = 0;
        Halalas net = 0;
        if (holdsVat) {
            whole = toHalalas(s.value);
            net = splitInclusive(whole, s.tax.ratePercent).taxable;
        } else {
            net = toHalalas(s.fixed ? s.value : toAmount(m.linesTaxable) * s.value / 100.0);
        }
        if (net <= 0 && whole <= 0) {
            m.sundries.push_back(sm);
            continue;
        }
        const int i = s.tax.kind == VatKind::None ? -1 : detail::categoryIndex(m.categories, parts, s.tax, !s.allowance);
        const Halalas sign = s.allowance ? -1 : 1;
        const Halalas room = std::max<Halalas>(0, payableSoFar());
        if (i < 0) {
            // Untaxed: an allowance never takes off more than the order holds.
            if (s.allowance) net = std::min(net, room);
            sm.amount = net;
            m.untaxed += sign * net;
        } else {
            CategoryMoney& c = m.categories[size_t(i)];
            detail::CategoryParts& p = parts[size_t(i)];
            const auto movedBy = [&](Halalas w, Halalas n) {
                detail::CategoryParts q = p;
                if (holdsVat) q.insideFixed += sign * w;
                else q.onTopFixed += sign * n;
                return q;
            };
            detail::CategoryParts moved = movedBy(whole, net);
            TaxSplit after = detail::categorySplit(moved, c.ratePercent);
            const Halalas taken = (c.taxable + c.vat) - (after.taxable + after.vat);
            bool lowered = false;
            if (s.allowance && taken > room) {
                // Lowered to what the order still holds: that whole amount,
                // which holds its VAT at the category's rate, so the order
                // comes to nothing to the halala.
                moved = p;
                moved.insideFixed -= room;
                after = detail::categorySplit(moved, c.ratePercent);
                lowered = true;
            }
            sm.amount = holdsVat || lowered ? sign * (after.taxable - c.taxable) : net;
            const Halalas vatBefore = c.vat;
            p = moved;
            c.taxable = after.taxable;
            c.vat = std::max<Halalas>(0, after.vat);
            sm.vat = sign * (c.vat - vatBefore);
            if (sm.vat < 0) sm.vat = 0;
            sm.category = i;
        }
        (s.allowance ? m.allowanceTotal : m.chargeTotal) += sm.amount;
        m.sundryVat += s.allowance ? -sm.vat : sm.vat;
        m.sundries.push_back(sm);
    }

    m.payable = std::max<Halalas>(0, payableSoFar());
    // The VAT an adjustment takes its share of: what the goods with their
    // VAT on top bring to each category (an add-on's aside where the
    // category's prices hold their VAT) and, in a category that prices with
    // VAT on top, its sundries' VAT.
    for (size_t i = 0; i < m.categories.size(); ++i) {
        CategoryMoney& c = m.categories[i];
        const Halalas linesVat = i < linesVatOf.size() ? linesVatOf[i] : 0;
        c.vatOnTop = c.kind == VatKind::OnTop ? c.vat - (linesVat - c.vatOnTop) : c.vatOnTop;
        c.vatOnTop = std::clamp<Halalas>(c.vatOnTop, 0, std::max<Halalas>(0, c.vat));
        m.vatOnTop += c.vatOnTop;
    }
    settleAdjustments(m, in.adjustments);
    return m;
}

} // namespace order_money
