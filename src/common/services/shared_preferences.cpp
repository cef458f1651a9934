#include "common/services/shared_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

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
    auto& s = SettingsStore::instance();
    s.setString(key, value);
    s.sync();
    co_return;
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
    auto& s = SettingsStore::instance();
    for (const auto& kv : pairs) s.setString(kv.key, *kv.value);
    s.sync();
    co_return;
}

QCoro::Task<QStringList> fetchListAllfromSharedPreferrence(QStringList keys) {
    QStringList out;
    for (const auto& k : keys) out << SettingsStore::instance().string(k).value_or(QString(""));
    co_return out;
}

QCoro::Task<> deleteAllSharedPreferrence(QStringList keys) {
    auto& s = SettingsStore::instance();
    for (const auto& k : keys) s.setString(k, QStringLiteral(""));
    s.sync();
    co_return;
}

QCoro::Task<> deleteFromSharedPreferrence() { co_await storeToSharedPreferrence(QStringLiteral("rememberMe"), ""); }

QCoro::Task<> storeStringListToSharedPreferrence(QStringList list) {
    auto& s = SettingsStore::instance();
    s.setStringList(QStringLiteral("PERMISSIONCODES"), list);
    s.sync();
    co_return;
}

QCoro::Task<QStringList> fetchStringListfromSharedPreferrence() {
    co_return SettingsStore::instance().stringList(QStringLiteral("PERMISSIONCODES"));
}
