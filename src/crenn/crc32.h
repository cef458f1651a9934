#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (the checksum of zip and gzip): reflected polynomial
// 0xEDB88320, initial register and final XOR 0xFFFFFFFF.
namespace Crc32 {
uint32_t compute(const uint8_t* bytes, size_t offset, size_t length);
}
