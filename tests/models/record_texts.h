#pragma once

// What the record pins share: a record's JSON and stored texts collected by
// name, each compared with its fixed text. RECORD_TEXTS_PRINT=1 prints the
// texts as they are now, to fix a new record's texts.
#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/type_registry.h"
#include "utils/wire_json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace record_texts {

using Texts = std::vector<std::pair<std::string, std::string>>;

inline std::string jsonText(const Json& j) { return wire::dump(j).toStdString(); }

// What f returns, or the error it stops with.
template <typename F> std::string guarded(F&& f) {
    try {
        return f();
    } catch (const WireError& e) {
        return std::string("error: ") + e.what();
    } catch (const CrennTypeError& e) {
        return std::string("box error: ") + e.what();
    }
}

inline void check(const Texts& actual, const std::map<std::string, std::string>& expected) {
    const bool print = std::getenv("RECORD_TEXTS_PRINT") != nullptr;
    for (const auto& [name, value] : actual) {
        if (print) std::cout << "{\"" << name << "\", R\"(" << value << ")\"},\n";
        const auto it = expected.find(name);
        if (it == expected.end()) {
            ADD_FAILURE() << "no fixed text for " << name;
            continue;
        }
        EXPECT_EQ(value, it->second) << name;
    }
}

inline std::string hexBytes(QByteArrayView bytes) {
    return QByteArray(bytes.data(), bytes.size()).toHex().toStdString();
}

// The stored bytes; reading them back and writing again gives the same bytes.
template <typename R> std::string boxBytes(const TypeRegistryImpl& registry, const R& record) {
    BinaryWriter writer(&registry);
    writer.write(CrennValue::of(record));
    const QByteArray bytes = writer.toBytes().toByteArray();
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    const std::optional<R> back = reader.read().template as<R>();
    BinaryWriter again(&registry);
    again.write(CrennValue::of(back));
    if (hexBytes(again.toBytes()) != hexBytes(writer.toBytes())) return "not the same bytes after a read";
    return hexBytes(writer.toBytes());
}

} // namespace record_texts
