#include "crenn_test_support.h"

#include "crenn/crc32.h"
#include "support/file_faults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>


namespace {

struct Span {
    CrennKey key;
    QString value;
    qint64 offset;
    qint64 length;
};

// Opens name in a fresh store over home, runs check, closes.
template <typename F> void withBox(const QString& home, const QString& name, F check) {
    CrennImpl store;
    store.init(home);
    auto box = runTask(store.openBox(name));
    check(box);
    runTask(box->close());
}

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i));
    return b;
}

QByteArray rawFrame(const QByteArray& content) {
    QByteArray frame = le32(quint32(content.size() + 8)) + content;
    return frame + le32(Crc32::compute(reinterpret_cast<const uint8_t*>(frame.constData()), 0, size_t(frame.size())));
}

// The side files an opening wrote in home.
QStringList sideFiles(const QString& home) {
    return QDir(home).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
}

// Writes batches and returns every frame with where it sits in the file.
std::vector<Span> writeBatches(const QString& home, const std::vector<std::vector<std::pair<CrennKey, QString>>>& batches) {
    std::vector<Span> spans;
    withBox(home, "box", [&](auto box) {
        for (const auto& batch : batches) {
            std::vector<std::pair<CrennKey, CrennValue>> entries;
            for (const auto& [k, v] : batch) entries.emplace_back(k, CrennValue(v));
            runTask(box->putAll(entries));
            for (const auto& [k, v] : batch) {
                FramePtr f = box->keystore().get(k);
                spans.push_back({k, v, f->offset, f->length});
            }
        }
    });
    return spans;
}

TEST(CrennReliability, TornLastBatchAtEveryOffset) {
    QTemporaryDir dir;
    const std::vector<Span> spans =
        writeBatches(dir.path(), {{{1, "one"}, {2, "two"}, {3, "three"}},
                                  {{4, "four"}, {2, "two again"}},
                                  {{1, "one again"}, {10, QString(40, 'x')}, {11, ""}, {12, "twelve"}}});
    const QByteArray image = readAll(dir.path() + "/box.crenn");
    const qint64 lastStart = spans[5].offset;
    ASSERT_EQ(spans.back().offset + spans.back().length, image.size());

    for (qint64 cut = lastStart; cut < image.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QString home = dir.path() + "/cut" + QString::number(cut);
        QDir().mkpath(home);
        writeAll(home + "/box.crenn", image.left(cut));

        std::map<qint64, QString> expected;
        qint64 goodEnd = 0;
        for (const Span& s : spans)
            if (s.offset + s.length <= cut) {
                expected[s.key.toInt()] = s.value;
                goodEnd = s.offset + s.length;
            }
        qint64 newFrameEnd = 0;
        withBox(home, "box", [&](auto box) {
            EXPECT_EQ(box->length(), qint64(expected.size()));
            for (const auto& [k, v] : expected) EXPECT_EQ(box->get(k)->template as<QString>(), v) << k;
            EXPECT_EQ(QFileInfo(home + "/box.crenn").size(), goodEnd);
            runTask(box->put(99, CrennValue("after")));
            EXPECT_EQ(box->keystore().get(99)->offset, goodEnd);
            newFrameEnd = goodEnd + box->keystore().get(99)->length;
        });
        EXPECT_EQ(QFileInfo(home + "/box.crenn").size(), newFrameEnd);
        EXPECT_TRUE(sideFiles(home).isEmpty()); // nothing intact behind a torn tail
        withBox(home, "box", [&](auto box) {
            EXPECT_EQ(box->get(99)->template as<QString>(), "after");
            EXPECT_EQ(box->length(), qint64(expected.size()) + 1);
        });
    }
}

