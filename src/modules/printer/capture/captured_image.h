#pragma once

#include <QByteArray>
#include <QImage>
#include <qcorotask.h>

// The forms a capture is kept in besides its PNG bytes. Encoding and decoding
// a receipt strip takes far longer than a frame, so the till makes them on a
// worker thread (the ...OnWorker forms); the interface thread only waits.
namespace captured_image {

// The PNG decoded, encoded as JPEG at quality 30 and decoded again: what the
// raster and PDF print paths print. Null when the bytes are no image.
QImage reduced(const QByteArray& png);
// The image as JPEG bytes at the quality; empty when it cannot be encoded.
QByteArray jpeg(const QImage& image, int quality);
// The image as PNG bytes; empty for a null image.
QByteArray png(const QImage& image);

// A strip kept both ways: its reduced image, and the PNG decoded and encoded
// as JPEG at the quality (what the amounts and payment strips keep).
struct StripForms {
    QImage reduced;
    QByteArray jpeg;
};
StripForms stripForms(const QByteArray& png, int jpegQuality);

// The same, made on a worker thread.
QCoro::Task<QImage> reducedOnWorker(QByteArray png);
QCoro::Task<QByteArray> pngOnWorker(QImage image);
QCoro::Task<StripForms> stripFormsOnWorker(QByteArray png, int jpegQuality);

} // namespace captured_image
