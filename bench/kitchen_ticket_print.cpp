// A bilingual kitchen ticket of 30 lines (each fifth with an add-on and a
// note) laid out offscreen at 370 px, captured and encoded as a network
// printer's column-mode copy, as the print path does it, with a budget of
// 60 ms. The budget is checked on the measured run, after it.
#include "bench_budget.h"
#include "bench_support.h"

#include "common/components/app_fonts.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/category/category_print_view.h"
#include "modules/printer/category/kitchen_ticket_print.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Compared with the "ms" counter, which is a mean over all timed iterations, so a single slow
// ticket can pass unnoticed while the average stays below 60.
constexpr double kBudgetMs = 60;

// Builds one order line with an English name on the line itself and an Arabic one in its inventory
// master, so both languages have text to lay out. With n running from 1 to 30, the remainder test
// picks 5, 10, 15, 20, 25 and 30, giving six lines with notes.
OrderItems line(int n) {
    OrderItems l;
    l.itemName = QStringLiteral("Item %1").arg(n);
    l.purchaseCount = QStringLiteral("2");
    UnitDetails unit;
    unit.unitName = QStringLiteral("Plate");
    l.unitDetails = unit;
    ItemDetails item;
    GlobalInventoryItemMaster master;
    master.itemName = QString::fromUtf8("صنف %1").arg(n);
    item.globalInventoryItemMaster = master;
    l.itemDetails = item;
    if (n % 5 == 0) {
        AdditionalNotes addon;
        addon.noteType = QStringLiteral("ADDON");
        addon.addOnItemName = QStringLiteral("Cheese");
        addon.addOnItemNameAr = QString::fromUtf8("جبن");
        addon.addOnUnitName = QStringLiteral("Cup");
        addon.quantity = 1;
        AdditionalNotes note;
        note.noteType = QStringLiteral("NOTE");
        note.noteEn = QStringLiteral("No ice");
        note.noteAr = QString::fromUtf8("بدون ثلج");
        l.itemNotes = QList<AdditionalNotes>{addon, note};
    }
    return l;
}

QList<OrderItems> ticketLines() {
    QList<OrderItems> lines;
    for (int n = 1; n <= 30; ++n)
        lines << line(n);
    return lines;
}

// Puts the print settings and the order header into the registry, since printTicket is handed
// neither. It has to run before the first ticket is made.
void prepare() {
    auto& registry = Registry::instance();
    auto* auth = registry.putPermanent<AuthController>(new AuthController());
    auth->merchantType = QStringLiteral("RESTAURANT");
    Setting s;
    s.printLanguage = QStringLiteral("BT");
    auth->merchantDetailsModel.setting = s;
    auto* sales = registry.putPermanent<SalesController>(new SalesController());
    OrderInitResponseModel order;
    order.deliveryType = QStringLiteral("EFR");
    order.displayOrderId = QStringLiteral("INV-0042");
    order.tokenNo = QStringLiteral("17");
    sales->orderResponse.data = order;
}

// Runs the whole path for one ticket and waits for the capture, so the caller's timer covers
// layout, capture and encoding together. An empty array means that no image came back. The view is
// declared before the capture controller and is therefore destroyed after it, so the attached
// widget outlives the controller.
QByteArray printTicket(const QList<OrderItems>& lines, const EscPosGenerator& generator) {
    std::unique_ptr<QWidget> view(makeCategoryTicketView(lines, 370));
    ScreenshotController capture;
    capture.attach(view.get());
    const std::optional<QImage> image = await(capture.captureImage(std::chrono::milliseconds(0)));
    if (!image) return {};
    return kitchenTicketCopyBytes(generator, *image);
}

void BM_KitchenTicketLayoutCaptureAndColumnImage(benchmark::State& state) {
    const QList<OrderItems> lines = ticketLines();
    const EscPosGenerator generator(PaperSize::mm80);
    printTicket(lines, generator); // fonts and caches warmed before the timing
    double totalMs = 0;
    for (auto _ : state) {
        // The timer starts afresh in each pass, leaving out the building of the lines and the
        // generator. Nanoseconds are divided by 1e6: 45,000,000 ns adds 45 ms.
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = printTicket(lines, generator);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        if (bytes.isEmpty()) state.SkipWithError("the ticket was not captured");
        benchmark::DoNotOptimize(bytes);
    }
    // Total over passes, for example 600 ms in 12 iterations gives 50; zero iterations give 0
    // instead of a division by zero. The counter's name must stay the same as the one given to the
    // reporter in main.
    state.counters["ms"] = state.iterations() ? totalMs / double(state.iterations()) : 0;
}
BENCHMARK(BM_KitchenTicketLayoutCaptureAndColumnImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is constructed, so it must be set earlier. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::install();
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    prepare();
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    reporter.limit("BM_KitchenTicket", "ms", kBudgetMs, "the mean ticket in ms");
    const int status = runWithBudgets(reporter);
    benchmark::Shutdown();
    // Emptied here, while the QApplication still exists; the status is held in a variable so that
    // this cleanup can come before the return.
    Registry::instance().reset();
    return status;
}
