// A self order rejected on another till never locks this one. This till has
// the self-order inbox open; a second till of the merchant, in a child
// process of the test program, rejects orders from its own inbox. The
// rejection reaches this till as the red "order cancelled" toast, which
// ignores taps on the window under it, yet the cashier closes it with
// Escape, and the next one with its close icon, and the till takes taps
// again each time. Arabic first, then English, each from fresh home folders.
#include "counter_day.h"
#include "day_child.h"

namespace counter_day {

namespace {

// The band texts of the inbox tiles shown, in order.
QStringList inboxBands(const day::DayTill& till) {
    QStringList out;
    for (QWidget* w : till.shownViews())
        if (w->objectName() == QLatin1String("selfOrderBandText")) out << day::shownText(w);
    return out;
}

// Opens the inbox from the sales page's more menu and waits for its tiles.
bool openInbox(day::DayTill& till) {
    return till.tapNamed(QStringLiteral("orderTabMore")) && till.tapNamed(QStringLiteral("menuSelfOrder")) &&
           waitUntil([&] { return till.named(QStringLiteral("SelfOrderTile")) != nullptr; });
}

// The second till: cashier2 signs in on the day already open on Counter 2,
// opens the inbox and, each time the parent says so, rejects its first order.
void secondTillRejectsSelfOrders(day::ChildRun& run) {
    const bool english = run.arg(QStringLiteral("lang")) == QLatin1String("en");
    day::DayTill& till = run.till;
    till.computerName = QStringLiteral("PC-TILL2");
    ASSERT_TRUE(run.startTill());
    ASSERT_TRUE(till.signIn(QStringLiteral("cashier2"), english));
    ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(openInbox(till)) << till.shownTexts().join(" | ").toStdString();
    for (const QString& round : {QStringLiteral("first"), QStringLiteral("second")}) {
        ASSERT_TRUE(run.awaitGo(round));
        const QStringList before = inboxBands(till);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(till.tapNamed(QStringLiteral("SelfOrderTile")));
        ASSERT_TRUE(till.tapNamed(QStringLiteral("selfOrderReject"))) << till.shownTexts().join(" | ").toStdString();
        // The order leaves this till's inbox once the backend took the decision.
        ASSERT_TRUE(waitUntil([&] { return inboxBands(till).size() == before.size() - 1; }))
            << inboxBands(till).join(" | ").toStdString();
        // Its own toast goes by itself.
        ASSERT_TRUE(waitUntil([&] { return !till.root->dialogHost()->isOpen(); }));
        day::ChildRun::report(QStringLiteral("rejected-") + round, {{QStringLiteral("table"), before.first()}});
    }
}
const day::ChildScriptRegistration rejectsRegistration("second-till-rejects-self-orders", &secondTillRejectsSelfOrders);

} // namespace

class SelfOrderLockDay : public CounterDay {
public:
    SelfOrderLockDay() { galleryName = QStringLiteral("day_selforder_lock"); }

protected:
    // The failed toast over the window: its page, or null.
    QWidget* cancelledToast() const {
        DialogHost* host = till.root->dialogHost();
        if (!host->isOpen()) return nullptr;
        QWidget* top = host->topContent();
        for (auto* w : top->findChildren<QWidget*>())
            if (day::shownText(w) == tr("order_is_cancelled_label")) return top;
        return nullptr;
    }
    // The middle of the inbox's first tile, in the window.
    QPoint tileCentre() const {
        QWidget* tile = till.named(QStringLiteral("SelfOrderTile"));
        return tile ? tile->mapTo(till.root.get(), tile->rect().center()) : QPoint();
    }
    // Taps a tile of the inbox and waits for its card with the decision buttons:
    // the till takes taps.
    void tapTileAndSeeItsCard() {
        ASSERT_TRUE(till.tapNamed(QStringLiteral("SelfOrderTile")));
        ASSERT_TRUE(waitUntil([&] { return till.named(QStringLiteral("selfOrderReject")) != nullptr; }))
            << till.shownTexts().join(" | ").toStdString();
        for (const char* key : {"reject_label", "accept_label"}) {
            QWidget* button = till.withText(tr(key));
            ASSERT_TRUE(button) << key;
            EXPECT_TRUE(button->isEnabled()) << key;
        }
    }
};

TEST_P(SelfOrderLockDay, ARejectionOnAnotherTillLeavesThisTillUsable) {
    signInAndOpenCounter();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openInbox(till)) << till.shownTexts().join(" | ").toStdString();
    const QStringList bands = inboxBands(till);
    ASSERT_EQ(bands.size(), 3) << bands.join(" | ").toStdString();
    // The tiles name the tables in the screen's language.
    EXPECT_TRUE(bands.contains(name("T1 (3)", "طاولة 1 (3)"))) << bands.join(" | ").toStdString();
    shot();

    QTemporaryDir secondHome;
    ASSERT_TRUE(secondHome.isValid());
    day::DayChild second(QStringLiteral("till 2"));
    ASSERT_TRUE(second.start(QStringLiteral("second-till-rejects-self-orders"), secondHome.path(), till.services(),
                             {{QStringLiteral("lang"), QString::fromLatin1(GetParam())}}));

    // Escape closes the toast, wherever the focus is.
    second.go(QStringLiteral("first"));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("rejected-first")));
    const QPoint tileSpot = tileCentre();
    ASSERT_TRUE(waitUntil([&] { return cancelledToast() != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    shot();
    // A tap on a tile under it reaches neither the tile nor closes the toast.
    QWidget* barrier = cancelledToast()->parentWidget();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, barrier->mapFrom(till.root.get(), tileSpot));
    QCoreApplication::processEvents();
    ASSERT_TRUE(cancelledToast());
    for (auto* reject : till.root->findChildren<QWidget*>(QStringLiteral("selfOrderReject")))
        EXPECT_FALSE(reject->isVisible()) << "a tap under the toast opened an order";
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(till.root.get()), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !till.root->dialogHost()->isOpen(); })) << till.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(inboxBands(till).size(), 2) << inboxBands(till).join(" | ").toStdString();
    tapTileAndSeeItsCard();
    if (HasFatalFailure()) return;
    shot();

    // The close icon closes the next one.
    second.go(QStringLiteral("second"));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("rejected-second")));
    ASSERT_TRUE(waitUntil([&] { return cancelledToast() != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    QWidget* toast = cancelledToast();
    auto* close = toast->findChild<QWidget*>(QStringLiteral("alertToastClose"));
    ASSERT_TRUE(close);
    ASSERT_TRUE(day::onScreen(close));
    // The icon ends the toast's row in the reading direction.
    QWidget* text = nullptr;
    for (auto* w : toast->findChildren<QWidget*>())
        if (day::shownText(w) == tr("order_is_cancelled_label")) text = w;
    ASSERT_TRUE(text);
    const int closeX = close->mapTo(toast, QPoint(0, 0)).x();
    const int textX = text->mapTo(toast, QPoint(0, 0)).x();
    if (english) EXPECT_GT(closeX, textX);
    else EXPECT_LT(closeX, textX);
    shot();
    ASSERT_TRUE(day::DayTill::tap(close));
    ASSERT_TRUE(waitUntil([&] { return !till.root->dialogHost()->isOpen(); })) << till.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(inboxBands(till).size(), 1) << inboxBands(till).join(" | ").toStdString();
    tapTileAndSeeItsCard();
    if (HasFatalFailure()) return;
    shot();
    EXPECT_TRUE(second.finish());
}

INSTANTIATE_TEST_SUITE_P(Languages, SelfOrderLockDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace counter_day
