/*
 * Runs an HTTP server and a WebSocket server on the local host and answers requests from handlers
 * that work on JSON state. The bytes of a connection collect in its buffer, processBuffer() cuts
 * one request out of them, dispatch() finds the route and runs it on the right scope's state, and
 * send() writes the reply with the framing and pace it asks for. A connection stays busy from its
 * request until sendDone(), so its replies keep the order of its requests. Held replies wait for a
 * release call. Once keepStateIn() has set a folder, requests other than GET lead to a save soon
 * after.
 */
#include "test_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace {
// A status not listed still gets a phrase, so the status line keeps its three parts.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 302: return "Found";
    case 503: return "Service Unavailable";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

// Parses with exceptions off: a body that is not JSON gives a discarded value, which the caller
// has to check for.
TestBackend::Json TestBackend::Request::json() const {
    return Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

// The prefix is matched with its case and its space; without it the result is a null string.
// "Bearer abc" gives "abc", the text after the 7 characters of the prefix.
QString TestBackend::Request::bearer() const {
    const QByteArray auth = header("authorization");
    if (!auth.startsWith("Bearer ")) return QString();
    return QString::fromUtf8(auth.mid(7));
}

// The strings in the value must be valid UTF-8, since dump() throws on others with its default
// settings.
TestBackend::Reply TestBackend::Reply::json(const Json& value, int status) {
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(value.dump());
    return r;
}

TestBackend::Reply TestBackend::Reply::ok(const Json& data, const QString& message) {
    Json env = Json::object();
    env["responseCode"] = 1;
    env["data"] = data;
    env["message"] = message.toStdString();
    return json(env);
}

// The failure shows in responseCode alone: no status is passed on, so the HTTP status is the same
// as for ok(). The data key is present and null.
TestBackend::Reply TestBackend::Reply::fail(const QString& message, int responseCode) {
    Json env = Json::object();
    env["responseCode"] = responseCode;
    env["data"] = nullptr;
    env["message"] = message.toStdString();
    return json(env);
}

// Unlike fail(), this also fails at the HTTP level, with 400, and its envelope has no data key.
TestBackend::Reply TestBackend::Reply::badRequest(const QString& message) {
    Json env = Json::object();
    env["responseCode"] = 0;
    env["message"] = message.toStdString();
    return json(env, 400);
}

TestBackend::TestBackend(QObject* parent) : QObject(parent) {
    // The state's top level keeps its keys in a vector: room for every key a
    // family adds, so a new key never moves the values that handlers hold.
    state_.get_ref<Json::object_t&>().reserve(512);
    registerAllRoutes(*this);
}

// A save still waiting for its timer is written here, because the timer's callback is dropped with
// this object.
TestBackend::~TestBackend() {
    if (savePending_) saveState();
    closeSockets(1001);
}

// Without scopeOf every request works on the shared state; without makeScope a new scope starts as
// an empty object.
void TestBackend::setScopes(ScopeOf scopeOf, MakeScope makeScope) {
    scopeOf_ = std::move(scopeOf);
    makeScope_ = std::move(makeScope);
}

// The empty name is the shared state. Any other scope is made at its first use and found again
// afterwards. A made value that is not an object is replaced by an empty one, since get_ref() to
// an object would throw on it.
TestBackend::Json& TestBackend::scopeState(const std::string& scope) {
    if (scope.empty()) return state_;
    auto it = scopes_.find(scope);
    if (it != scopes_.end()) return it->second;
    Json made = makeScope_ ? makeScope_(*this, scope) : Json::object();
    if (!made.is_object()) made = Json::object();
    // As the shared state: room for every key a family adds.
    made.get_ref<Json::object_t&>().reserve(512);
    return scopes_.emplace(scope, std::move(made)).first->second;
}

// Makes the scope's state current for the guard's lifetime. The previous state and name are kept,
// so guards can nest as long as they end in reverse order.
TestBackend::ScopeGuard::ScopeGuard(TestBackend& backend, const std::string& scope)
    : backend_(backend), previous_(backend.current_), previousScope_(backend.currentScope_) {
    backend.current_ = &backend.scopeState(scope);
    backend.currentScope_ = scope;
}

// Runs when a handler throws too, so the next request does not start in the wrong scope.
TestBackend::ScopeGuard::~ScopeGuard() {
    backend_.current_ = previous_;
    backend_.currentScope_ = previousScope_;
}

namespace {
const char* const kStateFileName = "state.json";
}

// Sets where the state is kept. A saved file there replaces the shared state and all scopes,
// including what loadData() put in before; without one, the present state is written as the first
// save.
bool TestBackend::keepStateIn(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) {
        // The temporary folder lives as long as this member. The destructor's last save runs
        // before members are destroyed, so the folder is still there for it.
        ownFolder_ = std::make_unique<QTemporaryDir>();
        if (!ownFolder_->isValid()) return false;
        dir = ownFolder_->path();
    }
    if (!QDir().mkpath(dir)) return false;
    stateFolder_ = dir;
    QFile file(QDir(dir).filePath(QString::fromLatin1(kStateFileName)));
    if (!file.exists()) return saveState();
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    Json saved = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    // Indexing a missing key adds a null instead of throwing, so a file without "shared" ends up
    // here as well. A discarded value fails the first test and is never indexed.
    if (!saved.is_object() || !saved["shared"].is_object()) {
        qWarning("test-backend: %s is not a saved state; starting afresh", qPrintable(file.fileName()));
        return saveState();
    }
    state_ = std::move(saved["shared"]);
    // The moved-in object brings its own capacity, so the room reserved in the constructor has to
    // be made again.
    state_.get_ref<Json::object_t&>().reserve(512);
    scopes_.clear();
    if (saved["scopes"].is_object())
        for (auto& [name, value] : saved["scopes"].items()) {
            if (!value.is_object()) continue;
            Json& kept = scopes_[name];
            kept = std::move(value);
            kept.get_ref<Json::object_t&>().reserve(512);
        }
    // The current state may have been one of the scopes just cleared, so it is pointed back at the
    // shared one.
    current_ = &state_;
    currentScope_.clear();
    return true;
}

