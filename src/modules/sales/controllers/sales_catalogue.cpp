// The catalogue of the sales controller: loading it in either shape, the
// category tabs and pages, the per-unit entries, the store search and the
// scanner lookups.
#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/tab_controller.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "crenn/read_write_sync.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/catalogue_stream.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/process_memory.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/background_pool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <type_traits>
#include <utility>

namespace {

const QString kGroupedCataloguePath = QStringLiteral("api/auth/erp/inventory/sale/item-list-by-grp/lite");
const QString kStoreListPath = QStringLiteral("api/auth/erp/inventory/sale/item-list-lite");

// How far one tab change moves the category strip, and how.
constexpr double kTabStripStep = 150;
constexpr std::chrono::milliseconds kTabStripDuration{2000};
constexpr std::chrono::milliseconds kScrollListDuration{500};

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

bool isEnglish() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

QString text(const OptText& v) { return v.value_or(QStringLiteral("")); }

// The backend's "message" of a reply; "" when it has none or only blanks.
QString replyText(const DioResult& result) {
    const QString message = sales_reply::message(result);
    return message.trimmed().isEmpty() ? QString() : message;
}

// A catalogue that did not come: past its size bound it is too large for
// this till, which no retry mends; anything else is the connection.
QString catalogueFailureText(const DioResult& reply) {
    return trKey(reply.isTooLarge() ? QStringLiteral("catalogue_too_large_label")
                                    : QStringLiteral("common_no_internet"));
}

// A catalogue reply and the records read from it as it arrived. The reply
// carries the reply's members but its list (its code and message) as its
// data. The records are there only for an HTTP 200 with "responseCode" 1,
// and when every record reads.
template <typename R> struct CatalogueReply {
    DioResult reply = APIErrorResponse{500};
    std::optional<QList<R>> records;
    // The grouped catalogue's pages and flat list, made with the records.
    std::optional<CatalogueViews> views;
    // The reply came but is no readable catalogue: not JSON, cut short, or a
    // record that does not read.
    bool unreadable = false;
};

// Every unit keeps the selling price it was loaded with, from which price
// lists restore it.
void keepCataloguePrices(StoreItemsModel& item) {
    if (!item.selectedUnits) return;
    for (SelectedUnits& unit : *item.selectedUnits) unit.baseSalesPrice = unit.salesPrice;
}
void keepCataloguePrices(ProductResponseModel& group) {
    if (!group.itemList) return;
    for (StoreItemsModel& item : *group.itemList) keepCataloguePrices(item);
}

// A catalogue asked for and read as it arrives, on a worker: a
// supermarket's shelf is a reply of hundreds of megabytes, which held whole
// and decoded on the interface thread froze the window between the sign-in
// and the tiles and took twice its size in memory. The worker reads each
// piece of the reply as it comes; at the end it gives back the records with
// their prices kept (and a grouped catalogue's pages and flat list). A reply
// of another status than 2xx comes decoded, as every reply does.
//
// A grouped catalogue's groups have their prices kept as each is read, and
// firstGroup gets the first one on this thread as soon as it is read, while
// the rest is still on its way (a copy that shares its items with the one
// the records will hold).
template <typename R>
QCoro::Task<CatalogueReply<R>> fetchCatalogueStreamed(Json body, QString path, CatalogueReplyStream::Shape shape,
                                                      DioServices::Progress progress = {},
                                                      std::function<void(ProductResponseModel)> firstGroup = {}) {
    auto stream = std::make_shared<CatalogueReplyStream>(shape, DioServices::maxReplyBytes());
    if constexpr (std::is_same_v<R, ProductResponseModel>) {
        auto toShow = std::make_shared<std::function<void(ProductResponseModel)>>(std::move(firstGroup));
        stream->onGroup = [toShow, first = true](ProductResponseModel& group) mutable {
            keepCataloguePrices(group);
            if (!std::exchange(first, false) || !*toShow) return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [toShow, group] { (*toShow)(group); }, Qt::QueuedConnection);
        };
    }
    DioResult received = co_await DioServices().postStreamed(std::move(body), std::move(path), stream, std::move(progress));
    // On the thread that read the records: what is made of them joins them.
    QFuture<CatalogueReply<R>> reading = QtConcurrent::run(BodyStream::readerThread(), [received = std::move(received), stream]() mutable {
        CatalogueReply<R> read;
        const DioResponse* response = received.response();
        if (!response || !response->streamed) {
            read.reply = std::move(received);
            return read;
        }
        DioResponse decoded = *response;
        decoded.streamed = false;
        decoded.data = std::move(stream->envelope);
        if constexpr (std::is_same_v<R, ProductResponseModel>) read.records = std::move(stream->groups);
        else read.records = std::move(stream->items);
        read.unreadable = stream->unreadable();
        if (decoded.statusCode != 200 || sales_reply::responseCode(decoded.data) != 1) read.records.reset();
        read.reply = DioResult(std::move(decoded));
        if (read.records) {
            if constexpr (std::is_same_v<R, ProductResponseModel>) {
                // Their prices were kept as they were read.
                if (!read.records->isEmpty()) read.views = CatalogueViews::of(*read.records);
            } else {
                for (R& record : *read.records) keepCataloguePrices(record);
            }
        }
        return read;
    });
    co_await reading;
    co_return reading.result();
}

