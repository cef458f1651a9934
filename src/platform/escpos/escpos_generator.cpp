#include "platform/escpos/escpos_generator.h"

#include <QDebug>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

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

// The image as printed dots: black where the luminance, composed over white
// by the pixel's transparency, is below 128. The usual captures (32-bit,
// opaque, straight or premultiplied alpha) are read where they lie; any other
// format is converted once to straight 32-bit ARGB, which the rule reads.
// Premultiplied pixels are composed over white directly rather than converted:
// the library's conversion rounds differently on different processors, and a
// printout must not depend on the machine that makes it.
class PrintedDots {
public:
    explicit PrintedDots(const QImage& image) : image_(readable(image)) {
        switch (image_.format()) {
        case QImage::Format_RGB32:
            alpha_ = Alpha::Opaque;
            break;
        case QImage::Format_ARGB32_Premultiplied:
            alpha_ = allOpaque(image_) ? Alpha::Opaque : Alpha::Premultiplied;
            break;
        default:
            alpha_ = Alpha::Straight;
            break;
        }
    }

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // Row y as one byte a pixel, 1 for a black dot.
    void row(int y, uchar* out) const {
        const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        const int w = width();
        switch (alpha_) {
        case Alpha::Opaque:
            for (int x = 0; x < w; ++x) out[x] = uchar(blackOpaque(in[x]));
            break;
        case Alpha::Straight:
            for (int x = 0; x < w; ++x) out[x] = uchar(black(in[x]));
            break;
        case Alpha::Premultiplied:
            for (int x = 0; x < w; ++x) out[x] = uchar(blackPremultiplied(in[x]));
            break;
        }
    }

    // Row y packed eight dots a byte, the leftmost in the high bit; the last
    // byte is padded with white.
    void packedRow(int y, uchar* out) const {
        const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        switch (alpha_) {
        case Alpha::Opaque:
            pack<Alpha::Opaque>(in, width(), out);
            break;
        case Alpha::Straight:
            pack<Alpha::Straight>(in, width(), out);
            break;
        case Alpha::Premultiplied:
            pack<Alpha::Premultiplied>(in, width(), out);
            break;
        }
    }

private:
    enum class Alpha { Opaque, Straight, Premultiplied };

    // The luminance with the usual weights, composed over white: the same
    // integer steps as (lum * a + 255 * (255 - a)) / 255 < 128.
    static bool black(QRgb p) {
        const uint a = qAlpha(p);
        const uint lum = (uint(qRed(p)) * 299 + uint(qGreen(p)) * 587 + uint(qBlue(p)) * 114) / 1000;
        return lum * a + 255 * (255 - a) < 128 * 255;
    }
    static bool blackOpaque(QRgb p) {
        return uint(qRed(p)) * 299 + uint(qGreen(p)) * 587 + uint(qBlue(p)) * 114 < 128 * 1000;
    }
    // A premultiplied colour already holds its share of the pixel: over white
    // each channel gains the 255 - alpha that shows through.
    static bool blackPremultiplied(QRgb p) {
        const uint a = qAlpha(p);
        return uint(qRed(p)) * 299 + uint(qGreen(p)) * 587 + uint(qBlue(p)) * 114 + 1000 * (255 - a) <
               128 * 1000;
    }

    template <Alpha Kind> static bool dotOf(QRgb p) {
        if constexpr (Kind == Alpha::Opaque) return blackOpaque(p);
        else if constexpr (Kind == Alpha::Straight) return black(p);
        else return blackPremultiplied(p);
    }

    template <Alpha Kind> static void pack(const QRgb* in, int w, uchar* out) {
        int x = 0;
        // Sixty-four dots to a word, stored high byte first.
        for (; x + 64 <= w; x += 64) {
            quint64 word = 0;
            for (int i = 0; i < 64; ++i) word = word << 1 | quint64(dotOf<Kind>(in[x + i]));
            qToBigEndian(word, out + x / 8);
        }
        for (; x < w; x += 8) {
            uint byte = 0;
            for (int i = 0; i < 8; ++i) byte = byte << 1 | uint(x + i < w && dotOf<Kind>(in[x + i]));
            out[x / 8] = uchar(byte);
        }
    }

