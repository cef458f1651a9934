// The end of the store's flush worker, and with it the end of a program
// whose store has durable boxes: it never hangs on a flush that does not
// end, and never crashes on a flush still running when the program ends.

#include "crenn_test_support.h"

#include "support/fault_file_layer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

const char* const kExitChildCase = "STORE_EXIT_CHILD_CASE";

// A job that runs until it is let go.
struct StoreExitGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    void letGo() {
        std::lock_guard<std::mutex> hold(mutex);
        open = true;
        changed.notify_all();
    }
};

} // namespace

// A job that does not end within the wait is left running: the end of the
// worker returns, the job may end later, and its answer is never handed back.
TEST(StoreExit, TheWorkerEndsWithoutWaitingForAJobThatDoesNotEnd) {
    auto gate = std::make_shared<StoreExitGate>();
    bool answered = false;
    {
        FlushWorker worker(std::chrono::milliseconds(50));
        worker.run(
            [gate]() -> std::optional<FileFailure> {
                gate->started = true;
                std::unique_lock<std::mutex> hold(gate->mutex);
                gate->changed.wait(hold, [&] { return gate->open; });
                gate->ended = true;
                return std::nullopt;
            },
            [&answered](std::optional<FileFailure>) { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));
    }
    gate->letGo();
    ASSERT_TRUE(waitUntil([&] { return gate->ended.load(); }));
    // What the ended job would have posted has had its turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

// A job that ends within the wait is waited for, and its answer given.
TEST(StoreExit, TheWorkerWaitsForAJobThatEnds) {
    std::optional<std::optional<FileFailure>> answer;
    FlushWorker worker;
    worker.run(
        []() -> std::optional<FileFailure> {
            return FileFailure{QStringLiteral("Input/output error"), 5};
        },
        [&answer](std::optional<FileFailure> failure) { answer = failure; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->systemError, 5);
}

// The program the test below starts: the store of the process gets a durable
// box on a file layer in memory and a put begins; the program then ends with
// the put's flush held on the device ("held") or still on its way ("running").
// The store is a static, so its worker ends after the application has gone.
TEST(StoreExitChild, DISABLED_EndsWithAFlushUnderway) {
    const QString which = qEnvironmentVariable(kExitChildCase);
    ASSERT_FALSE(which.isEmpty());
    static QTemporaryDir exitHome;
    ASSERT_TRUE(exitHome.isValid());
    auto layer = std::make_shared<FaultFileLayer>(7);
    Crenn().setFileLayer(layer);
    Crenn().init(exitHome.path());
    auto box = runTask(Crenn().openBox("exit", true));
    runTask(box->put(1, CrennValue("flushed")));
    if (which == QLatin1String("held")) layer->holdFlushes();
    // Left running on purpose: the program ends before it does.
    static auto* underway = new QCoro::Task<>(box->put(2, CrennValue("underway")));
    Q_UNUSED(underway);
    if (which == QLatin1String("held")) {
        ASSERT_TRUE(waitUntil([&] { return layer->heldFlushes() == 1; }));
    }
}

TEST(StoreExit, AProgramEndsWhileAFlushIsUnderway) {
    const struct {
        const char* name;
        bool toldLeft; // whether the end says a flush was left to run
    } cases[] = {{"held", true}, {"running", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kExitChildCase), QString::fromLatin1(c.name));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StoreExitChild.DISABLED_EndsWithAFlushUnderway"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(kWaitBoundMs));
        const QString output =
            QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("is left to end with the process")), c.toldLeft)
            << output.toStdString();
    }
}
