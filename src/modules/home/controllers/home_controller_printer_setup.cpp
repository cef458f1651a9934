// Discovery of the system's printers and the item groups offered as kitchen
// categories, for the printer setup dialogs.

#include "modules/home/controllers/home_controller.h"

#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"

#include <QPrinterInfo>

namespace {

// Item groups are requested here by fetchPrinterCategory, whose reply fills the kitchen category
// choice.
const QString kItemGroupPath = QStringLiteral("api/auth/erp/inventory/list-company-inventory-item-group");

// The function-local static is made on first use and shared by every controller. It is handed out
// by reference so that setSystemPrinterSource can assign to it.
HomeController::SystemPrinterSource& printerSource() {
    static HomeController::SystemPrinterSource source;
    return source;
}

// An installed source comes before Qt's list, and its nullopt is passed on as "could not list".
// Qt's own list is at worst empty, so it never counts as a failure here.
std::optional<QStringList> systemPrinterNames() {
    if (printerSource()) return printerSource()();
    return QPrinterInfo::availablePrinterNames();
}

bool storedUnder(const Json& list, const QString& name) {
    if (!list.is_array()) return false;
    for (const Json& record : list)
        if (printer_list::text(record, "printerName") == name) return true;
    return false;
}

} // namespace

void HomeController::setSystemPrinterSource(SystemPrinterSource source) { printerSource() = std::move(source); }

// Nothing is awaited in here, so the list is complete by the second update. The marks come from
// printerList in memory, not from the store, so that list should be loaded first.
QCoro::Task<> HomeController::discoverWindowsMacPrinters() {
    discoveredPrinters.clear();
    isPrinterLoading = true;
    update({QStringLiteral("printer-list")});
    const std::optional<QStringList> names = systemPrinterNames();
    if (!names) qWarning("Printers: the system could not list its printers");
    for (const QString& name : names.value_or(QStringList())) {
        // The first of equal names wins and the order is kept: "A", "B", "A" gives "A", "B".
        bool seen = false;
        for (const PrinterModel& known : discoveredPrinters) seen = seen || known.printerName == name;
        if (seen) continue;
        PrinterModel printer;
        printer.printerName = name;
        printer.printerIp = name;
        printer.printerType = QStringLiteral("WMP");
        printer.printerPort = QStringLiteral("");
        // The same width value that saveNetworkPrinter falls back to.
        printer.paperWidth = QStringLiteral("370");
        printer.isBarcodePrinter = QStringLiteral("N");
        printer.isSelected = storedUnder(printerList, name);
        discoveredPrinters.append(printer);
    }
    isPrinterLoading = false;
    update({QStringLiteral("printer-list")});
    co_return;
}

// The ids are taken by value, so they stay alive in the coroutine while the request is under way.
QCoro::Task<> HomeController::fetchPrinterCategory(QStringList categoryIds) {
    QPointer<HomeController> self(this);
    // Nothing of another printer stays on offer while this one's groups load.
    printerCategories.clear();
    printerCategoriesFailed = false;
    isPrinterLoading = true;
    update({QStringLiteral("printer-category-details")});
    FetchDataRequestModel request;
    // authController is looked up once, in the constructor. A session controller registered later
    // is found by the second lookup; with neither, the company code is a null string.
    AuthController* auth = authController ? authController.data() : registered<AuthController>();
    request.companyCode = auth ? auth->companyCode : QString();
    const DioResult reply = co_await DioServices().post(request.toJsonPrinterCategory(), kItemGroupPath);
    if (!self) co_return;
    // No value means the request failed; an empty list means the backend has no groups. A 200
    // reply without a data array counts as the second, so getSelectedCategory may then store an
    // empty choice, while any other status blocks it.
    std::optional<QList<PrinterCategoryResponse>> groups;
    if (reply.statusCode() == 200) {
        const Json* data = sales_reply::data(reply);
        if (!data || !data->is_array())
            groups = QList<PrinterCategoryResponse>();
        else
            groups = printerCategoriesFrom(*data);
        if (!groups) qWarning("Printers: the item groups of the reply could not be read");
    }
    if (groups) {
        // A group without an id is never marked, as there would be nothing to store for it.
        for (PrinterCategoryResponse& group : *groups)
            group.isSelected = group.itemgroupId && categoryIds.contains(*group.itemgroupId);
        printerCategories = std::move(*groups);
    } else {
        printerCategoriesFailed = true;
    }
    isPrinterLoading = false;
    update({QStringLiteral("printer-category-details")});
}
