#include "crenn_test_support.h"

#include "support/fault_file_layer.h"

#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace {

using DurableBox = std::shared_ptr<BoxImpl<CrennValue>>;
using DurableModel = std::map<qint64, QString>;

// One change of the schedule, run through the box as the till's code runs it.
struct DurableStep {
    enum Kind { Put, Delete, Compact, Clear } kind = Put;
    std::vector<std::pair<qint64, QString>> puts;
    std::vector<qint64> deletes;
};

// Where a running step stands: whether it was reported done, and its error.
struct DurableRun {
    bool done = false;
    QString error;
    std::vector<int>* order = nullptr; // where the step's index goes when it resumes
    int index = 0;
};

QCoro::Task<> durableStepTask(DurableBox box, DurableStep step, DurableRun* run) {
    try {
        switch (step.kind) {
        case DurableStep::Put: {
            std::vector<std::pair<CrennKey, CrennValue>> entries;
            for (const auto& [key, value] : step.puts) entries.emplace_back(CrennKey(key), CrennValue(value));
            co_await box->putAll(std::move(entries));
            break;
        }
        case DurableStep::Delete: {
            std::vector<CrennKey> keys;
            for (qint64 key : step.deletes) keys.emplace_back(key);
            co_await box->deleteAll(std::move(keys));
            break;
        }
        case DurableStep::Compact: co_await box->compact(); break;
        case DurableStep::Clear: co_await box->clear(); break;
        }
    } catch (const std::exception& e) {
        run->error = QString::fromUtf8(e.what());
    }
    run->done = true;
    if (run->order) run->order->push_back(run->index);
}

DurableModel applyDurableStep(DurableModel model, const DurableStep& step) {
    switch (step.kind) {
    case DurableStep::Put:
        for (const auto& [key, value] : step.puts) model[key] = value;
        break;
    case DurableStep::Delete:
        for (qint64 key : step.deletes) model.erase(key);
        break;
    case DurableStep::Clear: model.clear(); break;
    case DurableStep::Compact: break;
    }
    return model;
}

// A store of its own over a fault layer: the lock files sit in a real
// temporary folder, the boxes in the layer.
class DurableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(checkHome.isValid());
        store = std::make_unique<CrennImpl>();
        store->setFileLayer(layer);
        store->init(home.path());
    }
    void TearDown() override {
        layer->releaseFlushes();
        if (store) runTask(store->closeAll());
    }
    QString tillPath() const { return home.path() + "/till.crenn"; }

    // What a power cut now would leave, opened in a store of its own; the
    // box must hold, key by key, the value before or after the step that
    // runs (exactly the model when none runs).
    void expectAfterCut(const DurableModel& before, const DurableModel& after, const QString& where) {
        for (auto how : {FaultFileLayer::Cut::Whole, FaultFileLayer::Cut::Torn}) {
            SCOPED_TRACE(where.toStdString() + (how == FaultFileLayer::Cut::Whole ? " whole cut" : " torn cut"));
            CrennImpl after_cut;
            after_cut.setFileLayer(layer->afterPowerCut(how, home.path(), checkHome.path()));
            after_cut.init(checkHome.path());
            DurableBox box;
            ASSERT_EQ(errorOf([&] { box = runTask(after_cut.openBox("till")); }), "");
            std::map<qint64, std::optional<QString>> found;
            for (const CrennKey& key : box->keys()) found[key.toInt()] = box->get(key)->as<QString>();
            std::set<qint64> keys;
            for (const auto& [key, value] : before) keys.insert(key);
            for (const auto& [key, value] : after) keys.insert(key);
            for (const auto& [key, value] : found) {
                EXPECT_TRUE(keys.count(key)) << "key " << key << " was never written";
                keys.insert(key);
            }
            for (qint64 key : keys) {
                auto valueIn = [key](const DurableModel& m) {
                    auto it = m.find(key);
                    return it == m.end() ? std::optional<QString>() : std::optional<QString>(it->second);
                };
                const std::optional<QString> got = found.count(key) ? found[key] : std::nullopt;
                EXPECT_TRUE(got == valueIn(before) || got == valueIn(after))
                    << "key " << key << ": " << got.value_or("(none)").toStdString();
            }
            runTask(after_cut.closeAll());
        }
    }

    QTemporaryDir home;
    QTemporaryDir checkHome;
    std::shared_ptr<FaultFileLayer> layer = std::make_shared<FaultFileLayer>(20261215);
    std::unique_ptr<CrennImpl> store;
};

