/*
 * Reports which kinds of network connection are available, best first, and signals when that list
 * changes. The system watch settles on its source once, when it is built: the Qt network
 * information backend if that can tell reachability, otherwise a timer that polls the interfaces.
 * Both routes end in setCurrent, which stores a reading and emits changed only when it differs
 * from the last one. Callers reach the watch through instance(), where an object given to
 * setInstance takes precedence over the system watch.
 */
#include "platform/connectivity.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>
#include <algorithm>

namespace {
// Not owned: whoever calls setInstance keeps the object alive. Null means the system watch is
// used.
Connectivity* chosen = nullptr;
// The system watch lives with the application object.
QPointer<SystemConnectivity>& systemSlot() {
    // The application object deletes the watch as its child; the QPointer then reads null instead
    // of dangling, and instance() would make a new one.
    static QPointer<SystemConnectivity> system;
    return system;
}

// Order of preference of the kinds of one reading: a physical link first, so
// that a VPN over ethernet still reads as ethernet.
int rank(ConnectivityKind kind) {
    switch (kind) {
    case ConnectivityKind::Wifi:
        return 0;
    case ConnectivityKind::Ethernet:
        return 1;
    case ConnectivityKind::Mobile:
        return 2;
    case ConnectivityKind::Bluetooth:
        return 3;
    case ConnectivityKind::Vpn:
        return 4;
    case ConnectivityKind::Other:
        return 5;
    case ConnectivityKind::None:
        return 6;
    }
    return 6;
}

// The name counts only for a Virtual interface: "wg0" gives Vpn, "veth0" gives Other. No type maps
// to Bluetooth, so that kind can come from the information backend only.
ConnectivityKind kindOf(QNetworkInterface::InterfaceType type, const QString& name) {
    switch (type) {
    case QNetworkInterface::Ethernet:
        return ConnectivityKind::Ethernet;
    case QNetworkInterface::Wifi:
    case QNetworkInterface::Ieee80216:
        return ConnectivityKind::Wifi;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ppp:
        return ConnectivityKind::Mobile;
    case QNetworkInterface::Ieee1394:
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN:
    case QNetworkInterface::CanBus:
        return ConnectivityKind::Other;
    case QNetworkInterface::Virtual:
        if (name.startsWith(QLatin1String("tun")) || name.startsWith(QLatin1String("tap")) ||
            name.startsWith(QLatin1String("wg")) || name.startsWith(QLatin1String("utun")))
            return ConnectivityKind::Vpn;
        return ConnectivityKind::Other;
    default:
        return ConnectivityKind::Other;
    }
}
} // namespace

QString connectivityKindName(ConnectivityKind kind) {
    switch (kind) {
    case ConnectivityKind::None:
        return QStringLiteral("none");
    case ConnectivityKind::Wifi:
        return QStringLiteral("wifi");
    case ConnectivityKind::Mobile:
        return QStringLiteral("mobile");
    case ConnectivityKind::Ethernet:
        return QStringLiteral("ethernet");
    case ConnectivityKind::Bluetooth:
        return QStringLiteral("bluetooth");
    case ConnectivityKind::Vpn:
        return QStringLiteral("vpn");
    case ConnectivityKind::Other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

Connectivity::~Connectivity() {
    // Without this, instance() would keep returning a destroyed object; now it falls back to the
    // system watch.
    if (chosen == this) chosen = nullptr;
}

bool Connectivity::isConnected() const {
    const auto kinds = current();
    // Looking at the first kind is enough, as None ranks last and fromInterfaces adds it only to
    // an empty list.
    return !kinds.isEmpty() && kinds.first() != ConnectivityKind::None;
}

Connectivity* Connectivity::instance() {
    if (chosen) return chosen;
    if (!systemSlot()) systemSlot() = new SystemConnectivity(QCoreApplication::instance());
    return systemSlot().data();
}

void Connectivity::setInstance(Connectivity* connectivity) {
    chosen = connectivity;
}

SystemConnectivity::SystemConnectivity(QObject* parent, int pollMs) : Connectivity(parent) {
    if (QNetworkInformation::loadDefaultBackend()) {
        auto* info = QNetworkInformation::instance();
        // A backend that cannot tell reachability (no network service on the
        // bus) is no better than guessing; the interfaces are asked instead.
        if (info && info->supports(QNetworkInformation::Feature::Reachability) &&
            info->reachability() != QNetworkInformation::Reachability::Unknown)
            info_ = info;
    }
    if (info_) {
        connect(info_, &QNetworkInformation::reachabilityChanged, this, [this] { readInformation(); });
        // The medium can change while reachability stays the same, as from cable to wifi, so both
        // signals are needed.
        connect(info_, &QNetworkInformation::transportMediumChanged, this, [this] { readInformation(); });
        readInformation();
        return;
    }
    // Assigned directly, so current() has an answer before the first timeout.
    current_ = fromInterfaces();
    pollTimer_.setInterval(pollMs);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { poll(); });
    pollTimer_.start();
}

void SystemConnectivity::readInformation() {
    using R = QNetworkInformation::Reachability;
    const R reach = info_->reachability();
    if (reach == R::Disconnected) {
        setCurrent({ConnectivityKind::None});
        return;
    }
    if (reach == R::Unknown) {
        setCurrent(fromInterfaces());
        return;
    }
    // Stays Other when neither the backend nor the interfaces name a kind: the backend has ruled
    // out Disconnected, so None would be wrong here.
    ConnectivityKind kind = ConnectivityKind::Other;
    switch (info_->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        kind = ConnectivityKind::Ethernet;
        break;
    case QNetworkInformation::TransportMedium::WiFi:
        kind = ConnectivityKind::Wifi;
        break;
    case QNetworkInformation::TransportMedium::Cellular:
        kind = ConnectivityKind::Mobile;
        break;
    case QNetworkInformation::TransportMedium::Bluetooth:
        kind = ConnectivityKind::Bluetooth;
        break;
    default: {
        // The backend knows we are reachable but not how: the interfaces say.
        const auto kinds = fromInterfaces();
        if (!kinds.isEmpty() && kinds.first() != ConnectivityKind::None) kind = kinds.first();
    }
    }
    setCurrent({kind});
}

void SystemConnectivity::poll() {
    setCurrent(fromInterfaces());
}

void SystemConnectivity::setCurrent(const QList<ConnectivityKind>& kinds) {
    // The comparison minds order, which fromInterfaces keeps steady by sorting; a poll that finds
    // nothing new emits nothing.
    if (kinds == current_) return;
    // Stored before the signal, so a slot that calls current() sees the new kinds.
    current_ = kinds;
    emit changed(kinds);
}

QList<ConnectivityKind> SystemConnectivity::fromInterfaces() {
    QList<ConnectivityKind> kinds;
    for (const auto& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)) continue;
        if (flags & QNetworkInterface::IsLoopBack) continue;
        if (iface.addressEntries().isEmpty()) continue;
        const ConnectivityKind kind = kindOf(iface.type(), iface.name());
        // Each kind is listed once. A Virtual "tun0" followed by two Ethernet interfaces gives
        // {Vpn, Ethernet}, which the sort turns into {Ethernet, Vpn}.
        if (!kinds.contains(kind)) kinds << kind;
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](auto a, auto b) { return rank(a) < rank(b); });
    // Keeps the result from ever being empty, so callers may take first().
    if (kinds.isEmpty()) kinds << ConnectivityKind::None;
    return kinds;
}
