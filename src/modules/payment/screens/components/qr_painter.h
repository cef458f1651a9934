#pragma once

#include "common/components/qr_code.h"

#include <QWidget>

class QPainter;
class QSizeF;

// Draws a QR symbol's modules edge to edge over its square: no quiet zone
// (the host leaves a white margin around it).
class QrCodePainter : public QWidget {
    Q_OBJECT
public:
    explicit QrCodePainter(QrMatrix qrCode, QWidget* parent = nullptr);
    const QrMatrix& qrCode() const { return qrCode_; }

    // One square per module, size.width() / modules wide, black when dark
    // and white otherwise, from the painter's origin.
    static void paint(QPainter& painter, const QrMatrix& qrCode, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix qrCode_;
};
