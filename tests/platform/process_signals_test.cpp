#include "platform/process_signals.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The other half of the test below: this program started again in its own
// process, where a file size limit cannot disturb the tests around it.
TEST(FileSizeSignalChild, Run) {
    const QString mode = qEnvironmentVariable("SIGNAL_CHILD");
    if (mode.isEmpty()) GTEST_SKIP() << "runs only as a child process";
    if (mode == "ignored") ignoreFileSizeSignal();
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    QFile file(qEnvironmentVariable("SIGNAL_CHILD_FILE"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray bytes(64, 'x');
    const ssize_t first = ::write(file.handle(), bytes.constData(), size_t(bytes.size()));
    const ssize_t second = ::write(file.handle(), bytes.constData(), size_t(bytes.size()));
    std::printf("wrote %zd, then %zd %s\n", first, second, second < 0 && errno == EFBIG ? "EFBIG" : "other");
    std::fflush(stdout);
}

// Under a file size limit a write past it is an error the till can report,
// not the end of the till in the middle of a sale.
TEST(ProcessSignals, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
    QTemporaryDir dir;
    for (const char* mode : {"default", "ignored"}) {
        SCOPED_TRACE(mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SIGNAL_CHILD", mode);
        env.insert("SIGNAL_CHILD_FILE", dir.filePath(QString::fromLatin1(mode)));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FileSizeSignalChild.Run"});
        ASSERT_TRUE(child.waitForFinished(kWaitBoundMs));
        const QByteArray output = child.readAllStandardOutput();
        if (QByteArray(mode) == "default") {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // ended by SIGXFSZ
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0);
            EXPECT_TRUE(output.contains("wrote 16, then -1 EFBIG")) << output.toStdString();
        }
    }
}

} // namespace
#endif
