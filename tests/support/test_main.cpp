#include <QApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Qt's test mode keeps settings and standard folders under $HOME/.qttest,
// named after the program: two copies of one test program running at once
// (two runs of the suite, two checkouts on one machine) would read and write
// each other's. Each program gets a home of its own for its run, removed when
// it ends. The programs a test starts inherit it, so a till a test kills and
// starts again finds what it kept. Only Qt's folders move: the caches of the
// system's libraries (the media plugins' registry, fonts) stay in the user's
// own cache folder, so no program builds them again.
void takeHomeOfItsOwn(std::optional<QTemporaryDir>& home) {
    constexpr const char* kMarker = "TILL_TEST_HOME";
    if (!qEnvironmentVariableIsEmpty(kMarker)) return; // started by a test: its parent's home
    home.emplace(QDir::tempPath() + QStringLiteral("/till-test-home-XXXXXX"));
    if (!home->isValid()) return;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::homePath() + QStringLiteral("/.cache")));
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv(kMarker, QFile::encodeName(home->path()));
}

// Called last as the application ends, while it is still whole: a network
// manager still held by it would stop its thread only once the application
// has cleared its own state, a race the process can lose on its way out.
void checkNoNetworkManagerOutlivesTheApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const auto left = app->findChildren<QNetworkAccessManager*>();
    if (left.isEmpty()) return;
    std::fprintf(stderr, "%d network access manager(s) left to the application's end\n", int(left.size()));
    std::fflush(stderr);
    std::_Exit(3);
}
} // namespace

// Every test program runs with a Qt application (offscreen) and with Qt's
// test mode, so settings and standard folders never touch the user's own.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QTemporaryDir> home;
    takeHomeOfItsOwn(home);
    QStandardPaths::setTestModeEnabled(true);
    // The in-app web view shares the window's graphics context: set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Post routines run last-added first: this one after the till's own.
    qAddPostRoutine(checkNoNetworkManagerOutlivesTheApplication);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
