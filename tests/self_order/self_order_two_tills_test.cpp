// Two tills of one merchant with their inboxes open: a customer's new self
// order reaches both, one accepts it, and the other's inbox loses it with
// the accepted toast; a rejection travels the same way.

#include "support/two_till_fixture.h"

#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/services/notification_sound.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "modules/self_order/self_order_alert.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Counts the sounds instead of playing them.
class InboxCountingSound : public NotificationSound {
public:
    int played = 0;
    QCoro::Task<> play() override {
        ++played;
        co_return;
    }
};

class SelfOrderTwoTillsTest : public TwoTillTest {
protected:
    void SetUp() override {
        auto counting = std::make_unique<InboxCountingSound>();
        sound = counting.get();
        NotificationSound::setInstance(std::move(counting));
        TwoTillTest::SetUp();
    }
    void TearDown() override {
        setSelforderNotificationPopup({});
        TwoTillTest::TearDown();
        NotificationSound::setInstance(nullptr);
    }

    // Opens the till's inbox as the sales screens' entry does.
    SelfOrderController* openInbox(Till& t) {
        activate(t);
        auto* inbox = Registry::instance().put<SelfOrderController>(new SelfOrderController());
        t.home->moduleCode.set(QStringLiteral("SELFORDER"));
        t.home->isSelfOrderView.set(true);
        runTask(inbox->getSelfOrdersList());
        return inbox;
    }

    // Waits until a text of the kind waits in both tills' inboxes.
    bool bothHear(const char* kind) {
        const QString mark = QStringLiteral("\"msgFor\":\"%1\"").arg(QLatin1String(kind));
        const auto holds = [&mark](const Till& t) {
            return std::any_of(t.inbox.begin(), t.inbox.end(), [&mark](const QString& s) { return s.contains(mark); });
        };
        return waitUntil([&] { return holds(a) && holds(b); });
    }

    static QStringList inboxRefs(const SelfOrderController* inbox) {
        QStringList out;
        for (const SelfOrderList& o : inbox->selfOrderList) out << o.orderRefId.value_or("-") + "(" + o.orderItemCount + ")";
        return out;
    }

    QStringList alertToasts(const Till& t) const {
        QStringList out;
        for (const auto& c : t.feedback.calls())
            if (c.kind == "alertToast") out << c.text + (c.type == ToastType::FAILED ? " (failed)" : "");
        return out;
    }

    InboxCountingSound* sound = nullptr;
};

} // namespace

