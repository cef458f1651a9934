/*
 * Converts between images and encoded bytes in memory: plain functions do the work, and coroutines
 * run those same functions on the background pool. Each coroutine moves its input into the job,
 * suspends on the future and hands back what the job returned. A failed conversion therefore
 * reaches an awaiting caller just as it reaches a direct one, as a null image or empty bytes.
 */
#include "modules/printer/capture/captured_image.h"
#include "utils/background_pool.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

namespace captured_image {

namespace {
QImage reducedFrom(const QImage& decoded) {
    // Stops before encoding, so bytes that did not decode come back as a null image.
    if (decoded.isNull()) return {};
    const QByteArray bytes = jpeg(decoded, 30);
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes, "JPEG");
}
} // namespace

QImage reduced(const QByteArray& png) { return reducedFrom(QImage::fromData(png, "PNG")); }

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality)) return {};
    return bytes;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

StripForms stripForms(const QByteArray& png, int jpegQuality) {
    // Decoded once for both forms.
    const QImage decoded = QImage::fromData(png, "PNG");
    // When the PNG does not decode, the image is null and the JPEG bytes are empty.
    return StripForms{reducedFrom(decoded), jpeg(decoded, jpegQuality)};
}

// Each runs the conversion on the shared pool of worker threads; the image
// and byte arrays passed are shared copies, safe to read there.
QCoro::Task<QImage> reducedOnWorker(QByteArray png) {
    // The lambda owns the bytes, so the job needs nothing from the suspended coroutine.
    QFuture<QImage> made = QtConcurrent::run(backgroundPool(), [png = std::move(png)] { return reduced(png); });
    co_await made;
    co_return made.result();
}

QCoro::Task<QByteArray> pngOnWorker(QImage image) {
    QFuture<QByteArray> made = QtConcurrent::run(backgroundPool(), [image = std::move(image)] { return png(image); });
    co_await made;
    co_return made.result();
}

QCoro::Task<StripForms> stripFormsOnWorker(QByteArray png, int jpegQuality) {
    QFuture<StripForms> made =
        QtConcurrent::run(backgroundPool(), [png = std::move(png), jpegQuality] { return stripForms(png, jpegQuality); });
    co_await made;
    co_return made.result();
}

} // namespace captured_image
