#pragma once

#include <functional>

// Application-wide flags that the common kit reads but the core application
// controller owns. The controller installs its queries at start-up; until it
// does, the till counts as online and on the desktop layout.
bool appIsOnline();
void setAppIsOnlineQuery(std::function<bool()> query);

bool appIsMobile();
void setAppIsMobileQuery(std::function<bool()> query);

// A call that could not reach the backend at all (connection refused, no
// route to host, host name not found, no connection in time) reports it
// here; the core application controller then turns the till offline. Until
// it installs its handler, a report changes nothing.
void reportBackendUnreachable();
void setBackendUnreachableHandler(std::function<void()> handler);
