// What returns of a paid order refund, reckoned by the one money value: the
// order is reckoned by computeOrderMoney, paid, then returned in turns (a
// unit, a few litres, the rest). Each refund's totals are the sums of their
// parts, no return pays back more than is left of the charge, and the
// returns in turn, or all at once, pay back exactly what was charged.

#include "common/models/order_money_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

using namespace order_money;

TaxInput rmVat15(VatKind kind) { return {"1", 15.0, kind}; }

LineInput rmLine(double price, double qty, VatKind kind, std::vector<AddOnInput> addOns = {}) {
    LineInput l;
    l.price = price;
    l.quantity = qty;
    if (kind != VatKind::None) l.taxes = {rmVat15(kind)};
    l.addOns = std::move(addOns);
    return l;
}

LineInput rmFuel(double price, double litres, double typed) {
    LineInput l = rmLine(price, litres, VatKind::Inside);
    l.charged = typed;
    return l;
}

SundryInput rmSundry(bool allowance, bool fixed, double value, TaxInput tax) { return {allowance, fixed, value, tax}; }

// The paid order as the return page loads it: each line with what it was
// charged and its add-ons, the sundries with their masters' categories, and
// what was taken off the order with what was collected.
ReturnInput rmReturnOf(const OrderInput& order, const OrderMoney& m) {
    ReturnInput r;
    for (const LineInput& l : order.lines) {
        ReturnLineInput x;
        x.price = l.price;
        x.bought = l.quantity;
        if (!l.taxes.empty()) x.tax = l.taxes.front();
        const bool onTop = x.tax && x.tax->kind == VatKind::OnTop;
        x.total = l.charged >= 0 ? l.charged : l.price * l.quantity * (onTop ? 1.15 : 1.0);
        for (const AddOnInput& a : l.addOns) {
            ReturnAddOnInput y;
            y.total = a.price * a.quantity;
            y.hasCategory = true;
            y.tax = a.tax;
            x.addOns.push_back(y);
            x.addOnsCharged += y.total * (a.tax.kind == VatKind::OnTop ? 1.0 + a.tax.ratePercent / 100.0 : 1.0);
        }
        r.lines.push_back(x);
    }
    for (const SundryInput& s : order.sundries) r.sundries.push_back({s.allowance, s.fixed, s.value, s.tax});
    for (const AdjustmentMoney* a : {&m.discount, &m.points, &m.promo, &m.coupon}) {
        r.order.takenOff.push_back(toAmount(a->amount));
        r.order.takenOff.push_back(toAmount(a->vatShare));
    }
    r.order.payable = toAmount(m.payable);
    r.order.collected = toAmount(m.due);
    r.order.chargedVat = toAmount(m.dueVat);
    return r;
}

void rmExpectAddsUp(const ReturnInput& in, const ReturnMoney& r, const std::string& name) {
    Halalas lines = 0, linesVat = 0, charges = 0, allowances = r.adjustment;
    for (const ReturnLineMoney& l : r.lines) {
        lines += l.taxable + l.addOnsTaxable;
        linesVat += l.vat + l.addOnsVat;
    }
    ASSERT_EQ(r.sundries.size(), in.sundries.size()) << name;
    for (size_t i = 0; i < r.sundries.size(); ++i) (in.sundries[i].allowance ? allowances : charges) += r.sundries[i].amount;
    EXPECT_EQ(lines, r.linesTaxable) << name;
    EXPECT_EQ(linesVat, r.linesVat) << name;
    EXPECT_EQ(charges, r.chargeTotal) << name;
    EXPECT_EQ(allowances, r.allowanceTotal) << name;
    EXPECT_EQ(r.linesTaxable + r.chargeTotal - r.allowanceTotal, r.taxExclusive) << name;
    EXPECT_EQ(r.linesVat + r.sundryVat, r.vat) << name;
    EXPECT_EQ(r.taxExclusive + r.vat, r.total) << name;
}

// One return: how much of which line.
using RmTurn = std::vector<std::pair<size_t, double>>;

