// The saved printer list and its changes.

#include "modules/home/controllers/home_controller.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/home/models/paper_width_model.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/model/printer_model.h"
#include "platform/registry.h"
#include "modules/printer/dispatch/test_page.h"
#include "platform/translator.h"

namespace {

// An exact comparison. Several records can share one address, so a caller that needs a single
// printer must also compare the port or pick one of the matches.
bool atAddress(const Json& record, const QString& address) {
    return printer_list::address(record) == address;
}

// Entries that are not objects are left as they are, so one odd entry does not stop the change to
// the others.
void setText(Json& record, const char* key, const char* value) {
    if (record.is_object()) record[key] = value;
}

// Both controllers' copies of the default printer follow the saved list.
QCoro::Task<> reloadDefaultPrinters(bool withCommon) {
    // The payment controller's copy is reloaded in either case. The common controller is only
    // looked up, so its copy is skipped when there is none.
    if (QPointer<PaymentController> payment = ensureRegistered<PaymentController>())
        co_await payment->loadCapabiltyProfileAndDefaultPrinter();
    if (!withCommon) co_return;
    if (QPointer<CommonController> common = registered<CommonController>())
        co_await common->loadDefaultPrinter();
}

// The position of the saved network printer the dialog edits: the one it was
// opened on when it is still there, else the last at its address and port.
int networkRecordAt(const Json& list, const HomeController::SavedNetworkPrinter& saved) {
    // Type, address and port must all agree, so a system printer that happens to have the same
    // address is never taken for the edited one.
    auto isIt = [&saved](const Json& record) {
        return printer_list::type(record) == QLatin1String("NP") && atAddress(record, saved.address) &&
               printer_list::port(record) == saved.port;
    };
    // The index is believed only while the record there still matches. If the dialog opened on
    // position 2 and the printer at 0 was removed since, position 2 no longer matches and the
    // search from the end finds the record at 1.
    if (saved.index >= 0 && saved.index < int(list.size()) && isIt(list[size_t(saved.index)])) return saved.index;
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (isIt(list[size_t(i)])) return i;
    return -1;
}

// Works on a copy of the record and replaces only the keys below. Others, such as the barcode
// flag, survive an edit. An entry without categories stores an empty array, which clears the
// earlier choice.
Json networkRecord(const NetworkPrinterEntry& entry, Json record) {
    record["printerName"] = wire::toStd(entry.name);
    record["printerIp"] = wire::toStd(entry.address);
    record["printerType"] = "NP";
    record["printerPort"] = wire::toStd(entry.port);
    record["defaultFlag"] = entry.isDefault ? "Y" : "N";
    record["paperWidth"] = wire::toStd(entry.paperWidth);
    Json ids = Json::array();
    for (const QString& id : entry.categoryIds) ids.push_back(wire::toStd(id));
    record["categoryids"] = std::move(ids);
    return record;
}

} // namespace

