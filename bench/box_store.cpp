// Box store figures: put of one small record, put of a 100-record batch, get,
// open of a box of 10,000, 100,000 and 1,000,000 records of 20 fields (in this
// process, warm, and as the first thing a fresh child process does) and the
// compaction of 100,000, against the raw append of the same bytes and the same
// workload on SQLite (WAL, one transaction per batch). A durable put (flushed
// to the device before it is done) beside the plain one and beside SQLite's
// durable commit (WAL with synchronous=FULL, which flushes at each commit;
// its NORMAL does not), and 100 durable puts started together, which share
// their flushes. Ratios are printed at the end, of medians: the benchmarks
// they compare run in repetitions, and each ratio divides the medians of the
// repetitions' times per iteration.
#include "bench_support.h"
#include "crenn/binary_writer.h"
#include "crenn/crc32.h"
#include "crenn/crenn.h"
#include "crenn/file_layer.h"

#include "platform/process_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sqlite3.h>

namespace {

// A small record: the kind of a cart line.
struct Small {
    QString name;
    double price = 0;
    qint64 qty = 0;
};
// Stores a record as a count byte followed by that many pairs of a field number and a value. The
// numbers 0, 1 and 2 stand for name, price and qty in both methods, so a change in one needs the
// same change in the other.
class SmallAdapter : public TypeAdapterOf<Small> {
public:
    int typeId() const override { return 1; }
    // A field absent from the bytes keeps the default of Small, and a value that does not convert
    // to the field's type becomes an empty text or 0.
    Small readValue(BinaryReader& r) const override {
        Small s;
        const int n = r.readByte();
        for (int i = 0; i < n; ++i) {
            switch (r.readByte()) {
            case 0: s.name = r.read().as<QString>().value_or(QString()); break;
            case 1: s.price = r.read().as<double>().value_or(0); break;
            case 2: s.qty = r.read().as<qint64>().value_or(0); break;
            // The value of an unknown field is still read: left in place, its first byte would be
            // taken as the next field number.
            default: r.read();
            }
        }
        return s;
    }
    void writeValue(BinaryWriter& w, const Small& s) const override {
        // The count must equal the pairs written below, since readValue loops exactly that often.
        w.writeByte(3);
        w.writeByte(0);
        w.write(s.name);
        w.writeByte(1);
        w.write(s.price);
        w.writeByte(2);
        w.write(s.qty);
    }
};

// A wide record: 10 texts and 10 numbers, as a catalogue item.
struct Wide {
    // Fields 0 to 9 in the stored form; the numbers follow as fields 10 to 19.
    QString texts[10];
    double numbers[10] = {};
};
// The same layout of count, field number and value as SmallAdapter, with the array index worked
// out from the field number. Its type id must differ from SmallAdapter's, as both are registered
// on the same store.
class WideAdapter : public TypeAdapterOf<Wide> {
public:
    int typeId() const override { return 2; }
    Wide readValue(BinaryReader& r) const override {
        Wide w;
        const int n = r.readByte();
        for (int i = 0; i < n; ++i) {
            const int field = r.readByte();
            // The ranges pick the array: field 7 goes to texts[7], field 12 to numbers[2], and 20
            // or more is read and dropped to keep the reader in step.
            if (field < 10) w.texts[field] = r.read().as<QString>().value_or(QString());
            else if (field < 20) w.numbers[field - 10] = r.read().as<double>().value_or(0);
            else r.read();
        }
        return w;
    }
    void writeValue(BinaryWriter& out, const Wide& w) const override {
        out.writeByte(20);
        for (int i = 0; i < 10; ++i) {
            out.writeByte(i);
            out.write(w.texts[i]);
        }
        for (int i = 0; i < 10; ++i) {
            out.writeByte(10 + i);
            out.write(w.numbers[i]);
        }
    }
};

// The content follows from i alone, so the box and the SQLite benchmarks store equal records. For
// i = 9 it is "Item 9", price 12.5 + 2 = 14.5 and qty 4.
Small smallRecord(qint64 i) { return Small{QStringLiteral("Item %1").arg(i), 12.5 + double(i % 7), i % 5}; }
// Odd text fields are Arabic and even ones Latin, so encoding and decoding meet both one-byte and
// multi-byte characters in UTF-8. Number f of record i is i / 4 + f: for i = 4 and f = 3 it is 4.
Wide wideRecord(qint64 i) {
    Wide w;
    for (int f = 0; f < 10; ++f)
        w.texts[f] = f % 2 ? QStringLiteral("منتج %1-%2").arg(i).arg(f) : QStringLiteral("Product %1-%2").arg(i).arg(f);
    for (int f = 0; f < 10; ++f) w.numbers[f] = double(i) * 0.25 + f;
    return w;
}

constexpr int kWideCount = 100000;
constexpr int kGetCount = 10000;
// Must stay a multiple of 100: the batch benchmarks advance their key by 100 and test for an exact
// multiple of this window, which they reach after 1,000 batches.
constexpr int kPutWindow = 100000;
// Repetitions of each benchmark a ratio compares: its figure is their median.
constexpr int kRepeats = 5;

// The folder shared by the benchmarks of one process. Boxes and databases stay in it between
// benchmark functions, so a function either empties what it finds or reuses it on purpose.
struct Env {
    QTemporaryDir dir;
    QString home() const { return dir.path(); }
    // Makes a new store on the same folder at each call, with the caller as its owner. The
    // adapters are registered here, before a caller can open a box of their types.
    std::unique_ptr<CrennImpl> store() const {
        auto s = std::make_unique<CrennImpl>();
        s->init(home());
        s->registerAdapter(std::make_shared<SmallAdapter>());
        s->registerAdapter(std::make_shared<WideAdapter>());
        return s;
    }
};
Env& env() {
    // Built at the first call, not at program start: a child started with --first-open does not
    // call this and so makes no temporary folder. The folder is removed with its contents when the
    // static is destroyed at exit.
    static Env e;
    return e;
}

// ---------- box store ----------

void BM_RawAppendOfOnePutsBytes(benchmark::State& state) {
    auto store = env().store();
    BinaryWriter w(store.get());
    // The put is encoded once, ahead of the loop, so the timed part holds the file work and not
    // the making of the record.
    const qint64 length = w.writeFrame(*Frame::put(CrennKey(1), CrennValue::of(smallRecord(1))));
    QFile file(env().home() + "/raw.bin");
    // Unbuffered sends each write straight to the system; with QFile's own buffer many small
    // writes would be gathered into one. Truncate starts each run on an empty file.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    for (auto _ : state) {
        // The same work a put does on the file: place the handle, write once.
        file.seek(file.size());
        benchmark::DoNotOptimize(file.write(w.toBytes().data(), length));
    }
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_RawAppendOfOnePutsBytes)->Repetitions(kRepeats);

