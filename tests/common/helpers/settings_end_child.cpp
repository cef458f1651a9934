// A program that links the till and ends with a settings write still held by
// the store's writer, its application made in one of the ways the programs of
// the project make theirs:
//
//   settings_end_child <app-first|store-first|local-app> <settings file> <value>
//   settings_end_child lock-and-die <lock file>
//
// app-first: the application is a static made before the store (as a fuzz
// replay makes it); store-first: the store is used before a static
// application is made; local-app: the application lives in main. The value is
// written under "END" last; the program's end must leave it in the file and
// end cleanly (exit code 0). lock-and-die takes the lock a settings write
// takes and ends at once, as a killed writer does, leaving the lock behind.

#include "common/services/shared_preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <cstdlib>
#include <cstring>

namespace {

QString endChildPath;
QString endChildValue;
QSemaphore endChildWriterHeld;

bool endChildFileHoldsValue() {
    QFile file(endChildPath);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(("END=" + endChildValue).toUtf8());
}

// The writer waits before its write until the value is in the file (written
// by the program's end, not by the writer) or a long bound has passed: the
// program ends while the write is still pending and the writer still waits.
void holdTheWriter() {
    SettingsStore::setBeforeWriteForTests([] {
        endChildWriterHeld.release();
        QElapsedTimer waited;
        waited.start();
        while (!endChildFileHoldsValue() && waited.elapsed() < 20000) QThread::msleep(2);
    });
}

void writeLastAndEnd() {
    holdTheWriter();
    SettingsStore::instance().setString(QStringLiteral("END"), endChildValue);
    endChildWriterHeld.acquire();
}

QApplication& staticApplication(int& argc, char** argv) {
    static QApplication app(argc, argv);
    return app;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "lock-and-die") == 0) {
        QCoreApplication app(argc, argv);
        QLockFile lock(QString::fromLocal8Bit(argv[2]));
        if (!lock.tryLock()) return 3;
        std::_Exit(0); // no destructor runs: the lock stays behind
    }
    if (argc != 4) return 2;
    const char* mode = argv[1];
    endChildPath = QString::fromLocal8Bit(argv[2]);
    endChildValue = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(mode, "app-first") == 0) {
        staticApplication(argc, argv);
        SettingsStore::useFile(endChildPath);
        SettingsStore::instance().setString(QStringLiteral("BEFORE"), endChildValue);
        writeLastAndEnd();
        return 0;
    }
    if (std::strcmp(mode, "store-first") == 0) {
        SettingsStore::useFile(endChildPath);
        SettingsStore::instance().setString(QStringLiteral("BEFORE"), endChildValue); // no application yet
        staticApplication(argc, argv);
        writeLastAndEnd();
        return 0;
    }
    if (std::strcmp(mode, "local-app") == 0) {
        QApplication app(argc, argv);
        SettingsStore::useFile(endChildPath);
        writeLastAndEnd();
        return 0;
    }
    return 2;
}