    static QImage readable(const QImage& image) {
        switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return image;
        default:
            return image.convertToFormat(QImage::Format_ARGB32);
        }
    }
    static bool allOpaque(const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QRgb all = 0xff000000u;
            for (int x = 0; x < image.width(); ++x) all &= in[x];
            if (qAlpha(all) != 255) return false;
        }
        return true;
    }

    QImage image_;
    Alpha alpha_ = Alpha::Straight;
};

// The columns of the image that fit the paper: one pixel is one dot, so a
// wider image keeps its middle part.
QImage fitted(const QImage& image, PaperSize paper) {
    const int dots = printableDots(paper);
    if (image.width() <= dots) return image;
    qWarning().noquote() << "An image" << image.width() << "dots wide is cut to the paper's" << dots
                         << "dots";
    return image.copy((image.width() - dots) / 2, 0, dots, image.height());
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
    const PrintedDots dots(fitted(source, paper_));
    const int widthBytes = (dots.width() + 7) / 8;
    const int height = dots.height();
    const int bands = (height + kRasterBandRows - 1) / kRasterBandRows;
    QByteArray out = setAlignment(alignment);
    const qsizetype start = out.size();
    out.resize(start + qsizetype(bands) * 8 + qsizetype(widthBytes) * height);
    auto* at = reinterpret_cast<uchar*>(out.data()) + start;
    for (int top = 0; top < height; top += kRasterBandRows) {
        const int rows = std::min(kRasterBandRows, height - top);
        const uchar head[8] = {uchar(GS), 'v', '0', 0, uchar(widthBytes & 0xff), uchar(widthBytes >> 8),
                               uchar(rows & 0xff), uchar(rows >> 8)};
        std::memcpy(at, head, sizeof head);
        at += sizeof head;
        for (int y = top; y < top + rows; ++y, at += widthBytes) dots.packedRow(y, at);
    }
    out += setAlignment(Alignment::Left);
    return out;
}

QByteArray EscPosGenerator::image(const QImage& source, Alignment alignment) const {
    if (source.isNull() || source.width() == 0 || source.height() == 0) return {};
    const PrintedDots dots(fitted(source, paper_));
    const int width = dots.width();
    const int height = dots.height();
    const int stripes = (height + kColumnStripeDots - 1) / kColumnStripeDots;
    QByteArray out = setAlignment(alignment);
    out += bytes({ESC, '3', kColumnLineSpacing});
    const qsizetype start = out.size();
    out.resize(start + qsizetype(stripes) * (5 + qsizetype(width) * 3 + 1));
    auto* at = reinterpret_cast<uchar*>(out.data()) + start;
    // The stripe's rows, one byte a dot; rows below the image stay white.
    std::vector<uchar> stripe(size_t(kColumnStripeDots) * size_t(width));
    for (int top = 0; top < height; top += kColumnStripeDots) {
        const int rows = std::min(kColumnStripeDots, height - top);
        for (int r = 0; r < rows; ++r) dots.row(top + r, stripe.data() + size_t(r) * size_t(width));
        std::fill(stripe.begin() + ptrdiff_t(rows) * width, stripe.end(), uchar(0));
        const uchar head[5] = {uchar(ESC), '*', 33, uchar(width & 0xff), uchar(width >> 8)};
        std::memcpy(at, head, sizeof head);
        at += sizeof head;
        // Each column is three bytes of eight dots, the top dot in the high bit.
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                const uchar* dot = stripe.data() + size_t(k) * 8 * size_t(width) + size_t(x);
                uint byte = 0;
                for (int bit = 0; bit < 8; ++bit) byte = byte << 1 | dot[size_t(bit) * size_t(width)];
                *at++ = uchar(byte);
            }
        }
        *at++ = uchar(LF);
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