void BM_CrennPutOne(benchmark::State& state) {
    auto store = env().store();
    auto box = await(store->openBox<Small>("put_one"));
    // The library calls this function several times, for its trial runs and the repetitions, and
    // the box file outlives each call. Clearing it gives every call the same empty start.
    await(box->clear());
    qint64 i = 0;
    for (auto _ : state) {
        // The key is new within the run, so each put adds a record and none replaces an older one.
        await(box->put(CrennKey(i), smallRecord(i)));
        if (++i % kPutWindow == 0) { // a box holds at most kPutWindow records here
            state.PauseTiming();
            await(box->clear());
            state.ResumeTiming();
        }
    }
    await(box->close());
}
BENCHMARK(BM_CrennPutOne)->Repetitions(kRepeats);

// The real file system, with its flushes to the device counted.
class FlushCountingLayer : public FileLayer {
public:
    // Atomic, so that a flush made on another thread can be counted while the benchmark reads the
    // figure. Open handles point at this member, so the layer must outlive them.
    std::atomic<int> flushes{0};

    // Wraps the handle the real layer opens, so later flushes of that file pass through Counted.
    // When the real open gives null, null is returned and failure holds whatever the real layer
    // put there.
    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override {
        auto file = real_->open(path, mode, failure);
        return file ? std::make_shared<Counted>(std::move(file), &flushes) : nullptr;
    }
    bool exists(const QString& path) override { return real_->exists(path); }
    bool rename(const QString& from, const QString& to, FileFailure* failure) override {
        return real_->rename(from, to, failure);
    }
    bool remove(const QString& path, FileFailure* failure) override { return real_->remove(path, failure); }
    // Passed on without counting: flushes covers the data of files, not folders.
    bool flushFolder(const QString& folder, FileFailure* failure) override {
        return real_->flushFolder(folder, failure);
    }

private:
    // Forwards each call to the handle it wraps and adds to the layer's count on flushData alone,
    // so the box runs on the real file with its behaviour unchanged.
    class Counted : public FileHandle {
    public:
        Counted(std::shared_ptr<FileHandle> file, std::atomic<int>* count) : file_(std::move(file)), count_(count) {}
        QString path() const override { return file_->path(); }
        qint64 size() override { return file_->size(); }
        qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) override {
            return file_->read(offset, into, n, failure);
        }
        bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) override {
            return file_->write(offset, bytes, n, failure);
        }
        bool truncate(qint64 size, FileFailure* failure) override { return file_->truncate(size, failure); }
        bool flushData(FileFailure* failure) override {
            // Counted before the call, so a flush that fails is counted too.
            ++*count_;
            return file_->flushData(failure);
        }

    private:
        std::shared_ptr<FileHandle> file_;
        // Borrowed from the FlushCountingLayer that opened the file, not owned.
        std::atomic<int>* count_;
    };
    std::shared_ptr<FileLayer> real_ = FileLayer::real();
};

