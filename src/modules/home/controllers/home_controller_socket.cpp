// The dispatcher of the socket message stream: decodes each text, decides
// whether it concerns this terminal and the screen that is open, and hands it
// to its owner.

#include "common/controllers/common_controller.h"
#include "common/models/logout_socket_response_model.h"
#include "common/services/feedback_routines.h"
#include "common/services/notification_sound.h"
#include "common/services/shared_preferences.h"
#include "common/services/socket_message_stream.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/receivecash/receive_cash_alert.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/self_order/models/self_order_init_socket_model.h"
#include "modules/self_order/models/self_order_status_update_socket_model.h"
#include "modules/self_order/self_order_alert.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <chrono>
#include <qcorotimer.h>
#include <stdexcept>

namespace {

const QStringList kNotificationKinds = {
    QStringLiteral("OUT"),
    QStringLiteral("BATCH_OFFLINE_ORDER"),
    QStringLiteral("BATCH_OFFLINE_PAYMENT"),
    QStringLiteral("BATCH_OFFLINE_RETURN"),
    QStringLiteral("RECEIVE_CASH"),
    QStringLiteral("CASH_ACCEPT_REJECT"),
    QStringLiteral("SELF-ORDER"),
    QStringLiteral("SELF-ORDER-STATUS-UPDATE"),
    QStringLiteral("ORDER-INIT"),
    QStringLiteral("ORDER-CANCEL"),
    QStringLiteral("ORDER-STATUS-UPDATE"),
    QStringLiteral("COUNTER_ORD"),
};

template <typename T> T* required(const char* what) {
    T* found = Registry::instance().find<T>();
    if (!found) throw std::runtime_error(std::string("no ") + what + " is registered");
    return found;
}

// Starts a handler without waiting for it; its failure goes to the console.
void startGuarded(QCoro::Task<> task, const QString& what) {
    runDetached(std::move(task), QStringLiteral("Socket message: ") + what);
}

// A device id names this PC only when both are known and equal: an empty or
// missing id is never ours.
bool isThisDevice(const std::optional<QString>& id, const QString& thisDevice) {
    return id && !id->isEmpty() && !thisDevice.isEmpty() && *id == thisDevice;
}

// Terminal and user ids match only when both are known.
bool sameKnownId(const std::optional<QString>& id, const QString& ours) {
    return id && !id->isEmpty() && !ours.isEmpty() && *id == ours;
}

QCoro::Task<> confirmSignOut(QPointer<AuthController> auth) {
    if (!auth) co_return;
    auth->isLoggedInAnotherDevice = false;
    startGuarded(storeToSharedPreferrence(QStringLiteral("ISLOGGEDINANOTHERDEVICE"), QStringLiteral("false")),
                 QStringLiteral("storing the sign-out flag"));
    co_await auth->logoutApplication();
    if (!auth) co_return;
    auth->update({QStringLiteral("login")});
    auth->update();
}

QString kindForConsole(const Json& message) {
    for (const char* key : {"msgFor", "EventName"}) {
        auto it = message.find(key);
        if (it != message.end() && it->is_string()) return wire::toQString(it->get<std::string>());
    }
    return QStringLiteral("(no kind)");
}

struct BatchKind {
    const char* title;
    bool CommonController::*refreshed;
    QString CommonController::*uploadFile;
    QString CommonController::*downloadPath;
};

BatchKind batchKind(const QString& kind) {
    if (kind == QLatin1String("BATCH_OFFLINE_ORDER"))
        return {"orders_label", &CommonController::orderSyncResultSeen, &CommonController::syncOrdersFile,
                &CommonController::backupOrdersPath};
    if (kind == QLatin1String("BATCH_OFFLINE_PAYMENT"))
        return {"payments_label", &CommonController::paymentSyncResultSeen, &CommonController::syncPaymentsFile,
                &CommonController::backupPaymentsPath};
    return {"returns_label", &CommonController::returnSyncResultSeen, &CommonController::syncReturnsFile,
            &CommonController::backupReturnsPath};
}

} // namespace

