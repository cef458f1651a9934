/*
 * Converts printer records between the model, JSON and the text kept in the shared settings, and
 * reads fields back from them. Loading goes from the settings through decode, and storing through
 * encode to the settings; failures there become console lines and an empty or false result. A
 * change that depends on the stored list goes through update, which decodes, changes and encodes
 * inside the settings' own update call.
 */
#include "modules/printer/model/printer_model.h"

#include "common/services/shared_preferences.h"

#include <QDebug>

Json PrinterModel::toJson() const {
    Json record = Json::object();
    // A model without an id writes null, so the key is still present.
    record["printerId"] = printerId ? Json(*printerId) : Json(nullptr);
    record["printerName"] = wire::textOrNull(printerName);
    record["printerIp"] = wire::textOrNull(printerIp);
    record["printerType"] = wire::textOrNull(printerType);
    record["printerPort"] = wire::textOrNull(printerPort);
    record["defaultFlag"] = wire::toStd(defaultFlag.value_or(QStringLiteral("N")));
    record["isSelected"] = isSelected;
    record["isLE"] = isLE;
    record["isBarcodePrinter"] = wire::textOrNull(isBarcodePrinter);
    record["paperWidth"] = "370";
    record["categoryids"] = Json::array();
    return record;
}

namespace printer_list {

Json decode(const std::optional<QString>& stored) {
    Json list = Json::array();
    if (!stored || stored->isEmpty()) return list;
    Json parsed;
    try {
        parsed = wire::parse(*stored);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The saved printer list is not JSON; it counts as no printers:" << e.what();
        return list;
    }
    if (!parsed.is_array()) {
        qWarning().noquote() << "The saved printer list is not a list; it counts as no printers";
        return list;
    }
    // The order is kept, which the "last record wins" lookups below rely on. For example,
    // [{"printerName":"A"}, 5] gives one record.
    for (auto& element : parsed) {
        if (element.is_object())
            list.push_back(std::move(element));
        else
            qWarning().noquote() << "A saved printer that is not a record is skipped";
    }
    return list;
}

QString encode(const Json& list) {
    return wire::dump(list);
}

QCoro::Task<std::optional<Json>> loadStored() {
    std::optional<QString> stored;
    try {
        stored = co_await fetchStringfromSharedPreferrence(QString::fromLatin1(kSettingsKey));
    } catch (const std::exception& e) {
        qWarning().noquote() << "The saved printer list cannot be read; it counts as no printers:"
                             << e.what();
    }
    // A failed read lands here as well, since stored is still unset. A stored "[]" passes on and
    // gives an empty list, not none.
    if (!stored || stored->isEmpty()) co_return std::nullopt;
    co_return decode(stored);
}

QCoro::Task<Json> load() {
    std::optional<Json> stored = co_await loadStored();
    co_return stored ? std::move(*stored) : Json::array();
}

// Replaces the whole text without looking at what is stored; a change based on the stored list
// belongs in update.
QCoro::Task<bool> store(Json list) {
    const QString text = encode(list);
    try {
        co_await storeToSharedPreferrence(QString::fromLatin1(kSettingsKey), text);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The printer list was not saved:" << e.what();
        co_return false;
    }
    co_return true;
}

namespace {
// The stored text after change, kept in written as a list too.
QCoro::Task<std::optional<QString>> changedListText(const ListChange* change, std::optional<Json>* written,
                                                    std::optional<QString> stored) {
    std::optional<Json> list;
    if (stored && !stored->isEmpty()) list = decode(stored);
    *written = (*change)(std::move(list));
    // No text tells the settings update to leave the stored value alone.
    if (!*written) co_return std::nullopt;
    co_return encode(**written);
}
} // namespace

QCoro::Task<std::optional<Json>> update(ListChange change) {
    std::optional<Json> written;
    const QString key = QString::fromLatin1(kSettingsKey);
    // The references stay valid because this coroutine's frame holds change and written until the
    // awaited update ends. The stored text is passed by value, as the lambda's own parameter is
    // gone once it returns the task.
    SettingsChange apply = [&change, &written](std::optional<QString> stored) {
        return changedListText(&change, &written, std::move(stored));
    };
    try {
        co_await updateSharedPreferrence(key, std::move(apply));
    } catch (const std::exception& e) {
        // written may already hold the changed list here, so none is returned explicitly; the
        // caller must not take it as saved.
        qWarning().noquote() << "The printer list was not saved:" << e.what();
        co_return std::nullopt;
    }
    co_return written;
}

QString text(const Json& record, const char* key, const QString& fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return fallback;
    return wire::toQString(it->get<std::string>());
}

// " 340 " gives 340 and "80mm" gives 370; other whole numbers pass through unchanged.
int paperWidth(const Json& record) {
    bool ok = false;
    const int width = paperWidthText(record).trimmed().toInt(&ok);
    return ok ? width : 370;
}

namespace {
// The loop runs on after a match, so the last "Y" wins. The result is a copy that outlives the
// list and does not follow later changes to it.
PrinterRecordPtr lastWith(const Json& list, const char* key) {
    const Json* found = nullptr;
    if (!list.is_array()) return {};
    for (const auto& record : list)
        if (text(record, key) == QLatin1String("Y")) found = &record;
    return found ? std::make_shared<const Json>(*found) : PrinterRecordPtr();
}
} // namespace

PrinterRecordPtr defaultPrinter(const Json& list) {
    return lastWith(list, "defaultFlag");
}
PrinterRecordPtr barcodePrinter(const Json& list) {
    return lastWith(list, "isBarcodePrinter");
}

} // namespace printer_list
