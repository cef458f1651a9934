// The link to the payment-terminal agent on this PC, and the merchant's card
// brands. The agent's replies reach this controller only through the home
// controller's flags: the dispatcher sets them, the watchers here act on them.

#include "common/components/amount_input.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/installation_settings.h"
#include "common/services/socket_message_stream.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QLocale>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace {

constexpr const char* kOpenedProperty = "cardAgentOpened";
constexpr const char* kClosingProperty = "cardAgentClosing";
constexpr const char* kEndedProperty = "cardAgentEnded";
// Commands waiting for the channel to open; a status request and a sale are
// all a payment sends, so a longer queue is a fault of the caller.
constexpr int kMaxQueuedCommands = 8;

// The pinned fingerprint in lower-case hex; "" when the setting is not a
// SHA-256 fingerprint.
QByteArray pinnedFingerprint() {
    QString text = InstallationSettings::instance().cardAgentCertSha256;
    text.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    const QByteArray hex = text.toLower().toLatin1();
    if (hex.size() != 64) return {};
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    return hex;
}

bool matchesPin(const QSslCertificate& certificate, const QByteArray& pin) {
    return !pin.isEmpty() && !certificate.isNull() &&
           certificate.digest(QCryptographicHash::Sha256).toHex() == pin;
}

// Verification failures that a pinned certificate answers: who issued it and
// which name it carries. Expiry, revocation and every other failure stand.
bool pinAnswers(QSslError::SslError error) {
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::HostNameMismatch:
        return true;
    default:
        return false;
    }
}

QUrl agentAddress() {
    const int port = InstallationSettings::instance().cardAgentPort;
    if (port <= 0 || port > 65535) return {};
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QStringLiteral("/neoleap_integration"));
    return url;
}

// The outcome text of a result in the interface language, else in the other
// one, else the generic text.
QString outcomeText(const SwipeCardResponseModel& response) {
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    QStringList candidates;
    if (response.jsonResult) {
        const JsonResult& r = *response.jsonResult;
        const auto en = r.value("TransactionResponseEnglish");
        const auto ar = r.value("TransactionResponseArabic");
        for (const auto& t : english ? QList{en, ar} : QList{ar, en})
            if (t) candidates << *t;
        if (const auto plain = r.value("TransactionResponse")) candidates << *plain;
    }
    for (const QString& c : candidates)
        if (!c.trimmed().isEmpty()) return c.trimmed();
    return trKey(QStringLiteral("payment_declined_label"));
}

// Whether an approved amount names the amount sent: a positive decimal
// amount ("57.50") or whole halalas ("5750") equal to it to the halala.
bool approvedAmountMatches(const QString& text, double sent) {
    const qint64 sentHalalas = qRound64(sent * 100.0);
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !qIsFinite(value) || !(value > 0.0)) return false;
    if (qRound64(value * 100.0) == sentHalalas) return true;
    const qint64 halalas = QLocale::c().toLongLong(text.trimmed(), &ok);
    return ok && halalas == sentHalalas;
}

// Whether the approval names the sale that was sent: the amount and the
// order, where the agent reports them. A field it leaves out or empty is
// logged and not compared, since the agent's formats are not fixed.
bool approvalMatchesSale(const JsonResult* result, double amountSent, const QString& orderSent) {
    const OptText amount = result ? result->value("TransactionAmount") : std::nullopt;
    const OptText reference = result ? result->value("ECRReferenceNumber") : std::nullopt;
    bool matches = true;
    if (!amount || amount->trimmed().isEmpty()) {
        qInfo("Payment terminal: the approval names no amount; %s was sent", qPrintable(fmt2(amountSent)));
    } else if (!approvedAmountMatches(*amount, amountSent)) {
        qWarning("Payment terminal: the approval names the amount %s, the sale sent %s", qPrintable(*amount),
                 qPrintable(fmt2(amountSent)));
        matches = false;
    }
    if (!reference || reference->isEmpty()) {
        qInfo("Payment terminal: the approval names no order; %s was sent", qPrintable(orderSent));
    } else if (*reference != orderSent) {
        qWarning("Payment terminal: the approval names the order %s, the sale sent %s", qPrintable(*reference),
                 qPrintable(orderSent));
        matches = false;
    }
    return matches;
}

