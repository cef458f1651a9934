// An offline cash payment from the tap on the payment button to the call
// that opens its success dialog (paymentSuccess; the dialog itself, a widget,
// is neither built nor drawn here; day_steps times the whole pay step on the
// running till, to the receipt printed), through
// the payment code as the screen calls it, on a store in a
// temporary folder that already holds 500 paid orders: the intent, the
// payment's result and request, the order's paid mark and the cleared intent,
// each in a box opened durable. Durability on: every write is flushed to the
// device on the store's worker before the dialog. Off: the same code on a
// file layer whose flushes return at once. The kitchen tickets and the
// receipt (printers) are not part of it. Budget with durability on: 300 ms
// (the pay step of the counter day).
#include "bench_budget.h"
#include "bench_support.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "crenn/file_layer.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kStoredPayments = 500;
constexpr double kBudgetMs = 300;

// A file whose flushes return at once: the bytes stay in the system's cache.
class UnflushedFile : public FileHandle {
public:
    explicit UnflushedFile(std::shared_ptr<FileHandle> file) : file_(std::move(file)) {}
    QString path() const override { return file_->path(); }
    qint64 size() override { return file_->size(); }
    qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) override {
        return file_->read(offset, into, n, failure);
    }
    bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) override {
        return file_->write(offset, bytes, n, failure);
    }
    bool truncate(qint64 size, FileFailure* failure) override { return file_->truncate(size, failure); }
    bool flushData(FileFailure*) override { return true; }

private:
    std::shared_ptr<FileHandle> file_;
};

class UnflushedFiles : public FileLayer {
public:
    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override {
        auto file = real_->open(path, mode, failure);
        return file ? std::make_shared<UnflushedFile>(std::move(file)) : nullptr;
    }
    bool exists(const QString& path) override { return real_->exists(path); }
    bool rename(const QString& from, const QString& to, FileFailure* failure) override {
        return real_->rename(from, to, failure);
    }
    bool remove(const QString& path, FileFailure* failure) override { return real_->remove(path, failure); }
    bool flushFolder(const QString&, FileFailure*) override { return true; }

private:
    std::shared_ptr<FileLayer> real_ = FileLayer::real();
};

// The call that would open the success dialog is where the timing stops;
// the dialog and the printers are left out.
class TimedPayment : public PaymentController {
public:
    bool shown = false;
    QCoro::Task<> paymentSuccess() override {
        shown = true;
        co_return;
    }
    QCoro::Task<> generateReceipt() override { co_return; }
    QCoro::Task<> printCategory() override { co_return; }
};

class QuietSales : public SalesController {
public:
    QCoro::Task<> categoriseItems(QList<OrderItems>) override { co_return; }
    void changePresentation(QString) override {}
};

OrderItems paymentBenchLine(const char* itemId, const char* price) {
    OrderItems l;
    l.itemId = QString::fromLatin1(itemId);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(QString::fromLatin1(itemId));
    l.itemNamewithtAR = QStringLiteral("صنف");
    l.unit = QStringLiteral("Piece");
    l.itemNameUnittAR = QStringLiteral("حبة");
    l.groupId = QStringLiteral("G4");
    l.itemPrice = QString::fromLatin1(price);
    l.purchaseCount = QStringLiteral("2");
    l.taxDetails = QList<TaxCategories>();
    l.taxAmount = 0.0;
    l.totalAmount = l.itemPrice->toDouble() * 2;
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

// Saves a new offline order and opens its payment, as the cart does.
void openPaymentBenchOrder(QuietSales& sales, TimedPayment& payment, const QString& user) {
    OrderInitRequestModel request;
    request.customerId = QStringLiteral("CU1");
    request.addUser = user;
    request.posShiftId = QStringLiteral("SH1");
    request.cashierId = QStringLiteral("CASH34");
    request.posTerminalId = QStringLiteral("TERM12");
    request.orderItems = QList<OrderItems>{paymentBenchLine("1001", "10"), paymentBenchLine("1002", "4")};
    request.amount = 28.0;
    sales.orderRequest = request;
    const OrderInitResponseModel order = await(sales.generateOrdrInitResponse(false));
    sales.orderResponse.data = order;
    payment.paymentRequest = PaymentRequestModel();
    payment.paymentRequest.amountToBeCollected = order.totalPayableAmt.value_or(0.0);
    payment.paymentRequest.amountReceived = order.totalPayableAmt.value_or(0.0);
    payment.shown = false;
}

void BM_OfflineCashPayment(benchmark::State& state) {
    const bool durable = state.range(0) == 1;
    QTemporaryDir dir;
    await(Crenn().closeAll());
    Crenn().setFileLayer(durable ? FileLayer::real() : std::make_shared<UnflushedFiles>());
    Crenn().init(dir.path());
    await(registerAllCrennAdapters());
    Registry::instance().reset();
    auto* auth = Registry::instance().putPermanent<AuthController>(new AuthController());
    auth->userId = QStringLiteral("501");
    auth->companyCode = QStringLiteral("C101");
    auth->branchCode = QStringLiteral("B01");
    auth->merchantName = QStringLiteral("Falcon Grill");
    auth->merchantDetailsModel.tinNo = QStringLiteral("300000000000003");
    QuietSales sales;
    sales.authController = auth;
    sales.selectedOrderType = QStringLiteral("take_out_label");
    TimedPayment payment;
    payment.authController = auth;
    payment.salesController = &sales;
    payment.selectedPaymentType = QStringLiteral("cash_label");

    // The day so far: paid orders in the boxes.
    for (int n = 0; n < kStoredPayments; ++n) {
        openPaymentBenchOrder(sales, payment, auth->userId);
        await(payment.payInit());
        if (!payment.shown) {
            state.SkipWithError("a payment of the day so far was not stored");
            return;
        }
    }

    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        openPaymentBenchOrder(sales, payment, auth->userId);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        await(payment.payInit());
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!payment.shown) state.SkipWithError("the payment did not reach its success step");
    }
    std::sort(runs.begin(), runs.end());
    if (!runs.empty()) {
        state.counters["min_ms"] = runs.front();
        state.counters["median_ms"] = runs[runs.size() / 2];
        state.counters["max_ms"] = runs.back();
        if (durable && runs[runs.size() / 2] > kBudgetMs)
            overBudget(state, "offline payment", "the median is over 300 ms");
    }
    await(Crenn().closeAll());
    Crenn().setFileLayer(FileLayer::real());
    Registry::instance().reset();
}
// Arg 1: durability on; 0: off. A fixed count, so both runs store as many.
BENCHMARK(BM_OfflineCashPayment)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return budgetExitCode();
}
