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
    auto& registry = Registry::instance();
    if (!registry.isRegistered<SelfOrderController>()) registry.lazyPut<SelfOrderController>();
    if (auto* controller = registry.find<SelfOrderController>()) controller->isSelfOrderPopupOpen = true;
    if (popup()) popup()();
}
