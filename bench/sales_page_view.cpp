// The catalogue of the desktop sales page, offscreen: a group of 500 items
// shown (the page built, laid out and drawn) with a budget of 100 ms, and a
// switch between two such groups with a budget of 50 ms, the first visit of
// a group (its page made) and a return to one already made.
#include "widget_frames.h"

#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales_product_view.h"
#include "platform/registry.h"

#include <QFile>
#include <QListView>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int kItems = 500;
const QSize kWindow(1366, 768);

// Two groups of kItems items each, one unit per item, made from the demo items.
QList<ProductResponseModel> catalogue() {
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
    QList<ProductResponseModel> out;
    for (int g = 0; g < 2; ++g) {
        Json group = demo["groups"][size_t(g)];
        group["itemgroupId"] = "G" + std::to_string(g);
        group["itemList"] = Json::array();
        for (int n = 0; n < kItems; ++n) {
            Json item = samples[size_t(n) % samples.size()];
            item["itemId"] = std::to_string(g * 100000 + n);
            item["itemName"] = item["itemName"].get<std::string>() + " " + std::to_string(n);
            item["itemImages"] = Json::array(); // no network in a bench
            Json unit = item["selectedUnits"][0];
            item["selectedUnits"] = Json::array({unit});
            group["itemList"].push_back(std::move(item));
        }
        out.append(ProductResponseModel::fromJson(group));
    }
    return out;
}

SalesController* sales() {
    static SalesController* s = [] {
        auto* c = new SalesController();
        Registry::instance().putPermanent<SalesController>(c);
        c->productListResponse.data = catalogue();
        c->processProductList();
        return c;
    }();
    return s;
}

// The application's window, shown once: a page is built into it.
QWidget* window() {
    static QWidget* w = [] {
        auto* top = new QWidget();
        auto* layout = new QVBoxLayout(top);
        layout->setContentsMargins(0, 0, 0, 0);
        top->resize(kWindow);
        top->show();
        settleEvents();
        return top;
    }();
    return w;
}

struct Shown {
    std::unique_ptr<SalesProductView> view;
    QWidget* window = nullptr;
};
Shown showCatalogue() {
    Shown s;
    s.window = window();
    s.view = std::make_unique<SalesProductView>();
    s.window->layout()->addWidget(s.view.get());
    settleEvents();
    if (Category* page = s.view->currentPage()) page->grid()->doItemsLayout();
    drawFrame(s.window);
    return s;
}

void budget(benchmark::State& state, double totalMs, double budgetMs) {
    const double mean = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["ms"] = mean;
    if (mean > budgetMs) {
        fprintf(stderr, "%.1f ms against %.0f\n", mean, budgetMs);
        overBudget(state, "sales page", "mean over " + std::to_string(int(budgetMs)) + " ms");
    }
}

// A group of kItems items shown from nothing.
void BM_ShowGroup(benchmark::State& state) {
    SalesController* s = sales();
    // The window, its fonts and the first drawing are made once, untimed.
    showCatalogue().view.reset();
    settleEvents();
    double total = 0;
    for (auto _ : state) {
        s->selectedCategoryIndex = 0;
        const auto start = std::chrono::steady_clock::now();
        Shown shown = showCatalogue();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!shown.view->currentPage() || shown.view->currentPage()->model()->rowCount() != kItems)
            state.SkipWithError("the group's tiles are not shown");
        state.PauseTiming();
        shown.view.reset();
        settleEvents();
        state.ResumeTiming();
    }
    budget(state, total, 100);
}
BENCHMARK(BM_ShowGroup)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Switching to the other group as its button does, until it is drawn.
double switchTo(SalesController* s, Shown& shown, int group) {
    const auto start = std::chrono::steady_clock::now();
    s->selectedCategoryIndex = group;
    s->changeTabview(group);
    s->update({QStringLiteral("sales-products")});
    settleEvents();
    if (Category* page = shown.view->currentPage()) page->grid()->doItemsLayout();
    drawFrame(shown.window);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first visit of the other group: its page is made.
void BM_SwitchFirstVisit(benchmark::State& state) {
    SalesController* s = sales();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->selectedCategoryIndex = 0;
        s->changeTabview(0);
        Shown shown = showCatalogue();
        state.ResumeTiming();
        total += switchTo(s, shown, 1);
        state.PauseTiming();
        shown.view.reset();
        settleEvents();
        state.ResumeTiming();
    }
    budget(state, total, 50);
}
BENCHMARK(BM_SwitchFirstVisit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Back and forth between two groups already made.
void BM_SwitchBack(benchmark::State& state) {
    SalesController* s = sales();
    s->selectedCategoryIndex = 0;
    s->changeTabview(0);
    Shown shown = showCatalogue();
    switchTo(s, shown, 1);
    switchTo(s, shown, 0);
    double total = 0;
    int group = 1;
    for (auto _ : state) {
        total += switchTo(s, shown, group);
        group = 1 - group;
    }
    budget(state, total, 50);
}
BENCHMARK(BM_SwitchBack)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
