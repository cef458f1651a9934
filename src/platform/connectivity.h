#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class QNetworkInformation;

// A kind of network connection, as the connectivity watch reports it.
enum class ConnectivityKind { None, Wifi, Mobile, Ethernet, Bluetooth, Vpn, Other };

QString connectivityKindName(ConnectivityKind kind);

// The platform's network availability: the kinds of connection now available
// (best first; {None} when there is none) and a signal for every change.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connectivity() override;

    virtual QList<ConnectivityKind> current() const = 0;
    // Whether any connection (other than none) is available now.
    bool isConnected() const;

    // The connectivity the application uses; the system one unless a test set
    // another. The system one is made at the first call.
    static Connectivity* instance();
    static void setInstance(Connectivity* connectivity);

signals:
    void changed(const QList<ConnectivityKind>& kinds);
};

// The system's connectivity: QNetworkInformation where a backend reports
// reachability, else a poll of the network interfaces.
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr, int pollMs = 3000);

    QList<ConnectivityKind> current() const override { return current_; }
    bool usesNetworkInformation() const { return info_ != nullptr; }

    // The kinds the network interfaces offer now (up, running, not loopback,
    // with an address), best first.
    static QList<ConnectivityKind> fromInterfaces();

private:
    void readInformation();
    void poll();
    void setCurrent(const QList<ConnectivityKind>& kinds);

    QNetworkInformation* info_ = nullptr;
    QTimer pollTimer_;
    QList<ConnectivityKind> current_;
};

// A connectivity that a test drives: set() changes the state and reports it.
class ManualConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit ManualConnectivity(QList<ConnectivityKind> initial = {ConnectivityKind::Wifi},
                                QObject* parent = nullptr)
        : Connectivity(parent), current_(std::move(initial)) {}

    QList<ConnectivityKind> current() const override { return current_; }
    void set(const QList<ConnectivityKind>& kinds) {
        current_ = kinds;
        emit changed(kinds);
    }

private:
    QList<ConnectivityKind> current_;
};
