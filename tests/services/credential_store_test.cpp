#include "common/services/shared_preferences.h"
#include "platform/credential_store.h"
#include "support/test_support.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Every file under the folders where the run keeps anything.
bool anyFileHolds(const QByteArray& needle) {
    QStringList roots;
    for (auto loc : {QStandardPaths::GenericConfigLocation, QStandardPaths::AppConfigLocation,
                     QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
                     QStandardPaths::GenericCacheLocation, QStandardPaths::DocumentsLocation})
        roots << QStandardPaths::writableLocation(loc);
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
        }
    }
    return false;
}

TEST(CredentialStore, KeepsSecretsOutOfEveryFile) {
    QTemporaryDir dir;
    SettingsStore::useFile(dir.filePath("settings.ini"));
    runTask(storeToSharedPreferrence("USERID", "501"));

    CredentialStore::setInstance(nullptr); // the store this run would choose
    CredentialStore& store = CredentialStore::instance();
    const QString access = "access-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString refresh = "refresh-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    runTask(store.write("ACCESSTOKEN", access));
    runTask(store.write("REFRESHTOKEN", refresh));
    EXPECT_EQ(runTask(store.read("ACCESSTOKEN")), access);
    EXPECT_EQ(runTask(store.read("REFRESHTOKEN")), refresh);
    SettingsStore::instance().sync();

    QFile settings(dir.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    EXPECT_TRUE(stored.contains("501"));
    EXPECT_FALSE(stored.contains(access.toUtf8()));
    EXPECT_FALSE(anyFileHolds(access.toUtf8()));
    EXPECT_FALSE(anyFileHolds(refresh.toUtf8()));

    runTask(store.remove("ACCESSTOKEN"));
    runTask(store.remove("REFRESHTOKEN"));
    EXPECT_FALSE(runTask(store.read("ACCESSTOKEN")).has_value());
    CredentialStore::setInstance(nullptr);
    SettingsStore::useFile(QString());
}

TEST(CredentialStore, MemoryStoreForgetsOnRemoval) {
    MemoryCredentialStore store;
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(runTask(store.read("pw:cashier1")).has_value());
    runTask(store.write("pw:cashier1", "secret"));
    EXPECT_EQ(runTask(store.read("pw:cashier1")), "secret");
    runTask(store.write("pw:cashier1", "other"));
    EXPECT_EQ(runTask(store.read("pw:cashier1")), "other");
    runTask(store.remove("pw:cashier1"));
    EXPECT_FALSE(runTask(store.read("pw:cashier1")).has_value());
}

} // namespace
