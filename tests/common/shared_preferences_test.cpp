#include "common/services/shared_preferences.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <qcorosignal.h>
#include <stdexcept>
#include <thread>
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

namespace {
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the store's writer before each of its writes until released; on its
// end it releases the writer, drops the hook and lets the store go.
class HeldWriter {
public:
    HeldWriter() {
        SettingsStore::setBeforeWriteForTests([this] {
            writerThread_ = QThread::currentThread();
            entered_.release();
            gate_.acquire();
        });
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
    ~HeldWriter() {
        release();
        SettingsStore::useFile(QString());
        SettingsStore::setBeforeWriteForTests({});
    }
    bool waitHeld() {
        return waitUntil([this] { return entered_.tryAcquire(); });
    }
    void release() { gate_.release(1 << 20); }
    QThread* writerThread() const { return writerThread_.load(); }

private:
    QSemaphore entered_;
    QSemaphore gate_;
    std::atomic<QThread*> writerThread_{nullptr};
};
} // namespace

// The file is written by the store's writer, not by the interface thread:
// while the writer is held the interface turns, reads see each write, and the
// file does not have it yet; released, the file does.
TEST(SharedPreferences, TheFileIsWrittenOffTheInterfaceThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore::useFile(path);
    HeldWriter held;

    runTask(storeToSharedPreferrence("USERID", "501"));
    ASSERT_TRUE(held.waitHeld());
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    ASSERT_TRUE(waitUntil([&ticks] { return ticks >= 5; }));
    runTask(storeToSharedPreferrence("languageCode", "ar"));
    EXPECT_EQ(storedText("USERID"), "501");
    EXPECT_EQ(storedText("languageCode"), "ar");
    EXPECT_FALSE(fileBytes(path).contains("501"));
    EXPECT_NE(held.writerThread(), QThread::currentThread());

    held.release();
    EXPECT_TRUE(waitUntil([&path] { return fileBytes(path).contains("USERID=501") && fileBytes(path).contains("languageCode=ar"); }));
}

// A burst of writes of the same and other keys, with another writer adding a
// key to the file meanwhile: after sync() the file holds the last value of
// each key and the other writer's key too.
TEST(SharedPreferences, ABurstWrittenBesideAnotherWriterKeepsBoth) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore::useFile(path);
    runTask(storeToSharedPreferrence("OLD", "1"));
    SettingsStore::instance().sync();
    HeldWriter held;

    for (int i = 0; i < 40; ++i) runTask(storeToSharedPreferrence(QStringLiteral("K%1").arg(i % 20), QString::number(i)));
    runTask(storeStringListToSharedPreferrence({"368", "401"}));
    ASSERT_TRUE(held.waitHeld());
    {
        QSettings other(path, QSettings::IniFormat);
        other.setValue("FOREIGN", "kept");
        other.sync();
        ASSERT_EQ(other.status(), QSettings::NoError);
    }
    held.release();
    SettingsStore::instance().sync();

    const QSettings file(path, QSettings::IniFormat);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(file.value(QStringLiteral("K%1").arg(i)).toString(), QString::number(i + 20)) << i;
    EXPECT_EQ(file.value("FOREIGN").toString(), "kept");
    EXPECT_EQ(file.value("OLD").toString(), "1");
    SettingsStore::useFile(path); // a new run reads what the last one wrote
    EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), (QStringList{"368", "401"}));
    EXPECT_EQ(storedText("FOREIGN"), "kept");
    EXPECT_EQ(storedText("K7"), "27");
}

// A store that ends while its writer is stuck writes what is pending itself
// before it waits for the writer: nothing asked for is lost.
TEST(SharedPreferences, AStoreEndedWithWritesPendingLeavesThemInTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore::useFile(path);
    HeldWriter held;
    runTask(storeToSharedPreferrence("CASHIER", "7"));
    runTask(storeToSharedPreferrence("languageCode", "en"));
    ASSERT_TRUE(held.waitHeld());

    std::atomic<bool> writtenWhileHeld{false};
    std::thread releaser([&] {
        QElapsedTimer waited;
        waited.start();
        while (!fileBytes(path).contains("languageCode=en") && waited.elapsed() < kWaitBoundMs) QThread::yieldCurrentThread();
        writtenWhileHeld = fileBytes(path).contains("CASHIER=7") && fileBytes(path).contains("languageCode=en");
        held.release();
    });
    SettingsStore::useFile(QString());
    releaser.join();
    EXPECT_TRUE(writtenWhileHeld);
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("CASHIER").toString(), "7");
}

// A write the disk refused is tried again with the next one, not dropped.
TEST(SharedPreferences, AWriteTheDiskRefusedIsTriedAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("home");
    const QString path = folder + "/settings.ini";
    {
        QFile inTheWay(folder); // a file where the settings' folder should be
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    SettingsStore::useFile(path);
    runTask(storeToSharedPreferrence("USERID", "501"));
    SettingsStore::instance().sync();
    EXPECT_EQ(storedText("USERID"), "501");
    ASSERT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(QFile::remove(folder));
    runTask(storeToSharedPreferrence("languageCode", "en"));
    SettingsStore::instance().sync();
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("USERID").toString(), "501");
    EXPECT_EQ(file.value("languageCode").toString(), "en");
    SettingsStore::useFile(QString());
}