TEST_F(SelfOrderTwoTillsTest, OneTillAcceptsANewSelfOrderAndTheOtherTillsInboxLosesIt) {
    SelfOrderController* inboxA = openInbox(a);
    SelfOrderController* inboxB = openInbox(b);
    ASSERT_EQ(inboxRefs(inboxB), (QStringList{"SO-1002(2)", "SO-1001(3)", "SO-1003(1)"}));

    // A customer orders four dishes: every till hears of it with two of its lines.
    const DioResult placed =
        runTask(DioServices().postWithoutToken(TestBackend::Json{{"lines", 4}}, QStringLiteral("demo/self-order")));
    ASSERT_EQ(placed.statusCode(), 200);
    EXPECT_EQ(placed.data()["data"]["tillsReached"], 2);
    ASSERT_TRUE(bothHear("SELF-ORDER"));
    deliver(a);
    deliver(b);
    EXPECT_EQ(sound->played, 2);
    EXPECT_EQ(inboxRefs(inboxA), (QStringList{"SO-1004(4)", "SO-1002(2)", "SO-1001(3)", "SO-1003(1)"}));
    EXPECT_EQ(inboxRefs(inboxB), inboxRefs(inboxA));
    ASSERT_EQ(inboxB->selfOrderList[0].onlineOrderItems.size(), 2);
    EXPECT_EQ(inboxB->selfOrderList[0].onlineOrderItems[1].itemNamewithtAR, QString("ليمون بالنعناع"));

    // Till a opens it, sees all four lines and accepts it.
    activate(a);
    ASSERT_TRUE(inboxA->pickOrder(inboxA->selfOrderList[0]));
    ASSERT_TRUE(waitUntil([&] { return !inboxA->isLoading; }));
    EXPECT_EQ(inboxA->selectedOrderItems.size(), 4);
    runTask(inboxA->selfOrderStatusUpdate(QStringLiteral("S")));
    EXPECT_EQ(inboxRefs(inboxA).first(), "SO-1002(2)");
    ASSERT_TRUE(bothHear("SELF-ORDER-STATUS-UPDATE"));
    const auto sent = sentTexts("SELF-ORDER-STATUS-UPDATE");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().dump(),
              R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"SO-1004","orderIdEnc":"U08xMDA0","deviceId":"PC-A","status":"S"})");

    // Till b's inbox loses it and tells its cashier it was accepted.
    deliver(b);
    EXPECT_EQ(inboxRefs(inboxB), (QStringList{"SO-1002(2)", "SO-1001(3)", "SO-1003(1)"}));
    EXPECT_EQ(alertToasts(b), QStringList{"مقبول"});
    EXPECT_EQ(sound->played, 3);
    // Till a's own message comes back and is passed over.
    deliver(a);
    EXPECT_TRUE(alertToasts(a).isEmpty());
    EXPECT_EQ(sound->played, 3);

    // Till b rejects an order that till a holds on its card.
    activate(a);
    ASSERT_TRUE(inboxA->pickOrder(inboxA->selfOrderList[1]));
    ASSERT_TRUE(waitUntil([&] { return !inboxA->isLoading; }));
    ASSERT_EQ(inboxA->selectedOrderRefId, "SO-1001");
    activate(b);
    ASSERT_TRUE(inboxB->pickOrder(inboxB->selfOrderList[1]));
    ASSERT_TRUE(waitUntil([&] { return !inboxB->isLoading; }));
    runTask(inboxB->selfOrderStatusUpdate(QStringLiteral("R")));
    ASSERT_TRUE(bothHear("SELF-ORDER-STATUS-UPDATE"));
    deliver(a);
    EXPECT_EQ(inboxRefs(inboxA), (QStringList{"SO-1002(2)", "SO-1003(1)"}));
    EXPECT_EQ(alertToasts(a), QStringList{"تم إلغاء الطلب (failed)"});
    EXPECT_TRUE(inboxA->selectedOrderItems.isEmpty()) << "the card of the rejected order is cleared";
    EXPECT_EQ(inboxA->selectedOrderAmount, "0");
    EXPECT_EQ(sentTexts("SELF-ORDER-STATUS-UPDATE").size(), 2);
}

TEST_F(SelfOrderTwoTillsTest, WithTheInboxClosedANewSelfOrderOpensThePopupOnEachTillOnce) {
    int popups = 0;
    setSelforderNotificationPopup([&popups] { ++popups; });
    for (Till* t : {&a, &b}) {
        activate(*t);
        t->home->isSelfOrderView.set(false);
    }
    runTask(DioServices().postWithoutToken(TestBackend::Json::object(), QStringLiteral("demo/self-order")));
    ASSERT_TRUE(bothHear("SELF-ORDER"));
    const QStringList heardByA = a.inbox;
    deliver(a);
    deliver(b);
    // The same text again (another tab of the backend, say): no second popup.
    a.inbox = heardByA;
    deliver(a);
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(sound->played, 0) << "a popup instead of a sound";
    for (Till* t : {&a, &b}) {
        activate(*t);
        EXPECT_EQ(t->home->seenSelfOrderRefs, QStringList{"SO-1004"});
        EXPECT_EQ(inboxRefs(Registry::instance().find<SelfOrderController>()), QStringList{"SO-1004(3)"});
        EXPECT_TRUE(t->home->hasNewActivity);
    }
}

