// Signing in to the sales page, offscreen on the real widgets against the
// backend double on loopback: the cashier signed in (its token from the
// backend) and the catalogue page in a 1366 by 768 window, then the
// catalogue load the sign-in starts, until the first group's tiles are drawn.
// Online the time is the till's own part, from the catalogue reply's bytes in
// hand (the network manager's "finished") to the cashier's first tap on the
// drawn page answered (its line in the cart, drawn): 20,000 items within
// 400 ms. The tap comes three turns of the event loop after the page is
// drawn, when the offline copy the load starts is under way; its own wait is
// reported apart (tap_ms, within one frame budget of 100 ms). Offline the
// catalogue comes from the box, opened afresh, from the load's start to the
// page drawn: 100,000 items within 800 ms, in this process (warm) and as the
// first thing a fresh process does (BM_SignInOfflineFreshProcess, with the
// processor time of all its threads beside the wall time, and the same to
// the whole catalogue built, its flat list included;
// its memory is taken then). Each case reports
// its first load apart. Online, the widest gap of the event loop from the
// load's start to the first tap answered stays within 100 ms; and a new
// process signed in online at 100,000 items holds at most 300 MB after it
// and 400 MB at its peak (BM_SignInOnlineFreshProcess).
//
// The fresh processes run on the platform the bench runs on. Offscreen
// (as ctest runs it) there is no OpenGL; under a window system an OpenGL
// context, on a machine without a graphics card, loads the software
// renderer and its compiler: about 50 MB more resident, most of it file
// pages. The till makes none before the support chat opens (the web view's
// library is loaded then). Run under the window system (QT_QPA_PLATFORM=xcb
// with a display) to count what the running till holds there; gl_context
// says whether a working context was made, resident_file_MB how much of the
// figure is file pages.
#include "widget_frames.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "large_catalogue.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/process_memory.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "test_backend.h"
#include "ui_gap_probe.h"

#include <QDir>
#include <QListView>
#include <QProcess>
#include <QTest>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const QSize kWindow(1366, 768);

