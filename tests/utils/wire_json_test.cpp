#include "utils/wire_json.h"

#include <gtest/gtest.h>

TEST(WireJson, AnOrderedObjectIsWrittenBackByteForByte) {
    const QByteArray text = R"({"zeta":1,"amount":12.0,"alpha":"نص","nested":{"b":[1,2.5,null],"a":true},"tiny":0.1})";
    Json v = wire::parse(text);
    EXPECT_EQ(wire::dumpBytes(v), text);
    EXPECT_TRUE(v["amount"].is_number_float());
    EXPECT_TRUE(v["zeta"].is_number_integer());
}

TEST(WireJson, KindRules) {
    Json v = wire::parse(QByteArray(R"({"t":"x","i":3,"r":12,"f":2.5,"b":true,"n":null,"s":"7","d":7.0})"));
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
    EXPECT_EQ(wire::parsedInt(v, "i"), 3);
    EXPECT_EQ(wire::parsedInt(v, "absent"), 0);
    EXPECT_THROW(wire::parsedInt(v, "d"), WireError); // "7.0" is not an integer text
    EXPECT_DOUBLE_EQ(wire::parsedReal(v, "s"), 7.0);
    EXPECT_THROW(wire::parsedReal(v, "t"), WireError);
    EXPECT_EQ(wire::textForm(v["d"]), "7.0");

    EXPECT_THROW(wire::parse(QByteArray("{bad")), WireError);
}
