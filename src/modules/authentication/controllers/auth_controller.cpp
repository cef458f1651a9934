#include "modules/authentication/controllers/auth_controller.h"

#include "common/services/notification_socket.h"
#include "common/services/socket_message_stream.h"
#include "modules/home/controllers/home_controller.h"
#include "platform/registry.h"

#include <QDebug>
#include <QPointer>
#include <QSysInfo>

namespace {
// The stream lives on the home controller; it is registered when none is so
// that no incoming text is lost.
HomeController* homeForStream() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
    return registry.find<HomeController>();
}
} // namespace

AuthController::AuthController(QObject* parent) : Controller(parent) {
    deviceId = QSysInfo::machineHostName();
    socket_ = new NotificationSocket(this);
    QPointer<AuthController> self(this);
    socket_->merchantId = [self] { return self ? self->merchantIdEncStr : QString(); };
    socket_->onText = [](const QString& text) {
        if (HomeController* home = homeForStream()) home->socketMessages()->add(text);
    };
}

AuthController::~AuthController() = default;

void AuthController::onInit() {
    Controller::onInit();
    Registry::instance().lazyPut<HomeController>(true);
}

QCoro::Task<> AuthController::logoutApplication(bool switchUserLogin) {
    Q_UNUSED(switchUserLogin);
    co_await closeSocket();
    accessToken_.clear();
    refreshToken_.clear();
    companyCode.clear();
    branchCode.clear();
    merchantId.clear();
    merchantIdEncStr.clear();
    userId.clear();
}

QCoro::Task<> AuthController::connectSocket() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<HomeController>()) registry.lazyPut<HomeController>(true);
    socket_->connectSocket();
    co_return;
}

QCoro::Task<> AuthController::closeSocket() {
    socket_->closeSocket();
    co_return;
}

QCoro::Task<> AuthController::sendSocket(Json map) {
    try {
        socket_->send(wire::dump(map));
    } catch (const std::exception& e) {
        qWarning("Notification socket: a message could not be encoded: %s", e.what());
    }
    co_return;
}

QCoro::Task<> AuthController::loginSocket() {
    Json notice = Json::object();
    notice["msgFor"] = "OUT";
    notice["userId"] = wire::toStd(userId);
    notice["deviceId"] = wire::toStd(deviceId.isEmpty() ? QStringLiteral("WIN") : deviceId);
    notice["deviceType"] = "WIN";
    co_await sendSocket(std::move(notice));
}