// An offline order record is written as one put into a durable box: the
// same small record, flushed to the device before the put is done.
void BM_CrennPutOneDurable(benchmark::State& state) {
    auto store = env().store();
    // The second argument makes the box durable. The loop below is otherwise that of
    // BM_CrennPutOne, so the ratio of the two shows what the flush costs.
    auto box = await(store->openBox<Small>("put_one_durable", true));
    await(box->clear());
    qint64 i = 0;
    for (auto _ : state) {
        await(box->put(CrennKey(i), smallRecord(i)));
        if (++i % kPutWindow == 0) {
            state.PauseTiming();
            await(box->clear());
            state.ResumeTiming();
        }
    }
    await(box->close());
}
BENCHMARK(BM_CrennPutOneDurable)->Unit(benchmark::kMicrosecond)->Repetitions(kRepeats);

// Starts count puts with the keys from first on, then waits for them: first = 200 and count = 100
// give the keys 200 to 299. The box is taken by value, so the coroutine's own copy of the pointer
// keeps it alive while puts are under way.
QCoro::Task<> putsTogether(std::shared_ptr<BoxImpl<Small>> box, qint64 first, int count) {
    std::vector<QCoro::Task<>> puts;
    puts.reserve(size_t(count));
    // A QCoro task runs from its creation up to its first suspension, so the puts are all started
    // here before one is awaited. Awaiting each inside this loop would run them one after another,
    // with no flush to share.
    for (int k = 0; k < count; ++k) puts.push_back(box->put(CrennKey(first + k), smallRecord(first + k)));
    for (auto& put : puts) co_await std::move(put);
}

// 100 puts started together on one durable box: they share their flushes,
// far fewer than one each ("flushes" per 100 puts).
void BM_CrennDurable100PutsTogether(benchmark::State& state) {
    auto layer = std::make_shared<FlushCountingLayer>();
    auto store = env().store();
    // Set before the box is opened, so that its file is opened through the counting layer.
    store->setFileLayer(layer);
    auto box = await(store->openBox<Small>("put_together", true));
    await(box->clear());
    qint64 i = 0;
    // Read after the open and the first clear, which leaves their flushes out of the figure.
    const int before = layer->flushes;
    for (auto _ : state) {
        await(putsTogether(box, i, 100));
        i += 100;
        if (i % kPutWindow == 0) {
            state.PauseTiming();
            await(box->clear());
            state.ResumeTiming();
        }
    }
    // An iteration is 100 puts, so 12 flushes over 4 iterations show as 3 per 100 puts.
    state.counters["flushes"] = double(layer->flushes - before) / double(state.iterations());
    await(box->close());
}
BENCHMARK(BM_CrennDurable100PutsTogether)->Unit(benchmark::kMillisecond);

