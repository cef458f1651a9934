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

TEST(SalesKillTest, EveryReportedStepIsWholeAndNoHalfStepIsLeftAfterAKill) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("store"));
    const QString reportPath = dir.filePath(QStringLiteral("reported"));
    int killed = 0;
    int tookBack = 0;
    for (int round = 0; round < 220; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SALES_OFFLINE_CHILD), {store, reportPath, QString::number(round)});
        ASSERT_TRUE(child.waitForFinished(60000)) << "round " << round;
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
    // were still reported.
    EXPECT_GT(killed, 150);
    EXPECT_GT(tookBack, 50);
    EXPECT_GT(reported.size(), 200);
}