// The check and the change happen in one update callback, so the entry is judged against the very
// list it is written into. No value in the answer means only that the entry had no problem; it is
// also given when no list was written or the controller has gone.
QCoro::Task<std::optional<NetworkPrinterProblem>> HomeController::saveNetworkPrinter(
    NetworkPrinterEntry entry, std::optional<SavedNetworkPrinter> editing) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    entry = entry.normalised();
    // A width without a paper name is replaced before the check, so the unknown value never
    // reaches the store.
    if (!PaperWidthModel::getPaperName(entry.paperWidth)) entry.paperWidth = QStringLiteral("370");
    std::optional<NetworkPrinterProblem> problem;
    // The callback refers to locals of this coroutine. They outlive it because the update is
    // awaited here, and problem carries the result of the check out.
    std::optional<Json> written = co_await printer_list::update(
        [&entry, &editing, &problem](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : Json::array();
            if (!list.is_array()) list = Json::array();
            // -1 stands for a new printer, and also for an edited one that has been removed since
            // the dialog opened; that entry is then appended as a new record.
            const int at = editing ? networkRecordAt(list, *editing) : -1;
            problem = checkNetworkPrinter(entry, list, at >= 0 ? std::optional<int>(at) : std::nullopt);
            // Giving back no list ends the update without a change.
            if (problem) return std::nullopt;
            if (at >= 0) {
                list[size_t(at)] = networkRecord(entry, list[size_t(at)]);
            } else {
                // A new record starts from the model's defaults, so it also has the fields the
                // dialog does not ask for.
                PrinterModel model;
                model.printerType = QStringLiteral("NP");
                list.push_back(networkRecord(entry, model.toJson()));
            }
            // Receipts go to one printer: the entry takes them from the others.
            if (entry.isDefault) {
                // An appended record is the last one: added to two printers it is at position 2,
                // and the flags at 0 and 1 are cleared.
                const int mine = at >= 0 ? at : int(list.size()) - 1;
                for (int i = 0; i < int(list.size()); ++i)
                    if (i != mine) setText(list[size_t(i)], "defaultFlag", "N");
            }
            return list;
        });
    // The problem is a local, so it can be answered before asking whether the controller still
    // exists.
    if (problem) co_return problem;
    if (!self || !written) co_return std::nullopt;
    printerList = std::move(*written);
    co_await reloadDefaultPrinters(true);
    // Reloading waits again, and the controller may have gone in the meantime.
    if (!self) co_return std::nullopt;
    update({QStringLiteral("printer-list")});
    // The toast's task is not awaited, so the save is answered without waiting for it.
    auto toast = showToast(trKey(QStringLiteral("printer_saved_label")));
    Q_UNUSED(toast);
    co_return std::nullopt;
}

// Works on the entry alone and touches neither printerList nor the store, so an unsaved printer
// can be tested. An address or port problem gives false without a toast.
QCoro::Task<bool> HomeController::testNetworkPrinter(NetworkPrinterEntry entry) {
    entry = entry.normalised();
    if (checkNetworkAddress(entry)) co_return false;
    // Only the printed name falls back to "80 mm"; the width itself goes to the printer as
    // entered.
    const QString paperName = PaperWidthModel::getPaperName(entry.paperWidth).value_or(QStringLiteral("80 mm"));
    const QStringList lines = {trKey(QStringLiteral("test_print_label")), entry.name,
                               entry.address + QStringLiteral(" : ") + entry.port, paperName};
    const PrintResult sent = co_await test_page::printNetwork(entry.address, entry.port, entry.paperWidth, lines);
    if (!sent.ok) {
        // Which printer, and why: the cashier checks the cable, the address
        // or the port by what is said here.
        QString why = QStringLiteral("printer_took_no_job_label");
        // Refused and unreachable have their own texts; every other failure keeps the general one
        // above.
        if (sent.kind == PrintResult::Failure::Refused) why = QStringLiteral("printer_refused_label");
        else if (sent.kind == PrintResult::Failure::Unreachable) why = QStringLiteral("printer_not_reachable_label");
        const QString where = entry.address + QStringLiteral(" : ") + entry.port;
        // Name "Bar" at address A and port 9100 gives "Bar (A : 9100)"; a blank name leaves "A :
        // 9100".
        const QString title = entry.name.trimmed().isEmpty() ? where
                                                             : entry.name.trimmed() + QStringLiteral(" (") + where +
                                                                   QStringLiteral(")");
        showOKtoast(trKey(why), {.title = title, .toastType = ToastType::FAILED});
    }
    co_return sent.ok;
}

// When nothing is stored the answer is an empty array and printerList keeps what it held. The
// caller gets the stored list even if the controller has gone during the read.
QCoro::Task<Json> HomeController::getSavedPrinters() {
    QPointer<HomeController> self(this);
    std::optional<Json> stored = co_await printer_list::loadStored();
    if (!stored) co_return Json::array();
    if (self) printerList = *stored;
    co_return std::move(*stored);
}