// The places of the store list's entries with their display texts, to be put
// in the order of the upper-cased English text; equal texts keep list order.
struct EntrySlot {
    QString key;
    CatalogueDisplayTexts texts;
    qsizetype group;
    qsizetype item;
    qsizetype unit;
};
EntrySlot entrySlot(const StoreItemsModel& item, const SelectedUnits& unit, qsizetype g, qsizetype i, qsizetype u) {
    EntrySlot slot{QString(), catalogueDisplayTexts(item, unit), g, i, u};
    slot.key = slot.texts.en.toUpper();
    return slot;
}
void sortSlots(std::vector<EntrySlot>& places) {
    std::stable_sort(places.begin(), places.end(), [](const EntrySlot& a, const EntrySlot& b) { return a.key < b.key; });
}

// Each searched text of an entry behind a separator that typed text does not
// hold, so that a pattern never matches across two texts and an entry with
// any text at all has a key.
constexpr QChar kKeySeparator(0x1F);
QString searchKey(const StoreItemsModel& e) {
    QString key;
    for (const OptText* field : {&e.searchName, &e.searchNameAr, &e.itemCode, &e.barcode})
        if (*field) key += kKeySeparator + field->value().toCaseFolded();
    return key;
}

// Both groups hold the very same items: one reading of them, shared.
bool sameItems(const ProductResponseModel& a, const ProductResponseModel& b) {
    return a.itemList && b.itemList && !a.itemList->isEmpty() && a.itemList->size() == b.itemList->size() &&
           a.itemList->constData() == b.itemList->constData();
}

bool hasBarcode(const SelectedUnits& unit, const QString& code) {
    return unit.barcode && !unit.barcode->isEmpty() && *unit.barcode == code;
}

} // namespace

QString SalesController::CategoryTab::text() const {
    if (isEnglish() || groupNameAr.isEmpty()) return groupName;
    return groupNameAr;
}

// ---------------------------------------------------------------- loading

QCoro::Task<> SalesController::fetchProductItems() {
    QPointer<SalesController> self(this);
    auto& registry = Registry::instance();
    if (!registry.isRegistered<TerminalController>()) registry.lazyPut<TerminalController>();
    QPointer<TerminalController> terminal = registry.find<TerminalController>();
    if (!terminal) co_return;
    co_await terminal->fetchLocalDataTerminal();
    if (!self || !terminal) co_return;
    if (!terminal->currentShift) co_return;

    AuthController* auth = registered<AuthController>();
    ProductRequestModal request;
    request.companyCode = auth ? auth->companyCode : QString();
    request.branchCode = auth ? auth->branchCode : QString();
    request.languageId = QStringLiteral("3");
    request.useItems = auth ? auth->useItems : QString();
    request.userId = terminal->currentShift->openingUser;

    if (auth && auth->merchantType == QLatin1String("STORE")) {
        // The store list is always asked for on behalf of the day's opener.
        if (text(request.userId).isEmpty()) co_return;
        request.selType = QStringLiteral("NRM");
        sales_reply::detach(getStoreProductList(request), "the store list load");
        co_return;
    }
    co_await fetchProducts(request, {});
    if (!self) co_return;
    update({QStringLiteral("sales-products")});
}

