/*
 * Checks the JSON layer from raw bytes to typed fields. Text is parsed into an ordered tree,
 * fields are read from it by key under strict or lenient kind rules, and the tree is written back
 * unchanged. Input nested too deeply is turned away with an error of its own.
 */
#include "utils/wire_json.h"

#include <gtest/gtest.h>

TEST(WireJson, AnOrderedObjectIsWrittenBackByteForByte) {
    // The keys are out of alphabetical order and 12.0 is whole, so sorted keys or a dropped ".0"
    // would change the bytes.
    const QByteArray text = R"({"zeta":1,"amount":12.0,"alpha":"نص","nested":{"b":[1,2.5,null],"a":true},"tiny":0.1})";
    Json v = wire::parse(text);
    EXPECT_EQ(wire::dumpBytes(v), text);
    EXPECT_TRUE(v["amount"].is_number_float());
    EXPECT_TRUE(v["zeta"].is_number_integer());
}

TEST(WireJson, KindRules) {
    Json v = wire::parse(QByteArray(R"({"t":"x","i":3,"r":12,"f":2.5,"b":true,"n":null,"s":"7","d":7.0})"));
    // The strict readers return an optional: a null or absent key gives an empty one, while a
    // value of another kind throws.
    EXPECT_EQ(*wire::text(v, "t"), "x");
    EXPECT_FALSE(wire::text(v, "n").has_value());
    EXPECT_FALSE(wire::text(v, "absent").has_value());
    EXPECT_THROW(wire::text(v, "i"), WireError);
    EXPECT_EQ(*wire::integer(v, "i"), 3);
    EXPECT_THROW(wire::integer(v, "s"), WireError);   // a text where an integer is due
    EXPECT_THROW(wire::integer(v, "f"), WireError);
    EXPECT_DOUBLE_EQ(*wire::real(v, "r"), 12.0);       // any JSON number reads as a real
    EXPECT_THROW(wire::real(v, "t"), WireError);
    EXPECT_THROW(wire::boolean(v, "i"), WireError);
    EXPECT_THROW(wire::list(v, "t"), WireError);

    // Parsed from the text form of whatever is there.
    EXPECT_EQ(wire::parsedInt(v, "s"), 7);
    // The lenient readers go through text, so the number 3 and the text "7" both give integers,
    // and an absent key gives 0.
    EXPECT_EQ(wire::parsedInt(v, "i"), 3);
    EXPECT_EQ(wire::parsedInt(v, "absent"), 0);
    EXPECT_THROW(wire::parsedInt(v, "d"), WireError); // "7.0" is not an integer text
    EXPECT_DOUBLE_EQ(wire::parsedReal(v, "s"), 7.0);
    EXPECT_THROW(wire::parsedReal(v, "t"), WireError);
    EXPECT_EQ(wire::textForm(v["d"]), "7.0");

    EXPECT_THROW(wire::parse(QByteArray("{bad")), WireError);
}

namespace {
// Wraps inner in the given number of open and close pairs: nested(2) gives [[0]]. When open holds
// two brackets, each level counts twice towards the depth.
QByteArray nested(int levels, const QByteArray& open = "[", const QByteArray& close = "]",
                  const QByteArray& inner = "0") {
    QByteArray out;
    for (int i = 0; i < levels; ++i) out += open;
    out += inner;
    for (int i = 0; i < levels; ++i) out += close;
    return out;
}
} // namespace

TEST(WireJson, NestingPastTheBoundIsRefusedBeforeAnyTreeIsBuilt) {
    ASSERT_EQ(wire::kMaxNesting, 64);
    // Most cases sit on both sides of the bound. The mixed one has 32 pairs, which make 64 levels,
    // and an inner [] makes 65. The siblings share one outer list, so each branch reaches 1 + 63 =
    // 64.
    struct Case {
        const char* name;
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"64 lists", nested(64), true},
        {"65 lists", nested(65), false},
        {"64 objects", nested(64, R"({"a":)", "}"), true},
        {"65 objects", nested(65, R"({"a":)", "}"), false},
        {"objects and lists mixed, 64", nested(32, R"({"a":[)", "]}"), true},
        {"objects and lists mixed, 65", nested(32, R"({"a":[)", "]}", "[]"), false},
        {"brackets inside texts do not count", "[\"" + QByteArray(200, '[') + "{{\"]", true},
        {"an escaped quote does not end a text", R"(["\")" + QByteArray(200, '[') + "\"]", true},
        {"an escaped backslash does end it", R"(["\\",)" + nested(65) + "]", false},
        {"siblings do not add up", "[" + nested(63) + "," + nested(63) + "]", true},
        // The faults that crashed: a deep member of a growing object is copied
        // when the object grows, and a deep socket message was copied whole.
        {"a deep member before more members", R"({"a":)" + nested(100000) + R"(,"b":1,"c":2,"d":3})", false},
        {"100,000 levels (200 KB)", nested(100000), false},
    };
    for (const auto& c : cases) {
        // The depth check works on the bare text and must agree with what parse then accepts or
        // refuses.
        EXPECT_EQ(wire::nestingWithin(std::string_view(c.text.constData(), size_t(c.text.size()))), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_NO_THROW(wire::parse(c.text)) << c.name;
        } else {
            EXPECT_THROW(wire::parse(c.text), NestingError) << c.name;
            // The QString overload has to keep the same bound as the byte one.
            EXPECT_THROW(wire::parse(QString::fromUtf8(c.text)), NestingError) << c.name;
        }
    }
    // Malformed text is still malformed, whatever its brackets.
    EXPECT_THROW(wire::parse(QByteArray("]]]]" + nested(10))), WireError);
    // The text is never closed, so its 100 brackets belong to it and the error is about the form.
    EXPECT_THROW(wire::parse(QByteArray(R"(["open text)" + QByteArray(100, '['))), WireError);
}
