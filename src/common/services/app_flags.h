#pragma once

#include <functional>

// Application-wide flags that the common kit reads but the core application
// controller owns. The controller installs its queries at start-up; until it
// does, the till counts as online and on the desktop layout.
bool appIsOnline();
void setAppIsOnlineQuery(std::function<bool()> query);

bool appIsMobile();
void setAppIsMobileQuery(std::function<bool()> query);