// One changed byte in a frame loses that frame alone. Every byte from it on
// is kept in a side file, the intact frames behind it are read back and
// moved up to where it began, and the damage is told once. A changed byte of
// a frame's length field loses nothing: the frame reads back whole with the
// length its place gives it (up to the next intact frame or the file's end)
// and is mended, also in the last frame, where the changed length may run
// past the end of the file as a torn write's does.
TEST(CrennReliability, SingleByteChangesLoseOnlyTheirFrameAndKeepTheDamagedBytesAside) {
    QTemporaryDir dir;
    const std::vector<Span> spans =
        writeBatches(dir.path(), {{{1, "a"}, {2, "bb"}}, {{3, "ccc"}}, {{"k", "text key"}, {4, ""}}});
    const QByteArray image = readAll(dir.path() + "/box.crenn");
    // Stray bytes after the last frame are cut off as well.
    for (int stray = 1; stray <= 3; ++stray) {
        writeAll(dir.path() + "/box.crenn", image + QByteArray(stray, '\x07'));
        withBox(dir.path(), "box", [&](auto box) { EXPECT_EQ(box->length(), 5); });
        EXPECT_EQ(readAll(dir.path() + "/box.crenn"), image);
        EXPECT_TRUE(sideFiles(dir.path()).isEmpty());
    }
    for (qint64 pos = 0; pos < image.size(); ++pos) {
        for (char mask : {char(0x01), char(0x10), char(0xFF)}) {
            SCOPED_TRACE(pos);
            SCOPED_TRACE(int(uchar(mask)));
            const QString home = dir.path() + QString("/flip%1-%2").arg(pos).arg(int(uchar(mask)));
            QDir().mkpath(home);
            QByteArray damaged = image;
            damaged[pos] = char(damaged[pos] ^ mask);
            writeAll(home + "/box.crenn", damaged);
            size_t hit = 0;
            while (!(spans[hit].offset <= pos && pos < spans[hit].offset + spans[hit].length)) ++hit;
            const Span& lost = spans[hit];
            const bool lengthOnly = pos - lost.offset < 4;

            CrennImpl store;
            store.init(home);
            std::vector<CrennDamage> told;
            store.setDamageListener([&](const CrennDamage& d) { told.push_back(d); });
            auto check = [&] {
                auto box = runTask(store.openBox("box"));
                EXPECT_EQ(box->length(), qint64(lengthOnly ? spans.size() : spans.size() - 1));
                EXPECT_EQ(box->backend().damageLostFrames(), !lengthOnly && told.size() == 1);
                for (size_t i = 0; i < spans.size(); ++i)
                    if (i != hit || lengthOnly) {
                        EXPECT_EQ(box->get(spans[i].key)->template as<QString>(), spans[i].value) << i;
                    }
                runTask(box->close());
            };
            check();
            const QByteArray mended =
                lengthOnly ? image : image.left(lost.offset) + image.mid(lost.offset + lost.length);
            EXPECT_EQ(readAll(home + "/box.crenn"), mended);
            ASSERT_EQ(sideFiles(home).size(), 1);
            const QString side = home + "/" + sideFiles(home).first();
            EXPECT_EQ(readAll(side), damaged.mid(lost.offset));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].keptAside, side);
            EXPECT_EQ(told[0].damagedAt, lost.offset);
            EXPECT_EQ(told[0].recoveredFrames, qint64(spans.size() - hit - (lengthOnly ? 0 : 1)));
            // The mended box opens without a word and takes writes at its end.
            told.clear();
            check();
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(sideFiles(home).size(), 1);
        }
    }
}

#ifdef Q_OS_UNIX
// Damage that cannot be kept aside (the side file cannot be written) is left
// in the box file and told: the frames behind it count, the box is not
// compacted (which would drop it), and a later opening keeps it aside and
// tells again.
TEST(CrennReliability, DamageThatCannotBeKeptAsideStaysInTheBoxUntilItCanBe) {
    QTemporaryDir dir;
    const std::vector<Span> spans =
        writeBatches(dir.path(), {{{1, QString(100, 'a')}}, {{2, QString(100, 'b')}}, {{1, QString(100, 'c')}}});
    const QString path = dir.path() + "/box.crenn";
    QByteArray damaged = readAll(path);
    damaged[spans[1].offset + 20] = char(damaged[spans[1].offset + 20] ^ 0x10);
    writeAll(path, damaged);
    std::vector<CrennDamage> told;
    CrennImpl store;
    store.init(dir.path());
    store.setDamageListener([&](const CrennDamage& d) { told.push_back(d); });
    {
        std::shared_ptr<BoxImpl<CrennValue>> box;
        {
            FileSizeLimit limit(spans[1].length); // the side file would be larger
            box = runTask(store.openBox("box"));
        }
        // Told when met, though not yet kept aside.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].keptAside.isEmpty());
        EXPECT_TRUE(sideFiles(dir.path()).isEmpty());
        EXPECT_EQ(readAll(path), damaged);
        EXPECT_EQ(box->get(1)->as<QString>(), QString(100, 'c'));
        EXPECT_FALSE(box->containsKey(2));
        runTask(box->put(3, CrennValue("later")));
        runTask(box->compact());
        EXPECT_EQ(readAll(path).left(damaged.size()), damaged);
        runTask(box->close());
    }
    const QByteArray before = readAll(path);
    auto box = runTask(store.openBox("box"));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(readAll(told[1].keptAside), before.mid(spans[1].offset));
    EXPECT_EQ(told[1].recoveredFrames, 2);
    EXPECT_EQ(box->get(1)->as<QString>(), QString(100, 'c'));
    EXPECT_EQ(box->get(3)->as<QString>(), "later");
    EXPECT_EQ(box->length(), 2);
    runTask(box->close());
    EXPECT_EQ(readAll(path).size(), before.size() - spans[1].length);
}
#endif

