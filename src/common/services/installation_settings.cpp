/*
 * Fills one process-wide settings object from an INI file in the user's scope. Each read passes
 * the field's present value as the fallback, which is how a key absent from the file leaves its
 * field alone, even when load() runs again.
 */
#include "common/services/installation_settings.h"

#include <QDebug>
#include <QSettings>

InstallationSettings& InstallationSettings::instance() {
    static InstallationSettings settings;
    return settings;
}

QString InstallationSettings::filePath() {
    // Built only to ask for its path; the arguments must match those in load(), or the path given
    // would not be the file read.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"), QStringLiteral("installation"));
    return s.fileName();
}

void InstallationSettings::load() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"), QStringLiteral("installation"));
    auto& i = instance();
    i.baseUrl = s.value(QStringLiteral("baseUrl"), i.baseUrl).toString();
    i.socketUrl = s.value(QStringLiteral("socketUrl"), i.socketUrl).toString();
    i.defaultPictureUrl = s.value(QStringLiteral("defaultPictureUrl"), i.defaultPictureUrl).toString();
    i.draftFontStylesheetUrl =
        s.value(QStringLiteral("draftFontStylesheetUrl"), i.draftFontStylesheetUrl).toString();
    i.supportChatUrl = s.value(QStringLiteral("supportChatUrl"), i.supportChatUrl).toString();
    i.defaultLogoUrl = s.value(QStringLiteral("defaultLogoUrl"), i.defaultLogoUrl).toString();
    bool portRead = false;
    const int port = s.value(QStringLiteral("cardAgentPort"), i.cardAgentPort).toInt(&portRead);
    // "abc" fails to parse and "70000" parses but is out of range; both keep the earlier port. A
    // missing key yields the current port, so it passes without a warning.
    if (portRead && port > 0 && port <= 65535) i.cardAgentPort = port;
    else qWarning("Installation settings: cardAgentPort is not a port number; %d is kept", i.cardAgentPort);
    i.cardAgentCertSha256 = s.value(QStringLiteral("cardAgentCertSha256"), i.cardAgentCertSha256).toString();
}
