// Offline steps killed half way: a child process makes orders, pays them and
// returns lines through the sales and payment code and kills itself at a
// seeded point between the writes of a step; the start-up pass runs after
// each kill. Every step the child reported is whole, and no half step is
// left in the boxes.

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

template <typename T> QList<T> boxValues(const QString& name) {
    auto box = runTask(Crenn().openBox<T>(name));
    QList<T> all;
    for (const CrennKey& key : box->keys()) all << *box->get(key);
    return all;
}

double quantityOf(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

// What the boxes hold, checked whole; the problems found, one a line.
QStringList halfSteps(const QStringList& reported) {
    QStringList problems;
    const auto orders = boxValues<OrderInitResponseModel>(QStringLiteral("orderinit") + kChildUser);
    const auto requests = boxValues<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kChildUser);
    const auto results = boxValues<PaymentResponseModel>(QStringLiteral("pay-box"));
    const auto payRequests = boxValues<PaymentRequestModel>(QStringLiteral("pay-init-box") + kChildUser);
    const auto returns = boxValues<ReturnRequestModel>(QStringLiteral("returnrequest") + kChildUser);
    if (runTask(Crenn().openBox<CrennValue>(QStringLiteral("salesteps")))->isNotEmpty())
        problems << "an intent is left";

    std::map<QString, int> requestsOf, ordersOf, resultsOf, payRequestsOf;
    for (const auto& r : requests) ++requestsOf[r.displayOrderId.value_or(QString())];
    for (const auto& o : orders) ++ordersOf[o.displayOrderId.value_or(QString())];
    for (const auto& r : results) ++resultsOf[r.txnRefNo.value_or(QString())];
    for (const auto& r : payRequests) ++payRequestsOf[r.txnRefNo.value_or(QString())];

    for (const auto& o : orders) {
        const QString id = o.displayOrderId.value_or(QString());
        if (requestsOf[id] != 1) problems << "order " + id + " has " + QString::number(requestsOf[id]) + " requests";
        const bool paid = o.paymentComplete.value_or(false) || o.paymentStatus == QLatin1String("P");
        const int paidBy = resultsOf[o.orderId.value_or(QString())];
        if (paid != (paidBy == 1) || paidBy > 1)
            problems << "order " + id + (paid ? " paid" : " unpaid") + " with " + QString::number(paidBy) + " results";
        for (const OrderItems& line : o.orderItemList.value_or(QList<OrderItems>())) {
            double returned = 0.0;
            for (const auto& r : returns)
                if (r.displayOrderId == id)
                    for (const Items& item : r.items.value_or(QList<Items>()))
                        if (item.offlineOrderItemId == line.offlineOrderItemId)
                            returned += item.returnQty.value_or(QStringLiteral("0")).toDouble();
            if (quantityOf(line.returnedQty) != returned)
                problems << "order " + id + " line returned " + QString::number(quantityOf(line.returnedQty)) +
                                " by returns of " + QString::number(returned);
        }
    }
    for (const auto& [id, n] : requestsOf)
        if (ordersOf[id] != 1) problems << "request " + id + " without its order";
    for (const auto& [id, n] : resultsOf)
        if (payRequestsOf[id] != n) problems << "payment " + id + " with " + QString::number(payRequestsOf[id]) + " requests";
    for (const auto& [id, n] : payRequestsOf)
        if (resultsOf[id] != n) problems << "payment request " + id + " without its result";
    for (const auto& r : returns) {
        const QString id = r.displayOrderId.value_or(QString());
        if (ordersOf[id] != 1) problems << "return " + r.returnId.value_or(QString()) + " without its order";
    }

    for (const QString& line : reported) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0), id = line.section(QLatin1Char(' '), 1);
        const bool found = (kind == "order" && ordersOf[id] == 1) || (kind == "pay" && resultsOf[id] == 1) ||
                           (kind == "return" && std::any_of(returns.begin(), returns.end(), [&](const auto& r) {
                                return r.returnId == id;
                            }));
        if (!found) problems << "reported " + line + " is gone";
    }
    return problems;
}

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
        const QStringList problems = halfSteps(reportedSteps(reportPath));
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
