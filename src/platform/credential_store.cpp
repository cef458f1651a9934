#include "platform/credential_store.h"

#include <QDebug>
#include <QPointer>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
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

bool KeychainCredentialStore::keyringAvailable() {
#ifdef TILL_KEYRING_OVER_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QStringList names = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                               QStringLiteral("org.kde.kwalletd5")};
    for (const QString& name : names) {
        if (bus.interface()->isServiceRegistered(name)) return true;
    }
    QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    if (activatable.isValid()) {
        for (const QString& name : names) {
            if (activatable.value().contains(name)) return true;
        }
    }
    return false;
#else
    return true; // the platform's own keychain
#endif
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    if (auto kept = fallback_.value(key)) co_return kept;
    if (!keyringWorks_) co_return std::nullopt;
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
    if (keyringWorks_) {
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
    if (!keyringWorks_) co_return;
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    co_await runJob(job);
}