// The put waits for its flush, which runs on the worker: the event loop goes
// on meanwhile (a timer fires), the bytes sit in the file unflushed, and the
// put resumes once the flush (of the bytes and of the new file's folder entry) ends.
TEST_F(DurableFixture, APutResumesOnlyAfterItsFlushWhileTheEventLoopGoesOn) {
    auto box = runTask(store->openBox("till", true));
    EXPECT_TRUE(box->backend().isDurable());
    layer->holdFlushes();
    DurableRun run;
    auto task = durableStepTask(box, DurableStep{DurableStep::Put, {{1, "paid"}}, {}}, &run);
    ASSERT_TRUE(waitUntil([&] { return layer->heldFlushes() == 1; }));
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    ASSERT_TRUE(waitUntil([&] { return fired; }));
    EXPECT_FALSE(run.done);
    EXPECT_EQ(layer->bytes(tillPath()).size(), box->backend().writeOffset());
    EXPECT_TRUE(layer->flushedBytes(tillPath()).isEmpty());
    EXPECT_FALSE(layer->flushedExists(tillPath()));

    layer->releaseFlushes();
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(layer->flushedBytes(tillPath()), layer->bytes(tillPath()));
    EXPECT_TRUE(layer->flushedExists(tillPath()));
    EXPECT_EQ(layer->fileFlushes(), 1);
    EXPECT_EQ(layer->folderFlushes(), 1);

    // The folder entry is flushed once; the next put flushes the bytes alone.
    runTask(box->put(2, CrennValue("next")));
    EXPECT_EQ(layer->fileFlushes(), 2);
    EXPECT_EQ(layer->folderFlushes(), 1);
}

// A box opened again while it still closes (its last flush running) waits
// for its own close, rather than find its lock "held by another process".
TEST_F(DurableFixture, ABoxOpenedAgainWhileItClosesWaitsForItsOwnClose) {
    auto box = runTask(store->openBox("till", true));
    runTask(box->put(100, CrennValue("the folder entry flushed")));
    layer->holdFlushes();
    DurableRun put;
    auto writing = durableStepTask(box, DurableStep{DurableStep::Put, {{1, "one"}}, {}}, &put);
    ASSERT_TRUE(waitUntil([&] { return layer->heldFlushes() == 1; }));
    bool closed = false;
    auto closing = [](DurableBox b, bool* done) -> QCoro::Task<> {
        co_await b->close();
        *done = true;
    }(box, &closed);
    box.reset();
    DurableBox again;
    std::optional<QString> error;
    auto reopening = [](CrennImpl* s, DurableBox* out, std::optional<QString>* failed) -> QCoro::Task<> {
        try {
            *out = co_await s->openBox("till", true);
        } catch (const std::exception& e) {
            *failed = QString::fromUtf8(e.what());
        }
    }(store.get(), &again, &error);
    EXPECT_FALSE(waitUntil([&] { return again || error; }, 200));
    layer->releaseFlushes();
    ASSERT_TRUE(waitUntil([&] { return closed && (again || error); }));
    EXPECT_EQ(error, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(1)->as<QString>(), std::optional<QString>(QStringLiteral("one")));
    EXPECT_EQ(put.error, "");
}

