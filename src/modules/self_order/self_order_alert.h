#pragma once

#include <functional>

// Sets the self-order controller's popup flag and opens the self-order popup.
// The self-order screens install the popup, which clears the flag when it
// closes; while none is installed this does nothing (the message that called
// it is only recorded).
void selforderNotificationAlert();
void setSelforderNotificationPopup(std::function<void()> openPopup);
