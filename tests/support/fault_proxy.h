#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP proxy that stands between the till and the test backend
// and misbehaves on purpose, one request at a time, the way a network, a
// load balancer or a gateway in front of the backend does. It reads each
// request whole (head and "Content-Length" body) before it decides, so a
// fault is about a request, not about a packet; the replies it passes on are
// the backend's own bytes.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,             // passed on, the backend's reply passed back
        DropMidRequest,   // part of the request read, then the connection closed; the backend sees nothing
        DropBeforeReply,  // the backend takes the request and answers; the till's connection is closed unanswered
        DropMidReply,     // the backend's reply cut off half-way
        ServerError,      // HTTP 500 from a backend that stored nothing
        BadGateway,       // HTTP 502 from a gateway whose backend stored nothing
        NoAnswer,         // the request is read and never answered; the connection stays open
        TakenNoAnswer,    // the backend takes the request and answers; the till never hears back, the connection stays open
        Duplicate,        // the backend gets the request twice; the till gets the first reply
        ResetBeforeReply, // the connection is reset once the request is read; the backend sees nothing
    };

    explicit FaultProxy(quint16 upstreamPort, QObject* parent = nullptr);
    ~FaultProxy() override;

    bool start();
    QString baseUrl() const; // "http://127.0.0.1:<port>/"

    // The faults of the next requests, in order (one per request); after the
    // queue the default fault holds. A filter, when given, picks the requests
    // a fault may hit (by path without the leading "/"); the others pass on.
    void queue(QList<Fault> faults) { queued_ += faults; }
    // The queued faults no request has met yet.
    int queuedFaults() const { return int(queued_.size()); }
    void setDefault(Fault fault) { default_ = fault; }
    void setFilter(std::function<bool(const QString& path)> filter) { filter_ = std::move(filter); }
    // Every reply passed back waits this long first.
    void setDelayMs(int ms) { delayMs_ = ms; }

    // Requests read from the till, and of them those the backend got.
    int requestsSeen() const { return seen_; }
    int requestsForwarded() const { return forwarded_; }
    // The paths of the requests read, in order.
    const QStringList& paths() const { return paths_; }

private:
    struct Client {
        QByteArray buffer;
        bool decided = false;
        Fault fault = Fault::None;
        QString path;
    };
    void onConnection();
    void readClient(QTcpSocket* client);
    void handle(QTcpSocket* client, QByteArray request, Fault fault);
    void reply(QTcpSocket* client, QByteArray bytes, bool cut);
    void forward(QByteArray request, std::function<void(QByteArray reply)> done);

    quint16 upstreamPort_;
    QTcpServer* server_ = nullptr;
    QList<Fault> queued_;
    Fault default_ = Fault::None;
    std::function<bool(const QString&)> filter_;
    int delayMs_ = 0;
    int seen_ = 0;
    int forwarded_ = 0;
    QStringList paths_;
    QHash<QTcpSocket*, Client> clients_;
};
