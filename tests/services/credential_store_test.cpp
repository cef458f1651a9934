/*
 * Checks where secrets end up and when a desktop keyring may hold them. The first tests write
 * through a credential store and read back, and one then searches the run's folders for the
 * secret's bytes. The keyring test starts a private D-Bus daemon for a case, puts a fake keyring
 * on it from a separate thread, and asks KeychainCredentialStore whether a usable keyring is
 * there. The bus has to be up before the fake connects to it, and the fake has to leave before the
 * bus ends, which the order of the local variables ensures.
 */
#include "common/services/shared_preferences.h"
#include "platform/credential_store.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Every file under the folders where the run keeps anything.
bool anyFileHolds(const QByteArray& needle) {
    // Some of these locations can lie inside others, such as an application's folder under the
    // generic one, so a file may be read twice; that costs time but does not change the answer.
    QStringList roots;
    for (auto loc : {QStandardPaths::GenericConfigLocation, QStandardPaths::AppConfigLocation,
                     QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
                     QStandardPaths::GenericCacheLocation, QStandardPaths::DocumentsLocation})
        roots << QStandardPaths::writableLocation(loc);
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Each file is read whole, so the needle cannot be missed by falling across two reads.
            // A file that cannot be opened counts as not holding it.
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
        }
    }
    return false;
}

TEST(CredentialStore, KeepsSecretsOutOfEveryFile) {
    QTemporaryDir dir;
    SettingsStore::useFile(dir.filePath("settings.ini"));
    // An ordinary setting serves as the control: finding "501" in the file later shows that
    // settings do reach the disk, so the missing tokens mean something.
    runTask(storeToSharedPreferrence("USERID", "501"));

    CredentialStore::setInstance(nullptr); // the store this run would choose
    CredentialStore& store = CredentialStore::instance();
    // Fresh random values mean that a hit in the file search can come from this run only, not from
    // something an earlier run left in the same folders.
    const QString access = "access-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString refresh = "refresh-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    runTask(store.write("ACCESSTOKEN", access));
    runTask(store.write("REFRESHTOKEN", refresh));
    EXPECT_EQ(runTask(store.read("ACCESSTOKEN")), access);
    EXPECT_EQ(runTask(store.read("REFRESHTOKEN")), refresh);
    // The file is read through a separate handle below, so pending settings must be on disk first;
    // otherwise the token checks could pass on an incomplete file.
    SettingsStore::instance().sync();

    QFile settings(dir.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    EXPECT_TRUE(stored.contains("501"));
    EXPECT_FALSE(stored.contains(access.toUtf8()));
    EXPECT_FALSE(anyFileHolds(access.toUtf8()));
    EXPECT_FALSE(anyFileHolds(refresh.toUtf8()));

    // The chosen store may outlast the process, so the test takes its own entries out again.
    runTask(store.remove("ACCESSTOKEN"));
    runTask(store.remove("REFRESHTOKEN"));
    EXPECT_FALSE(runTask(store.read("ACCESSTOKEN")).has_value());
    // Both choices are process-wide and would carry over into later tests. The settings also have
    // to leave the temporary file before dir deletes its folder.
    CredentialStore::setInstance(nullptr);
    SettingsStore::useFile(QString());
}

TEST(CredentialStore, MemoryStoreForgetsOnRemoval) {
    MemoryCredentialStore store;
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(runTask(store.read("pw:cashier1")).has_value());
    runTask(store.write("pw:cashier1", "secret"));
    EXPECT_EQ(runTask(store.read("pw:cashier1")), "secret");
    // A second write under the same key replaces the value rather than failing or keeping the
    // first.
    runTask(store.write("pw:cashier1", "other"));
    EXPECT_EQ(runTask(store.read("pw:cashier1")), "other");
    runTask(store.remove("pw:cashier1"));
    EXPECT_FALSE(runTask(store.read("pw:cashier1")).has_value());
}

} // namespace

