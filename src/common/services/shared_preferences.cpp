#include "common/services/shared_preferences.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <coroutine>
#include <deque>

namespace {
// INI files lose the kind of a value, so a list is kept as a marked JSON text.
const QString kListMark = QStringLiteral("@List");

std::unique_ptr<SettingsStore>& slot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
QString& overridePath() {
    static QString path;
    return path;
}

// The writers waiting for each key that is being written.
struct KeyWriters {
    bool busy = false;
    std::deque<std::coroutine_handle<>> waiting;
};
QHash<QString, KeyWriters>& keyWriters() {
    static QHash<QString, KeyWriters> writers;
    return writers;
}

// Takes the key's turn: at once while nobody holds it, else after those
// that asked before.
struct KeyTurnAwaiter {
    QString key;
    bool await_ready() {
        KeyWriters& writers = keyWriters()[key];
        if (writers.busy) return false;
        writers.busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> writer) { keyWriters()[key].waiting.push_back(writer); }
    void await_resume() const noexcept {}
};

// Holds a key's turn for its scope; at its end the next writer of the key
// goes on (from the event loop, not inside the writer that ended).
class KeyTurn {
public:
    explicit KeyTurn(QString key) : key_(std::move(key)) {}
    KeyTurn(const KeyTurn&) = delete;
    KeyTurn& operator=(const KeyTurn&) = delete;
    ~KeyTurn() {
        auto it = keyWriters().find(key_);
        if (it == keyWriters().end()) return;
        if (it->waiting.empty()) {
            keyWriters().erase(it);
            return;
        }
        const std::coroutine_handle<> next = it->waiting.front();
        it->waiting.pop_front();
        QTimer::singleShot(0, [next] { next.resume(); });
    }

private:
    QString key_;
};

// Writing the file waits for the event loop's next turn, so a burst of
// writes (a sign-in stores a few dozen keys) costs one write and flush of the
// file instead of one each, all on the UI thread. Reads come from memory and
// see each write at once. Without an event loop the file is written at once;
// a write still waiting when the application ends is written when the store
// goes (QSettings writes what it holds as it is destroyed).
void persistSoon() {
    static std::atomic<bool> pending{false};
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->closingDown()) {
        SettingsStore::instance().sync();
        return;
    }
    if (pending.exchange(true)) return;
    QTimer::singleShot(0, app, [] {
        if (pending.exchange(false)) SettingsStore::instance().sync();
    });
}

void storeText(const QString& key, const QString& value) {
    SettingsStore::instance().setString(key, value);
    persistSoon();
}
} // namespace

SettingsStore::SettingsStore(const QString& path) {
    if (path.isEmpty())
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"),
                                                QStringLiteral("settings"));
    else
        settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

SettingsStore& SettingsStore::instance() {
    if (!slot()) slot().reset(new SettingsStore(overridePath()));
    return *slot();
}

void SettingsStore::useFile(const QString& path) {
    slot().reset();
    overridePath() = path;
}

std::optional<QString> SettingsStore::string(const QString& key) const {
    if (!settings_->contains(key)) return std::nullopt;
    const QString v = settings_->value(key).toString();
    if (v.startsWith(kListMark)) throw SettingsTypeError("settings key holds a list: " + key.toStdString());
    return v;
}

void SettingsStore::setString(const QString& key, const QString& value) { settings_->setValue(key, value); }

QStringList SettingsStore::stringList(const QString& key) const {
    if (!settings_->contains(key)) return {};
    const QString v = settings_->value(key).toString();
    if (!v.startsWith(kListMark)) throw SettingsTypeError("settings key holds a text: " + key.toStdString());
    QStringList out;
    for (const auto& item : QJsonDocument::fromJson(v.mid(kListMark.size()).toUtf8()).array()) out << item.toString();
    return out;
}

void SettingsStore::setStringList(const QString& key, const QStringList& value) {
    settings_->setValue(key, kListMark + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(
                                                 QJsonDocument::Compact)));
}

bool SettingsStore::contains(const QString& key) const { return settings_->contains(key); }

void SettingsStore::sync() { settings_->sync(); }

QCoro::Task<> storeToSharedPreferrence(QString key, QString value) {
    KeyTurnAwaiter turnOfKey{key};
    co_await turnOfKey;
    const KeyTurn turn(key);
    storeText(key, value);
}

QCoro::Task<> updateSharedPreferrence(QString key, SettingsChange change) {
    KeyTurnAwaiter turnOfKey{key};
    co_await turnOfKey;
    const KeyTurn turn(key);
    std::optional<QString> stored;
    try {
        stored = SettingsStore::instance().string(key);
    } catch (const SettingsTypeError&) {
        // A list under a text key reads as nothing stored.
    }
    const std::optional<QString> changed = co_await change(std::move(stored));
    if (changed) storeText(key, *changed);
}

QCoro::Task<std::optional<QString>> fetchStringfromSharedPreferrence(QString key) {
    co_return SettingsStore::instance().string(key);
}

QCoro::Task<> storeAllToSharedPreferrence(QList<KeyValue> pairs) {
    // Every value is checked before any is written, so a bad pair leaves the
    // store as it was.
    for (const auto& kv : pairs) {
        if (!kv.value) throw std::invalid_argument("null value for settings key " + kv.key.toStdString());
    }
    for (const auto& kv : pairs) co_await storeToSharedPreferrence(kv.key, *kv.value);
}

QCoro::Task<QStringList> fetchListAllfromSharedPreferrence(QStringList keys) {
    QStringList out;
    for (const auto& k : keys) out << SettingsStore::instance().string(k).value_or(QString(""));
    co_return out;
}

QCoro::Task<> deleteAllSharedPreferrence(QStringList keys) {
    for (const auto& k : keys) co_await storeToSharedPreferrence(k, QStringLiteral(""));
}

QCoro::Task<> deleteFromSharedPreferrence() { co_await storeToSharedPreferrence(QStringLiteral("rememberMe"), ""); }

QCoro::Task<> storeStringListToSharedPreferrence(QStringList list) {
    const QString key = QStringLiteral("PERMISSIONCODES");
    KeyTurnAwaiter turnOfKey{key};
    co_await turnOfKey;
    const KeyTurn turn(key);
    SettingsStore::instance().setStringList(key, list);
    persistSoon();
}

QCoro::Task<QStringList> fetchStringListfromSharedPreferrence() {
    co_return SettingsStore::instance().stringList(QStringLiteral("PERMISSIONCODES"));
}
