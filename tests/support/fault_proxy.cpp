/*
 * Each client's bytes collect in a buffer until a request is whole; its fault is picked as soon as
 * the head is in. handle then answers by itself, closes the connection, stays silent, or sends the
 * request on through forward, which opens a new backend socket each time and hands the reply to a
 * callback. Everything runs on signals and timers of the proxy's thread, so a client may vanish
 * between two steps: clients_ records which are still served, and QPointer guards the callbacks.
 * start must run before baseUrl gives a usable address.
 */
#include "support/fault_proxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The length of a message's head including its blank line; -1 while the
// head is not whole.
qsizetype proxyHeadLength(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    // For "GET / HTTP/1.1" and its blank line, the marker is found at 14 and the head is 18 bytes
    // long.
    return end < 0 ? -1 : end + 4;
}

// The value of a header of a head, by its name in lower case; empty when absent.
QByteArray proxyHeader(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splitting at '\n' leaves a '\r' on the line, which trimmed() takes off the value. The
        // first match wins, and name must be given in lower case.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) return line.mid(colon + 1).trimmed();
    }
    return {};
}

// The whole length of a message whose head is whole: the head and its
// "Content-Length" body; -1 when the body's end is not known by its length.
qsizetype proxyMessageLength(const QByteArray& bytes, qsizetype head) {
    const QByteArray length = proxyHeader(bytes.left(head), "content-length");
    // Without either header the message is taken to have no body, as with a plain GET, so it ends
    // with its head.
    if (length.isEmpty()) return proxyHeader(bytes.left(head), "transfer-encoding").isEmpty() ? head : -1;
    bool ok = false;
    const qsizetype n = length.toLongLong(&ok);
    // A head of 100 bytes with "Content-Length: 20" gives 120.
    return ok ? head + n : -1;
}

// True when the reply in the bytes is whole.
bool proxyReplyWhole(const QByteArray& bytes) {
    const qsizetype head = proxyHeadLength(bytes);
    if (head < 0) return false;
    const qsizetype whole = proxyMessageLength(bytes, head);
    if (whole >= 0) return bytes.size() >= whole;
    // Chunked: its last chunk.
    return bytes.endsWith("\r\n0\r\n\r\n") || bytes.mid(head) == "0\r\n\r\n";
}

// Content-Length is counted from the body, so the client can tell where the reply ends although
// the proxy leaves the connection open after sending it.
QByteArray proxyStatusReply(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

FaultProxy::FaultProxy(quint16 upstreamPort, QObject* parent) : QObject(parent), upstreamPort_(upstreamPort) {}

FaultProxy::~FaultProxy() = default;

bool FaultProxy::start() {
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &FaultProxy::onConnection);
    // Port 0 lets the system pick a free port, which baseUrl reads back.
    return server_->listen(QHostAddress::LocalHost, 0);
}

QString FaultProxy::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_ ? server_->serverPort() : 0);
}

void FaultProxy::onConnection() {
    // One signal may stand for several waiting connections, hence the loop.
    while (QTcpSocket* client = server_->nextPendingConnection()) {
        client->setParent(this);
        clients_.insert(client, Client{});
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readClient(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            clients_.remove(client);
            // deleteLater, because this runs inside a signal of the socket being deleted.
            client->deleteLater();
        });
    }
}

void FaultProxy::readClient(QTcpSocket* client) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    it->buffer += client->readAll();
    while (true) {
        const qsizetype head = proxyHeadLength(it->buffer);
        if (head < 0) return;
        // The body may arrive over several calls; decided keeps such a request from taking a
        // second fault from the queue or being counted twice.
        if (!it->decided) {
            const QList<QByteArray> first = it->buffer.left(it->buffer.indexOf("\r\n")).split(' ');
            // "GET /api/x?y=1 HTTP/1.1" gives the path "api/x", which is what the filter and
            // paths() see.
            QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
            while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
            path = path.section(QLatin1Char('?'), 0, 0);
            it->path = path;
            it->decided = true;
            it->fault = Fault::None;
            // A request the filter turns down takes nothing from the queue, so the queued faults
            // wait for the requests it picks.
            if (!filter_ || filter_(path)) it->fault = queued_.isEmpty() ? default_ : queued_.takeFirst();
            ++seen_;
            paths_ << path;
            if (it->fault == Fault::DropMidRequest) {
                // The body may still be on its way: the connection ends under it.
                clients_.remove(client);
                client->abort();
                client->deleteLater();
                return;
            }
        }
        const qsizetype whole = proxyMessageLength(it->buffer, head);
        if (whole < 0 || it->buffer.size() < whole) return;
        QByteArray request = it->buffer.left(whole);
        // Bytes beyond this request stay for the next round: of 150 buffered with a whole of 120,
        // 30 remain.
        it->buffer.remove(0, whole);
        it->decided = false;
        handle(client, std::move(request), it->fault);
        // handle may have removed the client, which makes the iterator invalid, so it is looked up
        // again.
        it = clients_.find(client);
        if (it == clients_.end()) return;
    }
}

