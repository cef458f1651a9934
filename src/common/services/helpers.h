#pragma once

#include <QString>
#include <QStringList>
#include <qcorotask.h>
#include <stdexcept>

// Parts of an interface name that mark a VPN tunnel (plain, case-sensitive
// substrings).
const QStringList& vpnInterfaceMarks();

// True when any network interface of this PC looks like a VPN tunnel; false
// when there is no interface at all.
QCoro::Task<bool> isVpnActive();

// A date text that does not match its pattern.
class DateFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads dateText with the source pattern and writes the same moment with the
// target pattern (ICU patterns, English names). DateFormatError when the text
// is null or does not match.
QString formatDate(const QString& dateText, const QString& sourcePattern, const QString& targetPattern);

// Mobile numbers the till accepts: ten digits beginning with 6 to 9, the same
// with a leading "0" or "91", and Saudi mobile numbers (05XXXXXXXX,
// 5XXXXXXXX, 9665XXXXXXXX, +9665XXXXXXXX). ASCII digits only.
bool isValidMobileNumber(const QString& text);