QCoro::Task<> SalesController::fetchProducts(ProductRequestModal request, CatalogueDone completion) {
    QPointer<SalesController> self(this);
    auto done = [&completion](bool success, const QString& message) {
        if (completion) completion(success, message);
    };
    productListResponse.isError = false;
    productsLoading = true;
    update({QStringLiteral("sales-products")});

    // A fetch still waiting for its reply goes on; its own end clears the
    // flags and the loader.
    if (productsFetchRunning) {
        update({QStringLiteral("cart-update")});
        co_return;
    }
    if (productListResponse.data && !productListResponse.data->isEmpty()) {
        productsLoading = false;
        update({QStringLiteral("cart-update")});
        co_return;
    }

    const QString companyCode = text(request.companyCode);
    const QString branchCode = text(request.branchCode);

    if (!sales_reply::isOnline()) {
        // The box is read, and the pages and flat list made, off this
        // thread: the loader shows and the window answers meanwhile. A second
        // load asked for meanwhile leaves this one to end.
        productsFetchRunning = true;
        const quint64 droppedAtStart = offlineCopiesDropped_;
        categoryPages.clear();
        categoryTabs.clear();
        QList<ProductResponseModel> stored;
        std::optional<CatalogueViews> views;
        co_await offlineCatalogueWritten();
        if (!self) co_return;
        try {
            // A catalogue kept for another company or branch reads as none.
            stored = co_await storedCatalogue(companyCode, branchCode);
            if (self && !stored.isEmpty()) {
                QFuture<CatalogueViews> making = QtConcurrent::run(BodyStream::readerThread(), &CatalogueViews::of, stored);
                co_await making;
                views = making.result();
            }
        } catch (const std::exception& e) {
            qWarning("The stored catalogue could not be read: %s", e.what());
            stored.clear();
        }
        if (!self) co_return;
        productsFetchRunning = false;
        // Signed out meanwhile: what was read is the last session's.
        if (droppedAtStart != offlineCopiesDropped_) {
            productsLoading = false;
            update({QStringLiteral("sales-products")});
            co_return;
        }
        if (!stored.isEmpty()) {
            productListResponse.data = std::move(stored);
            processProductList(std::move(views));
            done(true, trKey(QStringLiteral("auth_success_text")));
            productListResponse.isError = false;
            isLoading = false;
        } else {
            productsLoading = false;
            productListResponse.isError = true;
            productListResponse.status = 500;
            productListResponse.message = trKey(QStringLiteral("common_no_internet"));
            done(false, productListResponse.message);
        }
        update({QStringLiteral("sales-products")});
        co_return;
    }

    productsFetchRunning = true;
    const quint64 droppedAtStart = offlineCopiesDropped_;
    categoryPages.clear();
    categoryTabs.clear();
    productListResponse.data = QList<ProductResponseModel>();
    // Told however the load ends (its offline copy, if any, is under way by
    // then).
    struct LoadEnd {
        std::shared_ptr<CrennSignal> signal = std::make_shared<CrennSignal>();
        LoadEnd() = default;
        LoadEnd(const LoadEnd&) = delete;
        LoadEnd& operator=(const LoadEnd&) = delete;
        ~LoadEnd() { signal->complete(); }
    } loadEnd;
    onlineCatalogueLoad_ = loadEnd.signal;
    // The first group's tiles show as soon as its items are read: a
    // supermarket's shelf takes seconds to come whole, and the cashier can
    // start on the first group meanwhile. Only the reply's end decides: the
    // whole catalogue then takes the first group's place (its page kept), or
    // the load ends as it would have without it.
    // While only the first group shows, every lookup of an item waits for
    // the load's end, however it ends: the signal is completed when this
    // load is done with the catalogue (a turn before any waiter goes on).
    struct FirstGroupShown {
        bool loadEnded = false;
        bool shown = false;
        std::shared_ptr<CrennSignal> whole = std::make_shared<CrennSignal>();
    };
    auto firstShown = std::make_shared<FirstGroupShown>();
    struct WholeAtEnd {
        QPointer<SalesController> self;
        std::shared_ptr<FirstGroupShown> shown;
        WholeAtEnd(QPointer<SalesController> s, std::shared_ptr<FirstGroupShown> f) : self(s), shown(std::move(f)) {}
        WholeAtEnd(const WholeAtEnd&) = delete;
        WholeAtEnd& operator=(const WholeAtEnd&) = delete;
        ~WholeAtEnd() {
            if (!shown->shown) return;
            // The waiters go on a turn later, after what awaited is answered.
            shown->whole->complete();
            if (self) self->answerWhatAwaitedCatalogue();
        }
    } wholeAtEnd{self, firstShown};
    auto showFirstGroup = [self, droppedAtStart, firstShown](ProductResponseModel group) {
        if (!self || firstShown->loadEnded || droppedAtStart != self->offlineCopiesDropped_) return;
        if (!self->productsFetchRunning || !self->productListResponse.data || !self->productListResponse.data->isEmpty())
            return;
        firstShown->shown = true;
        self->catalogueWhole_ = firstShown->whole;
        self->productListResponse.data = QList<ProductResponseModel>{std::move(group)};
        self->processProductList(std::nullopt);
        self->update({QStringLiteral("sales-products")});
    };
    auto [reply, groups, views, unreadable] = co_await fetchCatalogueStreamed<ProductResponseModel>(
        request.toJson(), kGroupedCataloguePath, CatalogueReplyStream::Shape::Grouped, {}, showFirstGroup);
    if (!self) co_return;
    firstShown->loadEnded = true;
    if (firstShown->shown) {
        // The page of the first group stays when the whole catalogue holds
        // that group's very items; everything else it showed goes.
        const std::optional<CatalogueEntries> firstPage =
            categoryPages.isEmpty() ? std::nullopt : std::optional<CatalogueEntries>(categoryPages.first());
        SalesController::clearCatalogue();
        if (firstPage && groups && views && !groups->isEmpty() && !views->pages.isEmpty() &&
            !firstPage->groups().isEmpty() && sameItems(firstPage->groups().constFirst(), groups->constFirst())) {
            views->pages.first() = *firstPage;
            views->pages.first().setGroups(*groups);
        }
    }

    productListResponse.status = reply.statusCode();
    if (reply.statusCode() != 200) {
        productsFetchRunning = false;
        productsLoading = false;
        productListResponse.isError = true;
        productListResponse.message = reply.statusCode() == 400 ? sales_reply::failureText(reply)
                                                                : catalogueFailureText(reply);
        done(false, productListResponse.message);
        update({QStringLiteral("sales-products")});
        co_return;
    }

    if (groups && !groups->isEmpty()) {
        productListResponse.data = *groups;
        productListResponse.message = replyText(reply);
    } else {
        // Nothing to show: an empty catalogue, a refusal or a reply that does
        // not read. The loader stops and the retry is offered.
        productListResponse.isError = true;
        productsLoading = false;
        const bool refused = sales_reply::responseCode(reply.data()) != 1;
        if (groups) productListResponse.message = trKey(QStringLiteral("no_data_found_label"));
        else if (unreadable) productListResponse.message = trKey(QStringLiteral("catalogue_unreadable_label"));
        else if (refused) productListResponse.message = sales_reply::failureText(reply);
        else productListResponse.message = trKey(QStringLiteral("common_no_internet"));
    }
    processProductList(std::move(views));
    productsFetchRunning = false;
    // The offline copy is the catalogue this load brought, marked with its
    // company and branch. The items show without waiting for it.
    if (groups && !groups->isEmpty() && droppedAtStart == offlineCopiesDropped_)
        keepCatalogueOffline(std::move(*groups), companyCode, branchCode);
    done(!productListResponse.isError, productListResponse.isError ? productListResponse.message
                                                                   : trKey(QStringLiteral("auth_success_text")));
}

