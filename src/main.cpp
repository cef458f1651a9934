#include "app/qorvel_pos.h"
#include "app/start_application.h"
#include "common/services/installation_settings.h"
#include "platform/process_memory.h"
#include "platform/process_signals.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>

namespace {
// Tells the cashier that another till already runs on this user's store: on
// the console, and in a message box when there is a screen to show it on.
void refuseSecondTill(const AnotherTillRunningError& e) {
    std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QMessageBox box(QMessageBox::Warning, QString(), e.text(), QMessageBox::Ok);
    box.setLayoutDirection(e.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    box.exec();
}

// Runs the start-up; a failure ends the program before any window is shown.
QCoro::Task<> launch(std::unique_ptr<QorvelPos>* root, bool* failed) {
    try {
        root->reset(co_await startApplication());
        (*root)->showMaximized();
    } catch (const AnotherTillRunningError& e) {
        refuseSecondTill(e);
        *failed = true;
        QCoreApplication::exit(1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start-up failed: %s\n", e.what());
        *failed = true;
        QCoreApplication::exit(1);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Before any thread is started (the allocator fixes its heaps then).
    useOneAllocatorHeap();
    // Before anything can write a file: a size limit must fail a write, not end the till.
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    InstallationSettings::load();
    std::unique_ptr<QorvelPos> root;
    bool failed = false;
    auto started = launch(&root, &failed);
    if (failed) return 1;
    const int code = app.exec();
    return failed ? 1 : code;
}
