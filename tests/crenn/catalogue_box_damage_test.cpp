// The offline start reads the catalogue's box with readers that take each
// record's fields straight from the bytes in stored order, numbers and
// lengths in one load and ASCII texts eight bytes at a time. Whatever the
// bytes, a damaged box must read as the field table reads it: the same
// records or the same error, and a damaged tail cut, never a wrong value.
#include "crenn_test_support.h"

#include "catalogue_damage.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/body_stream.h"

#include <QDir>
#include <functional>
#include <iterator>
#include <random>

namespace catalogue_damage {

class CatalogueBoxDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        // Written by the till's own writer, as the online load keeps it.
        runTask(replaceStoredCatalogue(edgeCatalogue(), QStringLiteral("C1"), QStringLiteral("B1")));
        runTask(Crenn().closeAll());
        path = dir.filePath(QStringLiteral("store/product_list.crenn"));
        image = readAll(path);
        ASSERT_FALSE(image.isEmpty());
    }
    void TearDown() override { runTask(Crenn().closeAll()); }

    // The box opened as the offline start opens it, its values written
    // again, or the open's error; the box is closed again after.
    Outcome openedByTheTill() {
        Outcome out;
        try {
            auto box = runTask(Crenn().openBoxReadOnWorker<ProductResponseModel>(kProductListBox,
                                                                                BodyStream::readerThread()));
            for (const CrennKey& key : box->keys())
                out.values[key] = encodedValue(Crenn(), *box->getValue(key));
            runTask(box->close());
        } catch (const std::exception& e) {
            out.error = errorText(e);
        }
        return out;
    }
    void removeSideFiles() {
        for (const QString& name : QDir(dir.filePath(QStringLiteral("store"))).entryList({"*.bin"}, QDir::Files))
            QFile::remove(dir.filePath(QStringLiteral("store/") + name));
    }

    QTemporaryDir dir;
    QString path;
    QByteArray image;
};

// Bits of each frame's content flipped in turn, the frame sealed with a good
// CRC again; each frame's content cut short at every byte, sealed again; the
// image cut short: what an open reads is what the field table reads, value
// for value, or the same error.
TEST_F(CatalogueBoxDamageTest, FlippedBitsAndCutsReadAsTheFieldTableReadsThem) {
    const Outcome whole = byFieldTable(Crenn(), image);
    ASSERT_TRUE(whole.error.isEmpty()) << whole.error;
    ASSERT_EQ(whole.values.size(), size_t(edgeCatalogue().size()));
    ASSERT_EQ(asOpened(Crenn(), image), whole);
    // A reader each way, kept from image to image: a flip costs a read of
    // one group, not the making of a reader.
    BinaryReader fast(nullptr, 0, &Crenn()), slow(nullptr, 0, &Crenn());
    slow.setRecordMode(BinaryReader::RecordMode::Taken);
    int failures = 0;
    std::map<QString, int> errors;
    for (const auto& [offset, length] : framesOf(image)) {
        // Every bit of the first group, which holds the edge values; of the
        // groups of names, one bit of each byte in turn.
        const bool everyBit = offset == 0;
        for (qint64 at = offset + 4; at < offset + length - 4 && failures < 10; ++at) {
            for (int bit = everyBit ? 0 : int(at % 8); bit < (everyBit ? 8 : int(at % 8) + 1); ++bit) {
                // The frame alone: each flip costs a read of one group, not of the box.
                QByteArray damaged = image.mid(offset, length);
                damaged[at - offset] = char(damaged[at - offset] ^ (1 << bit));
                sealFrame(damaged, 0, length);
                const Outcome expected = readFrames(slow, Crenn(), damaged);
                ++errors[expected.error];
                const Outcome read = readFrames(fast, Crenn(), damaged);
                if (read != expected) {
                    ++failures;
                    ADD_FAILURE() << "bit " << bit << " of byte " << at << " (frame at " << offset << "): "
                                  << ::testing::PrintToString(read) << " against "
                                  << ::testing::PrintToString(expected);
                    break;
                }
            }
        }
    }
    // The flips reach every kind of fault, not only values read differently.
    for (const char* error : {"", "Not enough bytes available.", "Invalid UTF-8 byte sequence.",
                              "Unsupported key type. Frame might be corrupted."})
        EXPECT_GT(errors[QString::fromUtf8(error)], 0) << error;
    // Each frame's content cut short at every byte and sealed again: a
    // number, length or text that runs past the content's end.
    for (const auto& [offset, length] : framesOf(image)) {
        const QByteArray content = image.mid(offset + 4, length - 8);
        for (qint64 cut = 0; cut < content.size() && failures < 10; ++cut) {
            const QByteArray damaged = frameOf(content.left(cut));
            const Outcome expected = readFrames(slow, Crenn(), damaged);
            const Outcome read = readFrames(fast, Crenn(), damaged);
            if (read != expected || (cut > 5 && expected.error != QStringLiteral("Not enough bytes available."))) {
                ++failures;
                ADD_FAILURE() << "content of the frame at " << offset << " cut at " << cut << ": "
                              << ::testing::PrintToString(read) << " against " << ::testing::PrintToString(expected);
            }
        }
    }
    // The image cut short: at every byte of the first two frames, then here
    // and there (each cut reads all the frames before it).
    const qint64 third = framesOf(image)[2].first;
    for (qint64 cut = 0; cut < image.size() && failures < 10; cut += cut < third ? 1 : 13) {
        const QByteArray damaged = image.left(cut);
        const Outcome expected = readFrames(slow, Crenn(), damaged);
        const Outcome read = readFrames(fast, Crenn(), damaged);
        if (read != expected) {
            ++failures;
            ADD_FAILURE() << "cut at " << cut << ": " << ::testing::PrintToString(read) << " against "
                          << ::testing::PrintToString(expected);
        }
    }
}

