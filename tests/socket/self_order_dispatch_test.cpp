// Self-order messages through the dispatcher into the inbox itself: with the
// inbox shown and not shown, a decision taken on another till, the dot that
// only new self orders light, and messages that cannot be read.

#include "socket_fixture.h"

#include "modules/self_order/models/self_order_init_socket_model.h"
#include "modules/self_order/models/self_order_model.h"

namespace {

QStringList& selfOrderConsole() {
    static QStringList lines;
    return lines;
}
void captureSelfOrderConsole(QtMsgType, const QMessageLogContext&, const QString& text) { selfOrderConsole() << text; }

// The till of SocketTest with the real inbox in place of the recording one.
class SelfOrderDispatchTest : public SocketTest {
protected:
    void SetUp() override {
        SocketTest::SetUp();
        if (HasFatalFailure()) return;
        auto& registry = Registry::instance();
        registry.remove<SelfOrderController>();
        inbox = registry.put<SelfOrderController>(new SelfOrderController());
        selfOrders = inbox;
    }

    void send(const QString& text) { runTask(home->socketMessage(text)); }

    // "<reference> <count> <first line>" of each listed order.
    QStringList listed() const {
        QStringList out;
        for (const SelfOrderList& o : inbox->selfOrderList)
            out << QStringLiteral("%1 %2 %3")
                       .arg(o.orderRefId.value_or("-"), o.orderItemCount,
                            o.onlineOrderItems.isEmpty() ? QStringLiteral("-")
                                                         : o.onlineOrderItems[0].itemName.value_or("-"));
        return out;
    }

    // A new order of lines lines as the self-ordering side writes it.
    static QString announced(const char* ref, int lines) {
        SelfOrderInitSocketModel m;
        m.orderRefId = QString::fromLatin1(ref);
        m.tableName = QStringLiteral("T1");
        m.totalOrderAmtSocket = QStringLiteral("57.5");
        m.addDateTime = QStringLiteral("2026-03-04 12:30:00");
        m.itemCount = lines;
        for (int n = 1; n <= lines; ++n) {
            self_order_init_socket_model::OrderItemSocket line;
            line.itemName = QStringLiteral("Dish %1").arg(n);
            line.itemNameAR = QStringLiteral("طبق");
            line.unitName = QStringLiteral("Plate");
            line.unitNameAr = QStringLiteral("طبق");
            line.count = QString::number(n);
            m.orderedItemsSocket << line;
        }
        return wire::dump(m.toJson());
    }

    static QString decision(const char* ref, const char* status, const char* device = "PC-2") {
        return wire::dump(Json{{"msgFor", "SELF-ORDER-STATUS-UPDATE"}, {"orderRefId", ref}, {"orderIdEnc", nullptr},
                               {"deviceId", device}, {"status", status}});
    }

    SelfOrderController* inbox = nullptr;
};

} // namespace

TEST_F(SelfOrderDispatchTest, WithTheInboxClosedANewOrderHeadsTheListAndOpensThePopupOnceWithoutSound) {
    home->isSelfOrderView.set(false);
    send(announced("S1", 5));
    send(announced("S2", 1));
    EXPECT_EQ(listed(), (QStringList{"S2 1 Dish 1", "S1 5 Dish 1"}));
    ASSERT_EQ(inbox->selfOrderList[1].onlineOrderItems.size(), 2) << "a message carries two lines of five";
    EXPECT_EQ(inbox->selfOrderList[1].totalPayableAmt, 57.5);
    EXPECT_EQ(inbox->selfOrderList[1].tableName, QString("T1"));
    EXPECT_EQ(inbox->selfOrderList[1].onlineOrderItems[1].purchaseCount, QString("2"));
    EXPECT_EQ(home->seenSelfOrderRefs, (QStringList{"S1", "S2"}));
    EXPECT_EQ(events(), (QStringList{"selforderNotificationAlert", "selforderNotificationAlert"}));
    EXPECT_EQ(navigation.calls, QStringList{"back"}) << "the first popup made way for the second";
    EXPECT_TRUE(home->hasNewActivity);
    EXPECT_EQ(homeTags.count("new-self-order"), 2);

    // The same order again: a console line, nothing else.
    events().clear();
    selfOrderConsole().clear();
    auto previous = qInstallMessageHandler(captureSelfOrderConsole);
    send(announced("S1", 5));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(selfOrderConsole().contains("Duplicate message ignored: S1")) << selfOrderConsole().join("\n").toStdString();
    EXPECT_EQ(listed(), (QStringList{"S2 1 Dish 1", "S1 5 Dish 1"}));
    EXPECT_EQ(events(), QStringList{});

    // Opening the inbox replaces the announced orders; closing it empties the list.
    home->isSelfOrderView.set(true);
    home->isSelfOrderView.set(false);
    EXPECT_TRUE(inbox->selfOrderList.isEmpty());
}