// Runs the task on this thread's event loop until it ends.
template <typename T> T finish(QCoro::Task<T>&& task) {
    std::optional<T> result;
    auto drive = [&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); };
    auto driver = drive();
    while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::move(*result);
}
void finish(QCoro::Task<>&& task) {
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A till signed in as the demo cashier against a backend double whose
// catalogue has `items` items, with the catalogue page shown.
struct SignedInTill {
    QTemporaryDir dir;
    TestBackend backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    AuthController* auth = nullptr;
    CommonController* common = nullptr;
    SalesController* sales = nullptr;
    QWidget window;
    SalesProductView* view = nullptr;
    std::optional<Clock::time_point> catalogueBytesInHand;
    // Called when the catalogue reply's last byte is in hand.
    std::function<void()> onBytesInHand;

    // home: the folder of an earlier till whose settings and store this one
    // starts offline from (a fresh process); empty for a till of its own
    // signed in at the backend double.
    // backendUrl: a backend double of another process to sign in at (its
    // catalogue then counts in that process's memory, not this one's).
    explicit SignedInTill(int items, const QString& home = QString(), const QString& backendUrl = QString()) {
        const QString folder = home.isEmpty() ? dir.path() : home;
        SettingsStore::useFile(folder + QStringLiteral("/settings.ini"));
        if (home.isEmpty() && backendUrl.isEmpty()) {
            backend.loadDemoData();
            backend.start();
            large_catalogue::serve(backend, items);
            InstallationSettings::instance().baseUrl = backend.baseUrl();
        } else if (home.isEmpty()) {
            InstallationSettings::instance().baseUrl = backendUrl;
        }
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Crenn().init(folder + QStringLiteral("/store"));
        finish(registerAllCrennAdapters());
        Registry::instance().reset();
        auto& registry = Registry::instance();
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        if (home.isEmpty()) {
            const Json signIn = {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
            const DioResult token =
                finish(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
            auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        }
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->merchantType = QStringLiteral("RESTAURANT");
        auth->useItems = QStringLiteral("C");
        common = registry.putPermanent<CommonController>(new CommonController());
        common->isMobile = false;
        common->isOnline = home.isEmpty();
        // The day the cashier signs in to, open on this counter.
        auto* terminal = registry.putPermanent<TerminalController>(new TerminalController());
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        shift.openingUser = QStringLiteral("501");
        terminal->currentShift = shift;
        terminal->terminalId = QStringLiteral("1");
        if (home.isEmpty()) finish(terminal->updateLocalDataTerminal());
        sales = registry.putPermanent<SalesController>(new SalesController());
        // The reply's last byte is in hand when the network manager says so,
        // before the till reads it.
        for (auto* manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager*>())
            QObject::connect(manager, &QNetworkAccessManager::finished, &window, [this](QNetworkReply* reply) {
                if (!reply->url().path().contains(QLatin1String("item-list-by-grp"))) return;
                catalogueBytesInHand = Clock::now();
                if (onBytesInHand) onBytesInHand();
            });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new SalesProductView();
        layout->addWidget(view);
        window.resize(kWindow);
        window.show();
        settleEvents();
    }

    ~SignedInTill() {
        while (DioServices::transfersInFlight() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        finish(sales->offlineCatalogueWritten());
        delete view;
        finish(Crenn().closeAll());
        Registry::instance().reset();
        Session::setInstance(nullptr);
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
    }

    bool pageShown() const {
        Category* page = view->currentPage();
        return page && page->model()->rowCount() > 0;
    }

    // Empties the page as a fresh sign-in finds it.
    void emptyPage() {
        sales->clearCatalogue();
        sales->update({QStringLiteral("sales-products")});
        settleEvents();
        catalogueBytesInHand.reset();
    }

    // The page as it stands drawn: its layouts settled and the window
    // painted. Only posted events are sent: a timer (the offline copy, which
    // the load starts a turn later) is not the page's work.
    void drawPage() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        if (Category* page = view->currentPage()) page->grid()->doItemsLayout();
        drawFrame(&window);
    }

    // The cashier's first tap on the drawn page, three turns of the event
    // loop after it was drawn: the time from the page drawn to the tap's line
    // drawn in the cart. nullopt when the tap added no line.
    std::optional<Clock::time_point> firstTapAnswered() {
        Category* page = view->currentPage();
        if (!page) return std::nullopt;
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents);
        const int lines = sales->cartLineCount();
        QListView* grid = page->grid();
        const QRect tile = grid->visualRect(page->model()->index(0, 0));
        if (!tile.isValid()) return std::nullopt;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tile.center());
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (sales->cartLineCount() == lines) {
            if (Clock::now() > deadline) return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        drawPage();
        return Clock::now();
    }

    // The catalogue load as the sign-in starts it, to the first group's
    // tiles drawn; the time it was drawn. The page is drawn as soon as the
    // load ends, before the event loop runs again.
    Clock::time_point load() {
        std::optional<Clock::time_point> drawn;
        bool ended = false;
        auto run = [](SignedInTill* till, std::optional<Clock::time_point>* done, bool* end) -> QCoro::Task<> {
            co_await till->sales->fetchProductItems();
            if (till->pageShown()) {
                till->drawPage();
                done->emplace(Clock::now());
            }
            *end = true;
        }(this, &drawn, &ended);
        // The loop sleeps until an event comes, as the till's does: the
        // catalogue may be read on a worker meanwhile, and a loop that
        // spun would add a processor's worth of time that the till never
        // spends.
        while (!ended) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // A page that was not shown at the load's end is drawn once it is,
        // looked for after each turn of the loop: a turn is what runs
        // between two paints of the till.
        while (!drawn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (pageShown()) {
                drawPage();
                drawn.emplace(Clock::now());
            }
        }
        return *drawn;
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& runs, double budgetMs) {
    if (runs.empty()) return;
    state.counters["first_ms"] = runs.front();
    state.counters["min_ms"] = *std::min_element(runs.begin(), runs.end());
    state.counters["median_ms"] = median(runs);
    state.counters["max_ms"] = *std::max_element(runs.begin(), runs.end());
    state.counters["items"] = double(state.range(0));
    if (budgetMs > 0 && median(runs) > budgetMs) {
        std::fprintf(stderr, "%lld items: median %.1f ms (min %.1f, first %.1f) against %.0f\n",
                     static_cast<long long>(state.range(0)), median(runs), *std::min_element(runs.begin(), runs.end()),
                     runs.front(), budgetMs);
        overBudget(state, "sign-in", "median over " + std::to_string(int(budgetMs)) + " ms");
    }
}

// Online, the till's own part of it: from the catalogue reply's bytes in
// hand to the first tap on the drawn page answered. (The cashier's whole
// wait, from the sign-in's last answer to the first tiles in the whole
// till, is bench_day_steps' BM_SignInOkToFirstTiles.)
// Beside it, the widest gap of the event loop over that time (ui_gap_*):
// the window answers within 100 ms all along. (The backend double answers
// from this thread: its sending of the reply is not the till's; the fresh
// online process below, whose backend is another process's, probes from
// the load's start.)
void BM_CatalogueReplyToFirstTap(benchmark::State& state) {
    SignedInTill till(int(state.range(0)));
    std::vector<double> runs, taps, drawn, gaps;
    UiGapProbe probe;
    till.onBytesInHand = [&probe] { probe.start(); };
    for (auto _ : state) {
        till.emptyPage();
        till.sales->cartItems.clear();
        const Clock::time_point shown = till.load();
        const std::optional<Clock::time_point> tapped = till.firstTapAnswered();
        gaps.push_back(probe.stop());
        if (!till.catalogueBytesInHand || !tapped) {
            state.SkipWithError(till.catalogueBytesInHand ? "the first tap added no line"
                                                          : "the catalogue reply was not seen");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(*tapped - *till.catalogueBytesInHand).count();
        state.SetIterationTime(ms / 1000);
        runs.push_back(ms);
        taps.push_back(std::chrono::duration<double, std::milli>(*tapped - shown).count());
        drawn.push_back(std::chrono::duration<double, std::milli>(shown - *till.catalogueBytesInHand).count());
        // The offline copy ends before the next load.
        finish(till.sales->offlineCatalogueWritten());
    }
    if (!taps.empty()) {
        state.counters["tap_min_ms"] = *std::min_element(taps.begin(), taps.end());
        state.counters["tap_median_ms"] = median(taps);
        state.counters["tap_max_ms"] = *std::max_element(taps.begin(), taps.end());
        state.counters["drawn_median_ms"] = median(drawn);
        if (*std::max_element(taps.begin(), taps.end()) > 100)
            overBudget(state, "sign-in", "a first tap waited longer than 100 ms");
        state.counters["ui_gap_median_ms"] = median(gaps);
        state.counters["ui_gap_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
        if (median(gaps) > 100) overBudget(state, "sign-in", "the window did not answer for longer than 100 ms");
    }
    report(state, runs, state.range(0) <= 20000 ? 400 : 0);
}
BENCHMARK(BM_CatalogueReplyToFirstTap)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// Offline: the box opened afresh, from the load's start to the page drawn.
void BM_SignInOffline(benchmark::State& state) {
    SignedInTill till(int(state.range(0)));
    // An online sign-in left the catalogue in the box.
    till.load();
    finish(till.sales->offlineCatalogueWritten());
    till.common->isOnline = false;
    std::vector<double> runs;
    for (auto _ : state) {
        finish(Crenn().closeAll());
        till.emptyPage();
        const Clock::time_point start = Clock::now();
        const Clock::time_point shown = till.load();
        const double ms = std::chrono::duration<double, std::milli>(shown - start).count();
        state.SetIterationTime(ms / 1000);
        runs.push_back(ms);
    }
    report(state, runs, state.range(0) >= 100000 ? 800 : 0);
}
BENCHMARK(BM_SignInOffline)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The processor time of the whole process (every thread), in milliseconds.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The processor time this process spends making 100 MB of memory it never
// used before its own (the first write of each page), measured on 64 MB. A
// catalogue read into memory pays it for every page it fills; on a virtual
// machine it is many times a real machine's and follows the host's load, so
// the figure beside the load's processor time says how much of it that was.
double freshMemoryCpuMsPer100Mb() {
    constexpr size_t kBytes = size_t(64) << 20;
    constexpr size_t kPage = 4096;
    std::unique_ptr<char[]> block(new char[kBytes]); // far above the allocator's threshold: pages of its own
    const double before = processCpuMs();
    for (size_t at = 0; at < kBytes; at += kPage) block[at] = char(at);
    const double ms = processCpuMs() - before;
    benchmark::DoNotOptimize(block.get());
    return ms * 100e6 / double(kBytes);
}

// The child of BM_SignInOfflineFreshProcess: a till started offline on the
// settings and store an earlier till left in home, its catalogue page drawn.
// Prints the wall and processor milliseconds from the load's start to the
// page drawn; the same to the whole catalogue built (its flat list
// included); and then the
// process's resident memory (MB), of which file pages, and the live heap
// (MB); then the processor milliseconds that 100 MB of new memory cost it.
int freshOfflineChild(const QString& home, int items) {
    {
        SignedInTill till(items, home);
        const double cpuStart = processCpuMs();
        const Clock::time_point start = Clock::now();
        till.load();
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpuMs = processCpuMs() - cpuStart;
        if (!till.pageShown()) return 3;
        const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
        while (till.sales->restaurantItems.isEmpty()) {
            if (Clock::now() > deadline) return 4;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        const double builtWallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double builtCpuMs = processCpuMs() - cpuStart;
        const double residentMb = double(residentBytes()) / 1e6;
        const double residentFileMb = double(residentFileBytes()) / 1e6;
        const double heapMb = double(heapInUseBytes()) / 1e6;
        std::printf("%.3f %.3f %.3f %.3f %.1f %.1f %.1f %.1f\n", wallMs, cpuMs, builtWallMs, builtCpuMs, residentMb,
                    residentFileMb, heapMb, freshMemoryCpuMsPer100Mb());
        std::fflush(stdout);
    }
    return 0;
}

// Whether the process made a working shared OpenGL context.
bool glContextMade() {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared && shared->isValid();
}

// The child of BM_SignInOnlineFreshProcess: a new till process signed in
// online at the backend double of its parent, its catalogue page drawn and
// the offline copy written; prints its resident memory then and its peak
// since it started (MB).
int freshOnlineChild(const QString& backendUrl, int items) {
    {
        SignedInTill till(items, QString(), backendUrl);
        // The widest gap of the event loop from the load's start to the
        // first tap answered.
        UiGapProbe probe;
        probe.start();
        till.load();
        if (!till.firstTapAnswered()) return 4;
        const double gap = probe.stop();
        finish(till.sales->offlineCatalogueWritten());
        // What is left once the till has settled after the sign-in.
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!till.pageShown()) return 3;
        std::printf("%.1f %.1f %.1f %.1f %.1f %d\n", double(residentBytes()) / 1e6, double(peakResidentBytes()) / 1e6,
                    double(heapInUseBytes()) / 1e6, gap, double(residentFileBytes()) / 1e6,
                    glContextMade() ? 1 : 0);
        std::fflush(stdout);
    }
    return 0;
}

// An online sign-in in a new process, as the cashier's till meets it: the
// widest gap of its event loop from the load's start to the first tap
// answered within 100 ms; its resident memory after the sign-in at most
// 300 MB and its peak at most 400 MB at 100,000 items. The backend double
// runs in this process.
void BM_SignInOnlineFreshProcess(benchmark::State& state) {
    TestBackend backend;
    backend.loadDemoData();
    backend.start();
    large_catalogue::serve(backend, int(state.range(0)));
    std::vector<double> resident, peak, heap, gaps, residentFile;
    int glContexts = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--fresh-online"), backend.baseUrl(), QString::number(state.range(0))});
        // The backend answers from this thread: the loop turns while the child runs.
        const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
        while (child.state() != QProcess::NotRunning && Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            child.waitForFinished(5);
        }
        double mb = 0, peakMb = 0, heapMb = 0, gap = 0, fileMb = 0;
        int glContext = 0;
        const QByteArray printed = child.readAllStandardOutput();
        if (child.state() != QProcess::NotRunning || child.exitCode() != 0 ||
            std::sscanf(printed.constData(), "%lf %lf %lf %lf %lf %d", &mb, &peakMb, &heapMb, &gap, &fileMb,
                        &glContext) != 6) {
            std::fprintf(stderr, "the new process %s (exit %d, %s), printed: %s\n",
                         child.state() != QProcess::NotRunning ? "was still running" : "ended",
                         child.exitCode(), child.exitStatus() == QProcess::CrashExit ? "crashed" : "normal",
                         printed.constData());
            child.kill();
            child.waitForFinished();
            state.SkipWithError("the new process did not sign in");
            break;
        }
        resident.push_back(mb);
        peak.push_back(peakMb);
        heap.push_back(heapMb);
        gaps.push_back(gap);
        residentFile.push_back(fileMb);
        glContexts = std::max(glContexts, glContext);
    }
    if (resident.empty()) return;
    state.counters["ui_gap_median_ms"] = median(gaps);
    state.counters["ui_gap_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
    if (median(gaps) > 100) overBudget(state, "online sign-in", "the window did not answer for longer than 100 ms");
    state.counters["resident_MB"] = median(resident);
    state.counters["resident_max_MB"] = *std::max_element(resident.begin(), resident.end());
    state.counters["peak_MB"] = median(peak);
    state.counters["peak_max_MB"] = *std::max_element(peak.begin(), peak.end());
    state.counters["heap_MB"] = median(heap);
    state.counters["resident_file_MB"] = median(residentFile);
    state.counters["gl_context"] = glContexts;
    state.counters["items"] = double(state.range(0));
    if (state.range(0) >= 100000 && median(resident) > 300)
        overBudget(state, "online sign-in", "resident memory after the sign-in over 300 MB");
    if (state.range(0) >= 100000 && median(peak) > 400)
        overBudget(state, "online sign-in", "peak memory over 400 MB");
}
BENCHMARK(BM_SignInOnlineFreshProcess)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Offline in a fresh process: an online sign-in leaves the catalogue in the
// box, then each iteration is a new process that starts from it.
void BM_SignInOfflineFreshProcess(benchmark::State& state) {
    std::vector<double> walls, cpus, builtWalls, builtCpus, resident, residentFile, heap, freshMemory;
    {
        auto till = std::make_unique<SignedInTill>(int(state.range(0)));
        till->load();
        finish(till->sales->offlineCatalogueWritten());
        const QString home = till->dir.path();
        till->dir.setAutoRemove(false);
        till.reset();
        for (auto _ : state) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--fresh-offline"), home, QString::number(state.range(0))});
            double wall = 0, cpu = 0, builtWall = 0, builtCpu = 0, mb = 0, fileMb = 0, heapMb = 0, fresh = 0;
            if (!child.waitForFinished(300000) || child.exitCode() != 0 ||
                std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &wall, &cpu,
                            &builtWall, &builtCpu, &mb, &fileMb, &heapMb, &fresh) != 8) {
                state.SkipWithError("the fresh process did not draw the page");
                break;
            }
            state.SetIterationTime(wall / 1000);
            walls.push_back(wall);
            cpus.push_back(cpu);
            builtWalls.push_back(builtWall);
            builtCpus.push_back(builtCpu);
            resident.push_back(mb);
            residentFile.push_back(fileMb);
            heap.push_back(heapMb);
            freshMemory.push_back(fresh);
        }
        // SIGN_IN_KEEP_HOME keeps the till's folder for a profiler's run of
        // the child: bench_sign_in --fresh-offline <folder> <items>.
        if (qEnvironmentVariableIsSet("SIGN_IN_KEEP_HOME"))
            std::fprintf(stderr, "the till's folder is kept: %s\n", qPrintable(home));
        else
            QDir(home).removeRecursively();
    }
    if (walls.empty()) return;
    state.counters["min_ms"] = *std::min_element(walls.begin(), walls.end());
    state.counters["median_ms"] = median(walls);
    state.counters["max_ms"] = *std::max_element(walls.begin(), walls.end());
    state.counters["cpu_min_ms"] = *std::min_element(cpus.begin(), cpus.end());
    state.counters["cpu_median_ms"] = median(cpus);
    state.counters["cpu_max_ms"] = *std::max_element(cpus.begin(), cpus.end());
    // To the whole catalogue built, the work after the page drawn included.
    state.counters["built_median_ms"] = median(builtWalls);
    state.counters["built_cpu_min_ms"] = *std::min_element(builtCpus.begin(), builtCpus.end());
    state.counters["built_cpu_median_ms"] = median(builtCpus);
    state.counters["built_cpu_max_ms"] = *std::max_element(builtCpus.begin(), builtCpus.end());
    state.counters["resident_min_MB"] = *std::min_element(resident.begin(), resident.end());
    state.counters["resident_MB"] = median(resident);
    state.counters["resident_max_MB"] = *std::max_element(resident.begin(), resident.end());
    state.counters["resident_file_MB"] = median(residentFile);
    state.counters["heap_MB"] = median(heap);
    // What new memory cost this machine then: the read fills about the heap's
    // size of it, so a busy virtual machine's figure explains a processor
    // time over the budget without a change in the till.
    state.counters["fresh_memory_cpu_ms_per_100MB"] = median(freshMemory);
    state.counters["items"] = double(state.range(0));
    if (state.range(0) >= 100000 && median(cpus) > 800)
        overBudget(state, "fresh offline sign-in", "median processor time over 800 ms");
}
BENCHMARK(BM_SignInOfflineFreshProcess)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--fresh-online") == 0) {
        useOneAllocatorHeap(); // as the till starts
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        ViewMetrics::setWindowSizeOverride(kWindow);
        const int code = freshOnlineChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        Registry::instance().reset();
        return code;
    }
    if (argc == 4 && std::strcmp(argv[1], "--fresh-offline") == 0) {
        useOneAllocatorHeap(); // as the till starts
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        ViewMetrics::setWindowSizeOverride(kWindow);
        const int code = freshOfflineChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        Registry::instance().reset();
        return code;
    }
    return runWidgetBenchmarks(argc, argv, kWindow);
}
