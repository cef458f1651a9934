// Reads arbitrary bytes as one stored record twice: through readers that take
// the fields in stored order (and fall back to the field table), and through
// the field table alone. Both must give the same record, or the same error,
// and read the same bytes; nothing else may happen.
// The decoder is compiled into this program rather than taken from the
// library, so that the fuzzer's coverage instrumentation reaches it.
#include "../src/crenn/binary_reader.cpp"
#include "../src/crenn/binary_writer.cpp"
#include "../src/crenn/crc32.cpp"
#include "../src/crenn/crenn_value.cpp"
#include "../src/crenn/type_registry.cpp"
#include "../tests/crenn/probe_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    static TypeRegistryImpl fast, slow;
    static const bool registered = [] {
        probe::registerProbes(fast, slow);
        return true;
    }();
    (void)registered;
    // The input is the body of a record of the probe class.
    QByteArray bytes(1, char(32 + 2));
    bytes.append(reinterpret_cast<const char*>(input), qsizetype(size));
    if (probe::readBack(fast, bytes) != probe::readBack(slow, bytes)) __builtin_trap();
    return 0;
}
