/*
 * Translates the till's records into the inputs of the order_money value and reads figures back
 * from it. taxInputOf, addOnInputOf and lineInputOf build the inputs; linesMoneyOf reckons lines
 * from them, and the functions for shown amounts take their figures from such a reckoning.
 * orderMoneyOf works differently: it reckons only the lines again and takes tax summaries,
 * sundries and totals as stored, then settles the adjustments over them. Amounts are whole halalas
 * inside the value and become decimals only on the way out.
 */
#include "modules/sales/controllers/order_money_of.h"

#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/models/order_init_response_model.h"
#include "utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

using order_money::Halalas;
using order_money::toHalalas;

const QString kHoldsVat = QStringLiteral("I");
const QString kAddOnOnTop = QStringLiteral("E");
const QString kAddOnNote = QStringLiteral("ADDON");

std::string taxIdText(const OptInt& id) { return id ? std::to_string(*id) : std::string(); }

// Replaces NaN and infinity by 0, so that they do not spread through the sums or reach a
// conversion to whole halalas.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

} // namespace

// A category without an id gets an empty id text. Any type other than "I", an absent one included,
// counts as VAT on top.
order_money::TaxInput taxInputOf(const TaxCategories& c) {
    order_money::TaxInput t;
    t.taxId = taxIdText(c.taxId);
    t.ratePercent = finiteOr0(c.taxPercentageValue());
    t.kind = c.taxType == kHoldsVat ? order_money::VatKind::Inside : order_money::VatKind::OnTop;
    return t;
}

namespace {

// Only the first tax detail of the note counts. Without one, or with a type other than "I" or "E",
// a.tax keeps its default, and taxInputOf is not asked because it would read an unknown type as
// VAT on top.
order_money::AddOnInput addOnInputOf(const AdditionalNotes& note) {
    order_money::AddOnInput a;
    a.price = finiteOr0(note.price.value_or(0.0));
    a.quantity = finiteOr0(note.quantity.value_or(0.0));
    // An add-on's price holds its VAT under "I" and has it on top under
    // "E"; any other type adds none.
    if (note.taxDetails && !note.taxDetails->isEmpty() && note.taxDetails->first().taxCategory) {
        const TaxCategories& c = *note.taxDetails->first().taxCategory;
        if (c.taxType == kHoldsVat || c.taxType == kAddOnOnTop) a.tax = taxInputOf(c);
    }
    return a;
}

} // namespace

// The line goes in as one piece at its gross amount: a price of 10.00 and a count of 2 become
// price 20.00, quantity 1. Rounding therefore falls on the whole line and not on each unit.
order_money::LineInput lineInputOf(const OrderItems& line) {
    order_money::LineInput in;
    const double gross = lineGrossAmount(line);
    const double charged = lineChargedAmount(line);
    in.price = finiteOr0(gross);
    in.quantity = 1.0;
    // Set only when the line is charged less than its gross amount, as lineChargedAmount decides:
    // gross 20.00 with a VAT-inclusive total of 18.00 gives 18.00 here.
    if (charged != gross) in.charged = finiteOr0(charged);
    for (const TaxCategories& c : line.taxDetails.value_or(QList<TaxCategories>())) in.taxes.push_back(taxInputOf(c));
    if (!line.itemNotes) return in;
    for (const AdditionalNotes& note : *line.itemNotes)
        if (note.noteType == kAddOnNote) in.addOns.push_back(addOnInputOf(note));
    return in;
}

order_money::OrderMoney linesMoneyOf(const QList<OrderItems>& lines) {
    order_money::OrderInput in;
    for (const OrderItems& l : lines) in.lines.push_back(lineInputOf(l));
    return order_money::computeOrderMoney(in);
}

// A line without a total answers none even when its price and count could be reckoned. The stored
// total is otherwise only the fallback for a line that cannot be.
std::optional<double> returnLinePrice(const OrderItems& line) {
    if (!line.itemTotal) return std::nullopt;
    // The backend tells a line's total with its VAT and unrounded, the order
    // kept offline before the VAT that comes on top: both stand for the
    // line's one charge, reckoned again from its price, count and category.
    try {
        const order_money::OrderMoney m = linesMoneyOf({line});
        if (!m.lines.empty()) return order_money::toAmount(m.lines.front().total);
    } catch (const std::exception&) {
        // A line whose figures do not read: the total it carries, to the halala.
    }
    const double told = *line.itemTotal;
    // A stored total that is NaN or infinite reads as 0 instead of being converted to halalas.
    return std::isfinite(told) ? order_money::toAmount(toHalalas(told)) : 0.0;
}

double shownLineAmountOf(const OrderItems& line) {
    try {
        // An absent price or count is no error: it counts as 0, so the line reads 0 here. Only a
        // text that is not a number leads to the stored amount below.
        return amountOf(linesMoneyOf({line}).lines.front().total);
    } catch (const OrderTaxError&) {
        return round2(line.totalAmount.value_or(0.0));
    }
}

