#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <qcorotask.h>

// Renders the view it is attached to into an image, or PNG bytes, after a
// delay, so that a layout rebuilt for new data is drawn before it is
// captured. The view may lie off screen: it is laid out at its own size hint
// first. The delay is at least one frame: a screen the same step shows (the
// payment screen, the success dialog) is drawn before the capture renders,
// and a capture due while a tap's outcome is still to be drawn waits for that
// frame, so the cashier never waits for a strip no one sees.
class ScreenshotController {
public:
    // A window asks for its next frame a few milliseconds after it changed;
    // a capture waits past that.
    static constexpr std::chrono::milliseconds kFrameWait{16};

    void attach(QWidget* view) { view_ = view; }
    QWidget* view() const { return view_; }

    // The PNG bytes; nullopt when no view is attached (any more) or the
    // rendering failed.
    QCoro::Task<std::optional<QByteArray>> capture(std::chrono::milliseconds delay, qreal pixelRatio = 1.0);
    // The rendered image itself (32-bit premultiplied, painted on white), for
    // a path that prints it without encoding it; nullopt as for capture.
    QCoro::Task<std::optional<QImage>> captureImage(std::chrono::milliseconds delay, qreal pixelRatio = 1.0);

private:
    QPointer<QWidget> view_;
};
