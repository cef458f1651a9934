/*
 * Runs the notification socket against the fixture's test backend: connecting, sending,
 * reconnecting and handing received texts to the message stream. The auth controller owns the
 * route in, through connectSocket, loginSocket and logoutApplication, while the backend records
 * paths, messages and connection counts and can push, refuse or close. Received texts pass through
 * the stream to the dispatcher, whose work shows up in events(). Most steps finish asynchronously,
 * so the tests poll with waitUntil and use a fixed wait where they must show that something does
 * not happen.
 */
#include "socket_fixture.h"

#include "common/services/dio_services.h"
#include "common/services/notification_socket.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;

namespace {
const QString kPath = QStringLiteral("notification/socket/TTEwMQ");
}

TEST_F(SocketTest, ConnectsToTheMerchantsSocketAndSendsTheSignInNotice) {
    runTask(auth->connectSocket());
    // Sent while the connection is still being made: held until it opens.
    runTask(auth->loginSocket());
    ASSERT_TRUE(waitUntil([&] { return !backend->socketMessages().isEmpty(); }));
    EXPECT_EQ(backend->socketPaths(), QStringList{kPath});
    EXPECT_EQ(backend->socketMessages().first().first, kPath);
    EXPECT_EQ(backend->socketMessages().first().second,
              QStringLiteral(R"({"msgFor":"OUT","userId":"U1","deviceId":"PC-1","deviceType":"WIN"})"));

    // A PC without a device id announces itself as "WIN"; sendSocketMessage goes the same way.
    auth->deviceId.clear();
    // With the device id cleared, the notice carries the device type in its place, so the field is
    // not sent empty.
    runTask(auth->loginSocket());
    Json order = Json::object();
    order["msgFor"] = "ORDER-INIT";
    runTask(home->sendSocketMessage(order));
    ASSERT_TRUE(waitUntil([&] { return backend->socketMessages().size() == 3; }));
    EXPECT_EQ(backend->socketMessages()[1].second,
              QStringLiteral(R"({"msgFor":"OUT","userId":"U1","deviceId":"WIN","deviceType":"WIN"})"));
    EXPECT_EQ(backend->socketMessages()[2].second, QStringLiteral(R"({"msgFor":"ORDER-INIT"})"));
    // Three messages over one connection: later sends use the open channel and do not connect
    // again.
    EXPECT_EQ(backend->socketConnectionCount(), 1);
}

TEST_F(SocketTest, WithoutAMerchantIdNothingConnectsAndSendsAreDroppedWithoutRetrying) {
    auth->merchantIdEncStr.clear();
    runTask(auth->connectSocket());
    runTask(auth->loginSocket());
    // Nothing is expected to happen, so there is no condition to poll for. The pause gives a
    // mistaken attempt time to reach the backend.
    QTest::qWait(200);
    EXPECT_EQ(backend->socketConnectionCount(), 0);
    EXPECT_FALSE(auth->notificationSocket()->hasChannel());
    // Together with the missing channel this shows that the notice was dropped and is not waiting
    // for a later connection.
    EXPECT_FALSE(auth->notificationSocket()->reconnectPending());
}

// Slash, question mark and hash in the id are percent-encoded, so "../x/y?z#w" cannot add path
// segments, a query or a fragment. A missing slash after the base is filled in. An empty id, an
// empty base or an https base gives an empty address.
TEST_F(SocketTest, TheIdStaysOneSegmentOfTheAddress) {
    struct Case {
        QString base, id, expected;
    } cases[] = {
        {"wss://notify.example/notification/", "TTEwMQ==", "wss://notify.example/notification/socket/TTEwMQ=="},
        {"wss://notify.example/notification", "a+b", "wss://notify.example/notification/socket/a+b"},
        {"wss://notify.example/notification/", "../x/y?z#w", "wss://notify.example/notification/socket/..%2Fx%2Fy%3Fz%23w"},
        {"wss://notify.example/notification/", "", ""},
        {"", "TTEwMQ", ""},
        {"https://notify.example/notification/", "TTEwMQ", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = NotificationSocket::socketAddress(c.base, c.id);
        // FullyEncoded keeps the escapes visible; a decoded form could show %2F and a real slash
        // alike.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.expected) << c.base.toStdString() << " " << c.id.toStdString();
    }
}

TEST_F(SocketTest, ReconnectsWithABackOffThatDoublesAndStartsOverAfterAConnection) {
    NotificationSocket* socket = auth->notificationSocket();
    // The first delay is 50 ms and the cap 400 ms, short enough for the test to go through the
    // whole climb.
    socket->setBackoff(50ms, 400ms);
    QList<qint64> ends;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(socket, &NotificationSocket::ended, socket, [&] { ends << clock.elapsed(); });

    home->isLiveOrderBoardOpen = true;
    runTask(auth->connectSocket());
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths() == QStringList{kPath}; }));
    const QString order = QStringLiteral(R"({"msgFor":"ORDER-CANCEL","n":1})");
    backend->push(order);
    ASSERT_TRUE(waitUntil([&] { return events().size() == 2; }));

    // The server goes away: every attempt fails and waits twice as long, up to the cap.
    backend->refuseSockets(true);
    ASSERT_TRUE(waitUntil([&] { return ends.size() >= 6; }));
    // Six ends give five gaps. The first end is the open channel dropping, and the failed attempts
    // follow after 50, 100, 200 and 400 ms; the next doubling would be 800 but is held at 400.
    const qint64 expected[] = {50, 100, 200, 400, 400};
    for (int i = 0; i < 5; ++i) {
        // Timers may fire a little early.
        EXPECT_GE(ends[i + 1] - ends[i], expected[i] * 9 / 10) << "attempt " << i + 1;
        // The 300 ms on top allows for a slow machine, so the lower bound is what really proves
        // the longer waits.
        EXPECT_LT(ends[i + 1] - ends[i], expected[i] + 300) << "attempt " << i + 1;
    }
    EXPECT_EQ(socket->nextDelay(), 400ms);

    // It comes back: the next attempt connects and the back-off starts over.
    backend->refuseSockets(false);
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths() == QStringList{kPath}; }));
    // The delay is reset by the successful connection itself, before any message has arrived.
    EXPECT_EQ(socket->nextDelay(), 50ms);

    // The "" written after the close lets the same text through again.
    backend->push(order);
    ASSERT_TRUE(waitUntil([&] { return events().size() == 4; }));
    EXPECT_EQ(events(), (QStringList{"updateCancelledLiveOrderDetailsFromSocketData 1", "sound",
                                     "updateCancelledLiveOrderDetailsFromSocketData 1", "sound"}));

    // A drop by the server after a good connection waits the first delay again.
    const int before = backend->socketConnectionCount();
    const int endsBefore = ends.size();
    backend->closeSockets(1001);
    ASSERT_TRUE(waitUntil([&] { return backend->socketConnectionCount() == before + 1; }));
    ASSERT_EQ(ends.size(), endsBefore + 1);
    // A delay still standing at the 400 ms cap could not reconnect this quickly, so staying under
    // 300 ms shows that the wait began again from the first delay.
    EXPECT_LT(clock.elapsed() - ends.last(), 300);
}