TEST_F(SelfOrderDispatchTest, WithTheInboxShownANewOrderHeadsTheListWithASoundAndNoPopup) {
    home->isSelfOrderView.set(true);
    home->moduleCode.set(QStringLiteral("SELFORDER"));
    inbox->selfOrderList = selfOrdersFromJson(Json::parse(R"([{"orderRefId":"S0","addDateTime":"2026-03-04 13:00:00"}])"));
    send(announced("S1", 3));
    EXPECT_EQ(listed(), (QStringList{"S1 3 Dish 1", "S0 0 -"})) << "a message heads the list, whatever its time";
    EXPECT_EQ(events(), QStringList{"sound"});
    EXPECT_TRUE(home->seenSelfOrderRefs.isEmpty());
    // A listed order adds nothing; the till still rings.
    send(announced("S0", 1));
    EXPECT_EQ(listed(), (QStringList{"S1 3 Dish 1", "S0 0 -"}));
    EXPECT_EQ(events(), (QStringList{"sound", "sound"}));

    // The flag set while another module is on screen: the dot is lit first,
    // then the order is listed.
    home->moduleCode.set(QStringLiteral("TERMINAL"));
    home->isSelfOrderView.set(true);
    home->hasNewActivity = false;
    QStringList tagsWhenListed;
    const QMetaObject::Connection watch = QObject::connect(inbox, &Controller::updated, inbox, [&](const QStringList&) {
        tagsWhenListed = homeTags;
    });
    homeTags.clear();
    send(announced("S2", 1));
    QObject::disconnect(watch);
    EXPECT_EQ(tagsWhenListed, QStringList{"new-self-order"});
    EXPECT_EQ(listed().first(), "S2 1 Dish 1");
    EXPECT_TRUE(home->hasNewActivity);

    // The open live board passes self orders over, but the dot still tells of them.
    home->isLiveOrderBoardOpen = true;
    home->hasNewActivity = false;
    events().clear();
    send(announced("S3", 1));
    EXPECT_EQ(listed().first(), "S2 1 Dish 1");
    EXPECT_EQ(events(), QStringList{});
    EXPECT_TRUE(home->hasNewActivity);
}

