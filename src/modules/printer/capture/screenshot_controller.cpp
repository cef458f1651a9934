/*
 * Waits, lays out the attached widget, paints it into an image and, for capture, has a worker
 * encode that image as PNG. Layout and painting happen after the wait, in the coroutine itself.
 */
#include "modules/printer/capture/screenshot_controller.h"

#include "modules/printer/capture/captured_image.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <qcorotimer.h>

QCoro::Task<std::optional<QImage>> ScreenshotController::captureImage(std::chrono::milliseconds delay,
                                                                       qreal pixelRatio) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    QWidget* view = view_;
    // Read after the wait: a view destroyed meanwhile has cleared the QPointer.
    if (!view) co_return std::nullopt;
    view->ensurePolished();
    if (QLayout* layout = view->layout()) layout->activate();
    QSize size = view->sizeHint().expandedTo(view->minimumSizeHint());
    // A width already set wins over the size hint, and the height follows from it.
    if (view->hasHeightForWidth() && view->width() > 0) size.setHeight(view->heightForWidth(view->width()));
    if (view->width() > 0) size.setWidth(view->width());
    if (size.isEmpty()) co_return std::nullopt;
    view->resize(size);
    // Places the children for the new size before they are painted.
    if (QLayout* layout = view->layout()) layout->activate();
    // A 370 by 500 view at ratio 2 gives 740 by 1000 pixels.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    co_return image;
}

QCoro::Task<std::optional<QByteArray>> ScreenshotController::capture(std::chrono::milliseconds delay, qreal pixelRatio) {
    const std::optional<QImage> image = co_await captureImage(delay, pixelRatio);
    if (!image) co_return std::nullopt;
    // Encoded on a worker: a long receipt strip takes longer than a frame.
    QByteArray bytes = co_await captured_image::pngOnWorker(*image);
    if (bytes.isEmpty()) co_return std::nullopt;
    co_return bytes;
}
