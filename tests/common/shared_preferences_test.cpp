#include "common/services/shared_preferences.h"
#include "platform/file_lock.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

// A program that links the till ends with a settings write still pending and
// its writer still waiting, whichever ends first, its application or the
// store: it ends cleanly and the write is in the file. Each way of making the
// application is ended many times over, since the end is a race.
TEST(SharedPreferences, AProgramEndsCleanlyWithAWritePending) {
    struct Ending {
        const char* mode;
        int runs; // the application that lives in main ends the same way each time
    };
    for (const auto& [mode, runs] : {Ending{"app-first", 50}, Ending{"store-first", 50}, Ending{"local-app", 20}}) {
        int crashed = 0;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir dir;
            const QString path = dir.filePath("settings.ini");
            const QString value = QStringLiteral("run-%1").arg(run);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(SETTINGS_END_CHILD), {QString::fromLatin1(mode), path, value});
            ASSERT_TRUE(child.waitForFinished(kWaitBoundMs)) << mode;
            const bool clean = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            if (!clean) ++crashed;
            EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("END").toString().toStdString(), value.toStdString())
                << mode << " run " << run;
        }
        EXPECT_EQ(crashed, 0) << mode << ": " << crashed << " of " << runs << " runs did not end cleanly";
    }
}

// A text is read back as the text stored, whatever form the settings file
// reserves it begins with: in the run that stored it and in a later one that
// reads the file. Lists stay lists beside them.
TEST(SharedPreferences, ATextBeginningWithAReservedFormReadsBackAsThatText) {
    const QStringList texts = {
        "@List(x)",        "@List[\"a\",\"b\"]", "@List[]",          "@List",          "@list(x)",
        "@Variant(AAAAAQ==)", "@ByteArray(x)",   "@Invalid()",       "@Rect(1 2 3 4)", "@Size(1 2)",
        "@Point(1 2)",     "@DateTime(x)",       "@String(x)",       "@@",             "@",
        "@List(طابعة المطبخ)", "@Variant(\\0\\0\\0\\x7f)", "\"@List(x)\", 2", "@List(a), @List(b)",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore::useFile(path);
    for (int i = 0; i < texts.size(); ++i) runTask(storeToSharedPreferrence(QStringLiteral("NOTE%1").arg(i), texts[i]));
    runTask(storeStringListToSharedPreferrence({"@List(x)", "368"}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as stored" : "read from the file");
        for (int i = 0; i < texts.size(); ++i) {
            std::optional<QString> read;
            EXPECT_NO_THROW(read = runTask(fetchStringfromSharedPreferrence(QStringLiteral("NOTE%1").arg(i))))
                << texts[i].toStdString();
            EXPECT_EQ(read.value_or("<none>").toStdString(), texts[i].toStdString());
            EXPECT_THROW(SettingsStore::instance().stringList(QStringLiteral("NOTE%1").arg(i)), SettingsTypeError);
        }
        EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), (QStringList{"@List(x)", "368"}));
        EXPECT_THROW(runTask(fetchStringfromSharedPreferrence("PERMISSIONCODES")), SettingsTypeError);
        SettingsStore::instance().sync();
        SettingsStore::useFile(path); // a later run
    }
    SettingsStore::useFile(QString());
}

// A file the till wrote before texts and lists were kept apart reads as it
// did: its list as the list, its texts as the texts, and a text that merely
// begins with the list's mark as that text (it could not be read before).
TEST(SharedPreferences, AFileWrittenBeforeReadsAsItDid) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        QSettings before(path, QSettings::IniFormat);
        before.setValue("PERMISSIONCODES", "@List[\"368\",\"401\"]");
        before.setValue("EMPTYLIST", "@List[]");
        before.setValue("languageCode", "ar");
        before.setValue("NOTE", "@Variant(x)");
        before.setValue("PRINTER", "@List(x)");
        before.sync();
        ASSERT_EQ(before.status(), QSettings::NoError);
    }
    SettingsStore::useFile(path);
    EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), (QStringList{"368", "401"}));
    EXPECT_TRUE(SettingsStore::instance().stringList("EMPTYLIST").isEmpty());
    EXPECT_EQ(storedText("languageCode"), "ar");
    EXPECT_EQ(storedText("NOTE"), "@Variant(x)");
    EXPECT_EQ(storedText("PRINTER"), "@List(x)");
    // Written again by this till, each keeps its kind.
    runTask(storeToSharedPreferrence("PRINTER", storedText("PRINTER").value_or("")));
    runTask(storeStringListToSharedPreferrence({"368"}));
    SettingsStore::instance().sync();
    SettingsStore::useFile(path);
    EXPECT_EQ(storedText("PRINTER"), "@List(x)");
    EXPECT_EQ(runTask(fetchStringListfromSharedPreferrence()), QStringList{"368"});
    SettingsStore::useFile(QString());
}

namespace {
// The settings file's lock as a writer that was killed leaves it.
QByteArray lockLeftByAKilledWriter(const QString& lockPath) {
    QProcess writer;
    writer.start(QStringLiteral(SETTINGS_END_CHILD), {QStringLiteral("lock-and-die"), lockPath});
    if (!writer.waitForFinished(kWaitBoundMs) || writer.exitCode() != 0) return {};
    return fileBytes(lockPath);
}
} // namespace

// A lock left by a writer that is gone is taken at once: an empty one (a kill
// between the lock file's making and its holder's writing leaves it), one cut
// short, and one that names a process that has ended. Such a lock counts as
// stale otherwise only once half a minute has passed, and a till killed
// meanwhile loses its write.
TEST(SharedPreferences, ALockLeftByAWriterThatIsGoneIsTakenAtOnce) {
    struct LeftLock {
        const char* name;
        int keptBytes; // of what the killed writer wrote; -1 keeps it whole
    };
    for (const LeftLock& left : {LeftLock{"empty", 0}, LeftLock{"cut short", 3}, LeftLock{"naming an ended process", -1}}) {
        SCOPED_TRACE(left.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        const QString lockPath = path + ".lock";
        const QByteArray whole = lockLeftByAKilledWriter(lockPath);
        ASSERT_FALSE(whole.isEmpty());
        if (left.keptBytes >= 0) {
            ASSERT_TRUE(QFile::resize(lockPath, left.keptBytes));
        }
        SettingsStore::useFile(path);
        QElapsedTimer waited;
        waited.start();
        runTask(storeToSharedPreferrence("languageCode", "en"));
        SettingsStore::instance().sync();
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("languageCode").toString(), "en");
        EXPECT_LT(waited.elapsed(), 20000) << "the write waited for the lock to grow stale";
        SettingsStore::useFile(QString());
    }
}

// A live writer's lock is not taken, even while it does not name its holder
// yet: the write waits for it and goes on once it is given up.
TEST(SharedPreferences, ALiveWritersLockIsWaitedFor) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QString lockPath = path + ".lock";
    ExclusiveFileLock live(lockPath); // made, held, nothing written into it yet
    QString error;
    ASSERT_TRUE(live.tryLock(&error)) << error.toStdString();
    SettingsStore::useFile(path);
    runTask(storeToSharedPreferrence("languageCode", "en"));
    // Longer than a lock's making is given before one that names no holder
    // counts as left behind.
    QTest::qWait(2500);
    EXPECT_FALSE(fileBytes(path).contains("languageCode=en"));
    live.unlockAndRemove();
    EXPECT_TRUE(waitUntil([&path] { return fileBytes(path).contains("languageCode=en"); }));
    SettingsStore::useFile(QString());
}
