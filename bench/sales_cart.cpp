// Cart figures: a cart of 200 lines, each with two add-ons, recomputed after
// one change (a number-pad quantity, an add-on, a removal and its re-add).
// The budget is 1 ms per change, checked on each measured run after it.
#include "bench_budget.h"
#include "modules/sales/controllers/sales_controller.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 200;

// The number sets both price and quantity, the quantity cycling through 1, 2 and 3: add-on 4 costs
// 6.5 with a quantity of 2. The id comes from the number too, so add-ons with different numbers
// never share one.
ItemAddons addon(int n, const char* taxType) {
    ItemAddons a;
    a.price = 2.5 + n;
    a.qty = 1.0 + n % 3;
    AddOnItemDetails d;
    d.addOnItemId = QString::number(3000 + n);
    d.addOnItemName = QStringLiteral("Add-on %1").arg(n);
    d.addOnTaxId = 1;
    d.addOnTaxPerc = 15.0;
    d.addOnTaxType = QString::fromLatin1(taxType);
    a.addOnItemDetails = d;
    AddOnUnitDetails u;
    u.unitId = QStringLiteral("U9");
    u.unitName = QStringLiteral("Portion");
    a.addOnUnitDetails = u;
    return a;
}

// An odd line carries 1.875 of tax, which is 15% of 12.5, and totals 14.375; an even line has no
// tax amount and totals 12.5.
OrderItems line(int n) {
    OrderItems l;
    l.itemId = QString::number(1000 + n);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.itemPrice = QStringLiteral("12.5");
    l.purchaseCount = QStringLiteral("1");
    l.taxPercentage = 15.0;
    l.taxAmount = n % 2 ? 1.875 : 0.0;
    l.totalAmount = 12.5 + *l.taxAmount;
    // The list is set even though it is empty, because BM_AddonChange later reaches through it
    // with an arrow.
    l.itemNotes = QList<AdditionalNotes>();
    l.additionalNotes = QList<AdditionalNotes>();
    return l;
}

constexpr double kChangeBudgetUs = 1000;

// The mean change of a run, for its budget check.
class Budget {
public:
    // The clock starts here, so a Budget is declared after fill() and just before the loop;
    // otherwise the making of the cart would count in the mean.
    explicit Budget(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
    ~Budget() {
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
        // 200,000 µs over 500 iterations gives 400. The counter is written even when nothing ran,
        // as 0, which also avoids the division by zero.
        state_.counters["mean_us"] = state_.iterations() ? us / double(state_.iterations()) : 0;
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point start_;
};

// A new order's cart of kLines lines with two add-ons each.
void fill(SalesController& sales) {
    sales.cartItems.clear();
    for (int n = 0; n < kLines; ++n) sales.cartItems.append(line(n));
    for (int n = 0; n < kLines; ++n) {
        sales.setAddonData(addon(n, "E"), n);
        sales.setAddonData(addon(n + 1, "I"), n);
    }
    sales.calculateTotalnew();
}

void BM_NumberPadChange(benchmark::State& state) {
    SalesController sales;
    fill(sales);
    int n = 0;
    Budget budget(state);
    for (auto _ : state) {
        sales.numberPadQuantity = n % 2 ? QStringLiteral("3") : QStringLiteral("1.5");
        sales.calcualteFromNumberPad(n++ % kLines);
        benchmark::DoNotOptimize(sales.orderRequest.amount);
    }
    state.counters["lines"] = double(sales.cartItems.size());
}
BENCHMARK(BM_NumberPadChange)->Unit(benchmark::kMicrosecond);

void BM_AddonChange(benchmark::State& state) {
    SalesController sales;
    fill(sales);
    int n = 0;
    Budget budget(state);
    for (auto _ : state) {
        const int i = n++ % kLines;
        // Line i was filled with add-ons i and i + 1, so i + 2 is one it did not start with. The
        // total is worked out before the list is trimmed below.
        sales.setAddonData(addon(i + 2, "E"), i);
        sales.calculateAddonTotal(i);
        // The entry list stays the size it was.
        sales.cartItems[i].itemNotes->removeLast();
        benchmark::DoNotOptimize(sales.orderRequest.amount);
    }
}
BENCHMARK(BM_AddonChange)->Unit(benchmark::kMicrosecond);

void BM_RemoveAndReAdd(benchmark::State& state) {
    SalesController sales;
    fill(sales);
    int n = 0;
    Budget budget(state);
    for (auto _ : state) {
        const int i = n++ % kLines;
        // The copy is taken while index i still holds the line. Putting it back at i keeps the
        // order and the count of 200, so the next index stays valid; the second total takes the
        // line in again.
        OrderItems kept = sales.cartItems[i];
        sales.removeItemFromCart(i);
        sales.cartItems.insert(i, std::move(kept));
        sales.calculateTotalnew();
        benchmark::DoNotOptimize(sales.orderRequest.amount);
    }
}
BENCHMARK(BM_RemoveAndReAdd)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BudgetReporter reporter;
    // The counter name must stay the one ~Budget() writes.
    reporter.limit("BM_", "mean_us", kChangeBudgetUs, "the mean change in µs");
    const int status = runWithBudgets(reporter);
    benchmark::Shutdown();
    return status;
}
