#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <stdexcept>

// A key that holds a value of another kind (a list where text is expected).
class SettingsTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KeyValue {
    QString key;
    std::optional<QString> value; // a null value is refused by the store
};

// The persistent string key-value settings store of this PC: one instance for
// the run, loaded on first use; reads come from memory, writes update memory at
// once and are then written to the file by a writer thread of the store's own,
// so the interface never waits for the disk. Without a running application
// (before it, as it ends, in tools) a write reaches the file at once. The
// program's end writes out what is pending whichever of its statics ends
// first; a write asked for after that (from a static's own end) stays in
// memory. A text reads back as the text stored, whatever it begins with.
class SettingsStore {
public:
    static SettingsStore& instance();
    // Points the store at another file (tests); the store left writes out
    // what it still holds and drops its loaded copy.
    static void useFile(const QString& path);
    // Tests only: called on the writer thread before each of its writes, so a
    // test can hold the writer.
    static void setBeforeWriteForTests(std::function<void()> hook);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore(); // writes out what is still pending

    std::optional<QString> string(const QString& key) const; // SettingsTypeError for a list
    void setString(const QString& key, const QString& value);
    QStringList stringList(const QString& key) const;        // SettingsTypeError for a text
    void setStringList(const QString& key, const QStringList& value);
    bool contains(const QString& key) const;
    // Returns once every write asked for so far is in the file.
    void sync();

private:
    explicit SettingsStore(const QString& path);
    void put(const QString& key, const QString& text, bool isList);
    void writePending();
    struct State;
    std::unique_ptr<State> state_;
};

// Every write of a key waits for the key's turn: the writes of one key run
// one after another in the order they were asked for, and a read-modify-write
// (updateSharedPreferrence) holds the turn from its read to its write. While
// the key is free a write runs at once.
QCoro::Task<> storeToSharedPreferrence(QString key, QString value);
QCoro::Task<std::optional<QString>> fetchStringfromSharedPreferrence(QString key);
// Stores in list order. A null value fails the routine before anything is stored.
QCoro::Task<> storeAllToSharedPreferrence(QList<KeyValue> pairs);
// One entry per key: the stored text or "" when absent.
QCoro::Task<QStringList> fetchListAllfromSharedPreferrence(QStringList keys);
// Blanks each key to "" (the keys stay).
QCoro::Task<> deleteAllSharedPreferrence(QStringList keys);
QCoro::Task<> deleteFromSharedPreferrence();
QCoro::Task<> storeStringListToSharedPreferrence(QStringList list);
// A change of one stored text: given what the key holds (none when absent or
// unreadable), the text to store, or none to leave the key as it is.
using SettingsChange = std::function<QCoro::Task<std::optional<QString>>(std::optional<QString>)>;
// Reads the key, hands it to change and stores what change returns, all in
// the key's turn: each change is given what the one before it stored. A
// change that throws stores nothing and its error reaches the caller.
QCoro::Task<> updateSharedPreferrence(QString key, SettingsChange change);
QCoro::Task<QStringList> fetchStringListfromSharedPreferrence();
