// The steps of the offline counter day that its child tills run in-process,
// driven as a cashier drives the till.
#include "counter_day.h"
#include "offline_day.h"

#include "common/components/app_icons.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/sync_rows.h"
#include "common/services/notification_socket.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"

namespace offline_day {

namespace {

using counter_day::Halalas;
using counter_day::money;
using day::StepValues;
using day::tr;

QString joinedTexts(const day::DayTill& till) { return till.shownTexts().join(QStringLiteral(" | ")); }

// Signs in as run 1's cashier and lands on the sales page of Counter 1.
void signInToTheSalesPage(day::ChildRun& run, OfflineShots& shots, bool english, bool openTheCounter) {
    day::DayTill& till = run.till;
    ASSERT_TRUE(till.signIn(QStringLiteral("cashier1"), english, [&] { shots.take(); })) << joinedTexts(till).toStdString();
    // Counter 1 from the counter list, opened with 150; a cashier who left
    // it open comes back to its day at once, without the counter list.
    if (openTheCounter) {
        const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
        ASSERT_TRUE(till.waitForText(counter)) << joinedTexts(till).toStdString();
        ASSERT_TRUE(till.tapText(counter));
        ASSERT_TRUE(till.tapText(QStringLiteral("100")));
        ASSERT_TRUE(till.tapText(QStringLiteral("50")));
        ASSERT_TRUE(till.tapText(tr("open_terminal_label")));
        ASSERT_TRUE(till.tapText(tr("yes_label")));
    }
    ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; })) << joinedTexts(till).toStdString();
    EXPECT_EQ(till.find<TerminalController>()->terminalId, QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    // The merchant's sales settings load behind the catalogue.
    ASSERT_TRUE(waitUntil([&] { return !till.find<SalesController>()->billSundries.isEmpty(); }));
    shots.take();
}

// A take-out order of the scanned codes, paid in cash with the notes given;
// reports the step with what the cashier saw: the amount due, the change and
// the order's display id.
void takeOutPaidInCash(day::ChildRun& run, OfflineShots& shots, const QString& step, const QStringList& codes,
                       const QStringList& notes) {
    day::DayTill& till = run.till;
    ASSERT_TRUE(till.tapNamed("orderTabTakeOut")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.cartRows().isEmpty(); }));
    for (int i = 0; i < codes.size(); ++i) {
        till.scan(codes[i]);
        ASSERT_TRUE(till.waitForCartRows(i + 1)) << codes[i].toStdString();
    }
    shots.take();
    ASSERT_TRUE(till.tapNamed("saveOrderButton"));
    ASSERT_TRUE(till.tapNamed("panelMakePayment")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentHome") != nullptr; }));
    for (const QString& note : notes) ASSERT_TRUE(till.tapText(note));
    const QString due = till.named<TextView>("amountToCollect")->text();
    const QString change = till.named<TextView>("amountBalance")->text();
    shots.take();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentSuccess") != nullptr; })) << joinedTexts(till).toStdString();
    // The dialog's content is rebuilt as the payment settles: its new views
    // show a turn of the event loop later.
    const QWidget* shownId = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shownId = till.named("displayOrderId")) != nullptr; }));
    const auto& order = till.find<SalesController>()->orderResponse.data;
    ASSERT_TRUE(order && order->displayOrderId);
    EXPECT_TRUE(day::shownText(shownId).contains(*order->displayOrderId)) << day::shownText(shownId).toStdString();
    shots.take();
    day::ChildRun::report(step, {{QStringLiteral("due"), due},
                                 {QStringLiteral("change"), change},
                                 {QStringLiteral("order"), *order->displayOrderId},
                                 {QStringLiteral("next-shot"), shots.next()}});
}

void offlineDaySales(day::ChildRun& run) {
    const bool english = run.arg(QStringLiteral("language")) == QLatin1String("en");
    OfflineShots shots(run);
    ASSERT_TRUE(run.startTill());
    ASSERT_NO_FATAL_FAILURE(signInToTheSalesPage(run, shots, english, true));
    day::ChildRun::report(QStringLiteral("counter open"));

    // 1. The connection drops: the parent has stopped the backend; the
    // connectivity reports none.
    ASSERT_TRUE(run.awaitGo(QStringLiteral("drop")));
    run.till.connectivity.set({});
    CommonController* common = run.till.find<CommonController>();
    ASSERT_TRUE(waitUntil([&] { return !common->isOnline; }));
    shots.take();
    day::ChildRun::report(QStringLiteral("offline"));

    // 2. Two take-out orders paid in cash, kept in the boxes.
    ASSERT_NO_FATAL_FAILURE(takeOutPaidInCash(run, shots, QStringLiteral("paid 1"),
                                              {QStringLiteral("6282001"), QStringLiteral("6282002")},
                                              {QStringLiteral("100"), QStringLiteral("20")}));
    ASSERT_TRUE(run.awaitGo(QStringLiteral("next order")));
    ASSERT_TRUE(run.till.tapText(tr("new_order_label")));
    ASSERT_NO_FATAL_FAILURE(takeOutPaidInCash(run, shots, QStringLiteral("paid 2"), {QStringLiteral("6282002")},
                                              {QStringLiteral("100")}));
}
const day::ChildScriptRegistration offlineDaySalesRegistration("offline-day-sales", &offlineDaySales);