struct SalesController::OfflineCopyGate {
    std::shared_ptr<CrennSignal> opened = std::make_shared<CrennSignal>();
    std::weak_ptr<void> hold;
    // Set by a sign-out before the copy started: it never does.
    bool dropped = false;
};

std::shared_ptr<void> SalesController::holdOfflineCopy() {
    const std::shared_ptr<OfflineCopyGate> gate = offlineCopyGate_;
    if (!gate || gate->opened->isDone()) return nullptr;
    if (std::shared_ptr<void> held = gate->hold.lock()) return held;
    const std::weak_ptr<OfflineCopyGate> weak = gate;
    auto open = [weak] {
        if (const std::shared_ptr<OfflineCopyGate> g = weak.lock()) g->opened->complete();
    };
    // Let go of by the last page that holds it.
    struct Hold {
        explicit Hold(std::function<void()> onRelease) : release(std::move(onRelease)) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }
        std::function<void()> release;
    };
    std::shared_ptr<void> hold = std::make_shared<Hold>(open);
    gate->hold = hold;
    QTimer::singleShot(kOfflineCopyHoldLimit, QCoreApplication::instance(), open);
    return hold;
}

void SalesController::keepCatalogueOffline(QList<ProductResponseModel> groups, QString companyCode,
                                           QString branchCode) {
    auto written = std::make_shared<CrennSignal>();
    offlineCatalogueWrite_ = written;
    auto gate = std::make_shared<OfflineCopyGate>();
    offlineCopyGate_ = gate;
    auto write = [](QList<ProductResponseModel> groups, QString company, QString branch,
                    std::shared_ptr<CrennSignal> written, std::shared_ptr<OfflineCopyGate> gate) -> QCoro::Task<> {
        // The catalogue is encoded and written on a worker; what this thread
        // does for it first (the box opened, the records it drops handed
        // away, the new ones wrapped) waits for the page all the same. The
        // load's announcement, after this call, builds the page, which holds
        // the copy until it has drawn itself; a load no page shows starts
        // the copy a turn later.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (gate->hold.expired()) gate->opened->complete();
        co_await CrennSignal::wait(gate->opened);
        try {
            if (!gate->dropped) co_await replaceStoredCatalogue(std::move(groups), company, branch);
        } catch (const std::exception& e) {
            qWarning("The catalogue could not be kept offline: %s", e.what());
        }
        // What the load and the write let go of (the reply's pieces, the
        // batches read, the records encoded) goes back to the system, off
        // this thread: a large catalogue leaves tens of megabytes of it.
        co_await QtConcurrent::run(backgroundPool(), &releaseFreedMemory);
        written->complete();
    };
    runDetached(write(std::move(groups), companyCode, branchCode, written, gate),
                QStringLiteral("The offline catalogue"));
}

