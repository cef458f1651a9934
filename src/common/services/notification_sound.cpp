#include "common/services/notification_sound.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <qcorosignal.h>

static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace {
std::unique_ptr<NotificationSound>& currentPlayer() {
    static std::unique_ptr<NotificationSound> player;
    return player;
}
} // namespace

NotificationSound& NotificationSound::instance() {
    if (!currentPlayer()) currentPlayer() = std::make_unique<SystemNotificationSound>();
    return *currentPlayer();
}

void NotificationSound::setInstance(std::unique_ptr<NotificationSound> player) { currentPlayer() = std::move(player); }

QCoro::Task<> SystemNotificationSound::play() {
    initSoundResources();
    QPointer<QSoundEffect> effect = new QSoundEffect(QCoreApplication::instance());
    // The player deletes itself once the sound has finished (or could not load).
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (effect && !effect->isPlaying()) effect->deleteLater();
    });
    effect->setSource(QUrl(QStringLiteral("qrc:/") + QString::fromLatin1(kAsset)));
    if (effect->status() != QSoundEffect::Ready) {
        // Loading is asynchronous; wait for it, but never for ever.
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(3000);
        while (effect && effect->status() != QSoundEffect::Ready && effect->status() != QSoundEffect::Error &&
               guard.isActive()) {
            co_await qCoro(effect.data(), &QSoundEffect::statusChanged, std::chrono::milliseconds(3000));
        }
    }
    if (!effect) co_return;
    if (effect->status() != QSoundEffect::Ready) {
        qWarning("Notification sound: the sound could not be loaded");
        effect->deleteLater();
        co_return;
    }
    effect->play();
}

QCoro::Task<> playNotificationSound() {
    co_await NotificationSound::instance().play();
}