TEST(CrennReliability, IntactButUndecodableFrameFailsTheOpenAndChangesNothing) {
    struct Case {
        QByteArray content;
        const char* error;
    };
    const QByteArray key0 = QByteArray::fromHex("0000000000");
    const Case cases[] = {
        {QByteArray::fromHex("0200000000"), "Unsupported key type. Frame might be corrupted."},
        {key0 + QByteArray::fromHex("40"), "Cannot read, unknown typeId: 64. Did you forget to register an adapter?"},
        {key0 + QByteArray::fromHex("04050000006869"), "Not enough bytes available."},
        {QByteArray::fromHex("0105616263"), "Not enough bytes available."},
        {key0 + QByteArray::fromHex("0402000000C328"), "Invalid UTF-8 byte sequence."},
    };
    QTemporaryDir dir;
    TypeRegistryImpl registry;
    BinaryWriter good(&registry);
    good.writeFrame(*Frame::put(CrennKey(1), CrennValue("fine")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const QByteArray image = good.toBytes().toByteArray() + rawFrame(c.content);
        writeAll(dir.path() + "/bad.crenn", image);
        CrennImpl store;
        store.init(dir.path());
        EXPECT_EQ(errorOf([&] { runTask(store.openBox("bad")); }), c.error);
        EXPECT_FALSE(store.isBoxOpen("bad"));
        EXPECT_EQ(readAll(dir.path() + "/bad.crenn"), image);
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/bad.lock"));
        EXPECT_EQ(errorOf([&] { runTask(store.openBox("bad")); }), c.error); // a new opening, same answer
    }
}

#ifdef Q_OS_UNIX
// The system error number a store error carries (-1: no file error).
int systemErrorOf(const std::function<void()>& fn, qint64 limit) {
    FileSizeLimit sizeLimit(limit);
    try {
        fn();
    } catch (const CrennFileError& e) {
        return e.systemError();
    }
    return -1;
}

TEST(CrennReliability, AWriteTheFileSystemRefusesSaysWhyAndLeavesTheBoxAsItWas) {
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Room left in the file: none, or less than the batch needs.
    for (qint64 room : {0, 10}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString path = dir.path() + "/full.crenn";
        withBox(dir.path(), "full", [&](auto box) {
            runTask(box->put(1, CrennValue("old")));
            const QByteArray before = readAll(path);
            QString error;
            {
                FileSizeLimit limit(before.size() + room);
                error = errorOf([&] { runTask(box->putAll({{1, CrennValue("new")}, {2, CrennValue(QString(200, 'x'))}})); });
            }
            EXPECT_EQ(error, "Cannot write " + path + ": " + tooLarge);
            EXPECT_EQ(systemErrorOf([&] { runTask(box->put(2, CrennValue(QString(200, 'x')))); }, before.size() + room),
                      EFBIG);
            EXPECT_EQ(readAll(path), before);
            EXPECT_EQ(box->get(1)->template as<QString>(), "old");
            EXPECT_FALSE(box->containsKey(2));
            runTask(box->put(3, CrennValue("later")));
        });
        withBox(dir.path(), "full", [&](auto box) {
            EXPECT_EQ(box->length(), 2);
            EXPECT_EQ(box->get(1)->template as<QString>(), "old");
            EXPECT_EQ(box->get(3)->template as<QString>(), "later");
        });
    }
}

// A write is told it succeeded once its frames are in the file, whatever the
// compaction it set off does: a compaction that the full disk refuses is
// logged, and the next write tries it again.
TEST(CrennReliability, AWriteSucceedsWhenItsCompactionFailsAndTheNextWriteCompacts) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/squeeze.crenn";
    withBox(dir.path(), "squeeze", [&](auto box) {
        runTask(box->put(1, CrennValue("kept")));
        for (int n = 0; n < 61; ++n) runTask(box->put(0, CrennValue(QString::number(n))));
        ASSERT_EQ(box->keystore().deletedEntries(), 60); // one more sets off a compaction
        QString error;
        {
            FullDiskFile full(dir.path() + "/squeeze.crennc");
            ASSERT_TRUE(full.isInPlace());
            error = errorOf([&] { runTask(box->put(0, CrennValue("last"))); });
            // The compaction it set off runs on by itself and meets the full disk.
            ASSERT_TRUE(waitUntil([&] { return !box->backend().isCompactionScheduled(); }));
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(box->keystore().deletedEntries(), 61); // not compacted
        EXPECT_EQ(QFileInfo(path).size(), box->backend().writeOffset());
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/squeeze.crennc"));

        runTask(box->put(2, CrennValue("after")));
        ASSERT_TRUE(waitUntil([&] { return !box->backend().isCompactionScheduled(); }));
        EXPECT_EQ(box->keystore().deletedEntries(), 0);
        qint64 live = 0;
        box->keystore().forEach([&](const FramePtr& f) { live += f->length; });
        EXPECT_EQ(QFileInfo(path).size(), live);
    });
    withBox(dir.path(), "squeeze", [&](auto box) {
        EXPECT_EQ(box->length(), 3);
        EXPECT_EQ(box->get(0)->template as<QString>(), "last");
        EXPECT_EQ(box->get(1)->template as<QString>(), "kept");
        EXPECT_EQ(box->get(2)->template as<QString>(), "after");
    });
}

TEST(CrennReliability, ACompactionTheFileSystemRefusesSaysWhyAndKeepsTheBoxFile) {
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QTemporaryDir dir;
    const QString path = dir.path() + "/squeeze.crenn";
    withBox(dir.path(), "squeeze", [&](auto box) {
        for (int k = 0; k < 4; ++k) runTask(box->put(k, CrennValue(QString(50, QChar('a' + k)))));
        runTask(box->put(0, CrennValue("zero")));
        const QByteArray before = readAll(path);
        QString error;
        {
            FileSizeLimit limit(100); // less than the live frames
            error = errorOf([&] { runTask(box->compact()); });
        }
        EXPECT_EQ(error, "Cannot write " + dir.path() + "/squeeze.crennc: " + tooLarge);
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/squeeze.crennc"));
        EXPECT_EQ(readAll(path), before);
        runTask(box->put(4, CrennValue("after")));
        runTask(box->compact());
    });
    withBox(dir.path(), "squeeze", [&](auto box) {
        EXPECT_EQ(box->length(), 5);
        EXPECT_EQ(box->get(0)->template as<QString>(), "zero");
        EXPECT_EQ(box->get(3)->template as<QString>(), QString(50, 'd'));
        EXPECT_EQ(box->get(4)->template as<QString>(), "after");
    });
}
#endif

// Open-write-close cycles of each process in the lock test, and the time they may take.
constexpr int kCycles = 150;
constexpr qint64 kCycleBudgetMs = 60000;

// The other half of the tests below: this program started again with
// CRENN_CHILD set, in its own process.
TEST(CrennChild, Run) {
    const QString mode = qEnvironmentVariable("CRENN_CHILD");
    if (mode.isEmpty()) GTEST_SKIP() << "runs only as a child process";
    CrennImpl store;
    store.init(qEnvironmentVariable("CRENN_CHILD_DIR"));
    if (mode == "hold") {
        auto box = runTask(store.openBox("shared"));
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        runTask(box->close());
        return;
    }
    const qint64 round = qEnvironmentVariableIntValue("CRENN_CHILD_ROUND");
    if (mode == "cycle") {
        // Opens, updates and closes one box again and again while other
        // processes do the same; "ack" tells that an update was reported done.
        QElapsedTimer clock;
        clock.start();
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            std::shared_ptr<BoxImpl<CrennValue>> box;
            while (!box) {
                try {
                    box = runTask(store.openBox("race"));
                } catch (const CrennFileError&) {
                    // Another process holds the box; it is given back within a few milliseconds.
                    if (clock.elapsed() > kCycleBudgetMs) return;
                    QThread::yieldCurrentThread();
                }
            }
            const qint64 count = box->get("count") ? *box->get("count")->as<qint64>() : 0;
            runTask(box->putAll({{CrennKey("count"), CrennValue(count + 1)},
                                 {CrennKey(QString("p%1c%2").arg(round).arg(cycle)), CrennValue(cycle)}}));
            runTask(box->close());
            std::printf("ack %d\n", cycle);
            std::fflush(stdout);
        }
        return;
    }
    auto box = runTask(store.openBox("crash"));
    for (qint64 batch = 0;; ++batch) {
        std::vector<std::pair<CrennKey, CrennValue>> entries;
        for (int i = 0; i < 10; ++i)
            entries.emplace_back(CrennKey(round * 1000000 + batch * 10 + i),
                                 CrennValue(QString("r%1b%2i%3 ").arg(round).arg(batch).arg(i).repeated(8)));
        runTask(box->putAll(entries));
        std::printf("done %lld\n", batch);
        std::fflush(stdout);
    }
}