void cardFailedToast(const QString& text, const QString& titleKey = QStringLiteral("failed_label")) {
    showOKtoast(text, {.title = trKey(titleKey), .toastType = ToastType::FAILED});
}

} // namespace

QString PaymentController::openOrderId() const {
    SalesController* sales = registered<SalesController>();
    if (!sales || !sales->orderResponse.data) return {};
    return sales->orderResponse.data->displayOrderId.value_or(QString());
}

QCoro::Task<> PaymentController::fetchBankData() {
    // A till that knows it is offline asks nothing and says nothing: the
    // brands it had stay, and the cashier has been told of the connection.
    if (!sales_reply::isOnline()) co_return;
    QPointer<PaymentController> self(this);
    bankListResponse.isLoading = true;
    update({QStringLiteral("bank-type")});

    const AuthController* auth = registered<AuthController>();
    Json body = Json::object();
    body["companyCode"] = wire::toStd(auth ? auth->companyCode : QString());
    body["status"] = "A";
    body["languageId"] = "3";
    const DioResult result = co_await DioServices().post(std::move(body), QStringLiteral("api/auth/erp/master/pg-brands/list"));
    if (!self) co_return;

    bankListResponse.status = result.statusCode();
    const Json* data = sales_reply::accepted(result) ? sales_reply::data(result) : nullptr;
    if (data && data->is_array()) {
        QList<BankTypeModel> brands;
        for (const Json& entry : *data) {
            try {
                brands << BankTypeModel::fromJson(entry);
            } catch (const WireError& e) {
                // One unreadable brand does not hide the others.
                qWarning("Card brand skipped: %s", e.what());
            }
        }
        bankListResponse.data = std::move(brands);
        bankListResponse.isError = false;
        bankListResponse.message = sales_reply::message(result);
    } else {
        // The list stays as it was; the cashier learns why the bank tile may
        // be off.
        bankListResponse.isError = true;
        bankListResponse.message = sales_reply::failureText(result);
        showOKtoast(bankListResponse.message,
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    }
    bankListResponse.isLoading = false;
    update({QStringLiteral("bank-type")});
}

void PaymentController::watchCardTerminal(HomeController* home) {
    if (!home || watchedHome_ == home) return;
    if (watchedHome_) {
        watchedHome_->isTerminalReady.disconnect(this);
        watchedHome_->isTerminalResponse.disconnect(this);
    }
    watchedHome_ = home;
    connect(&home->isTerminalReady, &ObservableBase::changed, this, [this] { onTerminalReady(); });
    connect(&home->isTerminalResponse, &ObservableBase::changed, this, [this] {
        if (watchedHome_ && watchedHome_->isTerminalResponse())
            sales_reply::detach(setupSwipePaymentData(), "taking the card result");
    });
}

void PaymentController::paymentConnectSocket() {
    HomeController* home = ensureRegistered<HomeController>();
    watchCardTerminal(home);
    if (paymentSocket && !paymentSocket->property(kClosingProperty).toBool()) return; // open or opening
    const QUrl url = agentAddress();
    if (!url.isValid()) {
        qWarning("Payment terminal: the agent's port setting is not a port number");
        return;
    }

    auto* channel = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    channel->setMaxAllowedIncomingMessageSize(quint64(kMaxSocketMessageBytes));
    channel->setMaxAllowedIncomingFrameSize(quint64(kMaxSocketMessageBytes));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    channel->setSslConfiguration(tls);
    const QByteArray pin = pinnedFingerprint();
    paymentSocket = channel;

    connect(channel, &QWebSocket::sslErrors, this, [channel, pin](const QList<QSslError>& errors) {
        // The agent's own certificate is trusted only as the pinned one; the
        // errors it answers are accepted for that certificate alone.
        for (const QSslError& e : errors) {
            if (!pinAnswers(e.error()) || !matchesPin(e.certificate(), pin)) {
                qWarning("Payment terminal: the agent's certificate is refused (%s)",
                         pin.isEmpty() ? "no valid fingerprint is set" : "it is not the pinned one or not valid");
                return;
            }
        }
        channel->ignoreSslErrors(errors);
    });
    connect(channel, &QWebSocket::connected, this, [this, channel, pin] {
        if (!pin.isEmpty() && !matchesPin(channel->sslConfiguration().peerCertificate(), pin)) {
            qWarning("Payment terminal: the agent's certificate is not the pinned one");
            channel->abort();
            onCardChannelEnded(channel);
            return;
        }
        channel->setProperty(kOpenedProperty, true);
        if (channel == paymentSocket) flushCardQueue(channel);
    });
    connect(channel, &QWebSocket::textMessageReceived, this, [this, channel](const QString& text) {
        // The agent's texts are never written to the console.
        if (channel != paymentSocket || channel->property(kClosingProperty).toBool()) return;
        if (HomeController* h = ensureRegistered<HomeController>()) h->socketMessages()->add(text);
    });
    connect(channel, &QWebSocket::disconnected, this, [this, channel] { onCardChannelEnded(channel); });
    connect(channel, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, channel](QAbstractSocket::SocketError) {
                if (channel->state() == QAbstractSocket::UnconnectedState) onCardChannelEnded(channel);
            });
    channel->open(url);
}

