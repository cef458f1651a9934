/*
 * Turns bytes into a matrix of modules with libqrencode and paints such a matrix as an image; the
 * two functions share only QrMatrix.
 */
#include "common/components/qr_code.h"

#include <QPainter>
#include <qrencode.h>

std::optional<QrMatrix> encodeQr(const QByteArray& data, int minVersion) {
    if (data.isEmpty()) return std::nullopt;
    QRcode* code = QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                                     minVersion, QR_ECLEVEL_L);
    if (!code) return std::nullopt;
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.version = code->version;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * code->width);
    // The lowest bit of each libqrencode byte tells dark from light; the other bits describe the
    // module's role and are dropped.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return matrix;
}

QImage qrImage(const QrMatrix& matrix, int moduleSize, int quietZone, QColor color) {
    // The quiet zone counts on both sides: 21 modules, a zone of 4 and 3 pixels a module give (21
    // + 8) * 3 = 87.
    const int side = (matrix.size + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.at(x, y))
                painter.fillRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize, moduleSize, color);
    return image;
}
