/*
 * Checks keys before storage and gives values their typed access, names and comparison. The
 * variant's index tells a value's class, and the list, map and object list accessors return null
 * for another class, which the typed reads turn into a CrennTypeError.
 */
#include "crenn/crenn_value.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#endif

// The text limit counts encoded bytes, not characters: 128 times "é" is 256 bytes and throws,
// while 128 ASCII letters pass.
void CrennKey::checkStorable() const {
    if (isText_) {
        if (text_.toUtf8().size() > 255)
            throw CrennError("Text keys can be at most 255 UTF-8 bytes long: \"" + text_.left(20) + "...\".");
    } else if (int_ < 0 || int_ > 0xFFFFFFFFLL) {
        throw CrennError("Integer keys need to be in the range 0 - 0xFFFFFFFF: " + QString::number(int_) + ".");
    }
}

const CrennList* CrennValue::list() const {
    auto p = std::get_if<std::shared_ptr<const CrennList>>(&v_);
    return p ? p->get() : nullptr;
}
CrennList* CrennValue::listReleased() && {
    auto p = std::get_if<std::shared_ptr<const CrennList>>(&v_);
    // Every list is made non-const (the constructor), so with no other holder
    // its elements may be taken.
    if (!p || !*p || p->use_count() != 1) return nullptr;
    return const_cast<CrennList*>(p->get());
}
const CrennMap* CrennValue::map() const {
    auto p = std::get_if<std::shared_ptr<const CrennMap>>(&v_);
    return p ? p->get() : nullptr;
}
const CrennObjectList* CrennValue::objectList() const {
    auto p = std::get_if<std::shared_ptr<const CrennObjectList>>(&v_);
    return p ? p->get() : nullptr;
}

QString CrennValue::demangle(const std::type_info& type) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The demangler allocates its result with malloc, so it is freed here; on failure the raw type
    // name is returned instead.
    if (status == 0 && name) {
        QString result = QString::fromUtf8(name);
        std::free(name);
        return result;
    }
#endif
    return QString::fromUtf8(type.name());
}

QString CrennValue::typeName() const {
    // The order must follow the alternatives of Variant. Objects have index 13, one past this
    // table's end, so they are handled before the lookup.
    static const char* names[] = {"Null",       "int",        "double",     "bool",     "String",
                                  "Uint8List",  "List<int>",  "List<double>", "List<bool>", "List<String>",
                                  "List",       "Map",        "CrennList"};
    if (const std::any* a = object()) return demangle(a->type());
    return QString::fromLatin1(names[v_.index()]);
}

bool CrennValue::operator==(const CrennValue& o) const {
    // Values of different classes are never equal: integer 1 and double 1.0 differ. Lists and maps
    // compare by content, not by pointer.
    if (v_.index() != o.v_.index()) return false;
    if (const CrennList* l = list()) return *l == *o.list();
    if (const CrennMap* m = map()) return *m == *o.map();
    if (const CrennObjectList* ol = objectList()) return *ol == *o.objectList();
    if (object()) return false; // objects of application classes have no general equality
    return std::visit(
        [&](const auto& a) -> bool {
            using A = std::decay_t<decltype(a)>;
            // std::any has no equality operator, so this branch keeps the visitor compiling for
            // that alternative.
            if constexpr (std::is_same_v<A, std::any>) return false;
            else return a == std::get<A>(o.v_);
        },
        v_);
}