void PaymentController::flushCardQueue(QWebSocket* channel) {
    const QList<QString> pending = std::exchange(cardQueue_, {});
    for (const QString& text : pending) channel->sendTextMessage(text);
}

void PaymentController::onCardChannelEnded(QWebSocket* channel) {
    if (!channel || channel->property(kEndedProperty).toBool()) return;
    channel->setProperty(kEndedProperty, true);
    // Refused, no route, or a certificate that is not the pinned one: the
    // agent was never reached. A link this till closed itself does not count.
    const bool neverOpened =
        !channel->property(kOpenedProperty).toBool() && !channel->property(kClosingProperty).toBool();
    channel->disconnect(this);
    channel->deleteLater();
    // Ends a run of equal texts, so the next connection's first event counts.
    if (HomeController* home = registered<HomeController>()) home->socketMessages()->add(QStringLiteral(""));
    if (channel != paymentSocket) return; // a newer channel is held
    // Dropped, so that the next command connects again.
    paymentSocket = nullptr;
    if (!cardQueue_.isEmpty()) {
        qWarning("Payment terminal: %lld command(s) dropped: the agent is not reachable", qint64(cardQueue_.size()));
        cardQueue_.clear();
    }
    if (neverOpened) onCardAgentUnreachable();
}

void PaymentController::onCardAgentUnreachable() {
    // Only a card payment whose status request went unheard is affected; a
    // sale already sent keeps waiting for its result or its time-out.
    if (!cardSale_ || cardSale_->saleSent || cardSale_->submitting) return;
    const bool stillOpen = cardSale_->orderId == openOrderId();
    const std::optional<double> part = cardSale_->splitAmount;
    endCardSale();
    if (!stillOpen) return; // the order was left meanwhile: nobody waits
    if (!part) {
        // The card is taken on the stand-alone terminal; "make_payment_label"
        // records it with the chosen brand.
        cardFailedToast(trKey(QStringLiteral("card_payment_by_hand_label")),
                        QStringLiteral("payment_device_unreachable_label"));
        return;
    }
    // A refused part has told the cashier why already.
    if (!recordManualCardPart(*part)) return;
    cardFailedToast(trKey(QStringLiteral("card_part_by_hand_label")), QStringLiteral("payment_device_unreachable_label"));
}

