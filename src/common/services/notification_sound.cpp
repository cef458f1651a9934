#include "common/services/notification_sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDebug>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace {

std::unique_ptr<NotificationSound>& currentPlayer() {
    static std::unique_ptr<NotificationSound> player;
    return player;
}

// One sound: its effect and its guard are its children, and every signal it
// listens to is connected with the player itself as receiver, so a signal
// that comes after the player is gone reaches nothing. It deletes itself
// (later, never inside a signal of its effect) when the sound has ended,
// could not load, or outlived its wait.
class NotificationSoundPlayer : public QObject {
public:
    NotificationSoundPlayer(QObject* owner, std::chrono::milliseconds loadWait, std::chrono::milliseconds playWait)
        : QObject(owner), playWait_(playWait) {
        setObjectName(QStringLiteral("notificationSoundPlayer"));
        effect_ = new QSoundEffect(this);
        guard_ = new QTimer(this);
        guard_->setSingleShot(true);
        connect(guard_, &QTimer::timeout, this, [this] {
            qWarning("Notification sound: the sound did not %s in time and is %s", started_ ? "end" : "load",
                     started_ ? "stopped" : "skipped");
            end();
        });
        connect(effect_, &QSoundEffect::statusChanged, this, [this] { statusChanged(); });
        connect(effect_, &QSoundEffect::playingChanged, this, [this] {
            if (started_ && !effect_->isPlaying()) end();
        });
        guard_->start(loadWait);
        effect_->setSource(QUrl(QStringLiteral("qrc:/") + QString::fromLatin1(NotificationSound::kAsset)));
        // A sample loaded before may be ready at once.
        statusChanged();
    }

    bool hasEnded() const { return ended_; }

private:
    void statusChanged() {
        if (ended_ || started_) return;
        switch (effect_->status()) {
        case QSoundEffect::Ready:
            started_ = true;
            guard_->start(playWait_);
            // Where no device answers, the effect never says it ended: the
            // guard ends it.
            effect_->play();
            break;
        case QSoundEffect::Error:
            qWarning("Notification sound: the sound could not be loaded and is skipped");
            end();
            break;
        default:
            break;
        }
    }

    void end() {
        if (ended_) return;
        ended_ = true;
        guard_->stop();
        deleteLater();
    }

    const std::chrono::milliseconds playWait_;
    QSoundEffect* effect_ = nullptr;
    QTimer* guard_ = nullptr;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace

NotificationSound& NotificationSound::instance() {
    if (!currentPlayer()) currentPlayer() = std::make_unique<SystemNotificationSound>();
    return *currentPlayer();
}

void NotificationSound::setInstance(std::unique_ptr<NotificationSound> player) { currentPlayer() = std::move(player); }

SystemNotificationSound::SystemNotificationSound() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        players_ = new QObject(app);
        players_->setObjectName(QStringLiteral("notificationSounds"));
    }
}

SystemNotificationSound::~SystemNotificationSound() {
    // Gone already when the application ended first.
    delete players_.data();
}

int SystemNotificationSound::soundsInFlight() const {
    if (!players_) return 0;
    int n = 0;
    for (const QObject* child : players_->children())
        if (const auto* p = dynamic_cast<const NotificationSoundPlayer*>(child)) n += !p->hasEnded();
    return n;
}

QCoro::Task<> SystemNotificationSound::play() {
    // The players live on the application's thread, with the application.
    if (!players_ || QThread::currentThread() != players_->thread()) co_return;
    if (skipWithoutOutput && QMediaDevices::defaultAudioOutput().isNull()) {
        if (!toldNoOutput_) qInfo("Notification sound: no audio output; the sounds are skipped");
        toldNoOutput_ = true;
        co_return;
    }
    toldNoOutput_ = false;
    if (soundsInFlight() >= kMaxSounds) co_return;
    initSoundResources();
    new NotificationSoundPlayer(players_, loadWait, playWait);
    co_return;
}

QCoro::Task<> playNotificationSound() {
    co_await NotificationSound::instance().play();
}