// Puts that end while a flush runs share the next one; they resume in the
// order they were written.
TEST_F(DurableFixture, PutsDuringAHeldFlushShareOneFurtherFlushAndResumeInOrder) {
    auto box = runTask(store->openBox("till", true));
    runTask(box->put(100, CrennValue("the folder entry flushed")));
    const int flushesBefore = layer->fileFlushes();
    layer->holdFlushes();
    std::vector<int> resumed;
    std::vector<DurableRun> runs(5);
    for (int i = 0; i < 5; ++i) runs[i] = DurableRun{false, {}, &resumed, i};
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(durableStepTask(box, DurableStep{DurableStep::Put, {{0, "first"}}, {}}, &runs[0]));
    ASSERT_TRUE(waitUntil([&] { return layer->heldFlushes() == 1; }));
    const qint64 firstEnd = box->backend().writeOffset();
    for (int i = 1; i < 5; ++i)
        tasks.push_back(durableStepTask(box, DurableStep{DurableStep::Put, {{i, QString("put %1").arg(i)}}, {}}, &runs[i]));
    ASSERT_TRUE(waitUntil([&] { return box->backend().writeOffset() > firstEnd && box->length() == 6 &&
                                       layer->bytes(tillPath()).size() == box->backend().writeOffset() &&
                                       box->keystore().pendingTransactions() == 0; }));
    for (const DurableRun& run : runs) EXPECT_FALSE(run.done);

    layer->releaseFlushes(true); // the first flush ends; the next one is held again
    ASSERT_TRUE(waitUntil([&] { return runs[0].done && layer->heldFlushes() == 1; }));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(runs[i].done);
    layer->releaseFlushes();
    ASSERT_TRUE(waitUntil([&] { return runs[4].done; }));
    for (const DurableRun& run : runs) EXPECT_EQ(run.error, "");
    EXPECT_EQ(layer->fileFlushes() - flushesBefore, 2);
    EXPECT_EQ(layer->flushedBytes(tillPath()), layer->bytes(tillPath()));
    EXPECT_EQ(resumed, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A flush that fails fails every put it covered, with the file error; the
// put before it, flushed well, stays done, and later puts work again.
TEST_F(DurableFixture, AFailedFlushFailsEveryPutItCovered) {
    auto box = runTask(store->openBox("till", true));
    runTask(box->put(100, CrennValue("the folder entry flushed")));
    layer->holdFlushes();
    DurableRun first, second, third;
    auto a = durableStepTask(box, DurableStep{DurableStep::Put, {{1, "one"}}, {}}, &first);
    ASSERT_TRUE(waitUntil([&] { return layer->heldFlushes() == 1; }));
    auto b = durableStepTask(box, DurableStep{DurableStep::Put, {{2, "two"}}, {}}, &second);
    auto c = durableStepTask(box, DurableStep{DurableStep::Delete, {}, {1}}, &third);
    ASSERT_TRUE(waitUntil([&] { return !box->containsKey(1) && box->keystore().pendingTransactions() == 0; }));
    layer->releaseFlushes(true);
    ASSERT_TRUE(waitUntil([&] { return first.done && layer->heldFlushes() == 1; }));
    EXPECT_EQ(first.error, "");
    layer->failNextFlush(QStringLiteral("Input/output error"), 5);
    layer->releaseFlushes();
    ASSERT_TRUE(waitUntil([&] { return second.done && third.done; }));
    const QString expected = "Cannot flush " + tillPath() + ": Input/output error";
    EXPECT_EQ(second.error, expected);
    EXPECT_EQ(third.error, expected);
    try {
        layer->failNextFlush(QStringLiteral("Input/output error"), 5);
        runTask(box->put(3, CrennValue("three")));
        ADD_FAILURE() << "the put was reported done";
    } catch (const CrennFileError& e) {
        EXPECT_EQ(e.systemError(), 5);
    }
    runTask(box->put(4, CrennValue("four")));
    EXPECT_EQ(layer->flushedBytes(tillPath()), layer->bytes(tillPath()));
}

// A box opened without the flag keeps today's behaviour and cost: no flush
// at all, so a power cut takes what the system had not written; opening it
// again durable makes it durable.
TEST_F(DurableFixture, ABoxOpenedWithoutTheFlagNeverFlushesUntilOpenedDurable) {
    auto box = runTask(store->openBox("till"));
    EXPECT_FALSE(box->backend().isDurable());
    for (int i = 0; i < 70; ++i) runTask(box->put(i % 3, CrennValue(QString::number(i))));
    runTask(box->compact());
    EXPECT_EQ(layer->fileFlushes(), 0);
    EXPECT_EQ(layer->folderFlushes(), 0);
    expectAfterCut({}, {}, "before any flush");

    auto again = runTask(store->openBox("till", true));
    EXPECT_EQ(again.get(), box.get());
    EXPECT_TRUE(box->backend().isDurable());
    runTask(box->put(7, CrennValue("kept")));
    // The compaction renamed the file into place: its entry is flushed with these bytes.
    EXPECT_EQ(layer->folderFlushes(), 1);
    const DurableModel all{{0, "69"}, {1, "67"}, {2, "68"}, {7, "kept"}};
    expectAfterCut(all, all, "after the durable put");
}

namespace {
// A fault layer that notes, in order, each compaction copy begun ("copy")
// and each copy renamed into place ("rename").
class CopyWatchLayer : public FaultFileLayer {
public:
    using FaultFileLayer::FaultFileLayer;
    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override {
        if (path.endsWith(QStringLiteral(".crennc")) && mode == OpenMode::Truncate) note(QStringLiteral("copy"));
        return FaultFileLayer::open(path, mode, failure);
    }
    bool rename(const QString& from, const QString& to, FileFailure* failure) override {
        if (from.endsWith(QStringLiteral(".crennc"))) note(QStringLiteral("rename"));
        return FaultFileLayer::rename(from, to, failure);
    }
    QStringList events() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }

private:
    void note(const QString& event) {
        std::lock_guard<std::mutex> hold(mutex_);
        events_ << event;
    }
    mutable std::mutex mutex_;
    QStringList events_;
};
} // namespace

// Compactions asked for together with writes in between, and others set off
// by the dead weight of those writes, on a durable box whose flushes go one
// at a time: a box is compacted once at a time (each copy renamed into place
// before the next is begun), every write is kept in memory and in the file,
// and the file holds the live records alone once the last compaction ends.
TEST_F(DurableFixture, CompactionsAskedTogetherRunOneAtATimeAndLoseNoWrite) {
    auto watch = std::make_shared<CopyWatchLayer>(108);
    auto own = std::make_unique<CrennImpl>();
    own->setFileLayer(watch);
    own->init(home.path());
    auto box = runTask(own->openBox("twice", true));
    DurableModel model;
    for (int n = 0; n < 60; ++n) {
        const QString value = QStringLiteral("first %1").arg(n);
        runTask(box->put(n % 10, CrennValue(value)));
        model[n % 10] = value;
    }
    ASSERT_EQ(box->keystore().deletedEntries(), 50);

    watch->holdFlushes();
    std::vector<std::unique_ptr<DurableRun>> runs;
    std::vector<QCoro::Task<>> tasks;
    const auto start = [&](DurableStep step) {
        model = applyDurableStep(model, step);
        runs.push_back(std::make_unique<DurableRun>());
        tasks.push_back(durableStepTask(box, std::move(step), runs.back().get()));
    };
    start({DurableStep::Compact, {}, {}});
    // The first compaction's copy is made and waits for its flush: writes,
    // another compaction and more writes come in between the copy and its
    // rename. The writes' dead weight passes the rule again, so one of them
    // sets a compaction off once the first has ended.
    ASSERT_TRUE(waitUntil([&] { return watch->events() == QStringList{"copy"} && watch->heldFlushes() > 0; }));
    start({DurableStep::Put, {{1, "between"}}, {}});
    start({DurableStep::Compact, {}, {}});
    for (int n = 0; n < 70; ++n) start({DurableStep::Put, {{n % 10, QStringLiteral("later %1").arg(n)}}, {}});
    start({DurableStep::Delete, {}, {9}});
    const auto allDone = [&] {
        return std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r->done; }) &&
               !box->backend().isCompactionScheduled();
    };
    while (!allDone()) {
        ASSERT_TRUE(waitUntil([&] { return allDone() || watch->heldFlushes() > 0; }));
        watch->releaseOneFlush();
    }
    watch->releaseFlushes();
    for (const auto& run : runs) EXPECT_EQ(run->error, "");

    const QStringList events = watch->events();
    ASSERT_GE(events.size(), 4) << events.join(' ').toStdString();
    for (qsizetype i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i], i % 2 == 0 ? "copy" : "rename") << events.join(' ').toStdString();
    EXPECT_FALSE(watch->exists(home.path() + "/twice.crennc"));

    DurableModel held;
    for (const CrennKey& key : box->keys()) held[key.toInt()] = *box->get(key)->as<QString>();
    EXPECT_EQ(held, model);
    // A last compaction leaves the live frames alone in the file.
    runTask(box->compact());
    qint64 live = 0;
    box->keystore().forEach([&](const FramePtr& f) { live += f->length; });
    EXPECT_EQ(watch->bytes(home.path() + "/twice.crenn").size(), live);
    runTask(box->close());

    auto again = runTask(own->openBox("twice"));
    DurableModel reread;
    for (const CrennKey& key : again->keys()) reread[key.toInt()] = *again->get(key)->as<QString>();
    EXPECT_EQ(reread, model);
    runTask(own->closeAll());
}

