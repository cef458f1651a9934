#pragma once

#include "platform/controller.h"

#include <QPointer>
#include <functional>
#include <map>
#include <typeindex>

// Controllers kept by type. Registration modes:
//  - put: registered at once; a type that is already registered keeps its
//    registration and the new instance is dropped without being started;
//  - put permanent: as put, and never deleted (neither by routes nor by remove);
//  - lazy: made at the first find;
//  - lazy re-creatable: as lazy, and made again at the next find after a removal.
//  - lazy unowned: as lazy, and the instance belongs to no route: it lives
//    until remove() deletes it (a controller that holds a session's state).
// A controller that is not permanent belongs to the route that was current when
// it was made, and is deleted when that route leaves the navigation stack.
class Registry {
public:
    static Registry& instance();

    template <typename T> T* put(T* controller, bool permanent = false) {
        return static_cast<T*>(putImpl(typeid(T), controller, permanent));
    }
    template <typename T> T* putPermanent(T* controller) { return put<T>(controller, true); }

    template <typename T> void lazyPut(std::function<T*()> builder, bool recreatable = false) {
        lazyPutImpl(typeid(T), [builder] { return static_cast<Controller*>(builder()); }, recreatable);
    }
    template <typename T> void lazyPut(bool recreatable = false) {
        lazyPut<T>([] { return new T(); }, recreatable);
    }
    template <typename T> void lazyPutUnowned(std::function<T*()> builder) {
        lazyPutImpl(typeid(T), [builder] { return static_cast<Controller*>(builder()); }, false, true);
    }

    // The controller of type T, made now when it was registered lazily;
    // nullptr when the type is not registered.
    template <typename T> T* find() { return static_cast<T*>(findImpl(typeid(T))); }
    template <typename T> bool isRegistered() const { return isRegisteredImpl(typeid(T)); }
    // Whether an instance of T exists now (a lazy registration may not have made one yet).
    template <typename T> bool isCreated() const { return isCreatedImpl(typeid(T)); }
    // Deletes the controller of type T (not a permanent one). A lazy
    // re-creatable registration stays, to be made again at the next find.
    template <typename T> bool remove() { return removeImpl(typeid(T)); }

    // The owner (a navigation entry id) given to controllers made from now on.
    void setCurrentOwner(int owner) { currentOwner_ = owner; }
    int currentOwner() const { return currentOwner_; }
    // Deletes every controller that is not permanent and belongs to owner.
    void disposeOwner(int owner);

    // Deletes every controller, permanent ones too: for tests and process end.
    void reset();
    // Exchanges every registration with other: lets a test keep two tills'
    // controllers in one process and make one of them current at a time.
    void swap(Registry& other) {
        entries_.swap(other.entries_);
        std::swap(currentOwner_, other.currentOwner_);
    }

private:
    struct Entry {
        QPointer<Controller> instance;
        std::function<Controller*()> builder;
        bool permanent = false;
        bool recreatable = false;
        bool unowned = false;
        int owner = 0;
    };

    Controller* putImpl(std::type_index type, Controller* controller, bool permanent);
    void lazyPutImpl(std::type_index type, std::function<Controller*()> builder, bool recreatable,
                     bool unowned = false);
    Controller* findImpl(std::type_index type);
    bool isRegisteredImpl(std::type_index type) const;
    bool isCreatedImpl(std::type_index type) const;
    bool removeImpl(std::type_index type);
    void destroy(Controller* controller);

    std::map<std::type_index, Entry> entries_;
    int currentOwner_ = 0;
};

// The registered controller of type T (made now when it was registered
// lazily), or null when none is registered.
template <typename T> T* registered() { return Registry::instance().find<T>(); }

// The controller of type T, registered lazily first when it is not.
template <typename T> T* ensureRegistered() {
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<T>()) registry.lazyPut<T>();
    return registry.find<T>();
}
