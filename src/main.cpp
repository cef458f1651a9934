#include "app/qorvel_pos.h"
#include "app/start_application.h"
#include "common/services/installation_settings.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {
// Runs the start-up; a failure ends the program before any window is shown.
QCoro::Task<> launch(std::unique_ptr<QorvelPos>* root, bool* failed) {
    try {
        root->reset(co_await startApplication());
        (*root)->showMaximized();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start-up failed: %s\n", e.what());
        *failed = true;
        QCoreApplication::exit(1);
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallationSettings::load();
    std::unique_ptr<QorvelPos> root;
    bool failed = false;
    auto started = launch(&root, &failed);
    if (failed) return 1;
    const int code = app.exec();
    return failed ? 1 : code;
}
