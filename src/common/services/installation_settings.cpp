#include "common/services/installation_settings.h"

#include <QSettings>

InstallationSettings& InstallationSettings::instance() {
    static InstallationSettings settings;
    return settings;
}

QString InstallationSettings::filePath() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"), QStringLiteral("installation"));
    return s.fileName();
}

void InstallationSettings::load() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("till"), QStringLiteral("installation"));
    auto& i = instance();
    i.baseUrl = s.value(QStringLiteral("baseUrl"), i.baseUrl).toString();
    i.socketUrl = s.value(QStringLiteral("socketUrl"), i.socketUrl).toString();
    i.defaultPictureUrl = s.value(QStringLiteral("defaultPictureUrl"), i.defaultPictureUrl).toString();
    i.supportChatUrl = s.value(QStringLiteral("supportChatUrl"), i.supportChatUrl).toString();
}