// The box damaged inside a frame, opened as the offline start opens it:
// with the frame's CRC broken, the damage is cut at open and every other
// group reads as it was written; with the CRC sealed again over the change,
// the open reads what the field table reads, or fails with its error and
// leaves the file as it was.
TEST_F(CatalogueBoxDamageTest, ADamagedFrameOpensAsTheStoreRulesSay) {
    const Outcome written = byFieldTable(Crenn(), image);
    ASSERT_TRUE(written.error.isEmpty());
    EXPECT_EQ(openedByTheTill(), written);
    const auto frames = framesOf(image);
    ASSERT_EQ(frames.size(), size_t(edgeCatalogue().size()));
    // Places inside each frame: the key, the record's tag and field count,
    // early and late bytes, and a byte of a text beyond ASCII.
    struct Place {
        const char* what;
        std::function<qint64(qint64 offset, qint64 length)> at;
        uint8_t mask;
    };
    const QByteArray arabicRun = QString::fromUtf8("\u0642").toUtf8();
    const Place places[] = {
        {"the key type", [](qint64 o, qint64) { return o + 4; }, 0x02},
        {"the key", [](qint64 o, qint64) { return o + 5; }, 0x01},
        {"the record's tag", [](qint64 o, qint64) { return o + 9; }, 0x01},
        {"the field count", [](qint64 o, qint64) { return o + 10; }, 0x04},
        {"the first field number", [](qint64 o, qint64) { return o + 11; }, 0x01},
        {"the first value's tag", [](qint64 o, qint64) { return o + 12; }, 0x08},
        {"a text's length", [](qint64 o, qint64) { return o + 14; }, 0x10},
        {"the middle", [](qint64 o, qint64 l) { return o + l / 2; }, 0x40},
        {"the last content byte", [](qint64 o, qint64 l) { return o + l - 5; }, 0x80},
        {"a letter beyond ASCII",
         [&](qint64 o, qint64 l) {
             const qint64 found = image.indexOf(arabicRun, o);
             return found > o && found < o + l - 4 ? found : o + l / 3;
         },
         0x40},
    };
    for (const auto& [offset, length] : frames) {
        for (const Place& place : places) {
            for (const bool sealed : {false, true}) {
                const qint64 at = place.at(offset, length);
                SCOPED_TRACE(std::string(place.what) + " of the frame at " + std::to_string(offset) + ", byte " +
                             std::to_string(at) + (sealed ? ", CRC sealed again" : ", CRC broken"));
                QByteArray damaged = image;
                damaged[at] = char(damaged[at] ^ place.mask);
                if (sealed) sealFrame(damaged, offset, length);
                writeAll(path, damaged);
                const Outcome opened = openedByTheTill();
                if (!sealed) {
                    // Cut at open, or mended in place: never a wrong value.
                    EXPECT_TRUE(opened.error.isEmpty()) << opened.error;
                    for (const auto& [key, value] : opened.values)
                        EXPECT_EQ(value, written.values.at(key)) << key.toString();
                    EXPECT_EQ(opened.values.size(), written.values.size() - 1);
                } else {
                    const Outcome expected = byFieldTable(Crenn(), damaged);
                    EXPECT_EQ(opened.error, expected.error);
                    EXPECT_EQ(opened.values, expected.values);
                    // An undecodable frame fails the open and changes nothing.
                    if (!expected.error.isEmpty()) {
                        EXPECT_EQ(readAll(path), damaged);
                    }
                }
                removeSideFiles();
            }
        }
    }
    // A cut inside the last frame, as a write stopped part way leaves it:
    // the torn frame goes, every other group stays.
    const auto& [lastOffset, lastLength] = frames.back();
    for (const qint64 cut : {lastOffset + 1, lastOffset + 4, lastOffset + 9, lastOffset + lastLength / 2,
                             lastOffset + lastLength - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        writeAll(path, image.left(cut));
        Outcome expected = written;
        expected.values.erase(expected.values.rbegin()->first);
        EXPECT_EQ(openedByTheTill(), expected);
        EXPECT_EQ(readAll(path), image.left(lastOffset));
        removeSideFiles();
    }
}

// A strict UTF-8 check written apart from the reader's: the shortest form
// only, no surrogate halves, nothing past U+10FFFF.
bool validUtf8(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const uint8_t lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4                                     ? 4
                                                                                              : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        uint32_t code = lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const uint8_t next = uint8_t(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A stored text is read eight ASCII bytes at a time up to its first other
// byte: a sequence, well formed or not, at each place of a run of ASCII,
// and texts of random bytes, read as a strict decoder reads them.
TEST(StoredTexts, ReadStrictlyWhereverTheirLettersBeyondAsciiLie) {
    const char* sequences[] = {
        "C3A9", "D982", "E282AC", "F09F9880", "EFBFBD", "F48FBFBF", "EFBFBF",  // well formed
        "C080", "C1BF", "E08080", "E09FBF", "F0808080", "F08FBFBF",           // overlong
        "EDA080", "EDBFBF", "F4908080", "F5808080", "F8", "FE", "FF",        // surrogate, past U+10FFFF, never a lead
        "80", "BF", "C3", "E282", "F09F98", "C341", "E28241", "F09F9841",    // a continuation alone, cut short
    };
    auto check = [](const QByteArray& bytes) {
        QString read;
        const QString error = errorOf([&] {
            read = BinaryReader::decodeUtf8(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
        });
        if (validUtf8(bytes)) {
            EXPECT_EQ(error, QString()) << bytes.toHex().toStdString();
            EXPECT_EQ(read, QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
        } else {
            EXPECT_EQ(error, QStringLiteral("Invalid UTF-8 byte sequence.")) << bytes.toHex().toStdString();
        }
    };
    for (const char* sequence : sequences) {
        const QByteArray inserted = QByteArray::fromHex(sequence);
        for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 24}) {
            for (int at = 0; at <= length; ++at) {
                QByteArray bytes(length, 'k');
                bytes.insert(at, inserted);
                check(bytes);
            }
        }
    }
    // Random texts, mostly ASCII with a byte of another kind here and there.
    std::mt19937 random(20261218);
    const uint8_t others[] = {0x80, 0xBF, 0xC0, 0xC2, 0xC3, 0xD9, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int n = 0; n < 20000; ++n) {
        QByteArray bytes(int(random() % 40), '\0');
        for (char& c : bytes)
            c = char(random() % 8 == 0 ? others[random() % std::size(others)] : random() % 8 == 0 ? 0xA0 + random() % 0x20 : random() % 0x80);
        check(bytes);
    }
}

} // namespace catalogue_damage
