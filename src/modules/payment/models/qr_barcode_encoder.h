#pragma once

#include "utils/inline_optional.h"
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

class QDateTime;

// A value the e-invoice QR payload cannot carry (an empty or blank text).
class QrValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One TLV field of the e-invoice QR payload: the tag, the UTF-8 length of the
// value and the value's UTF-8 bytes. The length is one byte, so a value over
// 255 bytes is cut at the last whole character that fits.
class Tag {
public:
    // QrValueError "Value cannot be null or empty" for an empty or blank value.
    Tag(int tag, const QString& value);

    int tag() const { return tag_; }
    // The value as encoded (cut when it was longer than 255 bytes).
    QString value() const { return QString::fromUtf8(bytes_); }
    // Bytes of the value in UTF-8.
    int length() const { return int(bytes_.size()); }
    // The field's bytes: tag, length, value.
    QByteArray toString() const;

private:
    int tag_;
    QByteArray bytes_;
};

struct Seller : Tag {
    explicit Seller(const QString& value) : Tag(1, value) {}
};
struct TaxNumber : Tag {
    explicit TaxNumber(const QString& value) : Tag(2, value) {}
};
struct InvoiceDate : Tag {
    explicit InvoiceDate(const QString& value) : Tag(3, value) {}
};
struct InvoiceTotalAmount : Tag {
    explicit InvoiceTotalAmount(const QString& value) : Tag(4, value) {}
};
struct InvoiceTaxAmount : Tag {
    explicit InvoiceTaxAmount(const QString& value) : Tag(5, value) {}
};

// The simplified-invoice QR payload: five TLV fields in tag order, in Base64.
struct QRBarcodeEncoder {
    static QByteArray toTLV(const Seller& seller, const TaxNumber& taxNumber, const InvoiceDate& invoiceDate,
                            const InvoiceTotalAmount& totalAmount, const InvoiceTaxAmount& taxAmount);
    // Standard Base64 ("+" and "/", with padding).
    static QString toBase64(const QByteArray& bytes);
    static QString encode(const Seller& seller, const TaxNumber& taxNumber, const InvoiceDate& invoiceDate,
                          const InvoiceTotalAmount& totalAmount, const InvoiceTaxAmount& taxAmount);

    // The payload of an invoice made on this till: the VAT number "0" when
    // there is none (null, "" or "#"), the time stamp in ISO 8601 UTC
    // ("2022-04-25T15:30:00Z") and both amounts with two decimals, as the
    // receipt prints them. QrValueError for an empty seller name.
    static QString encodeInvoice(const QString& seller, const OptText& vatNumber,
                                 const QDateTime& issuedAt, double total, double vat);
    static QString taxNumberText(const OptText& vatNumber);
    // "" for an invalid time, which the field refuses.
    static QString timeStampText(const QDateTime& issuedAt);
};
