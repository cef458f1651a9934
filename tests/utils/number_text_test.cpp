/*
 * Pins how doubles become text, both at two fixed decimals and in the shortest form that reads
 * back to the same value.
 */
#include "utils/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, Fmt2RoundsTheExactBinaryValueHalfAwayFromZero) {
    // 0.125 is exact in binary, a true tie, so it goes up to 0.13; 2.675 is stored slightly below
    // the tie, so it gives 2.67.
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {0.125, "0.13"},  {-0.125, "-0.13"}, {10.125, "10.13"}, {2.675, "2.67"}, {1.005, "1.00"},
        {0.0, "0.00"},    {99.995, "100.00"}, {-0.001, "0.00"}, {115, "115.00"}, {0.5, "0.50"},
        {1234567.891, "1234567.89"}, {0.015, "0.01"}, {0.045, "0.04"}, {-2.5, "-2.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt2(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(round2(0.125), 0.13);
    EXPECT_DOUBLE_EQ(round2(2.675), 2.67);
}

TEST(NumberText, PlainNumIsShortestRoundTripWithPointZeroWhenWhole) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {115, "115.0"}, {12.5, "12.5"}, {0.1, "0.1"}, {-3, "-3.0"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"}, {100.0, "100.0"}, {0.0, "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainNum(c.in), c.out) << c.in;
}