void BM_CrennPutBatch100(benchmark::State& state) {
    auto store = env().store();
    auto box = await(store->openBox<Small>("put_batch"));
    await(box->clear());
    qint64 i = 0;
    for (auto _ : state) {
        // The batch is built inside the timed loop because BM_SqlitePutBatch100 also makes its
        // records there: both figures carry that cost.
        std::vector<std::pair<CrennKey, Small>> batch;
        batch.reserve(100);
        // i runs on across batches while k restarts, so the third batch holds the keys 200 to 299
        // and no key repeats within a run.
        for (int k = 0; k < 100; ++k, ++i) batch.emplace_back(CrennKey(i), smallRecord(i));
        await(box->putAll(std::move(batch)));
        if (i % kPutWindow == 0) {
            state.PauseTiming();
            await(box->clear());
            state.ResumeTiming();
        }
    }
    await(box->close());
}
BENCHMARK(BM_CrennPutBatch100)->Repetitions(kRepeats);

void BM_CrennGet(benchmark::State& state) {
    auto store = env().store();
    auto box = await(store->openBox<Small>("get"));
    // The box stays in the shared folder, so the first call fills it and later calls find it full.
    // A refill writes the same keys again and cannot take the box past kGetCount.
    if (box->length() != kGetCount) {
        std::vector<std::pair<CrennKey, Small>> all;
        for (int k = 0; k < kGetCount; ++k) all.emplace_back(CrennKey(k), smallRecord(k));
        await(box->putAll(std::move(all)));
    }
    quint32 x = 12345;
    for (auto _ : state) {
        // A fixed pseudo-random sequence, wrapping at 32 bits: the first x is 3554416254, which
        // asks for key 6254. BM_SqliteGet uses the same seed and formula, so both stores look up
        // the same keys in the same order, and each key exists.
        x = x * 1103515245u + 12345u;
        benchmark::DoNotOptimize(box->get(CrennKey(qint64(x % kGetCount))));
    }
    await(box->close());
}
BENCHMARK(BM_CrennGet)->Repetitions(kRepeats);

// The child process builds the name from the count it is given, so it opens the box its parent
// wrote: 10000 gives "wide10000".
QString wideBoxName(qint64 count) { return QStringLiteral("wide%1").arg(count); }

// The box of count wide records, written once per run of this program.
void ensureWideBox(qint64 count = kWideCount) {
    const QString path = env().home() + "/" + wideBoxName(count) + ".crenn";
    if (QFile::exists(path)) return;
    auto store = env().store();
    auto box = await(store->openBox<Wide>(wideBoxName(count)));
    // Written in batches of 1,000, so that a million records are not held in one vector. The last
    // batch is cut to what remains: 2,500 records go as 1,000, 1,000 and 500.
    for (qint64 start = 0; start < count; start += 1000) {
        std::vector<std::pair<CrennKey, Wide>> batch;
        for (qint64 k = start; k < std::min(count, start + 1000); ++k) batch.emplace_back(CrennKey(k), wideRecord(k));
        await(box->putAll(std::move(batch)));
    }
    // Closed because the callers open the same box through another store or in another process.
    await(box->close());
}