TEST(ReturnMoney, ReturnsInTurnPayBackTheCharge) {
    const struct {
        std::string name;
        std::vector<LineInput> lines;
        std::vector<SundryInput> sundries;
        double discount = 0.0, points = 0.0, promo = 0.0, coupon = 0.0; // amounts of the order amount
        std::vector<RmTurn> turns; // the last returns what is left
    } cases[] = {
        {"VAT inside, unit by unit", {rmLine(57.5, 2, VatKind::Inside), rmLine(11.5, 3, VatKind::Inside)}, {}, 0, 0, 0, 0,
         {{{0, 1}}, {{1, 1}}, {{0, 1}, {1, 1}}, {{1, 1}}}},
        {"VAT on top, three bolts", {rmLine(1.02, 3, VatKind::OnTop)}, {}, 0, 0, 0, 0, {{{0, 1}}, {{0, 1}}, {{0, 1}}}},
        {"VAT on top and inside", {rmLine(1.02, 10, VatKind::OnTop), rmLine(23.0, 1, VatKind::Inside)}, {}, 0, 0, 0, 0,
         {{{0, 3}}, {{1, 1}, {0, 3}}, {{0, 4}}}},
        {"add-on on top of an inclusive plate",
         {rmLine(23.0, 2, VatKind::Inside, {{3.5, 2, rmVat15(VatKind::OnTop)}}), rmLine(11.5, 2, VatKind::Inside)}, {}, 0, 0,
         0, 0, {{{0, 1}}, {{1, 2}}, {{0, 1}}}},
        {"service charge of 10 %", {rmLine(57.5, 2, VatKind::Inside), rmLine(9.99, 3, VatKind::Inside)},
         {rmSundry(false, false, 10, rmVat15(VatKind::Inside))}, 0, 0, 0, 0, {{{0, 1}}, {{1, 1}}, {{1, 2}, {0, 1}}}},
        {"fixed charge holding its VAT", {rmLine(57.5, 3, VatKind::Inside)},
         {rmSundry(false, true, 11.5, rmVat15(VatKind::Inside))}, 0, 0, 0, 0, {{{0, 1}}, {{0, 1}}, {{0, 1}}}},
        {"service charge and a staff discount", {rmLine(34.5, 1, VatKind::Inside), rmLine(17.25, 3, VatKind::Inside)},
         {rmSundry(false, false, 10, rmVat15(VatKind::Inside))}, 8.63, 0, 0, 0, {{{0, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}}},
        {"points on a service", {rmLine(165.0, 1, VatKind::Inside), rmLine(12.0, 2, VatKind::Inside)}, {}, 0, 25.0, 0, 0,
         {{{1, 1}}, {{0, 1}}, {{1, 1}}}},
        {"promo on goods with VAT on top", {rmLine(10.0, 2, VatKind::OnTop), rmLine(7.77, 1, VatKind::OnTop)}, {}, 0, 0, 5.0,
         0, {{{0, 1}}, {{1, 1}}, {{0, 1}}}},
        {"coupon and a fixed allowance", {rmLine(19.99, 3, VatKind::Inside)},
         {rmSundry(true, true, 2.3, rmVat15(VatKind::Inside))}, 0, 0, 0, 4.0, {{{0, 1}}, {{0, 2}}}},
        {"fuel by the litre", {rmFuel(2.33, 4.5, 10.48), rmFuel(2.18, 20.39, 44.45)}, {}, 0, 0, 0, 0,
         {{{0, 1.5}}, {{1, 10}}, {{0, 3}}, {{1, 10.39}}}},
        // Lines whose VAT rounds up alone (6.405, 0.5775 a laban) where the
        // invoice rounds their category's once.
        {"take-out with VAT on top", {rmLine(42.70, 1, VatKind::OnTop), rmLine(3.85, 2, VatKind::OnTop)}, {}, 0, 0, 0, 0,
         {{{1, 1}}, {{0, 1}, {1, 1}}}},
        {"VAT on top, a service charge by percentage and a fixed one",
         {rmLine(42.70, 1, VatKind::OnTop), rmLine(3.85, 2, VatKind::OnTop)},
         {rmSundry(false, false, 12, rmVat15(VatKind::OnTop)), rmSundry(false, true, 4.0, rmVat15(VatKind::OnTop))},
         0, 0, 0, 0, {{{1, 1}}, {{1, 1}}, {{0, 1}}}},
        {"fuel by amount and by litres", {rmFuel(2.33, 12.0, 27.96), rmFuel(1.66, 11.35, 18.84)}, {}, 0, 0, 0, 0,
         {{{0, 5}}, {{1, 4.35}}, {{0, 7}, {1, 7}}}},
        {"many small lines rounding up alone",
         {rmLine(1.03, 7, VatKind::OnTop), rmLine(2.17, 3, VatKind::OnTop), rmLine(9.99, 1, VatKind::Inside),
          rmLine(4.35, 5, VatKind::OnTop)},
         {}, 0, 0, 0, 0, {{{0, 2}, {3, 1}}, {{1, 3}, {2, 1}}, {{0, 5}, {3, 4}}}},
        {"weighed goods of one category, VAT inside and on top",
         {rmLine(62.50, 0.395, VatKind::Inside), rmLine(14.60, 1.245, VatKind::OnTop)}, {}, 0, 0, 0, 0,
         {{{1, 0.5}}, {{0, 0.395}}, {{1, 0.745}}}},
        {"VAT inside and on top with a service charge and a staff discount",
         {rmLine(42.70, 1, VatKind::OnTop), rmLine(23.0, 2, VatKind::Inside), rmLine(3.85, 3, VatKind::OnTop)},
         {rmSundry(false, false, 10, rmVat15(VatKind::OnTop)), rmSundry(false, true, 4.0, rmVat15(VatKind::OnTop))},
         7.77, 0, 0, 0, {{{2, 1}}, {{1, 1}, {2, 1}}, {{0, 1}}, {{1, 1}, {2, 1}}}},
    };
    for (const auto& c : cases) {
        OrderInput order;
        order.lines = c.lines;
        order.sundries = c.sundries;
        const double orderAmount = toAmount(computeOrderMoney(order).orderAmount);
        const auto off = [orderAmount](double amount) {
            return amount > 0 ? adjustmentOf(true, amount, orderAmount) : Adjustment{};
        };
        order.adjustments = {off(c.discount), off(c.points), off(c.promo), off(c.coupon)};
        const OrderMoney m = computeOrderMoney(order);
        const ReturnInput paid = rmReturnOf(order, m);
        // The same returns in the opposite order give back the same.
        std::vector<std::vector<RmTurn>> orders{c.turns, {c.turns.rbegin(), c.turns.rend()}};

        // Everything at once pays back the charge.
        ReturnInput whole = paid;
        for (ReturnLineInput& l : whole.lines) {
            l.returned = true;
            l.quantity = l.bought;
        }
        const ReturnMoney all = computeReturnMoney(whole);
        rmExpectAddsUp(whole, all, c.name + ", whole");
        EXPECT_EQ(all.total, m.due) << c.name << ", whole";
        EXPECT_EQ(all.vat, m.dueVat) << c.name << ", whole";

        // In turns, in either order: each adds up, none pays back more than
        // is left of the charge or of its VAT, and together they pay back
        // the charge and its VAT.
        for (size_t o = 0; o < orders.size(); ++o) {
        const std::vector<RmTurn>& turns = orders[o];
        ReturnInput state = paid;
        Halalas back = 0, backVat = 0;
        for (size_t t = 0; t < turns.size(); ++t) {
            const std::string name = c.name + (o ? ", reversed" : "") + ", return " + std::to_string(t + 1);
            for (ReturnLineInput& l : state.lines) {
                l.returned = false;
                l.quantity = 0;
            }
            for (const auto& [index, quantity] : turns[t]) {
                state.lines[index].returned = true;
                state.lines[index].quantity = quantity;
            }
            const ReturnMoney r = computeReturnMoney(state);
            rmExpectAddsUp(state, r, name);
            EXPECT_GE(r.total, 0) << name;
            EXPECT_LE(r.total, m.due - back) << name;
            EXPECT_LE(r.vat, m.dueVat - backVat) << name;
            // A line whose price holds its VAT refunds what the quantity
            // returned was charged, give or take the halala its category's
            // one rounding moves.
            for (size_t i = 0; i < r.lines.size(); ++i)
                if (r.lines[i].returned && state.lines[i].tax->kind == VatKind::Inside) {
                    EXPECT_LE(std::abs(r.lines[i].taxable + r.lines[i].vat - r.lines[i].charged), 1)
                        << name << ", line " << i;
                }
            back += r.total;
            backVat += r.vat;
            for (ReturnLineInput& l : state.lines)
                if (l.returned) l.before += l.quantity;
        }
        for (const ReturnLineInput& l : state.lines) EXPECT_NEAR(l.before, l.bought, 1e-9) << c.name;
        EXPECT_EQ(back, m.due) << c.name;
        EXPECT_EQ(backVat, m.dueVat) << c.name;
        }
    }
}

// Figures a cashier reads off the receipt and the credit notes.
TEST(ReturnMoney, FiguresOfKnownReturns) {
    const auto returned = [](ReturnInput in, const RmTurn& turn) {
        for (const auto& [index, quantity] : turn) {
            in.lines[index].returned = true;
            in.lines[index].quantity = quantity;
        }
        return in;
    };
    const auto after = [](ReturnInput in) {
        for (ReturnLineInput& l : in.lines) {
            if (l.returned) l.before += l.quantity;
            l.returned = false;
            l.quantity = 0;
        }
        return in;
    };
    // Take-out, VAT on top: Mandi 42.70 and 2 x Laban 3.85 are charged
    // 57.96 with VAT 7.56, and the whole return gives back 57.96 and 7.56.
    {
        OrderInput order;
        order.lines = {rmLine(42.70, 1, VatKind::OnTop), rmLine(3.85, 2, VatKind::OnTop)};
        const OrderMoney m = computeOrderMoney(order);
        ASSERT_EQ(m.due, 5796);
        ASSERT_EQ(m.dueVat, 756);
        const ReturnMoney r = computeReturnMoney(returned(rmReturnOf(order, m), {{0, 1}, {1, 2}}));
        EXPECT_EQ(r.total, 5796);
        EXPECT_EQ(r.vat, 756);
        EXPECT_EQ(r.lines[0].vat + r.lines[1].vat, 756); // the lines' shares add up to it
    }
    // With a 12 % service charge and a fixed 4.00, both with VAT on top:
    // charged 69.52; one laban back gives 5.31, the rest 64.21.
    {
        OrderInput order;
        order.lines = {rmLine(42.70, 1, VatKind::OnTop), rmLine(3.85, 2, VatKind::OnTop)};
        order.sundries = {rmSundry(false, false, 12, rmVat15(VatKind::OnTop)),
                          rmSundry(false, true, 4.0, rmVat15(VatKind::OnTop))};
        const OrderMoney m = computeOrderMoney(order);
        ASSERT_EQ(m.due, 6952);
        const ReturnInput paid = rmReturnOf(order, m);
        const ReturnInput first = returned(paid, {{1, 1}});
        const ReturnMoney one = computeReturnMoney(first);
        EXPECT_EQ(one.total, 531);
        const ReturnMoney rest = computeReturnMoney(returned(after(first), {{0, 1}, {1, 1}}));
        EXPECT_EQ(rest.total, 6421);
        EXPECT_EQ(one.vat + rest.vat, m.dueVat);
    }
    // Fuel by amount (27.96) and diesel by litres (11.35 L at 1.66): the
    // invoice says 46.80, VAT 6.10, and so does the whole return's credit
    // note (taxable 40.70).
    {
        OrderInput order;
        order.lines = {rmFuel(2.33, 12.0, 27.96), rmFuel(1.66, 11.35, 18.84)};
        const OrderMoney m = computeOrderMoney(order);
        ASSERT_EQ(m.due, 4680);
        ASSERT_EQ(m.dueVat, 610);
        const ReturnMoney r = computeReturnMoney(returned(rmReturnOf(order, m), {{0, 12.0}, {1, 11.35}}));
        EXPECT_EQ(r.total, 4680);
        EXPECT_EQ(r.vat, 610);
        EXPECT_EQ(r.taxExclusive, 4070);
    }
    // Fuel: the whole 4.5 L line charged 10.48 refunds 10.48, not 4.5 x 2.33.
    {
        OrderInput order;
        order.lines = {rmFuel(2.33, 4.5, 10.48)};
        const OrderMoney m = computeOrderMoney(order);
        ReturnInput in = rmReturnOf(order, m);
        in.lines[0].returned = true;
        in.lines[0].quantity = 4.5;
        const ReturnMoney r = computeReturnMoney(in);
        EXPECT_EQ(r.lines[0].charged, 1048);
        EXPECT_EQ(r.total, 1048);
        EXPECT_EQ(r.linesTaxable + r.linesVat, 1048);
    }
    // A 10 % service charge with its VAT on top, 10 % off the order: one of
    // two plates of 57.50 refunds its 50.00, the 5.00 charge's share with
    // VAT, less its share of the discount, VAT of what it returns.
    {
        OrderInput order;
        order.lines = {rmLine(57.5, 2, VatKind::Inside)};
        order.sundries = {rmSundry(false, false, 10, rmVat15(VatKind::Inside))};
        order.adjustments.discount = adjustmentOf(true, 11.5, 115.0);
        const OrderMoney m = computeOrderMoney(order);
        ASSERT_EQ(m.due, 11500);
        ReturnInput in = rmReturnOf(order, m);
        in.lines[0].returned = true;
        in.lines[0].quantity = 1;
        const ReturnMoney r = computeReturnMoney(in);
        EXPECT_EQ(r.linesTaxable, 5000);
        EXPECT_EQ(r.chargeTotal, 500);
        ASSERT_TRUE(r.adjusted);
        EXPECT_EQ(r.adjustment + r.adjustmentVat, 575); // half the 11.50 taken off
        EXPECT_EQ(r.total, 5750);
        ASSERT_EQ(r.sundries.size(), 1u);
        EXPECT_EQ(r.sundries[0].amount, 500);
        EXPECT_TRUE(r.sundries[0].taxed);
    }
}

} // namespace