QCoro::Task<> SalesController::dropOfflineCopies() {
    ++offlineCopiesDropped_;
    if (const std::shared_ptr<OfflineCopyGate> gate = offlineCopyGate_; gate && !gate->opened->isDone()) {
        gate->dropped = true;
        gate->opened->complete();
    }
    // A load still reading keeps no copy now: it is not waited for.
    const std::shared_ptr<CrennSignal> written = offlineCatalogueWrite_;
    if (written) co_await CrennSignal::wait(written);
}

QCoro::Task<> SalesController::offlineCatalogueWritten() {
    QPointer<SalesController> self(this);
    if (const std::shared_ptr<CrennSignal> loading = onlineCatalogueLoad_) co_await CrennSignal::wait(loading);
    if (!self) co_return;
    const std::shared_ptr<CrennSignal> written = offlineCatalogueWrite_;
    if (written) co_await CrennSignal::wait(written);
}

void SalesController::processProductList(std::optional<CatalogueViews> built) {
    // The tiles and the flat list are places in the loaded catalogue: each
    // item, unit and name is held once, by the catalogue itself.
    const QList<ProductResponseModel> groups = productListResponse.data.value_or(QList<ProductResponseModel>());
    // Views made from another catalogue than the one loaded are not used.
    if (built && (built->pages.size() != groups.size() || !built->flat.isOf(groups))) built.reset();
    if (built) restaurantItems = std::move(built->flat);
    else filterRestuarantItems();
    categoryPages.clear();
    categoryTabs.clear();
    if (groups.isEmpty()) return;
    categoryPages.reserve(groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const ProductResponseModel& group = groups[g];
        CategoryTab tab;
        tab.groupName = text(group.groupName);
        if (group.globalInventoryItemGroups) tab.groupNameAr = text(group.globalInventoryItemGroups->groupName);
        categoryTabs.append(tab);
        categoryPages.append(built ? built->pages[g] : CatalogueEntries::page(groups, g));
    }
    if (salesCategoryController) salesCategoryController->deleteLater();
    salesCategoryController = new TabController(int(groups.size()), this);
    // A new strip starts at its first tab.
    selectedCategoryIndex = 0;
    tabController();
    productsLoading = false;
}

