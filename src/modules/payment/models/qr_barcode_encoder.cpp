/*
 * Builds the QR text of an invoice from five fields. Each field is checked and cut to size when it
 * is constructed, then written as tag, length and value; the five are joined in a fixed order and
 * turned into Base64.
 */
#include "modules/payment/models/qr_barcode_encoder.h"

#include "utils/icu_date_format.h"
#include "utils/number_text.h"

#include <QDateTime>

namespace {

// The length is written as one byte, so 255 is the largest value it can state.
constexpr qsizetype kMaxValueBytes = 255;

// The UTF-8 bytes of text, cut at the last whole character within the limit.
QByteArray fittedUtf8(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kMaxValueBytes) return bytes;
    // For 254 ASCII letters and one two-byte letter there are 256 bytes; index 255 is a
    // continuation byte, so the cut moves to 254 and the whole last letter is dropped.
    qsizetype end = kMaxValueBytes;
    // A continuation byte (10xxxxxx) at the cut belongs to a character that
    // started before it: move back to that character's first byte.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80) --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

Tag::Tag(int tag, const QString& value) : tag_(tag) {
    // Trimming is only for the test; the value keeps its outer spaces.
    if (value.trimmed().isEmpty()) throw QrValueError("Value cannot be null or empty");
    bytes_ = fittedUtf8(value);
}

QByteArray Tag::toString() const {
    QByteArray out;
    out.reserve(2 + bytes_.size());
    out.append(char(tag_));
    // Counts bytes after the cut, not characters: five Arabic letters give 10.
    out.append(char(bytes_.size()));
    out.append(bytes_);
    return out;
}

QByteArray QRBarcodeEncoder::toTLV(const Seller& seller, const TaxNumber& taxNumber, const InvoiceDate& invoiceDate,
                                   const InvoiceTotalAmount& totalAmount, const InvoiceTaxAmount& taxAmount) {
    return seller.toString() + taxNumber.toString() + invoiceDate.toString() + totalAmount.toString() +
           taxAmount.toString();
}

QString QRBarcodeEncoder::toBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QString QRBarcodeEncoder::encode(const Seller& seller, const TaxNumber& taxNumber, const InvoiceDate& invoiceDate,
                                 const InvoiceTotalAmount& totalAmount, const InvoiceTaxAmount& taxAmount) {
    return toBase64(toTLV(seller, taxNumber, invoiceDate, totalAmount, taxAmount));
}

QString QRBarcodeEncoder::taxNumberText(const OptText& vatNumber) {
    // The field refuses an empty value, so a missing number becomes "0".
    if (!vatNumber || vatNumber->isEmpty() || *vatNumber == QLatin1String("#")) return QStringLiteral("0");
    return *vatNumber;
}

QString QRBarcodeEncoder::timeStampText(const QDateTime& issuedAt) {
    if (!issuedAt.isValid()) return QString(); // refused by the field as empty
    // The Z is a literal, so the time must be converted first: 15:30 at UTC+3 is written as
    // 12:30:00Z.
    return formatIcuDate(issuedAt.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString QRBarcodeEncoder::encodeInvoice(const QString& seller, const OptText& vatNumber,
                                        const QDateTime& issuedAt, double total, double vat) {
    return encode(Seller(seller), TaxNumber(taxNumberText(vatNumber)), InvoiceDate(timeStampText(issuedAt)),
                  InvoiceTotalAmount(fmt2(total)), InvoiceTaxAmount(fmt2(vat)));
}
