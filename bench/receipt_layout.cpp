// A bilingual receipt of 40 lines (each fifth with an add-on and a note), in
// template 1 and in template 2, composed from the controllers and captured
// into images at 370 px, offscreen, with a budget of 120 ms each: every strip
// built, laid out and drawn. Then the template-1 receipt's ESC/POS raster
// for 80 mm paper, as a network printer's job carries it, with a budget of
// 10 ms: the encoding alone.
// The heap keeps what it frees (keepFreedMemory), so each receipt is timed on
// the same footing; the pages a receipt still takes fresh are counted beside
// its time.
#include "bench_budget.h"
#include "bench_support.h"

#include "common/components/app_fonts.h"
#include "modules/printer/capture/captured_image.h"
#include "platform/escpos/escpos_generator.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr double kBudgetMs = 120;
constexpr double kRasterBudgetMs = 10;

OrderItems line(int n) {
    OrderItems l;
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.unit = QStringLiteral("Piece");
    l.itemNamewithtAR = QString::fromUtf8("صنف %1").arg(n);
    l.itemNameUnittAR = QString::fromUtf8("حبة");
    l.itemPrice = QStringLiteral("12.5");
    l.purchaseCount = QStringLiteral("2");
    l.totalAmount = 25;
    if (n % 5 == 0) {
        AdditionalNotes addon;
        addon.noteType = QStringLiteral("ADDON");
        addon.addOnItemName = QStringLiteral("Cheese");
        addon.addOnItemNameAr = QString::fromUtf8("جبن");
        addon.price = 2;
        addon.quantity = 1;
        addon.itemTotal = 2;
        AdditionalNotes note;
        note.noteType = QStringLiteral("NOTE");
        note.noteEn = QStringLiteral("No ice");
        note.noteAr = QString::fromUtf8("بدون ثلج");
        l.itemNotes = QList<AdditionalNotes>{addon, note};
    }
    return l;
}

void prepare() {
    auto& registry = Registry::instance();
    auto* auth = registry.putPermanent<AuthController>(new AuthController());
    MerchantDetails m;
    m.displayName = QStringLiteral("Qamar Kitchen");
    GlobalMerchant global;
    global.merchantName = QString::fromUtf8("مطبخ قمر");
    m.globalMerchant = global;
    m.tinNo = QStringLiteral("300011122200003");
    Setting s;
    s.posPrintTemplate = 1;
    s.printLanguage = QStringLiteral("BT");
    s.posPrintFooterMsg = QStringLiteral("Thank you");
    s.posPrintFooterMsgAr = QString::fromUtf8("شكراً لزيارتكم");
    m.setting = s;
    auth->merchantDetailsModel = m;
    auto* sales = registry.putPermanent<SalesController>(new SalesController());
    OrderInitResponseModel order;
    order.paymentStatus = QStringLiteral("P");
    order.addDate = QStringLiteral("2026-03-05 14:07:09");
    order.deliveryType = QStringLiteral("EFR");
    order.displayOrderId = QStringLiteral("INV-0042");
    order.tokenNo = QStringLiteral("17");
    order.totalOrderAmt = 1000;
    order.subTotal = 1000;
    QList<OrderItems> lines;
    for (int n = 1; n <= 40; ++n)
        lines << line(n);
    order.orderItemList = lines;
    sales->orderResponse.data = order;
    sales->orderRequest.amount = 1150;
    registry.putPermanent<TerminalController>(new TerminalController())->cashierName = QStringLiteral("Sara");
    // The fonts and the payment controller are made once, before the timing.
    QWidget host;
    for (QWidget* strip : composeReceipt(370, false, true, true, &host).strips())
        captureReceiptStrip(strip);
}

void useTemplate(qint64 templateNo) {
    registered<AuthController>()->merchantDetailsModel.setting->posPrintTemplate = templateNo;
}

void layoutAndCapture(benchmark::State& state, qint64 templateNo) {
    useTemplate(templateNo);
    {
        // The template's fonts are loaded once, before the timing.
        QWidget host;
        for (QWidget* strip : composeReceipt(370, false, true, true, &host).strips())
            captureReceiptStrip(strip);
    }
    double totalMs = 0;
    const long faultsBefore = minorPageFaults();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QWidget host;
        const ReceiptComposition receipt = composeReceipt(370, false, true, true, &host);
        QList<QImage> images;
        for (QWidget* strip : receipt.strips())
            images << captureReceiptStrip(strip);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        if (images.size() != 7 || images.first().width() != 370)
            state.SkipWithError("the receipt is not whole");
        benchmark::DoNotOptimize(images);
    }
    const double receipts = std::max(1.0, double(state.iterations()));
    state.counters["ms"] = totalMs / receipts;
    state.counters["fresh_pages"] = double(minorPageFaults() - faultsBefore) / receipts;
}

void BM_ReceiptLayoutAndCapture(benchmark::State& state) {
    layoutAndCapture(state, 1);
}
BENCHMARK(BM_ReceiptLayoutAndCapture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Template2ReceiptLayoutAndCapture(benchmark::State& state) {
    layoutAndCapture(state, 2);
}
BENCHMARK(BM_Template2ReceiptLayoutAndCapture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The strips as the raster path gets them: each capture kept in its reduced
// form.
QList<QImage> reducedStrips(qint64 templateNo) {
    useTemplate(templateNo);
    QWidget host;
    QList<QImage> strips;
    for (QWidget* strip : composeReceipt(370, false, true, true, &host).strips())
        strips << captured_image::reduced(captured_image::png(captureReceiptStrip(strip)));
    return strips;
}

void BM_ReceiptRaster(benchmark::State& state) {
    const QList<QImage> strips = reducedStrips(1);
    const EscPosGenerator generator(PaperSize::mm80);
    int rows = 0;
    for (const QImage& strip : strips) rows += strip.height();
    double totalMs = 0;
    qsizetype size = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QByteArray bytes;
        for (const QImage& strip : strips) bytes += generator.imageRaster(strip);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["ms"] = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["rows"] = rows;
    state.counters["kB"] = double(size) / 1e3;
}
BENCHMARK(BM_ReceiptRaster)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::install();
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    prepare();
    benchmark::Initialize(&argc, argv);
    // Checked on each benchmark's measured run, after it.
    BudgetReporter reporter;
    reporter.limit("BM_ReceiptLayout", "ms", kBudgetMs, "the mean receipt in ms");
    reporter.limit("BM_Template2ReceiptLayout", "ms", kBudgetMs, "the mean receipt in ms");
    reporter.limit("BM_ReceiptRaster", "ms", kRasterBudgetMs, "the mean raster in ms");
    const int status = runWithBudgets(reporter);
    benchmark::Shutdown();
    Registry::instance().reset();
    return status;
}
