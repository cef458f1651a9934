/*
 * Looks up the current session; the provider's answer is not kept, so it is asked again on each
 * lookup while no session is set.
 */
#include "common/services/session.h"

namespace {
Session* currentSession = nullptr;
std::function<Session*()>& provider() {
    static std::function<Session*()> p;
    return p;
}
} // namespace

Session* Session::instance() {
    if (currentSession) return currentSession;
    return provider() ? provider()() : nullptr;
}

// The pointer is not owned: set nullptr before the session is destroyed.
void Session::setInstance(Session* session) { currentSession = session; }

void Session::setProvider(std::function<Session*()> p) { provider() = std::move(p); }
