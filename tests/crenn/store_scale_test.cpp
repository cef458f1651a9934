#include "crenn_test_support.h"

#include <QFileInfo>
#include <map>
#include <random>

namespace {

// The index against an ordered map over the same operations: what a box holds,
// in which order, and how much dead weight its file carries.
struct ScaleModel {
    std::map<CrennKey, qint64> live;
    qint64 deadWeight = 0;

    void put(const CrennKey& key, qint64 value) {
        auto [at, added] = live.insert_or_assign(key, value);
        (void)at;
        if (!added) ++deadWeight;
    }
    void remove(const CrennKey& key) { deadWeight += qint64(live.erase(key)); }
};

// A key of the operations: mostly integers below a million, some texts.
CrennKey scaleKey(std::mt19937_64& random, qint64 space) {
    const qint64 n = qint64(random() % uint64_t(space));
    if (random() % 16 == 0) return CrennKey(QStringLiteral("k%1").arg(n % 5000));
    return CrennKey(n);
}

void expectSameAsModel(const Keystore& ks, const ScaleModel& model) {
    ASSERT_EQ(ks.length(), qint64(model.live.size()));
    EXPECT_EQ(ks.deletedEntries(), model.deadWeight);
    auto expected = model.live.begin();
    bool same = true;
    ks.forEach([&](const FramePtr& f) {
        if (!same) return;
        same = expected != model.live.end() && f->key == expected->first && f->value.asInt() == expected->second;
        if (!same)
            ADD_FAILURE() << "first difference at " << f->key.toString() << " = " << f->value.asInt();
        ++expected;
    });
}

TEST(CrennIndexScale, RandomOperationsOverAMillionKeysMatchAnOrderedMap) {
    std::mt19937_64 random(20261215);
    Keystore ks;
    ScaleModel model;
    constexpr qint64 kKeys = 1000000;

    // As a box file is read: keys mostly ascending (auto-increment adds),
    // with overwrites and deletions of earlier ones and of the last one.
    qint64 next = 0;
    for (qint64 op = 0; op < kKeys; ++op) {
        const uint64_t pick = random() % 100;
        if (pick < 80 || model.live.empty()) {
            next += 1 + qint64(random() % 2);
            ks.insert(Frame::put(CrennKey(next), CrennValue(op)), false);
            model.put(CrennKey(next), op);
        } else if (pick < 90) {
            const CrennKey key(qint64(random() % uint64_t(next + 1)));
            ks.insert(Frame::put(key, CrennValue(op)), false);
            model.put(key, op);
        } else if (pick < 95) {
            const CrennKey key(qint64(random() % uint64_t(next + 1)));
            ks.insert(Frame::deletion(key), false);
            model.remove(key);
        } else {
            // The last key goes, and the next add links behind the one before it.
            const CrennKey last = model.live.rbegin()->first;
            ks.insert(Frame::deletion(last), false);
            model.remove(last);
        }
    }
    expectSameAsModel(ks, model);
    // A height that grew with the length: about log2 of a million.
    EXPECT_GE(ks.height(), 16);
    EXPECT_LE(ks.height(), 28);

    // Then anywhere in the key space, texts among the integers.
    for (qint64 op = 0; op < kKeys / 4; ++op) {
        const CrennKey key = scaleKey(random, kKeys);
        if (random() % 4 == 0) {
            ks.insert(Frame::deletion(key), false);
            model.remove(key);
        } else {
            ks.insert(Frame::put(key, CrennValue(op)), false);
            model.put(key, op);
        }
        if (op % 1000 == 0) {
            const CrennKey probe = scaleKey(random, kKeys);
            const auto found = model.live.find(probe);
            const FramePtr got = ks.get(probe);
            ASSERT_EQ(bool(got), found != model.live.end()) << probe.toString();
            if (got) {
                EXPECT_EQ(got->value.asInt(), found->second);
            }
        }
    }
    expectSameAsModel(ks, model);

    // Emptied from both ends, then filled again in order.
    while (model.live.size() > 1000) {
        const CrennKey key = random() % 2 ? model.live.begin()->first : model.live.rbegin()->first;
        ks.insert(Frame::deletion(key), false);
        model.remove(key);
    }
    for (qint64 k = 0; k < 2000; ++k) {
        const CrennKey key(QStringLiteral("z%1").arg(k, 6, 10, QLatin1Char('0')));
        ks.insert(Frame::put(key, CrennValue(k)), false);
        model.put(key, k);
    }
    expectSameAsModel(ks, model);
}

// A box of integers written in random batches of puts and deletes, closed
// and opened again between rounds: the file read back holds what the model
// holds, through overwrites, deletions and the compactions they cause.
TEST_F(StoreFixture, RandomBatchesReadBackAfterEveryReopenMatchAModel) {
    std::mt19937_64 random(64064);
    constexpr qint64 kSpace = 60000;
    ScaleModel model;
    auto box = runTask(store->openBox<qint64>("scale"));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        for (int batch = 0; batch < 40; ++batch) {
            std::vector<std::pair<CrennKey, qint64>> puts;
            std::vector<CrennKey> deletions;
            const int size = 1 + int(random() % 800);
            for (int i = 0; i < size; ++i) {
                const CrennKey key = scaleKey(random, kSpace);
                if (random() % 5 == 0) {
                    deletions.push_back(key);
                } else {
                    const qint64 value = qint64(random() % 1000000);
                    puts.emplace_back(key, value);
                }
            }
            runTask(box->putAll(puts));
            for (const auto& [key, value] : puts) model.live.insert_or_assign(key, value);
            runTask(box->deleteAll(deletions));
            for (const CrennKey& key : deletions) model.live.erase(key);
        }
        runTask(box->close());
        store = std::make_unique<CrennImpl>();
        store->init(dir.path());
        box = runTask(store->openBox<qint64>("scale"));
        ASSERT_EQ(box->length(), qint64(model.live.size()));
        std::vector<CrennKey> expectedKeys;
        std::vector<qint64> expectedValues;
        for (const auto& [key, value] : model.live) {
            expectedKeys.push_back(key);
            expectedValues.push_back(value);
        }
        EXPECT_TRUE(box->keys() == expectedKeys);
        EXPECT_TRUE(box->values() == expectedValues);
    }
}