namespace {

// A session bus of the test's own (dbus-daemon with a service folder of its
// own), ended by its process when the test ends.
class PrivateSessionBus {
public:
    // services: file name -> text of each service file the bus may start.
    explicit PrivateSessionBus(const QMap<QString, QString>& services = {}) {
        // Every early return in this constructor leaves address_ empty, which is how callers learn
        // that no bus is running.
        if (!dir_.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
        QDir(dir_.path()).mkpath(QStringLiteral("services"));
        for (auto it = services.cbegin(); it != services.cend(); ++it) {
            QFile file(dir_.filePath(QStringLiteral("services/") + it.key()));
            if (!file.open(QIODevice::WriteOnly)) return;
            file.write(it.value().toUtf8());
        }
        QFile config(dir_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return;
        // The single arg() fills both %1 markers, so the socket and the service folder stay inside
        // the temporary folder. The policy lets a connection own any name, which the fake keyring
        // needs to claim the well-known ones.
        config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                         .arg(dir_.path())
                         .toUtf8());
        // Closing flushes the buffered text; the daemon is another process and would otherwise
        // read an empty or partial file.
        config.close();
        // With --nofork the daemon stays the child that QProcess can end. Its socket name is made
        // up at start, so the address has to be read from its standard output.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                      QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(kWaitBoundMs)) return;
        QElapsedTimer waited;
        waited.start();
        // Waits for a complete line so the address is not cut short, and gives up when the daemon
        // exits or the time bound passes.
        while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running && waited.elapsed() < kWaitBoundMs)
            daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    // Asks the daemon to end and kills it only if it overstays the bound. The last wait collects
    // the process before the members, and with them the folder, are destroyed.
    ~PrivateSessionBus() {
        daemon_.terminate();
        if (!daemon_.waitForFinished(kWaitBoundMs)) daemon_.kill();
        daemon_.waitForFinished(kWaitBoundMs);
    }
    QString address() const { return address_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

// What a running keyring answers about itself: a Secret Service with its
// default collection (or none), locked or not, and a KDE wallet daemon with
// its network wallet open or closed.
struct KeyringLook {
    bool secretService = false;
    QString defaultCollection; // "/" for none
    bool locked = false;
    bool kdeWallet = false;
    bool walletOpen = false;
};

// Stands for the whole object tree with one handler that tells calls apart by member name, and for
// Get also by path. The interface and the property name are not looked at, so any property read on
// the default collection returns the locked flag. Returning false makes Qt answer with a D-Bus
// error.
class FakeKeyringObjects : public QDBusVirtualObject {
public:
    explicit FakeKeyringObjects(KeyringLook look) : look_(std::move(look)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QVariantList answer;
        const QString member = message.member();
        if (member == QLatin1String("ReadAlias"))
            answer << QVariant::fromValue(QDBusObjectPath(look_.defaultCollection));
        else if (member == QLatin1String("Get") && message.path() == look_.defaultCollection)
            answer << QVariant::fromValue(QDBusVariant(look_.locked));
        else if (member == QLatin1String("networkWallet"))
            answer << QStringLiteral("kdewallet");
        else if (member == QLatin1String("isOpen"))
            answer << look_.walletOpen;
        else
            return false;
        connection.send(message.createReply(answer));
        return true;
    }

private:
    KeyringLook look_;
};

// The keyring's objects on the bus, served from a thread of their own so a
// caller that blocks on the bus is answered.
class FakeKeyring {
public:
    // The objects are made without a parent because an object with one cannot be moved to another
    // thread. The thread must already run when the blocking call is made, or the call would wait
    // forever. Blocking also means the names are registered before the constructor returns.
    FakeKeyring(const QString& address, const KeyringLook& look) : objects_(new FakeKeyringObjects(look)) {
        thread_.start();
        objects_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            objects_,
            [this, address, look] {
                QDBusConnection bus = QDBusConnection::connectToBus(address, kName);
                // The objects are registered before the names, so a caller that sees a name on the
                // bus finds something behind it that answers.
                bus.registerVirtualObject(QStringLiteral("/"), objects_, QDBusConnection::SubPath);
                if (look.secretService) bus.registerService(QStringLiteral("org.freedesktop.secrets"));
                if (look.kdeWallet) bus.registerService(QStringLiteral("org.kde.kwalletd5"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~FakeKeyring() {
        // Disconnecting and deleting happen on the thread the objects live in, while its event
        // loop still runs; only then is the thread stopped, as a QThread must not be destroyed
        // while running.
        QMetaObject::invokeMethod(
            objects_, [this] {
                QDBusConnection::disconnectFromBus(kName);
                delete objects_;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

private:
    // One connection name is shared by all instances, so two fakes must not exist at the same
    // time.
    static inline const QString kName = QStringLiteral("fake-keyring");
    QThread thread_;
    FakeKeyringObjects* objects_;
};

} // namespace

// Only a keyring that runs and is open keeps the run's secrets: one the bus
// would start on demand, one without a default collection or locked, or a
// closed wallet would put a password dialog in front of the sign-in.
TEST(CredentialStore, OnlyARunningOpenKeyringIsUsed) {
    const struct {
        const char* name;
        KeyringLook look;
        bool used;
    } cases[] = {
        {"nothing on the bus", {}, false},
        {"open default collection", {.secretService = true, .defaultCollection = "/org/freedesktop/secrets/collection/login"}, true},
        {"no default collection", {.secretService = true, .defaultCollection = "/"}, false},
        {"locked default collection",
         {.secretService = true, .defaultCollection = "/org/freedesktop/secrets/collection/login", .locked = true}, false},
        {"open wallet", {.kdeWallet = true, .walletOpen = true}, true},
        {"closed wallet", {.kdeWallet = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateSessionBus bus;
        // The skip leaves the whole test, including the part after the loop, not just this case.
        if (bus.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
        FakeKeyring keyring(bus.address(), c.look);
        EXPECT_EQ(KeychainCredentialStore::keyringAvailableAt(bus.address()), c.used);
    }

    // Installed but not running: the bus would start it on the first call.
    // It is neither counted nor started.
    QTemporaryDir markers;
    ASSERT_TRUE(markers.isValid());
    // A service that gets started runs touch on this path, so the file's existence records any
    // attempt by the bus to launch one.
    const QString started = markers.filePath(QStringLiteral("started"));
    QMap<QString, QString> services;
    for (const QString& name : {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                QStringLiteral("org.kde.kwalletd6")})
        services.insert(name + QStringLiteral(".service"),
                        QStringLiteral("[D-BUS Service]\nName=%1\nExec=/usr/bin/touch %2\n").arg(name, started));
    PrivateSessionBus activatable(services);
    // Reaching this point means the loop already had a working daemon, so an empty address is a
    // failure here and not a reason to skip.
    ASSERT_FALSE(activatable.address().isEmpty());
    EXPECT_FALSE(KeychainCredentialStore::keyringAvailableAt(activatable.address()));
    EXPECT_FALSE(QFile::exists(started));
}