QString TestBackend::stateFolder() const { return stateFolder_; }

// Clears the pending flag first, so that a later request can schedule a new save even when this
// one fails. Returns false when no folder is set or the file could not be replaced.
bool TestBackend::saveState() {
    savePending_ = false;
    if (stateFolder_.isEmpty()) return false;
    // Written piece by piece, as {"shared":...,"scopes":{...}}: a copy of the
    // whole state first would double the work of a backend that has taken
    // thousands of orders, and a test's till waits on the same thread.
    const auto dumped = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
    // With scopes a and b, both empty, the text becomes {"shared":{},"scopes":{"a":{},"b":{}}};
    // the comma goes before each scope but the first.
    std::string text = "{\"shared\":" + dumped(state_) + ",\"scopes\":{";
    bool first = true;
    for (const auto& [name, value] : scopes_) {
        if (!first) text += ',';
        first = false;
        // The name passes through Json to be quoted and escaped, as it may hold quotes or
        // backslashes.
        text += dumped(Json(name)) + ':' + dumped(value);
    }
    text += "}}";
    const QByteArray bytes = QByteArray::fromStdString(text);
    // Whole or not at all: a new file beside the old, renamed over it.
    const QString target = QDir(stateFolder_).filePath(QString::fromLatin1(kStateFileName));
    const QString temporary = target + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // After a short write or a failed flush only the new file is removed; the last good save stays
    // as it was.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    file.close();
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename() refuses to do.
    std::filesystem::rename(std::filesystem::path(temporary.toStdWString()),
                            std::filesystem::path(target.toStdWString()), error);
    if (error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// The first request of a burst sets the time and later ones do not push it back: changes at 0, 40
// and 90 ms are written together at about 100 ms.
void TestBackend::scheduleSave() {
    if (stateFolder_.isEmpty() || savePending_) return;
    savePending_ = true;
    // A burst of requests is written once, shortly after it.
    QTimer::singleShot(100, this, [this] {
        // The flag is already down if saveState() was called directly in the meantime, and then
        // there is nothing left to write.
        if (savePending_) saveState();
    });
}

// Puts each JSON file of the folder under a top-level key of the shared state, named after the
// file: orders.json becomes "orders" and replaces an earlier value of that key. The first
// unreadable file ends the load with false, and the files before it stay loaded.
bool TestBackend::loadData(const QString& dir) {
    QDir d(dir);
    if (!d.exists()) return false;
    for (const QFileInfo& fi : d.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = f.readAll();
        Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        if (value.is_discarded()) {
            qWarning("test-backend: %s is not JSON", qPrintable(fi.fileName()));
            return false;
        }
        state_[fi.completeBaseName().toStdString()] = std::move(value);
    }
    return true;
}

bool TestBackend::loadDemoData() { return loadData(QStringLiteral(TEST_BACKEND_DATA_DIR)); }

// Port 0 lets the system pick a free port; httpPort() and wsPort() tell which one it was.
bool TestBackend::start(quint16 httpPort, quint16 wsPort) {
    http_ = new QTcpServer(this);
    connect(http_, &QTcpServer::newConnection, this, &TestBackend::onHttpConnection);
    if (!http_->listen(QHostAddress::LocalHost, httpPort)) return false;
    ws_ = new QWebSocketServer(QStringLiteral("test-backend"), QWebSocketServer::NonSecureMode, this);
    connect(ws_, &QWebSocketServer::newConnection, this, &TestBackend::onSocketConnection);
    return ws_->listen(QHostAddress::LocalHost, wsPort);
}

// While connections are refused this still gives the remembered port, so the base URL does not
// change across an outage. It is 0 before start().
quint16 TestBackend::httpPort() const {
    if (!http_) return 0;
    return http_->isListening() ? http_->serverPort() : httpRefusedPort_;
}
quint16 TestBackend::wsPort() const {
    if (!ws_) return 0;
    return ws_->isListening() ? ws_->serverPort() : wsRefusedPort_;
}
QString TestBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(httpPort()); }
QString TestBackend::socketBaseUrl() const { return QStringLiteral("ws://127.0.0.1:%1/").arg(wsPort()); }

void TestBackend::route(const QByteArray& method, const QString& path, Handler handler) {
    routes_[{method, path}] = std::move(handler);
}

// Compares the whole decoded path; the query is not part of it.
QList<TestBackend::Request> TestBackend::requestsTo(const QString& path) const {
    QList<Request> out;
    for (const auto& r : log_) {
        if (r.path == path) out << r;
    }
    return out;
}

void TestBackend::onHttpConnection() {
    while (QTcpSocket* socket = http_->nextPendingConnection()) {
        connections_.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            connections_[socket].buffer += socket->readAll();
            processBuffer(socket);
        });
        // Removing the entry also drops a reply held for this connection. The socket is deleted
        // later because its own signal is still being delivered.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            connections_.remove(socket);
            socket->deleteLater();
        });
    }
}