// A fixed-seed schedule of puts, deletes, compactions (asked for and set off
// by dead weight) and a clearing on a durable box, stepped flush by flush: a
// power cut, whole or torn, at each point finds every change reported done,
// the running one either whole or not there, and no record half written;
// during a compaction the old or the new file, whole.
TEST_F(DurableFixture, PowerCutsAtEveryStepOfASchedule) {
    auto box = runTask(store->openBox("till", true));
    QRandomGenerator random(78);
    DurableModel model;
    int compactions = 0;
    layer->holdFlushes();
    for (int index = 0; index < 160; ++index) {
        DurableStep step;
        const quint32 pick = random.bounded(100u);
        if (index == 120) step.kind = DurableStep::Clear;
        else if (pick < 8) step.kind = DurableStep::Compact;
        else if (pick < 30) {
            step.kind = DurableStep::Delete;
            for (quint32 n = 1 + random.bounded(2u); n > 0; --n) step.deletes.push_back(random.bounded(12));
        } else {
            step.kind = DurableStep::Put;
            // Distinct keys: the frames of a batch that a cut tears survive
            // one by one, so a key twice in one batch could keep its first value.
            std::set<qint64> keys;
            for (quint32 n = 1 + random.bounded(3u); n > 0; --n) keys.insert(random.bounded(12));
            for (qint64 key : keys)
                step.puts.emplace_back(key, QString("k%1 s%2 ").arg(key).arg(index).repeated(1 + random.bounded(6)));
        }
        const DurableModel after = applyDurableStep(model, step);
        const QString where = QString("step %1").arg(index);
        const int folderFlushesBefore = layer->folderFlushes();
        // One flush at a time waits on the worker: each is let go after the check.
        int held = layer->flushesHeldSoFar();
        DurableRun run;
        auto task = durableStepTask(box, step, &run);
        for (int point = 0;; ++point) {
            ASSERT_TRUE(waitUntil([&] { return run.done || layer->flushesHeldSoFar() > held; })) << where.toStdString();
            if (run.done) break;
            ++held;
            expectAfterCut(model, after, where + QString(", flush %1").arg(point));
            layer->releaseFlushes(true);
        }
        ASSERT_EQ(run.error, "") << where.toStdString();
        // A compaction flushes the folder twice: with the new file's name, and after the rename.
        if (layer->folderFlushes() - folderFlushesBefore >= 2) ++compactions;
        model = after;
        expectAfterCut(model, model, where + ", done");
    }
    EXPECT_GE(compactions, 6) << compactions;
    layer->releaseFlushes();
    runTask(box->close());

    // The whole history, cut torn at the end, opens to the model.
    store.reset();
    layer->powerCut(FaultFileLayer::Cut::Torn);
    CrennImpl reopened;
    reopened.setFileLayer(layer);
    reopened.init(home.path());
    auto back = runTask(reopened.openBox("till"));
    DurableModel found;
    for (const CrennKey& key : back->keys()) found[key.toInt()] = *back->get(key)->as<QString>();
    EXPECT_EQ(found, model);
    runTask(reopened.closeAll());
}

// On the real file system: a durable box writes, compacts, clears and
// reopens with the same contents as any box.
TEST(CrennDurableFiles, ADurableBoxOnDiskKeepsItsRecords) {
    QTemporaryDir dir;
    {
        CrennImpl store;
        store.init(dir.path());
        auto box = runTask(store.openBox("disk", true));
        for (int i = 0; i < 80; ++i) runTask(box->put(i % 4, CrennValue(QString("value %1").arg(i))));
        runTask(box->compact());
        EXPECT_EQ(QFileInfo(dir.path() + "/disk.crenn").size(), box->backend().writeOffset());
        runTask(box->put(9, CrennValue("nine")));
        runTask(box->close());
    }
    CrennImpl store;
    store.init(dir.path());
    auto box = runTask(store.openBox("disk", true));
    EXPECT_EQ(box->length(), 5);
    EXPECT_EQ(box->get(3)->as<QString>(), "value 79");
    EXPECT_EQ(box->get(9)->as<QString>(), "nine");
    EXPECT_EQ(runTask(box->clear()), 5);
    runTask(box->close());
    EXPECT_EQ(QFileInfo(dir.path() + "/disk.crenn").size(), 0);
}

} // namespace
