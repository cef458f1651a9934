/*
 * Keeps one entry per type, holding a live controller, a builder for one, or both. Making a
 * controller stamps its entry with the current owner, so setCurrentOwner has to run before a
 * route's controllers are made; disposeOwner later removes those with that id. Owner 0 stands for
 * no route.
 */
#include "platform/registry.h"

#include <vector>

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

Controller* Registry::putImpl(std::type_index type, Controller* controller, bool permanent) {
    auto it = entries_.find(type);
    if (it != entries_.end()) {
        // The existing registration stays; the new instance is dropped unstarted.
        delete controller;
        // If the existing entry is lazy and not yet built, this builds and starts it now.
        return findImpl(type);
    }
    Entry entry;
    entry.instance = controller;
    entry.permanent = permanent;
    entry.owner = permanent ? 0 : currentOwner_;
    entries_.emplace(type, entry);
    controller->onInit();
    return controller;
}

void Registry::lazyPutImpl(std::type_index type, std::function<Controller*()> builder, bool recreatable,
                           bool unowned) {
    if (entries_.count(type)) return;
    Entry entry;
    entry.builder = std::move(builder);
    entry.recreatable = recreatable;
    entry.unowned = unowned;
    entries_.emplace(type, entry);
}

Controller* Registry::findImpl(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end()) return nullptr;
    if (it->second.instance) return it->second.instance;
    if (!it->second.builder) return nullptr;
    Controller* made = it->second.builder();
    // Stored before onInit runs, so a find of this type from there returns made instead of calling
    // the builder again.
    it->second.instance = made;
    // The owner is the one current at this first find, not at registration.
    it->second.owner = it->second.permanent || it->second.unowned ? 0 : currentOwner_;
    made->onInit();
    return made;
}

bool Registry::isRegisteredImpl(std::type_index type) const { return entries_.count(type) > 0; }

bool Registry::isCreatedImpl(std::type_index type) const {
    auto it = entries_.find(type);
    return it != entries_.end() && it->second.instance;
}

bool Registry::removeImpl(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end() || it->second.permanent) return false;
    Controller* controller = it->second.instance;
    if (it->second.recreatable && it->second.builder) {
        it->second.instance = nullptr;
        it->second.owner = 0;
    } else {
        entries_.erase(it);
    }
    // The entry is cleared or erased first, so a lookup during onClose cannot return the
    // controller being closed.
    destroy(controller);
    return true;
}

void Registry::disposeOwner(int owner) {
    if (owner == 0) return;
    // Types are collected first because removeImpl may erase entries, which would invalidate the
    // loop's iterator.
    std::vector<std::type_index> doomed;
    for (auto& [type, entry] : entries_) {
        if (!entry.permanent && entry.instance && entry.owner == owner) doomed.push_back(type);
    }
    for (auto type : doomed) removeImpl(type);
}

void Registry::reset() {
    std::vector<Controller*> all;
    for (auto& [type, entry] : entries_) {
        if (entry.instance) all.push_back(entry.instance);
    }
    entries_.clear();
    currentOwner_ = 0;
    for (auto* c : all) destroy(c);
}

void Registry::destroy(Controller* controller) {
    if (!controller) return;
    controller->onClose();
    delete controller;
}
