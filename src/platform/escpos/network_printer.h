#pragma once

#include "platform/escpos/escpos_generator.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <qcorotask.h>

class QTcpSocket;

// The outcome of a step of a network print job: never an exception.
struct PrintResult {
    // Why a job failed, as the cashier is told it.
    enum class Failure { None, Refused, Unreachable, NotTaken };
    bool ok = false;
    QString error; // for the console; empty when ok
    Failure kind = Failure::None;

    static PrintResult success() { return {true, {}, Failure::None}; }
    static PrintResult failure(QString why, Failure kind = Failure::NotTaken) {
        return {false, std::move(why), kind};
    }
};

// One print job to an ESC/POS printer on the network: its own TCP
// connection, opened by connect, written by send and closed by disconnect.
// Jobs never share a connection, so overlapping jobs never mix their bytes.
class NetworkPrinter : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};

    explicit NetworkPrinter(PaperSize paper = PaperSize::mm80,
                            CapabilityProfile profile = CapabilityProfile::defaultProfile(),
                            QObject* parent = nullptr);
    ~NetworkPrinter() override;

    // A port text of the printer records: a number from 1 to 65535, else none.
    static std::optional<quint16> portNumber(const QString& text);

    const EscPosGenerator& generator() const { return generator_; }

    // Connects to host at port (a text, as the printer records keep it) and
    // sends the reset command. A port that is not a number from 1 to 65535
    // fails at once, without a connection attempt.
    QCoro::Task<PrintResult> connect(QString host, QString port,
                                     std::chrono::milliseconds timeout = kConnectTimeout);
    QCoro::Task<PrintResult> connect(QString host, quint16 port,
                                     std::chrono::milliseconds timeout = kConnectTimeout);
    bool isConnected() const;
    // Hands the bytes to the connection and waits until they have left it
    // (a printer that stops reading fails after the timeout).
    QCoro::Task<PrintResult> send(QByteArray bytes, std::chrono::milliseconds timeout = kConnectTimeout);
    // Closes the connection after the delay; completes when it is closed.
    QCoro::Task<> disconnect(std::chrono::milliseconds delay = std::chrono::milliseconds(0));

private:
    void dropSocket();

    EscPosGenerator generator_;
    QPointer<QTcpSocket> socket_;
};
