/*
 * Checks the order in which a label's text is looked up and when an observable value announces a
 * change.
 */
#include "platform/observable.h"
#include "platform/translator.h"

#include <gtest/gtest.h>

TEST(TranslatorTest, FallsBackToTheSameLanguageThenTheFallbackLocaleThenTheKey) {
    Translator& t = Translator::instance();
    t.setTables({{"en_EN", {{"ok_label", "Ok"}}}, {"ar_SA", {{"ok_label", "موافق"}, {"only_ar", "عربي"}}}});
    t.setFallbackLocale("ar_SA");

    // en_US has no table here, so ok_label comes from en_EN.
    t.setLocale("en_US");
    EXPECT_EQ(trKey("ok_label"), "Ok");
    EXPECT_EQ(trKey("only_ar"), "عربي");
    EXPECT_EQ(trKey("missing_label"), "missing_label");

    t.setLocale("fr_FR");
    EXPECT_EQ(trKey("ok_label"), "موافق");
    EXPECT_EQ(t.languageCode(), "fr");
    t.setLocale("ar_SA");
}

TEST(ObservableTest, ChangedOnlyWhenTheValueDiffers) {
    Observable<bool> flag(false);
    int changes = 0;
    QObject::connect(&flag, &ObservableBase::changed, [&] { ++changes; });
    flag.set(false);
    flag.set(true);
    flag.set(true);
    flag.refresh();
    EXPECT_TRUE(flag());
    // The two are set(true) and refresh(); setting the value already held stays silent.
    EXPECT_EQ(changes, 2);
}
