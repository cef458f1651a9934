/*
 * Checks formatting and parsing of dates by letter pattern, in the default language and in Arabic,
 * against two fixed moments chosen so that the different hour letters give different texts.
 */
#include "utils/icu_date_format.h"

#include <gtest/gtest.h>

TEST(IcuDate, HourFieldsMarkersAndNamesInBothLanguages) {
    // Seven minutes past midnight tells the hour letters apart: hour 0 reads 12 under hh, 24 under
    // kk and 00 under HH.
    const QDateTime midnight(QDate(2026, 3, 5), QTime(0, 7, 9));
    const QDateTime afternoon(QDate(2026, 12, 14), QTime(15, 4, 0, 250));
    EXPECT_EQ(formatIcuDate(midnight, "hh:mm a"), "12:07 AM");
    EXPECT_EQ(formatIcuDate(midnight, "kk:mm"), "24:07");
    EXPECT_EQ(formatIcuDate(midnight, "HH:mm:ss"), "00:07:09");
    EXPECT_EQ(formatIcuDate(afternoon, "hh:mm a"), "03:04 PM");
    EXPECT_EQ(formatIcuDate(afternoon, "kk:mm"), "15:04");
    EXPECT_EQ(formatIcuDate(afternoon, "dd MMM yyyy, EEE"), "14 Dec 2026, Mon");
    EXPECT_EQ(formatIcuDate(afternoon, "dd MMMM yyyy hh:mm a", "ar"), "14 ديسمبر 2026 03:04 م");
    EXPECT_EQ(formatIcuDate(midnight, "EEEE d MMM", "ar"), "الخميس 5 مارس");
    // The quoted T is copied as a plain letter, and SSS shows the 250 milliseconds given above.
    EXPECT_EQ(formatIcuDate(afternoon, "yyyy-MM-dd'T'HH:mm:ss.SSS"), "2026-12-14T15:04:00.250");
    EXPECT_EQ(formatIcuDate(afternoon, "MMM d – h:mm"), "Dec 14 – 3:04");
}

TEST(IcuDate, ParsesTheBackendFormAndRejectsWhatDoesNotMatch) {
    auto d = parseIcuDate("2026-12-14 15:04:59", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, QDateTime(QDate(2026, 12, 14), QTime(15, 4, 59)));
    auto pm = parseIcuDate("14/12/2026 03:04 PM", "dd/MM/yyyy hh:mm a");
    ASSERT_TRUE(pm.has_value());
    EXPECT_EQ(pm->time(), QTime(15, 4));
    // Month 13 fits the digit pattern but is no real month, so it gives no value.
    EXPECT_FALSE(parseIcuDate("2026-13-14 15:04:59", "yyyy-MM-dd HH:mm:ss").has_value());
    EXPECT_FALSE(parseIcuDate("14-12-2026", "yyyy-MM-dd").has_value());
    EXPECT_FALSE(parseIcuDate("2026-12-14x", "yyyy-MM-dd").has_value());
}
