#include "platform/credential_store.h"

#include <QDebug>
#include <QPointer>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#define TILL_KEYRING_OVER_DBUS 1
#endif

namespace {
std::unique_ptr<CredentialStore>& slot() {
    static std::unique_ptr<CredentialStore> store;
    return store;
}

// Runs a keychain job to its end; the job is deleted afterwards.
template <typename JobT> QCoro::Task<QKeychain::Error> runJob(JobT* job, QString* text = nullptr) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plain-text file
    QPointer<JobT> guard(job);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    QKeychain::Error error = QKeychain::OtherError;
    if (guard) {
        error = guard->error();
        if constexpr (std::is_same_v<JobT, QKeychain::ReadPasswordJob>) {
            if (text && error == QKeychain::NoError) *text = guard->textData();
        }
        guard->deleteLater();
    }
    co_return error;
}
} // namespace

CredentialStore& CredentialStore::instance() {
    if (!slot()) {
        if (KeychainCredentialStore::keyringAvailable())
            slot() = std::make_unique<KeychainCredentialStore>();
        else
            slot() = std::make_unique<MemoryCredentialStore>();
    }
    return *slot();
}

void CredentialStore::setInstance(std::unique_ptr<CredentialStore> store) { slot() = std::move(store); }

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key) { co_return value(key); }

QCoro::Task<> MemoryCredentialStore::write(QString key, QString value) {
    put(key, value);
    co_return;
}

QCoro::Task<> MemoryCredentialStore::remove(QString key) {
    erase(key);
    co_return;
}

std::optional<QString> MemoryCredentialStore::value(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

#ifdef TILL_KEYRING_OVER_DBUS
namespace {

// A keyring's answer is local; one that takes longer counts as none.
constexpr int kKeyringCheckMs = 5000;

QDBusMessage askKeyring(const QDBusConnection& bus, const QString& service, const QString& path,
                        const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // The keyring must not start a dialog of its own to answer.
    call.setInteractiveAuthorizationAllowed(false);
    return bus.call(call, QDBus::Block, kKeyringCheckMs);
}

// The Secret Service's default collection, where new secrets go: there and
// unlocked. A missing one makes the keyring ask for a password for a new
// keyring, a locked one for the password that opens it.
bool secretServiceOpen(const QDBusConnection& bus) {
    const QString service = QStringLiteral("org.freedesktop.secrets");
    const QDBusMessage alias = askKeyring(bus, service, QStringLiteral("/org/freedesktop/secrets"),
                                          QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"),
                                          {QStringLiteral("default")});
    if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().size() != 1) return false;
    const QString collection = alias.arguments().constFirst().value<QDBusObjectPath>().path();
    if (collection.isEmpty() || collection == QLatin1String("/")) return false;
    const QDBusMessage locked =
        askKeyring(bus, service, collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().size() != 1) return false;
    const QVariant value = locked.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

// A KDE wallet daemon's wallet for network secrets, already open: opening a
// closed one asks for its password.
bool kdeWalletOpen(const QDBusConnection& bus, const QString& service, const QString& path) {
    const QString walletInterface = QStringLiteral("org.kde.KWallet");
    const QDBusMessage wallet = askKeyring(bus, service, path, walletInterface, QStringLiteral("networkWallet"), {});
    if (wallet.type() != QDBusMessage::ReplyMessage || wallet.arguments().size() != 1) return false;
    const QString name = wallet.arguments().constFirst().toString();
    if (name.isEmpty()) return false;
    const QDBusMessage open = askKeyring(bus, service, path, walletInterface, QStringLiteral("isOpen"), {name});
    return open.type() == QDBusMessage::ReplyMessage && open.arguments().size() == 1 &&
           open.arguments().constFirst().toBool();
}

bool keyringOpenOn(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) return false;
    // Only a keyring that runs now counts: one the bus would start on demand
    // is not asked for at all, since starting it may ask the user to choose a
    // password while the sign-in waits.
    const auto running = [&bus](const QString& name) {
        const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(name);
        return owned.isValid() && owned.value();
    };
    if (running(QStringLiteral("org.freedesktop.secrets")) && secretServiceOpen(bus)) return true;
    for (const char* version : {"6", "5"}) {
        const QString service = QStringLiteral("org.kde.kwalletd") + QLatin1String(version);
        if (running(service) && kdeWalletOpen(bus, service, QStringLiteral("/modules/kwalletd") + QLatin1String(version)))
            return true;
    }
    return false;
}

} // namespace
#endif

bool KeychainCredentialStore::keyringAvailable() {
#ifdef TILL_KEYRING_OVER_DBUS
    return keyringOpenOn(QDBusConnection::sessionBus());
#else
    return true; // the platform's own keychain
#endif
}

bool KeychainCredentialStore::keyringAvailableAt(const QString& busAddress) {
#ifdef TILL_KEYRING_OVER_DBUS
    const QString name = QStringLiteral("till-keyring-check");
    bool open = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        open = keyringOpenOn(bus);
    }
    QDBusConnection::disconnectFromBus(name);
    return open;
#else
    (void)busAddress;
    return keyringAvailable();
#endif
}

bool KeychainCredentialStore::keyringStillOpen() {
    // A keyring locked or stopped since the run began would ask for its
    // password while the caller waits: the run goes on in memory instead.
    if (keyringWorks_ && !keyringAvailable()) {
        qWarning("credential store: the keyring is no longer open; secrets stay in memory for this run");
        keyringWorks_ = false;
    }
    return keyringWorks_;
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    if (auto kept = fallback_.value(key)) co_return kept;
    if (!keyringStillOpen()) co_return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    QString text;
    const QKeychain::Error error = co_await runJob(job, &text);
    if (error == QKeychain::NoError) co_return text;
    if (error != QKeychain::EntryNotFound) {
        qWarning("credential store: the keyring could not be read; secrets stay in memory for this run");
        keyringWorks_ = false;
    }
    co_return std::nullopt;
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString value) {
    if (keyringStillOpen()) {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(value);
        const QKeychain::Error error = co_await runJob(job);
        if (error == QKeychain::NoError) {
            fallback_.erase(key);
            co_return;
        }
        qWarning("credential store: the keyring refused a value; secrets stay in memory for this run");
        keyringWorks_ = false;
    }
    fallback_.put(key, value);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    fallback_.erase(key);
    if (!keyringStillOpen()) co_return;
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    co_await runJob(job);
}
