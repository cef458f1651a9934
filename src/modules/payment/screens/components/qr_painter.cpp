/*
 * Fills one rectangle per QR module; paintEvent passes the stored matrix to the static paint,
 * which takes a caller's painter too.
 */
#include "modules/payment/screens/components/qr_painter.h"

#include <QPainter>

QrCodePainter::QrCodePainter(QrMatrix qrCode, QWidget* parent) : QWidget(parent), qrCode_(std::move(qrCode)) {
    // Qt no longer erases the background first, so light modules have to be filled as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QrCodePainter::paint(QPainter& painter, const QrMatrix& qrCode, const QSizeF& size) {
    const int n = qrCode.size;
    if (n <= 0) return;
    // Kept fractional: 21 modules in a width of 100 are about 4.76 each, and the last still ends
    // at 100.
    const qreal cell = size.width() / n;
    const QColor dark = QColor::fromRgba(0xFF000000);
    const QColor light = QColor::fromRgba(0xFFFFFFFF);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            painter.fillRect(QRectF(x * cell, y * cell, cell, cell), qrCode.at(x, y) ? dark : light);
}

void QrCodePainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The painter is given a square: the width sets the module size.
    paint(painter, qrCode_, QSizeF(width(), width()));
}
