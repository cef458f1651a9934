/*
 * Checks the rules for cash requests below the level of the screens: how rows are read from JSON
 * and ordered in time, and which amounts the controller keeps and posts. The row test needs no
 * till, while the amount test works on till A and counts the posts that reach the backend.
 */
#include "cash_fixture.h"

#include "common/components/view_metrics.h"
#include "modules/receivecash/views/receive_cash_popup.h"
#include "modules/receivecash/views/receivecash_screen.h"
#include "modules/receivecash/views/recieve_cash_requests_tile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
using Json = TestBackend::Json;

QString row(const char* id, const char* modDate) {
    Json r = {{"requestId", id}, {"amount", 10}, {"fromTerminalCashier", "#"}};
    // A null date leaves the member out altogether, which is how the undated row is made.
    if (modDate) r["modDate"] = modDate;
    return QString::fromStdString(r.dump());
}
} // namespace

TEST(CashRequestRows, SortByModDateWithItsOffsetApplied) {
    // 10:00 at +0300 is 07:00 UTC, before 08:00 UTC; a row without a date
    // counts as 16 November 2023 09:47 UTC.
    const QString text = "[" + row("late", "01/02/2024 08:00 +0000") + "," + row("early", "01/02/2024 10:00 +0300") +
                         "," + row("undated", nullptr) + "," + row("december", "12/31/2023 18:30 +0000") + "]";
    auto rows = recieveCashRequestsFromJson(text);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.modMoment() < y.modMoment(); });
    QStringList ids;
    for (const auto& r : rows) ids << r.requestId;
    EXPECT_EQ(ids, (QStringList{"undated", "december", "early", "late"}));
    EXPECT_EQ(rows[0].fromTerminalCashier, ""); // "#" reads as none
    EXPECT_EQ(rows[0].amount, 10.0);
    // A numeric id is refused with a WireError and not turned into the text "7".
    EXPECT_THROW(recieveCashRequestsFromJson(R"([{"requestId":7}])"), WireError);
}

TEST_F(CashTransferTest, AmountsAreRoundedAndOnlyPositiveAmountsAreRequestedOnce) {
    activate(a);
    ReceiveCashController* cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
    cash->amountUpdate(0.1);
    cash->amountUpdate(0.2);
    // In doubles 0.1 + 0.2 gives 0.30000000000000004, so this exact comparison holds only because
    // the sum is rounded.
    EXPECT_EQ(cash->amount, 0.3);
    cash->setAmountFromText(QStringLiteral("12.345"));
    EXPECT_EQ(cash->amount, 12.35);
    // Text that is no number leaves the amount as it was, 12.35.
    cash->setAmountFromText(QStringLiteral("-"));
    EXPECT_EQ(cash->amount, 12.35);

    runTask(cash->getTerminalList());
    cash->setTerminalData(QStringLiteral("2"));
    // 0.004 is above zero as typed but rounds to 0.00, so it is not posted either.
    for (const char* typed : {"0", "-3", "0.004"}) {
        cash->setAmountFromText(QString::fromLatin1(typed));
        runTask(cash->receiveCashApi());
    }
    EXPECT_TRUE(backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/cash-transfer")).isEmpty());

    // A second tap while the first request runs posts nothing more.
    cash->setAmountFromText(QStringLiteral("20"));
    // The first task is held while the second call runs to its end, and finished only afterwards.
    // Running them one after the other would post twice.
    auto first = cash->receiveCashApi();
    runTask(cash->receiveCashApi());
    runTask(std::move(first));
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/cash-transfer")).size(), 1);
}