// Takes at most one request from the buffer. While the connection is busy, further bytes just
// collect, and sendDone() calls here again for them.
void TestBackend::processBuffer(QTcpSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end() || it->busy) return;
    QByteArray& buf = it->buffer;
    const int headerEnd = buf.indexOf("\r\n\r\n");
    // The head is not complete yet; the next readyRead tries again with more bytes.
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }
    Request req;
    req.method = requestLine[0];
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0) req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = req.headers.value("content-length", "0").toLongLong();
    // With the head's end at 60 and a body of 5, 60 + 4 + 5 = 69 bytes are needed. Nothing is
    // removed before they are all there; what follows them belongs to the next request.
    if (buf.size() < headerEnd + 4 + length) return;
    req.body = buf.mid(headerEnd + 4, length);
    buf.remove(0, headerEnd + 4 + length);

    // "/a/b?x=1" gives the path "a/b" and the query x=1. The query is cut off before the path is
    // decoded, so an encoded question mark stays in the path.
    QByteArray target = requestLine[1];
    const int q = target.indexOf('?');
    if (q >= 0) {
        req.query = QUrlQuery(QString::fromUtf8(target.mid(q + 1)));
        target = target.left(q);
    }
    req.path = QUrl::fromPercentEncoding(target);
    if (req.path.startsWith(QLatin1Char('/'))) req.path.remove(0, 1);
    // Logged before the dispatch, so a handler finds its own request in the log, and requests
    // without a route are logged too.
    log_.append(req);
    emit requestLogged(req.path);

    const Reply reply = dispatch(req);
    // Busy is never cleared for this reply, so later requests on the connection stay unanswered as
    // well.
    if (reply.never) {
        it->busy = true;
        return;
    }
    if (reply.held) {
        it->busy = true;
        it->held = reply;
        // The serial records the order in which replies were held, which releaseOneHeld() chooses
        // by.
        it->heldSerial = ++heldReplies_;
        return;
    }
    if (reply.delayMs > 0) {
        it->busy = true;
        // The client may leave during the delay; the pointer is then null and nothing is sent.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard) send(guard, reply);
        });
        return;
    }
    // Set before send(), which for a small body reaches sendDone() before it returns. Setting it
    // afterwards would leave the connection blocked.
    it->busy = true;
    send(socket, reply);
}

