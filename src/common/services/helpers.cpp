/*
 * Small checks and conversions: VPN detection by network interface name, date reformatting between
 * ICU patterns, and mobile number validation.
 */
#include "common/services/helpers.h"

#include "platform/network_interfaces.h"
#include "utils/icu_date_format.h"

#include <QRegularExpression>

const QStringList& vpnInterfaceMarks() {
    static const QStringList marks = {QStringLiteral("tun"), QStringLiteral("ppp"), QStringLiteral("pptp"),
                                      QStringLiteral("tap")};
    return marks;
}

QCoro::Task<bool> isVpnActive() {
    const QStringList names = networkInterfaceNames();
    for (const QString& name : names) {
        for (const QString& mark : vpnInterfaceMarks()) {
            // A mark may stand anywhere in the name, but case counts: "tun0" matches, "TUN0" does
            // not.
            if (name.contains(mark, Qt::CaseSensitive)) co_return true;
        }
    }
    co_return false;
}

QString formatDate(const QString& dateText, const QString& sourcePattern, const QString& targetPattern) {
    // Only a null string stops here; an empty one goes on to the parser.
    if (dateText.isNull()) throw DateFormatError("formatDate: no date text");
    const auto moment = parseIcuDate(dateText, sourcePattern);
    if (!moment) throw DateFormatError("formatDate: \"" + dateText.toStdString() + "\" does not match \"" +
                                       sourcePattern.toStdString() + "\"");
    return formatIcuDate(*moment, targetPattern, QStringLiteral("en"));
}

bool isValidMobileNumber(const QString& text) {
    // Accepts 9876543210, 09876543210 and 919876543210, but no "+91". Unlike $, \z also refuses a
    // trailing newline.
    static const QRegularExpression indian(QStringLiteral("\\A(?:0|91)?[6-9][0-9]{9}\\z"));
    static const QRegularExpression saudi(QStringLiteral("\\A(?:0|\\+966|966)?5[0-9]{8}\\z"));
    return indian.match(text).hasMatch() || saudi.match(text).hasMatch();
}
