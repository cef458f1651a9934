// The system's own notification sound, not a silent stand-in, where no audio
// device answers (as on CI): many sounds at once and in a row, sounds ending
// while others still load, the player and the dispatcher that asked for the
// sound gone meanwhile. Every sound ends or is skipped, and nothing touches
// what is gone.

#include "socket_fixture.h"

#include "utils/detached_task.h"

#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace {

// Loads the asset with an effect of its own and waits until it has loaded
// (or failed): the audio output's loader has then delivered what it had for
// the sounds before it.
bool soundAssetSettles() {
    QSoundEffect probe;
    probe.setSource(QUrl(QStringLiteral("qrc:/") + QString::fromLatin1(NotificationSound::kAsset)));
    return waitUntil([&] { return probe.status() == QSoundEffect::Ready || probe.status() == QSoundEffect::Error; });
}

// A player made for each sound even without an audio output, which never
// says that a sound ended: the guard ends it.
std::unique_ptr<SystemNotificationSound> playersWithoutOutput() {
    auto sound = std::make_unique<SystemNotificationSound>();
    sound->skipWithoutOutput = false;
    sound->playWait = std::chrono::milliseconds(20);
    return sound;
}

} // namespace

// The system player as the till runs it: where there is no audio output,
// as here, each sound is skipped; where there is one, each plays and ends.
TEST(SystemSoundTest, TheRunsPlayerEndsOrSkipsEverySound) {
    NotificationSound::setInstance(nullptr);
    for (int i = 0; i < 40; ++i) runTask(playNotificationSound());
    auto* system = dynamic_cast<SystemNotificationSound*>(&NotificationSound::instance());
    ASSERT_TRUE(system);
    EXPECT_LE(system->soundsInFlight(), SystemNotificationSound::kMaxSounds);
    EXPECT_TRUE(waitUntil([&] { return system->soundsInFlight() == 0; }));
    NotificationSound::setInstance(nullptr);
}

TEST(SystemSoundTest, ManySoundsAtOnceAndInARowEndWithoutAnAudioDevice) {
    auto sound = playersWithoutOutput();
    // All at once: no more than a few sound together; the rest are skipped.
    for (int i = 0; i < 60; ++i) runTask(sound->play());
    EXPECT_GT(sound->soundsInFlight(), 0);
    EXPECT_LE(sound->soundsInFlight(), SystemNotificationSound::kMaxSounds);
    ASSERT_TRUE(waitUntil([&] { return sound->soundsInFlight() == 0; }));

    // Each started while the ones before load, play or end.
    for (int i = 0; i < 80; ++i) {
        runTask(sound->play());
        for (int turn = 0; turn < i % 4; ++turn) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return sound->soundsInFlight() == 0; }));

    // In a row, each once the one before has ended.
    for (int i = 0; i < 15; ++i) {
        runTask(sound->play());
        ASSERT_TRUE(waitUntil([&] { return sound->soundsInFlight() == 0; })) << i;
    }
    // Nothing is left behind of the sounds that ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QObject* players = qApp->findChild<QObject*>(QStringLiteral("notificationSounds"),
                                                       Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(players);
    EXPECT_TRUE(players->children().isEmpty());
}

// A till busy past a sound's wait (a long list being drawn): the sound's
// load, its end and its wait all come due at once, in any order. Each sound
// is played or skipped once, and what comes after it has ended reaches
// nothing.
TEST(SystemSoundTest, SoundsWhoseWaitRunsOutWhileTheTillIsBusyAreSkipped) {
    auto sound = playersWithoutOutput();
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        sound->loadWait = std::chrono::milliseconds(round % 3);
        sound->playWait = std::chrono::milliseconds(round % 2);
        for (int i = 0; i < 1 + round % SystemNotificationSound::kMaxSounds; ++i) runTask(sound->play());
        // The user-interface thread does not turn for longer than the waits.
        QThread::msleep(5 + round % 4);
        for (int turn = 0; turn < round % 3; ++turn) QCoreApplication::processEvents();
        QThread::msleep(3);
        ASSERT_TRUE(waitUntil([&] { return sound->soundsInFlight() == 0; }));
    }
    ASSERT_TRUE(soundAssetSettles());
    QCoreApplication::processEvents();
}

TEST(SystemSoundTest, APlayerClosedWhileItsSoundsLoadOrPlayLeavesNothingBehind) {
    // Closed at every stage: before its sounds load, while they load, as
    // they play and end.
    for (int round = 0; round < 24; ++round) {
        auto sound = playersWithoutOutput();
        for (int i = 0; i < 1 + round % SystemNotificationSound::kMaxSounds; ++i) {
            runTask(sound->play());
            QCoreApplication::processEvents();
        }
        for (int turn = 0; turn < round; ++turn) QCoreApplication::processEvents();
        sound.reset();
    }
    // What the audio output still had to say about them reaches nothing.
    ASSERT_TRUE(soundAssetSettles());
    QCoreApplication::processEvents();
    EXPECT_TRUE(qApp->findChildren<QObject*>(QStringLiteral("notificationSounds"), Qt::FindDirectChildrenOnly).isEmpty());

    // The run's own player, closed while its sounds play.
    NotificationSound::setInstance(playersWithoutOutput());
    runTask(playNotificationSound());
    runTask(playNotificationSound());
    EXPECT_EQ(dynamic_cast<SystemNotificationSound&>(NotificationSound::instance()).soundsInFlight(), 2);
    NotificationSound::setInstance(nullptr);
    ASSERT_TRUE(soundAssetSettles());
}

// The three results of a batch, each playing the sound as it is handled,
// round after round; the run's player closed and the dispatcher gone while
// some of them wait.
TEST_F(SocketTest, BatchResultsPlayTheSystemSoundAtOnceWhateverIsClosedMeanwhile) {
    home->batchRefreshDelay = std::chrono::milliseconds(1);
    const QString results[] = {QStringLiteral(R"({"msgFor":"BATCH_OFFLINE_ORDER","message":"Status : COMPLETED"})"),
                               QStringLiteral(R"({"msgFor":"BATCH_OFFLINE_PAYMENT","message":"Status : COMPLETED"})"),
                               QStringLiteral(R"({"msgFor":"BATCH_OFFLINE_RETURN","message":"Status : FAILED"})")};
    int handled = 0;
    int started = 0;
    auto handle = [](QPointer<HomeController> h, QString text, int* done) -> QCoro::Task<> {
        if (h) co_await h->socketMessage(text);
        ++*done;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        NotificationSound::setInstance(playersWithoutOutput());
        common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = round % 2 == 1;
        for (int copy = 0; copy < 1 + round % 3; ++copy)
            for (const QString& text : results) {
                runDetached(handle(home, text, &handled), QStringLiteral("a batch result"));
                ++started;
            }
        for (int turn = 0; turn < round % 4; ++turn) QCoreApplication::processEvents();
        if (round % 3 == 1) NotificationSound::setInstance(playersWithoutOutput());
        if (round == 10) {
            // The dispatcher goes while its results wait for their refresh.
            Registry::instance().remove<HomeController>();
            home = nullptr;
        }
        ASSERT_TRUE(waitUntil([&] { return handled == started; }));
    }
    ASSERT_TRUE(soundAssetSettles());
    auto* system = dynamic_cast<SystemNotificationSound*>(&NotificationSound::instance());
    ASSERT_TRUE(system);
    EXPECT_TRUE(waitUntil([&] { return system->soundsInFlight() == 0; }));
}
