/*
 * Checks the binary codec against bytes written out by hand, so that a change in the stored layout
 * shows even when writer and reader change together. Values go through encode and decode, which
 * make a writer or reader for each call; where the reader's position or lifetime matters, a test
 * drives a BinaryReader itself. Records need an adapter in the registry given to both directions.
 * The later tests cover refused input, texts kept after their reader is gone, whole frames with
 * their CRC, and the growth of the writer's buffer.
 */
#include "crenn_test_support.h"

#include "crenn/crc32.h"

namespace {

// Without a registry the value is written with a fresh one holding no added adapters. The result
// is turned into a byte array of its own before the writer goes out of scope.
QByteArray encode(const CrennValue& value, const TypeRegistryImpl* registry = nullptr) {
    TypeRegistryImpl builtIns;
    BinaryWriter w(registry ? registry : &builtIns);
    w.write(value);
    return w.toBytes().toByteArray();
}

// Reads one value from the start and doesn't check that the bytes end there, so a test that cares
// about the length must compare the bytes too.
CrennValue decode(const QByteArray& bytes, const TypeRegistryImpl* registry = nullptr) {
    TypeRegistryImpl builtIns;
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), registry ? registry : &builtIns);
    return r.read();
}

TEST(CrennCodec, ValueTagsAndLayouts) {
    struct Case {
        CrennValue value;
        const char* bytes;
    };
    // Each row is a tag byte and its payload, low byte first. The whole number 1 is stored as the
    // double 1.0, hence 00 .. F0 3F, the same payload as the real 1.0 under another tag. Texts and
    // lists carry a four-byte length or count, but the big integer under 11 a single byte: 03 for
    // "-12". A UTC time is its milliseconds as a double (1000 is 40 8F 40) with a final 01, which
    // the time without a zone lacks.
    const Case cases[] = {
        {CrennValue(), "00"},
        {CrennValue(1), "01 00 00 00 00 00 00 F0 3F"},
        {CrennValue(1.0), "02 00 00 00 00 00 00 F0 3F"},
        {CrennValue(true), "03 01"},
        {CrennValue(false), "03 00"},
        {CrennValue("hi"), "04 02 00 00 00 68 69"},
        {CrennValue(QString()), "04 00 00 00 00"},
        {CrennValue(QByteArray()), "05 00 00 00 00"},
        {CrennValue(CrennIntList{1}), "06 01 00 00 00 00 00 00 00 00 00 F0 3F"},
        {CrennValue(CrennDoubleList{}), "07 00 00 00 00"},
        {CrennValue(CrennBoolList{true, false}), "08 02 00 00 00 01 00"},
        {CrennValue(QStringList{"A"}), "09 01 00 00 00 01 00 00 00 41"},
        {CrennValue(CrennList{}), "0A 00 00 00 00"},
        {CrennValue(CrennMap{}), "0B 00 00 00 00"},
        {CrennValue(CrennList{CrennValue("a"), CrennValue()}), "0A 02 00 00 00 04 01 00 00 00 61 00"},
        {CrennValue(CrennMap{{CrennValue(2), CrennValue()}, {CrennValue(1), CrennValue(true)}}),
         "0B 02 00 00 00 01 00 00 00 00 00 00 00 40 00 01 00 00 00 00 00 00 F0 3F 03 01"},
        {CrennValue::of(CrennBigInt{"-12"}), "11 03 2D 31 32"},
        {CrennValue(CrennObjectList{"ab", {CrennKey(1), CrennKey("")}}), "0C 02 00 00 00 02 61 62 00 01 00 00 00 01 00"},
        {CrennValue::of(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)), "12 00 00 00 00 00 40 8F 40 01"},
        {CrennValue::of(DateTimeWithoutTZ{QDateTime::fromMSecsSinceEpoch(1000)}), "10 00 00 00 00 00 40 8F 40"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encode(c.value);
        EXPECT_EQ(hex(bytes), hex(unhex(c.bytes))) << c.bytes;
        const CrennValue back = decode(bytes);
        // Values held as objects are compared by their bytes alone here; the big integer and the
        // UTC time are read back by type further down.
        if (!back.isObject()) {
            EXPECT_TRUE(back == c.value) << c.bytes;
        }
    }
    // Map order is kept as stored; whole numbers keep their kind.
    const CrennMap map = *decode(unhex(cases[15].bytes)).map();
    // Row 15 is the map written with key 2 before key 1. It is picked by position, so a row added
    // above it shifts the index.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].first.asInt(), 2);
    // The payloads are equal here, so only the tag decides which alternative of the variant is
    // filled.
    EXPECT_EQ(decode(unhex("01 00 00 00 00 00 00 F0 3F")).variant().index(), 1u);
    EXPECT_EQ(decode(unhex("02 00 00 00 00 00 00 F0 3F")).variant().index(), 2u);
    EXPECT_EQ(decode(unhex("03 07")).as<bool>(), true);
    EXPECT_EQ(decode(unhex("11 03 2D 31 32")).as<CrennBigInt>()->decimal, "-12");
    EXPECT_EQ(decode(encode(CrennValue::of(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)))).as<QDateTime>()->timeSpec(),
              Qt::UTC);
}

