/*
 * Plays a payment terminal's agent over secure WebSocket on the loopback address. Each text that
 * arrives is recorded and signalled, then answered with the replies the test has set for that
 * command, with the sale's amount and reference filled in. The ready, busy, action, approved and
 * declined builders make messages for those lists. Paths, commands, close codes and refused
 * handshakes are kept for the test to look at, and push and dropConnections let it act without
 * waiting for a command.
 */
#include "payment_agent.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cmath>

namespace {

PaymentTerminalAgent::Json status(const char* value) {
    PaymentTerminalAgent::Json m = PaymentTerminalAgent::Json::object();
    m["EventName"] = "TERMINAL_STATUS";
    m["TerminalStatus"] = value;
    return m;
}

} // namespace

PaymentTerminalAgent::PaymentTerminalAgent(QObject* parent) : QObject(parent) {}

PaymentTerminalAgent::~PaymentTerminalAgent() {
    // sockets_ keeps its entries after a disconnect, so each one is checked before use. abort
    // drops the connection without a closing handshake.
    for (const auto& s : sockets_)
        if (s) s->abort();
}

bool PaymentTerminalAgent::start(const QString& certificatePath, const QString& keyPath, quint16 port) {
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) return false;
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificatePath);
    // The key is read as a PEM private key of the elliptic curve kind; another kind, such as RSA,
    // gives a null key and start returns false.
    const QSslKey key(keyFile.readAll(), QSsl::Ec);
    if (chain.isEmpty() || key.isNull()) return false;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // the till shows no certificate
    // The server is made only after the certificate and key have loaded, so port() stays 0 when
    // either is unusable.
    server_ = new QWebSocketServer(QStringLiteral("payment-terminal-agent"), QWebSocketServer::SecureMode, this);
    server_->setSslConfiguration(tls);
    connect(server_, &QWebSocketServer::newConnection, this, &PaymentTerminalAgent::onConnection);
    // refused_ counts these three signals rather than connections, so a test should check that it
    // grew, not rely on an exact number.
    connect(server_, &QWebSocketServer::peerVerifyError, this, [this](const QSslError&) { ++refused_; });
    connect(server_, &QWebSocketServer::sslErrors, this, [this](const QList<QSslError>&) { ++refused_; });
    connect(server_, &QWebSocketServer::serverError, this, [this](QWebSocketProtocol::CloseCode) { ++refused_; });
    // Port 0 lets the system pick a free one, which port() then reports.
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 PaymentTerminalAgent::port() const { return server_ ? server_->serverPort() : 0; }

PaymentTerminalAgent::Json PaymentTerminalAgent::ready() { return status("READY"); }
PaymentTerminalAgent::Json PaymentTerminalAgent::busy() { return status("BUSY"); }

PaymentTerminalAgent::Json PaymentTerminalAgent::action() {
    Json m = Json::object();
    m["EventName"] = "TERMINAL_ACTION";
    m["ActionName"] = "INSERT_CARD";
    return m;
}

PaymentTerminalAgent::Json PaymentTerminalAgent::approved(const char* cardSchemeId, const char* apiStatus,
                                                          const char* statusCode) {
    Json result = Json::object();
    result["StatusCode"] = statusCode;
    result["MerchantNameEnglish"] = "Falcon Grill";
    result["MerchantNameArabic"] = "مشويات الصقر";
    result["CardSchemeID"] = cardSchemeId;
    result["CardNameEnglish"] = "CARD";
    result["PrimaryAccountNumber"] = "4***********1234";
    // The amount and the reference stay empty here because answer writes them into each reply from
    // the command it received.
    result["TransactionAmount"] = "";
    result["TransactionResponseEnglish"] = "APPROVED";
    result["TransactionResponseArabic"] = "مقبولة";
    result["TransactionResponse"] = "APPROVED";
    result["ECRReferenceNumber"] = "";
    Json m = Json::object();
    m["API_Status"] = apiStatus;
    m["EventName"] = "TERMINAL_RESPONSE";
    m["JsonResult"] = result;
    return m;
}

