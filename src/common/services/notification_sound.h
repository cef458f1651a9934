#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <qcorotask.h>

// The notification sound of new orders, cash requests and batch results.
// The application plays the asset through the system's audio output; tests
// install a silent or recording player.
class NotificationSound {
public:
    static constexpr const char* kAsset = "assets/sounds/notification_sound.mp3";

    virtual ~NotificationSound() = default;
    // Starts the sound. Never throws, and never waits on the audio output:
    // a sound that cannot play (no device, an asset that does not load) is
    // skipped.
    virtual QCoro::Task<> play() = 0;

    // The player of the run: the one installed, else the system player.
    static NotificationSound& instance();
    static void setInstance(std::unique_ptr<NotificationSound> player);
};

// Plays the asset with QtMultimedia: a new player per sound, owned by this
// object and driven by its own signals alone, deleted once the sound has
// ended, could not load, or outlived its wait. play() completes as soon as
// the player is made: nothing waits on a signal of the audio output, which
// comes from its own thread and may come late, twice or never.
class SystemNotificationSound : public NotificationSound {
public:
    // At most this many sounds at once; one more is skipped (a chime sounds
    // already).
    static constexpr int kMaxSounds = 4;
    // How long a sound may take to load, and then to play (the chime lasts
    // under a second), before it is given up; tests shorten them.
    std::chrono::milliseconds loadWait{3000};
    std::chrono::milliseconds playWait{5000};
    // With no audio output the sound is skipped before any player is made (a
    // player would wait out playWait: the effect never says it ended). Tests
    // turn it off to drive the players where no device answers.
    bool skipWithoutOutput = true;

    SystemNotificationSound();
    ~SystemNotificationSound() override;
    QCoro::Task<> play() override;
    // The sounds started and not yet ended or given up.
    int soundsInFlight() const;

private:
    // The parent of the players, itself a child of the application so that
    // no player outlives it.
    QPointer<QObject> players_;
    bool toldNoOutput_ = false;
};

// Plays nothing.
class SilentNotificationSound : public NotificationSound {
public:
    QCoro::Task<> play() override { co_return; }
};

// Plays the notification sound of the run.
QCoro::Task<> playNotificationSound();
