// Reads arbitrary bytes as a box file, the catalogue's or one of sales,
// twice, with every record type of the till registered: as an open reads it
// (each record's fields straight from the bytes in stored order, numbers in
// one load, ASCII texts eight bytes at a time, falling back to the field
// table) and through the field table alone. Both must give the same records
// (written again to the same bytes), or the same error, and stop at the same
// damaged frame; nothing else may happen.
// The decoder and the catalogue's readers are compiled into this program
// rather than taken from the library, so that the fuzzer's coverage
// instrumentation reaches them.
#include "../src/crenn/binary_reader.cpp"
#include "../src/crenn/binary_writer.cpp"
#include "../src/crenn/crc32.cpp"
#include "../src/crenn/crenn_value.cpp"
#include "../src/crenn/keystore.cpp"
#include "../src/crenn/storage_backend.cpp"
#include "../src/crenn/type_registry.cpp"
#include "../src/modules/sales/models/add_notes_g.cpp"
#include "../src/modules/sales/models/product_list_g.cpp"
#include "../src/modules/sales/models/store_items_model_g.cpp"
#include "../tests/crenn/catalogue_damage.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    static const TypeRegistryImpl* registry = [] {
        registerAllCrennAdapters(); // registers at once: nothing in it waits
        return &Crenn();
    }();
    if (size == 0) return 0;
    // The first byte chooses: the rest as a raw box image (odd), or as frame
    // contents each given a good length and CRC (even), so the fuzzer reaches
    // the readers behind the checksum: each content a 2-byte length, then
    // its bytes.
    QByteArray image;
    if (input[0] & 1) {
        image = QByteArray(reinterpret_cast<const char*>(input + 1), qsizetype(size - 1));
    } else {
        for (size_t i = 1; i < size;) {
            const size_t n = i + 2 <= size ? std::min<size_t>(input[i] | size_t(input[i + 1]) << 8, size - i - 2) : 0;
            const size_t at = std::min(i + 2, size);
            image += catalogue_damage::frameOf(QByteArray(reinterpret_cast<const char*>(input + at), qsizetype(n)));
            i = at + n;
        }
    }
    if (catalogue_damage::asOpened(*registry, image) != catalogue_damage::byFieldTable(*registry, image))
        __builtin_trap();
    return 0;
}
