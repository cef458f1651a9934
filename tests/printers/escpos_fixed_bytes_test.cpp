// The image encoders against bytes recorded from a known-good build: a
// template-1 receipt of 40 lines as the raster path prints it, a kitchen
// ticket of 30 lines as its network printer gets it, and made-up pictures in
// every pixel format the encoders accept (transparency, greys at the
// threshold, widths off a byte, images taller than a band or a stripe and
// wider than the paper). A faster encoder must print exactly the same dots.
#include "modules/printer/category/kitchen_ticket_print.h"
#include "platform/escpos/escpos_generator.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <random>

namespace {

const QString kEscPosFixtureDir = QStringLiteral(TEST_FIXTURES_DIR "/escpos/");

QByteArray fixtureBytes(const QString& name) {
    QFile f(kEscPosFixtureDir + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QImage fixtureImage(const QString& name) {
    return QImage(kEscPosFixtureDir + name, "PNG");
}

// The first byte where two byte strings part, for a readable failure.
std::string firstDifference(const QByteArray& got, const QByteArray& want) {
    const qsizetype n = std::min(got.size(), want.size());
    for (qsizetype i = 0; i < n; ++i)
        if (got[i] != want[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(uchar(got[i])) + " instead of " +
                   std::to_string(uchar(want[i]));
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
}

// A pixel drawn from the generator's raw words (the same on every platform):
// a quarter anything, a quarter opaque greys about the threshold, a quarter
// those greys half transparent, a quarter pure black or white, opaque or
// fully transparent.
QRgb madeUpPixel(std::mt19937& rng) {
    const quint32 word = rng();
    const int grey = 112 + int(word >> 8 & 31);
    const int tint = int(word >> 13 & 7);
    switch (word & 3) {
    case 0:
        return qRgba(int(word >> 8 & 255), int(word >> 16 & 255), int(word >> 24), int(rng() & 255));
    case 1:
        return qRgb(grey + tint, grey, grey - tint);
    case 2:
        return qRgba(grey, grey + tint, grey, int(word >> 24));
    default:
        return qRgba((word & 4) ? 255 : 0, (word & 4) ? 255 : 0, (word & 4) ? 255 : 0, (word & 8) ? 255 : 0);
    }
}

QImage madeUpImage(int width, int height, quint32 seed) {
    std::mt19937 rng(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = madeUpPixel(rng);
    }
    return image;
}

QImage madeUpMono(int width, int height, quint32 seed) {
    std::mt19937 rng(seed);
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, rng() & 1);
    return image;
}

QImage madeUpIndexed(int width, int height, quint32 seed) {
    std::mt19937 rng(seed);
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 64; ++i) colours << madeUpPixel(rng);
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) row[x] = uchar(rng() & 63);
    }
    return image;
}

// The library's own conversion to premultiplied colours rounds differently on
// different processors; the same pixels on every machine come from the
// per-pixel formula.
QImage premultipliedByHand(const QImage& straight) {
    QImage image(straight.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) out[x] = qPremultiply(in[x]);
    }
    return image;
}

struct MadeUpCase {
    const char* name;
    PaperSize paper;
    QImage image;
};

// Each case is recorded in "<name>_raster.bin" and "<name>_column.bin".
QList<MadeUpCase> madeUpCases() {
    const QImage mixed = madeUpImage(203, 300, 11);
    return {
        {"argb_203x300", PaperSize::mm80, mixed},
        {"premultiplied_203x300", PaperSize::mm80, premultipliedByHand(mixed)},
        {"opaque_premultiplied_370x100", PaperSize::mm80,
         madeUpImage(370, 100, 12).convertToFormat(QImage::Format_RGB32).convertToFormat(
             QImage::Format_ARGB32_Premultiplied)},
        {"rgb32_64x257", PaperSize::mm80, madeUpImage(64, 257, 13).convertToFormat(QImage::Format_RGB32)},
        {"grayscale8_9x25", PaperSize::mm80, madeUpImage(9, 25, 14).convertToFormat(QImage::Format_Grayscale8)},
        {"rgb888_650x30_cut", PaperSize::mm80, madeUpImage(650, 30, 15).convertToFormat(QImage::Format_RGB888)},
        {"argb_401x48_58mm_cut", PaperSize::mm58, madeUpImage(401, 48, 16)},
        {"mono_77x61", PaperSize::mm72, madeUpMono(77, 61, 17)},
        {"indexed8_120x40", PaperSize::mm80, madeUpIndexed(120, 40, 18)},
        {"one_pixel", PaperSize::mm80, madeUpImage(1, 1, 19)},
    };
}

// The receipt's strips top to bottom, as the raster path gets them: each
// capture reduced through JPEG, kept losslessly.
QList<QImage> receiptStrips() {
    QList<QImage> strips;
    for (int i = 0;; ++i) {
        const QImage strip = fixtureImage(QStringLiteral("receipt_t1_40_strip%1.png").arg(i));
        if (strip.isNull()) break;
        strips << strip;
    }
    return strips;
}

} // namespace

TEST(EscPosFixedBytes, ReceiptStripsRasterAsRecorded) {
    const QList<QImage> strips = receiptStrips();
    ASSERT_EQ(strips.size(), 7);
    const EscPosGenerator generator(PaperSize::mm80);
    QByteArray bytes;
    for (const QImage& strip : strips) bytes += generator.imageRaster(strip);
    const QByteArray want = fixtureBytes(QStringLiteral("receipt_t1_40_raster.bin"));
    ASSERT_FALSE(want.isEmpty());
    EXPECT_TRUE(bytes == want) << firstDifference(bytes, want);
}

TEST(EscPosFixedBytes, KitchenTicketCopyAsRecorded) {
    // The capture as its view renders it, and as the PNG round trip once gave it.
    const QImage decoded = fixtureImage(QStringLiteral("kitchen_ticket_30.png"));
    ASSERT_FALSE(decoded.isNull());
    const QByteArray want = fixtureBytes(QStringLiteral("kitchen_ticket_30_copy.bin"));
    ASSERT_FALSE(want.isEmpty());
    const EscPosGenerator generator(PaperSize::mm80);
    for (const QImage& image : {decoded, decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied)}) {
        SCOPED_TRACE(int(image.format()));
        const QByteArray bytes = kitchenTicketCopyBytes(generator, image);
        EXPECT_TRUE(bytes == want) << firstDifference(bytes, want);
    }
}

TEST(EscPosFixedBytes, MadeUpImagesInEveryFormatAsRecorded) {
    for (const MadeUpCase& c : madeUpCases()) {
        SCOPED_TRACE(c.name);
        const EscPosGenerator generator(c.paper);
        const QString base = QString::fromLatin1(c.name);
        const QByteArray raster = generator.imageRaster(c.image);
        const QByteArray wantRaster = fixtureBytes(base + QStringLiteral("_raster.bin"));
        ASSERT_FALSE(wantRaster.isEmpty());
        EXPECT_TRUE(raster == wantRaster) << "raster " << firstDifference(raster, wantRaster);
        const QByteArray column = generator.image(c.image);
        const QByteArray wantColumn = fixtureBytes(base + QStringLiteral("_column.bin"));
        ASSERT_FALSE(wantColumn.isEmpty());
        EXPECT_TRUE(column == wantColumn) << "column " << firstDifference(column, wantColumn);
    }
}