// In this process, again and again: a warm heap and the file's pages cached.
void BM_CrennOpenWideWarm(benchmark::State& state) {
    const qint64 count = state.range(0);
    ensureWideBox(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = env().store(); // one per process in the app: not part of an open
        state.ResumeTiming();
        auto box = await(store->openBox<Wide>(wideBoxName(count)));
        // An open that read fewer records would look fast, so it is reported as an error, and
        // RatioReporter leaves such runs out.
        if (box->length() != count) state.SkipWithError("the box is not read whole");
        state.PauseTiming();
        await(box->close());
        store.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFile(env().home() + "/" + wideBoxName(count) + ".crenn").size()) / 1e6;
}
// The fixed iteration count becomes part of the benchmark's name, as "/iterations:10", and main
// looks the result up by that name. Change the two together.
BENCHMARK(BM_CrennOpenWideWarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(BM_CrennOpenWideWarm)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One open as the first thing of a fresh process (this program, started
// again with --first-open): the store made, its adapters registered, then the
// open timed. Prints "<milliseconds> <processor milliseconds> <resident growth
// in bytes>".
int firstOpenChild(const QString& home, qint64 count) {
    auto store = std::make_unique<CrennImpl>();
    store->init(home);
    store->registerAdapter(std::make_shared<SmallAdapter>());
    store->registerAdapter(std::make_shared<WideAdapter>());
    // Taken once the store is ready, so the growth is that of the open alone. It is read again
    // while the box is still held, and so includes the records in memory.
    const qint64 before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    // Processor time of the whole process, not of this thread: if the open works on several
    // threads, this figure can exceed the wall time.
    const std::clock_t cpu = std::clock();
    auto box = await(store->openBox<Wide>(wideBoxName(count)));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("%.3f %.3f %lld\n", ms, cpuMs, static_cast<long long>(residentBytes() - before));
    std::fflush(stdout);
    // A box with the wrong number of records ends the child with 3, which the parent takes as a
    // failed open whatever was printed.
    return box->length() == count ? 0 : 3;
}

// One child per repetition; an iteration's time is the child's own figure
// (not its start-up), and the counters are the medians.
void BM_CrennOpenWideFirst(benchmark::State& state) {
    const qint64 count = state.range(0);
    ensureWideBox(count);
    std::vector<double> times, cpuTimes, growths;
    for (auto _ : state) {
        QProcess child;
        // The program's own name and these three arguments make the four that main tests for. The
        // folder is passed on because the child must open the box its parent wrote, not one of its
        // own.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--first-open"), env().home(), QString::number(count)});
        double ms = 0, cpuMs = 0;
        long long growth = 0;
        // Checked in this order: the child must end within five minutes, exit with 0 and print
        // three readable figures. The output is not read unless the first two hold.
        if (!child.waitForFinished(300000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lld", &ms, &cpuMs, &growth) != 3) {
            state.SkipWithError("the child open failed");
            break;
        }
        // The library wants seconds here: a child's 85 ms is passed as 0.085. UseManualTime makes
        // this the reported time, in place of the loop's own, which would include starting the
        // process.
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        cpuTimes.push_back(cpuMs);
        growths.push_back(double(growth));
    }
    // Sorts its own copy, so the caller's list keeps its order. Of 7 values it takes index 3, the
    // fourth smallest; with no values, as when the first child failed, it gives 0.
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto minimum = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
    state.counters["min_ms"] = minimum(times);
    state.counters["median_ms"] = median(times);
    state.counters["median_cpu_ms"] = median(cpuTimes);
    state.counters["resident_MB"] = median(growths) / 1e6;
}
BENCHMARK(BM_CrennOpenWideFirst)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_CrennOpenWideFirst)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CrennCompact100kWide(benchmark::State& state) {
    ensureWideBox();
    const QString path = env().home() + "/" + wideBoxName(kWideCount) + ".crenn";
    // The work is done on a copy, so the box the open benchmarks read is left as it was and each
    // iteration compacts the same content.
    const QString copy = env().home() + "/wide_c.crenn";
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the copy of the iteration before has
        // to go first.
        QFile::remove(copy);
        QFile::copy(path, copy);
        auto store = env().store();
        auto box = await(store->openBox<Wide>("wide_c"));
        // 10 % dead weight: below the automatic rule, so compact() does the work here.
        std::vector<std::pair<CrennKey, Wide>> batch;
        // Replaces every tenth record, 10,000 of the 100,000, by the content of its neighbour,
        // which leaves the older versions as dead weight in the file.
        for (int k = 0; k < kWideCount; k += 10) batch.emplace_back(CrennKey(k), wideRecord(k + 1));
        await(box->putAll(std::move(batch)));
        state.ResumeTiming();
        await(box->compact());
        state.PauseTiming();
        await(box->close());
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CrennCompact100kWide)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_Crc32Of1MB(benchmark::State& state) {
    std::vector<uint8_t> bytes(1 << 20);
    // The factor is odd, so the bytes run through all 256 values before they repeat: index 2 gives
    // 262 - 256 = 6.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131);
    for (auto _ : state) benchmark::DoNotOptimize(Crc32::compute(bytes.data(), 0, bytes.size()));
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}
BENCHMARK(BM_Crc32Of1MB);

// ---------- SQLite, the same workload ----------

struct Db {
    // Owned by this struct: opened in the constructor and closed in the destructor.
    sqlite3* db = nullptr;
    // durable: every commit flushed to the device (synchronous=FULL).
    explicit Db(const QString& path, bool durable = false) {
        sqlite3_open(path.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        // The synchronous setting belongs to the connection and is not kept in the file, unlike
        // the WAL mode, so it is set at each open.
        exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    }
    // SQLite refuses to close a connection with statements still open, so each statement must be
    // finalized before its Db goes out of scope.
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and ends it with sqlite3_finalize.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
};

// Runs one insert with a statement prepared for the four columns of small, then resets it so the
// same statement serves the next record without being parsed again. Whether that is a transaction
// of its own depends on the caller having sent BEGIN.
void bindSmall(sqlite3_stmt* s, qint64 key, const Small& r) {
    const QByteArray name = r.name.toUtf8();
    sqlite3_bind_int64(s, 1, key);
    // SQLITE_TRANSIENT makes SQLite copy the text. The binding stays on the statement after the
    // reset, while name ends with this function.
    sqlite3_bind_text(s, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 3, r.price);
    sqlite3_bind_int64(s, 4, r.qty);
    sqlite3_step(s);
    sqlite3_reset(s);
}

// Removes an earlier file of that name, so each call starts on an empty table, as clear() does for
// the boxes.
std::unique_ptr<Db> smallDb(const char* name, bool durable = false) {
    QFile::remove(env().home() + "/" + name);
    auto db = std::make_unique<Db>(env().home() + "/" + name, durable);
    // An INTEGER PRIMARY KEY is SQLite's own row id, so a lookup by k goes straight to the table
    // with no second index.
    db->exec("CREATE TABLE IF NOT EXISTS small(k INTEGER PRIMARY KEY, name TEXT, price REAL, qty INTEGER)");
    return db;
}

void BM_SqlitePutOne(benchmark::State& state) {
    auto db = smallDb("put_one.db");
    sqlite3_stmt* s = db->prepare("INSERT OR REPLACE INTO small VALUES(?,?,?,?)");
    qint64 i = 0;
    for (auto _ : state) {
        bindSmall(s, i, smallRecord(i)); // autocommit: one transaction per put
        if (++i % kPutWindow == 0) {
            state.PauseTiming();
            // Keeps the table to the same window as the box, outside the timed part.
            db->exec("DELETE FROM small");
            state.ResumeTiming();
        }
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_SqlitePutOne)->Repetitions(kRepeats);

// SQLite's durable put: WAL with every commit flushed to the device, the
// same promise the durable box put gives.
void BM_SqlitePutOneDurable(benchmark::State& state) {
    auto db = smallDb("put_one_durable.db", true);
    sqlite3_stmt* s = db->prepare("INSERT OR REPLACE INTO small VALUES(?,?,?,?)");
    qint64 i = 0;
    for (auto _ : state) {
        bindSmall(s, i, smallRecord(i)); // autocommit: one flushed transaction per put
        if (++i % kPutWindow == 0) {
            state.PauseTiming();
            db->exec("DELETE FROM small");
            state.ResumeTiming();
        }
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_SqlitePutOneDurable)->Unit(benchmark::kMicrosecond)->Repetitions(kRepeats);

void BM_SqlitePutBatch100(benchmark::State& state) {
    auto db = smallDb("put_batch.db");
    sqlite3_stmt* s = db->prepare("INSERT OR REPLACE INTO small VALUES(?,?,?,?)");
    qint64 i = 0;
    for (auto _ : state) {
        // One transaction around the 100 inserts, the counterpart of a single putAll.
        db->exec("BEGIN");
        for (int k = 0; k < 100; ++k, ++i) bindSmall(s, i, smallRecord(i));
        db->exec("COMMIT");
        if (i % kPutWindow == 0) {
            state.PauseTiming();
            db->exec("DELETE FROM small");
            state.ResumeTiming();
        }
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_SqlitePutBatch100)->Repetitions(kRepeats);

void BM_SqliteGet(benchmark::State& state) {
    auto db = smallDb("get.db");
    sqlite3_stmt* ins = db->prepare("INSERT OR REPLACE INTO small VALUES(?,?,?,?)");
    db->exec("BEGIN");
    for (int k = 0; k < kGetCount; ++k) bindSmall(ins, k, smallRecord(k));
    db->exec("COMMIT");
    sqlite3_finalize(ins);
    sqlite3_stmt* s = db->prepare("SELECT name, price, qty FROM small WHERE k=?");
    quint32 x = 12345;
    for (auto _ : state) {
        x = x * 1103515245u + 12345u;
        sqlite3_bind_int64(s, 1, qint64(x % kGetCount));
        // The row is turned into a Small with its own QString, so the figure includes making the
        // record and not just finding the row.
        std::optional<Small> r;
        if (sqlite3_step(s) == SQLITE_ROW) {
            r.emplace();
            // The column's bytes belong to the statement and are gone after the reset below, so
            // they are copied into the QString first.
            r->name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                        sqlite3_column_bytes(s, 0));
            r->price = sqlite3_column_double(s, 1);
            r->qty = sqlite3_column_int64(s, 2);
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(r);
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_SqliteGet)->Repetitions(kRepeats);

void ensureWideDb() {
    const QString path = env().home() + "/wide.db";
    if (QFile::exists(path)) return;
    Db db(path);
    QString columns = "k INTEGER PRIMARY KEY";
    // Gives t0 to t9 and then n0 to n9, 21 columns with the key. The insert below and the column
    // numbers in BM_SqliteLoad100kWide rely on this order.
    for (int f = 0; f < 10; ++f) columns += QString(", t%1 TEXT").arg(f);
    for (int f = 0; f < 10; ++f) columns += QString(", n%1 REAL").arg(f);
    db.exec(("CREATE TABLE wide(" + columns + ")").toUtf8().constData());
    sqlite3_stmt* s = db.prepare("INSERT INTO wide VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    db.exec("BEGIN");
    for (int k = 0; k < kWideCount; ++k) {
        const Wide w = wideRecord(k);
        sqlite3_bind_int64(s, 1, k);
        for (int f = 0; f < 10; ++f) {
            const QByteArray t = w.texts[f].toUtf8();
            sqlite3_bind_text(s, 2 + f, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        // Parameters count from 1: the key is 1, the texts are 2 to 11 and the numbers 12 to 21.
        // Result columns count from 0, so the load reads the same numbers from 11 on.
        for (int f = 0; f < 10; ++f) sqlite3_bind_double(s, 12 + f, w.numbers[f]);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    db.exec("COMMIT");
    sqlite3_finalize(s);
}

// What an open of a box does: every record read into memory.
void BM_SqliteLoad100kWide(benchmark::State& state) {
    ensureWideDb();
    for (auto _ : state) {
        // Opened anew in each iteration, so SQLite's page cache starts empty and opening the
        // database is part of the time.
        Db db(env().home() + "/wide.db");
        sqlite3_stmt* s = db.prepare("SELECT * FROM wide ORDER BY k");
        std::map<qint64, Wide> all;
        while (sqlite3_step(s) == SQLITE_ROW) {
            Wide w;
            for (int f = 0; f < 10; ++f)
                w.texts[f] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1 + f)),
                                               sqlite3_column_bytes(s, 1 + f));
            for (int f = 0; f < 10; ++f) w.numbers[f] = sqlite3_column_double(s, 11 + f);
            // The rows come in key order, so the end is the right hint and each insert skips the
            // search through the map.
            all.emplace_hint(all.end(), sqlite3_column_int64(s, 0), std::move(w));
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(all.size());
    }
}
BENCHMARK(BM_SqliteLoad100kWide)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_SqliteVacuum100kWide(benchmark::State& state) {
    ensureWideDb();
    for (auto _ : state) {
        // Opening and closing the connection are inside the timed loop here, together with the
        // VACUUM.
        Db db(env().home() + "/wide.db");
        db.exec("VACUUM");
    }
}
BENCHMARK(BM_SqliteVacuum100kWide)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// Keeps each benchmark's real time per iteration (ns) for the ratios: the
// median of its repetitions when it runs in repetitions, else its one run's.
// Keyed by the name without its "/repeats:N".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    // Collects the figures first and then hands the runs to the console reporter, so the printed
    // table is the library's usual one.
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& r : reports) {
            // Leaves out failed runs, and those without iterations, by which the next line
            // divides.
            if (r.iterations <= 0 || r.error_occurred) continue;
            // The accumulated time is in seconds over the whole run: 0.5 s in 1,000 iterations is
            // 500,000 ns each.
            const double perIteration = r.real_accumulated_time * 1e9 / double(r.iterations);
            // run_name is the name without the "_median" ending of an aggregate, so a median and a
            // single run are kept under the same kind of key.
            const std::string key = withoutRepeats(r.run_name.str());
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") ns[key] = perIteration;
            } else if (r.repetitions <= 1) {
                ns[key] = perIteration;
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

private:
    // Cuts from "/repeats:" to the next slash or the end: "A/iterations:10/repeats:3" becomes
    // "A/iterations:10", and "A/repeats:5/manual_time" becomes "A/manual_time".
    static std::string withoutRepeats(std::string name) {
        const size_t at = name.find("/repeats:");
        if (at == std::string::npos) return name;
        const size_t end = name.find('/', at + 1);
        return name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Comes before the child branch too, since await drives the application's event loop there as
    // well.
    QCoreApplication app(argc, argv);
    // Tested before the library sees the arguments, so a child does its one open and leaves
    // without running a benchmark.
    if (argc == 4 && std::strcmp(argv[1], "--first-open") == 0)
        return firstOpenChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints a / b: 200 ns against 100 ns shows 2.00. A pair with a missing figure is passed over
    // without a message, as when a filter on the command line left one of them out.
    auto ratio = [&](const char* a, const char* b) {
        auto x = reporter.ns.find(a), y = reporter.ns.find(b);
        if (x == reporter.ns.end() || y == reporter.ns.end()) return;
        std::printf("%-40s / %-40s = %6.2f\n", a, b, x->second / y->second);
    };
    std::printf("\nRatios of medians (below 1 means the box store is faster):\n");
    ratio("BM_CrennPutOne", "BM_RawAppendOfOnePutsBytes");
    // Both sides are the box store here, so this ratio is the price of the flush and not a
    // comparison with SQLite.
    ratio("BM_CrennPutOneDurable", "BM_CrennPutOne");
    ratio("BM_CrennPutOneDurable", "BM_SqlitePutOneDurable");
    ratio("BM_SqlitePutOneDurable", "BM_SqlitePutOne");
    ratio("BM_CrennPutOne", "BM_SqlitePutOne");
    ratio("BM_CrennPutBatch100", "BM_SqlitePutBatch100");
    ratio("BM_CrennGet", "BM_SqliteGet");
    // The keys must match the registered names to the letter: the argument, then "/iterations:N",
    // then "/manual_time" where it is used, with the repetitions left out.
    ratio("BM_CrennOpenWideWarm/100000/iterations:10", "BM_SqliteLoad100kWide/iterations:10");
    ratio("BM_CrennCompact100kWide/iterations:5", "BM_SqliteVacuum100kWide/iterations:5");
    std::printf("\nOpen of 1,000,000 wide records against 100,000 (linear: 10, target < 11):\n");
    ratio("BM_CrennOpenWideWarm/1000000/iterations:3", "BM_CrennOpenWideWarm/100000/iterations:10");
    ratio("BM_CrennOpenWideFirst/1000000/iterations:3/manual_time",
          "BM_CrennOpenWideFirst/100000/iterations:7/manual_time");
    auto open = reporter.ns.find("BM_CrennOpenWideWarm/100000/iterations:10");
    // Shown when that benchmark ran, with nanoseconds turned into milliseconds: 120,000,000 prints
    // as 120.0. The target is printed beside it and does not change the exit code.
    if (open != reporter.ns.end())
        std::printf("Warm open of 100,000 wide records: %.1f ms (target < 150 ms)\n", open->second / 1e6);
    auto first = reporter.ns.find("BM_CrennOpenWideFirst/100000/iterations:7/manual_time");
    if (first != reporter.ns.end())
        std::printf("First open of 100,000 wide records: %.1f ms (target < 300 ms)\n", first->second / 1e6);
    benchmark::Shutdown();
    return 0;
}
