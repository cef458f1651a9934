// Catalogue figures: 20,000 items in the backend's grouped shape (the demo
// restaurant's items repeated with ids, names, barcodes and pictures of their
// own), decoded from the reply's JSON text, from the reply's bytes as the REST
// client receives them, and read back from a freshly opened "product_list".
//
// The warm cases repeat the load in this process. The first-load cases time
// what a cashier waits for after starting the till: each repetition runs in a
// fresh child process (this program, started again with --first-load), whose
// memory has not been grown by earlier loads or by the benchmark's own input.
// The child also reports the memory of one load: records_MB is the peak
// resident memory during the load above the resident memory before it (what
// the load needs at its height, the decoding's passing buffers included), and
// held_MB what stays resident after it once freed memory is handed back (the
// records the till keeps).
#include "bench_budget.h"
#include "bench_support.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "crenn/crenn.h"
#include "large_catalogue.h"
#include "modules/sales/models/catalogue_stream.h"
#include "modules/sales/models/product_list.h"
#include "platform/process_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <cstring>

namespace {

constexpr int kItems = 20000;
constexpr int kGroups = 40;

const QString& text() {
    static const QString t = wire::dump(large_catalogue::groups(large_catalogue::demoMasters(), kItems, kGroups));
    return t;
}

// The whole reply as the backend writes it.
const QByteArray& replyBytes() {
    static const QByteArray bytes = large_catalogue::replyBytes(large_catalogue::demoMasters(), kItems, kGroups);
    return bytes;
}

// The groups of a catalogue reply, from the bytes the REST client received,
// as the sales controller reads them: straight from the bytes, or decoded
// whole when the direct reading leaves them.
QList<ProductResponseModel> groupsFromReply(const QByteArray& bytes) {
    Json envelope;
    if (auto groups = productsFromReplyBytes(bytes, envelope)) return std::move(*groups);
    const std::optional<Json> reply = DioServices::decodeReply(bytes);
    QList<ProductResponseModel> groups;
    if (!reply) return groups;
    for (const Json& g : (*reply)["data"]) groups.append(ProductResponseModel::fromJson(g));
    return groups;
}

void BM_CatalogueFromJson(benchmark::State& state) {
    text(); // built once, outside the timed loop
    for (auto _ : state) {
        auto groups = productsFromJson(text());
        benchmark::DoNotOptimize(groups);
    }
    state.counters["items"] = kItems;
    state.counters["utf8_MB"] = double(text().toUtf8().size()) / 1e6;
}
BENCHMARK(BM_CatalogueFromJson)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CatalogueFromBytes(benchmark::State& state) {
    replyBytes(); // built once, outside the timed loop
    for (auto _ : state) {
        auto groups = groupsFromReply(replyBytes());
        if (groups.size() != kGroups) state.SkipWithError("catalogue not read");
        benchmark::DoNotOptimize(groups);
    }
    state.counters["items"] = kItems;
    state.counters["reply_MB"] = double(replyBytes().size()) / 1e6;
}
BENCHMARK(BM_CatalogueFromBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The processor time of this thread, in milliseconds: what a decode costs
// on its one core, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The groups of the reply fed to the catalogue's streamed reader in the
// pieces the REST client hands over (256 KB at most), as the till reads a
// catalogue reply as it arrives.
std::optional<QList<ProductResponseModel>> groupsStreamed(const QByteArray& bytes, CatalogueReplyStream::Reading reading) {
    constexpr qsizetype kPiece = 256 * 1024;
    CatalogueReplyStream stream(CatalogueReplyStream::Shape::Grouped, DioServices::maxReplyBytes(), reading);
    for (qsizetype at = 0; at < bytes.size(); at += kPiece)
        if (!stream.take(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at)))) return std::nullopt;
    stream.end(true);
    return std::move(stream.groups);
}

