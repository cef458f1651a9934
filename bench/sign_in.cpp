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
// its memory is taken then); beside it the same items loaded from SQLite
// the plain way in a fresh process, whose processor time the offline start
// stays within (BM_OfflineStartAgainstSqliteLoad). Each case reports
// its first load apart. Online, the widest gap of the event loop from the
// load's start to the first tap answered stays within 100 ms; and a new
// process signed in online at 100,000 items holds at most 250 MB after it
// and 350 MB at its peak (BM_SignInOnlineFreshProcess).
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
#include "modules/sales/models/add_notes.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/process_memory.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "test_backend.h"
#include "ui_gap_probe.h"
#include "utils/shared_repeats.h"

#include <QDir>
#include <QFile>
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
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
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
// 250 MB and its peak at most 350 MB at 100,000 items. The backend double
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
    if (state.range(0) >= 100000 && median(resident) > 250)
        overBudget(state, "online sign-in", "resident memory after the sign-in over 250 MB");
    if (state.range(0) >= 100000 && median(peak) > 350)
        overBudget(state, "online sign-in", "peak memory over 350 MB");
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

// The same catalogue kept in SQLite the plain way: a table per kind of row
// with a column per stored member. An item row holds the item's own members
// and its stock; its sale units and pictures are rows of their own; what
// items repeat (a unit's definition with its specification lines, a tax
// category, the notes and add-ons) is kept once in catalogue_master and
// named by its id, as a normalised database keeps it. Written in one
// transaction.
namespace sqlite_catalogue {

enum Master { UnitDetails = 1, Specifications, Tax, Notes, ItemUnits };

struct Writer {
    sqlite3* db = nullptr;
    sqlite3_stmt* master = nullptr;
    std::map<std::pair<int, std::string>, qint64> masters; // (kind, JSON) -> id

