#pragma once

#include <QStringList>
#include <functional>

// The names of this PC's network interfaces as the user sees them
// ("Ethernet", "Wi-Fi", "tun0"). Tests install their own list.
QStringList networkInterfaceNames();
// An empty function restores the system's list.
void setNetworkInterfaceNamesSource(std::function<QStringList()> source);
