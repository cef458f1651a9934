// Reads arbitrary bytes as a box file image, as an open does: every frame up
// to the first damaged one goes into a keystore; an intact frame whose content
// cannot be decoded raises one of the store's errors. Nothing else may happen:
// no crash, no hang, no unbounded allocation.
// The decoder is compiled into this program rather than taken from the
// library, so that the fuzzer's coverage instrumentation reaches it.
#include "../src/crenn/binary_reader.cpp"
#include "../src/crenn/binary_writer.cpp"
#include "../src/crenn/crc32.cpp"
#include "../src/crenn/crenn_value.cpp"
#include "../src/crenn/keystore.cpp"
#include "../src/crenn/storage_backend.cpp"
#include "../src/crenn/type_registry.cpp"

#include <algorithm>
#include <cstddef>
#include <vector>
#include <cstdint>
#include <stdexcept>

namespace {
// A record adapter like the application's, so record tags are exercised too.
struct Rec {
    CrennValue a, b;
};
class RecAdapter : public TypeAdapterOf<Rec> {
public:
    int typeId() const override { return 0; }
    Rec readValue(BinaryReader& r) const override {
        RecordFields f = RecordFields::read(r);
        return Rec{f[0], f[1]};
    }
    void writeValue(BinaryWriter&, const Rec&) const override {}
};

const TypeRegistryImpl& registry() {
    static TypeRegistryImpl* r = [] {
        auto* reg = new TypeRegistryImpl;
        reg->registerAdapter(std::make_shared<RecAdapter>());
        return reg;
    }();
    return *r;
}
} // namespace

// Wraps chunks of the input ([length byte][content]) in frames with good
// lengths and CRCs, so the fuzzer reaches the decoder behind the checksum.
std::vector<uint8_t> framed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < size) {
        const size_t n = std::min<size_t>(data[i], size - i - 1);
        const uint32_t length = uint32_t(n + 8);
        const size_t start = out.size();
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(length >> (8 * k)));
        out.insert(out.end(), data + i + 1, data + i + 1 + n);
        const uint32_t crc = Crc32::compute(out.data(), start, out.size() - start);
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(crc >> (8 * k)));
        i += n + 1;
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    if (inputSize == 0) return 0;
    // The first byte chooses: the raw image (odd) or framed chunks (even).
    std::vector<uint8_t> image = input[0] & 1 ? std::vector<uint8_t>(input + 1, input + inputSize)
                                              : framed(input + 1, inputSize - 1);
    const uint8_t* data = image.data();
    const size_t size = image.size();
    Keystore keystore;
    try {
        const qint64 damagedAt = FrameHelper::framesFromBytes(data, qint64(size), keystore, &registry());
        if (damagedAt < -1 || damagedAt > qint64(size)) __builtin_trap();
        // The frames read back after damage lie behind it, inside the image,
        // one after another.
        if (damagedAt >= 0) {
            qint64 end = damagedAt;
            const std::vector<FramePtr> later =
                FrameHelper::framesAfterDamage(data, qint64(size), damagedAt, &registry());
            for (const FramePtr& f : later) {
                if (f->offset <= damagedAt || f->offset < end || f->offset + f->length > qint64(size))
                    __builtin_trap();
                end = f->offset + f->length;
            }
            // A damaged frame mended by its length fills the place up to the
            // next intact frame (or the end) exactly.
            const qint64 regionEnd = later.empty() ? qint64(size) : later.front()->offset;
            if (const FramePtr mended = FrameHelper::frameWithLength(data, qint64(size), damagedAt,
                                                                     regionEnd - damagedAt, &registry()))
                if (mended->offset != damagedAt || mended->offset + mended->length != regionEnd) __builtin_trap();
        }
    } catch (const CrennError&) {
    } catch (const CrennRangeError&) {
    } catch (const CrennFormatError&) {
    }
    // Every frame kept must lie inside the image.
    keystore.forEach([&](const FramePtr& f) {
        if (f->offset < 0 || f->offset + f->length > qint64(size)) __builtin_trap();
    });
    return 0;
}
