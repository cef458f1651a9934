#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

// One value of each type, made on first use. A bulk reader keeps in it what
// the records it reads share, without its own header knowing their types.
class TypedSlots {
public:
    template <typename T> T& get() {
        // A bulk read asks for its slots once or more per record: the type's
        // own record is found by its address first. Comparing type_info
        // objects compares their names whenever the addresses differ, which
        // cost a string comparison for every other slot on every ask.
        const std::type_info* type = &typeid(T);
        for (const Slot& s : slots_)
            if (s.type == type) return *static_cast<T*>(s.value.get());
        for (const Slot& s : slots_)
            if (*s.type == *type) return *static_cast<T*>(s.value.get());
        slots_.push_back({&typeid(T), std::make_shared<T>()});
        return *static_cast<T*>(slots_.back().value.get());
    }

private:
    struct Slot {
        const std::type_info* type;
        std::shared_ptr<void> value;
    };
    std::vector<Slot> slots_;
};
