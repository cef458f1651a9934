// A cash request from a second till of the merchant: the second till runs in
// a child process of the test program (its own controllers and socket),
// signed in as another cashier on Counter 2, and asks this till's Counter 1
// for cash. This till's popup shows the request, the cashier accepts it, the
// second till sees the acceptance, and this till's day-close report counts
// the cash it gave. Arabic first, then English, each from fresh home folders.
#include "counter_day.h"
#include "day_child.h"

#include "common/components/common_drop_down_tile.h"
#include "modules/terminal/screens/close_terminal_views.h"

#include "common/components/text_view.h"

namespace counter_day {

namespace {

const QString kCashRequestPath = QStringLiteral("api/auth/erp/inventory/pos/cash-transfer");
const QString kCashAnswerPath = QStringLiteral("api/auth/erp/inventory/pos/cash-transfer/accept");

// The second till: cashier2 signs in on the day already open on Counter 2,
// asks Counter 1 for 50 and 20 from the receive-cash page, and waits for the
// answer's popup.
void secondTillAsksForCash(day::ChildRun& run) {
    const QString lang = run.arg(QStringLiteral("lang"));
    const bool english = lang == QLatin1String("en");
    int shots = 50;
    const auto shot = [&] { run.shot(QStringLiteral("day_till2_%1_%2").arg(lang).arg(++shots)); };
    day::DayTill& till = run.till;
    ASSERT_TRUE(run.startTill());
    ASSERT_TRUE(till.signIn(QStringLiteral("cashier2"), english));
    // The day of Counter 2 is open: the cashier lands on sales.
    ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapNamed("receiveCashButton"));
    // The chooser offers the open counters once their list is in.
    ASSERT_TRUE(waitUntil([&] { return till.named<DropDownTile>(QStringLiteral("terminalChooser")) != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapNamed("terminalChooser"));
    // The chooser's list opens on the page.
    QWidget* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* chooser = till.named<DropDownTile>(QStringLiteral("terminalChooser"));
        return chooser && (list = chooser->openedList()) != nullptr;
    }));
    const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
    QWidget* counterOne = nullptr;
    for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("dropDownItem")))
        if (auto* text = row->findChild<TextView*>(QStringLiteral("dropDownItemText")); text && text->text().startsWith(counter))
            counterOne = row;
    ASSERT_TRUE(counterOne) << "no " << counter.toStdString() << " to ask";
    QTest::mouseClick(counterOne, Qt::LeftButton, {}, counterOne->rect().center());
    ASSERT_TRUE(till.tapText(QStringLiteral("50"))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(QStringLiteral("20")));
    ASSERT_TRUE(waitUntil([&] { return till.named("totalAmount") && day::shownText(till.named("totalAmount")) == "70.00"; }));
    shot();
    ASSERT_TRUE(till.tapNamed("requestButton"));
    // The request is listed among those this counter sent.
    ASSERT_TRUE(waitUntil([&] { return till.named("sentRow") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    shot();
    day::ChildRun::report(QStringLiteral("requested"), {{QStringLiteral("amount"), QStringLiteral("70.00")}});
    // Counter 1's answer arrives as a popup.
    ASSERT_TRUE(till.waitForText(day::tr("cash_request_accept_label"))) << till.shownTexts().join(" | ").toStdString();
    QString answered;
    for (const QString& text : till.shownTexts())
        if (text.endsWith(QLatin1String(" )"))) answered = text;
    EXPECT_FALSE(answered.isEmpty()) << till.shownTexts().join(" | ").toStdString();
    shot();
    day::ChildRun::report(QStringLiteral("accepted"), {{QStringLiteral("line"), answered}});
}
const day::ChildScriptRegistration secondTillRegistration("second-till-asks-for-cash", &secondTillAsksForCash);

} // namespace

class SecondTillDay : public CounterDay {
public:
    SecondTillDay() { galleryName = QStringLiteral("day_till2"); }
};

TEST_P(SecondTillDay, ACashRequestFromASecondTill) {
    // This till: Counter 1 opened with 150 as in the day at the counter.
    signInAndOpenCounter();
    if (HasFatalFailure()) return;
    QTemporaryDir secondHome;
    ASSERT_TRUE(secondHome.isValid());
    day::DayChild second(QStringLiteral("till 2"));
    ASSERT_TRUE(second.start(QStringLiteral("second-till-asks-for-cash"), secondHome.path(), till.services(),
                             {{QStringLiteral("lang"), QString::fromLatin1(GetParam())}}));
    const auto requested = second.awaitStep(QStringLiteral("requested"));
    ASSERT_TRUE(requested);
    EXPECT_EQ(requested->value(QStringLiteral("amount")), "70.00");

    // The request pops up here with its amount; the cashier accepts it.
    ASSERT_TRUE(till.waitForText(tr("cash_request_received_label"))) << till.shownTexts().join(" | ").toStdString();
    const QStringList popup = till.shownTexts();
    EXPECT_TRUE(std::any_of(popup.begin(), popup.end(), [](const QString& t) { return t.endsWith(QStringLiteral("( 70.00 )")); }))
        << popup.join(" | ").toStdString();
    shot();
    ASSERT_TRUE(till.tapNamed("acceptButton"));

    // The second till sees the acceptance, with the amount.
    const auto accepted = second.awaitStep(QStringLiteral("accepted"));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->value(QStringLiteral("line")).endsWith(QStringLiteral("( 70.00 )")))
        << accepted->value(QStringLiteral("line")).toStdString();

    // The backend's log holds the request and its answer once each.
    const auto asked = till.backend->requestsTo(kCashRequestPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].json().value("amount", 0.0), 70.0);
    EXPECT_EQ(asked[0].json().value("toTerminalId", std::string()), "2");
    EXPECT_EQ(asked[0].json().value("fromTerminalId", std::string()), "1");
    const auto answers = till.backend->requestsTo(kCashAnswerPath);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].json().value("status", std::string()), "P");

    // This till's day-close report counts the 70.00 it handed over.
    ASSERT_TRUE(waitUntil([&] { return !till.root->dialogHost()->isOpen(); })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapNamed("HomeActionButton"));
    ASSERT_TRUE(till.tapNamed("menuCloseTerminal"));
    ASSERT_TRUE(waitUntil([&] { QWidget* w = till.withText(tr("print_label")); return w && w->isEnabled(); }))
        << till.shownTexts().join(" | ").toStdString();
    CashTransferListView* transfers = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* v : till.root->findChildren<CashTransferListView*>())
            if (v->isVisible()) transfers = v;
        return transfers != nullptr;
    }));
    day::bringIntoSight(transfers);
    QStringList rows;
    for (auto* t : transfers->findChildren<TextView*>()) rows << t->text();
    EXPECT_EQ(rows, (QStringList{tr("cash_received"), "0.00", tr("cash_transferred"), "70.00"}));
    shot();
    ASSERT_TRUE(till.tapNamed("closeTerminalButton"));
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    EXPECT_TRUE(waitUntil([&] { return till.backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/closing-day")).size() == 1; }));
    EXPECT_TRUE(second.finish());
}

INSTANTIATE_TEST_SUITE_P(Languages, SecondTillDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace counter_day
