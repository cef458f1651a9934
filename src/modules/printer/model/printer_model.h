#pragma once

#include "modules/printer/model/printer_record.h"
#include "utils/wire_json.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// One saved printer before it is stored. After the first store every
// operation works on the decoded records (JSON objects), never on this.
struct PrinterModel {
    std::optional<qint64> printerId;
    QString printerName;
    // A network printer's IP address; for a system printer its name again.
    QString printerIp;
    // "WMP", "NP", "SP", "IM", "WEBP" or "BP".
    QString printerType;
    QString printerPort;
    // Unset is written as "N".
    std::optional<QString> defaultFlag;
    // Not written: a new record always has "370".
    QString paperWidth = QStringLiteral("370");
    bool isLE = false;
    QString isBarcodePrinter = QStringLiteral("N");
    bool isSelected = false;

    // The stored record: keys in their fixed order, "paperWidth" "370" and no
    // kitchen categories whatever the model holds.
    Json toJson() const;
};

// Reading the stored "PRINTER_LIST" and picking printers from it. A record
// that lacks a key, or holds another kind of value under it, reads as the
// value a new record would have.
namespace printer_list {

inline constexpr const char* kSettingsKey = "PRINTER_LIST";

// The records of a stored text. Absent or "" is no printers; a text that is
// not a JSON array is no printers too (with a console line), and elements
// that are not objects are skipped.
Json decode(const std::optional<QString>& stored);
// The compact text stored under the key.
QString encode(const Json& list);
// The stored list, or none when no text is stored (absent or ""). Never
// throws: a store that cannot be read holds no text.
QCoro::Task<std::optional<Json>> loadStored();
// The stored list; absent is no printers.
QCoro::Task<Json> load();
// Stores the list under the key; false (with a console line) when the store
// refused it.
QCoro::Task<bool> store(Json list);
// A change of the stored list: given the list stored now (none when no text
// is stored), the list to store, or none to leave the store as it is.
using ListChange = std::function<std::optional<Json>(std::optional<Json>)>;
// Reads, changes and stores the list in the key's turn, so a change always
// starts from what the change before it stored. The list now stored, or none
// when the change left it or the store refused it (with a console line).
QCoro::Task<std::optional<Json>> update(ListChange change);

// A record's text member, or fallback when it is absent or not a text.
QString text(const Json& record, const char* key, const QString& fallback = QString());
inline QString address(const Json& record) {
    return text(record, "printerIp");
}
inline QString type(const Json& record) {
    return text(record, "printerType");
}
inline QString port(const Json& record) {
    return text(record, "printerPort");
}
inline QString paperWidthText(const Json& record) {
    return text(record, "paperWidth", QStringLiteral("370"));
}
// The record's "paperWidth" as a number; 370 when it is not one.
int paperWidth(const Json& record);

// The last record whose "defaultFlag" is "Y", or null.
PrinterRecordPtr defaultPrinter(const Json& list);
// The last record whose "isBarcodePrinter" is "Y", or null.
PrinterRecordPtr barcodePrinter(const Json& list);

} // namespace printer_list