TEST_F(SocketTest, AfterSignOutTheClosedChannelIsNotReopened) {
    runTask(auth->connectSocket());
    ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket()->isOpen(); }));
    runTask(auth->logoutApplication(false));
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().isEmpty() && !auth->notificationSocket()->hasChannel(); }));
    QTest::qWait(300);
    EXPECT_EQ(backend->socketConnectionCount(), 1);
    // A reconnect planned for later than the 300 ms pause would not show in the connection count,
    // so the pending state is checked as well.
    EXPECT_FALSE(auth->notificationSocket()->reconnectPending());
    // Closing the channel writes "" to the stream, so the last message of the old session is no
    // longer the latest one.
    EXPECT_EQ(home->socketMessages()->latest(), std::optional<QString>(QString("")));
}

TEST_F(SocketTest, TheStreamDropsConsecutiveDuplicatesFromTheSocket) {
    home->isLiveOrderBoardOpen = true;
    runTask(auth->connectSocket());
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().size() == 1; }));
    // A text is compared with the one just before it, not with all earlier ones: 1, 1, 2, 1
    // becomes 1, 2, 1.
    for (int n : {1, 1, 2, 1}) backend->push(QStringLiteral(R"({"msgFor":"ORDER-CANCEL","n":%1})").arg(n));
    ASSERT_TRUE(waitUntil([&] { return events().count("sound") == 3; }));
    // Three sounds may already be there while a wrongly passed duplicate is still on its way, so
    // the test waits a little before comparing.
    QTest::qWait(100);
    EXPECT_EQ(events().filter("update"), (QStringList{"updateCancelledLiveOrderDetailsFromSocketData 1",
                                                      "updateCancelledLiveOrderDetailsFromSocketData 2",
                                                      "updateCancelledLiveOrderDetailsFromSocketData 1"}));
}

TEST_F(SocketTest, AnOversizeMessageEndsTheChannelUnreadAndTheChannelComesBack) {
    // The requests that make the backend send hostile texts go through DioServices, which needs
    // the backend's address in the settings.
    InstallationSettings::instance().baseUrl = backend->baseUrl();
    NotificationSocket* socket = auth->notificationSocket();
    socket->setBackoff(50ms, 50ms);
    // The "" written when a channel closes has length 0 and does not raise this value, so it stays
    // 0 unless real text gets through.
    qsizetype longest = 0;
    QObject::connect(home->socketMessages(), &SocketMessageStream::textAdded, home,
                     [&](const QString& text) { longest = std::max(longest, text.size()); });
    home->isLiveOrderBoardOpen = true;
    runTask(auth->connectSocket());
    ASSERT_TRUE(waitUntil([&] { return socket->isOpen() && backend->socketPaths() == QStringList{kPath}; }));

    // Two megabytes: the channel ends (close code 1009) without handing the text on.
    const DioResult pushed = runTask(DioServices().postWithoutToken(Json::object(), "hostile/socket?kind=oversize"));
    ASSERT_EQ(pushed.data()["data"]["reached"], 1);
    ASSERT_TRUE(waitUntil([&] { return backend->socketConnectionCount() == 2 && socket->isOpen(); }));
    EXPECT_EQ(longest, 0);

    // A deep message arrives (it is short) and is refused by the dispatcher.
    ASSERT_EQ(runTask(DioServices().postWithoutToken(Json::object(), "hostile/socket?kind=deep")).data()["data"]["reached"], 1);
    ASSERT_TRUE(waitUntil([&] { return longest > 0; }));
    backend->push(QStringLiteral(R"({"msgFor":"ORDER-CANCEL","n":1})"));
    ASSERT_TRUE(waitUntil([&] { return events().size() == 2; }));
    EXPECT_EQ(events(), (QStringList{"updateCancelledLiveOrderDetailsFromSocketData 1", "sound"}));
    // Still two connections: the deep message was refused after delivery and did not end the
    // channel, unlike the oversize one.
    EXPECT_EQ(backend->socketConnectionCount(), 2);
}
