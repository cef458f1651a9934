// Offline steps killed half way: a child process makes orders, pays them and
// returns lines through the sales and payment code and kills itself at a
// seeded point between the writes of a step; the start-up pass runs after
// each kill. Every step the child reported is whole, and no half step is
// left in the boxes.

#include "sales_offline/whole_sales.h"
#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/models/return_request_model.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString kChildUser = QStringLiteral("501");

QStringList reportedSteps(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The rounds are shared out, by seed, among shards that each keep a store of
// their own: a round starts a process, and on a busy machine two hundred of
// them in a row outlast what one test program may take. Each shard runs as
// a test program of its own, so a loaded machine runs them side by side.
constexpr int kKillRounds = 220;
constexpr int kKillShards = 4;

class SalesKillTest : public ::testing::TestWithParam<int> {};

TEST_P(SalesKillTest, EveryReportedStepIsWholeAndNoHalfStepIsLeftAfterAKill) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("store"));
    const QString reportPath = dir.filePath(QStringLiteral("reported"));
    int rounds = 0;
    int killed = 0;
    int tookBack = 0;
    for (int round = GetParam(); round < kKillRounds; round += kKillShards) {
        ++rounds;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SALES_OFFLINE_CHILD), {store, reportPath, QString::number(round)});
        ASSERT_TRUE(child.waitForFinished(kWaitBoundMs)) << "round " << round;
        if (child.exitStatus() == QProcess::CrashExit) ++killed;
        else ASSERT_EQ(child.exitCode(), 0) << "round " << round;

        // The start-up pass, twice: the second finds nothing to do.
        Crenn().init(store);
        runTask(registerAllCrennAdapters());
        tookBack += runTask(recoverSaleSteps());
        EXPECT_EQ(runTask(recoverSaleSteps()), 0) << "round " << round;
        const QStringList problems = whole_sales::halfSteps(kChildUser, reportedSteps(reportPath));
        runTask(Crenn().closeAll());
        ASSERT_TRUE(problems.isEmpty()) << "round " << round << ": " << problems.join("; ").toStdString();
    }
    const QStringList reported = reportedSteps(reportPath);
    // Most rounds are cut short, many inside a step; a good share of steps
    // were still reported (of all the rounds: more than 150 killed, 50 steps
    // taken back and 200 reported; each shard its share).
    RecordProperty("killed", killed);
    RecordProperty("tookBack", tookBack);
    RecordProperty("reported", int(reported.size()));
    EXPECT_GT(killed * kKillRounds, 150 * rounds);
    EXPECT_GT(tookBack * kKillRounds, 50 * rounds);
    EXPECT_GT(reported.size() * kKillRounds, 200 * rounds);
}

INSTANTIATE_TEST_SUITE_P(Shards, SalesKillTest, ::testing::Range(0, kKillShards));