void PaymentController::sendSocket(const Json& map) {
    if (!paymentSocket || paymentSocket->property(kClosingProperty).toBool()) paymentConnectSocket();
    QWebSocket* channel = paymentSocket;
    if (!channel || channel->property(kClosingProperty).toBool()) {
        // No agent address, or the link failed as it was opened.
        onCardAgentUnreachable();
        return;
    }
    const QString text = wire::dump(map);
    if (channel->state() == QAbstractSocket::ConnectedState && channel->property(kOpenedProperty).toBool()) {
        channel->sendTextMessage(text);
        return;
    }
    if (cardQueue_.size() >= kMaxQueuedCommands) cardQueue_.removeFirst();
    cardQueue_ << text;
}

void PaymentController::closeSocket() {
    // A card payment that has not sent its sale ends with the link; a sale
    // already sent still waits for its result.
    if (cardSale_ && !cardSale_->saleSent) endCardSale();
    QWebSocket* channel = paymentSocket;
    if (!channel || channel->property(kClosingProperty).toBool()) return;
    channel->setProperty(kClosingProperty, true);
    cardQueue_.clear();
    if (channel->state() == QAbstractSocket::ConnectedState) {
        channel->close(QWebSocketProtocol::CloseCodeNormal); // disconnected completes it
        return;
    }
    channel->abort();
    onCardChannelEnded(channel);
}

void PaymentController::checkDeviceStatus() {
    const QString order = openOrderId();
    if (order.isEmpty()) {
        qInfo("Payment terminal: no status request: no order is open");
        return;
    }
    if (order == cardApprovedOrder_) {
        qInfo("Payment terminal: no status request: the order's card payment is approved already");
        return;
    }
    if (cardSale_ && cardSale_->orderId == order && cardSale_->saleSent) {
        qInfo("Payment terminal: no status request: a sale of this order waits for its result");
        return;
    }
    CardSale sale{.orderId = order};
    if (paymentRequest.multiple.value_or(false)) {
        // The card part as typed now: the split entry overwrites the field
        // with the amount still due before the terminal may answer.
        const std::optional<double> part = amount_input::parseAmount(bankAmountController.trimmed());
        if (!part) {
            qInfo("Payment terminal: no status request: the card amount is not a number");
            return;
        }
        sale.splitAmount = *part;
    }
    if (cardAnswerTimer_) cardAnswerTimer_->stop();
    cardSale_ = sale;
    // A fresh status request waits for a fresh "READY", also when the
    // terminal answers with the very text it sent last.
    HomeController* home = ensureRegistered<HomeController>();
    watchCardTerminal(home);
    if (home) {
        home->isTerminalReady.set(false);
        home->socketMessages()->add(QStringLiteral(""));
    }
    Json command = Json::object();
    command["Command"] = "CHECK_STATUS";
    sendSocket(command);
}

void PaymentController::onTerminalReady() {
    if (!watchedHome_ || !watchedHome_->isTerminalReady()) return;
    if (!cardSale_ || cardSale_->saleSent) return;
    const double amount = cardSale_->splitAmount ? *cardSale_->splitAmount
                                                 : paymentRequest.amountToBeCollected.value_or(0.0);
    sendPaymentDatatoNeoLeap(cardSale_->orderId, amount);
}

void PaymentController::sendPaymentDatatoNeoLeap(const QString& displayOrderId, double amount) {
    // A sale goes out only for the card payment opened on the open order,
    // once, and only while the chosen kind takes a card.
    const bool cardKind = selectedPaymentType == QLatin1String("bank_label") || paymentRequest.multiple.value_or(false);
    if (!cardSale_ || cardSale_->saleSent || cardSale_->orderId != displayOrderId || displayOrderId != openOrderId() ||
        !cardKind || isPaymentLoading) {
        qInfo("Payment terminal: no sale sent: no card payment of the open order waits for the terminal");
        return;
    }
    cardSale_->saleSent = true;
    cardSale_->amountSent = amount;
    Json command = Json::object();
    command["Command"] = "SALE";
    command["Amount"] = wire::toStd(fmt2(amount));
    command["AdditionalData"] = wire::toStd(displayOrderId);
    sendSocket(command);
    if (!cardAnswerTimer_) {
        cardAnswerTimer_ = new QTimer(this);
        cardAnswerTimer_->setSingleShot(true);
        connect(cardAnswerTimer_, &QTimer::timeout, this, [this] { onCardAnswerTimeout(); });
    }
    cardAnswerTimer_->start(cardAnswerTimeout);
}

