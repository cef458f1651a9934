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
// first.
class ScreenshotController {
public:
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