// The same bytes decoded on this one thread, one way after the other in
// each iteration: whole (the reply held and read at once), streamed (as the
// till reads it as it arrives) and streamed with its lists of items followed
// byte by byte (the way the streamed reading goes on after a part that does
// not read plainly). The ratio of the streamed reading's processor time to
// the whole one's is the price of reading as the reply arrives: at most 1.0.
void BM_CatalogueStreamedAgainstWhole(benchmark::State& state) {
    replyBytes(); // built once, outside the timed loop
    std::vector<double> whole, streamed, byteByByte;
    auto timed = [&](std::vector<double>& into, auto read) {
        const double start = threadCpuMs();
        read();
        into.push_back(threadCpuMs() - start);
    };
    for (auto _ : state) {
        timed(whole, [&] {
            auto groups = groupsFromReply(replyBytes());
            if (groups.size() != kGroups) state.SkipWithError("catalogue not read whole");
            benchmark::DoNotOptimize(groups);
        });
        for (auto [into, reading] : {std::pair(&streamed, CatalogueReplyStream::Reading::Runs),
                                     std::pair(&byteByByte, CatalogueReplyStream::Reading::ByteByByte)})
            timed(*into, [&] {
                auto groups = groupsStreamed(replyBytes(), reading);
                if (!groups || groups->size() != kGroups) state.SkipWithError("catalogue not read streamed");
                benchmark::DoNotOptimize(groups);
            });
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double ratio = median(whole) > 0 ? median(streamed) / median(whole) : 0;
    state.counters["whole_cpu_ms"] = median(whole);
    state.counters["streamed_cpu_ms"] = median(streamed);
    state.counters["streamed_to_whole"] = ratio;
    state.counters["byte_by_byte_cpu_ms"] = median(byteByByte);
    state.counters["byte_by_byte_to_whole"] = median(whole) > 0 ? median(byteByByte) / median(whole) : 0;
    state.counters["items"] = kItems;
    if (ratio > 1.0) overBudget(state, "streamed catalogue", "the streamed decode takes longer than the whole one");
}
BENCHMARK(BM_CatalogueStreamedAgainstWhole)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_CatalogueFromBox(benchmark::State& state) {
    static QTemporaryDir dir;
    Crenn().init(dir.path());
    await(registerAllCrennAdapters());
    await(replaceStoredCatalogue(groupsFromReply(replyBytes()), "C100", "B1"));
    await(Crenn().closeAll());
    for (auto _ : state) {
        // Open the box (reads and decodes every record) and take the groups.
        auto groups = await(storedCatalogue("C100", "B1"));
        if (groups.size() != kGroups) state.SkipWithError("catalogue not read back");
        state.PauseTiming();
        await(Crenn().closeAll());
        state.ResumeTiming();
    }
    state.counters["items"] = kItems;
}
BENCHMARK(BM_CatalogueFromBox)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- First loads, each in a fresh process

// One load in this (fresh) process: the reply's bytes from a file, or the
// box in a folder. Prints "<milliseconds> <peak above the start in bytes>
// <processor milliseconds> <held growth in bytes>": on a loaded machine the
// first figure also holds the time spent waiting for a processor.
int firstLoadChild(const QString& kind, const QString& path) {
    QList<ProductResponseModel> groups;
    QByteArray bytes;
    if (kind == QLatin1String("bytes")) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 2;
        bytes = f.readAll(); // as the REST client holds the reply
    } else {
        Crenn().init(path);
        await(registerAllCrennAdapters());
    }
    releaseFreedMemory();
    const qint64 before = residentBytes();
    // Without a fresh peak the figure would count from the process's start.
    if (!resetPeakResident()) return 4;
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    if (kind == QLatin1String("bytes"))
        groups = groupsFromReply(bytes);
    else
        groups = await(storedCatalogue("C100", "B1"));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    const qint64 peak = peakResidentBytes();
    releaseFreedMemory();
    const qint64 held = residentBytes();
    if (before < 0 || peak < 0 || held < 0) return 4;
    std::printf("%.3f %lld %.3f %lld\n", ms, static_cast<long long>(peak - before), cpuMs,
                static_cast<long long>(held - before));
    std::fflush(stdout);
    return groups.size() == kGroups ? 0 : 3;
}

// Runs one child per repetition; the time of an iteration is the child's
// own figure (not its start-up), and the counters are the medians.
void runFirstLoads(benchmark::State& state, const QString& kind, const QString& path) {
    std::vector<double> times, peaks, cpuTimes, held;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-load"), kind, path});
        double ms = 0, cpuMs = 0;
        long long peak = 0, kept = 0;
        if (!child.waitForFinished(120000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lld %lf %lld", &ms, &peak, &cpuMs,
                        &kept) != 4) {
            state.SkipWithError("the child load failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        peaks.push_back(double(peak));
        cpuTimes.push_back(cpuMs);
        held.push_back(double(kept));
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_ms"] = median(times);
    state.counters["median_cpu_ms"] = median(cpuTimes);
    state.counters["records_MB"] = median(peaks) / 1e6;
    state.counters["held_MB"] = median(held) / 1e6;
    state.counters["items"] = kItems;
}

void BM_CatalogueFirstLoadFromBytes(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/reply.json");
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(replyBytes());
    }
    runFirstLoads(state, QStringLiteral("bytes"), path);
}
BENCHMARK(BM_CatalogueFirstLoadFromBytes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_CatalogueFirstLoadFromBox(benchmark::State& state) {
    static QTemporaryDir dir;
    static const bool written = [] {
        Crenn().init(dir.path());
        await(registerAllCrennAdapters());
        await(replaceStoredCatalogue(groupsFromReply(replyBytes()), "C100", "B1"));
        await(Crenn().closeAll());
        return true;
    }();
    (void)written;
    runFirstLoads(state, QStringLiteral("box"), dir.path());
}
BENCHMARK(BM_CatalogueFirstLoadFromBox)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// One decode of the reply, whole or streamed, for counting its instructions
// apart from the building of the reply (valgrind --tool=callgrind
// --toggle-collect='*decodeOnce*' bench_catalogue --decode-once streamed).
[[gnu::noinline]] int decodeOnce(const QByteArray& bytes, bool streamed) {
    if (streamed) {
        auto groups = groupsStreamed(bytes, CatalogueReplyStream::Reading::Runs);
        return groups ? int(groups->size()) : -1;
    }
    return int(groupsFromReply(bytes).size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--decode-once") == 0)
        return decodeOnce(replyBytes(), std::strcmp(argv[2], "streamed") == 0) == kGroups ? 0 : 3;
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0)
        return firstLoadChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return budgetExitCode();
}
