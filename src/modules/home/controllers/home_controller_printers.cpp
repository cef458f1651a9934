// The saved printer list and its changes.

#include "modules/home/controllers/home_controller.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/model/printer_model.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

bool atAddress(const Json& record, const QString& address) {
    return printer_list::address(record) == address;
}

void setText(Json& record, const char* key, const char* value) {
    if (record.is_object()) record[key] = value;
}

// Both controllers' copies of the default printer follow the saved list.
QCoro::Task<> reloadDefaultPrinters(bool withCommon) {
    if (QPointer<PaymentController> payment = ensureRegistered<PaymentController>())
        co_await payment->loadCapabiltyProfileAndDefaultPrinter();
    if (!withCommon) co_return;
    if (QPointer<CommonController> common = registered<CommonController>())
        co_await common->loadDefaultPrinter();
}

} // namespace

QCoro::Task<Json> HomeController::getSavedPrinters() {
    QPointer<HomeController> self(this);
    std::optional<Json> stored = co_await printer_list::loadStored();
    if (!stored) co_return Json::array();
    if (self) printerList = *stored;
    co_return std::move(*stored);
}

QCoro::Task<PrinterRecordPtr> HomeController::getDefaultPrinter() {
    co_return printer_list::defaultPrinter(co_await printer_list::load());
}

QCoro::Task<> HomeController::storePrintertoShared(PrinterModel printer) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    std::optional<Json> stored = co_await printer_list::loadStored();
    if (!self) co_return;
    if (stored) printerList = std::move(*stored);
    if (!printerList.is_array()) printerList = Json::array();
    // The first printer of an empty list is the default.
    if (printerList.empty()) printer.defaultFlag = QStringLiteral("Y");
    printerList.push_back(printer.toJson());
    if (!co_await printer_list::store(printerList)) co_return;
    co_await reloadDefaultPrinters(false);
    if (self) update({QStringLiteral("printer-list")});
}

QCoro::Task<> HomeController::setdefaultPrinter(QString address) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    Json list = co_await printer_list::load();
    if (!self) co_return;
    for (Json& record : list) {
        if (atAddress(record, address)) {
            setText(record, "defaultFlag", "Y");
            auto toast = showToast(trKey(QStringLiteral("set_as_default_updated_message_label")));
            Q_UNUSED(toast);
        } else {
            setText(record, "defaultFlag", "N");
        }
    }
    printerList = list;
    if (!co_await printer_list::store(std::move(list))) co_return;
    co_await reloadDefaultPrinters(true);
}

QCoro::Task<> HomeController::updateLocalSavedPrinter(QString address) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    Json list = co_await getSavedPrinters();
    if (!self) co_return;
    int removeAt = -1;
    bool otherDefault = false;
    for (int i = 0; i < int(list.size()); ++i) {
        const bool here = atAddress(list[i], address);
        if (here) removeAt = i;
        if (!here && printer_list::text(list[i], "defaultFlag") == QLatin1String("Y")) otherDefault = true;
    }
    if (removeAt < 0) co_return;
    // With no other default, the first printer that remains becomes it.
    if (!otherDefault) {
        if (removeAt != 0)
            setText(list[0], "defaultFlag", "Y");
        else if (list.size() > 1)
            setText(list[1], "defaultFlag", "Y");
    }
    list.erase(list.begin() + removeAt);
    printerList = list;
    if (!co_await printer_list::store(std::move(list))) co_return;
    co_await reloadDefaultPrinters(true);
    if (self) update({QStringLiteral("printer-list")});
}

QCoro::Task<> HomeController::saveBarcodePrinter(QString address, bool isBarcodePrinter) {
    if (!printerList.is_array()) printerList = Json::array();
    for (Json& record : printerList) {
        if (atAddress(record, address))
            setText(record, "isBarcodePrinter", isBarcodePrinter ? "Y" : "N");
        else if (isBarcodePrinter)
            setText(record, "isBarcodePrinter", "N");
    }
    co_await printer_list::store(printerList);
}

QCoro::Task<> HomeController::getSelectedCategory(QString address) {
    // Without the printer's groups there is no choice to store: its stored
    // categories stay as they are.
    if (printerCategoriesFailed) co_return;
    QPointer<HomeController> self(this);
    Json ids = Json::array();
    for (const auto& category : printerCategories)
        if (category.isSelected && category.itemgroupId) ids.push_back(wire::toStd(*category.itemgroupId));
    std::optional<Json> stored = co_await printer_list::loadStored();
    if (!self) co_return;
    if (stored) printerList = std::move(*stored);
    if (!printerList.is_array()) printerList = Json::array();
    for (Json& record : printerList)
        if (record.is_object() && atAddress(record, address)) record["categoryids"] = ids;
    co_await printer_list::store(printerList);
}

QCoro::Task<> HomeController::setPrinterPaperWidth() {
    ensureRegistered<PaymentController>();
    if (!printerList.is_array()) printerList = Json::array();
    if (!co_await printer_list::store(printerList)) co_return;
    co_await reloadDefaultPrinters(true);
}