PaymentTerminalAgent::Json PaymentTerminalAgent::declined() {
    // API_Status stays SUCCESS: the decline shows only inside JsonResult, in the status code 51
    // and the response texts.
    Json m = approved("P1", "SUCCESS", "51");
    m["JsonResult"]["TransactionResponseEnglish"] = "DECLINED";
    m["JsonResult"]["TransactionResponseArabic"] = "مرفوضة";
    m["JsonResult"]["TransactionResponse"] = "DECLINED";
    return m;
}

void PaymentTerminalAgent::onConnection() {
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QWebSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        paths_ << socket->requestUrl().path();
        sockets_ << socket;
        socket->setParent(this);
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) { answer(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // The close code is read before the socket is handed over for deletion. closeCodes_
            // follows the order of closing, while paths_ follows the order of connecting.
            closeCodes_ << int(socket->closeCode());
            socket->deleteLater();
        });
    }
}

void PaymentTerminalAgent::answer(QWebSocket* socket, const QString& text) {
    // The text is recorded and signalled before it is parsed, so a test also sees commands that
    // get no reply.
    commands_ << text;
    emit commandReceived(text);
    Json command;
    try {
        command = Json::parse(text.toStdString());
    } catch (const Json::exception&) {
        return;
    }
    if (!command.is_object()) return;
    const std::string name = command.value("Command", std::string());
    QList<Json> replies;
    // Any other command name leaves the list empty, and nothing is sent back.
    if (name == "CHECK_STATUS") replies = onStatus;
    else if (name == "SALE") replies = onSale;
    // Each reply is a copy, so filling it in leaves the test's own lists unchanged for the next
    // command.
    for (Json reply : replies) {
        // Only messages that carry a result are filled in; status and action messages go out as
        // they were set.
        if (reply.contains("JsonResult") && reply["JsonResult"].is_object()) {
            std::string amount = command.value("Amount", std::string());
            // Rounding matters because the product can fall just short of a whole number: "1.15"
            // times 100 is slightly under 115 in floating point, and cutting it off would give
            // 114.
            if (amountInHalalas && !amount.empty()) amount = std::to_string(std::llround(std::stod(amount) * 100));
            // A set answeredAmount is sent as it stands, without the halala conversion, so a test
            // can answer with an amount that differs from the one asked.
            reply["JsonResult"]["TransactionAmount"] = answeredAmount.value_or(amount);
            reply["JsonResult"]["ECRReferenceNumber"] =
                answeredReference.value_or(command.value("AdditionalData", std::string()));
        }
        socket->sendTextMessage(QString::fromStdString(reply.dump()));
    }
}

QStringList PaymentTerminalAgent::commandNames() const {
    QStringList names;
    for (const QString& text : commands_) {
        try {
            // A text that does not parse, is not an object or has no command gives "?", so the
            // names line up one for one with the texts received.
            names << QString::fromStdString(Json::parse(text.toStdString()).value("Command", std::string("?")));
        } catch (const Json::exception&) {
            names << QStringLiteral("?");
        }
    }
    return names;
}

// Sends the text to each socket still connected and returns how many there were; 0 means no till
// was there to get it.
int PaymentTerminalAgent::push(const QString& text) {
    int reached = 0;
    for (const auto& s : sockets_)
        if (s && s->state() == QAbstractSocket::ConnectedState) {
            s->sendTextMessage(text);
            ++reached;
        }
    return reached;
}

void PaymentTerminalAgent::dropConnections() {
    // Unlike abort in the destructor, close tells the till that the agent is going away. The
    // server goes on listening, so the till can connect again.
    for (const auto& s : sockets_)
        if (s) s->close(QWebSocketProtocol::CloseCodeGoingAway);
}
