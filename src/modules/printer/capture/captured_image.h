#pragma once

#include <QByteArray>
#include <QImage>

// The forms a capture is kept in besides its PNG bytes.
namespace captured_image {

// The PNG decoded, encoded as JPEG at quality 30 and decoded again: what the
// raster and PDF print paths print. Null when the bytes are no image.
QImage reduced(const QByteArray& png);
// The image as JPEG bytes at the quality; empty when it cannot be encoded.
QByteArray jpeg(const QImage& image, int quality);
// The image as PNG bytes; empty for a null image.
QByteArray png(const QImage& image);

} // namespace captured_image
