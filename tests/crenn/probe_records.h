#pragma once

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/record_reader.h"
#include "crenn/type_registry.h"

#include <QByteArray>
#include <QStringList>
#include <exception>

// A small record family read through readRecord, and the same family read
// through RecordFields alone: whatever the bytes, both must give the same
// record, or the same error, and consume the same bytes.
namespace probe {

struct Part {
    std::optional<QString> name;
    std::optional<qint64> qty;
};

} // namespace probe

// Parts repeat verbatim: the in-order reading copies a part read before from
// the same bytes, and must still read what the field table reads.
template <> inline constexpr bool kRepeatsVerbatim<probe::Part> = true;

namespace probe {

struct Probe {
    std::optional<QString> name;
    std::optional<qint64> count;
    std::optional<double> price;
    std::optional<Part> part;
    std::optional<QList<Part>> parts;
    QString raw; // any value but a list, as a text
    std::optional<bool> flag;
};

inline QString rawText(const CrennValue& value) {
    if (value.list()) throw CrennTypeError("A list is not taken here.");
    return value.isNull() ? QStringLiteral("null") : value.typeName();
}

template <typename F> Part readPart(F& f) {
    Part p;
    f.get(0, p.name);
    f.get(1, p.qty);
    return p;
}

// How often a probe's fields were read, either way.
inline int probeReads = 0;

template <typename F> Probe readProbe(F& f) {
    ++probeReads;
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

inline QString describe(const std::optional<Part>& p) {
    if (!p) return QStringLiteral("-");
    return p->name.value_or("-") + "/" + (p->qty ? QString::number(*p->qty) : "-");
}

// The record the registry's adapters read from the bytes, or the error, and
// how many bytes were read.
inline QString readBack(const TypeRegistryImpl& registry, const QByteArray& bytes) {
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    QString out;
    try {
        const std::optional<Probe> read = r.read().as<Probe>();
        if (!read) throw CrennTypeError("null");
        const Probe& p = *read;
        QStringList parts;
        if (p.parts)
            for (const Part& part : *p.parts) parts << describe(part);
        out = QStringList{p.name.value_or("-"),
                          p.count ? QString::number(*p.count) : "-",
                          p.price ? QString::number(*p.price) : "-",
                          describe(p.part),
                          p.parts ? "[" + parts.join(",") + "]" : "-",
                          p.raw,
                          p.flag ? (*p.flag ? "true" : "false") : "-"}
                  .join(" | ");
    } catch (const CrennError& e) {
        out = "error: " + e.message();
    } catch (const std::exception& e) {
        out = "error: " + QString::fromUtf8(e.what());
    }
    return out + " @" + QString::number(r.usedBytes());
}

// The registry of each way of reading.
inline void registerProbes(TypeRegistryImpl& fast, TypeRegistryImpl& slow) {
    fast.registerAdapter(std::make_shared<PartAdapter<true>>());
    fast.registerAdapter(std::make_shared<ProbeAdapter<true>>());
    slow.registerAdapter(std::make_shared<PartAdapter<false>>());
    slow.registerAdapter(std::make_shared<ProbeAdapter<false>>());
}

} // namespace probe
