/*
 * Turns a saved printer record into an entry that can be edited, and checks an entry against the
 * rules and the printers already in the list. The checks read the text exactly as it stands, so an
 * entry that was typed in should go through normalised first. They stop at the first problem and
 * return it, or nothing when the entry passes; networkPrinterProblemKey turns the problem into a
 * translation key for the message.
 */
#include "modules/home/models/network_printer_entry.h"

#include "modules/printer/model/printer_model.h"
#include "platform/escpos/network_printer.h"

#include <QHostAddress>

namespace {

// Works on its own copy. The Arabic-Indic three (U+0663) has the digit value 3 and becomes "3";
// ASCII characters and anything that is not a digit, such as the dots of an address, stay.
QString latinDigits(QString text) {
    for (QChar& c : text) {
        const int digit = c.digitValue();
        if (digit >= 0 && c.unicode() > 0x7f) c = QChar(u'0' + digit);
    }
    return text;
}

// A record's kitchen groups; a record without them has none.
QStringList groupsOf(const Json& record) {
    QStringList ids;
    const auto it = record.find("categoryids");
    if (it == record.end() || !it->is_array()) return ids;
    // Ids that are not strings are skipped, not converted: ["3", 7] gives only "3".
    for (const Json& id : *it)
        if (id.is_string()) ids << wire::toQString(id.get<std::string>());
    return ids;
}

} // namespace

// A record that is not an object gives a default entry, not an error. Address and port are taken
// as text without being checked, so an entry read here can still fail the checks below.
NetworkPrinterEntry NetworkPrinterEntry::fromRecord(const Json& record) {
    NetworkPrinterEntry entry;
    if (!record.is_object()) return entry;
    entry.name = printer_list::text(record, "printerName");
    entry.address = printer_list::address(record);
    entry.port = printer_list::port(record);
    entry.paperWidth = printer_list::paperWidthText(record);
    entry.isDefault = printer_list::text(record, "defaultFlag") == QLatin1String("Y");
    entry.categoryIds = groupsOf(record);
    return entry;
}

// The name is only trimmed and keeps its digits as typed; in the address and port they become
// Latin, so a port typed as U+0669 U+0661 U+0660 U+0660 ends as "9100".
NetworkPrinterEntry NetworkPrinterEntry::normalised() const {
    NetworkPrinterEntry out = *this;
    out.name = name.trimmed();
    out.address = latinDigits(address.trimmed());
    out.port = latinDigits(port.trimmed());
    return out;
}

QString networkPrinterProblemKey(NetworkPrinterProblem problem) {
    switch (problem) {
    case NetworkPrinterProblem::NameMissing: return QStringLiteral("printer_name_required_label");
    case NetworkPrinterProblem::AddressNotValid: return QStringLiteral("printer_ip_not_valid_label");
    case NetworkPrinterProblem::PortNotValid: return QStringLiteral("printer_port_not_valid_label");
    case NetworkPrinterProblem::AlreadySaved: return QStringLiteral("printer_already_saved_label");
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new problem lacks its case.
    return QStringLiteral("failed_label");
}

std::optional<NetworkPrinterProblem> checkNetworkAddress(const NetworkPrinterEntry& entry) {
    // One printer's address: no host name (the till would look it up at every
    // print), no wildcard, broadcast or multicast address.
    QHostAddress host;
    const bool parsed = !entry.address.isEmpty() && host.setAddress(entry.address);
    const bool oneHost = parsed && !host.isNull() && !host.isBroadcast() && !host.isMulticast() &&
                         host != QHostAddress(QHostAddress::AnyIPv4) && host != QHostAddress(QHostAddress::AnyIPv6) &&
                         (host.protocol() == QAbstractSocket::IPv4Protocol ||
                          host.protocol() == QAbstractSocket::IPv6Protocol);
    // An IPv4 address only in its four dotted numbers ("10.1" parses too).
    if (!oneHost || (host.protocol() == QAbstractSocket::IPv4Protocol && entry.address.count(u'.') != 3))
        return NetworkPrinterProblem::AddressNotValid;
    if (!NetworkPrinter::portNumber(entry.port)) return NetworkPrinterProblem::PortNotValid;
    return std::nullopt;
}

// Problems are reported in a fixed order: name, address, port, then duplicate. editing is the
// index in list of the record being changed; it is skipped, or saving it unchanged would clash
// with itself.
std::optional<NetworkPrinterProblem> checkNetworkPrinter(const NetworkPrinterEntry& entry, const Json& list,
                                                         std::optional<int> editing) {
    if (entry.name.isEmpty()) return NetworkPrinterProblem::NameMissing;
    if (const auto problem = checkNetworkAddress(entry)) return problem;
    // The dereference relies on checkNetworkAddress having returned already for a port without a
    // number, so it must stay below that check.
    const quint16 port = *NetworkPrinter::portNumber(entry.port);
    const QHostAddress host(entry.address);
    // A list that is not an array counts as empty, so nothing can be a duplicate.
    if (!list.is_array()) return std::nullopt;
    for (int i = 0; i < int(list.size()); ++i) {
        if (editing && *editing == i) continue;
        const Json& record = list[size_t(i)];
        if (printer_list::type(record) != QLatin1String("NP")) continue;
        const std::optional<quint16> theirPort = NetworkPrinter::portNumber(printer_list::port(record));
        if (theirPort == port && QHostAddress(printer_list::address(record)).isEqual(host))
            return NetworkPrinterProblem::AlreadySaved;
    }
    return std::nullopt;
}