// Reading a file piece by piece finds the same frames, and the same damage,
// as reading its whole image at once, wherever the pieces end.
TEST_F(StoreFixture, ReadingInPiecesMatchesReadingTheWholeImage) {
    auto box = runTask(store->openBox("pieces"));
    std::vector<std::pair<CrennKey, CrennValue>> entries;
    for (int i = 0; i < 60; ++i) {
        CrennValue value = i % 3 ? CrennValue(QStringLiteral("منتج %1").arg(i).repeated(1 + i % 7))
                                 : CrennValue::of(TestItem{QStringLiteral("Item %1").arg(i), 1.5 * i, i});
        entries.emplace_back(i % 4 ? CrennKey(i % 23) : CrennKey(QStringLiteral("key%1").arg(i % 11)), value);
    }
    for (size_t at = 0; at < entries.size(); at += 7)
        runTask(box->putAll(std::vector<std::pair<CrennKey, CrennValue>>(
            entries.begin() + qsizetype(at), entries.begin() + qsizetype(std::min(at + 7, entries.size())))));
    runTask(box->deleteAll({CrennKey(3), CrennKey("key0")}));
    runTask(box->close());
    const QByteArray image = readAll(boxPath("pieces"));
    ASSERT_GT(image.size(), 2000);

    const QString probe = dir.path() + "/probe.crenn";
    // Whole, torn inside the last frames, and with a changed byte in the middle.
    QByteArray changed = image;
    changed[image.size() / 2] = char(changed[image.size() / 2] ^ 0x5A);
    const std::vector<QByteArray> images{image, image.left(image.size() - 1), image.left(image.size() - 37),
                                         changed, QByteArray(), image.left(3)};
    for (size_t n = 0; n < images.size(); ++n) {
        writeAll(probe, images[n]);
        Keystore whole;
        const qint64 wholeDamage = FrameHelper::framesFromBytes(
            reinterpret_cast<const uint8_t*>(images[n].constData()), images[n].size(), whole, store.get());
        for (qint64 piece : {1, 5, 13, 64, 333, 4096}) {
            SCOPED_TRACE(testing::Message() << "image " << n << ", pieces of " << piece);
            Keystore read;
            EXPECT_EQ(FrameIoHelper::framesFromFile(probe, read, store.get(), piece), wholeDamage);
            ASSERT_EQ(read.length(), whole.length());
            EXPECT_EQ(read.deletedEntries(), whole.deletedEntries());
            const std::vector<FramePtr> a = whole.frames(), b = read.frames();
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_TRUE(a[i]->key == b[i]->key && a[i]->offset == b[i]->offset && a[i]->length == b[i]->length);
                // Records are compared by what they hold (a std::any has no equality).
                if (a[i]->value.isObject())
                    EXPECT_EQ(a[i]->value.as<TestItem>()->name, b[i]->value.as<TestItem>()->name);
                else
                    EXPECT_TRUE(a[i]->value == b[i]->value);
            }
        }
    }
}

