#include "common/services/shared_preferences.h"

#include "platform/file_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <atomic>
#include <coroutine>
#include <cstdio>
#include <deque>

namespace {
// INI files lose the kind of a value, so a list is kept as a marked JSON text.
// A text that begins with the mark itself is kept in the file as bytes, a
// form the settings file keeps apart from texts, so it reads back as the text
// it was and never as a list.
const QString kListMark = QStringLiteral("@List");

// What the file holds for a stored value, and back.
QVariant settingsFileForm(const QString& stored, bool isList) {
    if (!isList && stored.startsWith(kListMark)) return stored.toUtf8();
    return stored;
}
struct ReadSetting {
    QString text; // a list in its marked form
    bool isList = false;
};
ReadSetting settingFromFile(const QVariant& held) {
    if (held.typeId() == QMetaType::QByteArray) return {QString::fromUtf8(held.toByteArray()), false};
    const QString text = held.toString();
    // Only the mark followed by the JSON array a list is written as makes a
    // list: a text that merely begins with the mark, written before texts
    // were kept apart, reads as the text.
    if (!text.startsWith(kListMark)) return {text, false};
    const QJsonDocument list = QJsonDocument::fromJson(QStringView(text).mid(kListMark.size()).toUtf8());
    return {text, list.isArray()};
}

// Set once the program's end has written out what was pending for the last
// time: the statics that reading and writing the file rely on (Qt's own among
// them) may be gone after it, so a write asked for later stays in memory.
std::atomic<bool>& fileWritesEnded() {
    static std::atomic<bool> ended{false};
    return ended;
}

// Set once the store's slot has gone with the program's statics: the
// application's end may come after it (an application that is itself a
// static) and must not reach for the slot then.
bool& slotGone() {
    static bool gone = false;
    return gone;
}
std::unique_ptr<SettingsStore>& slot() {
    struct Slot {
        std::unique_ptr<SettingsStore> store;
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            store.reset();
            slotGone() = true;
        }
    };
    static Slot slot;
    return slot.store;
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

QMutex& beforeWriteLock() {
    static QMutex lock;
    return lock;
}
std::function<void()>& beforeWrite() {
    static std::function<void()> hook;
    return hook;
}

// A write goes to the writer only while an application runs its course; before
// it, as it ends and without one, the file is written at once.
bool writesInBackground() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && !QCoreApplication::closingDown() && !fileWritesEnded();
}

// A lock file younger than this may belong to a writer that has made it and
// not yet written itself into it.
constexpr qint64 kLockBeingMadeMs = 1000;

// True when the lock file names no holder (empty, or cut short).
bool lockNamesNoHolder(const QString& lockPath) {
    qint64 pid = 0;
    QString host;
    QString app;
    return !QLockFile(lockPath).getLockInfo(&pid, &host, &app);
}

// A kill between the making of the settings' lock file and the writing of its
// holder into it leaves a lock that names no process. The file's writes would
// take it only once it has aged half a minute, and a till killed meanwhile
// loses what it was writing. Such a lock that no process holds (a live writer
// holds its lock from the moment it has made it) and that is past the moment
// of its making is taken away here. A lock that names its holder is left to
// the writer, which takes it at once when that holder is gone.
void takeAbandonedLock(const QString& lockPath) {
    for (int look = 0; look < 2; ++look) {
        const QFileInfo file(lockPath);
        if (!file.exists() || !lockNamesNoHolder(lockPath)) return;
        const qint64 age = file.lastModified().msecsTo(QDateTime::currentDateTime());
        if (look == 0 && age >= 0 && age < kLockBeingMadeMs) {
            QThread::msleep(static_cast<unsigned long>(kLockBeingMadeMs - age));
            continue;
        }
        ExclusiveFileLock held(lockPath);
        if (!held.tryLock(nullptr)) return; // a live writer has it
        if (lockNamesNoHolder(lockPath)) {
            std::fprintf(stderr, "A settings lock that names no holder was taken away: %s\n", qPrintable(lockPath));
            held.unlockAndRemove();
        }
        return;
    }
}
} // namespace

// Reads and writes of the values meet the writer only under mutex, which is
// never held across the disk. The writer's file access is one QSettings of its
// own per batch: it merges the batch into what the file holds (keys another
// writer put there stay), writes through a save file and syncs, all off the
// interface thread.
struct SettingsStore::State {
    QString path;
    mutable QMutex mutex;
    QHash<QString, QString> values; // a list in its marked form
    QSet<QString> lists;            // the keys that hold a list
    QMap<QString, QVariant> pending; // written to memory, not yet handed to the file, in the file's form
    bool writerAsked = false;
    // One batch at a time reaches the file, in the order the batches were taken.
    QMutex writing;
    QThreadPool writer;
};

