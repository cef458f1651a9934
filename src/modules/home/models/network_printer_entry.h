#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <QStringList>
#include <optional>

// A network ESC/POS printer as the cashier enters it: its name, its IP
// address and TCP port, its paper, whether receipts go to it (the default
// printer) and the item groups whose kitchen tickets it prints.
struct NetworkPrinterEntry {
    static constexpr int kNameLength = 40;
    static inline const QString kDefaultPort = QStringLiteral("9100");

    QString name;
    QString address;
    QString port = kDefaultPort;
    // "370", "340" or "240".
    QString paperWidth = QStringLiteral("370");
    bool isDefault = false;
    QStringList categoryIds;

    // The entry of a stored record.
    static NetworkPrinterEntry fromRecord(const Json& record);
    // The fields as they are stored: trimmed, digits made Latin (an Arabic
    // keyboard types Arabic-Indic ones).
    NetworkPrinterEntry normalised() const;
};

// What keeps an entry from being saved, in the order the fields are checked.
enum class NetworkPrinterProblem {
    NameMissing,
    AddressNotValid, // not an IPv4 or IPv6 address of one printer
    PortNotValid,    // not a number from 1 to 65535
    AlreadySaved,    // another saved network printer has this address and port
};

// The translation key of the message for a problem.
QString networkPrinterProblemKey(NetworkPrinterProblem problem);

// The first problem of a normalised entry against the saved list, none when
// it can be saved. editing is the position of the record being changed (it
// does not collide with itself).
std::optional<NetworkPrinterProblem> checkNetworkPrinter(const NetworkPrinterEntry& entry, const Json& list,
                                                         std::optional<int> editing = std::nullopt);
// The address and port fields alone (what a test print needs).
std::optional<NetworkPrinterProblem> checkNetworkAddress(const NetworkPrinterEntry& entry);
