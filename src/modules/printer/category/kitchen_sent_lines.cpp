#include "modules/printer/category/kitchen_sent_lines.h"

#include "common/services/shared_preferences.h"
#include "utils/wire_json.h"

#include <QDebug>

namespace {

// The stored keys in the order they were remembered; a text that does not
// read is no keys.
QStringList storedKeys(const std::optional<QString>& stored) {
    QStringList keys;
    if (!stored || stored->isEmpty()) return keys;
    try {
        const Json list = wire::parse(*stored);
        if (!list.is_array()) return keys;
        for (const Json& key : list)
            if (key.is_string()) keys << wire::toQString(key.get<std::string>());
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines do not read; none counts as sent:" << e.what();
    }
    return keys;
}

QCoro::Task<std::optional<QString>> withSentKeys(QStringList added, std::optional<QString> stored) {
    QStringList keys = storedKeys(stored);
    for (const QString& key : added)
        if (!keys.contains(key)) keys << key;
    if (keys.size() > kitchen_sent_lines::kKept) keys = keys.mid(keys.size() - kitchen_sent_lines::kKept);
    Json list = Json::array();
    for (const QString& key : keys) list.push_back(wire::toStd(key));
    co_return wire::dump(list);
}

} // namespace

namespace kitchen_sent_lines {

std::optional<QString> keyOf(const OrderItems& line) {
    if (!line.orderItemId || line.orderItemId->isEmpty()) return std::nullopt;
    return *line.orderItemId;
}

QCoro::Task<QSet<QString>> load() {
    // Named before the awaits: temporaries in an await inside a try block
    // are not safe with this compiler.
    const QString key = QString::fromLatin1(kSettingsKey);
    std::optional<QString> stored;
    try {
        stored = co_await fetchStringfromSharedPreferrence(key);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines could not be read:" << e.what();
    }
    const QStringList keys = storedKeys(stored);
    co_return QSet<QString>(keys.begin(), keys.end());
}

QCoro::Task<> remember(QList<OrderItems> lines) {
    QStringList added;
    for (const OrderItems& line : lines)
        if (const auto key = keyOf(line)) added << *key;
    if (added.isEmpty()) co_return;
    const QString key = QString::fromLatin1(kSettingsKey);
    SettingsChange change = [added](std::optional<QString> stored) { return withSentKeys(added, std::move(stored)); };
    try {
        co_await updateSharedPreferrence(key, std::move(change));
    } catch (const std::exception& e) {
        qWarning().noquote() << "The kitchen's sent lines were not stored:" << e.what();
    }
}

QList<OrderItems> notYetSent(const QList<OrderItems>& lines, const QSet<QString>& sent) {
    QList<OrderItems> out;
    for (const OrderItems& line : lines) {
        const auto key = keyOf(line);
        if (!key || !sent.contains(*key)) out << line;
    }
    return out;
}

} // namespace kitchen_sent_lines