QProcess* startChild(const QString& mode, const QString& home, int round = 0) {
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CRENN_CHILD", mode);
    env.insert("CRENN_CHILD_DIR", home);
    env.insert("CRENN_CHILD_ROUND", QString::number(round));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrennChild.Run"});
    return child;
}

// Reads the child's output until a line starts with prefix (test framework lines come first).
bool waitForLine(QProcess& child, const QByteArray& prefix, QByteArray* seen) {
    for (;;) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            seen->append(line);
            if (line.startsWith(prefix)) return true;
        }
        if (!child.waitForReadyRead(kWaitBoundMs)) return false;
    }
}

TEST(CrennReliability, AnotherProcessCannotOpenALockedBox) {
    QTemporaryDir dir;
    std::unique_ptr<QProcess> child(startChild("hold", dir.path()));
    ASSERT_TRUE(child->waitForStarted(kWaitBoundMs));
    QByteArray output;
    ASSERT_TRUE(waitForLine(*child, "ready", &output)) << output.toStdString();

    CrennImpl store;
    store.init(dir.path());
    EXPECT_TRUE(errorOf([&] { runTask(store.openBox("shared")); }).startsWith("Could not lock"));
    EXPECT_FALSE(store.isBoxOpen("shared"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/shared.lock"));

    child->write("\n");
    child->closeWriteChannel();
    ASSERT_TRUE(child->waitForFinished(kWaitBoundMs));
    auto box = runTask(store.openBox("shared"));
    EXPECT_TRUE(box->isOpen());
    runTask(box->close());
}

// Several processes that open, update and close one box at once never hold
// it together: no update reported done is lost, and a counter that each
// update reads and raises counts every one of them.
TEST(CrennReliability, ProcessesTakingTurnsOnOneBoxLoseNoUpdate) {
    QTemporaryDir dir;
    constexpr int kProcesses = 4;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.emplace_back(startChild("cycle", dir.path(), p));
        ASSERT_TRUE(children.back()->waitForStarted(kWaitBoundMs));
    }
    std::vector<int> acked(kProcesses, 0);
    for (int p = 0; p < kProcesses; ++p) {
        QProcess& child = *children[size_t(p)];
        ASSERT_TRUE(child.waitForFinished(int(kCycleBudgetMs) + 30000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("ack ")) acked[size_t(p)] = line.mid(4).toInt() + 1;
    }
    int total = 0;
    int lost = 0;
    withBox(dir.path(), "race", [&](auto box) {
        for (int p = 0; p < kProcesses; ++p) {
            EXPECT_GT(acked[size_t(p)], 0) << "process " << p;
            total += acked[size_t(p)];
            for (int cycle = 0; cycle < acked[size_t(p)]; ++cycle) {
                auto stored = box->get(CrennKey(QString("p%1c%2").arg(p).arg(cycle)));
                if (!stored || stored->template as<qint64>() != cycle) ++lost;
            }
        }
        EXPECT_EQ(lost, 0) << "of " << total << " updates";
        EXPECT_EQ(box->get("count")->template as<qint64>(), total);
    });
}

TEST(CrennReliability, BatchesReportedCompleteSurviveSigkill) {
    QTemporaryDir dir;
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator rng(seed);
    std::map<qint64, QString> expected;
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<QProcess> child(startChild("write", dir.path(), round));
        ASSERT_TRUE(child->waitForStarted(kWaitBoundMs));
        QByteArray output;
        ASSERT_TRUE(waitForLine(*child, "done ", &output)) << output.toStdString();
        QThread::msleep(rng.bounded(25));
        child->kill(); // SIGKILL
        ASSERT_TRUE(child->waitForFinished(kWaitBoundMs));
        output += child->readAllStandardOutput();
        qint64 lastDone = -1;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("done ")) lastDone = line.mid(5).toLongLong();
        ASSERT_GE(lastDone, 0);
        for (qint64 batch = 0; batch <= lastDone; ++batch)
            for (int i = 0; i < 10; ++i)
                expected[round * 1000000 + batch * 10 + i] = QString("r%1b%2i%3 ").arg(round).arg(batch).arg(i).repeated(8);

        withBox(dir.path(), "crash", [&](auto box) {
            for (const auto& [key, value] : expected) {
                auto stored = box->get(key);
                ASSERT_TRUE(stored.has_value()) << "round " << round << " key " << key;
                EXPECT_EQ(stored->template as<QString>(), value);
            }
        });
    }
}

} // namespace