// The display ids of the offline records that wait for the backend, by
// kind, as the boxes hold them now.
StepValues recordsWaiting(CommonController* common) {
    runTask(common->generateJsonforTble());
    QStringList orders;
    QStringList payments;
    QStringList returns;
    for (const auto& r : common->pendingSyncOrders) orders << r.record().displayOrderId.value_or(QString());
    for (const auto& r : common->pendingSyncPayments) payments << r.record().displayOrderId.value_or(QString());
    for (const auto& r : common->pendingSyncReturns) returns << r.record().displayOrderId.value_or(QString());
    return {{QStringLiteral("orders"), orders.join(QLatin1Char(','))},
            {QStringLiteral("payments"), payments.join(QLatin1Char(','))},
            {QStringLiteral("returns"), returns.join(QLatin1Char(','))}};
}

// The texts shown inside the views of that name.
QStringList textsIn(const day::DayTill& till, const QString& name) {
    QStringList out;
    for (QWidget* w : till.shownViews())
        if (w->objectName() == name)
            for (QWidget* inner : w->findChildren<QWidget*>())
                if (day::onScreen(inner) && !day::shownText(inner).isEmpty()) out << day::shownText(inner);
    return out;
}

// The ids of the pending rows shown in the sync dialog's open sections.
QStringList pendingIdsShown(const day::DayTill& till) {
    QStringList out;
    for (QWidget* w : till.shownViews())
        if (auto* rows = qobject_cast<sync_rows::PendingRowsView*>(w))
            for (int i = 0; i < rows->rowCount(); ++i) out << rows->rowTexts(i).value(0);
    return out;
}

