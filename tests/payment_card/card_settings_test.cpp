/*
 * Checks how the installation settings load the card agent's port and fingerprint from an INI file
 * in a temporary folder. The settings object is shared by the whole process, so the test starts it
 * from defaults and puts the saved copy back at the end.
 */
#include "common/services/installation_settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CardAgentSettings, PortAndFingerprintAreInstallationSettingsWithPortSevenThousandByDefault) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    InstallationSettings& settings = InstallationSettings::instance();
    const InstallationSettings saved = settings;
    settings = InstallationSettings();
    EXPECT_EQ(settings.cardAgentPort, 7000);
    EXPECT_TRUE(settings.cardAgentCertSha256.isEmpty());

    InstallationSettings::load();
    EXPECT_EQ(settings.cardAgentPort, 7000);

    // The order of the rows matters: a port that can't be used leaves the last good one in place.
    // "7443" is read first, so "abc", "70000" (above 65535) and "0" all still give 7443, until
    // "7001" replaces it.
    struct Case {
        const char* port;
        int read;
    } cases[] = {{"7443", 7443}, {"abc", 7443}, {"70000", 7443}, {"0", 7443}, {"7001", 7001}};
    for (const Case& c : cases) {
        {
            QSettings file(InstallationSettings::filePath(), QSettings::IniFormat);
            file.setValue(QStringLiteral("cardAgentPort"), QString::fromLatin1(c.port));
            file.setValue(QStringLiteral("cardAgentCertSha256"), QStringLiteral("AB:CD"));
        }
        InstallationSettings::load();
        EXPECT_EQ(settings.cardAgentPort, c.read) << c.port;
        EXPECT_EQ(settings.cardAgentCertSha256, "AB:CD");
    }
    settings = saved;
}
