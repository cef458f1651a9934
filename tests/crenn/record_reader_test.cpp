/*
 * Feeds the same probe bytes to two registries, one whose adapters go through readRecord and one
 * whose adapters go through FieldsTaken, and demands the same answer from both. The first test
 * builds its bytes from a table of field lists, well formed and broken; readBack turns each
 * reading into one text with the record or the error and the bytes used, so a single comparison
 * covers them together. The second test nests probes and bounds the work with the shared counter
 * probeReads.
 */
#include "crenn_test_support.h"

#include "probe_records.h"

#include <variant>

namespace {

using namespace probe;

// A field's value: one to encode, or raw bytes in hex.
using Value = std::variant<CrennValue, const char*>;

// A count of -1 stores the real number of fields; another value is stored as given, so a case can
// claim 2 fields and hold 1.
QByteArray probeBytes(const TypeRegistryImpl& registry, const std::vector<std::pair<int, Value>>& fields,
                      int count = -1) {
    QByteArray out;
    // The tag is the type id plus 32: ProbeAdapter's id 2 gives 34, the 22 that opens the hex
    // texts of the second test.
    out += char(32 + 2);
    out += char(count < 0 ? int(fields.size()) : count);
    for (const auto& [number, value] : fields) {
        out += char(number);
        if (auto hexBytes = std::get_if<const char*>(&value)) {
            // Raw hex goes in unchecked and must bring its own type byte, such as the 04 of a
            // text.
            out += unhex(*hexBytes);
        } else {
            // The writer needs the registry to find PartAdapter for values that hold a Part.
            BinaryWriter w(&registry);
            w.write(std::get<CrennValue>(value));
            out += w.toBytes().toByteArray();
        }
    }
    return out;
}

// Depth 0 is a plain null and depth 2 is [[null]].
CrennValue nestedLists(int depth) {
    CrennValue v;
    for (int k = 0; k < depth; ++k)
        v = CrennValue(CrennList{v});
    return v;
}

// Without a quantity the part still stores two fields, the second a null, and describe shows it as
// "y/-".
CrennValue part(const char* name, std::optional<qint64> qty = std::nullopt) {
    return CrennValue::of(Part{QString::fromUtf8(name), qty});
}

} // namespace

