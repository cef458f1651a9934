#include "crenn_test_support.h"
#include "support/file_faults.h"
#include "support/held_file_layer.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <qcorotimer.h>

namespace {

using StoreTest = StoreFixture;
using IntBox = std::shared_ptr<BoxImpl<CrennValue>>;

TEST_F(StoreTest, OpensByLowerCaseNameAndSharesOpens) {
    auto a = runTask(store->openBox<TestItem>("Orders_1"));
    auto b = runTask(store->openBox<TestItem>("orders_1"));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/orders_1.crenn"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/orders_1.lock"));
    EXPECT_TRUE(store->isBoxOpen("ORDERS_1"));

    // Two opens started together get one box.
    auto t1 = store->openBox<QString>("pair");
    auto t2 = store->openBox<QString>("pair");
    EXPECT_EQ(runTask(std::move(t1)), runTask(std::move(t2)));

    EXPECT_EQ(errorOf([&] { runTask(store->openBox("orders_1")); }),
              "The box \"orders_1\" is already open and of type Box<TestItem>.");
    EXPECT_EQ(errorOf([&] { store->box<TestItem>("nothere"); }),
              "Box not found. Did you forget to call Crenn.openBox()?");

    runTask(a->close());
    EXPECT_FALSE(store->isBoxOpen("orders_1"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/orders_1.lock"));
    EXPECT_EQ(errorOf([&] { a->get(0); }), "Box has already been closed.");
    EXPECT_EQ(errorOf([&] { runTask(a->add(TestItem{})); }), "Box has already been closed.");
    runTask(a->close()); // a second close does nothing
    EXPECT_NE(runTask(store->openBox<TestItem>("orders_1")), a);
}

TEST_F(StoreTest, RefusesNamesAndKeysThatCannotBeStored) {
    for (const char* name : {"../evil", "a/b", "", "box name", "caf\xC3\xA9", ".", "..", "...", ".hidden", ".A"}) {
        EXPECT_TRUE(errorOf([&] { runTask(store->openBox(QString::fromUtf8(name))); }).startsWith("Box name"))
            << name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 0);
    // Dots inside a name stay plain.
    for (const char* name : {"a.b", "v1.2-x_", "x.."}) {
        auto plain = runTask(store->openBox(QString::fromLatin1(name)));
        EXPECT_TRUE(QFileInfo::exists(boxPath(QString::fromLatin1(name)))) << name;
        runTask(plain->close());
    }

    auto box = runTask(store->openBox("keys"));
    const QByteArray before = readAll(boxPath("keys"));
    for (CrennKey key : {CrennKey(qint64(-1)), CrennKey(qint64(1) << 32), CrennKey(QString(256, 'k'))})
        EXPECT_FALSE(errorOf([&] { runTask(box->put(key, CrennValue(1))); }).isEmpty()) << key.toString().left(10);
    EXPECT_EQ(readAll(boxPath("keys")), before);
    EXPECT_EQ(box->length(), 0);
    runTask(box->put(CrennKey(QString(255, 'k')), CrennValue(1)));
    runTask(box->put(CrennKey(qint64(0xFFFFFFFF)), CrennValue(2)));
    EXPECT_EQ(box->length(), 2);

    CrennImpl bare;
    EXPECT_EQ(errorOf([&] { runTask(bare.openBox("x")); }),
              "You need to initialize Crenn or provide a path to store the box.");
}

TEST_F(StoreTest, HomeFolderAndCompactionLeftovers) {
    CrennImpl deep;
    deep.init(dir.path() + "/a/b/c/");
    auto box = runTask(deep.openBox("x"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/a/b/c/x.crenn"));
    runTask(box->close());

    writeAll(boxPath("left"), QByteArray());
    writeAll(dir.path() + "/left.crennc", "junk");
    runTask(store->openBox("left"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/left.crennc"));

    {
        // A compacted file that was not yet renamed takes the box file's place.
        TypeRegistryImpl registry;
        BinaryWriter w(&registry);
        w.writeFrame(*Frame::put(CrennKey(3), CrennValue("kept")));
        writeAll(dir.path() + "/lone.crennc", w.toBytes().toByteArray());
    }
    auto lone = runTask(store->openBox("lone"));
    EXPECT_EQ(lone->get(3)->as<QString>(), "kept");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/lone.crennc"));
}

TEST_F(StoreTest, OperationsAndReopen) {
    auto box = runTask(store->openBox<TestItem>("items"));
    EXPECT_EQ(runTask(box->add(TestItem{"a", 1.5, 1})), 0);
    EXPECT_EQ(runTask(box->add(TestItem{"b", 2.0, std::nullopt})), 1);
    const qint64 sizeBefore = QFileInfo(boxPath("items")).size();
    EXPECT_EQ(runTask(box->addAll({TestItem{"c"}, TestItem{"d"}, TestItem{"e"}})), (std::vector<qint64>{2, 3, 4}));
    // One batch of three frames, laid end to end.
    EXPECT_EQ(box->keystore().get(2)->offset, sizeBefore);
    EXPECT_EQ(box->keystore().get(4)->offset + box->keystore().get(4)->length, QFileInfo(boxPath("items")).size());

    // A put is visible before its write has finished.
    auto pending = box->put(7, TestItem{"seven"});
    EXPECT_EQ(box->get(7)->name, "seven");
    runTask(std::move(pending));

    const QByteArray unchanged = readAll(boxPath("items"));
    runTask(box->deleteAll({100, 200}));
    runTask(box->putAll({}));
    EXPECT_EQ(readAll(boxPath("items")), unchanged);

    auto keys = box->keys();
    runTask(box->deleteAll({keys.begin() + 3, keys.end()})); // keys 3, 4 and 7
    EXPECT_EQ(box->length(), 3);
    EXPECT_FALSE(box->isEmpty());
    runTask(box->close());

    box = runTask(store->openBox<TestItem>("items"));
    EXPECT_EQ(box->length(), 3);
    EXPECT_FALSE(box->containsKey(4));
    EXPECT_EQ(box->get(0)->price, 1.5);
    EXPECT_EQ(box->values().at(1).name, "b");
    EXPECT_EQ(runTask(box->add(TestItem{"next"})), 8); // deleted keys still count after a reopen

    EXPECT_EQ(runTask(box->clear()), 4);
    EXPECT_EQ(QFileInfo(boxPath("items")).size(), 0);
    EXPECT_TRUE(box->isEmpty());
    EXPECT_EQ(runTask(box->add(TestItem{"again"})), 0);
}

TEST_F(StoreTest, ValuesOfAnyClassAndNulls) {
    auto box = runTask(store->openBox("any"));
    runTask(box->putAll({{1, CrennValue()}, {"t", CrennValue("text")}, {2, CrennValue::of(TestItem{"x"})}}));
    runTask(box->close());
    box = runTask(store->openBox("any"));
    EXPECT_TRUE(box->containsKey(1));
    EXPECT_TRUE(box->get(1)->isNull());
    EXPECT_EQ(box->get("t")->as<QString>(), "text");
    EXPECT_EQ(box->get(2)->as<TestItem>()->name, "x");
    EXPECT_THROW(box->get(2)->as<QString>(), CrennTypeError);
    EXPECT_TRUE(box->values().at(0).isNull());
    EXPECT_FALSE(box->get(3).has_value());
}

// Holds write turns back until released, and fails the next one on request.
struct Gate {
    bool hold = false;
    int failAt = -1; // the write turn (1 = the first after install) that fails
    int seen = 0;
    void install(StorageBackendVm& backend) {
        backend.sync().gate = [this](bool readWrite) -> QCoro::Task<> {
            if (readWrite) co_return;
            const int turn = ++seen;
            while (hold) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (turn == failAt) throw CrennFileError("disk gone");
        };
    }
};

TEST_F(StoreTest, FailedWriteIsUndoneAndLaterWritesGoOn) {
    auto box = runTask(store->openBox("fail"));
    runTask(box->put(1, CrennValue("old")));
    Gate gate;
    gate.install(box->backend());

    gate.hold = true;
    auto first = box->put(1, CrennValue("lost"));
    auto second = box->put(2, CrennValue("kept"));
    EXPECT_EQ(box->get(1)->as<QString>(), "lost");
    gate.failAt = 1;
    gate.hold = false;
    EXPECT_EQ(errorOf([&] { runTask(std::move(first)); }), "disk gone");
    runTask(std::move(second));
    EXPECT_EQ(box->get(1)->as<QString>(), "old");
    runTask(box->close());

    box = runTask(store->openBox("fail"));
    EXPECT_EQ(box->get(1)->as<QString>(), "old");
    EXPECT_EQ(box->get(2)->as<QString>(), "kept");
}

TEST_F(StoreTest, CompactionRule) {
    EXPECT_FALSE(defaultCompactionStrategy(10, 60));
    EXPECT_TRUE(defaultCompactionStrategy(10, 61));
    EXPECT_FALSE(defaultCompactionStrategy(1000, 150));
    EXPECT_TRUE(defaultCompactionStrategy(1000, 151));
    EXPECT_TRUE(defaultCompactionStrategy(0, 61));

    auto box = runTask(store->openBox("compact"));
    for (int k = 0; k < 10; ++k) runTask(box->put(k, CrennValue(k)));
    for (int n = 0; n < 60; ++n) runTask(box->put(n % 10, CrennValue(100 + n)));
    EXPECT_EQ(box->keystore().deletedEntries(), 60);
    runTask(box->put(3, CrennValue("last")));
    // The write sets the compaction off; it ends on its own.
    ASSERT_TRUE(waitUntil([&] { return !box->backend().isCompactionScheduled(); }));
    EXPECT_EQ(box->keystore().deletedEntries(), 0);

    // The file holds the live frames only, in their previous order.
    std::vector<std::pair<qint64, qint64>> spans;
    box->keystore().forEach([&](const FramePtr& f) { spans.emplace_back(f->offset, f->length); });
    std::sort(spans.begin(), spans.end());
    qint64 sum = 0;
    for (auto [offset, length] : spans) {
        EXPECT_EQ(offset, sum);
        sum += length;
    }
    EXPECT_EQ(QFileInfo(boxPath("compact")).size(), sum);
    // Key 3 was written last before the compaction, so it comes last.
    EXPECT_EQ(box->keystore().get(3)->offset + box->keystore().get(3)->length, sum);
    runTask(box->put(11, CrennValue("after")));
    runTask(box->close());
    box = runTask(store->openBox("compact"));
    EXPECT_EQ(box->length(), 11);
    EXPECT_EQ(box->get(3)->as<QString>(), "last");
    EXPECT_EQ(box->get(9)->asInt(), 159);
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
}

TEST_F(StoreTest, CompactionForgetsDeletedKeysForAutoIncrement) {
    auto box = runTask(store->openBox("auto"));
    runTask(box->addAll({CrennValue(0), CrennValue(1), CrennValue(2), CrennValue(3), CrennValue(4)}));
    runTask(box->deleteAll({3, 4}));
    runTask(box->close());
    box = runTask(store->openBox("auto"));
    EXPECT_EQ(box->keystore().autoIncrementValue() + 1, 5);
    runTask(box->compact());
    runTask(box->close());
    box = runTask(store->openBox("auto"));
    EXPECT_EQ(runTask(box->add(CrennValue(9))), 3);
}

TEST_F(StoreTest, CompactionWaitsForPendingBatches) {
    auto box = runTask(store->openBox("idle"));
    runTask(box->put(1, CrennValue("F0")));
    runTask(box->put(5, CrennValue("a")));
    runTask(box->put(5, CrennValue("b"))); // one dead entry
    Gate gate;
    gate.install(box->backend());

    gate.hold = true;
    auto w1 = box->put(2, CrennValue("w1"));
    auto compaction = box->compact();           // queued behind w1
    auto doomed = box->put(1, CrennValue("D")); // begins while the compaction waits
    gate.failAt = 2;
    // w1 passes; the compaction must not copy the index while "doomed" is pending.
    gate.hold = false;
    runTask(std::move(w1));
    EXPECT_EQ(errorOf([&] { runTask(std::move(doomed)); }), "disk gone");
    runTask(std::move(compaction));

    EXPECT_EQ(box->get(1)->as<QString>(), "F0");
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
    runTask(box->close());
    box = runTask(store->openBox("idle"));
    EXPECT_EQ(box->get(1)->as<QString>(), "F0");
    EXPECT_EQ(box->get(2)->as<QString>(), "w1");
    EXPECT_EQ(box->get(5)->as<QString>(), "b");
}

TEST_F(StoreTest, FailedCompactionKeepsTheBoxUsable) {
    auto box = runTask(store->openBox("broken"));
    runTask(box->put(1, CrennValue("a")));
    runTask(box->put(1, CrennValue("b")));
    runTask(box->put(2, CrennValue("c")));
    // An offset past the end of the file makes the copy run out of bytes.
    const qint64 goodOffset = box->keystore().get(2)->offset;
    box->keystore().get(2)->offset = 10000;
    EXPECT_EQ(errorOf([&] { runTask(box->compact()); }), "Could not compact box: Unexpected EOF.");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/broken.crennc"));
    EXPECT_FALSE(box->backend().isCompactionScheduled());
    EXPECT_EQ(box->keystore().deletedEntries(), 1);

    box->keystore().get(2)->offset = goodOffset;
    runTask(box->put(3, CrennValue("d")));
    runTask(box->compact());
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
    runTask(box->close());
    box = runTask(store->openBox("broken"));
    EXPECT_EQ(box->length(), 3);
    EXPECT_EQ(box->get(1)->as<QString>(), "b");
    EXPECT_EQ(box->get(3)->as<QString>(), "d");
}

TEST_F(StoreTest, GlobalStoreHomeInDocuments) {
    runTask(CrennX::initInDocuments("offline_database.crenn"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(*Crenn().homePath(), QDir(documents).filePath("offline_database.crenn"));
    runTask(CrennX::initInDocuments(dir.path() + "/abs"));
    EXPECT_EQ(*Crenn().homePath(), dir.path() + "/abs");
    EXPECT_EQ(&Crenn(), &Crenn());
}

// A record whose codec notes where it ran: the thread each write was
// encoded on and how many records were decoded.
struct ThreadNotes {
    std::atomic<int> decoded{0};
    std::mutex lock;
    std::vector<QThread*> encodedOn;
};
class NotingAdapter : public TypeAdapterOf<TestItem> {
public:
    explicit NotingAdapter(ThreadNotes* notes) : notes_(notes) {}
    int typeId() const override { return 7; }
    TestItem readValue(BinaryReader& reader) const override {
        ++notes_->decoded;
        return TestItemAdapter().readValue(reader);
    }
    void writeValue(BinaryWriter& writer, const TestItem& item) const override {
        {
            std::lock_guard<std::mutex> held(notes_->lock);
            notes_->encodedOn.push_back(QThread::currentThread());
        }
        TestItemAdapter().writeValue(writer, item);
    }

private:
    ThreadNotes* notes_;
};

// A box replaced whole (a catalogue of a supermarket's shelf) costs the
// interface thread neither the decoding of what it drops nor the encoding
// and writing of what it keeps; the batches still reach the file in the
// order asked for, and read back as written.
TEST(StoreWorkerTest, ReplacedBoxIsNeitherDecodedNorEncodedOnTheEventLoop) {
    QTemporaryDir dir;
    ThreadNotes notes;
    auto fill = [&](int count, const QString& name) {
        std::vector<TestItem> items;
        for (int i = 0; i < count; ++i) items.push_back(TestItem{name + QString::number(i), double(i), std::nullopt});
        return items;
    };
    {
        CrennImpl store;
        store.init(dir.path());
        store.registerAdapter(std::make_shared<NotingAdapter>(&notes));
        auto box = runTask(store.openBox<TestItem>("product_list"));
        runTask(box->addAll(fill(50, "old"), EncodeOn::EventLoop));
        runTask(store.closeAll());
    }
    notes.encodedOn.clear();

    CrennImpl store;
    store.init(dir.path());
    store.registerAdapter(std::make_shared<NotingAdapter>(&notes));
    auto box = runTask(store.openBoxToReplace<TestItem>("product_list"));
    EXPECT_EQ(notes.decoded.load(), 0);
    EXPECT_EQ(box->length(), 0);
    runTask(box->clear());

    // Two batches asked for at once, then a small one on the event loop:
    // the worker's batches hold the small one back until they are written.
    auto first = box->addAll(fill(300, "a"), EncodeOn::Worker);
    auto second = box->addAll(fill(200, "b"), EncodeOn::Worker);
    auto third = box->add(TestItem{QStringLiteral("last"), 1.0, std::nullopt});
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(third));
    ASSERT_EQ(notes.encodedOn.size(), 501u);
    for (size_t i = 0; i < 500; ++i) ASSERT_NE(notes.encodedOn[i], QThread::currentThread()) << i;
    EXPECT_EQ(notes.encodedOn.back(), QThread::currentThread());
    EXPECT_EQ(box->length(), 501);
    runTask(store.closeAll());

    auto again = runTask(store.openBox<TestItem>("product_list"));
    const std::vector<TestItem> values = again->values();
    ASSERT_EQ(values.size(), 501u);
    EXPECT_EQ(values[0].name, QStringLiteral("a0"));
    EXPECT_EQ(values[299].name, QStringLiteral("a299"));
    EXPECT_EQ(values[300].name, QStringLiteral("b0"));
    EXPECT_EQ(values[500].name, QStringLiteral("last"));
    runTask(store.closeAll());
}

// A box replaced whole has its file emptied on a worker (the file system
// waits on the disk to free a whole catalogue's blocks), under the lock its
// opening takes first: another opening of the name meanwhile waits for it and
// gets the same box, or the same failure. A failed emptying leaves the file
// as it was, and the name free for the next opening.
TEST(StoreWorkerTest, AReplacedBoxIsEmptiedOnAWorkerAndItsOpeningsShareTheOutcome) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the truncate fails" : "the truncate ends");
        QTemporaryDir dir;
        const QString path = dir.path() + "/shelf.crenn";
        auto layer = std::make_shared<HeldFileLayer>(QStringLiteral("shelf.crenn"), HeldFileLayer::Call::Truncate);
        CrennImpl store;
        store.init(dir.path());
        store.setFileLayer(layer);
        store.registerAdapter(std::make_shared<TestItemAdapter>());
        auto old = runTask(store.openBox<TestItem>("shelf"));
        runTask(old->add(TestItem{QStringLiteral("old"), 1.0, std::nullopt}));
        runTask(store.closeAll());
        const QByteArray before = readAll(path);

        auto replacing = store.openBoxToReplace<TestItem>("shelf");
        ASSERT_TRUE(waitUntil([&] { return layer->waiting() || layer->wentOnByItself(); }));
        ASSERT_FALSE(layer->wentOnByItself());
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/shelf.lock"));
        EXPECT_FALSE(store.isBoxOpen("shelf"));
        auto other = store.openBox<TestItem>("shelf");
        layer->release(fails);

        std::shared_ptr<BoxImpl<TestItem>> replaced, shared;
        const QString error = errorOf([&] { replaced = runTask(std::move(replacing)); });
        EXPECT_EQ(errorOf([&] { shared = runTask(std::move(other)); }), error);
        if (fails) {
            EXPECT_TRUE(error.contains(QStringLiteral("Input/output error"))) << error;
            EXPECT_FALSE(store.isBoxOpen("shelf"));
            EXPECT_FALSE(QFileInfo::exists(dir.path() + "/shelf.lock"));
            EXPECT_EQ(readAll(path), before);
            EXPECT_EQ(runTask(store.openBox<TestItem>("shelf"))->length(), 1);
        } else {
            EXPECT_EQ(replaced, shared);
            EXPECT_EQ(replaced->length(), 0);
            EXPECT_TRUE(readAll(path).isEmpty());
        }
        runTask(store.closeAll());
    }
}

// An open box cleared on a worker: the file is emptied there, later writes
// wait for it, and the box and its file agree afterwards; a clearing that
// fails keeps both as they were.
TEST(StoreWorkerTest, AClearingOnAWorkerKeepsItsPlaceAmongTheBoxsWrites) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the truncate fails" : "the truncate ends");
        QTemporaryDir dir;
        auto layer = std::make_shared<HeldFileLayer>(QStringLiteral("shelf.crenn"), HeldFileLayer::Call::Truncate);
        CrennImpl store;
        store.init(dir.path());
        store.setFileLayer(layer);
        store.registerAdapter(std::make_shared<TestItemAdapter>());
        auto box = runTask(store.openBox<TestItem>("shelf"));
        runTask(box->addAll({TestItem{QStringLiteral("a"), 1.0, std::nullopt},
                             TestItem{QStringLiteral("b"), 2.0, std::nullopt}}));

        auto clearing = box->clear(EncodeOn::Worker);
        ASSERT_TRUE(waitUntil([&] { return layer->waiting() || layer->wentOnByItself(); }));
        ASSERT_FALSE(layer->wentOnByItself());
        EXPECT_EQ(box->length(), 2);
        layer->release(fails);
        qint64 dropped = -1;
        const QString error = errorOf([&] { dropped = runTask(std::move(clearing)); });
        EXPECT_EQ(error.isEmpty(), !fails) << error;
        EXPECT_EQ(dropped, fails ? -1 : 2);
        EXPECT_EQ(box->length(), fails ? 2 : 0);
        runTask(box->add(TestItem{QStringLiteral("c"), 3.0, std::nullopt}));
        runTask(store.closeAll());

        std::vector<QString> names;
        for (const TestItem& item : runTask(store.openBox<TestItem>("shelf"))->values()) names.push_back(*item.name);
        const std::vector<QString> expected = fails ? std::vector<QString>{"a", "b", "c"} : std::vector<QString>{"c"};
        EXPECT_EQ(names, expected);
        runTask(store.closeAll());
    }
}

// A record whose encoding waits until the test lets it go on.
struct EncodeHold {
    std::atomic<bool> encoding{false};
    QSemaphore release;
};
class HoldingAdapter : public TypeAdapterOf<TestItem> {
public:
    explicit HoldingAdapter(EncodeHold* hold) : hold_(hold) {}
    int typeId() const override { return 7; }
    TestItem readValue(BinaryReader& reader) const override { return TestItemAdapter().readValue(reader); }
    void writeValue(BinaryWriter& writer, const TestItem& item) const override {
        if (!hold_->encoding.exchange(true)) hold_->release.acquire();
        TestItemAdapter().writeValue(writer, item);
    }

private:
    EncodeHold* hold_;
};

// A worker's write runs beside Qt's own pool, never on it: Qt's painting
// hands parts of an image to that pool and waits for them on the interface
// thread, so a catalogue's write queued there froze the sales page (and the
// cashier's first tap) for as long as it ran. On a machine of one core Qt's
// pool has a single thread.
TEST(StoreWorkerTest, AWorkerWriteLeavesQtsOwnPoolFree) {
    QThreadPool* qtPool = QThreadPool::globalInstance();
    const int threads = qtPool->maxThreadCount();
    qtPool->setMaxThreadCount(1);
    QTemporaryDir dir;
    EncodeHold hold;
    CrennImpl store;
    store.init(dir.path());
    store.registerAdapter(std::make_shared<HoldingAdapter>(&hold));
    auto box = runTask(store.openBoxToReplace<TestItem>("product_list"));
    auto write = box->addAll({TestItem{QStringLiteral("a"), 1.0, std::nullopt}}, EncodeOn::Worker);
    ASSERT_TRUE(waitUntil([&] { return hold.encoding.load(); }));

    std::atomic<bool> painted{false};
    qtPool->start([&painted] { painted = true; });
    EXPECT_TRUE(waitUntil([&] { return painted.load(); }));

    hold.release.release();
    runTask(std::move(write));
    qtPool->waitForDone();
    qtPool->setMaxThreadCount(threads);
    EXPECT_EQ(box->length(), 1);
    runTask(store.closeAll());
}

// A worker's write that fails leaves nothing behind: the file and the box
// hold what they held, and the failure reaches the caller.
TEST(StoreWorkerTest, FailedWorkerWriteKeepsTheBoxAsItWas) {
    QTemporaryDir dir;
    CrennImpl store;
    store.init(dir.path());
    store.registerAdapter(std::make_shared<TestItemAdapter>());
    auto box = runTask(store.openBox<TestItem>("kept"));
    runTask(box->add(TestItem{QStringLiteral("kept"), 1.0, std::nullopt}));
    const QByteArray before = readAll(dir.path() + "/kept.crenn");
    // A value no adapter encodes fails the batch in the worker.
    struct Unknown {};
    std::vector<std::pair<CrennKey, CrennValue>> bad;
    bad.emplace_back(CrennKey(qint64(5)), CrennValue::of(TestItem{}));
    bad.emplace_back(CrennKey(qint64(6)), CrennValue::fromAny(std::any(Unknown{})));
    EXPECT_FALSE(errorOf([&] { runTask(box->putAllValues(std::move(bad), EncodeOn::Worker)); }).isEmpty());
    EXPECT_EQ(box->length(), 1);
    EXPECT_EQ(readAll(dir.path() + "/kept.crenn"), before);
    runTask(box->add(TestItem{QStringLiteral("next"), 2.0, std::nullopt}));
    runTask(store.closeAll());
    auto again = runTask(store.openBox<TestItem>("kept"));
    EXPECT_EQ(again->length(), 2);
    runTask(store.closeAll());
}

#ifdef Q_OS_UNIX
// A worker's batch too large to encode at once goes to the file a step at a
// time; its writes and the records it reads back are those of one batch,
// and a write that fails part way through it (a disk that fills up) cuts
// off every step already written: the box and its file stay as they were.
TEST(StoreWorkerTest, ALargeWorkerBatchIsWrittenInStepsAndFailsWhole) {
    QTemporaryDir dir;
    CrennImpl store;
    store.init(dir.path());
    store.registerAdapter(std::make_shared<TestItemAdapter>());
    const QString path = dir.path() + "/shelf.crenn";
    // About 12 MB: two write steps.
    auto fill = [](const QString& tag) {
        std::vector<TestItem> items;
        for (int i = 0; i < 3000; ++i)
            items.push_back(TestItem{tag + QString::number(i) + QString(4000, u'x'), double(i), std::nullopt});
        return items;
    };
    auto box = runTask(store.openBox<TestItem>("shelf"));
    runTask(box->addAll(fill(QStringLiteral("a")), EncodeOn::Worker));
    const QByteArray before = readAll(path);
    ASSERT_GT(before.size(), 10'000'000);
    {
        const FileSizeLimit limit(before.size() + 10'000'000); // the second step crosses it
        EXPECT_FALSE(errorOf([&] { runTask(box->addAll(fill(QStringLiteral("b")), EncodeOn::Worker)); }).isEmpty());
    }
    EXPECT_EQ(box->length(), 3000);
    EXPECT_EQ(readAll(path), before);
    runTask(store.closeAll());
    auto again = runTask(store.openBox<TestItem>("shelf"));
    const std::vector<TestItem> values = again->values();
    ASSERT_EQ(values.size(), 3000u);
    EXPECT_EQ(values.front().name, QStringLiteral("a0") + QString(4000, u'x'));
    EXPECT_EQ(values.back().name, QStringLiteral("a2999") + QString(4000, u'x'));
    runTask(store.closeAll());
}
#endif

} // namespace