    // The id of a shared record by its JSON; null JSON has none (0).
    qint64 masterId(int kind, const Json& json) {
        if (json.is_null()) return 0;
        std::string text = json.dump();
        const auto [at, added] = masters.emplace(std::make_pair(kind, text), qint64(masters.size() + 1));
        if (added) {
            sqlite3_bind_int64(master, 1, kind);
            sqlite3_bind_int64(master, 2, at->second);
            sqlite3_bind_text(master, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(master);
            sqlite3_reset(master);
        }
        return at->second;
    }
};

void bindText(sqlite3_stmt* s, int column, const OptText& text) {
    if (!text) {
        sqlite3_bind_null(s, column);
        return;
    }
    const QByteArray bytes = text->toUtf8();
    sqlite3_bind_text(s, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}
void bindInt(sqlite3_stmt* s, int column, const OptInt& v) {
    if (v) sqlite3_bind_int64(s, column, *v);
    else sqlite3_bind_null(s, column);
}
void bindReal(sqlite3_stmt* s, int column, const OptReal& v) {
    if (v) sqlite3_bind_double(s, column, *v);
    else sqlite3_bind_null(s, column);
}
// A member kept as the backend sent it: a number, a text or null.
void bindJson(sqlite3_stmt* s, int column, const Json& v) {
    if (v.is_number_integer()) sqlite3_bind_int64(s, column, v.get<qint64>());
    else if (v.is_number()) sqlite3_bind_double(s, column, v.get<double>());
    else if (v.is_string()) sqlite3_bind_text(s, column, v.get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
    else sqlite3_bind_null(s, column);
}

bool write(const QString& path, const QList<ProductResponseModel>& groups) {
    QFile::remove(path);
    Writer w;
    if (sqlite3_open(path.toUtf8().constData(), &w.db) != SQLITE_OK) {
        sqlite3_close(w.db);
        return false;
    }
    bool ok = sqlite3_exec(w.db,
                           "CREATE TABLE catalogue_master(kind INTEGER, id INTEGER, json TEXT, PRIMARY KEY(kind, id));"
                           "CREATE TABLE catalogue_group(grp INTEGER PRIMARY KEY, group_name TEXT, group_name_ar TEXT,"
                           " itemgroup_id TEXT, item_count INTEGER);"
                           "CREATE TABLE catalogue_item(grp INTEGER, pos INTEGER, item_id TEXT, is_combo TEXT,"
                           " item_name TEXT, stock_affect TEXT, barcode TEXT, item_code TEXT, item_name_ar TEXT,"
                           " tax INTEGER, notes INTEGER, item_units INTEGER, stock_id INTEGER, stock_version INTEGER,"
                           " stock_mod_date TEXT, stock_balance, stock_bid TEXT, has_stock INTEGER,"
                           " PRIMARY KEY(grp, pos)) WITHOUT ROWID;"
                           "CREATE TABLE catalogue_unit(grp INTEGER, pos INTEGER, n INTEGER, id INTEGER,"
                           " version INTEGER, details INTEGER, unit_factor REAL, user_unit_factor REAL,"
                           " opening_stock_quantity, opening_stock_value, mrp REAL, sales_discount REAL,"
                           " purchase_discount, min_sales_price, sales_price REAL, offer_price REAL,"
                           " distributor_price REAL, whole_sales_price REAL, purchase_price REAL,"
                           " default_priceunit TEXT, default_sales_unit TEXT, pack_name TEXT, barcode TEXT,"
                           " main_unit TEXT, is_online_store TEXT, item_calories TEXT, specifications INTEGER,"
                           " has_specifications INTEGER, mall_warehouse_id INTEGER, mall_category_id INTEGER, bid TEXT,"
                           " PRIMARY KEY(grp, pos, n)) WITHOUT ROWID;"
                           "CREATE TABLE catalogue_image(grp INTEGER, pos INTEGER, n INTEGER, id INTEGER,"
                           " version INTEGER, img_url TEXT, status TEXT, image_alt TEXT, bid TEXT,"
                           " PRIMARY KEY(grp, pos, n)) WITHOUT ROWID;"
                           "BEGIN",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* group = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* unit = nullptr;
    sqlite3_stmt* image = nullptr;
    ok = ok && sqlite3_prepare_v2(w.db, "INSERT INTO catalogue_master VALUES(?,?,?)", -1, &w.master, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(w.db, "INSERT INTO catalogue_group VALUES(?,?,?,?,?)", -1, &group, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(w.db, "INSERT INTO catalogue_item VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                                  &item, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(w.db,
                                  "INSERT INTO catalogue_unit VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                                  "?,?,?,?,?,?)",
                                  -1, &unit, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(w.db, "INSERT INTO catalogue_image VALUES(?,?,?,?,?,?,?,?,?)", -1, &image, nullptr) ==
                   SQLITE_OK;
    for (qsizetype g = 0; ok && g < groups.size(); ++g) {
        const ProductResponseModel& source = groups[g];
        sqlite3_bind_int64(group, 1, g);
        bindText(group, 2, source.groupName);
        bindText(group, 3, source.globalInventoryItemGroups ? source.globalInventoryItemGroups->groupName : OptText());
        bindText(group, 4, source.itemgroupId);
        const QList<StoreItemsModel> items = source.itemList.value_or(QList<StoreItemsModel>());
        sqlite3_bind_int64(group, 5, items.size());
        ok = sqlite3_step(group) == SQLITE_DONE && sqlite3_reset(group) == SQLITE_OK;
        for (qsizetype i = 0; ok && i < items.size(); ++i) {
            const StoreItemsModel& m = items[i];
            sqlite3_bind_int64(item, 1, g);
            sqlite3_bind_int64(item, 2, i);
            bindText(item, 3, m.itemId);
            bindText(item, 4, m.isCombo);
            bindText(item, 5, m.itemName);
            bindText(item, 6, m.stockAffect);
            bindText(item, 7, m.barcode);
            bindText(item, 8, m.itemCode);
            bindText(item, 9, m.globalInventoryItemMaster ? m.globalInventoryItemMaster->itemName : OptText());
            sqlite3_bind_int64(item, 10, w.masterId(Tax, m.taxCategories ? m.taxCategories->toJson() : Json()));
            sqlite3_bind_int64(item, 11, w.masterId(Notes, m.notes ? m.notes->toJson() : Json()));
            sqlite3_bind_int64(item, 12, w.masterId(ItemUnits, m.globalinventoryUnits ? m.globalinventoryUnits->toJson()
                                                                                      : Json()));
            const StockDetails stock = m.stockDetails ? *m.stockDetails : StockDetails();
            bindInt(item, 13, stock.id);
            bindInt(item, 14, stock.version);
            bindText(item, 15, stock.modDate);
            bindJson(item, 16, stock.stockBalance);
            bindText(item, 17, stock.bid);
            sqlite3_bind_int(item, 18, m.stockDetails ? 1 : 0);
            ok = sqlite3_step(item) == SQLITE_DONE && sqlite3_reset(item) == SQLITE_OK;
            const QList<SelectedUnits> units = m.selectedUnits.value_or(QList<SelectedUnits>());
            for (qsizetype n = 0; ok && n < units.size(); ++n) {
                const SelectedUnits& u = units[n];
                sqlite3_bind_int64(unit, 1, g);
                sqlite3_bind_int64(unit, 2, i);
                sqlite3_bind_int64(unit, 3, n);
                const SelectedUnitSettings& us = u.settingsOrNone();
                bindInt(unit, 4, u.id);
                bindInt(unit, 5, us.version);
                sqlite3_bind_int64(unit, 6, w.masterId(UnitDetails, u.selectedUnitDetails
                                                                        ? u.selectedUnitDetails->toJson() : Json()));
                bindReal(unit, 7, us.unitFactor);
                bindReal(unit, 8, us.userUnitFactor);
                bindJson(unit, 9, u.openingStockQuantity);
                bindJson(unit, 10, u.openingStockValue);
                bindReal(unit, 11, u.mrp);
                bindReal(unit, 12, us.salesDiscount);
                bindJson(unit, 13, us.purchaseDiscount);
                bindJson(unit, 14, us.minSalesPrice);
                bindReal(unit, 15, u.salesPrice);
                bindReal(unit, 16, u.offerPrice);
                bindReal(unit, 17, u.distributorPrice);
                bindReal(unit, 18, u.wholeSalesPrice);
                bindReal(unit, 19, u.purchasePrice);
                bindText(unit, 20, us.defaultPriceunit);
                bindText(unit, 21, us.defaultSalesUnit);
                bindText(unit, 22, us.packName);
                bindText(unit, 23, u.barcode);
                bindText(unit, 24, us.mainUnit);
                bindText(unit, 25, us.isOnlineStore);
                bindText(unit, 26, u.itemCalories);
                sqlite3_bind_int64(unit, 27, w.masterId(Specifications, us.itemSpecifications
                                                                            ? mj::listJson(*us.itemSpecifications)
                                                                            : Json()));
                sqlite3_bind_int(unit, 28, us.itemSpecifications ? 1 : 0);
                bindInt(unit, 29, us.mallWarehouseId);
                bindInt(unit, 30, us.mallCategoryId);
                bindText(unit, 31, u.bid);
                ok = sqlite3_step(unit) == SQLITE_DONE && sqlite3_reset(unit) == SQLITE_OK;
            }
            const QList<ItemImages> images = m.itemImages.value_or(QList<ItemImages>());
            for (qsizetype n = 0; ok && n < images.size(); ++n) {
                const ItemImages& picture = images[n];
                sqlite3_bind_int64(image, 1, g);
                sqlite3_bind_int64(image, 2, i);
                sqlite3_bind_int64(image, 3, n);
                bindInt(image, 4, picture.id);
                bindInt(image, 5, picture.version);
                bindText(image, 6, picture.imgUrl);
                bindText(image, 7, picture.status);
                bindText(image, 8, picture.imageAlt);
                bindText(image, 9, picture.bid);
                ok = sqlite3_step(image) == SQLITE_DONE && sqlite3_reset(image) == SQLITE_OK;
            }
        }
    }
    for (sqlite3_stmt* s : {w.master, group, item, unit, image}) sqlite3_finalize(s);
    ok = ok && sqlite3_exec(w.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(w.db);
    return ok;
}

// A row's columns as the record members they were written from.
struct Columns {
    sqlite3_stmt* s;
    OptText text(int c) const {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    OptInt integer(int c) const {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_int64(s, c);
    }
    OptReal real(int c) const {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_double(s, c);
    }
    Json json(int c) const {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: return Json(qint64(sqlite3_column_int64(s, c)));
        case SQLITE_FLOAT: return Json(sqlite3_column_double(s, c));
        case SQLITE_TEXT: return Json(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                  size_t(sqlite3_column_bytes(s, c))));
        default: return Json();
        }
    }
};

// The item columns, then the unit's, then the picture's, of each item's
// units and pictures (an item with none has one row, its unit and picture
// columns null), in the catalogue's order.
constexpr const char* kLoad =
    "SELECT i.grp, i.pos, g.group_name, g.group_name_ar, g.itemgroup_id,"                  // 0-4
    " i.item_id, i.is_combo, i.item_name, i.stock_affect, i.barcode, i.item_code,"         // 5-10
    " i.item_name_ar, i.tax, i.notes, i.item_units, i.stock_id, i.stock_version,"          // 11-16
    " i.stock_mod_date, i.stock_balance, i.stock_bid, i.has_stock,"                        // 17-20
    " u.n, u.id, u.version, u.details, u.unit_factor, u.user_unit_factor,"                 // 21-26
    " u.opening_stock_quantity, u.opening_stock_value, u.mrp, u.sales_discount,"           // 27-30
    " u.purchase_discount, u.min_sales_price, u.sales_price, u.offer_price,"               // 31-34
    " u.distributor_price, u.whole_sales_price, u.purchase_price, u.default_priceunit,"     // 35-38
    " u.default_sales_unit, u.pack_name, u.barcode, u.main_unit, u.is_online_store,"       // 39-43
    " u.item_calories, u.specifications, u.has_specifications, u.mall_warehouse_id,"       // 44-47
    " u.mall_category_id, u.bid,"                                                          // 48-49
    " m.n, m.id, m.version, m.img_url, m.status, m.image_alt, m.bid, g.item_count"         // 50-57
    " FROM catalogue_item i JOIN catalogue_group g ON g.grp = i.grp"
    " LEFT JOIN catalogue_unit u ON u.grp = i.grp AND u.pos = i.pos"
    " LEFT JOIN catalogue_image m ON m.grp = i.grp AND m.pos = i.pos"
    " ORDER BY i.grp, i.pos, u.n, m.n";

// The whole catalogue from the file; nullopt when it does not read.
std::optional<QList<ProductResponseModel>> load(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    // The few records that items share, each made once and held by all.
    std::map<qint64, Shared<TaxCategories>> taxes;
    std::map<qint64, std::shared_ptr<ItemNotesAddonModel>> notes;
    std::map<qint64, Shared<GlobalinventoryUnits>> itemUnits;
    std::map<qint64, Shared<SelectedUnitDetails>> details;
    std::map<qint64, QList<ItemSpecifications>> specifications;
    sqlite3_stmt* masters = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, id, json FROM catalogue_master", -1, &masters, nullptr);
    while (masters && sqlite3_step(masters) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(masters, 1);
        const Json json = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(masters, 2)));
        switch (sqlite3_column_int(masters, 0)) {
        case Tax: taxes[id] = TaxCategories::fromJson(json); break;
        case Notes: notes[id] = std::make_shared<ItemNotesAddonModel>(ItemNotesAddonModel::fromJson(json)); break;
        case ItemUnits: itemUnits[id] = GlobalinventoryUnits::fromJson(json); break;
        case UnitDetails: details[id] = SelectedUnitDetails::fromJson(json); break;
        case Specifications: {
            QList<ItemSpecifications> lines;
            for (const Json& line : json) lines.append(ItemSpecifications::fromJson(line));
            specifications[id] = std::move(lines);
            break;
        }
        }
    }
    sqlite3_finalize(masters);
    auto find = [](const auto& map, qint64 id) {
        const auto at = map.find(id);
        return at == map.end() ? typename std::decay_t<decltype(map)>::mapped_type() : at->second;
    };

    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, kLoad, -1, &rows, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    const Columns c{rows};
    SharedRepeats<SelectedUnitSettings> unitSettings;
    QList<ProductResponseModel> groups;
    QList<StoreItemsModel> items; // of the group being read
    StoreItemsModel* itemAt = nullptr;
    qint64 group = -1, position = -1, lastUnit = -1, lastImage = -1;
    auto endGroup = [&] {
        if (!groups.isEmpty()) groups.back().itemList = std::move(items);
        items = QList<StoreItemsModel>();
    };
    int step;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        const qint64 g = sqlite3_column_int64(rows, 0);
        const qint64 p = sqlite3_column_int64(rows, 1);
        if (g != group) {
            endGroup();
            group = g;
            ProductResponseModel made;
            made.groupName = c.text(2);
            if (OptText ar = c.text(3)) made.globalInventoryItemGroups = GlobalInventoryItemGroups{ar};
            made.itemgroupId = c.text(4);
            groups.append(std::move(made));
            items.reserve(qsizetype(sqlite3_column_int64(rows, 57)));
            position = -1;
        }
        if (p != position) {
            position = p;
            lastUnit = lastImage = -1;
            StoreItemsModel m;
            m.itemId = c.text(5);
            m.isCombo = c.text(6);
            m.itemName = c.text(7);
            m.stockAffect = c.text(8);
            m.barcode = c.text(9);
            m.itemCode = c.text(10);
            if (OptText ar = c.text(11)) m.globalInventoryItemMaster = GlobalInventoryItemMaster{ar};
            m.taxCategories = find(taxes, sqlite3_column_int64(rows, 12));
            m.notes = find(notes, sqlite3_column_int64(rows, 13));
            m.globalinventoryUnits = find(itemUnits, sqlite3_column_int64(rows, 14));
            if (sqlite3_column_int(rows, 20)) {
                StockDetails stock;
                stock.id = c.integer(15);
                stock.version = c.integer(16);
                stock.modDate = c.text(17);
                stock.stockBalance = c.json(18);
                stock.bid = c.text(19);
                m.stockDetails = std::move(stock);
            }
            items.append(std::move(m));
            itemAt = &items.last();
        }
        if (sqlite3_column_type(rows, 21) != SQLITE_NULL && sqlite3_column_int64(rows, 21) > lastUnit) {
            lastUnit = sqlite3_column_int64(rows, 21);
            SelectedUnits u;
            SelectedUnitSettings us;
            u.id = c.integer(22);
            us.version = c.integer(23);
            u.selectedUnitDetails = find(details, sqlite3_column_int64(rows, 24));
            us.unitFactor = c.real(25);
            us.userUnitFactor = c.real(26);
            u.openingStockQuantity = c.json(27);
            u.openingStockValue = c.json(28);
            u.mrp = c.real(29);
            us.salesDiscount = c.real(30);
            us.purchaseDiscount = c.json(31);
            us.minSalesPrice = c.json(32);
            u.salesPrice = c.real(33);
            u.offerPrice = c.real(34);
            u.distributorPrice = c.real(35);
            u.wholeSalesPrice = c.real(36);
            u.purchasePrice = c.real(37);
            us.defaultPriceunit = c.text(38);
            us.defaultSalesUnit = c.text(39);
            us.packName = c.text(40);
            u.barcode = c.text(41);
            us.mainUnit = c.text(42);
            us.isOnlineStore = c.text(43);
            u.itemCalories = c.text(44);
            if (sqlite3_column_int(rows, 46)) us.itemSpecifications = find(specifications, sqlite3_column_int64(rows, 45));
            us.mallWarehouseId = c.integer(47);
            us.mallCategoryId = c.integer(48);
            u.bid = c.text(49);
            // Held with the equal settings of the other units, as the till
            // holds them.
            u.settings = unitSettings.share(std::move(us), &SelectedUnitSettings::same);
            u.baseSalesPrice = u.salesPrice;
            u.retailPrice = u.salesPrice;
            if (!itemAt->selectedUnits) itemAt->selectedUnits = QList<SelectedUnits>();
            itemAt->selectedUnits->append(std::move(u));
        }
        if (sqlite3_column_type(rows, 50) != SQLITE_NULL && sqlite3_column_int64(rows, 50) > lastImage) {
            lastImage = sqlite3_column_int64(rows, 50);
            ItemImages picture;
            picture.id = c.integer(51);
            picture.version = c.integer(52);
            picture.imgUrl = c.text(53);
            picture.status = c.text(54);
            picture.imageAlt = c.text(55);
            picture.bid = c.text(56);
            if (!itemAt->itemImages) itemAt->itemImages = QList<ItemImages>();
            itemAt->itemImages->append(std::move(picture));
        }
    }
    endGroup();
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (step != SQLITE_DONE) return std::nullopt;
    return groups;
}

} // namespace sqlite_catalogue

// The child of BM_OfflineStartAgainstSqliteLoad's SQLite side: the whole
// catalogue loaded from the SQLite file into the records the till holds.
// Prints the wall and processor milliseconds of the load and the resident
// memory after it (MB).
int sqliteLoadChild(const QString& path, int items) {
    const double cpuStart = processCpuMs();
    const Clock::time_point start = Clock::now();
    const std::optional<QList<ProductResponseModel>> groups = sqlite_catalogue::load(path);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpuMs = processCpuMs() - cpuStart;
    if (!groups) return 3;
    qsizetype loaded = 0;
    for (const ProductResponseModel& g : *groups) loaded += g.itemList ? g.itemList->size() : 0;
    if (loaded != items) return 4;
    std::printf("%.3f %.3f %.1f\n", wallMs, cpuMs, double(residentBytes()) / 1e6);
    std::fflush(stdout);
    return 0;
}

// The offline start beside a plain SQLite load of the same items, each in a
// fresh process, one after the other on the same cores (which goes first
// alternates): the till's processor time from the load's start to its whole
// catalogue built (the page drawn, the tiles of every group and the sorted
// flat list; BM_SignInOfflineFreshProcess's built_cpu figure) at most the
// SQLite load's, the ratio of their medians at most 1.0 at 100,000 items.
void BM_OfflineStartAgainstSqliteLoad(benchmark::State& state) {
    const int items = int(state.range(0));
    std::vector<double> freshMemory, tillCpu, tillDrawnCpu, tillWall, sqliteCpu, sqliteWall, tillResident, sqliteResident, pairRatios;
    QString home;
    {
        auto till = std::make_unique<SignedInTill>(items);
        till->load();
        finish(till->sales->offlineCatalogueWritten());
        home = till->dir.path();
        till->dir.setAutoRemove(false);
        if (!sqlite_catalogue::write(home + QStringLiteral("/catalogue.db"),
                                  till->sales->productListResponse.data.value_or(QList<ProductResponseModel>()))) {
            state.SkipWithError("the SQLite file was not written");
            QDir(home).removeRecursively();
            return;
        }
    }
    // Runs one child; its printed figures, or none when it failed.
    auto child = [&](const QStringList& arguments, int figures) -> std::vector<double> {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        std::vector<double> values(8, 0.0);
        if (!process.waitForFinished(300000) || process.exitCode() != 0) return {};
        const QByteArray printed = process.readAllStandardOutput();
        if (std::sscanf(printed.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &values[0], &values[1], &values[2],
                        &values[3], &values[4], &values[5], &values[6], &values[7]) < figures)
            return {};
        return values;
    };
    int round = 0;
    for (auto _ : state) {
        std::vector<double> tillFigures, sqliteFigures;
        const QStringList tillArguments{QStringLiteral("--fresh-offline"), home, QString::number(items)};
        const QStringList sqliteArguments{QStringLiteral("--sqlite-load"), home + QStringLiteral("/catalogue.db"),
                                          QString::number(items)};
        if (round++ % 2 == 0) {
            tillFigures = child(tillArguments, 8);
            sqliteFigures = child(sqliteArguments, 3);
        } else {
            sqliteFigures = child(sqliteArguments, 3);
            tillFigures = child(tillArguments, 8);
        }
        if (tillFigures.empty() || sqliteFigures.empty()) {
            state.SkipWithError(tillFigures.empty() ? "the till did not start offline" : "the SQLite load failed");
            break;
        }
        state.SetIterationTime(tillFigures[2] / 1000);
        tillWall.push_back(tillFigures[2]);
        tillCpu.push_back(tillFigures[3]);
        tillDrawnCpu.push_back(tillFigures[1]);
        freshMemory.push_back(tillFigures[7]);
        tillResident.push_back(tillFigures[4]);
        sqliteWall.push_back(sqliteFigures[0]);
        sqliteCpu.push_back(sqliteFigures[1]);
        sqliteResident.push_back(sqliteFigures[2]);
        pairRatios.push_back(tillFigures[3] / sqliteFigures[1]);
    }
    // SIGN_IN_KEEP_HOME keeps the folder (the till's and catalogue.db) for a
    // profiler's run of either child.
    if (qEnvironmentVariableIsSet("SIGN_IN_KEEP_HOME"))
        std::fprintf(stderr, "the till's folder is kept: %s\n", qPrintable(home));
    else
        QDir(home).removeRecursively();
    if (tillCpu.empty()) return;
    const double ratio = median(tillCpu) / median(sqliteCpu);
    state.counters["till_cpu_median_ms"] = median(tillCpu);
    state.counters["till_cpu_min_ms"] = *std::min_element(tillCpu.begin(), tillCpu.end());
    state.counters["till_drawn_cpu_median_ms"] = median(tillDrawnCpu);
    state.counters["till_median_ms"] = median(tillWall);
    state.counters["till_resident_MB"] = median(tillResident);
    state.counters["sqlite_cpu_median_ms"] = median(sqliteCpu);
    state.counters["sqlite_cpu_min_ms"] = *std::min_element(sqliteCpu.begin(), sqliteCpu.end());
    state.counters["sqlite_median_ms"] = median(sqliteWall);
    state.counters["sqlite_resident_MB"] = median(sqliteResident);
    state.counters["cpu_ratio"] = ratio;
    // What new memory cost this machine meanwhile (see
    // BM_SignInOfflineFreshProcess): both sides fill a catalogue's worth.
    state.counters["fresh_memory_cpu_ms_per_100MB"] = median(freshMemory);
    state.counters["cpu_ratio_min"] = *std::min_element(pairRatios.begin(), pairRatios.end());
    state.counters["cpu_ratio_max"] = *std::max_element(pairRatios.begin(), pairRatios.end());
    state.counters["items"] = double(items);
    if (items >= 100000 && ratio > 1.0)
        overBudget(state, "offline start against SQLite", "the till's processor time is over the SQLite load's");
}
BENCHMARK(BM_OfflineStartAgainstSqliteLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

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
    if (argc == 4 && std::strcmp(argv[1], "--sqlite-load") == 0) {
        useOneAllocatorHeap(); // as the till starts
        QCoreApplication app(argc, argv);
        return sqliteLoadChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    return runWidgetBenchmarks(argc, argv, kWindow);
}
