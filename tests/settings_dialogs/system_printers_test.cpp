#include "settings_dialogs/settings_fixture.h"
#include "support/print_daemon.h"

#include <QStandardPaths>


// Discovery against the system's printing service itself: its two queues,
// one of them already stored.
TEST_F(SettingsTest, DiscoveryListsTheQueuesOfThePrintService) {
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin"});
    if (program.isEmpty()) GTEST_SKIP() << "no print daemon installed (scripts/setup installs cups-daemon)";
    PrintDaemon daemon;
    ASSERT_TRUE(daemon.start(program)) << daemon.log().toStdString();
    // The printing library reads its server once per process: this test is
    // the only one here that reaches the real service.
    qputenv("CUPS_SERVER", daemon.socket().toLocal8Bit());
    HomeController::setSystemPrinterSource({});
    storeList(Json::array({record("Office_PDF", "Y")}));
    runTask(home->getSavedPrinters());
    QStringList shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            runTask(home->discoverWindowsMacPrinters());
            shown.clear();
            for (const PrinterModel& p : home->discoveredPrinters)
                shown << (p.printerName + (p.isSelected ? "*" : ""));
            shown.sort();
            return shown.size() == 2;
        }))
        << daemon.log().toStdString();
    EXPECT_EQ(shown, QStringList({"Kitchen_PDF", "Office_PDF*"}));
    for (const PrinterModel& p : home->discoveredPrinters)
        EXPECT_EQ(p.printerType, QStringLiteral("WMP"));
}
