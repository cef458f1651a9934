#include "app/start_application.h"

#include "app/qorvel_pos.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/store_startup.h"
#include "modules/sales/controllers/sale_steps.h"
#include "platform/file_lock.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

namespace {
constexpr const char* kAnotherTillRunningKey = "another_till_running_label";

bool isEnglish(const QString& locale) { return locale.section(QLatin1Char('_'), 0, 0) == QLatin1String("en"); }

// The lock of the store home this process runs on: held to the end of the
// process (a later start-up in the same process on another home moves it).
// The file stays in place, so no other till can ever lock a second file of
// that name.
std::unique_ptr<ExclusiveFileLock>& heldTillLock() {
    static std::unique_ptr<ExclusiveFileLock> held;
    return held;
}

// Makes this process the only till on the store home, before any box of it
// can be opened: two tills on one store would each believe what they last
// read of every box they share.
void lockStoreHome(const QString& home) {
    const QString path = tillLockPathIn(home);
    auto& held = heldTillLock();
    if (held && held->path() == path) return;
    held.reset();
    if (!QDir().mkpath(home)) throw std::runtime_error("cannot create the store folder " + home.toStdString());
    auto lock = std::make_unique<ExclusiveFileLock>(path);
    QString error;
    if (!lock->tryLock(&error)) {
        if (!lock->heldByAnother()) throw std::runtime_error(error.toStdString());
        const QString locale = AppLocale::deviceLocale();
        throw AnotherTillRunningError(anotherTillRunningText(locale), !isEnglish(locale));
    }
    held = std::move(lock);
}
} // namespace

QString storeHomeIn(const QString& documentsDir) {
    return QDir::toNativeSeparators(QDir(documentsDir).filePath(QStringLiteral("offline_database.crenn")));
}

QString tillLockPathIn(const QString& storeHome) {
    // Box files end in ".crenn", ".crennc" or ".lock": this name is no box's.
    return QDir(storeHome).filePath(QStringLiteral("till.instance"));
}

QString anotherTillRunningText(const QString& locale) {
    Translator translator;
    translator.setTables(Languages::keys());
    translator.setLocale(isEnglish(locale) ? QStringLiteral("en_EN") : QStringLiteral("ar_SA"));
    return translator.text(QString::fromLatin1(kAnotherTillRunningKey));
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

    // 4. The box store, for this till alone: its home is locked before any
    // box can open.
    step("box store");
    lockStoreHome(home);
    co_await startBoxStore(home);

    // 5. The core controller's first lookup starts its on-init routine, which
    // runs on by itself; every box record type is registered before any box
    // is opened or any screen exists.
    step("core controller");
    CommonController* common = Registry::instance().find<CommonController>();
    step("record adapters");
    co_await common->registerCrennAdapters();

    // 5b. Sale steps a killed run left half are taken back before any sale.
    step("sale recovery");
    co_await recoverSaleSteps();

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
