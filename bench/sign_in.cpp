// Signing in to the sales page, offscreen on the real widgets against the
// backend double on loopback: the cashier signed in (its token from the
// backend) and the catalogue page in a 1366 by 768 window, then the
// catalogue load the sign-in starts, until the first group's tiles are drawn.
// Online the time is the till's own part, from the catalogue reply's bytes in
// hand (the network manager's "finished") to the page drawn: 20,000 items
// within 400 ms. Offline the catalogue comes from the box, opened afresh,
// from the load's start to the page drawn: 100,000 items within 800 ms.
// Each case reports its first load apart, and the offline copy the online
// load writes afterwards is waited for outside the timed part.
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
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "test_backend.h"

#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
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

    explicit SignedInTill(int items) {
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend.loadDemoData();
        backend.start();
        large_catalogue::serve(backend, items);
        InstallationSettings::instance().baseUrl = backend.baseUrl();
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        finish(registerAllCrennAdapters());
        Registry::instance().reset();
        auto& registry = Registry::instance();
        const Json signIn = {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}};
        const DioResult token = finish(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->merchantType = QStringLiteral("RESTAURANT");
        auth->useItems = QStringLiteral("C");
        common = registry.putPermanent<CommonController>(new CommonController());
        common->isMobile = false;
        common->isOnline = true;
        // The day the cashier signs in to, open on this counter.
        auto* terminal = registry.putPermanent<TerminalController>(new TerminalController());
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        shift.openingUser = QStringLiteral("501");
        terminal->currentShift = shift;
        terminal->terminalId = QStringLiteral("1");
        finish(terminal->updateLocalDataTerminal());
        sales = registry.putPermanent<SalesController>(new SalesController());
        // The reply's last byte is in hand when the network manager says so,
        // before the till reads it.
        for (auto* manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager*>())
            QObject::connect(manager, &QNetworkAccessManager::finished, &window, [this](QNetworkReply* reply) {
                if (reply->url().path().contains(QLatin1String("item-list-by-grp"))) catalogueBytesInHand = Clock::now();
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
        while (!ended) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // A page that was not shown at the load's end is drawn once it is,
        // looked for after each turn of the loop: a turn is what runs
        // between two paints of the till.
        while (!drawn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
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
        state.SkipWithError("over the budget");
    }
}

// Online: from the catalogue reply's bytes in hand to the page drawn.
void BM_SignInOnline(benchmark::State& state) {
    SignedInTill till(int(state.range(0)));
    std::vector<double> runs;
    for (auto _ : state) {
        till.emptyPage();
        const Clock::time_point shown = till.load();
        if (!till.catalogueBytesInHand) {
            state.SkipWithError("the catalogue reply was not seen");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(shown - *till.catalogueBytesInHand).count();
        state.SetIterationTime(ms / 1000);
        runs.push_back(ms);
        // The offline copy is written after the page; it ends before the next load.
        finish(till.sales->offlineCatalogueWritten());
    }
    report(state, runs, state.range(0) <= 20000 ? 400 : 0);
}
BENCHMARK(BM_SignInOnline)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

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

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, kWindow); }
