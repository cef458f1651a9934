// The one value of an order's money, reckoned from its lines, sundries and
// adjustments: goods with VAT on top and inside, add-ons, a service charge,
// points, promo codes and discounts. Each case checks the figures a cashier
// and the e-invoice read, and that every total is the sum of its parts.

#include "common/models/order_money_value.h"

#include <gtest/gtest.h>

namespace {

using namespace order_money;

TaxInput vat15(VatKind kind) { return {"1", 15.0, kind}; }

LineInput line(double price, double qty, VatKind kind, std::vector<AddOnInput> addOns = {}) {
    LineInput l;
    l.price = price;
    l.quantity = qty;
    l.taxes = {vat15(kind)};
    l.addOns = std::move(addOns);
    return l;
}

SundryInput serviceCharge(double percent) {
    SundryInput s;
    s.value = percent;
    s.tax = vat15(VatKind::Inside);
    return s;
}

// An adjustment asked as an amount of the order amount.
Adjustment amountOff(double amount, Halalas orderAmount) { return adjustmentOf(true, amount, toAmount(orderAmount)); }

void expectAddsUp(const OrderMoney& m, const std::string& name) {
    Halalas worth = m.untaxed;
    Halalas dueVat = 0;
    for (const CategoryMoney& c : m.categories) {
        worth += c.taxable + c.vat;
        dueVat += c.dueVat;
    }
    EXPECT_EQ(worth, m.payable) << name;
    EXPECT_EQ(dueVat, m.dueVat) << name;
    EXPECT_EQ(m.dueTaxable + m.dueVat, m.due) << name;
    EXPECT_EQ(m.linesTaxable - m.invoiceAllowances + m.invoiceCharges, m.dueTaxable) << name;
    EXPECT_EQ(m.cartAmount + m.chargeTotal - m.allowanceTotal + m.sundryVat, m.payable) << name;
    Halalas sundries = 0;
    for (const SundryMoney& s : m.sundries) sundries += s.allowance ? -s.amount : s.amount;
    // The receipt's rows: lines + sundries - adjustments' taxable parts = Sub Total.
    EXPECT_EQ(m.linesTaxable + sundries - m.discount.taxable - m.points.taxable - m.promo.taxable - m.coupon.taxable,
              m.dueTaxable)
        << name;
    for (const AdjustmentMoney* a : {&m.discount, &m.points, &m.promo, &m.coupon})
        EXPECT_LE(a->taxable, a->amount) << name;
}

TEST(OrderMoneyValue, FiguresOfEachKindOfOrder) {
    const struct {
        std::string name;
        std::vector<LineInput> lines;
        std::vector<SundryInput> sundries;
        double discount = 0.0; // an amount of the order amount
        double points = 0.0;
        double promo = 0.0;
        Halalas orderAmount, payable, vat, due, dueVat;
    } cases[] = {
        // Line totals are not rounded before the order adds them: 3 x 1.02 +
        // 15 % is 3.06 + 0.46, not three lines of 1.17.
        {"three bolts on top", {line(1.02, 1, VatKind::OnTop), line(1.02, 1, VatKind::OnTop), line(1.02, 1, VatKind::OnTop)},
         {}, 0, 0, 0, 306, 352, 46, 352, 46},
        {"ten bolts on top", {line(1.02, 10, VatKind::OnTop)}, {}, 0, 0, 0, 1020, 1173, 153, 1173, 153},
        // A 5.00 promo takes a quarter of the 20.00 and of the 3.00 VAT on top.
        {"two boxes on top, promo", {line(10.0, 2, VatKind::OnTop)}, {}, 0, 0, 5.0, 2000, 2300, 300, 1725, 225},
        // Points on a service with its VAT inside: charged 140.00, VAT 18.26.
        {"service sale, points", {line(165.0, 1, VatKind::Inside)}, {}, 0, 25.0, 0, 16500, 16500, 2152, 14000, 1826},
        // A plate with a cheese add-on whose VAT comes on top.
        {"add-on on top of an inclusive plate",
         {line(23.0, 1, VatKind::Inside, {{3.5, 1, vat15(VatKind::OnTop)}}), line(11.5, 2, VatKind::Inside)},
         {}, 0, 0, 0, 4950, 5003, 653, 5003, 653},
        // A 10 % service charge with its VAT on top, a staff discount of 10 %.
        {"service charge and discount", {line(57.5, 2, VatKind::Inside)}, {serviceCharge(10)}, 11.5, 0, 0, 11500, 12650,
         1650, 11500, 1500},
        // One 15 % category holding weighed cheese priced with its VAT
        // inside (24.6875) and weighed tomatoes with it on top (18.177):
        // reckoned once, 45.59 (taxable 39.64, VAT 5.95), as the cart adds
        // the lines up; not 24.69 and 18.18 + 2.73 rounded apart.
        {"weighed goods of one category, VAT inside and on top",
         {line(62.50, 0.395, VatKind::Inside), line(14.60, 1.245, VatKind::OnTop)}, {}, 0, 0, 0, 4286, 4559, 595, 4559,
         595},
    };
    for (const auto& c : cases) {
        OrderInput in;
        in.lines = c.lines;
        in.sundries = c.sundries;
        const Halalas orderAmount = computeOrderMoney(in).orderAmount;
        in.adjustments.discount = c.discount > 0 ? amountOff(c.discount, orderAmount) : Adjustment{};
        in.adjustments.points = c.points > 0 ? amountOff(c.points, orderAmount) : Adjustment{};
        in.adjustments.promo = c.promo > 0 ? amountOff(c.promo, orderAmount) : Adjustment{};
        const OrderMoney m = computeOrderMoney(in);
        EXPECT_EQ(m.orderAmount, c.orderAmount) << c.name;
        EXPECT_EQ(m.payable, c.payable) << c.name;
        EXPECT_EQ(m.vat, c.vat) << c.name;
        EXPECT_EQ(m.due, c.due) << c.name;
        EXPECT_EQ(m.dueVat, c.dueVat) << c.name;
        // Each adjustment keeps the figure given.
        EXPECT_EQ(m.discount.amount, toHalalas(c.discount)) << c.name;
        EXPECT_EQ(m.points.amount, toHalalas(c.points)) << c.name;
        EXPECT_EQ(m.promo.amount, toHalalas(c.promo)) << c.name;
        expectAddsUp(m, c.name);
    }
}

TEST(OrderMoneyValue, SundriesMoveTheirCategoryToTheRateOfItsTaxableAmount) {
    const struct {
        std::string name;
        SundryInput sundry;
        Halalas amount, vat, payable;
    } cases[] = {
        // 10 % of 100.00 taxable: 10.00 and its 1.50 on top.
        {"percentage charge", serviceCharge(10), 1000, 150, 12650},
        // A fixed 11.50 that holds its VAT: 10.00 + 1.50, the order moves by 11.50.
        {"fixed charge holding its VAT", {false, true, 11.5, vat15(VatKind::Inside)}, 1000, 150, 12650},
        {"fixed allowance holding its VAT", {true, true, 11.5, vat15(VatKind::Inside)}, 1000, 150, 10350},
        // An untaxed allowance never takes more than the order holds.
        {"allowance past the order", {true, true, 500.0, {}}, 11500, 0, 0},
        // A charge of a category the order lacks makes its own.
        {"charge of another rate", {false, true, 10.0, {"2", 5.0, VatKind::OnTop}}, 1000, 50, 12550},
    };
    for (const auto& c : cases) {
        OrderInput in;
        in.lines = {line(57.5, 2, VatKind::Inside)};
        in.sundries = {c.sundry};
        const OrderMoney m = computeOrderMoney(in);
        ASSERT_EQ(m.sundries.size(), 1u) << c.name;
        EXPECT_EQ(m.sundries[0].amount, c.amount) << c.name;
        EXPECT_EQ(m.sundries[0].vat, c.vat) << c.name;
        EXPECT_EQ(m.payable, c.payable) << c.name;
        expectAddsUp(m, c.name);
    }
}

// A line taxed in two categories: each taxes the line's whole amount and is
// rounded once on its own; the line's VAT is both, and an adjustment lowers
// each category's VAT with the amount due.
TEST(OrderMoneyValue, ALineTaxedInTwoCategoriesPaysBoth) {
    const TaxInput municipal{"2", 5.0, VatKind::OnTop};
    const struct {
        std::string name;
        std::vector<TaxInput> taxes;
        double price;
        double discountPercent; // of the order amount
        Halalas linesTaxable, payable, vat1, vat2, due, dueVat; // beside an untaxed 10.00
    } cases[] = {
        // 33.33 x 3 = 99.99: 15.00 and 5.00 on top (14.9985 and 4.9995).
        {"both on top", {vat15(VatKind::OnTop), municipal}, 33.33, 0, 10999, 12999, 1500, 500, 12999, 2000},
        // 115.00 x 3 holds its 45.00; the 5 % comes on top of the 345.00.
        {"inside and on top", {vat15(VatKind::Inside), municipal}, 115.0, 0, 31000, 37225, 4500, 1725, 37225, 6225},
        // 10 % off the 109.99: 11.00 and a tenth of the 20.00 on top; each
        // category's VAT goes down by a tenth with the due.
        {"both on top, discount", {vat15(VatKind::OnTop), municipal}, 33.33, 10, 10999, 12999, 1500, 500, 11699, 1800},
    };
    for (const auto& c : cases) {
        OrderInput in;
        LineInput l;
        l.price = c.price;
        l.quantity = 3;
        l.taxes = c.taxes;
        in.lines = {l, line(10.0, 1, VatKind::None)};
        const Halalas orderAmount = computeOrderMoney(in).orderAmount;
        if (c.discountPercent > 0) in.adjustments.discount = adjustmentOf(false, c.discountPercent, toAmount(orderAmount));
        const OrderMoney m = computeOrderMoney(in);
        ASSERT_EQ(m.categories.size(), 2u) << c.name;
        EXPECT_EQ(m.linesTaxable, c.linesTaxable) << c.name;
        EXPECT_EQ(m.payable, c.payable) << c.name;
        EXPECT_EQ(m.categories[0].vat, c.vat1) << c.name;
        EXPECT_EQ(m.categories[1].vat, c.vat2) << c.name;
        EXPECT_EQ(m.lines[0].vat, c.vat1 + c.vat2) << c.name;
        EXPECT_EQ(m.lines[0].taxable + m.lines[0].vat + 1000, m.payable) << c.name;
        EXPECT_EQ(m.due, c.due) << c.name;
        EXPECT_EQ(m.dueVat, c.dueVat) << c.name;
        EXPECT_EQ(m.dueTaxable + m.dueVat, m.due) << c.name;
        EXPECT_EQ(m.cartAmount + m.chargeTotal - m.allowanceTotal + m.sundryVat, m.payable) << c.name;
        EXPECT_EQ(m.linesTaxable - m.invoiceAllowances + m.invoiceCharges, m.dueTaxable) << c.name;
    }
}

} // namespace