QCoro::Task<> HomeController::socketMessage(QString text) {
    // UTF-8 never takes fewer bytes than UTF-16 takes units: a text that is
    // too long already is refused before it is converted.
    QByteArray bytes;
    if (text.size() <= kMaxSocketMessageBytes) bytes = text.toUtf8();
    if (text.size() > kMaxSocketMessageBytes || bytes.size() > kMaxSocketMessageBytes) {
        qWarning("Socket message refused: longer than %lld bytes", qint64(kMaxSocketMessageBytes));
        co_return;
    }
    Json message;
    try {
        message = wire::parse(bytes);
    } catch (const NestingError&) {
        qWarning("Socket message refused: nested deeper than %d levels", wire::kMaxNesting);
        co_return;
    } catch (const std::exception&) {
        // The parser's error quotes the text; the payment terminal's texts
        // are never written to the console.
        qWarning("Socket message is not JSON");
        co_return;
    }
    bytes = QByteArray();
    if (!message.is_object()) co_return;
    const QString kind = kindForConsole(message);
    try {
        co_await dispatch(std::move(message), std::move(text));
    } catch (const std::exception& e) {
        qWarning("Socket message %s not handled: %s", qPrintable(kind), e.what());
    } catch (...) {
        qWarning("Socket message %s not handled", qPrintable(kind));
    }
}

