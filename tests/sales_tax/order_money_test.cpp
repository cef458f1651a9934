// The money rule every figure of an order comes from: halalas rounded half
// away from zero on the exact binary value, and an amount due shared out over
// tax categories so that taxable + VAT is the amount, to the halala.

#include "common/models/order_money.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using order_money::Halalas;

TEST(OrderMoney, AmountsBecomeHalalasAsTheTillWritesThem) {
    const struct {
        double amount;
        Halalas halalas;
    } cases[] = {{0.125, 13},  {-0.125, -13}, {10.125, 1013}, {2.675, 267},
                 {1.005, 100}, {63.5, 6350},  {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(order_money::toHalalas(c.amount), c.halalas) << c.amount;
}

// The quick reading gives what the decimal expansion gives, at the edges
// where a product by 100 goes wrong: amounts of thousandths that end in 5 (a
// tie in decimal, never in binary; each one up to 100.000, then a sample up
// to 100,000.000), their neighbouring doubles, and whole halalas with theirs.
TEST(OrderMoney, HalalasReadQuicklyAgreeWithTheDecimalExpansion) {
    for (long long thousandths = 5; thousandths <= 100000000; thousandths += 10) {
        const double tie = double(thousandths) / 1000.0;
        const double whole = double(thousandths - 5) / 1000.0;
        for (const double amount : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), whole,
                                    std::nextafter(whole, 0.0), std::nextafter(whole, 1e9), -tie}) {
            ASSERT_EQ(order_money::toHalalas(amount), order_money::toHalalasByExpansion(amount)) << amount;
        }
        if (thousandths > 100000) thousandths += 9990;
    }
    for (const double amount : {1e15, 12345678901234.565, -1e-300, 5e-3, 0.0049999999999999999})
        EXPECT_EQ(order_money::toHalalas(amount), order_money::toHalalasByExpansion(amount)) << amount;
}

TEST(OrderMoney, AnAmountDueSplitsIntoATaxableAmountAndItsVat) {
    const struct {
        Halalas due;
        Halalas taxable;
        Halalas vat;
    } cases[] = {
        {6350, 5522, 828}, // 63.50 after a coupon: 55.22 + 8.28, not 55.30 + 8.20
        {5450, 4739, 711}, // 54.50 after a discount: 47.39 + 7.11
        {1320, 1148, 172}, {1, 1, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto split = order_money::splitDue(c.due, {{15.0, 100}});
        ASSERT_EQ(split.size(), 1u);
        EXPECT_EQ(split[0].taxable, c.taxable) << c.due;
        EXPECT_EQ(split[0].vat, c.vat) << c.due;
        // The VAT is 15 % of the taxable amount, within the halala of rounding.
        EXPECT_LE(std::llabs(split[0].taxable * 15 - split[0].vat * 100), 100) << c.due;
    }
}

TEST(OrderMoney, SharesOfSeveralCategoriesAddUpToTheAmountDue) {
    // 15 % lines worth 40.00, a 5 % category worth 10.50 and an untaxed
    // charge of 3.33, with 7.77 taken off: every halala of 46.06 is placed.
    const auto split = order_money::splitDue(4606, {{15.0, 4000}, {5.0, 1050}, {0.0, 333}});
    ASSERT_EQ(split.size(), 3u);
    Halalas sum = 0;
    for (const auto& s : split)
        sum += s.taxable + s.vat;
    EXPECT_EQ(sum, 4606);
    EXPECT_EQ(split[2].vat, 0);
    EXPECT_EQ(split[0].taxable + split[0].vat, 3423);
    // Nothing worth anything: the whole amount at the first rate.
    const auto lone = order_money::splitDue(1150, {{15.0, 0}});
    EXPECT_EQ(lone[0].taxable, 1000);
    EXPECT_EQ(lone[0].vat, 150);
}

} // namespace
