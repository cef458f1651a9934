#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// A network ESC/POS printer for tests: a TCP server on a free loopback port
// that keeps the bytes of each connection and when the till closed it. It can
// take jobs, refuse connections, stay silent (no connection is ever
// completed, as with a printer switched off behind a switch), or take
// connections and then read nothing (a jammed printer).
class EscPosPrinterDouble : public QObject {
    Q_OBJECT
public:
    enum class Mode { Accept, Refuse, Silent, Stalled };

    struct Connection {
        QByteArray bytes;
        qint64 openedMs = -1; // on the double's clock
        qint64 lastByteMs = -1;
        qint64 closedMs = -1; // -1 while open
        bool isClosed() const { return closedMs >= 0; }
    };

    explicit EscPosPrinterDouble(QObject* parent = nullptr);
    ~EscPosPrinterDouble() override;

    bool start();
    quint16 port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // Refuse stops listening (a connection attempt fails at once); Silent
    // listens but lets no connection complete; Stalled completes connections
    // and never reads from them. Connections already made stay.
    bool setMode(Mode mode);
    Mode mode() const { return mode_; }

    const QList<Connection>& connections() const { return connections_; }
    // Milliseconds since the double started.
    qint64 now() const { return clock_.elapsed(); }

signals:
    void connectionClosed(int index);

private:
    void onConnection();
    bool listen();
    void fillBacklog();
    void dropFillers();

    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
    Mode mode_ = Mode::Accept;
    QElapsedTimer clock_;
    QList<Connection> connections_;
    QList<QTcpSocket*> fillers_;
};
