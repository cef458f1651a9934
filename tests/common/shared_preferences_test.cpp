#include "common/services/shared_preferences.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SharedPreferences, RoutinesKeepTheirTextsListsAndBlanks) {
    QTemporaryDir dir;
    SettingsStore::useFile(dir.filePath("settings.ini"));

    runTask(storeToSharedPreferrence("B", "two"));
    EXPECT_EQ(runTask(fetchListAllfromSharedPreferrence({"A", "B"})), (QStringList{"", "two"}));
    EXPECT_FALSE(runTask(fetchStringfromSharedPreferrence("A")).has_value());

    runTask(deleteAllSharedPreferrence({"B"}));
    auto blanked = runTask(fetchStringfromSharedPreferrence("B"));
    ASSERT_TRUE(blanked.has_value());
    EXPECT_EQ(*blanked, "");

    EXPECT_TRUE(runTask(fetchStringListfromSharedPreferrence()).isEmpty());
    runTask(storeStringListToSharedPreferrence({"368"}));
    runTask(storeStringListToSharedPreferrence({"368"}));
    EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), QStringList{"368"});
    EXPECT_THROW(runTask(fetchStringfromSharedPreferrence("PERMISSIONCODES")), SettingsTypeError);

    // A null value anywhere in the list leaves the store unchanged.
    EXPECT_ANY_THROW(runTask(storeAllToSharedPreferrence({{"X", QString("1")}, {"Y", std::nullopt}, {"Z", QString("3")}})));
    EXPECT_FALSE(runTask(fetchStringfromSharedPreferrence("X")).has_value());
    EXPECT_FALSE(runTask(fetchStringfromSharedPreferrence("Z")).has_value());
    runTask(storeAllToSharedPreferrence({{"X", QString("1")}, {"Z", QString("3")}}));
    EXPECT_EQ(runTask(fetchListAllfromSharedPreferrence({"X", "Z"})), (QStringList{"1", "3"}));

    // Written to disk: a fresh instance reads the same values.
    SettingsStore::useFile(dir.filePath("settings.ini"));
    EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), QStringList{"368"});
    SettingsStore::useFile(QString());
}
