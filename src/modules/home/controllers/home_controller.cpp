#include "modules/home/controllers/home_controller.h"

#include "common/services/socket_message_stream.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"

HomeController::HomeController(QObject* parent) : Controller(parent) {
    socketMessages_ = new SocketMessageStream(this);
    auto& registry = Registry::instance();
    if (registry.isRegistered<AuthController>()) authController = registry.find<AuthController>();
    // The inbox flag lives only as long as the inbox is shown: whatever leads
    // to another module (the pending list, the board, the reservations, a
    // menu) clears it, so a new self order then opens its popup instead of
    // only lighting the dot.
    connect(&moduleCode, &ObservableBase::changed, this, [this] {
        if (moduleCode() != QLatin1String("SELFORDER") && isSelfOrderView()) isSelfOrderView.set(false);
    });
}

HomeController::~HomeController() = default;

void HomeController::onInit() {
    Controller::onInit();
    QPointer<HomeController> self(this);
    // The logo loads beside the page; nothing waits for it.
    sales_reply::detach(getLogoImage(), "loading the print logo");
    socketMessages_->listen(this, [self](const QString& text) {
        if (!self) return;
        // Consecutive duplicates are dropped; "" (written after a channel
        // closes) is never dispatched but lets the next text through again.
        if (self->lastStreamText_ && *self->lastStreamText_ == text) return;
        self->lastStreamText_ = text;
        if (text.isEmpty()) return;
        // Each text runs as its own task: one that waits never holds back the next.
        auto task = self->socketMessage(text);
        Q_UNUSED(task);
    });
}

QCoro::Task<> HomeController::sendSocketMessage(Json map) {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<AuthController>()) registry.lazyPut<AuthController>();
    QPointer<AuthController> auth = registry.find<AuthController>();
    if (auth) co_await auth->sendSocket(std::move(map));
}

QCoro::Task<> HomeController::removeReciveCashScketNotificationItem(int index) {
    if (index >= 0 && index < receivedCashRequests.size()) receivedCashRequests.removeAt(index);
    update({QStringLiteral("receive-cash-socket")});
    co_return;
}
