/*
 * Gives the tests a record type with its adapter, printing, hex and file helpers, and a fixture
 * with a store in a temporary folder. SetUp registers the adapter before a test body runs, so that
 * store can write and read TestItem values, and TearDown closes the boxes while the folder still
 * exists.
 */
#pragma once

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn.h"
#include "support/test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <ostream>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

// A record class of the kind the record issues add, with its adapter: it
// follows the record layout (field count, then numbered tagged fields).
struct TestItem {
    std::optional<QString> name = std::nullopt;
    std::optional<double> price = std::nullopt;
    std::optional<qint64> qty = std::nullopt;
};

class TestItemAdapter : public TypeAdapterOf<TestItem> {
public:
    explicit TestItemAdapter(int id = 0) : id_(id) {}
    int typeId() const override { return id_; }
    // Fields are looked up by number, so these indexes must stay in step with the tags writeValue
    // puts before each value.
    TestItem readValue(BinaryReader& reader) const override {
        RecordFields f = RecordFields::read(reader);
        TestItem item;
        item.name = f[0].as<QString>();
        item.price = f[1].as<double>();
        item.qty = f[2].as<qint64>();
        return item;
    }
    void writeValue(BinaryWriter& writer, const TestItem& item) const override {
        // Name and price are written even when empty; only qty is left out. The count must match
        // the tagged fields that follow: with qty set the bytes run 3, 0, name, 1, price, 2, qty.
        const int count = item.qty ? 3 : 2;
        writer.writeByte(count);
        writer.writeByte(0);
        writer.write(item.name);
        writer.writeByte(1);
        writer.write(item.price);
        if (item.qty) {
            writer.writeByte(2);
            writer.write(*item.qty);
        }
    }

private:
    int id_;
};

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QByteArray hex(QByteArrayView bytes) { return bytes.toByteArray().toHex(' ').toUpper(); }
// Spaces and bars only group the digits: "01 | 0A" gives two bytes.
inline QByteArray unhex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "").replace('|', "")); }

// The text of the exception fn throws ("" when it throws nothing).
inline QString errorOf(const std::function<void()>& fn) {
    // An exception of neither type passes through to the caller.
    try {
        fn();
    } catch (const CrennError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A store of its own over a fresh temporary home.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<CrennImpl>();
        store->init(dir.path());
        store->registerAdapter(std::make_shared<TestItemAdapter>());
    }
    void TearDown() override { runTask(store->closeAll()); }
    QString boxPath(const QString& name) const { return dir.path() + "/" + name + ".crenn"; }

    // Declared before store, so it is destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<CrennImpl> store;
};
