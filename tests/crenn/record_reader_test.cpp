#include "crenn_test_support.h"

#include "crenn/record_reader.h"

#include <variant>

namespace {

// A small record family read through readRecord, and the same family read
// through RecordFields alone: whatever the bytes, both must give the same
// record, or the same error, and consume the same bytes.
struct Part {
    std::optional<QString> name;
    std::optional<qint64> qty;
};

struct Probe {
    std::optional<QString> name;
    std::optional<qint64> count;
    std::optional<double> price;
    std::optional<Part> part;
    std::optional<QList<Part>> parts;
    QString raw; // any value but a list, as a text
    std::optional<bool> flag;
};

QString rawText(const CrennValue& value) {
    if (value.list()) throw CrennTypeError("A list is not taken here.");
    return value.isNull() ? QStringLiteral("null") : value.typeName();
}

template <typename F> Part readPart(F& f) {
    Part p;
    f.get(0, p.name);
    f.get(1, p.qty);
    return p;
}

template <typename F> Probe readProbe(F& f) {
    Probe p;
    f.get(0, p.name);
    f.get(1, p.count);
    f.get(2, p.price);
    f.get(3, p.part);
    f.get(4, p.parts);
    f.get(5, p.raw, [](const CrennValue& v) { return rawText(v); }); // number 6 is not read
    f.get(7, p.flag);
    return p;
}

template <typename F, typename R, typename Read> R readWith(BinaryReader& r, Read read) {
    F fields(r);
    R record = read(fields);
    fields.done();
    return record;
}

template <bool InOrder> class PartAdapter : public TypeAdapterOf<Part> {
public:
    int typeId() const override { return 1; }
    Part readValue(BinaryReader& r) const override {
        if constexpr (InOrder)
            return readRecord<Part>(r, [](auto& f) { return readPart(f); });
        else
            return readWith<FieldsTaken, Part>(r, [](auto& f) { return readPart(f); });
    }
    void writeValue(BinaryWriter& w, const Part& p) const override {
        w.writeByte(2);
        w.writeByte(0);
        w.write(CrennValue(p.name));
        w.writeByte(1);
        w.write(CrennValue(p.qty));
    }
};

template <bool InOrder> class ProbeAdapter : public TypeAdapterOf<Probe> {
public:
    int typeId() const override { return 2; }
    Probe readValue(BinaryReader& r) const override {
        if constexpr (InOrder)
            return readRecord<Probe>(r, [](auto& f) { return readProbe(f); });
        else
            return readWith<FieldsTaken, Probe>(r, [](auto& f) { return readProbe(f); });
    }
    void writeValue(BinaryWriter&, const Probe&) const override {}
};

QString describe(const std::optional<Part>& p) {
    if (!p) return QStringLiteral("-");
    return p->name.value_or("-") + "/" + (p->qty ? QString::number(*p->qty) : "-");
}

// The record the registry's adapters read from the bytes, or the error.
QString readBack(const TypeRegistryImpl& registry, const QByteArray& bytes) {
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    QString out;
    const QString error = errorOf([&] {
        const Probe p = *r.read().as<Probe>();
        QStringList parts;
        if (p.parts)
            for (const Part& part : *p.parts)
                parts << describe(part);
        out = QStringList{p.name.value_or("-"),
                          p.count ? QString::number(*p.count) : "-",
                          p.price ? QString::number(*p.price) : "-",
                          describe(p.part),
                          p.parts ? "[" + parts.join(",") + "]" : "-",
                          p.raw,
                          p.flag ? (*p.flag ? "true" : "false") : "-"}
                  .join(" | ");
    });
    return (error.isEmpty() ? out : "error: " + error) + " @" + QString::number(r.usedBytes());
}

// A field's value: one to encode, or raw bytes in hex.
using Value = std::variant<CrennValue, const char*>;

QByteArray probeBytes(const TypeRegistryImpl& registry, const std::vector<std::pair<int, Value>>& fields,
                      int count = -1) {
    QByteArray out;
    out += char(32 + 2);
    out += char(count < 0 ? int(fields.size()) : count);
    for (const auto& [number, value] : fields) {
        out += char(number);
        if (auto hexBytes = std::get_if<const char*>(&value)) {
            out += unhex(*hexBytes);
        } else {
            BinaryWriter w(&registry);
            w.write(std::get<CrennValue>(value));
            out += w.toBytes().toByteArray();
        }
    }
    return out;
}

CrennValue nestedLists(int depth) {
    CrennValue v;
    for (int k = 0; k < depth; ++k)
        v = CrennValue(CrennList{v});
    return v;
}

CrennValue part(const char* name, std::optional<qint64> qty = std::nullopt) {
    return CrennValue::of(Part{QString::fromUtf8(name), qty});
}

} // namespace

TEST(RecordReader, ReadsWhatRecordFieldsReadsWhateverTheBytes) {
    TypeRegistryImpl fast, slow;
    fast.registerAdapter(std::make_shared<PartAdapter<true>>());
    fast.registerAdapter(std::make_shared<ProbeAdapter<true>>());
    slow.registerAdapter(std::make_shared<PartAdapter<false>>());
    slow.registerAdapter(std::make_shared<ProbeAdapter<false>>());

    const CrennValue parts(CrennList{part("x", 1), part("y")});
    const char* badUtf8 = "04 02 00 00 00 C3 28";
    struct Case {
        const char* what;
        std::vector<std::pair<int, Value>> fields;
        int count = -1;
    };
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
        // Nesting counts as for any value: the deepest still read, and one more.
        {"lists nested as deep as they may be", {{6, nestedLists(254)}}},
        {"lists nested too deep", {{6, nestedLists(255)}}},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = probeBytes(fast, c.fields, c.count);
        EXPECT_EQ(readBack(fast, bytes), readBack(slow, bytes)) << c.what << ": " << hex(bytes).toStdString();
    }
    // What was written reads back; too deep a nesting is refused.
    EXPECT_EQ(readBack(fast, probeBytes(fast, cases[0].fields)).section(" @", 0, 0),
              "a | 3 | 2.5 | p/2 | [x/1,y/-] | String | true");
    EXPECT_FALSE(readBack(fast, probeBytes(fast, {{6, nestedLists(254)}})).startsWith("error"));
    EXPECT_TRUE(readBack(fast, probeBytes(fast, {{6, nestedLists(255)}}))
                    .startsWith("error: Value nested too deeply."));
}
