#include "common/services/shared_preferences.h"
#include "support/test_support.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorosignal.h>
#include <stdexcept>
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

namespace {
using Change = std::function<QCoro::Task<std::optional<QString>>(std::optional<QString>)>;
std::optional<QString> storedText(const char* key) { return SettingsStore::instance().string(key); }
} // namespace

// A read-modify-write holds its key from its read to its write: later writes
// of the key wait behind it and start from what it stored, while other keys
// are written at once.
TEST(SharedPreferences, WritesOfOneKeyTakeTurns) {
    QTemporaryDir dir;
    SettingsStore::useFile(dir.filePath("settings.ini"));
    runTask(storeToSharedPreferrence("LIST", "a"));

    QTimer gate; // the slow change's answer comes when the test starts it
    gate.setSingleShot(true);
    gate.setInterval(0);
    auto slow = updateSharedPreferrence("LIST", Change([&gate](std::optional<QString> stored) -> QCoro::Task<std::optional<QString>> {
        co_await qCoro(&gate, &QTimer::timeout);
        co_return stored.value_or("") + "b";
    }));
    auto next = updateSharedPreferrence("LIST", Change([](std::optional<QString> stored) -> QCoro::Task<std::optional<QString>> {
        co_return stored.value_or("") + "c";
    }));
    auto blind = storeToSharedPreferrence("LIST", "abc!");
    auto other = storeToSharedPreferrence("OTHER", "x");
    EXPECT_EQ(storedText("OTHER"), "x");
    EXPECT_EQ(storedText("LIST"), "a");
    gate.start();
    runTask(std::move(slow));
    runTask(std::move(next));
    runTask(std::move(blind));
    runTask(std::move(other));
    EXPECT_EQ(storedText("LIST"), "abc!");

    // A change that fails stores nothing and hands the key on; one that
    // answers none leaves the key as it is.
    EXPECT_ANY_THROW(runTask(updateSharedPreferrence("LIST", Change([](std::optional<QString>) -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("refused");
        co_return std::nullopt;
    }))));
    EXPECT_EQ(storedText("LIST"), "abc!");
    runTask(updateSharedPreferrence("LIST", Change([](std::optional<QString>) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; })));
    EXPECT_EQ(storedText("LIST"), "abc!");
    runTask(storeToSharedPreferrence("LIST", "d"));
    EXPECT_EQ(storedText("LIST"), "d");
    SettingsStore::useFile(QString());
}

// A burst of writes (a sign-in stores a few dozen keys) reaches the file once
// the event loop turns, each value as written last, while reads see every
// write at once.
TEST(SharedPreferences, ABurstOfWritesReachesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore::useFile(path);
    for (int i = 0; i < 40; ++i) {
        const QString key = QStringLiteral("K%1").arg(i % 20);
        runTask(storeToSharedPreferrence(key, QString::number(i)));
        EXPECT_EQ(storedText(qPrintable(key)), QString::number(i));
    }
    runTask(storeStringListToSharedPreferrence({"368", "401"}));

    const auto onDisk = [&path](const QString& key) { return QSettings(path, QSettings::IniFormat).value(key).toString(); };
    EXPECT_TRUE(waitUntil([&] { return onDisk("K19") == "39" && onDisk("PERMISSIONCODES").contains("401"); }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(onDisk(QStringLiteral("K%1").arg(i)), QString::number(i + 20));
    SettingsStore::useFile(QString());
}
