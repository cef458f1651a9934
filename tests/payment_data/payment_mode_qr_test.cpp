/*
 * Checks the payment mode tables and the QR payload printed for an invoice. The table tests pin
 * the entries, their order and what a lookup gives for a key that is absent. The QR tests go from
 * fixed texts to whole invoices: each value becomes a tag byte, a length byte and its UTF-8 bytes,
 * the five fields are joined, and the result is turned into Base64. A small decoder walks the
 * payload back into fields, so the tests can look at each value by itself.
 */
#include "common/models/payment_mode/payment_mode.h"
#include "modules/payment/models/qr_barcode_encoder.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

// Copies the entries into a vector in the order the table yields them, so a comparison fails on a
// changed order as well as on a changed entry.
Entries entriesOf(const PaymentModeTable& table) {
    Entries out;
    for (const auto& e : table.entries()) out.push_back(e);
    return out;
}

QString ar(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(PaymentMode, FourTablesInTheirEntryOrder) {
    EXPECT_EQ(entriesOf(PaymentMode::paymentmodeCode()),
              (Entries{{"cash_label", "CSH"}, {"bank_label", "BNK"}, {"credit_label", "CRD"}, {"total_label", "TOT"},
                       {"wallet_label", "DWT"}, {"coupon_label", "CUC"}, {"multiple_label", "MULTI"}}));
    EXPECT_EQ(entriesOf(PaymentMode::paymentmodeData()),
              (Entries{{"CSH", "cash_label"}, {"BNK", "bank_label"}, {"CRD", "credit_label"}, {"TOT", "total_label"},
                       {"DWT", "wallet_label"}, {"CUC", "coupon_label"}, {"MULTI", "multiple_label"}}));
    // The order is not shared between the tables: here the total comes before MULTI, while the
    // Arabic table has MULTI before the total.
    EXPECT_EQ(entriesOf(PaymentMode::paymentModeEn()),
              (Entries{{"CSH", "CASH"}, {"BNK", "BANK"}, {"CRD", "CREDIT"}, {"DWT", "WALLET"}, {"CUC", "COUPON"},
                       {"TOT", "TOTAL"}, {"MULTI", "MULTI"}}));
    EXPECT_EQ(entriesOf(PaymentMode::paymentModeAR()),
              (Entries{{"CSH", ar("نقداً")}, {"BNK", ar("بنك")}, {"CRD", ar("آجل")}, {"DWT", ar("محفظة قورفل")},
                       {"CUC", ar("كوبون قورفل<")}, {"MULTI", ar("متعدد")}, {"TOT", ar("الاجمالي")}}));
}

TEST(PaymentMode, LookupsAndAbsentKeys) {
    const QString code = *PaymentMode::paymentmodeCode().value("cash_label");
    EXPECT_EQ(code, "CSH");
    EXPECT_EQ(PaymentMode::paymentModeAR().value(code), ar("نقداً"));
    EXPECT_EQ(PaymentMode::paymentModeEn().value(code), "CASH");
    EXPECT_TRUE(PaymentMode::paymentModeAR().value("CUC")->endsWith('<'));
    for (const PaymentModeTable* table : {&PaymentMode::paymentmodeCode(), &PaymentMode::paymentmodeData(),
                                          &PaymentMode::paymentModeEn(), &PaymentMode::paymentModeAR()}) {
        // A lookup that finds nothing gives an empty result, not a default text, so a caller has
        // to check it before using the value.
        EXPECT_FALSE(table->value("VISA"));
        EXPECT_FALSE(table->value(""));
        EXPECT_FALSE(table->value("csh")); // keys are exact
    }
}

// The TLV fields of a payload, in order.
struct Field {
    int tag;
    int length;
    QByteArray value;
};
std::vector<Field> tlvFields(const QString& base64) {
    // With this option malformed Base64 decodes to an empty array, so the result is an empty list
    // of fields. The end check below passes in that case (0 equals 0), and it is the caller's
    // check for five fields that fails.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    std::vector<Field> out;
    qsizetype i = 0;
    while (i + 2 <= bytes.size()) {
        // The cast to uchar is needed because char may be signed: a length byte of 254 would
        // otherwise read as -2 and move the position backwards.
        const int tag = uchar(bytes[i]);
        const int length = uchar(bytes[i + 1]);
        out.push_back({tag, length, bytes.mid(i + 2, length)});
        // The step uses the stated length, not the size of the slice, which mid() shortens at the
        // end of the data. A length that is too long therefore takes the position past the end and
        // is reported below.
        i += 2 + length;
    }
    EXPECT_EQ(i, bytes.size()) << "a length byte does not match its value";
    return out;
}

TEST(QrPayload, PublicGuidelineExampleByteForByte) {
    const QString expected =
        "AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4wMA==";
    EXPECT_EQ(QRBarcodeEncoder::encode(Seller("Bobs Records"), TaxNumber("310122393500003"),
                                       InvoiceDate("2022-04-25T15:30:00Z"), InvoiceTotalAmount("1000.00"),
                                       InvoiceTaxAmount("150.00")),
              expected);
    // The same from the invoice's own values: a time in another zone, plain amounts.
    const QDateTime riyadh(QDate(2022, 4, 25), QTime(18, 30), QTimeZone(3 * 3600));
    // 18:30 at three hours ahead of UTC is 15:30Z, and 1000 and 150 gain their two decimals, which
    // gives the same five texts as above.
    EXPECT_EQ(QRBarcodeEncoder::encodeInvoice("Bobs Records", QString("310122393500003"), riyadh, 1000, 150),
              expected);
}

TEST(QrPayload, TlvBytesAndStandardBase64) {
    const QByteArray tlv = QRBarcodeEncoder::toTLV(Seller("Shop"), TaxNumber("0"), InvoiceDate("2024-01-31"),
                                                   InvoiceTotalAmount("115.0"), InvoiceTaxAmount("15.0"));
    // The texts go in as given: "115.0" stays five bytes (04 05 ...) and is not padded to
    // "115.00". That formatting belongs to encodeInvoice.
    EXPECT_EQ(tlv.toHex(' '), "01 04 53 68 6f 70 02 01 30 03 0a 32 30 32 34 2d 30 31 2d 33 31 04 05 31 31 35 2e 30 "
                              "05 04 31 35 2e 30");
    EXPECT_EQ(QRBarcodeEncoder::toBase64(tlv), "AQRTaG9wAgEwAwoyMDI0LTAxLTMxBAUxMTUuMAUEMTUuMA==");
    // "+" and "/" alphabet with padding.
    EXPECT_EQ(QRBarcodeEncoder::toBase64(QByteArray("\xfb\xff", 2)), "+/8=");
}

TEST(QrPayload, InvoiceFieldsDecodeBack) {
    struct Case {
        const char* name;
        std::optional<QString> vat;
        QDateTime at;
        double total;
        double tax;
        const char* tag2;
        const char* tag3;
        const char* tag4;
        const char* tag5;
    };
    const QDateTime utc(QDate(2024, 1, 31), QTime(9, 5, 7), QTimeZone::utc());
    const QDateTime local(QDate(2024, 2, 1), QTime(1, 15, 0), QTimeZone(3 * 3600));
    // A VAT number that is absent, empty or "#" becomes "0". The last row crosses midnight: 01:15
    // on 1 February at +3 hours is 22:15 on 31 January in UTC. Its amounts show the rounding of
    // the held double, 2.675 down to 2.67 and 10.125 up to 10.13.
    const Case cases[] = {
        {"vat number kept", QString("300000000000003"), utc, 115, 15, "300000000000003", "2024-01-31T09:05:07Z",
         "115.00", "15.00"},
        {"no vat number", std::nullopt, utc, 115, 15, "0", "2024-01-31T09:05:07Z", "115.00", "15.00"},
        {"empty vat number", QString(""), utc, 115, 15, "0", "2024-01-31T09:05:07Z", "115.00", "15.00"},
        {"hash vat number", QString("#"), utc, 115, 15, "0", "2024-01-31T09:05:07Z", "115.00", "15.00"},
        {"time moved to UTC, amounts as printed", QString("3"), local, 2.675, 10.125, "3", "2024-01-31T22:15:00Z",
         "2.67", "10.13"},
    };
    const QString seller = ar("مطعم"); // four Arabic letters
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fields = tlvFields(QRBarcodeEncoder::encodeInvoice(seller, c.vat, c.at, c.total, c.tax));
        ASSERT_EQ(fields.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(fields[size_t(i)].tag, i + 1);
        EXPECT_EQ(fields[0].length, 8); // two bytes per Arabic letter
        EXPECT_EQ(QString::fromUtf8(fields[0].value), seller);
        EXPECT_EQ(fields[1].value, c.tag2);
        EXPECT_EQ(fields[2].value, c.tag3);
        EXPECT_EQ(fields[3].value, c.tag4);
        EXPECT_EQ(fields[4].value, c.tag5);
    }
}

TEST(QrPayload, BlankValuesAreRefused) {
    // Spaces, tabs and line breaks alone count as blank, just like a null or empty text.
    for (const QString& value : {QString(), QString(""), QString("   "), QString("\t\n")}) {
        try {
            Tag tag(1, value);
            ADD_FAILURE() << "accepted a blank value";
        } catch (const QrValueError& e) {
            EXPECT_STREQ(e.what(), "Value cannot be null or empty");
        }
    }
    // Unlike the VAT number, an empty seller has no substitute value and is refused.
    EXPECT_THROW(QRBarcodeEncoder::encodeInvoice("", QString("3"), QDateTime::currentDateTimeUtc(), 1, 1),
                 QrValueError);
    EXPECT_THROW(QRBarcodeEncoder::encodeInvoice("Shop", QString("3"), QDateTime(), 1, 1), QrValueError);
}

TEST(QrPayload, LongValuesAreCutAtAWholeCharacter) {
    struct Case {
        const char* name;
        QString value;
        int length;
    };
    // The length must fit in one byte, so 255 is the limit, counted in UTF-8 bytes. The Arabic
    // letter takes two: 127 of them make 254, and a leading "a" brings that to 255. The last
    // character takes four, so 63 of the 70 fit, 252 bytes.
    const Case cases[] = {
        {"ascii", QString(300, 'a'), 255},
        {"exactly 255 bytes", QString(255, 'b'), 255},
        {"arabic: 255 would split a letter", QString(200, QChar(0x0645)), 254},
        {"odd start then arabic", "a" + QString(200, QChar(0x0645)), 255},
        {"four-byte characters", QString::fromUtf8("\xF0\x9F\x8D\x94").repeated(70), 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tag tag(1, c.value);
        EXPECT_EQ(tag.length(), c.length);
        const QByteArray bytes = tag.toString();
        EXPECT_EQ(uchar(bytes[1]), c.length);
        EXPECT_EQ(bytes.size(), 2 + c.length);
        EXPECT_TRUE(c.value.startsWith(tag.value()));
        // A character cut in half would not survive the trip through QString and back to the same
        // bytes, so equality here proves the cut is clean.
        EXPECT_EQ(tag.value().toUtf8(), bytes.mid(2)); // whole characters only
    }
}

} // namespace