namespace {

// Till a stands in a window, so its new-order popup is drawn.
class SelfOrderPopupTwoTillsTest : public SelfOrderTwoTillsTest {
protected:
    void SetUp() override {
        SelfOrderTwoTillsTest::SetUp();
        if (HasFatalFailure()) return;
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        window = std::make_unique<QWidget>();
        window->resize(1366, 768);
        new QVBoxLayout(window.get());
        dialogs = new DialogHost(window.get());
        screenOfA = std::make_unique<WidgetFeedback>(window.get(), new ToastHost(window.get()), dialogs);
        a.screen = screenOfA.get();
        activate(a);
        Feedback::setInstance(a.screen);
        window->show();
        installSelfOrderPopup();
    }
    void TearDown() override {
        SelfOrderTwoTillsTest::TearDown();
        a.screen = nullptr;
        window.reset();
        screenOfA.reset();
        ViewMetrics::setWindowSizeOverride(QSize());
    }
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The reference ids the open popup shows.
    QWidget* popup() const {
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("selfOrderPopup")))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }
    QStringList popupRefs() const {
        QStringList out;
        QWidget* popup = this->popup();
        if (!popup) return {QStringLiteral("<no popup>")};
        for (TextView* t : popup->findChildren<TextView*>(QStringLiteral("popupRef")))
            if (t->isVisibleTo(window.get())) out << t->text();
        return out;
    }

    std::unique_ptr<QWidget> window;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<WidgetFeedback> screenOfA;
};

} // namespace

TEST_F(SelfOrderPopupTwoTillsTest, AnOrderRejectedOnAnotherTillLeavesTheOpenPopupAtOnce) {
    for (Till* t : {&a, &b}) {
        activate(*t);
        t->home->isSelfOrderView.set(false);
    }
    // Two customers order; till a's popup lists both, till b has them too.
    for (int n = 0; n < 2; ++n) {
        runTask(DioServices().postWithoutToken(TestBackend::Json::object(), QStringLiteral("demo/self-order")));
        ASSERT_TRUE(bothHear("SELF-ORDER"));
        deliver(a);
        deliver(b);
        flush();
    }
    ASSERT_TRUE(popup());
    EXPECT_EQ(popupRefs(), (QStringList{"SO-1005", "SO-1004"}));

    // Till b rejects the first; till a's popup, still open, drops it.
    activate(b);
    SelfOrderController* inboxB = Registry::instance().find<SelfOrderController>();
    ASSERT_EQ(inboxRefs(inboxB), (QStringList{"SO-1005(3)", "SO-1004(3)"}));
    ASSERT_TRUE(inboxB->pickOrder(inboxB->selfOrderList[1]));
    ASSERT_TRUE(waitUntil([&] { return !inboxB->isLoading; }));
    runTask(inboxB->selfOrderStatusUpdate(QStringLiteral("R")));
    ASSERT_TRUE(bothHear("SELF-ORDER-STATUS-UPDATE"));
    deliver(a);
    flush();
    ASSERT_TRUE(popup()) << "the popup stays for the order still waiting";
    EXPECT_EQ(popupRefs(), QStringList{"SO-1005"});

    // Its open button leads to an inbox without the rejected order.
    QWidget* open = nullptr;
    for (QWidget* w : popup()->findChildren<QWidget*>(QStringLiteral("selfOrderPopupOpen")))
        if (w->isVisibleTo(window.get())) open = w;
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    flush();
    SelfOrderController* inboxA = Registry::instance().find<SelfOrderController>();
    ASSERT_TRUE(waitUntil([&] { return a.home->isSelfOrderView() && !inboxA->isLoading; }));
    EXPECT_FALSE(inboxRefs(inboxA).join(",").contains("SO-1004")) << inboxRefs(inboxA).join(",").toStdString();
    EXPECT_TRUE(inboxRefs(inboxA).join(",").contains("SO-1005"));
}
