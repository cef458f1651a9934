#include "modules/self_order/self_order_alert.h"

#include "modules/self_order/controllers/self_order_controller.h"
#include "platform/registry.h"

namespace {
std::function<void()>& popup() {
    static std::function<void()> open;
    return open;
}
} // namespace

void setSelforderNotificationPopup(std::function<void()> openPopup) { popup() = std::move(openPopup); }

void selforderNotificationAlert() {
    // The flag says a popup is on screen, so that the next self order closes
    // it first. Without a popup nothing is shown: the flag stays clear, or
    // that close would take away whatever page the cashier is on.
    if (!popup()) return;
    auto& registry = Registry::instance();
    if (!registry.isRegistered<SelfOrderController>()) registry.lazyPut<SelfOrderController>();
    if (auto* controller = registry.find<SelfOrderController>()) controller->isSelfOrderPopupOpen = true;
    popup()();
}
