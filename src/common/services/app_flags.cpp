/*
 * Keeps one replaceable callback per flag or event in a function-local static, which the setters
 * overwrite and the readers call.
 */
#include "common/services/app_flags.h"

namespace {
// Built on first use, so a setter run during static initialisation still finds a constructed slot.
std::function<bool()>& onlineQuery() {
    static std::function<bool()> q;
    return q;
}
std::function<bool()>& mobileQuery() {
    static std::function<bool()> q;
    return q;
}
std::function<void()>& unreachableHandler() {
    static std::function<void()> h;
    return h;
}
} // namespace

// Tested before the call, since an empty std::function throws when called; setting an empty query
// brings back true.
bool appIsOnline() { return onlineQuery() ? onlineQuery()() : true; }
void setAppIsOnlineQuery(std::function<bool()> query) { onlineQuery() = std::move(query); }

bool appIsMobile() { return mobileQuery() ? mobileQuery()() : false; }
void setAppIsMobileQuery(std::function<bool()> query) { mobileQuery() = std::move(query); }

void reportBackendUnreachable() {
    // A copy: the handler may replace itself while it runs.
    if (const auto handler = unreachableHandler()) handler();
}
void setBackendUnreachableHandler(std::function<void()> handler) { unreachableHandler() = std::move(handler); }
