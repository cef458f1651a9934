/*
 * Keeps a stored list of printer and line-key pairs, so that lines a printer has had are left out
 * of its later tickets. The path is load() into a Sent, dropSent() or wasSent() against it, and
 * remember() after a print, which adds pairs through the store's update call. Both sides take a
 * line's keys from keysOf() and need the printer text in one form, the one printerOf() makes.
 * takeOfflineIds() and takeItemGroups() fill line fields from the order's JSON; the offline id is
 * one of the keys, so it must be in place before lines are compared or remembered.
 */
#include "modules/printer/category/kitchen_sent_lines.h"

#include "common/services/shared_preferences.h"
#include "utils/wire_json.h"

#include <QDebug>
#include <QHash>
#include <algorithm>

namespace {

// One stored entry: {"printer": ..., "line": ...}; a plain text is a line
// kept before printers were told apart.
QString sentEntry(const QString& printer, const QString& line) { return printer + QChar(0x1f) + line; }

// One pair as read back. Lookups use the joined text of sentEntry() instead; without its 0x1f
// between the parts, "a:91" with "00" and "a:910" with "0" would be the same entry.
struct StoredEntry {
    QString printer; // empty: every printer
    QString line;
};

// The stored entries in the order they were remembered; a text that does
// not read is no entries.
QList<StoredEntry> storedEntries(const std::optional<QString>& stored) {
    QList<StoredEntry> entries;
    if (!stored || stored->isEmpty()) return entries;
    try {
        const Json list = wire::parse(*stored);
        if (!list.is_array()) return entries;
        for (const Json& entry : list) {
            if (entry.is_string()) {
                entries << StoredEntry{QString(), wire::toQString(entry.get<std::string>())};
                continue;
            }
            // Entries of another shape are skipped singly, so one bad entry does not discard the
            // rest.
            if (!entry.is_object()) continue;
            const auto printer = entry.find("printer");
            const auto line = entry.find("line");
            if (printer == entry.end() || line == entry.end() || !printer->is_string() || !line->is_string())
                continue;
            entries << StoredEntry{wire::toQString(printer->get<std::string>()),
                                   wire::toQString(line->get<std::string>())};
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines do not read; none counts as sent:" << e.what();
    }
    return entries;
}

// Parameters are taken by value because they then live in the coroutine's own frame; the task does
// not depend on the lambda in remember() that started it.
QCoro::Task<std::optional<QString>> withSentEntries(QStringList lines, QString printer,
                                                    std::optional<QString> stored) {
    QList<StoredEntry> entries = storedEntries(stored);
    for (const QString& line : lines) {
        // An older entry without a printer does not make the pair known, so the line gets a second
        // entry naming this printer. A known pair keeps its place and is not moved to the end.
        const bool known = std::any_of(entries.begin(), entries.end(), [&](const StoredEntry& e) {
            return e.line == line && e.printer == printer;
        });
        if (!known) entries << StoredEntry{printer, line};
    }
    // Drops from the front, where the oldest stand: of 5003 entries, mid(3) keeps the last 5000.
    if (entries.size() > kitchen_sent_lines::kKept) entries = entries.mid(entries.size() - kitchen_sent_lines::kKept);
    Json list = Json::array();
    for (const StoredEntry& e : entries) {
        // Goes back as plain text, the form storedEntries() reads as counting for every printer.
        if (e.printer.isEmpty()) {
            list.push_back(wire::toStd(e.line));
            continue;
        }
        Json entry = Json::object();
        entry["printer"] = wire::toStd(e.printer);
        entry["line"] = wire::toStd(e.line);
        list.push_back(std::move(entry));
    }
    co_return wire::dump(list);
}

} // namespace

namespace kitchen_sent_lines {

// Empty ids are left out, since an empty key would make unrelated lines match each other.
QStringList keysOf(const OrderItems& line) {
    QStringList keys;
    if (line.orderItemId && !line.orderItemId->isEmpty()) keys << *line.orderItemId;
    if (line.offlineOrderItemId && !line.offlineOrderItemId->isEmpty() && !keys.contains(*line.offlineOrderItemId))
        keys << *line.offlineOrderItemId;
    return keys;
}

void takeOfflineIds(QList<OrderItems>& lines, const Json& order) {
    if (!order.is_object()) return;
    const auto list = order.find("orderItemList");
    if (list == order.end() || !list->is_array()) return;
    QHash<QString, QString> offlineIds;
    for (const Json& line : *list) {
        if (!line.is_object()) continue;
        const auto id = line.find("orderItemId");
        const auto offlineId = line.find("offlineOrderItemId");
        if (id == line.end() || offlineId == line.end() || !offlineId->is_string()) continue;
        QString lineId;
        // The id may be text or a whole number; both become text, so 412 and "412" find the same
        // line.
        if (id->is_string()) lineId = wire::toQString(id->get<std::string>());
        else if (id->is_number_integer()) lineId = QString::number(id->get<qint64>());
        if (!lineId.isEmpty()) offlineIds.insert(lineId, wire::toQString(offlineId->get<std::string>()));
    }
    // Replaces an offline id the line already has; lines without a match stay as they are.
    for (OrderItems& line : lines)
        if (line.orderItemId && offlineIds.contains(*line.orderItemId))
            line.offlineOrderItemId = offlineIds.value(*line.orderItemId);
}

namespace {

QString idText(const Json& value) {
    if (value.is_string()) return wire::toQString(value.get<std::string>());
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    return QString();
}

QString memberText(const Json& object, const char* key) {
    if (!object.is_object()) return QString();
    const auto it = object.find(key);
    return it == object.end() ? QString() : idText(*it);
}

} // namespace

void takeItemGroups(QList<OrderItems>& lines, const Json& order) {
    if (!order.is_object()) return;
    const auto list = order.find("orderItemList");
    if (list == order.end() || !list->is_array()) return;
    QHash<QString, QString> groups;
    for (const Json& line : *list) {
        const QString lineId = memberText(line, "orderItemId");
        if (lineId.isEmpty()) continue;
        QString group;
        // Calling find() on the line is allowed here because a non-empty lineId proves it is an
        // object. The chosen group wins over the line's own "groupId".
        if (const auto item = line.find("itemDetails"); item != line.end() && item->is_object())
            if (const auto chosen = item->find("selectedGroup"); chosen != item->end())
                group = memberText(*chosen, "itemgroupId");
        if (group.isEmpty()) group = memberText(line, "groupId");
        if (!group.isEmpty()) groups.insert(lineId, group);
    }
    for (OrderItems& line : lines) {
        const bool grouped = (line.groupId && !line.groupId->isEmpty()) ||
                             (line.itemDetails && line.itemDetails->selectedGroup &&
                              line.itemDetails->selectedGroup->itemgroupId);
        if (!grouped && line.orderItemId && groups.contains(*line.orderItemId))
            line.groupId = groups.value(*line.orderItemId);
    }
}

// Part of the stored pairs, so a printer whose address or port changes counts as a new one. No
// address and port 9100 give ":9100", not an empty text.
QString printerOf(const CategoryPrintModel& ticket) {
    return ticket.printerIp.value_or(QString()) + QLatin1Char(':') + ticket.printerPort;
}

QCoro::Task<Sent> load() {
    // Named before the awaits: temporaries in an await inside a try block
    // are not safe with this compiler.
    const QString key = QString::fromLatin1(kSettingsKey);
    std::optional<QString> stored;
    try {
        stored = co_await fetchStringfromSharedPreferrence(key);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines could not be read:" << e.what();
    }
    // After a failed read there are no entries, so lines print again rather than go missing.
    Sent sent;
    for (const StoredEntry& e : storedEntries(stored)) sent.entries << sentEntry(e.printer, e.line);
    co_return sent;
}

// One matching key is enough. A line without keys matches nothing and counts as not sent.
bool wasSent(const Sent& sent, const OrderItems& line, const QString& printer) {
    for (const QString& key : keysOf(line))
        if (sent.entries.contains(sentEntry(printer, key)) || sent.entries.contains(sentEntry(QString(), key)))
            return true;
    return false;
}

QCoro::Task<> remember(QList<OrderItems> lines, QString printer) {
    QStringList added;
    for (const OrderItems& line : lines)
        for (const QString& key : keysOf(line))
            if (!added.contains(key)) added << key;
    // An entry with an empty printer would be stored as plain text and hide the line from every
    // printer.
    if (added.isEmpty() || printer.isEmpty()) co_return;
    const QString key = QString::fromLatin1(kSettingsKey);
    // Works on the value the store hands in, not on an earlier load(), so pairs added in between
    // are kept.
    SettingsChange change = [added, printer](std::optional<QString> stored) {
        return withSentEntries(added, printer, std::move(stored));
    };
    try {
        co_await updateSharedPreferrence(key, std::move(change));
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines were not stored:" << e.what();
    }
}

void dropSent(QList<CategoryPrintModel>& tickets, const Sent& sent) {
    for (CategoryPrintModel& ticket : tickets) {
        const QString printer = printerOf(ticket);
        ticket.items.removeIf([&](const OrderItems& line) { return wasSent(sent, line, printer); });
    }
    // Comes after the lines are removed; tickets that arrived without lines go as well.
    tickets.removeIf([](const CategoryPrintModel& ticket) { return ticket.items.isEmpty(); });
}

} // namespace kitchen_sent_lines
