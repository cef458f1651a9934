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
    const Json shown = printerList;
    std::optional<Json> written =
        co_await printer_list::update([&printer, &shown](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : shown;
            if (!list.is_array()) list = Json::array();
            // The first printer of an empty list is the default.
            if (list.empty()) printer.defaultFlag = QStringLiteral("Y");
            list.push_back(printer.toJson());
            return list;
        });
    if (!self || !written) co_return;
    printerList = std::move(*written);
    co_await reloadDefaultPrinters(false);
    if (self) update({QStringLiteral("printer-list")});
}

QCoro::Task<> HomeController::setdefaultPrinter(QString address) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    int records = 0; // of the address: each is told
    std::optional<Json> written =
        co_await printer_list::update([&address, &records](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : Json::array();
            for (Json& record : list) {
                const bool here = atAddress(record, address);
                if (here) ++records;
                setText(record, "defaultFlag", here ? "Y" : "N");
            }
            return list;
        });
    for (int i = 0; i < records; ++i) {
        auto toast = showToast(trKey(QStringLiteral("set_as_default_updated_message_label")));
        Q_UNUSED(toast);
    }
    if (!self || !written) co_return;
    printerList = std::move(*written);
    co_await reloadDefaultPrinters(true);
}

QCoro::Task<> HomeController::updateLocalSavedPrinter(QString address) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    std::optional<Json> written =
        co_await printer_list::update([&address](std::optional<Json> stored) -> std::optional<Json> {
            if (!stored) return std::nullopt;
            Json list = std::move(*stored);
            int removeAt = -1;
            bool otherDefault = false;
            for (int i = 0; i < int(list.size()); ++i) {
                const bool here = atAddress(list[i], address);
                if (here) removeAt = i;
                if (!here && printer_list::text(list[i], "defaultFlag") == QLatin1String("Y")) otherDefault = true;
            }
            if (removeAt < 0) return std::nullopt;
            // With no other default, the first printer that remains becomes it.
            if (!otherDefault) {
                if (removeAt != 0)
                    setText(list[0], "defaultFlag", "Y");
                else if (list.size() > 1)
                    setText(list[1], "defaultFlag", "Y");
            }
            list.erase(list.begin() + removeAt);
            return list;
        });
    if (!self || !written) co_return;
    printerList = std::move(*written);
    co_await reloadDefaultPrinters(true);
    if (self) update({QStringLiteral("printer-list")});
}

// The barcode flag and the kitchen groups are each changed on the stored list
// as it stands when their turn comes: saved one after the other, the second
// keeps what the first stored.
QCoro::Task<> HomeController::saveBarcodePrinter(QString address, bool isBarcodePrinter) {
    QPointer<HomeController> self(this);
    const Json shown = printerList;
    std::optional<Json> written = co_await printer_list::update(
        [&address, isBarcodePrinter, &shown](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : shown;
            if (!list.is_array()) list = Json::array();
            for (Json& record : list) {
                if (atAddress(record, address))
                    setText(record, "isBarcodePrinter", isBarcodePrinter ? "Y" : "N");
                else if (isBarcodePrinter)
                    setText(record, "isBarcodePrinter", "N");
            }
            return list;
        });
    if (self && written) printerList = std::move(*written);
}

QCoro::Task<> HomeController::getSelectedCategory(QString address) {
    // Without the printer's groups there is no choice to store: its stored
    // categories stay as they are.
    if (printerCategoriesFailed) co_return;
    QPointer<HomeController> self(this);
    Json ids = Json::array();
    for (const auto& category : printerCategories)
        if (category.isSelected && category.itemgroupId) ids.push_back(wire::toStd(*category.itemgroupId));
    const Json shown = printerList;
    std::optional<Json> written =
        co_await printer_list::update([&address, &ids, &shown](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : shown;
            if (!list.is_array()) list = Json::array();
            for (Json& record : list)
                if (record.is_object() && atAddress(record, address)) record["categoryids"] = ids;
            return list;
        });
    if (self && written) printerList = std::move(*written);
}

QCoro::Task<> HomeController::setPrinterPaperWidth() {
    ensureRegistered<PaymentController>();
    if (!printerList.is_array()) printerList = Json::array();
    if (!co_await printer_list::store(printerList)) co_return;
    co_await reloadDefaultPrinters(true);
}
