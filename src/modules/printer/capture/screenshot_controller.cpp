#include "modules/printer/capture/screenshot_controller.h"

#include "modules/printer/capture/captured_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <qcorotimer.h>
#include <algorithm>

namespace {

// Whether a tap or a key reached the till and the frame that shows its
// outcome has not been drawn yet. A capture due meanwhile waits: a strip
// renders in several milliseconds, and the screen the cashier asked for
// comes first. Watched on the interface thread from the first capture on.
class FrameAfterInput : public QObject {
public:
    // The watcher of this application, made at the first capture; none
    // without an application (nothing is drawn then).
    static FrameAfterInput* instance() {
        static QPointer<FrameAfterInput> watcher;
        QCoreApplication* app = QCoreApplication::instance();
        if (!watcher && app) {
            watcher = new FrameAfterInput();
            watcher->setParent(app);
            app->installEventFilter(watcher);
        }
        return watcher;
    }
    bool pending() const { return pending_ && since_.isValid() && since_.elapsed() < kLongestWaitMs; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::TouchEnd:
            pending_ = true;
            since_.start();
            break;
        case QEvent::UpdateRequest:
        case QEvent::Expose:
            // A window draws its frame now: a capture's next look finds it done.
            pending_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A frame that never comes (nothing changed on screen) holds no capture
    // longer than this.
    static constexpr qint64 kLongestWaitMs = 250;
    bool pending_ = false;
    QElapsedTimer since_;
};

} // namespace

QCoro::Task<std::optional<QImage>> ScreenshotController::captureImage(std::chrono::milliseconds delay,
                                                                       qreal pixelRatio) {
    QPointer<FrameAfterInput> input = FrameAfterInput::instance();
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::max(delay, kFrameWait));
    co_await timer;
    while (input && input->pending()) {
        timer.start(kFrameWait);
        co_await timer;
    }
    QWidget* view = view_;
    if (!view) co_return std::nullopt;
    view->ensurePolished();
    if (QLayout* layout = view->layout()) layout->activate();
    QSize size = view->sizeHint().expandedTo(view->minimumSizeHint());
    if (view->hasHeightForWidth() && view->width() > 0) size.setHeight(view->heightForWidth(view->width()));
    if (view->width() > 0) size.setWidth(view->width());
    if (size.isEmpty()) co_return std::nullopt;
    view->resize(size);
    if (QLayout* layout = view->layout()) layout->activate();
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
