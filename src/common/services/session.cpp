#include "common/services/session.h"

namespace {
Session* current = nullptr;
std::function<Session*()>& provider() {
    static std::function<Session*()> p;
    return p;
}
} // namespace

Session* Session::instance() {
    if (current) return current;
    return provider() ? provider()() : nullptr;
}

void Session::setInstance(Session* session) { current = session; }

void Session::setProvider(std::function<Session*()> p) { provider() = std::move(p); }