// The sockets are collected first, because sending a reply can start the next request and change
// the connections during the loop. A reply held anew by that is not released in this call.
int TestBackend::releaseHeld() {
    QList<QTcpSocket*> waiting;
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->held) waiting.append(it.key());
    for (QTcpSocket* socket : waiting) sendHeld(socket);
    return int(waiting.size());
}

void TestBackend::sendHeld(QTcpSocket* socket) {
    auto c = connections_.find(socket);
    if (c == connections_.end() || !c->held) return;
    // The slot is emptied before anything is sent, since send() may fill it again with the rest of
    // a paused body or the next request's held reply.
    const Reply reply = *std::exchange(c->held, std::nullopt);
    if (!std::exchange(c->heldIsRest, false)) {
        send(socket, reply);
        return;
    }
    // The rest of a paused body: its head and first bytes went out before.
    using Framing = Reply::Framing;
    if (reply.framing == Framing::Chunked) {
        // A chunk is its size in hex, its bytes and a line end: 26 bytes start with "1a". An empty
        // chunk would mean the end of the body, so it is skipped.
        if (!reply.body.isEmpty()) socket->write(QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n");
        socket->write("0\r\n\r\n");
    } else {
        socket->write(reply.body);
    }
    // With this framing the closing of the connection marks the end of the body, so no further
    // request is taken from it.
    if (reply.framing == Framing::Close) {
        socket->disconnectFromHost();
        return;
    }
    sendDone(socket);
}

// Of the serials 3, 5 and 9, newest releases 9 and otherwise 3 goes. Returns false when nothing is
// held.
bool TestBackend::releaseOneHeld(bool newest) {
    QTcpSocket* chosen = nullptr;
    quint64 serial = 0;
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (!it->held) continue;
        if (!chosen || (newest ? it->heldSerial > serial : it->heldSerial < serial)) {
            chosen = it.key();
            serial = it->heldSerial;
        }
    }
    if (!chosen) return false;
    sendHeld(chosen);
    return true;
}

// The reply has gone out: the next request of the connection is answered.
void TestBackend::sendDone(QTcpSocket* socket) {
    auto c = connections_.find(socket);
    if (c == connections_.end()) return;
    c->busy = false;
    processBuffer(socket);
}

// Two levels give [[0]]. The text is built directly, so its depth does not depend on a JSON
// library.
QByteArray deeplyNestedJson(int levels) {
    return QByteArray(levels, '[') + '0' + QByteArray(levels, ']');
}

TestBackend::Reply TestBackend::dispatch(const Request& request) {
    auto it = routes_.find({request.method, request.path});
    if (it == routes_.end()) it = routes_.find({QByteArray("*"), request.path});
    // A path without a route of its own is answered by its folder's route.
    if (const qsizetype slash = request.path.lastIndexOf(QLatin1Char('/')); it == routes_.end() && slash > 0) {
        const QString folder = request.path.left(slash) + QStringLiteral("/*");
        it = routes_.find({request.method, folder});
        if (it == routes_.end()) it = routes_.find({QByteArray("*"), folder});
    }
    if (it == routes_.end()) {
        // Returns before a scope is looked up, so an unknown path neither creates a scope nor
        // causes a save.
        Reply r = Reply::json(Json{{"message", "No route " + request.path.toStdString()}}, 404);
        return r;
    }
    // The route answers from the state of the business the request is for.
    const ScopeGuard scope(*this, scopeOf_ ? scopeOf_(*this, request) : std::string());
    Reply reply = it->second(request);
    // Any method but GET counts as a possible change. What a GET handler changes reaches the file
    // only with a later save.
    if (request.method != "GET") scheduleSave();
    return reply;
}