// A till that showed the inbox and went on elsewhere is no longer showing it:
// a new self order opens its popup there, after the board as well.
TEST_F(SelfOrderDispatchTest, AfterLeavingTheInboxANewOrderOpensThePopup) {
    const struct {
        const char* name;
        QStringList modulesAfterInbox;
    } cases[] = {
        {"the pending list", {"SALE"}},
        {"the board, then the reservations", {"LIVEORDER", "RESERV"}},
        {"the board, then sales", {"LIVEORDER", "SALE"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home->moduleCode.set(QStringLiteral("SELFORDER"));
        home->isSelfOrderView.set(true);
        for (const QString& module : c.modulesAfterInbox) {
            home->moduleCode.set(module);
            home->isLiveOrderBoardOpen = module == QLatin1String("LIVEORDER");
        }
        EXPECT_FALSE(home->isSelfOrderView());
        events().clear();
        const QByteArray ref = QStringLiteral("L%1").arg(++n).toLatin1();
        send(announced(ref.constData(), 1));
        EXPECT_EQ(events(), QStringList{"selforderNotificationAlert"});
        ASSERT_FALSE(inbox->selfOrderList.isEmpty());
        EXPECT_EQ(inbox->selfOrderList.first().orderRefId, QString::fromLatin1(ref));
    }
}

TEST_F(SelfOrderDispatchTest, AnotherTillsDecisionTakesTheOrderOutWithItsToast) {
    home->isSelfOrderView.set(true);
    home->moduleCode.set(QStringLiteral("SELFORDER"));
    send(announced("S1", 2));
    send(announced("S2", 2));
    send(announced("S3", 2));
    // The cashier looks at S2.
    inbox->selectedOrderRefId = QStringLiteral("S2");
    inbox->selectedOrderAmount = QStringLiteral("57.5");
    inbox->selectedOrderItems = inbox->selfOrderList[1].onlineOrderItems;
    inbox->isOrderShown = true;
    events().clear();
    feedback.clear();

    send(decision("S2", "S"));
    send(decision("S3", "R"));
    send(decision("S1", "X"));
    EXPECT_TRUE(inbox->selfOrderList.isEmpty());
    ASSERT_EQ(feedback.calls().size(), 3);
    const QStringList toasts = {feedback.calls()[0].kind + " " + feedback.calls()[0].text,
                                feedback.calls()[1].kind + " " + feedback.calls()[1].text,
                                feedback.calls()[2].kind + " " + feedback.calls()[2].text};
    EXPECT_EQ(toasts, (QStringList{"alertToast accepted_label", "alertToast order_is_cancelled_label",
                                   "alertToast order_is_cancelled_label"}));
    EXPECT_EQ(feedback.calls()[0].type, ToastType::SUCCESS);
    EXPECT_EQ(feedback.calls()[1].type, ToastType::FAILED);
    EXPECT_EQ(events(), (QStringList{"sound", "sound", "sound"}));
    // The picked order's card is left shown and empty.
    EXPECT_TRUE(inbox->selectedOrderItems.isEmpty());
    EXPECT_EQ(inbox->selectedOrderAmount, "0");
    EXPECT_TRUE(inbox->isOrderShown);

    // A decision about an order this till does not hold changes nothing and tells nothing.
    send(announced("S4", 1));
    feedback.clear();
    send(decision("S9", "S"));
    EXPECT_EQ(listed(), QStringList{"S4 1 Dish 1"});
    EXPECT_TRUE(feedback.calls().isEmpty());
    // Our own decision, echoed back, is passed over.
    send(decision("S4", "S", "PC-1"));
    EXPECT_EQ(listed(), QStringList{"S4 1 Dish 1"});
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(SelfOrderDispatchTest, SelfOrderMessagesThatCannotBeReadChangeNothing) {
    const char* unreadable[] = {
        R"({"orderRefId":"S1","itemCount":1})", // no kind: not a notification at all
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","itemCount":"1"})",
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","itemCount":1.5})",
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","totalOrderAmtSocket":"twelve"})",
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","totalOrderAmtSocket":[12]})",
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","tableName":1})",
        R"({"msgFor":"SELF-ORDER","orderRefId":"S1","orderedItemsSocket":[{"unitName":false}]})",
        R"({"msgFor":"SELF-ORDER","orderRefId":7})",
        R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S0","deviceId":"PC-2"})",
        R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S0","deviceId":"PC-2","status":false})",
        R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":["S0"],"deviceId":"PC-2","status":"S"})",
    };
    for (bool shown : {false, true}) {
        home->isSelfOrderView.set(shown);
        inbox->selfOrderList = selfOrdersFromJson(Json::parse(R"([{"orderRefId":"S0"}])"));
        for (bool boardOpen : {false, true}) {
            home->isLiveOrderBoardOpen = boardOpen;
            for (const char* text : unreadable) {
                events().clear();
                feedback.clear();
                homeTags.clear();
                send(QString::fromUtf8(text));
                EXPECT_EQ(listed(), QStringList{"S0 0 -"}) << text;
                EXPECT_TRUE(home->seenSelfOrderRefs.isEmpty()) << text;
                EXPECT_EQ(events(), QStringList{}) << text;
                EXPECT_TRUE(feedback.calls().isEmpty()) << text;
                EXPECT_FALSE(home->hasNewActivity) << text;
                EXPECT_TRUE(homeTags.isEmpty()) << text;
            }
        }
    }
}