TEST(RecordReader, ReadsWhatRecordFieldsReadsWhateverTheBytes) {
    TypeRegistryImpl fast, slow;
    registerProbes(fast, slow);

    const CrennValue parts(CrennList{part("x", 1), part("y")});
    const char* badUtf8 = "04 02 00 00 00 C3 28";
    struct Case {
        const char* what;
        std::vector<std::pair<int, Value>> fields;
        int count = -1;
    };
    // The first case must stay first, as its expected text is spelled out after the loop.
    const Case cases[] = {
        {"as the writers store it",
         {{0, CrennValue("a")},
          {1, CrennValue(3)},
          {2, CrennValue(2.5)},
          {3, part("p", 2)},
          {4, parts},
          {5, CrennValue("r")},
          {7, CrennValue(true)}}},
        {"no fields", {}},
        {"fewer fields", {{0, CrennValue("a")}, {2, CrennValue(1.5)}}},
        {"nulls", {{0, CrennValue()}, {3, CrennValue()}, {4, CrennValue()}, {7, CrennValue()}}},
        {"out of order", {{7, CrennValue(false)}, {2, CrennValue(1.0)}, {0, CrennValue("z")}}},
        {"a number twice, the first of another kind", {{0, CrennValue(5)}, {0, CrennValue("b")}}},
        {"a number twice, the second of another kind", {{0, CrennValue("b")}, {0, CrennValue(5)}}},
        {"an integer where a real is due", {{2, CrennValue(2)}}},
        {"a text where an integer is due", {{1, CrennValue("3")}}},
        {"numbers nobody reads",
         {{0, CrennValue("a")}, {6, CrennValue(CrennList{CrennValue(1)})}, {9, CrennValue("x")}}},
        {"a number nobody reads holding bad text", {{6, badUtf8}, {7, CrennValue(true)}}},
        {"a text where a record is due", {{3, CrennValue("p")}}},
        {"a record where a text is due", {{0, part("p")}}},
        {"a list with a null element", {{4, CrennValue(CrennList{part("x"), CrennValue()})}}},
        {"a list with a text element", {{4, CrennValue(CrennList{part("x"), CrennValue("y")})}}},
        {"a list of texts", {{4, CrennValue(QStringList{"x"})}}},
        {"a value the member cannot take, then bad text", {{5, CrennValue(CrennList{})}, {7, badUtf8}}},
        {"a value the member cannot take alone", {{0, CrennValue("a")}, {5, CrennValue(CrennList{})}}},
        {"a list longer than the bytes", {{4, "0A FF 00 00 00 00"}}},
        {"more fields counted than stored", {{0, CrennValue("a")}}, 2},
        {"a nested record out of order", {{3, "21 02 01 01 00 00 00 00 00 00 14 40 00 04 01 00 00 00 71"}}},
        {"a nested record with bad text", {{3, "21 01 00 04 02 00 00 00 C3 28"}}},
        {"a nested record cut short", {{3, "21 02 00 04 01 00 00 00 71"}}},
        // A part read again from the same bytes is copied; bytes that only
        // start the same way, or end before the part does, are read.
        {"parts that repeat",
         {{3, part("p", 2)}, {4, CrennValue(CrennList{part("p", 2), part("p", 2), part("p", 3), part("p", 2), part("p")})}}},
        {"a repeated part cut short",
         {{4, "0A 02 00 00 00 21 02 00 04 01 00 00 00 78 01 01 01 00 00 00 00 00 00 00 21 02 00 04 01 00 00 00 78 01 01 01"}}},
        {"a repeated part, then one that differs in its last byte",
         {{4, "0A 02 00 00 00 21 02 00 04 01 00 00 00 78 01 01 01 00 00 00 00 00 00 00 21 02 00 04 01 00 00 00 78 01 01 01 00 00 00 00 00 00 01"}}},
        // Nesting counts as for any value: the deepest still read, and one more.
        {"lists nested as deep as they may be", {{6, nestedLists(254)}}},
        {"lists nested too deep", {{6, nestedLists(255)}}},
    };
    for (const Case& c : cases) {
        // Both ways read bytes written through the fast registry; the part adapters of the two
        // write alike.
        const QByteArray bytes = probeBytes(fast, c.fields, c.count);
        EXPECT_EQ(readBack(fast, bytes), readBack(slow, bytes)) << c.what << ": " << hex(bytes).toStdString();
    }
    // What was written reads back; too deep a nesting is refused.
    EXPECT_EQ(readBack(fast, probeBytes(fast, cases[0].fields)).section(" @", 0, 0),
              "a | 3 | 2.5 | p/2 | [x/1,y/-] | String | true");
    // Field 6 is one readProbe never asks for, so this shows that skipped values count towards the
    // nesting limit too.
    EXPECT_FALSE(readBack(fast, probeBytes(fast, {{6, nestedLists(254)}})).startsWith("error"));
    EXPECT_TRUE(readBack(fast, probeBytes(fast, {{6, nestedLists(255)}}))
                    .startsWith("error: Value nested too deeply."));
}

TEST(RecordReader, AFaultDeepInsideCostsOneMoreRead) {
    TypeRegistryImpl fast, slow;
    registerProbes(fast, slow);
    // Probes nested in a field nobody reads, each with its fields out of
    // order after the nested one.
    QByteArray bytes = unhex("22 00");
    const int depth = 40;
    // Each turn wraps the bytes so far as field 6 of a new probe and puts field 0, the text "x",
    // behind it.
    for (int k = 0; k < depth; ++k) bytes = unhex("22 02 06") + bytes + unhex("00 04 01 00 00 00 78");
    // The counter is global, so reads made by other tests must be cleared first.
    probeReads = 0;
    EXPECT_EQ(readBack(fast, bytes), readBack(slow, bytes));
    // The field-table read alone reads each probe once; the other way at
    // most twice more.
    EXPECT_LE(probeReads, 3 * (depth + 1));
}
