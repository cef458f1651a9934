// Decodes arbitrary bytes as a REST reply body. Whatever the bytes, the
// decoding ends without a crash, and a decoded tree never nests deeper than
// the bound: a deeper body is refused whole.
// The JSON reader is compiled into this program rather than taken from the
// library, so that the fuzzer's coverage instrumentation reaches it.
#include "../src/utils/wire_json.cpp"

#include "common/services/dio_services.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// Depth of a tree without recursion (a top-level list or object is 1).
int depthOf(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth);
        for (const Json& child : *value) pending.push_back({&child, depth + 1});
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(input), qsizetype(size));
    const std::optional<Json> data = DioServices::decodeReply(body);
    const bool within = wire::nestingWithin(std::string_view(body.constData(), size_t(body.size())));
    if (!data) {
        if (within) __builtin_trap(); // refused for no reason
        return 0;
    }
    if (depthOf(*data) > wire::kMaxNesting) __builtin_trap();
    // What is handed on can be written again, as callers do.
    (void)wire::dumpBytes(*data);
    return 0;
}
