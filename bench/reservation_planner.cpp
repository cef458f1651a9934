// The desktop reservation planner built offscreen for a day of 200
// reservations (starts spread over the whole day, several to a row, every
// kind): the screen made, laid out and painted once, within 200 ms. Beside
// the wall time, the processor time of this thread.
#include "bench_budget.h"
#include "bench_support.h"

#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/reservation/reservation_home.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPlannerReservations = 200;
constexpr double kPlannerBudgetMs = 200;

// Builds n reservations on today's date, the i-th starting i * 7 minutes after midnight and
// lasting 90 minutes. With n = 200 the last (i = 199) starts at 23:13; the modulo first wraps at i
// = 206, back to 00:02.
QList<ReservationListModel> plannerDay(int n) {
    QList<ReservationListModel> day;
    const QDate date = QDate::currentDate();
    for (int i = 0; i < n; ++i) {
        ReservationListModel r;
        r.reservationId = QStringLiteral("RES-%1").arg(5000 + i);
        // Starts seven minutes apart round the clock: every row has some.
        const QDateTime start(date, QTime(0, 0).addSecs((i * 7 * 60) % 86400));
        r.reservationFromDateTime = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Added to the date and time, not to the time alone, so a late end moves to the next day:
        // 23:13 ends at 00:43 tomorrow.
        r.reservationToDateTime = start.addSecs(5400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        r.deliveryType = i % 3 == 0 ? QStringLiteral("PFS") : QStringLiteral("EFR");
        r.customerName = QStringLiteral("Customer %1").arg(i);
        // Every third reservation is PFS and has no table; the others get one by i % 12, so i = 4
        // sits at T5 and i = 16 shares it.
        if (i % 3) r.tableName = QStringLiteral("T%1").arg(1 + i % 12);
        r.displayOrderId = QStringLiteral("#");
        day.append(r);
    }
    return day;
}

void BM_PlannerDayOf200(benchmark::State& state) {
    // Each repetition runs this function again, so it starts from an empty registry and leaves one
    // behind.
    Registry::instance().reset();
    auto* common = Registry::instance().putPermanent<CommonController>(new CommonController());
    common->isMobile = false;
    auto* reservations = Registry::instance().put<ReservationController>(new ReservationController());
    QList<ReservationListModel> day = plannerDay(kPlannerReservations);
    // Must come before the assignment below: QList shares by value, so later changes to day would
    // not reach reservationList.
    reservations->prossesReservationTime(day);
    reservations->reservationList = day;
    reservations->fromDateText = QStringLiteral("December-15-2026");
    reservations->fromTime = QStringLiteral("10:55");
    reservations->toTime = QStringLiteral("11:55");
    double wallMs = 0;
    double cpuMs = 0;
    int blocks = 0;
    for (auto _ : state) {
        // This timer, not the benchmark's own, feeds wall_ms: the block count and the window's
        // destruction at the end of the body stay out of it.
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = threadCpuMs();
        QWidget window;
        window.resize(1366, 768);
        auto* column = new QVBoxLayout(&window);
        auto* planner = new ReservationHome(&window);
        column->addWidget(planner);
        window.show();
        // Delivers the queued layout events, so the grab paints the laid-out page.
        QCoreApplication::sendPostedEvents();
        const QImage painted = window.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        wallMs += double(timer.nsecsElapsed()) / 1e6;
        cpuMs += threadCpuMs() - cpu0;
        blocks = planner->findChildren<QWidget*>(QStringLiteral("reservationBlock")).size();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    state.counters["reservations"] = kPlannerReservations;
    state.counters["blocks"] = blocks;
    // The mean of the run's iterations: 1,500 ms over 10 gives 150, within the 200 ms budget.
    state.counters["wall_ms"] = wallMs / double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    Registry::instance().reset();
}
BENCHMARK(BM_PlannerDayOf200)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication, which picks its platform plugin when constructed; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
    setAppLocale(QStringLiteral("en_EN"));
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    // Both names must match the benchmark function and the counter it sets.
    reporter.limit("BM_PlannerDayOf200", "wall_ms", kPlannerBudgetMs, "building the planner (ms)");
    const int failed = runWithBudgets(reporter);
    benchmark::Shutdown();
    return failed;
}
