#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>

// Where the session's secrets live: the token pair ("ACCESSTOKEN",
// "REFRESHTOKEN") and saved users' passwords. Never a file, the settings
// store, a log or the console: the system keyring when one runs, otherwise
// memory for this run only.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // nullopt when nothing is kept under key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // Whether values outlive the run (a keyring) or not (memory).
    virtual bool persistent() const = 0;

    // The store of the run: the keyring store when an open keyring runs
    // (keyringAvailable; or the platform has its own keychain), else memory.
    static CredentialStore& instance();
    // Replaces the store of the run (tests); nullptr chooses again on next use.
    static void setInstance(std::unique_ptr<CredentialStore> store);
};

// Secrets in memory, gone when the run ends. Tests use it directly.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool persistent() const override { return false; }

    std::optional<QString> value(const QString& key) const;
    void put(const QString& key, const QString& value) { values_.insert(key, value); }
    void erase(const QString& key) { values_.remove(key); }

private:
    QHash<QString, QString> values_;
};

// The system keyring through qtkeychain, with no plain-text fallback. A key
// the keyring refuses to keep is kept in memory for the run instead.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("till"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool persistent() const override { return keyringWorks_; }

    // Whether a keyring runs for this user right now, open: on the session
    // bus a Secret Service whose default collection is there and unlocked, or
    // a KDE wallet daemon whose network wallet is open. A keyring the bus
    // would only start on demand, or one that would ask for a password first,
    // counts as none.
    static bool keyringAvailable();
    // The same on the bus at busAddress.
    static bool keyringAvailableAt(const QString& busAddress);

private:
    // Whether the keyring is still open; when not, the rest of the run keeps
    // its secrets in memory.
    bool keyringStillOpen();

    QString service_;
    bool keyringWorks_ = true;
    MemoryCredentialStore fallback_;
};