TEST(CrennCodec, IntegersAreStoredAsDoubles) {
    // 2^53 + 1 has no double of its own and rounds to the even neighbour, 2^53.
    EXPECT_EQ(decode(encode(CrennValue((qint64(1) << 53) + 1))).asInt(), qint64(1) << 53);
    EXPECT_EQ(decode(encode(CrennValue(qint64(-7)))).asInt(), -7);
    // The largest qint64, 2^63 - 1, rounds up to 2^63 as a double, which is outside qint64; the
    // read must give the largest value back rather than convert it plainly.
    EXPECT_EQ(decode(encode(CrennValue(std::numeric_limits<qint64>::max()))).asInt(),
              std::numeric_limits<qint64>::max());
    EXPECT_FALSE(errorOf([] { decode(unhex("01 00 00 00 00 00 00 F8 7F")); }).isEmpty()); // NaN
}

TEST(CrennCodec, RecordLayoutThroughAnAdapter) {
    TypeRegistryImpl registry;
    registry.registerAdapter(std::make_shared<TestItemAdapter>(0));
    const QByteArray bytes = encode(CrennValue::of(TestItem{"A", 2.5, std::nullopt}), &registry);
    // Tag 20 is typeId 0 plus 32, and 02 counts the fields written. Field 0 is the name and field
    // 1 the price, 2.5; the absent quantity, field 2, is left out rather than stored as null.
    EXPECT_EQ(hex(bytes), hex(unhex("20 02 00 04 01 00 00 00 41 01 02 00 00 00 00 00 00 04 40")));

    // Later duplicates win, unknown numbers are skipped, missing ones are null.
    const QByteArray stored = unhex("20 04 00 04 01 00 00 00 41 07 03 01 00 04 01 00 00 00 42 02 01 00 00 00 00 00 00 "
                                    "08 40");
    // Four fields are stored: 0 is "A", 7 is a bool no field claims, 0 again is "B", and 2 is the
    // whole number 3. Field 7 must still be read past, or the second name would be lost. Field 1
    // is missing, so the price stays empty.
    const TestItem item = *decode(stored, &registry).as<TestItem>();
    EXPECT_EQ(item.name, "B");
    EXPECT_EQ(item.qty, 3);
    EXPECT_FALSE(item.price.has_value());

    // A nested record and a list of records carry their own tags.
    const CrennValue nested(CrennList{CrennValue::of(TestItem{"x", 1.0, 2}), CrennValue()});
    const CrennValue back = decode(encode(nested, &registry), &registry);
    EXPECT_EQ(back.list()->at(0).as<TestItem>()->qty, 2);
    EXPECT_TRUE(back.list()->at(1).isNull());
    EXPECT_THROW(back.list()->at(0).as<QString>(), CrennTypeError);
}

