// Sales catalogue figures: a grouped catalogue of 20,000 sale units (the demo
// restaurant's items repeated with names, codes and barcodes of their own)
// expanded into its entries and sorted, in both shapes; and the store
// search's suggestions over 20,000 entries.
#include "modules/sales/controllers/sales_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 20000;
constexpr int kGroups = 40;

// kGroups groups holding kUnits units in all.
QList<ProductResponseModel> catalogue() {
    // The demo data is found by the source folder's absolute path, wherever the
    // build folder is.
    QFile f(QStringLiteral(TEST_BACKEND_DATA_DIR "/sales_masters.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the demo items in %s", qPrintable(f.fileName()));
    const Json demo = wire::parse(f.readAll());
    std::vector<Json> samples;
    for (const Json& g : demo["groups"])
        for (const Json& item : g["itemList"]) samples.push_back(item);
    std::vector<Json> groups(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        groups[size_t(g)] = demo["groups"][size_t(g % 2)];
        groups[size_t(g)]["itemgroupId"] = "G" + std::to_string(g);
        groups[size_t(g)]["itemList"] = Json::array();
    }
    int units = 0;
    for (int n = 0; units < kUnits; ++n) {
        Json item = samples[size_t(n) % samples.size()];
        // Names in no particular order, so the sort has work to do.
        const std::string own = std::to_string((n * 7919) % 100003);
        item["itemId"] = std::to_string(100000 + n);
        item["itemCode"] = "IT" + own;
        item["itemName"] = item["itemName"].get<std::string>() + " " + own;
        item["barcode"] = "628" + own;
        item["globalInventoryItemMaster"]["itemName"] =
            item["globalInventoryItemMaster"]["itemName"].get<std::string>() + " " + own;
        int unit = 0;
        for (Json& u : item["selectedUnits"]) {
            if (units == kUnits) break;
            u["barcode"] = "629" + own + std::to_string(unit++);
            ++units;
        }
        if (unit < int(item["selectedUnits"].size())) item["selectedUnits"].erase(size_t(unit));
        groups[size_t(n % kGroups)]["itemList"].push_back(std::move(item));
    }
    QList<ProductResponseModel> out;
    for (const Json& g : groups) out.append(ProductResponseModel::fromJson(g));
    return out;
}

const QList<ProductResponseModel>& groups() {
    static const QList<ProductResponseModel> g = catalogue();
    return g;
}

qsizetype unitCount(const QList<StoreItemsModel>& items) {
    qsizetype n = 0;
    for (const auto& item : items) n += item.selectedUnits ? item.selectedUnits->size() : 0;
    return n;
}

// The grouped catalogue: its entries, sorted.
void BM_GroupedEntries(benchmark::State& state) {
    SalesController sales;
    sales.productListResponse.data = groups();
    for (auto _ : state) {
        sales.filterRestuarantItems();
        benchmark::DoNotOptimize(sales.restaurantItems);
    }
    if (sales.restaurantItems.size() != kUnits) state.SkipWithError("not one entry per unit");
    state.counters["units"] = double(sales.restaurantItems.size());
}
BENCHMARK(BM_GroupedEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole rebuild after a grouped load: the entries, the tabs and a page
// of tiles per group.
void BM_GroupedPagesAndEntries(benchmark::State& state) {
    SalesController sales;
    sales.productListResponse.data = groups();
    for (auto _ : state) {
        sales.processProductList();
        benchmark::DoNotOptimize(sales.categoryPages);
    }
    state.counters["units"] = double(sales.restaurantItems.size());
}
BENCHMARK(BM_GroupedPagesAndEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The store list: its entries and the sorted search list.
void BM_StoreEntries(benchmark::State& state) {
    SalesController sales;
    for (const auto& g : groups()) sales.storeItems.append(*g.itemList);
    for (auto _ : state) {
        sales.filterItems();
        benchmark::DoNotOptimize(sales.storeSearchItems);
    }
    if (sales.storeSearchItems.size() != unitCount(sales.storeItems)) state.SkipWithError("not one entry per unit");
    state.counters["units"] = double(sales.storeSearchItems.size());
}
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One pass of the search field over 20,000 entries: a pattern that matches
// many names, an Arabic one, a code, and one that matches nothing.
void BM_Suggestions(benchmark::State& state, const char* pattern) {
    SalesController sales;
    for (const auto& g : groups()) sales.storeItems.append(*g.itemList);
    sales.filterItems();
    const QString p = QString::fromUtf8(pattern);
    qsizetype found = 0;
    for (auto _ : state) {
        auto out = sales.getSuggestions(p);
        found = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["entries"] = double(sales.storeSearchItems.size());
    state.counters["found"] = double(found);
}
BENCHMARK_CAPTURE(BM_Suggestions, many, "kebab")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Suggestions, arabic, "دجاج")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Suggestions, code, "IT4711")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Suggestions, none, "zzzz")->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
