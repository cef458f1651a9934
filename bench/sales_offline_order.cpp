// Offline order figures: a new order of 200 lines (half with a tax on top,
// half with the tax in the price) and 5 bill sundries (3 of the merchant's, 2
// picked by the cashier) built and stored beside 5,000 stored orders and
// their requests. The budget is 30 ms per order.
#include "bench_budget.h"
#include "bench_support.h"
#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 200;
constexpr int kStoredOrders = 5000;
// This id ends the box names, as in orderinit501, and is also the signed-in user and the owner of
// the stored sundries. The three must agree for the build to meet the history and the sundries
// made here.
const QString kUser = QStringLiteral("501");

TaxCategories vat(qint64 id, const char* type) {
    TaxCategories t;
    t.taxId = id;
    t.taxType = QString::fromLatin1(type);
    t.taxPercentage = Json(15.0);
    t.taxName = QStringLiteral("VAT");
    t.taxNameArabic = QStringLiteral("ضريبة");
    return t;
}

OrderItems line(int n) {
    OrderItems l;
    const bool onTop = n % 2;
    l.itemId = QString::number(1000 + n);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.itemNamewithtAR = QStringLiteral("صنف %1").arg(n);
    l.unit = QStringLiteral("Piece");
    l.itemNameUnittAR = QStringLiteral("حبة");
    l.groupId = QStringLiteral("G%1").arg(n % 12);
    l.itemPrice = QStringLiteral("12.5");
    l.purchaseCount = QString::number(1 + n % 3);
    l.taxDetails = QList<TaxCategories>{vat(onTop ? 1 : 2, onTop ? "E" : "I")};
    l.taxAmount = onTop ? 1.875 : 0.0;
    l.totalAmount = (12.5 + *l.taxAmount) * (1 + n % 3);
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

BillSundryListResponseModel master(int n, const char* type, const char* calc, double value) {
    BillSundryListResponseModel r;
    r.billsSundryId = QString::number(n);
    r.sundryName = QStringLiteral("Sundry %1").arg(n);
    r.sundryType = QString::fromLatin1(type);
    GlobalBillsSundry ar;
    ar.sundryName = QStringLiteral("رسوم %1").arg(n);
    r.globalBillsSundry = QList<GlobalBillsSundry>{ar};
    BillsSundryPOSAffectDetails p;
    p.isFixed = QStringLiteral("Y");
    p.affectAccounting = QStringLiteral("Y");
    p.sundryCalcType = QString::fromLatin1(calc);
    p.sundryCalcValue = value;
    p.taxCategories = vat(1, "E");
    r.billsSundryPosAffectDetails = p;
    return r;
}

// The one value fills the calculation value as a number, and the amount and percentage as text,
// whatever the calculation type: 5 becomes "5" in both texts.
CounterOrderSundries counter(int n, const char* type, const char* calc, double value) {
    CounterOrderSundries s;
    s.billSundryId = QString::number(n);
    s.billSundryName = QStringLiteral("Counter %1").arg(n);
    s.sundryType = QString::fromLatin1(type);
    s.sundryCalcType = QString::fromLatin1(calc);
    s.sundryCalcValue = value;
    s.amount = QString::number(value);
    s.percentage = QString::number(value);
    s.taxCategories = vat(1, "E");
    return s;
}

OrderInitRequestModel bigOrder() {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.posTerminalId = QStringLiteral("12");
    r.cashierId = QStringLiteral("34");
    QList<OrderItems> lines;
    double amount = 0;
    // Six lines in a row add up to 161.25, so 33 such rounds and the last two lines make 5362.5.
    // The sundries are not part of this amount.
    for (int n = 0; n < kLines; ++n) {
        lines << line(n);
        amount += *lines.last().totalAmount;
    }
    r.orderItems = lines;
    // Ids 11 and 12 stay clear of the merchant's 1 to 3, so the five sundries of a built order are
    // all distinct.
    r.counterOrderSundries = QList<CounterOrderSundries>{counter(11, "A", "AM", 5), counter(12, "S", "PE", 2)};
    r.amount = amount;
    return r;
}

// 5,000 orders of three lines each and their requests, as earlier builds left them.
void fillHistory(SalesController& sales) {
    OrderInitRequestModel small = bigOrder();
    small.orderItems = small.orderItems->mid(0, 3);
    small.counterOrderSundries.reset();
    sales.orderRequest = small;
    // One order goes through the real build and serves as the pattern for the rest. It is stored
    // as well, which is why the loop below starts at 1 and adds 4,999.
    const OrderInitResponseModel order = await(sales.generateOrdrInitResponse());
    // Read after the build, so the copies carry the request as the build left it.
    const OrderInitRequestModel request = sales.orderRequest;
    std::vector<OrderInitResponseModel> orders;
    std::vector<OrderInitRequestModel> requests;
    for (int n = 1; n < kStoredOrders; ++n) {
        OrderInitResponseModel o = order;
        // The first 18 characters are kept and the ending is replaced, from 22 for the first copy
        // to 5020 for the last, so no two copies share an id.
        o.offlineDisplayId = order.offlineDisplayId->left(18) + QString::number(21 + n);
        o.orderId = o.displayOrderId = o.offlineDisplayId;
        orders.push_back(std::move(o));
        requests.push_back(request);
    }
    auto orderBox = await(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
    auto requestBox = await(Crenn().openBox<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kUser));
    // Each list is handed over whole in one call, instead of one write per record.
    await(orderBox->addAll(std::move(orders)));
    await(requestBox->addAll(std::move(requests)));
}

void BM_NewOfflineOrder(benchmark::State& state) {
    // Declared first, so it is destroyed last: the store's folder outlives everything here that
    // uses it.
    QTemporaryDir dir;
    Crenn().init(dir.path());
    // The adapters must be known before a box of these records is opened.
    await(registerAllCrennAdapters());
    auto* auth = Registry::instance().putPermanent<AuthController>(new AuthController());
    auth->userId = kUser;
    auth->companyCode = QStringLiteral("C101");
    auth->branchCode = QStringLiteral("B01");
    await(replaceStoredSundries({master(1, "A", "PE", 10), master(2, "A", "AM", 3), master(3, "S", "AM", 1)}, kUser));
    SalesController sales;
    // A fixed clock gives every order the same time, so the runs do not differ by the hour they
    // are made at.
    sales.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
    fillHistory(sales);
    const OrderInitRequestModel order = bigOrder();

    // Summed by hand, so that the budget is held against the build alone and not against the work
    // around it in the loop.
    double totalUs = 0;
    for (auto _ : state) {
        // Each pass starts from an untouched copy of the request, since the build works on
        // sales.orderRequest itself. The copy is made before the clock starts.
        sales.orderRequest = order;
        const auto start = std::chrono::steady_clock::now();
        const OrderInitResponseModel built = await(sales.generateOrdrInitResponse());
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        // The id is tested first, so an order without one is not looked into further. The 5 is the
        // three stored sundries plus the two picked ones.
        if (!built.orderId || built.orderItemList->size() != kLines || built.orderSundries->size() != 5)
            state.SkipWithError("the order was not built");
    }
    // Counted after the loop, so orders stored by the measured builds are in it too.
    state.counters["stored_orders"] =
        double(Crenn().box<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser)->length());
    const double meanUs = state.iterations() ? totalUs / double(state.iterations()) : 0;
    state.counters["mean_ms"] = meanUs / 1000;
    // The mean is in microseconds here, so 30000 is the 30 ms budget.
    if (meanUs > 30000) overBudget(state, "offline order", "an order took longer than 30 ms");
    // The boxes are closed while their folder still exists, and the registry is emptied so that
    // another run of this function can set up its own controller.
    await(Crenn().closeAll());
    Registry::instance().reset();
}
// A fixed count: each run of the function stores the 5,000 orders again.
BENCHMARK(BM_NewOfflineOrder)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Read after the benchmarks have run, so that a budget passed in one of them shows in the exit
    // code.
    return budgetExitCode();
}
