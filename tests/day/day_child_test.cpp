// The pipe between a day and its child tills, without a till: what a step
// reports reaches the parent unchanged, the child goes on when told, a child
// killed by its process id is gone at once and a fresh one starts on the same
// home folder, and two children run side by side.
#include "day_child.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reports what it was given and what its home folder held, marks the home,
// then waits to be told to go on.
void pipeCheckScript(day::ChildRun& run) {
    QFile mark(QDir(run.arg(QStringLiteral("home"))).filePath(QStringLiteral("mark")));
    const bool marked = mark.exists();
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    day::ChildRun::report(QStringLiteral("ready"),
                          {{QStringLiteral("text"), run.arg(QStringLiteral("text"))},
                           {QStringLiteral("marked"), marked ? QStringLiteral("yes") : QStringLiteral("no")}});
    ASSERT_TRUE(run.awaitGo(QStringLiteral("next")));
    day::ChildRun::report(QStringLiteral("after next"));
}
const day::ChildScriptRegistration pipeCheckRegistration("pipe-check", &pipeCheckScript);

TEST(DayChildPipe, StepsTheirValuesAKillAndAFreshChildOnTheSameHome) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Spaces, '=', Arabic and a percent sign pass unchanged.
    const QString text = QString::fromUtf8("total = 12.50 % مرحبا");
    day::DayChild first(QStringLiteral("child 1"));
    ASSERT_TRUE(first.start(QStringLiteral("pipe-check"), home.path(), {}, {{QStringLiteral("text"), text}}));
    auto ready = first.awaitStep(QStringLiteral("ready"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->value(QStringLiteral("text")), text);
    EXPECT_EQ(ready->value(QStringLiteral("marked")), "no");
    const qint64 firstPid = first.pid();
    ASSERT_TRUE(first.kill());
    EXPECT_FALSE(first.running());

    // A fresh child on the same home, beside a second one on its own home.
    QTemporaryDir otherHome;
    day::DayChild second(QStringLiteral("child 2"));
    day::DayChild beside(QStringLiteral("child 3"));
    ASSERT_TRUE(second.start(QStringLiteral("pipe-check"), home.path(), {}));
    ASSERT_TRUE(beside.start(QStringLiteral("pipe-check"), otherHome.path(), {}));
    EXPECT_NE(second.pid(), firstPid);
    ready = second.awaitStep(QStringLiteral("ready"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->value(QStringLiteral("marked")), "yes");
    ASSERT_TRUE(beside.awaitStep(QStringLiteral("ready")));
    // Each goes on only when told.
    second.go(QStringLiteral("next"));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("after next")));
    EXPECT_EQ(beside.steps(), QStringList{QStringLiteral("ready")});
    beside.go(QStringLiteral("next"));
    ASSERT_TRUE(beside.awaitStep(QStringLiteral("after next")));
    EXPECT_TRUE(second.finish());
    EXPECT_TRUE(beside.finish());
}

} // namespace
