#include "app/start_application.h"

#include "app/qorvel_pos.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/store_startup.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <stdexcept>

QString storeHomeIn(const QString& documentsDir) {
    return QDir::toNativeSeparators(QDir(documentsDir).filePath(QStringLiteral("offline_database.crenn")));
}

QCoro::Task<QorvelPos*> startApplication(StartOptions options) {
    auto step = [&](const char* name) {
        if (options.onStep) options.onStep(QString::fromLatin1(name));
    };

    // 1. The view layer: nothing that talks to the platform runs before it.
    step("view");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("start-up needs the application object first");

    // 2. The core controller, made at its first lookup; not re-created.
    step("register core controller");
    Registry::instance().lazyPut<CommonController>();

    // 3. The documents folder and the store's home in it.
    step("documents folder");
    QString documents = options.documentsDir;
    if (documents.isEmpty()) documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) throw std::runtime_error("the user's documents folder is unknown");
    const QString home = storeHomeIn(QDir(documents).absolutePath());

    // 4. The box store.
    step("box store");
    co_await startBoxStore(home);

    // 5. The core controller's first lookup starts its on-init routine, which
    // runs on by itself; every box record type is registered before any box
    // is opened or any screen exists.
    step("core controller");
    CommonController* common = Registry::instance().find<CommonController>();
    step("record adapters");
    co_await common->registerCrennAdapters();

    // 6. The root application.
    step("root");
    QSize size = options.windowSize;
    if (size.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        size = screen ? screen->availableSize() : QSize(1280, 800);
    }
    auto* root = new QorvelPos(size);
    step("form factor");
    co_await root->onInit();
    step("initial route");
    root->openInitialRoute();

    // 7. The status-bar colour 0xD9050C40 applies only where the platform has
    // a status bar; a desktop window has none.
    co_return root;
}