namespace {
// A body up to this size is written to the socket whole; a larger one in
// pieces of this size.
constexpr qsizetype kWholeWriteBytes = 1024 * 1024;
} // namespace

// Writes the head, then the body in one of several ways: cut off, paused, whole, in large pieces
// or byte by byte. Each way that completes the body ends in finish(), which frees or closes the
// connection.
void TestBackend::send(QTcpSocket* socket, const Reply& reply) {
    using Framing = Reply::Framing;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // An announced length of 0 or more overrides the real one: announcing 20 for a body of 10
    // leaves the client waiting for 10 more bytes.
    if (reply.framing == Framing::Length)
        out += "Content-Length: " +
               QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
    else if (reply.framing == Framing::Chunked)
        out += "Transfer-Encoding: chunked\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    out += reply.framing == Framing::Close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    // Sends half the body, rounded down (3 bytes of 7), without chunk framing.
    // disconnectFromHost() still lets the written bytes go out before it closes.
    if (reply.cutOff) {
        out += reply.body.left(reply.body.size() / 2);
        socket->write(out);
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // A piece of the body as the framing wants it on the wire.
    auto piece = [framing = reply.framing](const QByteArray& bytes) {
        if (framing != Framing::Chunked || bytes.isEmpty()) return bytes;
        return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    };
    // Sends the head and the first pauseAfter bytes, then stores the remainder as a held reply for
    // sendHeld() to finish. The connection stays busy meanwhile. With 0 only the head goes out,
    // and a trickle takes precedence over a pause.
    if (reply.pauseAfter >= 0 && reply.trickleMs <= 0) {
        socket->write(out + piece(reply.body.left(reply.pauseAfter)));
        socket->flush();
        auto c = connections_.find(socket);
        if (c == connections_.end()) return;
        Reply rest = reply;
        rest.body = reply.body.mid(reply.pauseAfter);
        rest.pauseAfter = -1;
        c->held = std::move(rest);
        c->heldIsRest = true;
        c->heldSerial = ++heldReplies_;
        return;
    }
    // A body with a length needs no end marker, a chunked one ends with the empty chunk, and one
    // framed by closing ends the connection instead of calling sendDone().
    auto finish = [this, framing = reply.framing](QTcpSocket* s) {
        if (framing == Framing::Chunked) s->write("0\r\n\r\n");
        if (framing == Framing::Close) {
            s->disconnectFromHost();
            return;
        }
        sendDone(s);
    };
    if (reply.trickleMs <= 0 && reply.body.size() <= kWholeWriteBytes) {
        socket->write(out + piece(reply.body));
        finish(socket);
        return;
    }
    if (reply.trickleMs <= 0) {
        // A large body (a supermarket's catalogue) goes out a piece at a time
        // as the connection takes it, as a backend streams it: its first
        // bytes leave at once, not after the whole was copied into the
        // socket's buffer, and the double holds no second copy of it.
        socket->write(out);
        // Both are shared because the lambda is copied into the connection: the call below and the
        // later signals must advance the same offset, and the connection's handle exists only
        // after the lambda does.
        auto at = std::make_shared<qsizetype>(0);
        auto more = std::make_shared<QMetaObject::Connection>();
        auto next = [guard = QPointer<QTcpSocket>(socket), body = reply.body, piece, finish, at, more] {
            if (!guard) return;
            // Waits while more than one piece is still unsent; the next bytesWritten tries again.
            // A body of 2.5 MiB goes as 1, 1 and 0.5 MiB, and a further call finishes it.
            if (guard->bytesToWrite() > kWholeWriteBytes) return;
            if (*at >= body.size()) {
                // Disconnected before finish(), which may answer the next request on this socket;
                // its bytesWritten would otherwise run this lambda again and end the old reply
                // twice.
                QObject::disconnect(*more);
                finish(guard);
                return;
            }
            const qsizetype n = std::min(kWholeWriteBytes, body.size() - *at);
            guard->write(piece(body.mid(*at, n)));
            *at += n;
        };
        *more = connect(socket, &QTcpSocket::bytesWritten, socket, next);
        next();
        return;
    }
    socket->write(out);
    // One byte goes out per tick, and the end takes a tick of its own: 10 bytes at 20 ms are out
    // after about 200 ms and finished at 220. The timer belongs to the socket and goes with it.
    auto* timer = new QTimer(socket);
    QPointer<QTcpSocket> guard(socket);
    connect(timer, &QTimer::timeout, socket, [guard, timer, body = reply.body, piece, finish, at = qsizetype(0)]() mutable {
        if (!guard) return;
        if (at < body.size()) {
            guard->write(piece(body.mid(at++, 1)));
            return;
        }
        timer->deleteLater();
        finish(guard);
    });
    timer->start(reply.trickleMs);
}

void TestBackend::onSocketConnection() {
    while (QWebSocket* socket = ws_->nextPendingConnection()) {
        QString path = socket->requestUrl().path();
        if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
        sockets_.append({socket, path});
        ++socketConnections_;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, path](const QString& text) {
            socketLog_.append({path, text});
            emit socketMessage(path, text);
        });
        // The entry is searched by its socket, since indexes shift as other connections leave.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            for (int i = 0; i < sockets_.size(); ++i) {
                if (sockets_[i].first == socket) {
                    sockets_.removeAt(i);
                    break;
                }
            }
            socket->deleteLater();
        });
        // Emitted once the socket is listed and its signals are connected, so a receiver can
        // push() to this path at once.
        emit socketConnected(path);
    }
}