QCoro::Task<> HomeController::dispatch(Json message, QString text) {
    QPointer<HomeController> self(this);

    QPointer<AuthController> auth = ensureRegistered<AuthController>();
    if (!auth || auth->accessToken().isEmpty()) co_return;
    QPointer<TerminalController> terminal = ensureRegistered<TerminalController>();

    if (!message.contains("msgFor")) {
        co_await dispatchAgentMessage(std::move(message));
        co_return;
    }

    // Kind and field types are checked before anything changes: a malformed
    // message (WireError) or one of an unknown kind changes nothing.
    const std::optional<QString> kindText = wire::text(message, "msgFor");
    if (!kindText || !kNotificationKinds.contains(*kindText)) {
        qWarning("Socket message of an unknown kind ignored: %s", qPrintable(kindText.value_or(QStringLiteral("null"))));
        co_return;
    }
    const QString kind = *kindText;
    std::optional<LogoutSocketResponseModel> logout;
    std::optional<ReceiveCashRequestSocketModel> cash;
    std::optional<QString> batchMessage, orderRefId, statusDeviceId, deliveryType, deviceInfo;
    if (kind == QLatin1String("OUT")) {
        logout = LogoutSocketResponseModel::fromJson(message);
    } else if (kind.startsWith(QLatin1String("BATCH_OFFLINE_"))) {
        batchMessage = wire::text(message, "message");
    } else if (kind == QLatin1String("RECEIVE_CASH") || kind == QLatin1String("CASH_ACCEPT_REJECT")) {
        cash = ReceiveCashRequestSocketModel::fromJson(message);
        if (kind == QLatin1String("CASH_ACCEPT_REJECT") && !cash->isAccept)
            throw WireError("isAccept is missing");
    } else if (kind == QLatin1String("SELF-ORDER")) {
        // Read whole before anything changes: an order that cannot be read
        // adds nothing, records no reference and opens no popup.
        QString fault;
        (void)SelfOrderInitSocketModel::fromJson(message, &fault);
        if (!fault.isEmpty()) throw WireError(fault.toStdString());
        orderRefId = wire::text(message, "orderRefId");
    } else if (kind == QLatin1String("SELF-ORDER-STATUS-UPDATE")) {
        QString fault;
        (void)SelfOrderStatusUpdateSocketModel::fromJson(message, &fault);
        if (!fault.isEmpty()) throw WireError(fault.toStdString());
        statusDeviceId = wire::text(message, "deviceId");
    } else if (kind == QLatin1String("ORDER-INIT") || kind == QLatin1String("COUNTER_ORD")) {
        deliveryType = wire::text(message, "deliveryTypeSocket");
    } else if (kind == QLatin1String("ORDER-STATUS-UPDATE")) {
        deviceInfo = wire::text(message, "deviceInfoSocket");
    }

    // Sign-out from another device. The user id must match ours, and a
    // notice from this PC (its own, echoed back) never signs out.
    if (logout) {
        if (sameKnownId(logout->userId, auth->userId) && !isThisDevice(logout->deviceId, auth->deviceId)) {
            auth->setAccessToken(QString(""));
            auth->socketCustId = QString("");
            auth->merchantId = QString("");
            auth->merchantIdEncStr = QString(""); // the socket does not reconnect
            auth->isLoggedInAnotherDevice = true;
            startGuarded(storeToSharedPreferrence(QStringLiteral("ISLOGGEDINANOTHERDEVICE"), QStringLiteral("true")),
                         QStringLiteral("storing the sign-out flag"));
            AlertOptions options;
            options.okText = trKey(QStringLiteral("continue_label"));
            options.height = 200;
            options.tapOutsideCloses = true;
            options.hideCancel = true;
            showAlert(
                trKey(QStringLiteral("sign_out_label")), trKey(QStringLiteral("try_to_login_in_another_warning_title_label")),
                [auth] { startGuarded(confirmSignOut(auth), QStringLiteral("signing out")); }, options);
        } else {
            auth->isLoggedInAnotherDevice = false;
            auth->update({QStringLiteral("login")});
            auth->update();
        }
    }

    // The result of an offline upload batch.
    if (kind.startsWith(QLatin1String("BATCH_OFFLINE_"))) {
        const BatchKind batch = batchKind(kind);
        QPointer<CommonController> common = required<CommonController>("core controller");
        if (!(common.data()->*batch.refreshed)) {
            // Told only when this message starts a history read: an upload
            // that heard a result leaves the read, and with it the end of its
            // cycle, to this one. A kind already read this round (a late
            // result of an earlier upload came first) reads nothing, and the
            // upload reads the history itself after its wait.
            common->syncResultReceived = true;
            co_await QCoro::sleepFor(batchRefreshDelay);
            if (!common) co_return;
            co_await common->fetchSyncedList(/*page=*/0);
            if (!common) co_return;
            co_await common->generateJsonforTble();
            if (!common) co_return;
            common.data()->*batch.refreshed = true;
        }
        const QString title = trKey(QString::fromLatin1(batch.title));
        if (batchMessage == QStringLiteral("Status : COMPLETED")) {
            showOKtoast(trKey(QStringLiteral("sync_complete_label")), {.title = title, .toastType = ToastType::SUCCESS});
        } else {
            common.data()->*batch.downloadPath = common.data()->*batch.uploadFile;
            common->update({QStringLiteral("download-file")});
            showOKtoast(trKey(QStringLiteral("sync_error_label")), {.title = title, .toastType = ToastType::FAILED});
        }
        co_await playNotificationSound();
        if (!self) co_return;
    }

    // Cash transfers between terminals: only those addressed to this one.
    if (cash && terminal) {
        const bool popupShowing =
            !receivedCashRequests.isEmpty() || !acceptedCashRequests.isEmpty() || !rejectedCashRequests.isEmpty();
        if (kind == QLatin1String("RECEIVE_CASH") && sameKnownId(cash->fromTerminalId, terminal->terminalId)) {
            if (popupShowing && nav()) nav()->back();
            receivedCashRequests.append(*cash);
            co_await receiveCashRequestAlert();
            if (!self) co_return;
            update({QStringLiteral("receive-cash-socket")});
        } else if (kind == QLatin1String("CASH_ACCEPT_REJECT") && sameKnownId(cash->toTerminalId, terminal->terminalId)) {
            if (popupShowing && nav()) nav()->back();
            if (*cash->isAccept) {
                acceptedCashRequests.append(*cash);
                if (terminal->isCloseTerminalOpen)
                    startGuarded(terminal->getCloseTerminalReport(), QStringLiteral("the close report"));
            } else {
                rejectedCashRequests.append(*cash);
            }
            startGuarded(receiveCashRequestAlert(), QStringLiteral("the cash-transfer popup"));
            update({QStringLiteral("receive-cash-socket")});
        }
    }

    const bool signedIn = auth && !auth->accessToken().isEmpty();
    if (!isLiveOrderBoardOpen || !signedIn) {
        // Board closed: self orders and the eat-in tables.
        if (kind == QLatin1String("SELF-ORDER")) {
            QPointer<SelfOrderController> selfOrders = ensureRegistered<SelfOrderController>();
            if (isSelfOrderView()) {
                if (moduleCode() != QLatin1String("SELFORDER")) {
                    hasNewActivity = true;
                    update({QStringLiteral("new-self-order")});
                }
                co_await selfOrders->updateSelfOrderDetailsFromSocketData(text);
                if (!self) co_return;
                co_await playNotificationSound();
                if (!self) co_return;
            } else if (orderRefId) {
                if (seenSelfOrderRefs.contains(*orderRefId)) {
                    qInfo("%s", qPrintable(QStringLiteral("Duplicate message ignored: ") + *orderRefId));
                } else {
                    co_await selfOrders->updateSelfOrderDetailsFromSocketData(text);
                    if (!self) co_return;
                    seenSelfOrderRefs << *orderRefId;
                    if (selfOrders && selfOrders->isSelfOrderPopupOpen && nav()) nav()->back();
                    selforderNotificationAlert();
                }
            }
        } else if (kind == QLatin1String("SELF-ORDER-STATUS-UPDATE") && !isThisDevice(statusDeviceId, auth->deviceId)) {
            SelfOrderController* selfOrders = ensureRegistered<SelfOrderController>();
            startGuarded(selfOrders->selfOrderUpdate(text), QStringLiteral("the self-order status update"));
            co_await playNotificationSound();
            if (!self) co_return;
        } else if (deliveryType == QStringLiteral("EFR") && isEatInTab) {
            QPointer<SalesController> sales = required<SalesController>("sales controller");
            if (kind == QLatin1String("ORDER-INIT")) {
                co_await sales->updateTableListSocket(text);
                if (!self) co_return;
                co_await playNotificationSound();
            } else if (kind == QLatin1String("COUNTER_ORD")) {
                co_await playNotificationSound();
                if (!self || !sales) co_return;
                co_await sales->updateTableListSocket(text);
            }
            if (!self) co_return;
        }
    } else {
        // Board open: orders go to the live orders board.
        QPointer<LiveOrderController> board = ensureRegistered<LiveOrderController>();
        bool handled = false;
        if (kind == QLatin1String("ORDER-INIT")) {
            co_await board->updateLiveOrderDetailsFromSocketData(text);
            handled = true;
        } else if (kind == QLatin1String("ORDER-CANCEL")) {
            co_await board->updateCancelledLiveOrderDetailsFromSocketData(text);
            handled = true;
        } else if (kind == QLatin1String("ORDER-STATUS-UPDATE") && !isThisDevice(deviceInfo, auth->deviceId)) {
            co_await board->updateLiveOrderStatusUpdateFromSocketData(text);
            handled = true;
        }
        if (!self) co_return;
        if (handled) {
            co_await playNotificationSound();
            if (!self) co_return;
        }
    }

    // The dot tells of new self orders only, also of one the open live
    // board passed over: the cashier still has to learn of it.
    if (kind == QLatin1String("SELF-ORDER")) {
        hasNewActivity = true;
        update({QStringLiteral("new-self-order")});
    }
}

QCoro::Task<> HomeController::dispatchAgentMessage(Json message) {
    const std::optional<QString> event = wire::text(message, "EventName");
    if (event == QStringLiteral("TERMINAL_STATUS")) {
        const std::optional<QString> status = wire::text(message, "TerminalStatus");
        if (status == QStringLiteral("READY")) {
            isTerminalReady.set(true);
        } else if (status == QStringLiteral("BUSY")) {
            showOKtoast(trKey(QStringLiteral("payment_device_busy_label")),
                        {.title = trKey(QStringLiteral("failed_label")),
                         .toastType = ToastType::FAILED,
                         .duration = std::chrono::seconds(3)});
            isTerminalReady.set(false);
        }
    } else if (event == QStringLiteral("TERMINAL_RESPONSE")) {
        swipeCardResponse = SwipeCardResponseModel::fromJson(message);
        // A second result while the flag is still set must reach its watchers too.
        if (isTerminalResponse()) isTerminalResponse.refresh();
        else isTerminalResponse.set(true);
    }
    co_return;
}