// The lines of this process's memory map that name path: a mapped box file.
QStringList mappingsOf(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly)) return found;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        if (text.endsWith(path) || (!canonical.isEmpty() && text.endsWith(canonical))) found << text;
    }
    return found;
}

// Looks at the memory map while each record is read: a box file that is
// mapped while it is read would fault if it were cut shorter meanwhile.
struct MapWatchedItem {
    qint64 n = 0;
};
QString gWatchedBoxPath;
QStringList gMappingsSeenWhileReading;
class MapWatchingAdapter : public TypeAdapterOf<MapWatchedItem> {
public:
    int typeId() const override { return 7; }
    MapWatchedItem readValue(BinaryReader& reader) const override {
        gMappingsSeenWhileReading << mappingsOf(gWatchedBoxPath);
        return MapWatchedItem{reader.read().as<qint64>().value_or(0)};
    }
    void writeValue(BinaryWriter& writer, const MapWatchedItem& item) const override { writer.write(item.n); }
};

TEST_F(StoreFixture, NoMappingOfTheBoxFileAcrossARecoveryCutOrACompaction) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/maps"))) GTEST_SKIP() << "no memory map to look at here";
    store->registerAdapter(std::make_shared<MapWatchingAdapter>());
    gWatchedBoxPath = boxPath("watched");
    gMappingsSeenWhileReading.clear();
    auto box = runTask(store->openBox<MapWatchedItem>("watched"));
    std::vector<std::pair<CrennKey, MapWatchedItem>> items;
    for (qint64 i = 0; i < 3000; ++i) items.emplace_back(CrennKey(i), MapWatchedItem{i});
    runTask(box->putAll(items));
    runTask(box->close());

    // A torn tail: the opening cuts it off, after reading every record.
    QFile file(gWatchedBoxPath);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray("\x40\x00\x00\x00\x00\x01", 6));
    file.close();
    const qint64 tornSize = QFileInfo(gWatchedBoxPath).size();
    box = runTask(store->openBox<MapWatchedItem>("watched"));
    EXPECT_EQ(box->length(), 3000);
    EXPECT_EQ(QFileInfo(gWatchedBoxPath).size(), tornSize - 6);
    EXPECT_EQ(gMappingsSeenWhileReading, QStringList());
    EXPECT_EQ(mappingsOf(gWatchedBoxPath), QStringList());

    // Half of the records again: the write's compaction replaces the file
    // with one as long as the first (the records keep their lengths).
    std::vector<std::pair<CrennKey, MapWatchedItem>> again;
    for (qint64 i = 0; i < 3000; i += 2) again.emplace_back(CrennKey(i), MapWatchedItem{-i});
    runTask(box->putAll(again));
    runTask(box->compact());
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
    EXPECT_EQ(QFileInfo(gWatchedBoxPath).size(), tornSize - 6);
    EXPECT_EQ(mappingsOf(gWatchedBoxPath), QStringList());
    EXPECT_EQ(box->get(CrennKey(2))->n, -2);
    runTask(box->close());

    box = runTask(store->openBox<MapWatchedItem>("watched"));
    EXPECT_EQ(box->get(CrennKey(2))->n, -2);
    EXPECT_EQ(gMappingsSeenWhileReading, QStringList());
}

} // namespace