// Reads the store and not printerList, so changes a dialog has not saved yet do not count.
QCoro::Task<PrinterRecordPtr> HomeController::getDefaultPrinter() {
    co_return printer_list::defaultPrinter(co_await printer_list::load());
}

// Always appends: no search is made for a record of the same printer, so storing one twice gives
// two records.
QCoro::Task<> HomeController::storePrintertoShared(PrinterModel printer) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    // Copied before the wait, so the callback needs nothing of the controller. It is the starting
    // list when the store holds none.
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
    // False leaves the common controller's copy of the default printer alone.
    co_await reloadDefaultPrinters(false);
    if (self) update({QStringLiteral("printer-list")});
}

// The address should belong to a saved printer, since every record that does not match it loses
// its default flag.
QCoro::Task<> HomeController::setdefaultPrinter(QString address) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    int records = 0; // of the address: each is told
    std::optional<Json> written =
        co_await printer_list::update([&address, &records](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : Json::array();
            for (Json& record : list) {
                // Records sharing the address all become the default: if two of three match, the
                // flags are "Y", "Y", "N" and two toasts follow.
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

// Finds the record, passes the default flag on if needed, and erases last. With nothing stored or
// no match the callback gives back no list, so nothing is reloaded or announced.
QCoro::Task<> HomeController::updateLocalSavedPrinter(QString address, std::optional<QString> port) {
    QPointer<HomeController> self(this);
    ensureRegistered<PaymentController>();
    std::optional<Json> written =
        co_await printer_list::update([&address, &port](std::optional<Json> stored) -> std::optional<Json> {
            if (!stored) return std::nullopt;
            Json list = std::move(*stored);
            int removeAt = -1;
            bool otherDefault = false;
            for (int i = 0; i < int(list.size()); ++i) {
                // Without a port the address alone decides. removeAt ends on the last match, and a
                // default flag on any matching record does not count as another default.
                const bool here = atAddress(list[i], address) && (!port || printer_list::port(list[i]) == *port);
                if (here) removeAt = i;
                if (!here && printer_list::text(list[i], "defaultFlag") == QLatin1String("Y")) otherDefault = true;
            }
            if (removeAt < 0) return std::nullopt;
            // With no other default, the first printer that remains becomes it.
            if (!otherDefault) {
                // The flag is set before the erase, so positions are those of the old list.
                // Removing B from A, B, C marks A at 0; removing A marks B at 1, which then moves
                // to the front. A lone printer leaves an empty list and no default.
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
            // Unmarking changes only the records at the address, so a mark on another printer
            // stays.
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
    // The choice is collected before the wait, so loading another printer's groups meanwhile
    // cannot change what is stored. With groups 3 and 7 marked and 5 not, the ids are "3" and "7";
    // with none marked, an empty array is stored.
    Json ids = Json::array();
    for (const auto& category : printerCategories)
        if (category.isSelected && category.itemgroupId) ids.push_back(wire::toStd(*category.itemgroupId));
    const Json shown = printerList;
    std::optional<Json> written =
        co_await printer_list::update([&address, &ids, &shown](std::optional<Json> stored) -> std::optional<Json> {
            Json list = stored ? std::move(*stored) : shown;
            if (!list.is_array()) list = Json::array();
            // The object test is made here because the value is an array, which setText does not
            // take.
            for (Json& record : list)
                if (record.is_object() && atAddress(record, address)) record["categoryids"] = ids;
            return list;
        });
    if (self && written) printerList = std::move(*written);
}

// Stores printerList whole instead of changing the stored list through an update, so it must
// already hold the latest saved records along with the new width. No member is used after the
// store, so no guard on the controller is needed.
QCoro::Task<> HomeController::setPrinterPaperWidth() {
    ensureRegistered<PaymentController>();
    if (!printerList.is_array()) printerList = Json::array();
    // If the store fails, the default printers are not reloaded and both controllers keep their
    // copies.
    if (!co_await printer_list::store(printerList)) co_return;
    co_await reloadDefaultPrinters(true);
}
