#pragma once

#include <QString>
#include <memory>
#include <qcorotask.h>

// The notification sound of new orders, cash requests and batch results.
// The application plays the asset through the system's audio output; tests
// install a silent or recording player.
class NotificationSound {
public:
    static constexpr const char* kAsset = "assets/sounds/notification_sound.mp3";

    virtual ~NotificationSound() = default;
    // Loads the sound and starts it; completes once it plays (or failed to).
    // Never throws.
    virtual QCoro::Task<> play() = 0;

    // The player of the run: the one installed, else the system player.
    static NotificationSound& instance();
    static void setInstance(std::unique_ptr<NotificationSound> player);
};

// Plays the asset with QtMultimedia: a new player per sound, deleted when the
// sound has finished.
class SystemNotificationSound : public NotificationSound {
public:
    QCoro::Task<> play() override;
};

// Plays nothing.
class SilentNotificationSound : public NotificationSound {
public:
    QCoro::Task<> play() override { co_return; }
};

// Plays the notification sound of the run.
QCoro::Task<> playNotificationSound();