void PaymentController::endCardSale() {
    cardSale_.reset();
    if (cardAnswerTimer_) cardAnswerTimer_->stop();
}

void PaymentController::onCardAnswerTimeout() {
    if (!cardSale_ || !cardSale_->saleSent || cardSale_->submitting) return;
    const bool stillOpen = cardSale_->orderId == openOrderId();
    endCardSale();
    if (!stillOpen) return; // the order was left meanwhile: nobody waits
    if (HomeController* home = registered<HomeController>()) {
        home->isTerminalReady.set(false);
        home->isTerminalResponse.set(false);
    }
    cardFailedToast(trKey(QStringLiteral("payment_device_no_answer_label")));
}

QString PaymentController::fetchPgId() {
    const HomeController* home = registered<HomeController>();
    std::optional<QString> scheme;
    if (home && home->swipeCardResponse && home->swipeCardResponse->jsonResult)
        scheme = home->swipeCardResponse->jsonResult->cardSchemeId();
    QString code;
    if (scheme) {
        if (*scheme == QLatin1String("VD")) code = QStringLiteral("VC");
        else if (*scheme == QLatin1String("DM")) code = QStringLiteral("MC");
        else code = *scheme;
    }
    // Every match is taken in turn: the last matching brand wins.
    if (bankListResponse.data) {
        for (const BankTypeModel& brand : *bankListResponse.data) {
            if (brand.cardSchemeID != code) continue;
            selectedPgChargeId = brand.chargeIdText();
            paymentBrand = brand.paymentBrand.value_or(QString(""));
            paymentBrandAr = brand.paymentBrandAr.value_or(QString(""));
        }
    }
    return selectedPgChargeId;
}

QCoro::Task<> PaymentController::setupSwipePaymentData() {
    HomeController* home = registered<HomeController>();
    const QString order = openOrderId();
    // One result per sale: none is taken without a sale of the open order
    // waiting for it, while a payment is being submitted, or after approval.
    if (!home || !home->swipeCardResponse || !cardSale_ || !cardSale_->saleSent || cardSale_->submitting ||
        cardSale_->orderId != order || isPaymentLoading || order == cardApprovedOrder_) {
        qInfo("Payment terminal: a card result was ignored: no sale of the open order waits for one");
        co_return;
    }
    if (cardAnswerTimer_) cardAnswerTimer_->stop();
    const SwipeCardResponseModel response = *home->swipeCardResponse;
    const JsonResult* approval = response.jsonResult ? &*response.jsonResult : nullptr;
    if (!response.isApproved() || !approvalMatchesSale(approval, cardSale_->amountSent, cardSale_->orderId)) {
        endCardSale();
        home->isTerminalReady.set(false);
        home->isTerminalResponse.set(false);
        cardFailedToast(outcomeText(response));
        co_return;
    }
    if (cardSale_->splitAmount) {
        // A card part of a split is recorded only now, with the amount its
        // sale carried and the chosen brand; the payment goes once the parts
        // reach the amount due.
        const double part = *cardSale_->splitAmount;
        endCardSale();
        home->isTerminalReady.set(false);
        home->isTerminalResponse.set(false);
        if (!recordApprovedCardPart(part)) co_return;
    } else {
        selectedPgChargeId = fetchPgId();
    }
    cardApprovedOrder_ = order;
    if (cardSale_) cardSale_->submitting = true;
    QPointer<PaymentController> self(this);
    co_await submitCardPayment();
    if (!self) co_return;
    if (cardSale_ && cardSale_->orderId == order) endCardSale();
}

QCoro::Task<> PaymentController::submitCardPayment() {
    co_await payInit();
}
