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
#include <optional>
#include <string>
#include <utility>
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

// An amount reckoned from several exact parts, to the halala, rounded half
// away from zero as its decimal figure is: the parts' binary noise (3.50 x
// 1.15 is a hair under 4.025 as a double) is dropped at the eighth decimal
// first, so 46.00 + 4.025 is 50.03, as the VAT of 3.50 alone rounds.
inline Halalas decimalHalalas(long double amount) {
    if (!std::isfinite(double(amount))) return 0;
    const long long tiny = std::llround(double(amount * 1e8L)); // in 1e-8 of a riyal
    return Halalas((tiny + (tiny < 0 ? -500000LL : 500000LL)) / 1000000LL);
}

// A category's running parts: what holds its VAT and what has it on top.
struct CategoryParts {
    long double insideExact = 0; // gross amounts that hold their VAT, exact
    long double onTopExact = 0;  // taxable amounts with VAT on top, exact
    long double onTopAddOnsExact = 0; // the add-ons' part of onTopExact
    Halalas insideFixed = 0;     // whole amounts that hold their VAT (fixed sundries), in halalas
    Halalas onTopFixed = 0;      // taxable sundry amounts, in halalas
    // Amounts whose VAT is known only as charged (an add-on a record names
    // no category for), exact: their taxable part and their VAT.
    long double toldTaxable = 0;
    long double toldVat = 0;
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
    // A category whose amounts are all of one kind rounds that kind's sum
    // first (what its prices come to); one that holds several kinds (cheese
    // priced with its VAT inside and tomatoes with it on top, both weighed)
    // reckons its whole and its VAT once, on the exact amounts: rounding
    // each kind apart would charge a halala the cart never showed.
    const bool told = p.toldTaxable != 0 || p.toldVat != 0;
    const bool mixed = int(p.insideExact != 0) + int(p.onTopExact != 0) + int(told) > 1;
    TaxSplit s;
    long double base = 0; // the lines' exact taxable amount
    if (!mixed && !told) {
        const Halalas inside = toHalalas(double(p.insideExact));
        const Halalas onTop = toHalalas(double(p.onTopExact));
        if (rate <= 0.0) return {inside + onTop + p.insideFixed + p.onTopFixed, 0};
        const Halalas whole = inside + onTop + vatOf(onTop, rate);
        const Halalas vat = toHalalas(toAmount(inside) * rate / (100.0 + rate) + toAmount(onTop) * rate / 100.0);
        s = {whole - vat, vat};
        base = (long double)toAmount(inside) * 100.0L / (100.0L + rate) + (long double)toAmount(onTop);
    } else {
        const long double r = rate > 0.0 ? rate : 0.0;
        const long double inside = p.insideExact, onTop = p.onTopExact;
        const Halalas whole = decimalHalalas(inside + onTop * (100.0L + r) / 100.0L + p.toldTaxable + p.toldVat);
        const Halalas vat = decimalHalalas(inside * r / (100.0L + r) + onTop * r / 100.0L + p.toldVat);
        s = {whole - vat, vat};
        base = inside * 100.0L / (100.0L + r) + onTop + p.toldTaxable;
        if (rate <= 0.0) {
            s.taxable += p.insideFixed + p.onTopFixed;
            return s;
        }
    }
    // What the VAT of the sundries on top is reckoned from: the lines' exact
    // taxable amount, with the sundries that hold their VAT.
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

// The adjustment rows' share of what they took off the taxable amount
// together (off), by their amounts (discount, points, promo, coupon): each
// its exact share floored, and the halalas the floors leave one each to the
// rows that then print the figure given, so a 3.00 coupon beside a 5 %
// discount prints 3.00 where the due's split leaves a halala over. Among
// rows no halala brings back to their figure, the cashier's discount takes
// it first (the till's own reckoning of what was typed), then the promo,
// the coupon and last the points (the customer's own balance); each row
// stays within a halala of its exact share, and the rows add up to off.
inline std::vector<Halalas> adjustmentRows(Halalas off, const std::vector<Halalas>& given) {
    std::vector<Halalas> rows(given.size(), 0);
    Halalas sum = 0;
    for (Halalas g : given) sum += std::max<Halalas>(0, g);
    if (sum <= 0 || off <= 0) return rows;
    std::vector<long double> exact(given.size());
    Halalas floors = 0;
    for (size_t i = 0; i < given.size(); ++i) {
        exact[i] = (long double)off * (long double)std::max<Halalas>(0, given[i]) / (long double)sum;
        rows[i] = Halalas(std::floor(exact[i]));
        floors += rows[i];
    }
    // Rows that take a halala: those a halala brings to their figure, then
    // in the order of preference, among rows with a share to take it in.
    static constexpr size_t kPreference[] = {0, 2, 3, 1}; // discount, promo, coupon, points
    std::vector<size_t> order;
    for (const bool toFigure : {true, false})
        for (size_t i : kPreference)
            if (i < given.size() && given[i] > 0 && (rows[i] + 1 == given[i]) == toFigure) order.push_back(i);
    for (size_t i = 0; i < given.size(); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end() && given[i] > 0) order.push_back(i);
    for (size_t k = 0; floors < off && k < order.size(); ++k, ++floors) ++rows[order[k]];
    return rows;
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

// A tax category as an order's record keeps it once built: its VAT and its
// taxable amount as stored (which an adjustment may have lowered since).
struct StoredCategory {
    std::string taxId;
    double ratePercent = 0.0;
    VatKind kind = VatKind::None;
    double vat = 0.0;
    double taxable = 0.0;
};

// The categories of a stored order, read as the till and the backend double
// both read them, into an order whose payable amount, sundry VAT and
// taxedTwice are set: what each is worth is read from its VAT, which no
// adjustment changes (a taxable amount on the record may have been lowered
// or rounded on its own), the VAT on top from the order's lines reckoned
// alone, and the few halalas rounding leaves between the categories and the
// payable amount go to the largest category, not to an untaxed part; a
// larger gap is what the order holds untaxed.
inline void placeStoredCategories(OrderMoney& m, const std::vector<StoredCategory>& stored, const OrderMoney& lines) {
    m.categories.clear();
    for (const StoredCategory& s : stored) {
        CategoryMoney c;
        c.taxId = s.taxId;
        c.ratePercent = std::isfinite(s.ratePercent) ? s.ratePercent : 0.0;
        c.kind = s.kind;
        c.vat = toHalalas(s.vat);
        c.taxable = partOf(c.ratePercent, toAmount(c.vat), std::isfinite(s.taxable) ? s.taxable : 0.0).worth -
                    (c.ratePercent > 0.0 ? c.vat : 0);
        c.linesTaxable = c.taxable;
        m.categories.push_back(c);
    }
    takeVatOnTop(m, lines);
    Halalas worth = 0;
    Halalas vat = 0;
    for (const CategoryMoney& c : m.categories) {
        worth += c.taxable + c.vat;
        vat += c.vat;
    }
    m.linesVat = vat - m.sundryVat;
    m.cartAmount = m.linesTaxable + m.linesVat;
    const Halalas rest = m.payable - worth + m.taxedTwice;
    if (!m.categories.empty() && rest != 0 && std::abs(rest) <= 4 * Halalas(m.categories.size())) {
        auto largest = std::max_element(m.categories.begin(), m.categories.end(),
                                        [](const auto& a, const auto& b) { return a.taxable < b.taxable; });
        largest->taxable += rest;
        largest->linesTaxable += rest;
    } else {
        m.untaxed = std::max<Halalas>(0, rest);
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
    // back may not name that percentage), each row its exact taxable part to
    // the halala (detail::adjustmentRows). Where the rule-3 split of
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
        const std::vector<Halalas> rows = detail::adjustmentRows(
            off, {m.discount.amount, m.points.amount, m.promo.amount, m.coupon.amount});
        m.discount.taxable = rows[0];
        m.points.taxable = rows[1];
        m.promo.taxable = rows[2];
        m.coupon.taxable = rows[3];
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
            // The line's VAT as an order of that line alone reckons it: on
            // what the line comes to, to the halala (a fuel line sold by
            // amount comes to the amount typed), so its row is what such
            // an order charges (10.10 typed with 15 % on top: 11.61, not
            // 11.62 from the litres' product 10.10055).
            const Halalas v = inside ? detail::vatInside(lm.gross, t.ratePercent) : vatOf(lm.gross, t.ratePercent);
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


// ---------------------------------------------------------------- returns
//
// What a return of a paid order refunds. The refund of a return is what
// everything returned up to it refunds less what everything returned before
// it refunded, each reckoned whole: so returns in turn add up, to the
// halala, to what the whole order refunds, and a line returned in several
// steps refunds what it would in one. Each line goes back at what it was
// charged (its price, or its share of a lower total it was charged, fuel as
// typed) with its add-ons' share; each bill sundry in proportion to the
// taxable value returned (a fixed one shared out over the order, never
// refunded whole on each partial return); what was taken off the whole paid
// order (discount, points, promo, coupon) in the same proportion, with the
// VAT of what is returned. Every figure is whole halalas; every total is the
// sum of its parts:
//   linesTaxable = sum over lines of (taxable + addOnsTaxable)
//   taxExclusive = linesTaxable + chargeTotal - allowanceTotal
//   vat = linesVat + sundryVat, total = taxExclusive + vat

// An add-on bought with a line, as the order line keeps it.
struct ReturnAddOnInput {
    double total = 0.0; // its total on the whole line (itemTotal), before any VAT on top
    // How it tells its VAT: by its category (Inside, OnTop; None: it bore
    // none), or by the VAT it was charged on the whole line; with neither,
    // the line's add-on total as charged tells it.
    bool hasCategory = false;
    TaxInput tax;
    std::optional<double> vatCharged;
};

struct ReturnLineInput {
    double price = 0.0;  // the unit price (itemPrice)
    double bought = 0.0; // purchaseCount
    // The line's own category, the first it names: Inside for a price that
    // holds its VAT, OnTop otherwise; none: the line names no category.
    std::optional<TaxInput> tax;
    double total = 0.0;         // what the line was charged (totalAmount); 0: not known
    std::vector<ReturnAddOnInput> addOns;
    double addOnsCharged = 0.0; // the line's add-on total as charged (addOntotal)
    double before = 0.0;        // what earlier returns took back of it
    bool returned = false;      // ticked for this return
    double quantity = 0.0;      // returned now
};

struct ReturnSundryInput {
    bool allowance = false; // taken off the order; otherwise a charge
    bool fixed = false;     // an amount shared out over the order; otherwise a percentage of the taxable returned
    double value = 0.0;     // the amount, or the percentage
    // None: no VAT. Inside: its category holds the VAT in a fixed amount.
    // OnTop (or Inside on a percentage): its VAT comes on top, reckoned with
    // the lines of its rate.
    TaxInput tax;
};

// What the paid order records of what was taken off it after its sundries.
struct ReturnOrderInput {
    std::vector<double> takenOff; // each adjustment and its VAT share as recorded
    double payable = 0.0;         // its payable amount (totalPayableAmt)
    std::optional<double> collected; // what was collected for it, when known
    std::optional<double> chargedVat; // the VAT it was charged (its receipt's VAT), when known
};

struct ReturnInput {
    std::vector<ReturnLineInput> lines; // every line of the order, returned or not
    std::vector<ReturnSundryInput> sundries;
    ReturnOrderInput order;
};

struct ReturnLineMoney {
    bool returned = false;
    Halalas charged = 0;       // what the quantity returned now was charged, before add-ons (itemTotal)
    Halalas taxable = 0;       // the line's own refund before VAT
    Halalas vat = 0;           // and its VAT
    Halalas addOnsTaxable = 0; // its add-ons' refund before VAT
    Halalas addOnsVat = 0;     // and their VAT
};

struct ReturnSundryMoney {
    Halalas amount = 0; // its refunded share before VAT (its row)
    bool taxed = false; // it bears VAT (reckoned with the lines of its rate)
};

struct ReturnMoney {
    std::vector<ReturnLineMoney> lines;       // one per input line
    std::vector<ReturnSundryMoney> sundries;  // one per input sundry
    // What was taken off the order goes back as one allowance: its taxable
    // part, its VAT, and the rate that VAT stands for (two decimals).
    bool adjusted = false;
    Halalas adjustment = 0;
    Halalas adjustmentVat = 0;
    double adjustmentRate = 0.0;
    Halalas linesTaxable = 0;   // the lines' and add-ons' taxable refund (lineExtensionAmount)
    Halalas linesVat = 0;       // their VAT
    Halalas chargeTotal = 0;
    Halalas allowanceTotal = 0; // the allowances', the adjustment's included
    Halalas sundryVat = 0;      // what the sundries and the adjustment move the VAT by
    Halalas taxedSundries = 0;  // the sundries' (and adjustment's) part that bears VAT, charges above 0
    Halalas taxExclusive = 0;
    Halalas vat = 0;
    Halalas total = 0;          // what is paid back
    Halalas taxableWithSundries = 0; // linesTaxable + taxedSundries: what the refund's VAT is reckoned on
};

namespace detail {

// The tax in or on an amount under a category, unrounded: the till's
// own-tax rule, kept to the last bit so a return reckons what it always did.
struct ReturnShare {
    double tax = 0.0;
    double taxable = 0.0;
};

inline ReturnShare returnShareOf(const TaxInput& t, double amount) {
    if (t.kind == VatKind::Inside) {
        const double tax = amount - amount * 100.0 / (100.0 + t.ratePercent);
        return {tax, amount - tax};
    }
    if (t.kind == VatKind::OnTop) return {amount * t.ratePercent / 100.0, amount};
    return {0.0, amount};
}

// What q of a line was charged before its add-ons: its price times q, never
// above its share of its total when its price holds its VAT (a fuel line is
// charged the amount typed, which may be a halala below litres x price).
inline double returnChargedFor(const ReturnLineInput& l, double q) {
    const double priced = l.price * q;
    const bool holdsVat = !l.tax || l.tax->kind == VatKind::Inside;
    if (!holdsVat || !std::isfinite(l.total) || l.total <= 0.0 || l.bought <= 0.0) return priced;
    const double charged = q >= l.bought ? l.total : l.total * q / l.bought;
    return std::min(priced, charged);
}

inline ReturnShare returnLineShare(const ReturnLineInput& l, double q) {
    const double amount = returnChargedFor(l, q);
    if (l.tax) return returnShareOf(*l.tax, amount);
    return {0.0, amount};
}

// The add-ons' part that goes back with q of the line: their totals in
// proportion, split into taxable part and VAT.
inline ReturnShare returnAddOnsShare(const ReturnLineInput& l, double q) {
    ReturnShare out;
    if (l.addOns.empty() || l.bought <= 0) return out;
    const double share = std::clamp(q / l.bought, 0.0, 1.0);
    double untaxed = 0.0;
    bool told = false;
    for (const ReturnAddOnInput& a : l.addOns) {
        if (!std::isfinite(a.total) || a.total == 0.0) continue;
        if (a.hasCategory) {
            const ReturnShare part = returnShareOf(a.tax, a.total * share);
            out.tax += part.tax;
            out.taxable += part.taxable;
            told = true;
        } else if (a.vatCharged && std::isfinite(*a.vatCharged)) {
            out.tax += *a.vatCharged * share;
            out.taxable += a.total * share;
            told = true;
        } else {
            untaxed += a.total;
        }
    }
    if (untaxed != 0.0) {
        const double charged = l.addOnsCharged;
        const bool vatOnTop = !told && std::isfinite(charged) && charged > untaxed + 0.005;
        out.taxable += untaxed * share;
        out.tax += vatOnTop ? (charged - untaxed) * share : 0.0;
    }
    return out;
}

inline TaxSplit returnHalalasOf(const ReturnShare& s) { return {toHalalas(s.taxable), toHalalas(s.tax)}; }

// What q of a line refunds, before its add-ons, in halalas. A price that
// holds its VAT (or bears none) refunds what q was charged, to the halala,
// split into its taxable part and its VAT: never a halala more than that
// charge (1.5 L of a fuel line charged 3.4933 refunds 3.49, not a taxable
// 3.04 and a VAT 0.46 each rounded up). VAT on top is its rate of the price.
inline TaxSplit returnLineHalalas(const ReturnLineInput& l, double q) {
    if (l.tax && l.tax->kind == VatKind::OnTop) return returnHalalasOf(returnLineShare(l, q));
    const Halalas charged = toHalalas(returnChargedFor(l, q));
    if (!l.tax || l.tax->kind == VatKind::None) return {charged, 0};
    return splitInclusive(charged, l.tax->ratePercent);
}

// The lines of one VAT rate that sundries with their VAT on top are
// reckoned on: their exact taxable amount returned before and up to this
// return, and the sundries' taxable amounts at that rate on those two.
struct ReturnVatBase {
    double rate = 0.0;
    double before = 0.0;
    double upto = 0.0;
    Halalas sundriesBefore = 0;
    Halalas sundriesUpto = 0;
    // The VAT of the lines and sundries together less the lines' own, each
    // rounded once, as the order reckoned it.
    Halalas sundryVat(double lines, Halalas sundries) const {
        const auto vatAt = [this](long double taxable) { return toHalalas(double(taxable * rate / 100.0L)); };
        return vatAt((long double)lines + (long double)toAmount(sundries)) - vatAt(lines);
    }
};

// The lines of an order at some quantities (what was returned of each up to
// a point) as the invoice's rule reckons them: each VAT rate's amounts, the
// goods with their VAT inside and on top and their add-ons, taken together
// and rounded once as the invoice rounds a category; what bears no VAT
// rounded once.
struct ReturnLinesAt {
    std::vector<std::pair<long long, CategoryParts>> parts; // by rate, in the order met
    std::vector<double> rates;
    long double untaxed = 0;

    static long long keyOf(double rate) { return std::llround(rate * 10000.0); }
    CategoryParts& at(double rate) {
        const long long key = keyOf(rate);
        for (auto& [k, p] : parts)
            if (k == key) return p;
        parts.push_back({key, {}});
        rates.push_back(rate);
        return parts.back().second;
    }
    void add(const ReturnLineInput& l, double q) {
        if (!(q > 0.0)) return;
        const double amount = returnChargedFor(l, q);
        const bool taxed = l.tax && l.tax->kind != VatKind::None;
        const double lineRate = taxed ? l.tax->ratePercent : 0.0;
        if (taxed) (l.tax->kind == VatKind::Inside ? at(lineRate).insideExact : at(lineRate).onTopExact) += amount;
        else untaxed += amount;
        if (l.addOns.empty() || l.bought <= 0) return;
        const double share = std::clamp(q / l.bought, 0.0, 1.0);
        double loose = 0.0;
        bool told = false;
        for (const ReturnAddOnInput& a : l.addOns) {
            if (!std::isfinite(a.total) || a.total == 0.0) continue;
            if (a.hasCategory) {
                told = true;
                const double part = a.total * share;
                if (a.tax.kind == VatKind::None) untaxed += part;
                else (a.tax.kind == VatKind::Inside ? at(a.tax.ratePercent).insideExact
                                                    : at(a.tax.ratePercent).onTopExact) += part;
            } else if (a.vatCharged && std::isfinite(*a.vatCharged)) {
                told = true;
                CategoryParts& p = at(lineRate);
                p.toldTaxable += a.total * share;
                p.toldVat += *a.vatCharged * share;
            } else {
                loose += a.total;
            }
        }
        if (loose != 0.0) {
            const double charged = l.addOnsCharged;
            if (!told && std::isfinite(charged) && charged > loose + 0.005) {
                CategoryParts& p = at(lineRate);
                p.toldTaxable += loose * share;
                p.toldVat += (charged - loose) * share;
            } else {
                untaxed += loose * share;
            }
        }
    }
    // The figures of one rate (index into parts) and of the untaxed part.
    TaxSplit figures(size_t i) const { return categorySplit(parts[i].second, rates[i]); }
    Halalas untaxedFigure() const { return toHalalas(double(untaxed)); }
    // The exact VAT rate of all of it, for what was taken off with it.
    double rate() const {
        long double taxable = untaxed, tax = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const CategoryParts& p = parts[i].second;
            const long double r = rates[i];
            taxable += p.insideExact * 100.0L / (100.0L + r) + p.onTopExact + p.toldTaxable;
            tax += p.insideExact * r / (100.0L + r) + p.onTopExact * r / 100.0L + p.toldVat;
        }
        return taxable > 0 ? double(100.0L * tax / taxable) : 0.0;
    }
};

} // namespace detail

// What was taken off the whole paid order after its sundries, VAT included:
// the adjustments it records, or what its payable amount holds above what
// was collected for it, whichever is more (each can only fall short of what
// was taken off), within the payable amount.
inline Halalas takenOffOrder(const ReturnOrderInput& o) {
    const auto finite = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    double recorded = 0.0;
    for (double v : o.takenOff) recorded += finite(v);
    const Halalas payable = toHalalas(finite(o.payable));
    Halalas off = toHalalas(recorded);
    if (o.collected && std::isfinite(*o.collected) && *o.collected > 0)
        off = std::max(off, payable - toHalalas(*o.collected));
    return std::clamp<Halalas>(off, 0, payable);
}

inline ReturnMoney computeReturnMoney(const ReturnInput& in) {
    ReturnMoney r;
    double invoiceTaxable = 0.0; // the taxable value of everything bought
    double beforeTaxable = 0.0;  // what earlier returns took back of it
    double uptoTaxable = 0.0;    // and with this return
    double rateTaxable = 0.0, rateTax = 0.0; // the lines returned now, unrounded: their VAT rate
    detail::ReturnLinesAt linesBefore, linesUpto; // every line up to the earlier returns, and up to this one
    Halalas vatUpto = 0; // the VAT of everything returned up to now, sundries and what was taken off, as reckoned
    std::vector<long long> homeOf; // each line's rate (its own VAT's), -1: it bears none
    std::vector<std::pair<long long, detail::ReturnVatBase>> bases; // by rate, in the order met
    const auto baseAt = [&bases](double rate) -> detail::ReturnVatBase& {
        const long long key = std::llround(rate * 10000.0);
        for (auto& [k, b] : bases)
            if (k == key) return b;
        bases.push_back({key, {}});
        bases.back().second.rate = rate;
        return bases.back().second;
    };

    for (const ReturnLineInput& l : in.lines) {
        ReturnLineMoney lm;
        const double bought = std::max(l.bought, 0.0);
        const detail::ReturnShare whole = detail::returnLineShare(l, l.bought);
        const detail::ReturnShare wholeAddOns = detail::returnAddOnsShare(l, l.bought);
        invoiceTaxable += whole.taxable + wholeAddOns.taxable;
        const auto taxableOf = [&l](double q) {
            return detail::returnLineShare(l, q).taxable + detail::returnAddOnsShare(l, q).taxable;
        };
        const double before = std::clamp(l.before, 0.0, bought);
        const double now = l.returned ? std::max(l.quantity, 0.0) : 0.0;
        const double upto = std::min(before + now, bought);
        beforeTaxable += taxableOf(before);
        uptoTaxable += taxableOf(upto);
        linesBefore.add(l, before);
        linesUpto.add(l, upto);
        homeOf.push_back(l.tax && l.tax->kind != VatKind::None ? detail::ReturnLinesAt::keyOf(l.tax->ratePercent) : -1);
        if (l.tax) {
            // The lines and their taxed add-ons the VAT of the sundries on
            // top of them is reckoned on.
            const auto taxedOf = [&l](double q) {
                const detail::ReturnShare a = detail::returnAddOnsShare(l, q);
                return detail::returnLineShare(l, q).taxable + (a.tax > 0.0 ? a.taxable : 0.0);
            };
            detail::ReturnVatBase& base = baseAt(l.tax->ratePercent);
            base.before += taxedOf(before);
            base.upto += taxedOf(upto);
        }
        if (l.returned) {
            lm.returned = true;
            // The add-ons' part: the line and its add-ons rounded together
            // less the line rounded alone.
            const auto addOnsOf = [&l](double q) {
                const detail::ReturnShare s = detail::returnLineShare(l, q), a = detail::returnAddOnsShare(l, q);
                const TaxSplit both = detail::returnHalalasOf({s.tax + a.tax, s.taxable + a.taxable});
                const TaxSplit alone = detail::returnHalalasOf(s);
                return TaxSplit{both.taxable - alone.taxable, both.vat - alone.vat};
            };
            const TaxSplit lineUpto = detail::returnLineHalalas(l, upto);
            const TaxSplit lineBefore = detail::returnLineHalalas(l, before);
            const TaxSplit addOnsUpto = addOnsOf(upto), addOnsBefore = addOnsOf(before);
            const TaxSplit allUpto{lineUpto.taxable + addOnsUpto.taxable, lineUpto.vat + addOnsUpto.vat};
            const TaxSplit allBefore{lineBefore.taxable + addOnsBefore.taxable, lineBefore.vat + addOnsBefore.vat};
            lm.charged = toHalalas(detail::returnChargedFor(l, l.quantity));
            lm.taxable = lineUpto.taxable - lineBefore.taxable;
            lm.vat = lineUpto.vat - lineBefore.vat;
            lm.addOnsTaxable = (allUpto.taxable - allBefore.taxable) - lm.taxable;
            lm.addOnsVat = (allUpto.vat - allBefore.vat) - lm.vat;
            const detail::ReturnShare s = detail::returnLineShare(l, l.quantity), a = detail::returnAddOnsShare(l, l.quantity);
            rateTaxable += s.taxable + a.taxable;
            rateTax += s.tax + a.tax;
        }
        r.lines.push_back(lm);
    }

    // Each line's own figures above are its share; the lines together give
    // back what the invoice's rule gives for everything returned up to now
    // less what it gave for everything returned before, each rate rounded
    // once as the invoice rounds it. What the shares miss of that (a halala
    // where lines rounded alone would round up together) goes to the
    // largest line of that rate returned now, so the shares add up.
    {
        const auto largestAt = [&](long long home) {
            int best = -1;
            for (size_t i = 0; i < r.lines.size(); ++i) {
                if (!r.lines[i].returned || (home != -2 && homeOf[i] != home)) continue;
                if (best < 0 || r.lines[i].charged > r.lines[size_t(best)].charged) best = int(i);
            }
            return best;
        };
        const auto settle = [&](long long home, TaxSplit upto, TaxSplit before) {
            Halalas taxable = upto.taxable - before.taxable, vat = upto.vat - before.vat;
            for (size_t i = 0; i < r.lines.size(); ++i)
                if (r.lines[i].returned && homeOf[i] == home) {
                    taxable -= r.lines[i].taxable + r.lines[i].addOnsTaxable;
                    vat -= r.lines[i].vat + r.lines[i].addOnsVat;
                }
            if (taxable == 0 && vat == 0) return;
            int at = largestAt(home);
            if (at < 0) at = largestAt(-2);
            if (at < 0) return;
            r.lines[size_t(at)].taxable += taxable;
            r.lines[size_t(at)].vat += vat;
        };
        std::vector<long long> homes;
        for (const auto& [key, p] : linesUpto.parts) homes.push_back(key);
        for (const auto& [key, p] : linesBefore.parts)
            if (std::find(homes.begin(), homes.end(), key) == homes.end()) homes.push_back(key);
        for (long long home : homes) {
            const auto figuresOf = [home](const detail::ReturnLinesAt& at) {
                for (size_t i = 0; i < at.parts.size(); ++i)
                    if (at.parts[i].first == home) return at.figures(i);
                return TaxSplit{};
            };
            settle(home, figuresOf(linesUpto), figuresOf(linesBefore));
        }
        settle(-1, {linesUpto.untaxedFigure(), 0}, {linesBefore.untaxedFigure(), 0});
        for (const ReturnLineMoney& lm : r.lines)
            if (lm.returned) {
                r.linesTaxable += lm.taxable + lm.addOnsTaxable;
                r.linesVat += lm.vat + lm.addOnsVat;
            }
    }

    // The part of the order's taxable value a returned taxable amount is.
    const auto shareOfOrder = [invoiceTaxable](double part) {
        if (invoiceTaxable <= 0) return 0.0;
        return part >= invoiceTaxable ? 1.0 : std::max(0.0, part / invoiceTaxable);
    };
    for (const ReturnSundryInput& s : in.sundries) {
        ReturnSundryMoney sm;
        const bool taxed = s.tax.kind != VatKind::None;
        const bool inclusiveFixed = s.fixed && s.tax.kind == VatKind::Inside;
        const auto figuresFor = [&](double returnedPart) {
            const double amount = s.fixed ? s.value * shareOfOrder(returnedPart) : returnedPart * s.value / 100.0;
            TaxSplit f{toHalalas(amount), 0};
            if (inclusiveFixed) f = splitInclusive(f.taxable, s.tax.ratePercent);
            return f;
        };
        const TaxSplit upto = figuresFor(uptoTaxable), before = figuresFor(beforeTaxable);
        const TaxSplit figures{upto.taxable - before.taxable, upto.vat - before.vat};
        const Halalas sign = s.allowance ? -1 : 1;
        if (taxed) {
            detail::ReturnVatBase& base = baseAt(s.tax.ratePercent);
            if (inclusiveFixed) {
                // Its taxable part joins what the sundries on top are
                // reckoned on; the VAT it holds goes back with it.
                base.before += double(sign) * toAmount(before.taxable);
                base.upto += double(sign) * toAmount(upto.taxable);
                r.sundryVat += sign * figures.vat;
                vatUpto += sign * upto.vat;
            } else {
                // Its VAT moves the VAT of its rate, which the order reckoned
                // once on the lines with every such sundry in it: reckoned
                // with the others below, never rounded on its own.
                base.sundriesBefore += sign * before.taxable;
                base.sundriesUpto += sign * upto.taxable;
            }
            r.taxedSundries += sign * figures.taxable;
        }
        sm.amount = figures.taxable;
        sm.taxed = taxed;
        (s.allowance ? r.allowanceTotal : r.chargeTotal) += figures.taxable;
        r.sundries.push_back(sm);
    }
    for (const auto& [key, base] : bases) {
        if (base.sundriesUpto == 0 && base.sundriesBefore == 0) continue;
        r.sundryVat += base.sundryVat(base.upto, base.sundriesUpto) - base.sundryVat(base.before, base.sundriesBefore);
        vatUpto += base.sundryVat(base.upto, base.sundriesUpto);
    }

    // What was taken off the order goes back in the same share as the
    // lines, with the VAT rate of the lines: the adjustment lowered the
    // taxable amount and its VAT alike. Its VAT too is what the share of
    // everything returned up to now holds less what the share returned
    // before held, so the returns in turn give back what was taken off's
    // VAT once, however they are split.
    if (const Halalas off = takenOffOrder(in.order); off > 0) {
        const auto shareOf = [&](double part) { return toHalalas(toAmount(off) * shareOfOrder(part)); };
        const Halalas offUpto = shareOf(uptoTaxable), offBefore = shareOf(beforeTaxable);
        const Halalas back = offUpto - offBefore;
        if (back > 0) {
            const double rate = rateTaxable > 0 ? 100.0 * rateTax / rateTaxable : 0.0;
            const auto vatIn = [](Halalas part, double partRate) {
                return partRate > 0.0 ? splitInclusive(part, partRate).vat : Halalas(0);
            };
            const Halalas vat = std::clamp<Halalas>(
                vatIn(offUpto, linesUpto.rate()) - vatIn(offBefore, linesBefore.rate()), 0, back);
            const TaxSplit f{back - vat, vat};
            vatUpto -= vatIn(offUpto, linesUpto.rate());
            r.adjusted = true;
            r.adjustment = f.taxable;
            r.adjustmentVat = f.vat;
            r.adjustmentRate = std::round(rate * 100.0) / 100.0;
            r.allowanceTotal += f.taxable;
            r.sundryVat -= f.vat;
            r.taxedSundries -= f.taxable;
        }
    }

    // The return that takes back the last of the invoice gives back the
    // last of the VAT it charged: what the invoice's rule gives for the
    // whole order with what was taken off it can differ from the receipt
    // by a halala where the receipt split its amount due over its rates.
    bool last = !r.lines.empty();
    for (size_t i = 0; i < in.lines.size(); ++i) {
        const ReturnLineInput& l = in.lines[i];
        const double upto = std::clamp(l.before, 0.0, std::max(l.bought, 0.0)) + (l.returned ? std::max(l.quantity, 0.0) : 0.0);
        if (upto + 1e-9 < l.bought) last = false;
    }
    for (size_t i = 0; i < linesUpto.parts.size(); ++i) vatUpto += linesUpto.figures(i).vat;
    if (last && in.order.chargedVat && std::isfinite(*in.order.chargedVat)) {
        const Halalas delta = toHalalas(*in.order.chargedVat) - vatUpto;
        const int at = [&r]() {
            int best = -1;
            for (size_t i = 0; i < r.lines.size(); ++i)
                if (r.lines[i].returned && (best < 0 || r.lines[i].charged > r.lines[size_t(best)].charged)) best = int(i);
            return best;
        }();
        // Only a rounding's worth: a larger gap is a record that says
        // something else, and the refund keeps to its own figures.
        if (delta != 0 && std::abs(delta) <= 2) {
            if (r.adjusted && r.adjustmentVat - delta >= 0) {
                r.adjustmentVat -= delta;
                r.adjustment += delta;
                r.allowanceTotal += delta;
                r.sundryVat += delta;
                r.taxedSundries -= delta;
            } else if (at >= 0) {
                r.lines[size_t(at)].vat += delta;
                r.lines[size_t(at)].taxable -= delta;
                r.linesVat += delta;
                r.linesTaxable -= delta;
            }
        }
    }

    r.taxExclusive = r.linesTaxable + r.chargeTotal - r.allowanceTotal;
    r.vat = r.linesVat + r.sundryVat;
    r.total = r.taxExclusive + r.vat;
    r.taxableWithSundries = r.linesTaxable + r.taxedSundries;
    return r;
}

} // namespace order_money
