#pragma once

// Reading back what the printers of a day received: the commands of a job,
// its picture, the QR codes in it and an e-invoice's fields.

#include "support/escpos_reader.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QStringList>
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
