#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>

class QTcpServer;
class QTemporaryDir;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// A double of the merchant backend for tests and for running the till by
// hand: a small HTTP server with JSON routes, in-memory state seeded from
// demo data files, a log of every request, and a WebSocket server standing in
// for the notification socket. It listens on loopback only.
class TestBackend : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    struct Request {
        QByteArray method;
        QString path;        // without the leading "/" and without the query
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        // The body as JSON; null when it is not JSON.
        Json json() const;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        QString bearer() const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;      // answer late (for time-out tests)
        bool never = false;   // never answer
        bool cutOff = false;  // send the head and part of the body, then close the connection
        bool held = false;    // answer only when releaseHeld() is called
        // How the end of the body is shown: its length in "Content-Length",
        // the chunked transfer coding, or the end of the connection.
        enum class Framing { Length, Chunked, Close };
        Framing framing = Framing::Length;
        qint64 announcedLength = -1; // a "Content-Length" other than the body's (-1: the body's)
        int trickleMs = 0;           // send the body one byte every trickleMs
        // Send the head and the body's first pauseAfter bytes at once, and the
        // rest only when releaseHeld() is called (-1: all at once).
        qint64 pauseAfter = -1;
        QList<QPair<QByteArray, QByteArray>> headers; // extra response headers ("Location", ...)

        static Reply json(const Json& value, int status = 200);
        // The backend's envelope: HTTP 200 with responseCode, data and message.
        static Reply ok(const Json& data, const QString& message = QStringLiteral("Success"));
        static Reply fail(const QString& message, int responseCode = 0);
        // An HTTP 400 carrying a message for the cashier.
        static Reply badRequest(const QString& message);
    };

    using Handler = std::function<Reply(const Request&)>;

    explicit TestBackend(QObject* parent = nullptr);
    ~TestBackend() override;

    // Loads every *.json of dir into state() under its base name.
    bool loadData(const QString& dir);
    // The demo data that ships with the backend.
    bool loadDemoData();

    // Listens on loopback; port 0 picks a free one.
    bool start(quint16 httpPort = 0, quint16 wsPort = 0);
    quint16 httpPort() const;
    quint16 wsPort() const;
    QString baseUrl() const;       // "http://127.0.0.1:<port>/"
    QString socketBaseUrl() const; // "ws://127.0.0.1:<port>/"

    // Routes: method ("GET", "POST", "*") and path without the leading "/".
    // A later route for the same method and path replaces the earlier one.
    // A path ending in "/*" answers every path of that folder without a
    // route of its own.
    void route(const QByteArray& method, const QString& path, Handler handler);

    // The state the request being answered is served from: the state of its
    // business (see setScopes) while a route runs, the shared state otherwise.
    Json& state() { return *current_; }
    // What every business shares: the sign-in sessions, the users, the device
    // bindings. The state of the default business as well.
    Json& sharedState() { return state_; }

    // How requests are told apart: scopeOf names the business a request is
    // for ("" the default one, whose state is the shared state); makeScope
    // makes a business's state the first time it is needed.
    using ScopeOf = std::function<std::string(TestBackend&, const Request&)>;
    using MakeScope = std::function<Json(TestBackend&, const std::string&)>;
    void setScopes(ScopeOf scopeOf, MakeScope makeScope);
    // The state of a business ("" the shared state), made when first asked for.
    Json& scopeState(const std::string& scope);
    std::string currentScope() const { return currentScope_; }
    // Serves state() from a business's state while it lives: for work done
    // outside a request (timers) on behalf of one.
    class ScopeGuard {
    public:
        ScopeGuard(TestBackend& backend, const std::string& scope);
        ~ScopeGuard();
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;

    private:
        TestBackend& backend_;
        Json* previous_;
        std::string previousScope_;
    };

    // Keeps the whole state in folder (its "state.json"), read back when the
    // file is there: a backend started again on the same folder goes on where
    // the last one stopped. An empty folder gives a fresh temporary one, removed
    // with the backend. Changes are written whole (a new file renamed over
    // the old one) a tenth of a second after the requests that made them, and
    // when the backend is destroyed.
    bool keepStateIn(const QString& folder);
    QString stateFolder() const;
    // Writes the state now; false when it cannot be written.
    bool saveState();

    const QList<Request>& requests() const { return log_; }
    QList<Request> requestsTo(const QString& path) const;
    void clearLog() { log_.clear(); }
    // Sends the replies that wait for it (Reply::held); the number sent.
    int releaseHeld();
    // Sends one waiting reply: the one held first, or with newest the one
    // held last; false when none waits. Lets a test choose the order in
    // which overlapping replies arrive.
    bool releaseOneHeld(bool newest = false);
    // While refused, the HTTP port is not listened on (a request's connection
    // is refused at once) and the open connections are closed, as when the
    // backend is stopped; allowing again listens on the same port, with the
    // state kept.
    bool refuseHttp(bool refuse);

    // WebSocket side.
    QStringList socketPaths() const;                 // request path of each connected client
    int push(const QString& text, const QString& pathPrefix = QString()); // number of clients reached
    void closeSockets(quint16 code = 1000);
    // While refused, the socket port is not listened on (a connection attempt
    // fails at once) and the connected clients are dropped; allowing again
    // listens on the same port.
    bool refuseSockets(bool refuse);
    int socketConnectionCount() const { return socketConnections_; } // connections accepted so far
    const QList<QPair<QString, QString>>& socketMessages() const { return socketLog_; } // (path, text)

signals:
    void requestLogged(const QString& path);
    void socketConnected(const QString& path);
    void socketMessage(const QString& path, const QString& text);

private:
    struct Connection {
        QByteArray buffer;
        bool busy = false;
        std::optional<Reply> held;
        quint64 heldSerial = 0; // the order in which replies were held
        bool heldIsRest = false; // held is the rest of a paused body: its head went out
    };
    void onHttpConnection();
    void processBuffer(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Reply& reply);
    void sendHeld(QTcpSocket* socket);
    void sendDone(QTcpSocket* socket);
    Reply dispatch(const Request& request);
    void onSocketConnection();

    QTcpServer* http_ = nullptr;
    QWebSocketServer* ws_ = nullptr;
    std::map<QPair<QByteArray, QString>, Handler> routes_;
    QHash<QTcpSocket*, Connection> connections_;
    QList<QPair<QPointer<QWebSocket>, QString>> sockets_;
    QList<QPair<QString, QString>> socketLog_;
    int socketConnections_ = 0;
    quint64 heldReplies_ = 0;
    quint16 wsRefusedPort_ = 0;
    quint16 httpRefusedPort_ = 0;
    QList<Request> log_;
    Json state_ = Json::object();
    Json* current_ = &state_;
    std::string currentScope_;
    std::map<std::string, Json> scopes_; // a node per business: references stay put
    ScopeOf scopeOf_;
    MakeScope makeScope_;
    QString stateFolder_;
    std::unique_ptr<QTemporaryDir> ownFolder_;
    bool savePending_ = false;
    void scheduleSave();
};

// Registers every endpoint family of the double.
void registerAllRoutes(TestBackend& backend);

// A JSON text of levels nested lists around 0 ("[[0]]" for 2).
QByteArray deeplyNestedJson(int levels);