TEST(CrennCodec, RegistryAndUnknownTypes) {
    TypeRegistryImpl registry;
    // Tags are typeId plus 32 in one byte, so 223 gives 255 and is the last that fits; 224 would
    // give 256.
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<TestItemAdapter>(224)); }),
              "TypeId 224 not allowed.");
    registry.registerAdapter(std::make_shared<TestItemAdapter>(5));
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<TestItemAdapter>(5)); }),
              "There is already a TypeAdapter for typeId 5.");
    EXPECT_EQ(errorOf([&] { registry.isAdapterRegistered(-1); }), "TypeId -1 not allowed.");
    EXPECT_TRUE(registry.isAdapterRegistered(5));
    EXPECT_FALSE(registry.isAdapterRegistered(6));
    // This lookup takes the stored tag, 5 + 32 = 37, while isAdapterRegistered above takes the
    // plain typeId.
    EXPECT_EQ(registry.findAdapterForTypeId(37)->tag, 37);

    EXPECT_EQ(errorOf([] { decode(unhex("0D")); }),
              "Cannot read, unknown typeId: 13. Did you forget to register an adapter?");
    // The error names the tag as stored: a record of typeId 0 is reported as 32.
    EXPECT_EQ(errorOf([] { decode(unhex("20 00")); }),
              "Cannot read, unknown typeId: 32. Did you forget to register an adapter?");
    struct Unknown {};
    // The type's name in the middle depends on the compiler, so only the text around it is
    // compared.
    EXPECT_TRUE(errorOf([] { encode(CrennValue::of(Unknown{})); }).startsWith("Cannot write, unknown type: "));
    EXPECT_TRUE(errorOf([] { encode(CrennValue::of(Unknown{})); }).endsWith(". Did you forget to register an adapter?"));
}

TEST(CrennCodec, ShortAndMalformedData) {
    // Each input promises more than it holds. The string list claims 4294967295 entries with
    // nothing behind them, and the list claims 16 with one null present; both must end in the
    // ordinary range error. The last is a UTC time without its closing flag byte.
    const char* shortInputs[] = {"01 00 00", "04 05 00 00 00 61", "09 FF FF FF FF", "0A 10 00 00 00 00",
                                 "11 05 31", "12 00 00 00 00 00 40 8F 40"};
    for (const char* input : shortInputs) EXPECT_EQ(errorOf([&] { decode(unhex(input)); }), "Not enough bytes available.") << input;
    // C3 opens a two-byte sequence, but 28 is no continuation byte.
    EXPECT_THROW(decode(unhex("04 02 00 00 00 C3 28")), CrennFormatError);
    EXPECT_THROW(decode(unhex("04 03 00 00 00 ED A0 80")), CrennFormatError); // a lone surrogate
    EXPECT_EQ(decode(unhex("04 02 00 00 00 C3 A9")).as<QString>(), QString::fromUtf8("\xC3\xA9"));
    // The big integer's text is "1A", which is not a decimal number.
    EXPECT_THROW(decode(unhex("11 02 31 41")), CrennFormatError);

    // A failed read consumes nothing.
    const QByteArray bytes = unhex("05 00");
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), nullptr);
    EXPECT_THROW(r.readWord(), CrennRangeError);
    EXPECT_EQ(r.usedBytes(), 0);
}

