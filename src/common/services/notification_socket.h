#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>

class QWebSocket;

// The merchant's notification channel: one WebSocket at the notification
// base address + "socket/" + the merchant's encrypted id. Every incoming text
// goes to onText; when a channel ends (closed by us, by the server, or never
// opened) onText receives "" so that the next text passes the listener's
// duplicate filter. While the merchant id is set the client reconnects after
// a back-off that starts at 1 s, doubles after each attempt that failed to
// open, stops growing at 30 s and starts over once a connection has opened.
// A message longer than kMaxSocketMessageBytes ends the channel unread.
class NotificationSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxQueued = 100;

    explicit NotificationSocket(QObject* parent = nullptr);
    ~NotificationSocket() override;

    // The merchant's encrypted id, read at every (re)connection; "" means no socket.
    std::function<QString()> merchantId;
    // The notification base address; defaults to the installation setting.
    std::function<QString()> baseUrl;
    // Receives every incoming text, and "" after a channel ends.
    std::function<void(const QString&)> onText;
    // The first delay and the longest one (1 s and 30 s unless tests shorten them).
    void setBackoff(std::chrono::milliseconds base, std::chrono::milliseconds max);

    // Opens the channel when none is held (or the id has changed). Returns at
    // once; the connection is made afterwards.
    void connectSocket();
    // Closes the channel with code 1000 (normal closure); returns at once.
    void closeSocket();
    // Sends the text, or holds it (bounded) until the channel opens; connects
    // first when no channel is held. False when the text was dropped.
    bool send(const QString& text);

    // Ends the run of equal texts: onText receives "", so the next text is
    // handed on even when it equals the last one. A new upload's result
    // reads as the last upload's did and is a new message all the same.
    void endRunOfEqualTexts() {
        if (onText) onText(QString(""));
    }

    bool hasChannel() const { return !channel_.isNull(); }
    bool isOpen() const;
    bool reconnectPending() const { return reconnect_.isActive(); }
    // The delay the next failed attempt will wait.
    std::chrono::milliseconds nextDelay() const { return nextDelay_; }

    // base + "socket" + "/" + id; the id stays one path segment. Invalid when
    // either part is empty or the result is not a ws/wss address.
    static QUrl socketAddress(const QString& base, const QString& id);

signals:
    void opened();
    void ended();

private:
    void onChannelEnded(QWebSocket* channel);
    void afterChannelEnded(bool wasOpened);
    void dropQueue(const char* why);

    std::chrono::milliseconds backoffBase_{1000};
    std::chrono::milliseconds backoffMax_{30000};
    QPointer<QWebSocket> channel_;
    QUrl channelUrl_;
    QTimer reconnect_;
    std::chrono::milliseconds nextDelay_{1000};
    QStringList queue_;
};