QList<std::optional<double>> shownAddOnAmountsOf(const OrderItems& line) {
    QList<std::optional<double>> out;
    if (!line.itemNotes) return out;
    // The line's add-ons come to their prices and the VAT on top of them,
    // each rounded once over the whole line: each row takes what adding it
    // to the ones above brings, so the rows add up to the line's add-on
    // figure exactly.
    order_money::OrderInput in;
    // The one line in this input has no price or categories of its own, so its figures come from
    // the add-ons alone. It grows by one add-on a turn and is reckoned afresh each time.
    in.lines.emplace_back();
    Halalas before = 0;
    for (const AdditionalNotes& note : *line.itemNotes) {
        if (note.noteType != kAddOnNote) {
            // A plain note keeps its place as an empty entry, so the answer's positions match
            // those of itemNotes.
            out.push_back(std::nullopt);
            continue;
        }
        in.lines.front().addOns.push_back(addOnInputOf(note));
        const order_money::LineMoney m = order_money::computeOrderMoney(in).lines.front();
        const Halalas upto = m.addOns + m.addOnsVat;
        // The row is the step in the running figure: if that goes from 575 to 1149 halalas, the
        // rows read 5.75 and 5.74 and still add up to 11.49.
        out.push_back(amountOf(upto - before));
        before = upto;
    }
    return out;
}

bool isAllowanceSundry(const OrderSundries& s) { return s.billSundry && s.billSundry->sundryType == QLatin1String("S"); }

// The totals come from the stored fields, so an order keeps the amounts it was built with. The
// lines are reckoned again to give per-line figures and to help place the stored categories.
order_money::OrderMoney orderMoneyOf(const OrderInitResponseModel& o, std::optional<double> charged) {
    order_money::OrderMoney m;
    order_money::OrderMoney lines;
    if (o.orderItemList && !o.orderItemList->isEmpty()) {
        try {
            lines = linesMoneyOf(*o.orderItemList);
            m.lines = lines.lines;
            m.taxedTwice = lines.taxedTwice;
        } catch (const OrderTaxError&) {
            // One unreadable line drops the figures of all lines, so that no partial list stands
            // beside the whole totals. The stored summaries, sundries and totals below are still
            // used.
            lines = {};
            m.lines.clear();
        }
    }
    std::vector<order_money::StoredCategory> categories;
    for (const TaxDetails& s : o.taxDetails.value_or(QList<TaxDetails>())) {
        order_money::StoredCategory c;
        if (s.taxCategory) {
            const order_money::TaxInput t = taxInputOf(*s.taxCategory);
            c.taxId = t.taxId;
            c.ratePercent = t.ratePercent;
            c.kind = t.kind;
        }
        c.vat = s.totalTaxAmount.value_or(0.0);
        c.taxable = s.totalTaxableAmount.value_or(0.0);
        categories.push_back(c);
    }

    for (const OrderSundries& s : o.orderSundries.value_or(QList<OrderSundries>())) {
        order_money::SundryMoney sm;
        sm.allowance = isAllowanceSundry(s);
        // baseAmount wins over amount when both are stored. The sum grows as a positive figure in
        // either total; the allowance flag tells which way it counts.
        sm.amount = toHalalas(s.baseAmount.value_or(s.amount.value_or(0.0)));
        (sm.allowance ? m.allowanceTotal : m.chargeTotal) += sm.amount;
        m.sundries.push_back(sm);
    }
    m.sundryVat = toHalalas(o.sundryTotalTax.value_or(0.0));
    m.orderAmount = toHalalas(o.totalOrderAmt.value_or(0.0));
    m.linesTaxable = toHalalas(o.totalTaxableAmt.value_or(0.0));
    m.payable = std::max<Halalas>(0, toHalalas(o.totalPayableAmt.value_or(0.0)));
    // Runs once m holds its sundries and amounts and before the adjustments are settled. When the
    // lines did not read, lines is empty here.
    order_money::placeStoredCategories(m, categories, lines);

    order_money::Adjustments a;
    a.discount = {o.totalDiscountAmt, o.discountPerc.value_or(0.0)};
    a.points = {o.totalCustomerPointAmt, o.customerPointPerc.value_or(0.0)};
    a.promo = {o.promoAmount, o.promoPerc};
    a.coupon = {o.couponAmount.value_or(0.0), o.couponPerc.value_or(0.0)};
    // A charged amount of 0 is a real figure and differs from none: none is passed as -1, which a
    // given amount cannot become because it is raised to at least 0.
    order_money::settleAdjustments(m, a, charged ? std::max<Halalas>(0, toHalalas(*charged)) : Halalas(-1));
    return m;
}
