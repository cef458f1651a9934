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

        // Everything at once pays back the charge.
        ReturnInput whole = paid;
        for (ReturnLineInput& l : whole.lines) {
            l.returned = true;
            l.quantity = l.bought;
        }
        const ReturnMoney all = computeReturnMoney(whole);
        rmExpectAddsUp(whole, all, c.name + ", whole");
        EXPECT_EQ(all.total, m.due) << c.name << ", whole";
        // Its VAT is the lines' own, each rounded on its own, where the
        // order rounded each category's once: within a halala a line.
        EXPECT_LE(std::abs(all.vat - m.dueVat), Halalas(c.lines.size())) << c.name << ", whole";

        // In turns: each adds up, none pays back more than is left, and
        // together they pay back the charge.
        ReturnInput state = paid;
        Halalas back = 0, backVat = 0;
        for (size_t t = 0; t < c.turns.size(); ++t) {
            const std::string name = c.name + ", return " + std::to_string(t + 1);
            for (ReturnLineInput& l : state.lines) {
                l.returned = false;
                l.quantity = 0;
            }
            for (const auto& [index, quantity] : c.turns[t]) {
                state.lines[index].returned = true;
                state.lines[index].quantity = quantity;
            }
            const ReturnMoney r = computeReturnMoney(state);
            rmExpectAddsUp(state, r, name);
            EXPECT_GE(r.total, 0) << name;
            EXPECT_LE(r.total, m.due - back) << name;
            // A line whose price holds its VAT refunds what the quantity
            // returned was charged, never a halala more.
            for (size_t i = 0; i < r.lines.size(); ++i)
                if (r.lines[i].returned && state.lines[i].tax->kind == VatKind::Inside)
                    EXPECT_EQ(r.lines[i].taxable + r.lines[i].vat, r.lines[i].charged) << name << ", line " << i;
            back += r.total;
            backVat += r.vat;
            for (ReturnLineInput& l : state.lines)
                if (l.returned) l.before += l.quantity;
        }
        for (const ReturnLineInput& l : state.lines) EXPECT_DOUBLE_EQ(l.before, l.bought) << c.name;
        EXPECT_EQ(back, m.due) << c.name;
        // What was taken off goes back at the VAT rate of each return's
        // lines, split on each return: within a halala a return.
        EXPECT_LE(std::abs(backVat - all.vat), Halalas(c.turns.size())) << c.name;
    }
}

// Figures a cashier reads off the credit note.
TEST(ReturnMoney, FiguresOfKnownReturns) {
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