void FaultProxy::reply(QTcpSocket* client, QByteArray bytes, bool cut) {
    QPointer<QTcpSocket> target(client);
    auto send = [this, target, bytes, cut] {
        // With a delay the client may be gone, or already cut off, by the time this runs.
        if (!target || !clients_.contains(target.data())) return;
        if (cut) {
            // Half the bytes go out, at least one: of 101, 50 are sent. The entry is removed next
            // so that nothing more is read from or sent to this client.
            target->write(bytes.left(std::max<qsizetype>(1, bytes.size() / 2)));
            target->flush();
            clients_.remove(target.data());
            target->disconnectFromHost();
            return;
        }
        target->write(bytes);
    };
    if (delayMs_ > 0) QTimer::singleShot(delayMs_, this, send);
    else send();
}

void FaultProxy::handle(QTcpSocket* client, QByteArray request, Fault fault) {
    QPointer<QTcpSocket> target(client);
    auto close = [this, target] {
        if (!target) return;
        // The entry goes before abort(), which emits disconnected while it runs.
        clients_.remove(target.data());
        target->abort();
        target->deleteLater();
    };
    switch (fault) {
    case Fault::ServerError:
        reply(client, proxyStatusReply(500, "Internal Server Error", "application/json",
                                       R"({"responseCode":0,"message":"Internal Server Error","data":null})"),
              false);
        return;
    case Fault::BadGateway:
        reply(client, proxyStatusReply(502, "Bad Gateway", "text/html", "<html><body>502 Bad Gateway</body></html>"),
              false);
        return;
    case Fault::NoAnswer: return;
    case Fault::TakenNoAnswer: forward(std::move(request), [](QByteArray) {}); return;
    case Fault::ResetBeforeReply: close(); return;
    case Fault::DropMidRequest: close(); return;
    case Fault::DropBeforeReply:
        // The callback comes once the backend's reply is whole or its connection has ended, so the
        // close follows the backend's work.
        forward(std::move(request), [close](QByteArray) { close(); });
        return;
    case Fault::DropMidReply:
    case Fault::None:
        forward(std::move(request), [this, target, fault, close](QByteArray answer) {
            if (!target) return;
            // DropMidReply gets this 502 uncut, as there is no backend reply to halve.
            if (answer.isEmpty()) {
                // The backend is down: a gateway says so.
                reply(target, proxyStatusReply(502, "Bad Gateway", "text/html", "<html>502 Bad Gateway</html>"), false);
                return;
            }
            reply(target, answer, fault == Fault::DropMidReply);
        });
        return;
    case Fault::Duplicate:
        // The second copy is sent only after the first is finished, so the backend sees them one
        // after the other. The till waits for both and gets the first answer.
        forward(request, [this, target, request](QByteArray answer) {
            forward(request, [this, target, answer](QByteArray) {
                if (!target) return;
                reply(target,
                      answer.isEmpty() ? proxyStatusReply(502, "Bad Gateway", "text/html", "<html>502</html>") : answer,
                      false);
            });
        });
        return;
    }
}

// done runs at most once, with whatever arrived: empty when the backend could not be reached,
// partial when it broke off.
void FaultProxy::forward(QByteArray request, std::function<void(QByteArray)> done) {
    auto* upstream = new QTcpSocket(this);
    auto received = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto finish = [upstream, received, finished, done] {
        if (*finished) return;
        *finished = true;
        // This drops the socket's signal connections, so that abort() does not call finish again.
        upstream->disconnect();
        upstream->abort();
        upstream->deleteLater();
        done(*received);
    };
    connect(upstream, &QTcpSocket::connected, this, [this, upstream, request] {
        // Counted on connection, so a refused attempt does not count, while Duplicate can count
        // twice.
        ++forwarded_;
        upstream->write(request);
    });
    connect(upstream, &QTcpSocket::readyRead, this, [upstream, received, finish] {
        *received += upstream->readAll();
        // The backend may keep its connection open after replying, so the end is read from the
        // bytes instead of waiting for a close.
        if (proxyReplyWhole(*received)) finish();
    });
    connect(upstream, &QTcpSocket::disconnected, this, finish);
    connect(upstream, &QTcpSocket::errorOccurred, this, [upstream, received, finish](QAbstractSocket::SocketError) {
        *received += upstream->readAll();
        finish();
    });
    upstream->connectToHost(QHostAddress::LocalHost, upstreamPort_);
}
