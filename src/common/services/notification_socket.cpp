#include "common/services/notification_socket.h"

#include "common/services/installation_settings.h"
#include "common/services/socket_message_stream.h"

#include <QDebug>
#include <QWebSocket>
#include <utility>

namespace {
constexpr const char* kOpenedProperty = "tillOpened";
constexpr const char* kEndedProperty = "tillEnded";
} // namespace

NotificationSocket::NotificationSocket(QObject* parent) : QObject(parent) {
    baseUrl = [] { return InstallationSettings::instance().socketUrl; };
    reconnect_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, [this] { connectSocket(); });
}

NotificationSocket::~NotificationSocket() {
    reconnect_.stop();
    if (channel_) {
        channel_->disconnect(this);
        channel_->abort();
        delete channel_.data();
    }
}

void NotificationSocket::setBackoff(std::chrono::milliseconds base, std::chrono::milliseconds max) {
    backoffBase_ = base;
    backoffMax_ = std::max(base, max);
    nextDelay_ = base;
}

QUrl NotificationSocket::socketAddress(const QString& base, const QString& id) {
    if (base.isEmpty() || id.isEmpty()) return {};
    // The id comes from the backend: encode it so that it can only ever name
    // one path segment ("/", "?" and "#" cannot move us elsewhere).
    const QByteArray segment = QUrl::toPercentEncoding(id, QByteArrayLiteral("+=!$&'()*,;:@"));
    QString text = base;
    if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
    QUrl url(text + QStringLiteral("socket/") + QString::fromLatin1(segment), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        return {};
    return url;
}

bool NotificationSocket::isOpen() const {
    return channel_ && channel_->state() == QAbstractSocket::ConnectedState;
}

void NotificationSocket::connectSocket() {
    reconnect_.stop();
    const QString id = merchantId ? merchantId() : QString();
    if (id.isEmpty()) {
        closeSocket();
        dropQueue("no merchant is signed in");
        return;
    }
    const QUrl url = socketAddress(baseUrl ? baseUrl() : QString(), id);
    if (!url.isValid()) {
        // Nothing to retry: the same settings would fail the same way.
        qWarning("Notification socket: the socket address cannot be formed from the installation settings");
        closeSocket();
        dropQueue("the socket address cannot be formed");
        return;
    }
    if (channel_) {
        if (channelUrl_ == url) return; // already open or opening
        // Another merchant: the old channel is dropped quietly and replaced.
        QWebSocket* old = channel_;
        old->disconnect(this);
        old->setProperty(kEndedProperty, true);
        old->abort();
        old->deleteLater();
        channel_ = nullptr;
    }

    auto* channel = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A longer message ends the channel (close code 1009) before it is kept
    // in memory; the channel then reconnects like after any other end.
    channel->setMaxAllowedIncomingMessageSize(quint64(kMaxSocketMessageBytes));
    channel->setMaxAllowedIncomingFrameSize(quint64(kMaxSocketMessageBytes));
    channel_ = channel;
    channelUrl_ = url;
    connect(channel, &QWebSocket::textMessageReceived, this, [this, channel](const QString& text) {
        if (channel == channel_ && onText) onText(text);
    });
    connect(channel, &QWebSocket::connected, this, [this, channel] {
        channel->setProperty(kOpenedProperty, true);
        nextDelay_ = backoffBase_;
        const QStringList pending = std::exchange(queue_, {});
        for (const QString& text : pending) channel->sendTextMessage(text);
        emit opened();
    });
    connect(channel, &QWebSocket::disconnected, this, [this, channel] { onChannelEnded(channel); });
    connect(channel, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, channel](QAbstractSocket::SocketError) {
        // A connection that fails to open may end with only its error.
        if (channel->state() == QAbstractSocket::UnconnectedState) onChannelEnded(channel);
    });
    channel->open(url);
}

void NotificationSocket::closeSocket() {
    QWebSocket* channel = channel_;
    if (!channel) return;
    if (channel->state() == QAbstractSocket::ConnectedState) {
        // The end of the channel (disconnected) completes the close.
        channel->close(QWebSocketProtocol::CloseCodeNormal);
        return;
    }
    channel->abort();
    onChannelEnded(channel);
}

void NotificationSocket::onChannelEnded(QWebSocket* channel) {
    if (!channel || channel->property(kEndedProperty).toBool()) return;
    channel->setProperty(kEndedProperty, true);
    const bool wasOpened = channel->property(kOpenedProperty).toBool();
    channel->disconnect(this);
    channel->deleteLater();
    if (channel != channel_) return; // replaced by a newer channel already
    channel_ = nullptr;
    channelUrl_.clear();
    if (onText) onText(QString(""));
    emit ended();

    // Decided once the caller is done: a close may end the channel before
    // closeSocket returns, and sign-out blanks the id right after it.
    QMetaObject::invokeMethod(this, [this, wasOpened] { afterChannelEnded(wasOpened); }, Qt::QueuedConnection);
}

void NotificationSocket::afterChannelEnded(bool wasOpened) {
    if (channel_ || reconnect_.isActive()) return; // connected again meanwhile
    const QString id = merchantId ? merchantId() : QString();
    if (id.isEmpty()) {
        dropQueue("the merchant signed out");
        return;
    }
    if (!wasOpened) qInfo("Notification socket: connection failed; next attempt in %lld ms", qint64(nextDelay_.count()));
    reconnect_.start(nextDelay_);
    nextDelay_ = std::min(nextDelay_ * 2, backoffMax_);
}

bool NotificationSocket::send(const QString& text) {
    if (isOpen()) {
        channel_->sendTextMessage(text);
        return true;
    }
    if (!channel_ && !reconnect_.isActive()) connectSocket();
    if (!channel_ && !reconnect_.isActive()) {
        qWarning("Notification socket: a message was dropped: no socket is open");
        return false;
    }
    if (queue_.size() >= kMaxQueued) {
        queue_.removeFirst();
        qWarning("Notification socket: the oldest waiting message was dropped: too many are waiting");
    }
    queue_ << text;
    return true;
}

void NotificationSocket::dropQueue(const char* why) {
    if (queue_.isEmpty()) return;
    qWarning("Notification socket: %lld waiting message(s) dropped: %s", qint64(queue_.size()), why);
    queue_.clear();
}
