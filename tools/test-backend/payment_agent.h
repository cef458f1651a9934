#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class QWebSocket;
class QWebSocketServer;

// A double of the payment-terminal agent: a secure WebSocket server on a free
// loopback port serving the given certificate, that answers the till's
// commands from a script. Each status request ("CHECK_STATUS") is answered
// with the messages of onStatus, each sale ("SALE") with those of onSale; an
// empty list answers nothing.
class PaymentTerminalAgent : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    explicit PaymentTerminalAgent(QObject* parent = nullptr);
    ~PaymentTerminalAgent() override;

    // Listens on 127.0.0.1 (port 0: a free one) with the PEM certificate and key.
    bool start(const QString& certificatePath, const QString& keyPath, quint16 port = 0);
    quint16 port() const;

    QList<Json> onStatus = {ready()};
    QList<Json> onSale = {action(), approved("P1")};
    // How a result names the sale it answers: by default the sale's amount
    // as sent ("57.50") and its order; halalas sends whole halalas ("5750");
    // a set text is sent as it stands instead.
    bool amountInHalalas = false;
    std::optional<std::string> answeredAmount;
    std::optional<std::string> answeredReference;

    // The agent's events.
    static Json ready();
    static Json busy();
    static Json action();
    // A result with the given scheme; the amount is filled in from the sale.
    static Json approved(const char* cardSchemeId, const char* apiStatus = "SUCCESS", const char* statusCode = "00");
    static Json declined();

    // Sends a text to every connected till.
    int push(const QString& text);
    // Commands received, as texts, in order.
    const QStringList& commands() const { return commands_; }
    QStringList commandNames() const;
    // The request path of each connection, in order.
    const QStringList& paths() const { return paths_; }
    // Connections whose handshake completed.
    int connectionCount() const { return connections_; }
    // Handshakes the till broke off (a refused certificate).
    int refusedHandshakes() const { return refused_; }
    // The close code of each connection the till closed, in order.
    const QList<int>& closeCodes() const { return closeCodes_; }
    // Closes the connections from the agent's side.
    void dropConnections();

signals:
    void commandReceived(const QString& text);

private:
    void onConnection();
    void answer(QWebSocket* socket, const QString& text);

    QWebSocketServer* server_ = nullptr;
    QList<QPointer<QWebSocket>> sockets_;
    QStringList commands_;
    QStringList paths_;
    int connections_ = 0;
    int refused_ = 0;
    QList<int> closeCodes_;
};
