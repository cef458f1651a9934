#include "modules/home/controllers/menu_common.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/connectivity.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QPointer>
#include <QSet>

namespace menu_common {
namespace {

// The entries whose awaited steps are running now.
QSet<QString>& runningEntries() {
    static QSet<QString> entries;
    return entries;
}

} // namespace

bool englishLayout() {
    return trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
}

bool liveOrderPermitted() {
    return top_bar::permitted(kLiveOrderCode) || top_bar::permitted(kLiveOrderOtherCode);
}

QString cardName(const QString& name) {
    const QString upper = name.toUpper();
    if (upper.size() <= kMerchantNameMax) return upper;
    return upper.left(kMerchantNameMax) + QStringLiteral("...");
}

QString merchantCardName() {
    AuthController* auth = registered<AuthController>();
    if (!auth) return QString();
    return cardName(englishLayout() ? auth->merchantName : auth->merchantNameArabic);
}

bool connectionAvailable() {
    CommonController* common = registered<CommonController>();
    Connectivity* source =
        common && common->connectivity ? common->connectivity.data() : Connectivity::instance();
    if (!source) return false;
    const QList<ConnectivityKind> kinds = source->current();
    return !kinds.isEmpty() && kinds.first() != ConnectivityKind::None;
}

void switchOnline(bool on, bool withToasts) {
    CommonController* common = registered<CommonController>();
    if (!common) return;
    if (!on) {
        // Chosen offline: neither the network nor the backend probe turns the
        // till online again behind the cashier's back.
        common->setOfflineChosen(true);
        common->isOnline = false;
        if (withToasts) showOnlineModeToast(false);
    } else if (connectionAvailable()) {
        common->isOnline = true;
        common->setOfflineChosen(false);
        if (withToasts) showOnlineModeToast(true);
    } else {
        common->isOnline = false;
    }
    common->update({QStringLiteral("offline-switch")});
}

FetchDataRequestModel invoiceListRequest() {
    AuthController* auth = registered<AuthController>();
    FetchDataRequestModel request;
    request.companyCode = auth ? auth->companyCode : QString();
    request.branchCode = auth ? auth->branchCode : QString();
    request.pageNumber = 1;
    request.pageSize = 50;
    request.sortBy = QStringLiteral("addDate");
    request.sortDirection = QStringLiteral("DESC");
    return request;
}

QCoro::Task<> loadInvoiceList() {
    SalesController::registerFactory();
    SalesController* sales = registered<SalesController>();
    if (!sales) co_return;
    sales->openInvoceListScreen();
    // The scroll loads the page after invoiceListPage; a list opened again
    // starts from its first page, with no row of the last opening left in
    // it (the pages append), whichever menu opened it.
    sales->invoiceListPage = 1;
    sales->invoices.clear();
    sales->invoicesShown.clear();
    co_await sales->getCompletedOrdersList(invoiceListRequest());
}

QCoro::Task<> refreshSyncData() {
    CommonController* common = registered<CommonController>();
    if (!common) co_return;
    common->backupOrdersPath = QStringLiteral("");
    common->backupPaymentsPath = QStringLiteral("");
    common->backupReturnsPath = QStringLiteral("");
    // Rebuilds the pending upload lists; an empty step until the offline
    // batch upload fills it in.
    co_await common->generateJsonforTble();
}

QCoro::Task<> runAlone(QString entry, std::function<QCoro::Task<>()> steps) {
    if (runningEntries().contains(entry)) co_return;
    runningEntries().insert(entry);
    // Released on every way out, a failure included.
    struct Release {
        QString entry;
        ~Release() { runningEntries().remove(entry); }
    } release{entry};
    co_await steps();
}

bool isRunning(const QString& entry) {
    return runningEntries().contains(entry);
}

} // namespace menu_common
