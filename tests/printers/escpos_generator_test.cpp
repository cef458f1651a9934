/*
 * Pins the bytes that EscPosGenerator builds for simple commands, images, barcodes and QR codes.
 * Short outputs are compared as hex text, while longer ones go through EscPosReader, which splits
 * them into named commands and rebuilds the picture from the dots. Image, barcode and QR output
 * centres first and returns to left alignment at the end, which is why 1b 61 01 and 1b 61 00 frame
 * the expected bytes. Text that cannot be encoded must give an empty array.
 */
#include "platform/escpos/escpos_generator.h"
#include "support/escpos_reader.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Spaces only group the bytes of one command for the eye; they are taken out before decoding.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Comparing hex text instead of raw bytes makes a failed expectation print both sides readably.
std::string shown(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// A new QImage has uninitialised pixels, so the fill is needed before single dots are set.
QImage white(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

TEST(EscPosGenerator, SimpleCommandsHaveTheirBytes) {
    const EscPosGenerator g;
    EXPECT_EQ(shown(g.reset()), shown(hex("1b 40")));
    EXPECT_EQ(shown(g.cancelKanji()), shown(hex("1c 2e")));
    EXPECT_EQ(shown(g.setAlignment(EscPosGenerator::Alignment::Center)), shown(hex("1b 61 01")));
    EXPECT_EQ(shown(g.feed(1)), shown(hex("1b 64 01")));
    EXPECT_EQ(shown(g.emptyLines(5)), shown(hex("0a 0a 0a 0a 0a")));
    // The full cut is always GS V with m = 0.
    EXPECT_EQ(shown(g.cut()), shown(hex("1d 56 00")));
}

TEST(EscPosGenerator, PaperSizesHaveTheirPrintableDots) {
    EXPECT_EQ(printableDots(PaperSize::mm58), 384);
    EXPECT_EQ(printableDots(PaperSize::mm72), 512);
    EXPECT_EQ(printableDots(PaperSize::mm80), 576);
    EXPECT_EQ(CapabilityProfile::defaultProfile().name, QStringLiteral("default"));
    EXPECT_EQ(CapabilityProfile::defaultProfile().codePages.value(0), QStringLiteral("CP437"));
}

TEST(EscPosGenerator, RasterImageIsCentredOneBitWithLuminanceBelow128Black) {
    QImage img = white(10, 2);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(9, 0, qRgb(0, 0, 0));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    img.setPixel(2, 1, qRgb(127, 127, 127)); // luminance 127: black
    img.setPixel(3, 1, qRgb(128, 128, 128)); // luminance 128: white
    img.setPixel(4, 1, qRgba(0, 0, 0, 0));   // transparent: white
    // Ten dots round up to 2 bytes a row, hence 02 00 for the width, then 02 00 for two rows. Row
    // 0 has dots 0 and 9, giving 80 40; row 1 has dots 1 and 2, giving 60 00.
    EXPECT_EQ(shown(EscPosGenerator().imageRaster(img)),
              shown(hex("1b 61 01  1d 76 30 00 02 00 02 00  80 40  60 00  1b 61 00")));
}

TEST(EscPosGenerator, ColumnImageUses24DotStripesWithLineSpacing16) {
    QImage img = white(3, 2);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(2, 1, qRgb(0, 0, 0));
    // Each column is 3 bytes with the top dot in the highest bit, so (0,0) gives 80 00 00 and
    // (2,1) gives 40 00 00. 1b 32 then puts the line spacing back to the printer's default.
    EXPECT_EQ(
        shown(EscPosGenerator().image(img)),
        shown(hex("1b 61 01  1b 33 10  1b 2a 21 03 00  80 00 00  00 00 00  40 00 00  0a  1b 32  1b 61 00")));

    // 30 rows: two stripes, each followed by a line feed; the dots come back.
    QImage tall = white(5, 30);
    tall.setPixel(4, 29, qRgb(0, 0, 0));
    // Row 23 is the last of the first stripe and row 24 the first of the second, so this dot
    // catches an error of one row at the seam.
    tall.setPixel(0, 23, qRgb(0, 0, 0));
    const auto commands = EscPosReader::read(EscPosGenerator().image(tall));
    EXPECT_EQ(EscPosReader::names(commands),
              QStringList({"ESC a", "ESC 3", "ESC *", "LF", "ESC *", "LF", "ESC 2", "ESC a"}));
    const QImage back = EscPosReader::columnImage(commands);
    EXPECT_EQ(back.pixel(4, 29), qRgb(0, 0, 0));
    EXPECT_EQ(back.pixel(0, 23), qRgb(0, 0, 0));
    EXPECT_EQ(back.pixel(0, 24), qRgb(255, 255, 255));
}

TEST(EscPosGenerator, OnePixelIsOneDotAndTallImagesGoInBands) {
    // A receipt strip 370 wide prints 370 dots wide on 80 mm paper, unscaled.
    QImage strip = white(370, 300);
    // Scatters dots over both bands: x = 91 gives y = 273, which is row 17 of the second band.
    for (int x = 0; x < 370; x += 7)
        strip.setPixel(x, (x * 3) % 300, qRgb(0, 0, 0));
    const auto commands = EscPosReader::read(EscPosGenerator(PaperSize::mm80).imageRaster(strip));
    EXPECT_EQ(EscPosReader::names(commands), QStringList({"ESC a", "GS v 0", "GS v 0", "ESC a"}));
    // 370 dots need 47 bytes a row, and 300 rows split into 256 and 44.
    EXPECT_EQ(commands[1].params, QList<int>({0, 47, 256}));
    EXPECT_EQ(commands[2].params, QList<int>({0, 47, 44}));
    const QImage back = EscPosReader::rasterImage(commands);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 370; ++x)
            ASSERT_EQ(back.pixel(x, y) == qRgb(0, 0, 0), strip.pixel(x, y) == qRgb(0, 0, 0)) << x << "," << y;

    // Wider than the paper: the middle part that fits is printed.
    QImage wide = white(600, 1);
    // 600 dots are 24 too many for 576, so 12 go on each side and column 12 lands at column 0.
    wide.setPixel(12, 0, qRgb(0, 0, 0)); // the first column kept
    const auto cut = EscPosReader::read(EscPosGenerator(PaperSize::mm80).imageRaster(wide));
    EXPECT_EQ(cut[1].params, QList<int>({0, 72, 1}));
    EXPECT_EQ(cut[1].image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(EscPosGenerator, Code128PicksTheCodeSetAndAModuleWidthThatFits) {
    EXPECT_EQ(
        shown(EscPosGenerator(PaperSize::mm80).barcode128(QStringLiteral("ORD-12"))),
        shown(hex("1b 61 01  1d 48 02  1d 68 4b  1d 77 05  1d 6b 49 08") + "{AORD-12" + hex("1b 61 00")));
    struct Row {
        const char* id;
        PaperSize paper;
        const char* data;
        int width;
    };
    // A Code 128 character takes 11 modules and the stop 13, so ORD-12 with its start and check
    // characters is 8 * 11 + 13 = 101 modules. 576 / 101 and 384 / 101 round down to 5 and 3, the
    // widths expected on 80 mm and 58 mm paper.
    const Row rows[] = {
        {"ord-12", PaperSize::mm80, "{Bord-12", 5}, // lower case: code set B
        {"ORD-12", PaperSize::mm58, "{AORD-12", 3}, // narrower paper, narrower bars
        {"1", PaperSize::mm80, "{A1", 6},           // never wider than 6
        {"A{b", PaperSize::mm80, "{BA{{b", 6},      // "{" is doubled in the data
        {"0123456789012345678901234567890123456789", PaperSize::mm58,
         "{A0123456789012345678901234567890123456789", 2}, // never narrower than 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const auto commands =
            EscPosReader::read(EscPosGenerator(row.paper).barcode128(QString::fromLatin1(row.id), 75));
        ASSERT_EQ(EscPosReader::names(commands),
                  QStringList({"ESC a", "GS H", "GS h", "GS w", "GS k", "ESC a"}));
        EXPECT_EQ(commands[1].params, QList<int>({2}));
        EXPECT_EQ(commands[2].params, QList<int>({75}));
        EXPECT_EQ(commands[3].params, QList<int>({row.width}));
        EXPECT_EQ(commands[4].params.first(), 73);
        EXPECT_EQ(commands[4].data, QByteArray(row.data));
    }
    // Outside Code 128: nothing at all rather than a wrong symbol.
    EXPECT_TRUE(EscPosGenerator().barcode128(QStringLiteral("طلب-1")).isEmpty());
}

TEST(EscPosGenerator, QrCodeSetsModelSizeLevelThenStoresAndPrints) {
    // The length after 1d 28 6b also covers the three bytes ahead of the text: AB gives 2 + 3, so
    // 05 00.
    EXPECT_EQ(
        shown(EscPosGenerator().qrcode(QStringLiteral("AB"), 6, EscPosGenerator::QrLevel::L)),
        shown(hex("1b 61 01  1d 28 6b 04 00 31 41 32 00  1d 28 6b 03 00 31 43 06  1d 28 6b 03 00 31 45 30"
                  "  1d 28 6b 05 00 31 50 30 41 42  1d 28 6b 03 00 31 51 30  1b 61 00")));
    // Latin-1 text; a long text has a two-byte length.
    const QString text = QStringLiteral("é") + QString(300, QLatin1Char('x'));
    const auto commands = EscPosReader::read(EscPosGenerator().qrcode(text));
    // Alignment, model, size, level, store, print, alignment: the stored text is at index 4.
    ASSERT_EQ(commands.size(), 7);
    EXPECT_EQ(commands[4].data, QByteArray("\xe9") + QByteArray(300, 'x'));
    // More text than the largest QR symbol holds gives no bytes at all.
    EXPECT_TRUE(EscPosGenerator().qrcode(QString(8000, QLatin1Char('x'))).isEmpty());
}
