#pragma once

// Reading back what the printers of a day received: the commands of a job,
// its picture, the QR codes in it and an e-invoice's fields.

#include "support/escpos_reader.h"

#include <QByteArray>
#include <algorithm>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

namespace day {

inline QString decodedText(const std::string& text) { return QString::fromStdString(text); }
inline QString decodedText(const std::wstring& text) { return QString::fromStdWString(text); }

// The texts of every QR code in a picture.
inline QStringList qrTextsIn(const QImage& image) {
    if (image.isNull()) return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    QStringList out;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid()) out << decodedText(r.text());
    return out;
}

// The data of the printer's own QR commands of a job ("GS ( k" with data).
inline QList<QByteArray> qrCommandsIn(const QList<EscPosCommand>& commands) {
    QList<QByteArray> out;
    for (const EscPosCommand& c : commands)
        if (c.name == QLatin1String("GS ( k") && !c.data.isEmpty()) out << c.data;
    return out;
}

// The symbol a printer draws for a stored QR text, each module a square of
// that many dots, with the quiet zone of four modules the paper leaves white.
inline QImage printedQrSymbol(const QByteArray& text, int moduleDots) {
    const ZXing::BitMatrix modules =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(text.toStdString(), 0, 0);
    const int dots = std::max(1, moduleDots);
    const int quiet = 4 * dots;
    QImage image(modules.width() * dots + 2 * quiet, modules.height() * dots + 2 * quiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules.height(); ++y)
        for (int x = 0; x < modules.width(); ++x)
            if (modules.get(x, y)) painter.fillRect(quiet + x * dots, quiet + y * dots, dots, dots, Qt::black);
    return image;
}

// The paper of a job as the printer prints it: its raster pictures and the QR
// symbols it draws itself ("GS ( k": 67 sets the module size, 80 stores the
// text, 81 prints it), one under the other in the order they came.
inline QImage printedPaper(const QList<EscPosCommand>& commands) {
    QList<QImage> parts;
    int moduleDots = 3; // the printers' own default size
    QByteArray stored;
    for (const EscPosCommand& c : commands) {
        if (c.name == QLatin1String("GS v 0")) parts << c.image;
        if (c.name != QLatin1String("GS ( k") || c.params.size() < 2) continue;
        const int function = c.params[1];
        if (function == 67 && c.params.size() > 2) moduleDots = c.params[2];
        if (function == 80) stored = c.data;
        if (function == 81 && !stored.isEmpty()) parts << printedQrSymbol(stored, moduleDots);
    }
    int width = 0, height = 0;
    for (const QImage& p : parts) {
        width = std::max(width, p.width());
        height += p.height();
    }
    if (width == 0 || height == 0) return {};
    QImage paper(width, height, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    int y = 0;
    for (const QImage& p : parts) {
        painter.drawImage(0, y, p);
        y += p.height();
    }
    return paper;
}

// The fields of an e-invoice QR (base64 of tag-length-value fields), by tag;
// empty when the text is no such thing (a field running past the end).
inline QMap<int, QString> eInvoiceFields(const QByteArray& base64) {
    const QByteArray tlv = QByteArray::fromBase64(base64, QByteArray::AbortOnBase64DecodingErrors);
    QMap<int, QString> fields;
    qsizetype at = 0;
    while (at + 2 <= tlv.size()) {
        const int length = uchar(tlv[at + 1]);
        if (at + 2 + length > tlv.size()) return {};
        fields[uchar(tlv[at])] = QString::fromUtf8(tlv.mid(at + 2, length));
        at += 2 + length;
    }
    if (at != tlv.size()) return {};
    return fields;
}

} // namespace day