// Stops listening and closes the open connections, or listens again on the same port. Asking for
// the state it is already in returns true and changes nothing.
bool TestBackend::refuseHttp(bool refuse) {
    if (!http_) return false;
    if (refuse) {
        if (!http_->isListening()) return true;
        // Read before close(), after which the server no longer knows its port.
        httpRefusedPort_ = http_->serverPort();
        http_->close();
        // Closed once what was written has gone out, as a stopping server's are.
        const auto open = connections_.keys();
        for (QTcpSocket* socket : open) socket->disconnectFromHost();
        return true;
    }
    if (http_->isListening()) return true;
    return http_->listen(QHostAddress::LocalHost, httpRefusedPort_);
}

bool TestBackend::refuseSockets(bool refuse) {
    if (!ws_) return false;
    if (refuse) {
        const quint16 port = ws_->serverPort();
        ws_->close();
        wsRefusedPort_ = port;
        // Works on a copy, because abort() can run the disconnected handler, which removes entries
        // from the list. Unlike close(), abort() skips the closing handshake.
        const auto all = sockets_;
        for (const auto& s : all) {
            if (s.first) s.first->abort();
        }
        return true;
    }
    if (ws_->isListening()) return true;
    return ws_->listen(QHostAddress::LocalHost, wsRefusedPort_);
}

// A path appears once for each open connection to it, in the order they connected.
QStringList TestBackend::socketPaths() const {
    QStringList out;
    for (const auto& s : sockets_) {
        if (s.first) out << s.second;
    }
    return out;
}

// An empty prefix reaches every open socket. The count says how many sockets the text was queued
// for, not how many clients have received it.
int TestBackend::push(const QString& text, const QString& pathPrefix) {
    int n = 0;
    for (const auto& s : sockets_) {
        if (s.first && s.second.startsWith(pathPrefix)) {
            s.first->sendTextMessage(text);
            ++n;
        }
    }
    return n;
}

// Starts the closing handshake with the given code; the entries leave the list in the disconnected
// handler, hence the copy.
void TestBackend::closeSockets(quint16 code) {
    const auto all = sockets_;
    for (const auto& s : all) {
        if (s.first) s.first->close(QWebSocketProtocol::CloseCode(code));
    }
}