void SalesController::filterRestuarantItems() {
    restaurantItems.clear();
    if (!productListResponse.data) return;
    restaurantItems = CatalogueEntries::flat(*productListResponse.data);
}

// A scroll target kept within the strip's extents.
static double withinStrip(const ScrollState& strip, double target) {
    return std::clamp(target, strip.minExtent(), strip.maxExtent());
}

void SalesController::tabController() {
    if (!salesCategoryController) return;
    connect(salesCategoryController, &TabController::indexChanged, this, &SalesController::onCategoryTab,
            Qt::UniqueConnection);
}

void SalesController::onCategoryTab() {
    if (!salesCategoryController) return;
    selectedCategoryIndex = salesCategoryController->index();
    const QEasingCurve curve = cubic(0.4, 0.0, 0.2, 1.0);
    ScrollState& strip = categoryStripScroll;
    if (selectedCategoryIndex > 3 && !strip.atMax()) {
        strip.animateTo(withinStrip(strip, strip.position() + kTabStripStep), kTabStripDuration, curve);
        update({QStringLiteral("sales-products")});
        return;
    }
    if (selectedCategoryIndex < 3 && !strip.atMin())
        strip.animateTo(withinStrip(strip, strip.position() - kTabStripStep), kTabStripDuration, curve);
    update({QStringLiteral("sales-products")});
}

void SalesController::changeTabview(int index) {
    if (salesCategoryController) salesCategoryController->setIndex(index);
}

void SalesController::scrollList(bool forward) {
    ScrollState& strip = categoryStripScroll;
    if (!strip.hasClients()) return;
    CommonController* common = registered<CommonController>();
    const double window = common && common->firstViewSize ? common->firstViewSize().width() : 0;
    const double step = window / 2;
    strip.animateTo(withinStrip(strip, strip.position() + (forward ? step : -step)), kScrollListDuration, cubic(0.42, 0.0, 0.58, 1.0));
}

void SalesController::clearCatalogue() {
    productListResponse.data = QList<ProductResponseModel>();
    productListResponse.isError = false;
    productListResponse.message = QString();
    restaurantItems.clear();
    categoryPages.clear();
    categoryTabs.clear();
    selectedCategoryIndex = 0;
    if (salesCategoryController) salesCategoryController->deleteLater();
    salesCategoryController = nullptr;
}

bool SalesController::catalogueIsPartial() const { return catalogueWhole_ && !catalogueWhole_->isDone(); }

QCoro::Task<> SalesController::catalogueMadeWhole() {
    if (const std::shared_ptr<CrennSignal> whole = catalogueWhole_; whole && !whole->isDone())
        co_await CrennSignal::wait(whole);
}

void SalesController::answerWhatAwaitedCatalogue() {
    // The whole catalogue comes at its own prices: a price list chosen on
    // the first group is laid on all of it.
    if (const std::optional<QString> list = std::exchange(priceListAwaitingCatalogue_, std::nullopt);
        list && !list->isEmpty())
        setPrice(*list);
    if (const std::optional<QString> text = std::exchange(itemSearchAwaitingCatalogue_, std::nullopt))
        searchItems(*text);
    if (const std::optional<QString> text = std::exchange(barcodeSearchAwaitingCatalogue_, std::nullopt))
        searchBarcodeItems(*text);
    // The cart's rows read their units' Arabic names and add-ons' taxes from
    // the catalogue.
    update({QStringLiteral("cart-update")});
}

// ---------------------------------------------------------------- store list

