#include "modules/printer/capture/captured_image.h"

#include <QBuffer>

namespace captured_image {

QImage reduced(const QByteArray& png) {
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull()) return {};
    const QByteArray bytes = jpeg(decoded, 30);
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes, "JPEG");
}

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

} // namespace captured_image
