// The QR painter read back by an independent decoder, and the bevelled
// border's band.

#include "support/test_support.h"

#include "modules/payment/screens/components/qr_painter.h"
#include "modules/payment/screens/components/weird_border.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {

// The symbol painted as the success dialog paints it: side x side on white
// with a margin of 10.
QImage paintedQr(const QrMatrix& matrix, int side = 330) {
    QImage image(side + 20, side + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);
    QrCodePainter::paint(painter, matrix, QSizeF(side, side));
    return image;
}

// The bytes an independent decoder reads from the image; empty when none.
QByteArray decoded(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return {};
    const auto& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(QrCodePainterTest, PaintedSymbolsDecodeBackAtVersion12AndLargerForLongData) {
    struct Case {
        QByteArray data;
        int minVersion; // the smallest version the symbol may take
        bool larger;    // the data needs more than version 12
    };
    // A report QR is base64 of tagged fields; Arabic text travels as UTF-8.
    const QByteArray report =
        QByteArray("AQxRb3J2ZWwgU3RvcmUCDzMxMDEyMzQ1NjcwMDAwMwMUMjAyNi0xMi0xNVQxMDowMDowMFo=");
    const QByteArray arabic = QStringLiteral("فاتورة ضريبية مبسطة 23.00").toUtf8();
    const QByteArray longText = QByteArray("https://till.example/invoice?id=").append(QByteArray(520, 'x'));
    for (const Case& c : {Case{report, 12, false}, Case{arabic, 12, false}, Case{longText, 13, true}}) {
        SCOPED_TRACE(c.data.left(40).toStdString());
        const std::optional<QrMatrix> matrix = encodeQr(c.data, 12);
        ASSERT_TRUE(matrix);
        EXPECT_GE(matrix->version, c.minVersion);
        if (!c.larger)
            EXPECT_EQ(matrix->size, 65);
        else
            EXPECT_GT(matrix->size, 65);
        EXPECT_EQ(decoded(paintedQr(*matrix)), c.data);
    }
}

TEST(QrCodePainterTest, ModulesFillTheirCellsFromTheCorner) {
    const std::optional<QrMatrix> matrix = encodeQr("ORD-31", 12);
    ASSERT_TRUE(matrix);
    ASSERT_EQ(matrix->size, 65);
    // No quiet zone: the finder's dark corner module starts at (0, 0).
    QImage image(330, 330, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    QrCodePainter::paint(painter, *matrix, QSizeF(330, 330));
    painter.end();
    const double cell = 330.0 / 65;
    auto at = [&](int row, int col) {
        return image.pixelColor(int((col + 0.5) * cell), int((row + 0.5) * cell));
    };
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(at(0, 0), QColor(Qt::black));
    EXPECT_EQ(at(0, 7), QColor(Qt::white)); // the separator beside the finder
    // Every cell is painted, light ones too: nothing of the grey is left.
    EXPECT_NE(image.pixelColor(329, 329), QColor(Qt::gray));
}

TEST(WeirdBorderTest, TheBandRunsAlongTheEdgesAndAroundTheCornerNotches) {
    const WeirdBorder border{15, 3};
    const QRectF rect(0, 0, 100, 60);
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillPath(border.innerPath(rect), Qt::black);
    painter.end();
    EXPECT_EQ(border.innerPath(rect).fillRule(), Qt::OddEvenFill);

    struct Probe {
        QPointF at;
        bool inBand;
    };
    const double d = 1 / std::sqrt(2.0); // along the top-left corner's diagonal
    const Probe probes[] = {
        {{50, 1.5}, true},                       // top edge, inside the 3 wide band
        {{50, 4.5}, false},                      // just inside the band
        {{50, 58.5}, true},                      // bottom edge
        {{1.5, 30}, true},                       // left edge
        {{98.5, 30}, true},                      // right edge
        {{50, 30}, false},                       // the middle stays open
        {{10 * d, 10 * d}, false},               // the notch: within 15 of the corner
        {{16.5 * d, 16.5 * d}, true},            // between the arcs of 15 and 18
        {{21 * d, 21 * d}, false},               // past the inner arc
        {{100 - 16.5 * d, 60 - 16.5 * d}, true}, // the same around the opposite corner
        {{100 - 10 * d, 60 - 10 * d}, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(QString("(%1, %2)").arg(p.at.x()).arg(p.at.y()).toStdString());
        EXPECT_EQ(image.pixelColor(p.at.toPoint()) == QColor(Qt::black), p.inBand);
        EXPECT_EQ(border.outerPath(rect).contains(p.at), p.inBand);
    }
}

} // namespace
