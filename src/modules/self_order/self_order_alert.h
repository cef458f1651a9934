#pragma once

#include <functional>

// Sets the self-order controller's popup flag and opens the self-order popup.
// The self-order screens install the popup; until then only the flag is set.
void selforderNotificationAlert();
void setSelforderNotificationPopup(std::function<void()> openPopup);