void offlineDayAfterKill(day::ChildRun& run) {
    const bool english = run.arg(QStringLiteral("language")) == QLatin1String("en");
    const QStringList ids = run.arg(QStringLiteral("orders")).split(QLatin1Char(','));
    const QStringList dues = run.arg(QStringLiteral("dues")).split(QLatin1Char(','));
    OfflineShots shots(run);
    day::DayTill& till = run.till;

    // 3. Started again with the network still gone: signing in waits for it.
    till.connectivity.set({});
    ASSERT_TRUE(run.startTill());
    ASSERT_TRUE(waitUntil([&] { return till.named("loginForm") != nullptr; }));
    ASSERT_TRUE(till.chooseLanguage(english));
    CommonController* common = till.find<CommonController>();
    ASSERT_TRUE(waitUntil([&] { return !common->isOnline; }));
    ASSERT_TRUE(till.tapNamed("loginButton"));
    EXPECT_TRUE(till.waitForText(tr("you_are_offline_label"))) << joinedTexts(till).toStdString();
    shots.take();
    day::ChildRun::report(QStringLiteral("started again"));

    // The network is back for the sign-in; Counter 1 is still open.
    ASSERT_TRUE(run.awaitGo(QStringLiteral("network back")));
    till.connectivity.set({ConnectivityKind::Wifi});
    ASSERT_TRUE(waitUntil([&] { return common->isOnline; }));
    ASSERT_NO_FATAL_FAILURE(signInToTheSalesPage(run, shots, english, false));
    // Both orders and both payments are in the boxes, waiting.
    StepValues waiting = recordsWaiting(common);
    EXPECT_EQ(waiting.value(QStringLiteral("orders")), ids.join(QLatin1Char(',')));
    EXPECT_EQ(waiting.value(QStringLiteral("payments")), ids.join(QLatin1Char(',')));
    EXPECT_EQ(waiting.value(QStringLiteral("returns")), QString());
    day::ChildRun::report(QStringLiteral("signed in"), waiting);

    // The network goes again: the invoice list is the boxes' own, with both
    // orders at the amounts the cashier took.
    ASSERT_TRUE(run.awaitGo(QStringLiteral("drop again")));
    till.connectivity.set({});
    ASSERT_TRUE(waitUntil([&] { return !common->isOnline; }));
    ASSERT_TRUE(till.tapNamed("HomeActionButton")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(till.tapNamed("menuInvoiceList")) << joinedTexts(till).toStdString();
    const QString title = tr("invoice_list_label") + QStringLiteral(" (2)");
    ASSERT_TRUE(till.waitForText(title)) << joinedTexts(till).toStdString();
    const QStringList listed = till.shownTexts();
    const auto at = [&](const QString& text) { return listed.indexOf(text); };
    // In the order they were stored, each with its amount.
    ASSERT_EQ(ids.size(), 2);
    ASSERT_EQ(dues.size(), 2);
    const QString shown = listed.join(QStringLiteral(" | "));
    EXPECT_GE(at(ids[0]), 0) << shown.toStdString();
    EXPECT_GT(at(dues[0]), at(ids[0])) << shown.toStdString();
    EXPECT_GT(at(ids[1]), at(dues[0])) << shown.toStdString();
    EXPECT_GT(at(dues[1]), at(ids[1])) << shown.toStdString();
    shots.take();
    day::ChildRun::report(QStringLiteral("listed"));

    // 4. The connection comes back: Sync from the menu's sync dialog.
    ASSERT_TRUE(run.awaitGo(QStringLiteral("connection back")));
    till.connectivity.set({ConnectivityKind::Wifi});
    ASSERT_TRUE(waitUntil([&] { return common->isOnline; }));
    ASSERT_TRUE(till.tapNamed("HomeActionButton")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(till.tapNamed("menuSync")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("offlineSyncAlert") != nullptr; }));
    // The pending tab lists both orders and, in its payments section, both payments.
    ASSERT_TRUE(waitUntil([&] { return pendingIdsShown(till).contains(ids[0]); }))
        << joinedTexts(till).toStdString();
    EXPECT_TRUE(pendingIdsShown(till).contains(ids[1]));
    shots.take();
    // The results come over the notification socket, which was refused while
    // the network was down and reconnects after its back-off (up to 30 s):
    // the step checks that road, so it syncs once the socket is open again.
    AuthController* auth = till.find<AuthController>();
    ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket() && auth->notificationSocket()->isOpen(); }));
    ASSERT_TRUE(till.tapNamed("syncButton"));
    // The results come over the socket: the records are marked synced and
    // the next rebuild finds none waiting.
    ASSERT_TRUE(waitUntil(
        [&] {
            const StepValues now = recordsWaiting(common);
            return now.value(QStringLiteral("orders")).isEmpty() && now.value(QStringLiteral("payments")).isEmpty();
        }))
        << recordsWaiting(common).values().join(QStringLiteral(" ; ")).toStdString();
    shots.take();
    // The history tab shows the batch with its kinds.
    ASSERT_TRUE(till.tapNamed("historyTab"));
    ASSERT_TRUE(waitUntil([&] { return till.named("batchRow") != nullptr; })) << joinedTexts(till).toStdString();
    QWidget* batch = till.named("batchRow");
    QStringList kinds;
    for (IconView* mark : batch->findChildren<IconView*>(QStringLiteral("kindMark")))
        kinds << mark->property("kind").toString() + QLatin1Char(':') + mark->iconName();
    shots.take();
    // The pending tab is empty.
    ASSERT_TRUE(till.tapNamed("pendingTab"));
    ASSERT_TRUE(waitUntil([&] { return pendingIdsShown(till).isEmpty(); })) << joinedTexts(till).toStdString();
    shots.take();
    StepValues synced = recordsWaiting(common);
    synced.insert(QStringLiteral("kinds"), kinds.join(QLatin1Char(',')));
    synced.insert(QStringLiteral("batch"), textsIn(till, QStringLiteral("batchRow")).join(QLatin1Char(',')));
    day::ChildRun::report(QStringLiteral("synced"), synced);

    // 5. The day closes from the menu: its report counts the day's sales the
    // sync uploaded, and the drawer's cash with them.
    ASSERT_TRUE(run.awaitGo(QStringLiteral("close")));
    ASSERT_TRUE(till.tapNamed("syncClose"));
    ASSERT_TRUE(waitUntil([&] { return till.named("offlineSyncAlert") == nullptr; }));
    ASSERT_TRUE(till.tapNamed("HomeActionButton")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(till.tapNamed("menuCloseTerminal")) << joinedTexts(till).toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("CloseTerminalScreen") != nullptr; })) << joinedTexts(till).toStdString();
    const TerminalController* terminal = till.find<TerminalController>();
    ASSERT_TRUE(waitUntil([&] { return !terminal->isCloseLoading && !terminal->isReportImagePending; }));
    ASSERT_TRUE(terminal->closeTerminalReport.data && terminal->closeTerminalReport.data->data);
    StepValues closing;
    for (const SaleDetails& row : terminal->closeTerminalReport.data->data->saleDetails.value_or(QList<SaleDetails>()))
        closing.insert(QStringLiteral("sales ") + row.paymentMode,
                       money(qRound64(row.saleValue.value_or(0.0) * 100)));
    closing.insert(QStringLiteral("closing"), terminal->closingBalanceText);
    closing.insert(QStringLiteral("shown"), till.withText(terminal->closingBalanceText) ? QStringLiteral("yes") : QString());
    shots.take();
    day::ChildRun::report(QStringLiteral("closing"), closing);
}
const day::ChildScriptRegistration offlineDayAfterKillRegistration("offline-day-after-kill", &offlineDayAfterKill);

} // namespace

} // namespace offline_day
