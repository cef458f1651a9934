#include "crenn_test_support.h"

#include "crenn/crc32.h"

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

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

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
        withBox(home, "box", [&](auto box) {
            EXPECT_EQ(box->get(99)->template as<QString>(), "after");
            EXPECT_EQ(box->length(), qint64(expected.size()) + 1);
        });
    }
}

TEST(CrennReliability, SingleByteChangesDropTheFrameAndEverythingAfter) {
    QTemporaryDir dir;
    const std::vector<Span> spans =
        writeBatches(dir.path(), {{{1, "a"}, {2, "bb"}}, {{3, "ccc"}}, {{"k", "text key"}, {4, ""}}});
    const QByteArray image = readAll(dir.path() + "/box.crenn");
    // Stray bytes after the last frame are cut off as well.
    for (int stray = 1; stray <= 3; ++stray) {
        writeAll(dir.path() + "/box.crenn", image + QByteArray(stray, '\x07'));
        withBox(dir.path(), "box", [&](auto box) { EXPECT_EQ(box->length(), 5); });
        EXPECT_EQ(readAll(dir.path() + "/box.crenn"), image);
    }
    for (qint64 pos = 0; pos < image.size(); ++pos) {
        for (char mask : {char(0x01), char(0xFF)}) {
            SCOPED_TRACE(pos);
            QByteArray damaged = image;
            damaged[pos] = char(damaged[pos] ^ mask);
            writeAll(dir.path() + "/box.crenn", damaged);
            size_t hit = 0;
            while (!(spans[hit].offset <= pos && pos < spans[hit].offset + spans[hit].length)) ++hit;
            withBox(dir.path(), "box", [&](auto box) {
                EXPECT_EQ(box->length(), qint64(hit));
                for (size_t i = 0; i < hit; ++i)
                    EXPECT_EQ(box->get(spans[i].key)->template as<QString>(), spans[i].value);
            });
            EXPECT_EQ(readAll(dir.path() + "/box.crenn"), image.left(spans[hit].offset));
        }
    }
}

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
// While it lives, no file of this process grows past limit bytes: a write that
// crosses it stops part way and the rest fails, as on a disk that fills up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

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
        if (!child.waitForReadyRead(10000)) return false;
    }
}

TEST(CrennReliability, AnotherProcessCannotOpenALockedBox) {
    QTemporaryDir dir;
    std::unique_ptr<QProcess> child(startChild("hold", dir.path()));
    ASSERT_TRUE(child->waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(waitForLine(*child, "ready", &output)) << output.toStdString();

    CrennImpl store;
    store.init(dir.path());
    EXPECT_TRUE(errorOf([&] { runTask(store.openBox("shared")); }).startsWith("Could not lock"));
    EXPECT_FALSE(store.isBoxOpen("shared"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/shared.lock"));

    child->write("\n");
    child->closeWriteChannel();
    ASSERT_TRUE(child->waitForFinished(10000));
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
        ASSERT_TRUE(children.back()->waitForStarted(5000));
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
        ASSERT_TRUE(child->waitForStarted(5000));
        QByteArray output;
        ASSERT_TRUE(waitForLine(*child, "done ", &output)) << output.toStdString();
        QThread::msleep(rng.bounded(25));
        child->kill(); // SIGKILL
        ASSERT_TRUE(child->waitForFinished(5000));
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
