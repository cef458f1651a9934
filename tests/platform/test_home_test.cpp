#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The other half of the test below: this program started again, as a second
// run of the suite would start it, keeping a value in its settings while
// another copy of it keeps another.
TEST(TestHomeChild, Run) {
    const QString copy = qEnvironmentVariable("TEST_HOME_CHILD");
    if (copy.isEmpty()) GTEST_SKIP() << "runs only as a child process";
    const QDir meeting(qEnvironmentVariable("TEST_HOME_MEETING"));
    const QString other = copy == "a" ? "b" : "a";
    {
        QSettings settings;
        settings.setValue("copy", copy);
        settings.sync();
    }
    // Both copies have written before either reads back.
    QFile(meeting.filePath(copy)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return meeting.exists(other); })) << "the other copy never wrote";
    QSettings settings;
    std::printf("kept %s in %s\n", qPrintable(settings.value("copy").toString()), qPrintable(settings.fileName()));
    std::printf("home %s\n", qPrintable(QDir::homePath()));
    std::fflush(stdout);
}

// Two copies of one test program at once (two runs of the suite on one
// machine) keep their settings and standard folders apart, each in a home
// of its own that is gone when the copy ends.
TEST(TestHome, TwoCopiesOfAProgramAtOnceKeepTheirSettingsApart) {
    QTemporaryDir meeting;
    ASSERT_TRUE(meeting.isValid());
    QProcess copies[2];
    const char* names[2] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TILL_TEST_HOME"); // started as the suite starts it, not as a test's own child
        env.insert("TEST_HOME_CHILD", names[i]);
        env.insert("TEST_HOME_MEETING", meeting.path());
        copies[i].setProcessEnvironment(env);
        copies[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TestHomeChild.Run"});
    }
    for (QProcess& copy : copies) ASSERT_TRUE(copy.waitForFinished(kWaitBoundMs));
    QStringList files, homes;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const QString output = QString::fromLocal8Bit(copies[i].readAllStandardOutput());
        EXPECT_EQ(copies[i].exitCode(), 0) << output.toStdString();
        const QStringList lines = output.split('\n');
        const QString kept = lines.filter(QStringLiteral("kept ")).value(0);
        const QString home = lines.filter(QStringLiteral("home ")).value(0).mid(5);
        EXPECT_TRUE(kept.startsWith(QStringLiteral("kept %1 in ").arg(names[i]))) << output.toStdString();
        files << kept.section(QStringLiteral(" in "), 1);
        homes << home;
        ASSERT_FALSE(home.isEmpty()) << output.toStdString();
        EXPECT_NE(home, QDir::homePath());
        EXPECT_TRUE(files.last().startsWith(home + '/')) << files.last().toStdString();
        EXPECT_FALSE(QDir(home).exists()) << "the copy's home outlived it";
    }
    EXPECT_NE(files[0], files[1]);
    EXPECT_NE(homes[0], homes[1]);
}

} // namespace
