// Catalogue figures: 20,000 items in the backend's grouped shape (the demo
// restaurant's items repeated with ids, names, barcodes and pictures of their
// own), decoded from the reply's JSON text, and the same catalogue read back
// from a freshly opened "product_list".
#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "modules/sales/models/product_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

template <typename T> T await(QCoro::Task<T>&& task) {
    std::optional<T> result;
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        result.emplace(co_await std::move(task));
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return std::move(*result);
}
void await(QCoro::Task<>&& task) {
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

constexpr int kItems = 20000;
constexpr int kGroups = 40;

// The reply's "data" text: kGroups groups of kItems / kGroups items.
QString catalogueText() {
    // The demo data sits beside the sources: bench/../tools/test-backend/data.
    QFile f(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../tools/test-backend/data/sales_masters.json");
    f.open(QIODevice::ReadOnly);
    const Json demo = wire::parse(f.readAll());
    std::vector<Json> samples;
    for (const Json& g : demo["groups"])
        for (const Json& item : g["itemList"]) samples.push_back(item);
    Json groups = Json::array();
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
        Json group = demo["groups"][size_t(g % 2)];
        group["itemgroupId"] = "G" + std::to_string(g);
        Json items = Json::array();
        for (int i = 0; i < kItems / kGroups; ++i, ++n) {
            Json item = samples[size_t(n) % samples.size()];
            // What each item has of its own: ids, codes, names, barcodes and
            // pictures. Codes, flags, dates, units, taxes and notes repeat
            // from item to item, as in a merchant's catalogue.
            const std::string own = std::to_string(100000 + n);
            item["itemId"] = own;
            item["itemCode"] = "IT" + own;
            item["itemName"] = item["itemName"].get<std::string>() + " " + own;
            item["barcode"] = "628" + own;
            item["globalInventoryItemMaster"]["itemName"] = item["globalInventoryItemMaster"]["itemName"].get<std::string>() + " " + own;
            item["stockDetails"]["bid"] = "st-" + own;
            for (Json& image : item["itemImages"]) {
                image["imgUrl"] = "https://img.example/" + own + ".png";
                image["bid"] = "im-" + own;
            }
            int unit = 0;
            for (Json& u : item["selectedUnits"]) {
                u["barcode"] = "629" + own + std::to_string(unit);
                u["bid"] = "su-" + own + "-" + std::to_string(unit++);
            }
            items.push_back(std::move(item));
        }
        group["itemList"] = std::move(items);
        groups.push_back(std::move(group));
    }
    return wire::dump(groups);
}

const QString& text() {
    static const QString t = catalogueText();
    return t;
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

void BM_CatalogueFromBox(benchmark::State& state) {
    static QTemporaryDir dir;
    Crenn().init(dir.path());
    await(registerAllCrennAdapters());
    await(replaceStoredCatalogue(productsFromJson(text()), "C100", "B1"));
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
