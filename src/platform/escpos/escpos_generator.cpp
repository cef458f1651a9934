#include "platform/escpos/escpos_generator.h"

#include <QDebug>
#include <QImage>
#include <algorithm>

namespace {

constexpr char ESC = 0x1b;
constexpr char GS = 0x1d;
constexpr char FS = 0x1c;
constexpr char LF = 0x0a;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    out.reserve(int(values.size()));
    for (int v : values)
        out.append(char(v & 0xff));
    return out;
}

// The image as 8-bit grey on white: transparency composed over white, then
// the usual luminance weights.
QImage toLuminance(const QImage& source) {
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage grey(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            const int lum = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
            out[x] = uchar((lum * a + 255 * (255 - a)) / 255);
        }
    }
    return grey;
}

// The columns of the image that fit the paper: one pixel is one dot, so a
// wider image keeps its middle part.
QImage fitted(const QImage& image, PaperSize paper) {
    const int dots = printableDots(paper);
    if (image.width() <= dots) return image;
    qWarning().noquote() << "An image" << image.width() << "dots wide is cut to the paper's" << dots
                         << "dots";
    return image.copy((image.width() - dots) / 2, 0, dots, image.height());
}

bool black(const QImage& grey, int x, int y) {
    return x < grey.width() && y < grey.height() && grey.constScanLine(y)[x] < 128;
}

// Code set A holds the upper-case letters, digits and signs (0x20-0x5F),
// set B those and the lower-case letters (0x20-0x7E).
bool inSetA(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x5f; });
}
bool inSetB(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

} // namespace

EscPosGenerator::EscPosGenerator(PaperSize paper, CapabilityProfile profile)
    : paper_(paper), profile_(std::move(profile)) {}

QByteArray EscPosGenerator::reset() const {
    return bytes({ESC, '@'});
}

QByteArray EscPosGenerator::cancelKanji() const {
    return bytes({FS, '.'});
}

QByteArray EscPosGenerator::setAlignment(Alignment alignment) const {
    return bytes({ESC, 'a', int(alignment)});
}

QByteArray EscPosGenerator::imageRaster(const QImage& source, Alignment alignment) const {
    if (source.isNull() || source.width() == 0 || source.height() == 0) return {};
    const QImage grey = toLuminance(fitted(source, paper_));
    const int widthBytes = (grey.width() + 7) / 8;
    QByteArray out = setAlignment(alignment);
    for (int top = 0; top < grey.height(); top += kRasterBandRows) {
        const int rows = std::min(kRasterBandRows, grey.height() - top);
        out += bytes({GS, 'v', '0', 0, widthBytes & 0xff, widthBytes >> 8, rows & 0xff, rows >> 8});
        for (int y = top; y < top + rows; ++y) {
            for (int xb = 0; xb < widthBytes; ++xb) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (black(grey, xb * 8 + bit, y)) byte |= 0x80 >> bit;
                out.append(char(byte));
            }
        }
    }
    out += setAlignment(Alignment::Left);
    return out;
}

QByteArray EscPosGenerator::image(const QImage& source, Alignment alignment) const {
    if (source.isNull() || source.width() == 0 || source.height() == 0) return {};
    const QImage grey = toLuminance(fitted(source, paper_));
    const int width = grey.width();
    QByteArray out = setAlignment(alignment);
    out += bytes({ESC, '3', kColumnLineSpacing});
    for (int top = 0; top < grey.height(); top += kColumnStripeDots) {
        out += bytes({ESC, '*', 33, width & 0xff, width >> 8});
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (black(grey, x, top + k * 8 + bit)) byte |= 0x80 >> bit;
                out.append(char(byte));
            }
        }
        out.append(LF);
    }
    out += bytes({ESC, '2'});
    out += setAlignment(Alignment::Left);
    return out;
}

int EscPosGenerator::code128ModuleWidth(const QString& text) const {
    // Start, check and each character take 11 modules, the stop 13, and the
    // quiet zones 10 on each side.
    const int modules = 11 * (int(text.size()) + 2) + 2 + 20;
    return std::clamp(printableDots(paper_) / modules, 2, 6);
}

QByteArray EscPosGenerator::barcode128(const QString& text, int height) const {
    QByteArray data;
    if (inSetA(text)) {
        data = "{A" + text.toLatin1();
    } else if (inSetB(text)) {
        data = "{B" + text.toLatin1().replace("{", "{{");
    } else {
        qWarning().noquote() << "Code 128 cannot carry" << text << "; no barcode is printed";
        return {};
    }
    if (data.size() > 255) {
        qWarning().noquote() << "A barcode text of" << text.size()
                             << "characters is too long; no barcode is printed";
        return {};
    }
    QByteArray out = setAlignment(Alignment::Center);
    out += bytes({GS, 'H', 2});
    out += bytes({GS, 'h', std::clamp(height, 1, 255)});
    out += bytes({GS, 'w', code128ModuleWidth(text)});
    out += bytes({GS, 'k', 73, int(data.size())});
    out += data;
    out += setAlignment(Alignment::Left);
    return out;
}

QByteArray EscPosGenerator::qrcode(const QString& text, int moduleSize, QrLevel level) const {
    const QByteArray data = text.toLatin1();
    // The largest QR code (version 40, level L) holds 7089 digits; fewer
    // bytes at higher levels, which the printer then refuses by itself.
    if (data.size() > 7089) {
        qWarning().noquote() << "A QR text of" << data.size() << "bytes is too long; no QR code is printed";
        return {};
    }
    const int stored = int(data.size()) + 3;
    QByteArray out = setAlignment(Alignment::Center);
    out += bytes({GS, '(', 'k', 4, 0, 49, 65, 50, 0});
    out += bytes({GS, '(', 'k', 3, 0, 49, 67, std::clamp(moduleSize, 1, 16)});
    out += bytes({GS, '(', 'k', 3, 0, 49, 69, int(level)});
    out += bytes({GS, '(', 'k', stored & 0xff, stored >> 8, 49, 80, 48});
    out += data;
    out += bytes({GS, '(', 'k', 3, 0, 49, 81, 48});
    out += setAlignment(Alignment::Left);
    return out;
}

QByteArray EscPosGenerator::feed(int lines) const {
    return bytes({ESC, 'd', std::clamp(lines, 0, 255)});
}

QByteArray EscPosGenerator::emptyLines(int lines) const {
    return QByteArray(std::max(lines, 0), LF);
}

QByteArray EscPosGenerator::cut() const {
    return bytes({GS, 'V', 0});
}
