#include "platform/network_interfaces.h"

#include <QNetworkInterface>

namespace {
std::function<QStringList()>& source() {
    static std::function<QStringList()> s;
    return s;
}
} // namespace

QStringList networkInterfaceNames() {
    if (source()) return source()();
    QStringList names;
    // The human-readable name: on Windows the internal names of the system's
    // own tunnel adapters ("tunnel_32512") would look like a VPN.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) names << i.humanReadableName();
    return names;
}

void setNetworkInterfaceNamesSource(std::function<QStringList()> s) { source() = std::move(s); }