TEST(CrennCodec, TextsOfOneReadAreTheTextsStoredAndOutliveTheReader) {
    // Texts of every kind a box holds, many times over: ASCII codes, Arabic
    // names, letters outside the basic plane, empty ones and long ones.
    QStringList stored;
    for (int k = 0; k < 4000; ++k) {
        switch (k % 5) {
        case 0: stored << QStringLiteral("IT%1").arg(100000 + k); break;
        case 1: stored << QStringLiteral("كباب دجاج %1").arg(k); break;
        case 2: stored << QString::fromUtf8("\xF0\x9F\x8D\x94 ") + QString::number(k); break;
        // Since 700 is a multiple of 5, the lengths here run 3, 8, 13 and so on up to 698, and
        // none is empty.
        case 3: stored << QString(k % 700, QChar(u'a' + k % 26)); break;
        default: stored << QString(); break;
        }
    }
    TypeRegistryImpl registry;
    const QByteArray bytes = encode(CrennValue(CrennList(stored.begin(), stored.end())), &registry);
    // Declared outside the block so that the texts are compared after the reader and the decoded
    // list are destroyed.
    QStringList read;
    {
        BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
        const CrennValue all = r.read();
        for (const CrennValue& v : *all.list()) read << v.as<QString>().value_or(QStringLiteral("null"));
    }
    ASSERT_EQ(read.size(), stored.size());
    for (int k = 0; k < stored.size(); ++k) {
        ASSERT_EQ(read[k], stored[k]) << k;
        ASSERT_FALSE(read[k].isNull()) << k; // an empty text stays a present one
    }
    // One text changed changes no other.
    read[1].append(QStringLiteral("!"));
    // This replaces one UTF-16 unit, the first half of the emoji's pair. The text itself isn't
    // compared afterwards, only its neighbours.
    read[2].replace(0, 1, QStringLiteral("#"));
    EXPECT_EQ(read[1], stored[1] + QStringLiteral("!"));
    EXPECT_EQ(read[0], stored[0]);
    EXPECT_EQ(read[3], stored[3]);

    // A damaged text in the middle of a read is refused, and the reader
    // reads the texts after it as they are.
    const QByteArray good = encode(CrennValue(QStringLiteral("صحن")));
    const QByteArray damaged = unhex("04 02 00 00 00 C3 28") + good + encode(CrennValue(QStringLiteral("after")));
    BinaryReader r(reinterpret_cast<const uint8_t*>(damaged.constData()), damaged.size(), &registry);
    EXPECT_THROW(r.read(), CrennFormatError);
    // The damaged text takes 7 bytes, one of tag, four of length and two of content, so the next
    // value starts at offset 7.
    r.rewind(7);
    EXPECT_EQ(r.read().as<QString>(), QStringLiteral("صحن"));
    EXPECT_EQ(r.read().as<QString>(), QStringLiteral("after"));
}

TEST(CrennCodec, WorkedFrames) {
    struct Case {
        FramePtr frame;
        const char* bytes;
    };
    // The leading length counts the whole frame, itself and the CRC included: 4 + 1 + 4 + 9 + 4 =
    // 22, or 16 in hex. A deletion ends after its key, giving 13. A number as a key takes four
    // bytes, not a double, and a text key has a one-byte length. The bars only part the fields for
    // the eye.
    const Case cases[] = {
        {Frame::put(CrennKey(0), CrennValue(1)),
         "16 00 00 00 | 00 | 00 00 00 00 | 01 | 00 00 00 00 00 00 F0 3F | 13 F7 65 F2"},
        {Frame::deletion(CrennKey(0)), "0D 00 00 00 | 00 | 00 00 00 00 | F9 F3 46 17"},
        {Frame::put(CrennKey("abc"), CrennValue("hi")), "14 00 00 00 | 01 03 61 62 63 | 04 02 00 00 00 68 69 | 5D CF F3 EE"},
    };
    TypeRegistryImpl registry;
    for (const Case& c : cases) {
        BinaryWriter w(&registry);
        const qint64 length = w.writeFrame(*c.frame);
        const QByteArray expected = unhex(c.bytes);
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(hex(w.toBytes()), hex(expected));

        BinaryReader r(reinterpret_cast<const uint8_t*>(expected.constData()), expected.size(), &registry);
        FramePtr back = r.readFrame(0);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->key == c.frame->key);
        EXPECT_EQ(back->deleted, c.frame->deleted);
        EXPECT_TRUE(back->value == c.frame->value);
        EXPECT_EQ(back->length, length);
    }
    // The standard check value of CRC-32, which pins the algorithm apart from the frames.
    EXPECT_EQ(Crc32::compute(reinterpret_cast<const uint8_t*>("123456789"), 0, 9), 0xCBF43926u);
}

TEST(CrennCodec, WriterBufferGrowsByPowersOfTwo) {
    TypeRegistryImpl registry;
    BinaryWriter small(&registry);
    small.writeFrame(*Frame::put(CrennKey(1), CrennValue("x")));
    EXPECT_EQ(small.capacity(), 4096);
    BinaryWriter big(&registry);
    // 8192 would hold these 5000 bytes, but the buffer is expected to go to the next power of two,
    // leaving room for later writes.
    big.writeByteList(QByteArray(5000, 'a'), false);
    EXPECT_EQ(big.capacity(), 16384);
}

} // namespace
