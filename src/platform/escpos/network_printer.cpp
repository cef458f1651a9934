/*
 * Runs one print job over TCP as coroutines: connecting replaces any earlier socket, waits for the
 * first outcome and sends the reset bytes; sending then drains the write buffer, and disconnecting
 * closes the socket. They share socket_, which can change while one of them is suspended, so each
 * holds its own pointer and checks it after waiting.
 */
#include "platform/escpos/network_printer.h"

#include <QTcpSocket>
#include <QTimer>
#include <qcoroabstractsocket.h>
#include <qcoroiodevice.h>
#include <qcorotimer.h>

NetworkPrinter::NetworkPrinter(PaperSize paper, CapabilityProfile profile, QObject* parent)
    : QObject(parent), generator_(paper, std::move(profile)) {}

NetworkPrinter::~NetworkPrinter() {
    dropSocket();
}

// The five-character limit keeps toInt within int: "70000" is converted and then fails the range
// check, while " 9100 " is trimmed and gives 9100.
std::optional<quint16> NetworkPrinter::portNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    // Digits only: "+80", " 80x" or "0x50" are no port.
    if (trimmed.isEmpty() || trimmed.size() > 5) return std::nullopt;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int port = trimmed.toInt();
    if (port < 1 || port > 65535) return std::nullopt;
    return quint16(port);
}

void NetworkPrinter::dropSocket() {
    if (!socket_) return;
    QTcpSocket* socket = socket_;
    // Cleared before abort, which can emit signals at once, so a slot run by them already finds no
    // current socket.
    socket_ = nullptr;
    socket->abort();
    socket->deleteLater();
}

QCoro::Task<PrintResult> NetworkPrinter::connect(QString host, QString port,
                                                 std::chrono::milliseconds timeout) {
    const auto number = portNumber(port);
    if (!number)
        co_return PrintResult::failure(
            QStringLiteral("The printer port \"%1\" is not a port number").arg(port));
    co_return co_await connect(std::move(host), *number, timeout);
}

QCoro::Task<PrintResult> NetworkPrinter::connect(QString host, quint16 port,
                                                 std::chrono::milliseconds timeout) {
    if (port == 0) co_return PrintResult::failure(QStringLiteral("The printer port 0 is not a port number"));
    if (host.trimmed().isEmpty())
        co_return PrintResult::failure(QStringLiteral("The printer has no address"));
    dropSocket();
    // This object may be deleted during the wait below; the pointer then turns null and no member
    // is touched.
    QPointer<NetworkPrinter> self(this);
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    // Ends at the first of: connected, a socket error (a refusal comes at
    // once), the time-out.
    bool connected = false;
    QTimer wait;
    wait.setSingleShot(true);
    // With the timer as context, these connections end together with the coroutine's locals that
    // the lambdas refer to. Restarting the timer at 0 ends the wait on the next event loop turn.
    QObject::connect(socket, &QTcpSocket::connected, &wait, [&] {
        connected = true;
        wait.start(0);
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, &wait, [&] { wait.start(0); });
    wait.start(timeout);
    socket->connectToHost(host, port);
    co_await wait;
    if (!self) co_return PrintResult::failure(QStringLiteral("The print job ended"));
    // Once socket_ no longer matches, the local pointer may dangle, so each read of the socket
    // below is guarded by that comparison.
    if (!connected || socket_ != socket) {
        const QString why = socket_ == socket && socket->error() != QAbstractSocket::UnknownSocketError
                                ? socket->errorString()
                                : QStringLiteral("no connection within %1 ms").arg(timeout.count());
        // A printer that answers with a refusal is there but takes no
        // connection on that port; anything else did not answer at all.
        const bool refused = socket_ == socket && socket->error() == QAbstractSocket::ConnectionRefusedError;
        if (socket_ == socket) dropSocket();
        co_return PrintResult::failure(QStringLiteral("Printer %1:%2 not reached: %3").arg(host).arg(port).arg(why),
                                       refused ? PrintResult::Failure::Refused : PrintResult::Failure::Unreachable);
    }
    co_return co_await send(generator_.reset(), timeout);
}

bool NetworkPrinter::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<PrintResult> NetworkPrinter::send(QByteArray bytes, std::chrono::milliseconds timeout) {
    if (!isConnected()) co_return PrintResult::failure(QStringLiteral("The printer is not connected"));
    QPointer<QTcpSocket> socket = socket_;
    if (socket->write(bytes) != bytes.size())
        co_return PrintResult::failure(
            QStringLiteral("The printer connection refused the bytes: %1").arg(socket->errorString()));
    // The time-out covers each wait, not the whole job: at 5000 ms, a printer that takes some
    // bytes every 4 s keeps the loop going, and one wait without progress ends it.
    while (socket && socket->bytesToWrite() > 0) {
        const qint64 left = socket->bytesToWrite();
        co_await qCoro(socket.data()).waitForBytesWritten(timeout);
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            co_return PrintResult::failure(QStringLiteral("The printer closed the connection"));
        if (socket->bytesToWrite() == left)
            co_return PrintResult::failure(
                QStringLiteral("The printer took no bytes for %1 ms").arg(timeout.count()));
    }
    if (!socket) co_return PrintResult::failure(QStringLiteral("The print job ended"));
    co_return PrintResult::success();
}

QCoro::Task<> NetworkPrinter::disconnect(std::chrono::milliseconds delay) {
    QPointer<QTcpSocket> socket = socket_;
    if (!socket) co_return;
    if (delay.count() > 0) {
        co_await QCoro::sleepFor(delay);
    }
    if (!socket) co_return;
    // A connect made during the delay may have installed its own socket, which then stays current.
    if (socket_ == socket) socket_ = nullptr;
    // Bytes still buffered are written before the close; the abort below ends it by force when
    // that outlasts the 1000 ms wait.
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(socket.data()).waitForDisconnected(std::chrono::milliseconds(1000));
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
}