QCoro::Task<> SalesController::getStoreProductList(ProductRequestModal request) {
    QPointer<SalesController> self(this);
    const QStringList tags = {QStringLiteral("sale-store-products"), QStringLiteral("sales-types"),
                              QStringLiteral("search-item")};
    storeSearchItems.clear();
    update(tags);

    const DioServices::Progress progress = [self, tags](qint64, qint64 total) {
        if (self && total > 0) self->update(tags);
    };
    auto [reply, items, noViews, unreadable] = co_await fetchCatalogueStreamed<StoreItemsModel>(
        request.toJson2(), kStoreListPath, CatalogueReplyStream::Shape::Flat, progress);
    if (!self) co_return;

    storeItemsResponse.status = reply.statusCode();
    storeItemsResponse.message = reply.response() ? reply.response()->statusMessage : QString();
    if (items) {
        storeItemsResponse.isError = false;
        storeItemsResponse.data = *items;
        storeItems = std::move(*items);
        filterItems();
        isLoading = false;
        update(tags);
    } else {
        // The list of an earlier load stays; the cashier is told.
        isLoading = false;
        storeItemsResponse.isError = true;
        if (!reply.isVpnRefused())
            showOKtoast(reply.isTooLarge() ? catalogueFailureText(reply)
                        : unreadable       ? trKey(QStringLiteral("catalogue_unreadable_label"))
                                           : sales_reply::failureText(reply),
                        {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    }
    update(tags);
}

void SalesController::filterItems() {
    storeUnitItems.clear();
    storeSearchItems.clear();
    storeSearchKeys_.clear();
    qsizetype units = 0;
    for (const StoreItemsModel& item : std::as_const(storeItems)) units += item.selectedUnits ? item.selectedUnits->size() : 0;
    storeUnitItems.reserve(units);
    std::vector<EntrySlot> places;
    places.reserve(size_t(units));
    for (qsizetype i = 0; i < storeItems.size(); ++i) {
        const StoreItemsModel& item = std::as_const(storeItems)[i];
        if (!item.selectedUnits) continue;
        for (const SelectedUnits& unit : *item.selectedUnits) {
            places.push_back(entrySlot(item, unit, 0, storeUnitItems.size(), 0));
            StoreItemsModel& entry = storeUnitItems.emplace_back();
            entry.itemName = item.itemName;
            entry.itemId = item.itemId;
            entry.isCombo = item.isCombo;
            entry.itemCode = item.itemCode;
            entry.taxCategories = item.taxCategories;
            entry.barcode = item.barcode;
            entry.stockAffect = item.stockAffect;
            entry.itemImages = item.itemImages;
            entry.selectedUnit = unit;
            entry.searchName = places.back().texts.en;
            entry.searchNameAr = places.back().texts.ar;
        }
    }
    sortSlots(places);
    storeSearchItems.reserve(qsizetype(places.size()));
    storeSearchKeys_.reserve(places.size());
    for (const EntrySlot& slot : places) {
        storeSearchItems.append(std::as_const(storeUnitItems)[slot.item]);
        storeSearchKeys_.push_back(searchKey(storeSearchItems.last()));
    }
}

QList<StoreItemsModel> SalesController::getSuggestions(const QString& pattern) const {
    // Every text is compared without regard to case: a code or a name typed
    // in capitals finds what is stored in small letters, and the reverse.
    const QString folded = pattern.toCaseFolded();
    // The keys stand for the list as filterItems left it; a list changed
    // since then is searched text by text.
    const bool keyed = storeSearchKeys_.size() == size_t(storeSearchItems.size());
    std::vector<qsizetype> found;
    for (qsizetype i = 0; i < storeSearchItems.size(); ++i) {
        const QString key = keyed ? storeSearchKeys_[size_t(i)] : searchKey(storeSearchItems[i]);
        if (!key.isEmpty() && key.contains(folded)) found.push_back(i);
    }
    QList<StoreItemsModel> out;
    out.reserve(qsizetype(found.size()));
    for (qsizetype i : found) out.append(storeSearchItems[i]);
    return out;
}

// ---------------------------------------------------------------- scanner

QCoro::Task<> SalesController::findItemWithScanerDeviceRestuarant(QString code) {
    QPointer<SalesController> self(this);
    code = code.trimmed();
    if (catalogueIsPartial() || scansQueued_ > 0) {
        // A code scanned while only the first group shows is looked up in
        // the whole catalogue once it is read, after the scans before it and
        // before the ones after it; a load that fails answers it as an
        // unknown code. The next in line goes on when this one is answered.
        struct Turn {
            QPointer<SalesController> self;
            std::shared_ptr<CrennSignal> mine = std::make_shared<CrennSignal>();
            explicit Turn(QPointer<SalesController> s) : self(s) {}
            Turn(const Turn&) = delete;
            Turn& operator=(const Turn&) = delete;
            ~Turn() {
                if (self) --self->scansQueued_;
                mine->complete();
            }
        };
        const std::shared_ptr<CrennSignal> before = std::exchange(lastQueuedScan_, nullptr);
        ++scansQueued_;
        Turn turn{self};
        lastQueuedScan_ = turn.mine;
        if (before) co_await CrennSignal::wait(before);
        if (!self) co_return;
        co_await catalogueMadeWhole();
        if (!self) co_return;
        // The add-ons dialog an earlier scan (or a tapped tile) opened adds
        // the line it shows: an item found now would take that line's place,
        // the one in the dialog lost and this one added twice.
        co_await notesToCartClosed();
        if (!self) co_return;
        co_await findInWholeCatalogue(std::move(code));
        co_return;
    }
    co_await findInWholeCatalogue(std::move(code));
}

QCoro::Task<> SalesController::notesToCartClosed() {
    QPointer<SalesController> self(this);
    while (self && self->notesToCartDialog) {
        auto closed = std::make_shared<CrennSignal>();
        QObject::connect(self->notesToCartDialog.data(), &QObject::destroyed, QCoreApplication::instance(),
                         [closed] { closed->complete(); });
        co_await CrennSignal::wait(closed);
    }
}

QCoro::Task<> SalesController::findInWholeCatalogue(QString code) {
    QPointer<SalesController> self(this);
    bool found = false;
    update();
    // The walk reads a copy: adding a line may reload the catalogue.
    const QList<ProductResponseModel> groups = productListResponse.data.value_or(QList<ProductResponseModel>());
    if (!code.isEmpty())
        for (const ProductResponseModel& group : groups) {
            if (!group.itemList) continue;
            for (const StoreItemsModel& item : *group.itemList) {
                if (!item.selectedUnits) continue;
                for (const SelectedUnits& unit : *item.selectedUnits) {
                    if (!hasBarcode(unit, code)) continue;
                    // The entry the item search hands the cart for this unit:
                    // the line is the same, its group (the one the item was
                    // found in) and kitchen ticket too.
                    co_await addItemsTocart(catalogueEntry(group, item, unit), false);
                    if (!self) co_return;
                    found = true;
                    update({QStringLiteral("cart-update")});
                    break;
                }
            }
        }
    if (!found) sales_reply::detach(showToast(trKey(QStringLiteral("item_not_found_label"))), "a toast");
    update();
}

QCoro::Task<> SalesController::findItemWithScanerDevice(QString code) {
    QPointer<SalesController> self(this);
    code = code.trimmed();
    bool found = false;
    update();
    if (!code.isEmpty()) {
        std::optional<StoreItemsModel> match;
        for (const StoreItemsModel& entry : storeUnitItems)
            if (entry.selectedUnit && hasBarcode(*entry.selectedUnit, code)) {
                match = entry;
                break;
            }
        if (match) {
            co_await addItemsTocart(*match, false);
            if (!self) co_return;
            found = true;
            update({QStringLiteral("cart-update")});
        }
    }
    if (!found) sales_reply::detach(showToast(trKey(QStringLiteral("item_not_found_label"))), "a toast");
    update();
}

QCoro::Task<> SalesController::findInvoicefromScannerDevice(QString code) {
    code = code.trimmed();
    if (code.isEmpty()) {
        sales_reply::detach(showToast(trKey(QStringLiteral("please_enter_order_id_label"))), "a toast");
        co_return;
    }
    co_await fetchOrderDetails(code, true);
}