SettingsStore::SettingsStore(const QString& path) : state_(std::make_unique<State>()) {
    // Loaded as the file was always read (the user's file, then the shared
    // defaults); writes go to the user's file only.
    const std::unique_ptr<QSettings> loader =
        path.isEmpty() ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"),
                                                     QStringLiteral("settings"))
                       : std::make_unique<QSettings>(path, QSettings::IniFormat);
    state_->path = loader->fileName();
    const QStringList keys = loader->allKeys();
    for (const QString& key : keys) {
        const ReadSetting read = settingFromFile(loader->value(key));
        state_->values.insert(key, read.text);
        if (read.isList) state_->lists.insert(key);
    }

    state_->writer.setObjectName(QStringLiteral("settings writer"));
    state_->writer.setMaxThreadCount(1);
    // The writer ends with the application, with every write asked for in the
    // file.
    static const bool endsWithApplication = [] {
        qAddPostRoutine([] {
            if (!slotGone() && slot()) slot()->sync();
        });
        return true;
    }();
    Q_UNUSED(endsWithApplication);
    // The program's end writes out what is pending for the last time, before
    // the statics the file is written with go: made after the loader's first
    // use of them, this ends before they do, whichever of the program's other
    // statics (the store's slot, an application that is a static) ends first.
    static const struct LastWriteAtEnd {
        LastWriteAtEnd() = default;
        LastWriteAtEnd(const LastWriteAtEnd&) = delete;
        LastWriteAtEnd& operator=(const LastWriteAtEnd&) = delete;
        ~LastWriteAtEnd() {
            if (!slotGone() && slot()) slot()->sync();
            fileWritesEnded() = true;
        }
    } lastWriteAtEnd;
}

SettingsStore::~SettingsStore() { sync(); }

SettingsStore& SettingsStore::instance() {
    if (!slot()) slot().reset(new SettingsStore(overridePath()));
    return *slot();
}

void SettingsStore::useFile(const QString& path) {
    slot().reset();
    overridePath() = path;
}

void SettingsStore::setBeforeWriteForTests(std::function<void()> hook) {
    const QMutexLocker lock(&beforeWriteLock());
    beforeWrite() = std::move(hook);
}

std::optional<QString> SettingsStore::string(const QString& key) const {
    QString v;
    bool isList = false;
    {
        const QMutexLocker lock(&state_->mutex);
        const auto it = state_->values.constFind(key);
        if (it == state_->values.cend()) return std::nullopt;
        v = *it;
        isList = state_->lists.contains(key);
    }
    if (isList) throw SettingsTypeError("settings key holds a list: " + key.toStdString());
    return v;
}

void SettingsStore::setString(const QString& key, const QString& value) { put(key, value, false); }

QStringList SettingsStore::stringList(const QString& key) const {
    QString v;
    bool isList = false;
    {
        const QMutexLocker lock(&state_->mutex);
        const auto it = state_->values.constFind(key);
        if (it == state_->values.cend()) return {};
        v = *it;
        isList = state_->lists.contains(key);
    }
    if (!isList) throw SettingsTypeError("settings key holds a text: " + key.toStdString());
    QStringList out;
    for (const auto& item : QJsonDocument::fromJson(v.mid(kListMark.size()).toUtf8()).array()) out << item.toString();
    return out;
}

void SettingsStore::setStringList(const QString& key, const QStringList& value) {
    put(key, kListMark + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)),
        true);
}

bool SettingsStore::contains(const QString& key) const {
    const QMutexLocker lock(&state_->mutex);
    return state_->values.contains(key);
}

void SettingsStore::put(const QString& key, const QString& text, bool isList) {
    const bool background = writesInBackground();
    bool askWriter = false;
    {
        const QMutexLocker lock(&state_->mutex);
        state_->values.insert(key, text);
        if (isList)
            state_->lists.insert(key);
        else
            state_->lists.remove(key);
        state_->pending.insert(key, settingsFileForm(text, isList));
        if (background && !state_->writerAsked) askWriter = state_->writerAsked = true;
    }
    if (!background) {
        writePending();
        return;
    }
    // Writes asked for while the writer is busy or queued go with its next
    // batch: a burst costs a write or two of the file, not one each.
    if (askWriter)
        state_->writer.start([this] {
            std::function<void()> hook;
            {
                const QMutexLocker lock(&beforeWriteLock());
                hook = beforeWrite();
            }
            if (hook) hook();
            writePending();
        });
}

void SettingsStore::writePending() {
    const QMutexLocker writing(&state_->writing);
    QMap<QString, QVariant> batch;
    {
        const QMutexLocker lock(&state_->mutex);
        if (fileWritesEnded()) {
            if (!state_->pending.isEmpty())
                std::fprintf(stderr, "Settings written after the program's end are not kept in %s\n",
                             qPrintable(state_->path));
            return;
        }
        batch.swap(state_->pending);
        state_->writerAsked = false;
    }
    if (batch.isEmpty()) return;
    takeAbandonedLock(state_->path + QStringLiteral(".lock"));
    QSettings file(state_->path, QSettings::IniFormat);
    for (auto it = batch.cbegin(); it != batch.cend(); ++it) file.setValue(it.key(), it.value());
    file.sync();
    if (file.status() == QSettings::NoError) return;
    qWarning("The settings could not be written to %s; they are tried again with the next write",
             qPrintable(state_->path));
    // Kept for the next write, unless written anew meanwhile.
    const QMutexLocker lock(&state_->mutex);
    for (auto it = batch.cbegin(); it != batch.cend(); ++it)
        if (!state_->pending.contains(it.key())) state_->pending.insert(it.key(), it.value());
}

void SettingsStore::sync() {
    // What is pending is written here; a batch the writer holds is waited for
    // (the writing lock), and so is the writer's end.
    writePending();
    state_->writer.waitForDone();
}

QCoro::Task<> storeToSharedPreferrence(QString key, QString value) {
    KeyTurnAwaiter turnOfKey{key};
    co_await turnOfKey;
    const KeyTurn turn(key);
    SettingsStore::instance().setString(key, value);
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
    if (changed) SettingsStore::instance().setString(key, *changed);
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
}

QCoro::Task<QStringList> fetchStringListfromSharedPreferrence() {
    co_return SettingsStore::instance().stringList(QStringLiteral("PERMISSIONCODES"));
}
