// The item search of the sales page over a catalogue of 20,000 entries: the
// time of one keystroke (the matches found), typed letter by letter, in the
// English and the Arabic layout, and the first keystroke after a catalogue
// load (which also prepares the compared names). The budget is 20 ms per
// keystroke. And the dialog as painted over 100,000 entries: each key's
// matches shown in the dialog's list and the dialog drawn, with a budget of
// 16 ms at the 90th percentile and 33 ms at most.
//
// The catalogues are read from reply bytes as the till reads its own, and
// what their making let go of goes back to the system, as the till hands back
// what its catalogue load let go of. Records made from a tree of the JSON,
// and that tree's memory kept, left the process 1.5 GB resident where the
// till holds a sixth of it; on a virtual machine a thread of so large a
// process is stopped now and then for tens of milliseconds that count as its
// own processor time, and the painted keys' worst figures were that pause.
#include "bench_budget.h"
#include "bench_support.h"

#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/search_alert_tile.h"
#include "platform/process_memory.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

namespace {

constexpr int kEntries = 20000;
constexpr int kPaintedEntries = 100000;
constexpr double kBudgetMs = 20;

// The demo restaurant's items repeated under names of their own, one unit
// each, read from a catalogue reply's bytes as the till reads its own: the
// records it makes that way are what the till holds, a fraction of what
// records made from a tree of the JSON take.
QList<ProductResponseModel> catalogue(int entries = kEntries) {
    // The demo data is found by the source folder's absolute path, wherever the
    // build folder is.
    QFile f(QStringLiteral(TEST_BACKEND_DATA_DIR "/sales_masters.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the demo items in %s", qPrintable(f.fileName()));
    const Json demo = wire::parse(f.readAll());
    std::vector<Json> samples;
    for (const Json& g : demo["groups"])
        for (const Json& item : g["itemList"])
            samples.push_back(item);
    Json group = demo["groups"][0];
    group["itemList"] = Json::array();
    for (int n = 0; n < entries; ++n) {
        Json item = samples[size_t(n) % samples.size()];
        const std::string own = std::to_string((n * 7919) % 100003);
        item["itemId"] = std::to_string(100000 + n);
        item["itemName"] = item["itemName"].get<std::string>() + " " + own;
        item["globalInventoryItemMaster"]["itemName"] =
            item["globalInventoryItemMaster"]["itemName"].get<std::string>() + " " + own;
        Json unit = item["selectedUnits"][0];
        item["selectedUnits"] = Json::array({unit});
        group["itemList"].push_back(std::move(item));
    }
    const QByteArray reply = R"({"responseCode":1,"data":[)" + QByteArray::fromStdString(group.dump()) +
                             R"(],"message":"Success"})";
    group = Json();
    Json envelope;
    std::optional<QList<ProductResponseModel>> groups = productsFromReplyBytes(reply, envelope);
    if (!groups) qFatal("the bench's catalogue reply does not read");
    return std::move(*groups);
}

// Marks a run whose mean keystroke took longer than the budget.
class Budget {
public:
    Budget(benchmark::State& state, int keysPerIteration)
        : state_(state), keys_(keysPerIteration), start_(std::chrono::steady_clock::now()) {}
    ~Budget() {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        const double mean = state_.iterations() ? ms / double(state_.iterations() * keys_) : 0;
        state_.counters["ms_per_key"] = mean;
        if (mean > kBudgetMs) overBudget(state_, "item search", "a keystroke took longer than 20 ms");
    }

private:
    benchmark::State& state_;
    int keys_;
    std::chrono::steady_clock::time_point start_;
};

// A sales engine over a catalogue of that many entries, with the memory its
// making let go of handed back.
SalesController* loadedSales(int entries) {
    auto* s = new SalesController();
    s->productListResponse.data = catalogue(entries);
    s->processProductList();
    releaseFreedMemory();
    return s;
}

SalesController& loaded() {
    static SalesController* sales = loadedSales(kEntries);
    return *sales;
}

void useLocale(const char* locale) {
    Translator::instance().setLocale(QString::fromLatin1(locale));
}

// Typing text letter by letter, then clearing it (an empty text lists every entry).
void typeWord(benchmark::State& state, const char* locale, QString text) {
    useLocale(locale);
    SalesController& sales = loaded();
    sales.searchItems(QStringLiteral("x")); // the compared names are ready
    qsizetype matches = 0;
    {
        Budget budget(state, int(text.size()) + 1);
        for (auto _ : state) {
            for (qsizetype n = 1; n <= text.size(); ++n) {
                sales.searchItems(text.left(n));
                matches = sales.searchResults.size();
            }
            sales.searchItems(QString());
        }
    }
    state.counters["entries"] = double(sales.restaurantItems.size());
    state.counters["last_matches"] = double(matches);
}
void BM_TypeEnglish(benchmark::State& state) {
    typeWord(state, "en_EN", QStringLiteral("Chicken Kebab 47"));
}
void BM_TypeArabic(benchmark::State& state) {
    typeWord(state, "ar_SA", QString::fromUtf8("كباب دجاج 47"));
}
BENCHMARK(BM_TypeEnglish)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TypeArabic)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One letter that matches a fifth of the catalogue.
void BM_BroadLetter(benchmark::State& state) {
    useLocale("en_EN");
    SalesController& sales = loaded();
    sales.searchItems(QStringLiteral("x"));
    Budget budget(state, 1);
    for (auto _ : state)
        sales.searchItems(QStringLiteral("c"));
    state.counters["matches"] = double(sales.searchResults.size());
}
BENCHMARK(BM_BroadLetter)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Opening the dialog after a catalogue load: every entry listed and the
// compared names prepared (not a keystroke: no budget).
void BM_OpenAfterLoad(benchmark::State& state) {
    useLocale("en_EN");
    SalesController& sales = loaded();
    for (auto _ : state) {
        state.PauseTiming();
        sales.filterRestuarantItems(); // a new catalogue list
        state.ResumeTiming();
        sales.openItemSearch();
    }
}
BENCHMARK(BM_OpenAfterLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first keystroke after the dialog opened on a new catalogue, with a
// letter that matches a quarter of it ("c") and, as the worst case, half of
// it ("f"; every match is a copy of its entry). Only the first is held to
// the budget: a letter that matches half of a catalogue is far from what a
// real one gives, and its time is reported for what it is.
void firstKey(benchmark::State& state, const char* letter, bool budgeted) {
    useLocale("en_EN");
    SalesController& sales = loaded();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sales.filterRestuarantItems();
        sales.openItemSearch();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        sales.searchItems(QString::fromLatin1(letter));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["ms_per_key"] = mean;
    state.counters["matches"] = double(sales.searchResults.size());
    if (budgeted && mean > kBudgetMs) overBudget(state, "item search", "a keystroke took longer than 20 ms");
}
// A set count of keystrokes: the new catalogue and the opening before each
// one are not timed, and they take far longer than the key, so a run held
// to a minimum of timed seconds went on for minutes without ending.
BENCHMARK_CAPTURE(firstKey, quarter, "c", true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(firstKey, half, "f", false)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each key of a word typed into the dialog over 100,000 entries, then the
// text cleared, wired as the sales page's dialog is: the field's text goes to
// the search, whose announcement gives the tile its matches; timed from the
// key to the dialog drawn. The worst key's processor time is reported beside
// its wall time: on a shared machine a key can wait for a processor longer
// than it works.
void BM_DialogPaintedPerKey(benchmark::State& state) {
    useLocale("en_EN");
    static SalesController* big = loadedSales(kPaintedEntries);
    big->openItemSearch();
    SearchAlertTile tile({.listHeight = 668,
                          .entries = big->searchResults,
                          .onQueryChanged = [](const QString& text) { big->searchItems(text); }});
    onUpdate(big, {QStringLiteral("item-list")}, &tile,
             [&tile] { tile.setEntries(big->searchResults, false); });
    tile.resize(500, 668);
    tile.show();
    QImage image(tile.size(), QImage::Format_ARGB32_Premultiplied);
    tile.render(&image);
    const QString word = QStringLiteral("Chicken Kebab 47");
    std::vector<double> keys;
    double worstCpu = 0;
    // The slowest key by wall time: its place in the word (the word's length
    // for the clearing), its run and its processor time.
    double worstWall = -1;
    qsizetype worstPlace = -1;
    int worstRun = -1;
    double worstWallCpu = 0;
    // The key that worked longest: its place and run.
    qsizetype worstCpuPlace = -1;
    int worstCpuRun = -1;
    int run = 0;
    for (auto _ : state) {
        for (qsizetype n = 0; n <= word.size(); ++n) {
            const double cpuStart = threadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (n < word.size())
                tile.field()->insert(word.mid(n, 1));
            else
                tile.field()->clear();
            QCoreApplication::processEvents();
            tile.render(&image);
            const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double cpu = threadCpuMs() - cpuStart;
            keys.push_back(wall);
            if (cpu > worstCpu) {
                worstCpu = cpu;
                worstCpuPlace = n;
                worstCpuRun = run;
            }
            if (wall > worstWall) {
                worstWall = wall;
                worstPlace = n;
                worstRun = run;
                worstWallCpu = cpu;
            }
        }
        ++run;
    }
    state.counters["worst_key_place"] = double(worstPlace);
    state.counters["worst_key_run"] = double(worstRun);
    state.counters["worst_key_cpu_ms"] = worstWallCpu;
    state.counters["max_cpu_key_place"] = double(worstCpuPlace);
    state.counters["max_cpu_key_run"] = double(worstCpuRun);
    std::sort(keys.begin(), keys.end());
    const auto at = [&keys](double q) { return keys.empty() ? 0 : keys[size_t(q * double(keys.size() - 1))]; };
    state.counters["entries"] = double(big->restaurantItems.size());
    state.counters["resident_mb"] = double(residentBytes()) / (1024.0 * 1024.0);
    state.counters["keys"] = double(keys.size());
    state.counters["max_cpu_ms"] = worstCpu;
    state.counters["min_ms"] = keys.empty() ? 0 : keys.front();
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = keys.empty() ? 0 : keys.back();
    if (at(0.9) > 16 || (!keys.empty() && keys.back() > 33))
        overBudget(state, "item search", QStringLiteral("a painted keystroke passed 16 ms (p90) or 33 ms (max): "
                                           "min %1, p50 %2, p90 %3, max %4 ms (processor %5 ms) over %6 keys; "
                                           "the slowest was key %7 of run %8, %9 ms of processor; the one that "
                                           "worked longest was key %10 of run %11")
                                .arg(keys.front(), 0, 'f', 1)
                                .arg(at(0.5), 0, 'f', 1)
                                .arg(at(0.9), 0, 'f', 1)
                                .arg(keys.back(), 0, 'f', 1)
                                .arg(worstCpu, 0, 'f', 1)
                                .arg(keys.size())
                                .arg(worstPlace)
                                .arg(worstRun)
                                .arg(worstWallCpu, 0, 'f', 1)
                                .arg(worstCpuPlace)
                                .arg(worstCpuRun)
                                .toStdString());
}
BENCHMARK(BM_DialogPaintedPerKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // As the till's own start: its workers allocate from the one heap.
    useOneAllocatorHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translator::instance().setTables(Languages::keys());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return budgetExitCode();
}
