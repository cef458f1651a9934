#pragma once

// A receipt as the printer receives it: the amounts strip laid out by the
// view the till keeps hidden, captured and reduced as the till captures it,
// sent by the till's own print path (the paid receipt after a payment, or a
// reprint from the invoice list) to a network printer double; then read back
// from the bytes the double received, as a cashier reads the paper.

#include "escpos_printer_double.h"
#include "support/escpos_reader.h"
#include "support/printed_raster.h"
#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/dispatch/print_job.h"
#include "modules/printer/receipt/T2/receipt_template2_views.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_receipt_strips.h"
#include "utils/number_text.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace printed_receipt {

inline QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The family the amounts of the merchant's layout are printed in.
inline QString amountsFamily(const AuthController& auth) {
    const Setting setting = auth.merchantDetailsModel.setting.value_or(Setting());
    return setting.posPrintTemplate.value_or(0) != 1 ? AppFonts::kKawkabMono : AppFonts::kDefault;
}

// The open order's amounts strip in the merchant's layout, as the hidden
// view lays it out, captured as PNG.
inline QByteArray amountsStrip(const AuthController& auth) {
    // The fonts the till's receipts are drawn in, as at its start.
    AppFonts::install();
    const Setting setting = auth.merchantDetailsModel.setting.value_or(Setting());
    std::unique_ptr<QWidget> view;
    if (setting.posPrintTemplate.value_or(0) != 1)
        view = std::make_unique<ReceiptTemplate2AmountSection>(370, false);
    else if (setting.printLanguage == QLatin1String("EN"))
        view = std::make_unique<AmountSectionWindowsEn>(false, 370);
    else
        view = std::make_unique<AmountSectionReceiptWindows>(370, false);
    return pngOf(captureReceiptStrip(view.get()));
}

inline std::shared_ptr<const Json> networkPrinter(const EscPosPrinterDouble& printer) {
    return std::make_shared<const Json>(Json{{"printerName", "Counter"},
                                             {"printerIp", printer.host().toStdString()},
                                             {"printerType", "NP"},
                                             {"printerPort", std::to_string(printer.port())},
                                             {"defaultFlag", "Y"},
                                             {"paperWidth", "370"}});
}

inline QImage blankStrip() {
    QImage blank(370, 4, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

// The open order's item pages as the cart panel lays them out for capture
// (its template and print language), captured and reduced as the till
// captures them: the pages the next receipt or reprint prints.
inline void captureItemPages(SalesController& sales) {
    AppFonts::install();
    sales.receiptPageImages.clear();
    sales.receiptPageBytes.clear();
    const QList<OrderItems> lines =
        sales.orderResponse.data ? sales.orderResponse.data->orderItemList.value_or(QList<OrderItems>())
                                 : QList<OrderItems>();
    for (const QList<OrderItems>& page : splitItemPages(lines)) {
        std::unique_ptr<QWidget> view(makeCartReceiptStrip(CartStrip::ItemPage, 370, sales.invoiceListMode, page));
        ASSERT_TRUE(view);
        const QByteArray png = pngOf(captureReceiptStrip(view.get()));
        sales.receiptPageBytes << png;
        sales.receiptPageImages << captured_image::reduced(png);
    }
}

// The bytes of the receipt printed after the payment just taken.
inline QByteArray paidReceipt(SalesController& sales, PaymentController& payment, const AuthController& auth) {
    const QByteArray amounts = amountsStrip(auth);
    sales.amountBytes = amounts;
    sales.amountImage = captured_image::reduced(amounts);
    sales.finalTitleImage = blankStrip();
    sales.finalTitleBytes = pngOf(blankStrip());
    sales.orderDetailsImage = blankStrip();
    sales.orderDetailsBytes = pngOf(blankStrip());
    payment.receiptImage = pngOf(blankStrip());
    EscPosPrinterDouble printer;
    if (!printer.start()) return {};
    payment.defaultPrinter = networkPrinter(printer);
    payment.paperWidth = 370;
    payment.receiptCloseDelayShort = std::chrono::milliseconds(0);
    sales_reply::detach(payment.printRecipt(), "the paid receipt");
    if (!waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); }))
        return {};
    return printer.connections()[0].bytes;
}

// The bytes of the open order reprinted from the invoice list.
inline QByteArray reprint(SalesController& sales, CommonController& common, const AuthController& auth) {
    const QByteArray amounts = amountsStrip(auth);
    PrintImageJob job;
    job.image1 = blankStrip();
    job.image1forSunmi = pngOf(blankStrip());
    job.image = blankStrip();
    job.amountSectionWindows = captured_image::reduced(amounts);
    job.amountSunmi = amounts;
    job.paymentSection = blankStrip();
    EscPosPrinterDouble printer;
    if (!printer.start()) return {};
    common.defaultPrinter = networkPrinter(printer);
    common.networkCloseDelayMs = 0;
    const bool listMode = sales.invoiceListMode;
    sales.invoiceListMode = true;
    sales_reply::detach(common.printImage(job), "the reprint");
    const bool printed =
        waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); });
    sales.invoiceListMode = listMode;
    return printed ? printer.connections()[0].bytes : QByteArray();
}

// The e-invoice QR text the bytes print; empty without one.
inline QString qrOf(const QByteArray& bytes) {
    QByteArray data;
    for (const EscPosCommand& c : EscPosReader::read(bytes))
        if (c.name == QLatin1String("GS ( k") && !c.data.isEmpty()) data = c.data;
    return QString::fromLatin1(data);
}

// What a paper's amounts should say: what was charged, the adjustments as
// given and the order's figures they come from.
struct Expected {
    QString charged;
    double payable = 0;      // what the order came to before the adjustments
    double vat = 0;          // its VAT
    double discount = 0, points = 0, promo = 0, coupon = 0;
    // The VAT on top each adjustment took with it.
    double discountVat = 0, pointsVat = 0, promoVat = 0, couponVat = 0;
    QList<QPair<QStringList, bool>> sundries; // the names it prints under; taken off
    QList<QStringList> taxes;                 // the names of each tax row
};

// What the paper of an order charged that amount should say.
inline Expected expectedOf(const OrderInitResponseModel& o, const QString& charged) {
    Expected e;
    e.charged = charged;
    e.payable = o.totalPayableAmt.value_or(0);
    e.vat = o.totalTaxAmt.value_or(0);
    e.discount = o.totalDiscountAmt;
    e.points = o.totalCustomerPointAmt;
    e.promo = o.promoAmount;
    e.coupon = o.couponAmount.value_or(0);
    e.discountVat = o.discountTax;
    e.pointsVat = o.customerPointTax;
    e.promoVat = o.promoTax;
    e.couponVat = o.couponTax.value_or(0);
    for (const OrderSundries& s : o.orderSundries.value_or(QList<OrderSundries>()))
        e.sundries << qMakePair(QStringList{s.billSundryName.value_or(QString()), s.billSundryNameAr.value_or(QString())},
                                s.billSundry && s.billSundry->sundryType == QLatin1String("S"));
    for (const TaxDetails& t : o.taxDetails.value_or(QList<TaxDetails>()))
        e.taxes << (t.taxCategory ? QStringList{t.taxCategory->taxName.value_or(QString()),
                                                t.taxCategory->taxNameArabic.value_or(QString())}
                                  : QStringList());
    return e;
}

inline qint64 halalas(const QString& amount) { return qRound64(amount.toDouble() * 100); }

// An adjustment row a halala off the figure given, among several (shared):
// where they share the halala the split of the amount due leaves over, one
// row takes it.
inline bool sharesTheDuesHalala(const QString& printedAmount, double given, bool shared) {
    return shared && std::llabs(halalas(printedAmount) - qRound64(given * 100)) == 1;
}

// The paper's rows add up (the lines, less each adjustment, with the
// sundries, make the sub-total; with the VAT rows, the net amount), the net
// amount is what was charged, and each adjustment is the figure given or its
// exact taxable part. printedRows, when given, takes each row's amount as printed,
// by key: "lines", "Discount", "Points", "Promo", "Coupon", "sundry<i>" (in
// the order's sundry order), "sub", "tax<i>", "net".
inline void expectPaperAddsUp(const QByteArray& bytes, const Expected& e, const QString& family,
                              QMap<QString, QString>* printedRows = nullptr) {
    using printed_raster::Label;
    ASSERT_FALSE(bytes.isEmpty()) << "nothing reached the printer";
    QList<Label> labels = {
        {"lines", {QStringLiteral("Order Amount"), QString::fromUtf8("مبلغ الطلب")}},
        {"Discount", {QStringLiteral("Discount"), QString::fromUtf8("مبلغ الخصم")}},
        {"Points", {QStringLiteral("Points Redeem"), QString::fromUtf8("نقاط المكافات")}},
        {"Promo", {QStringLiteral("Promo"), QString::fromUtf8("الرمز الترويجي")}},
        {"Coupon", {QStringLiteral("Coupon applied"), QString::fromUtf8("تم تنفيذ القسيمة الشرائية")}},
        {"sub", {QStringLiteral("Sub Total"), QString::fromUtf8("الإجمالي")}},
        {"net", {QStringLiteral("Net Amount"), QString::fromUtf8("المبلغ المستحق")}},
    };
    for (qsizetype i = 0; i < e.sundries.size(); ++i)
        labels << Label{QStringLiteral("sundry%1").arg(i), e.sundries[i].first};
    for (qsizetype i = 0; i < e.taxes.size(); ++i) labels << Label{QStringLiteral("tax%1").arg(i), e.taxes[i]};
    const QImage paper = printed_raster::paperOf(bytes);
    // PAPER_DUMP names a folder to keep each paper read in, to look at.
    if (!qEnvironmentVariableIsEmpty("PAPER_DUMP")) {
        static int n = 0;
        paper.save(QStringLiteral("%1/paper%2.png").arg(qEnvironmentVariable("PAPER_DUMP")).arg(++n));
    }
    // The rows come in the layout's fixed order: the lines, each adjustment
    // given, each sundry, the sub-total, each tax, the net amount. Their
    // amounts are read in that order; where a label is read beside an amount
    // it must be the row's own.
    QStringList keys{QStringLiteral("lines")};
    const std::pair<const char*, double> given[] = {
        {"Discount", e.discount}, {"Points", e.points}, {"Promo", e.promo}, {"Coupon", e.coupon}};
    for (const auto& [key, value] : given)
        if (value != 0) keys << QString::fromLatin1(key);
    for (qsizetype i = 0; i < e.sundries.size(); ++i) keys << QStringLiteral("sundry%1").arg(i);
    keys << QStringLiteral("sub");
    for (qsizetype i = 0; i < e.taxes.size(); ++i) keys << QStringLiteral("tax%1").arg(i);
    keys << QStringLiteral("net");
    const QStringList amounts = printed_raster::readAmounts(paper, family);
    const QList<printed_raster::Row> rows = printed_raster::readRows(paper, labels, family);
    QStringList read;
    for (const printed_raster::Row& r : rows) read << r.key + "=" + r.amount;
    SCOPED_TRACE(("amounts on the paper: " + amounts.join(" ") + "; labelled: " + read.join(", ")).toStdString());
    ASSERT_EQ(amounts.size(), keys.size()) << keys.join(" ").toStdString();
    QMap<QString, QString> amount;
    for (qsizetype i = 0; i < keys.size(); ++i) amount[keys[i]] = amounts[i];
    if (printedRows) *printedRows = amount;
    for (const printed_raster::Row& r : rows)
        EXPECT_EQ(amount.value(r.key), r.amount) << "the row labelled " << r.key.toStdString();
    ASSERT_TRUE(amount.contains("lines") && amount.contains("sub") && amount.contains("net"));
    qint64 sum = halalas(amount["lines"]);
    const std::tuple<const char*, double, double> adjustments[] = {{"Discount", e.discount, e.discountVat},
                                                                   {"Points", e.points, e.pointsVat},
                                                                   {"Promo", e.promo, e.promoVat},
                                                                   {"Coupon", e.coupon, e.couponVat}};
    for (const auto& [key, given, vatTaken] : adjustments) {
        if (given == 0) {
            EXPECT_FALSE(amount.contains(key)) << key;
            continue;
        }
        ASSERT_TRUE(amount.contains(key)) << key;
        // Its exact taxable part to the halala: the part before VAT of what
        // it took off the amount due (itself and the VAT on top it took
        // with it). Rows that share their rounding print their parts one
        // rounded up, another down.
        const double part = e.payable > 0 ? (given + vatTaken) * (e.payable - e.vat) / e.payable : given;
        EXPECT_TRUE(amount[key] == fmt2(given) || std::fabs(amount[key].toDouble() * 100 - part * 100) < 1.0 - 1e-6 ||
                    sharesTheDuesHalala(amount[key], given, (e.discount != 0) + (e.points != 0) + (e.promo != 0) + (e.coupon != 0) > 1))
            << key << " given " << fmt2(given).toStdString() << " printed " << amount[key].toStdString();
        sum -= halalas(amount[key]);
    }
    for (qsizetype i = 0; i < e.sundries.size(); ++i) {
        const QString key = QStringLiteral("sundry%1").arg(i);
        ASSERT_TRUE(amount.contains(key)) << e.sundries[i].first.join("/").toStdString();
        sum += (e.sundries[i].second ? -1 : 1) * std::llabs(halalas(amount[key]));
    }
    EXPECT_EQ(sum, halalas(amount["sub"])) << "the rows above the sub-total against it";
    qint64 vat = 0;
    for (qsizetype i = 0; i < e.taxes.size(); ++i) vat += halalas(amount.value(QStringLiteral("tax%1").arg(i)));
    EXPECT_EQ(halalas(amount["sub"]) + vat, halalas(amount["net"])) << "the sub-total and VAT against the net amount";
    EXPECT_EQ(amount["net"], e.charged);
}

} // namespace printed_receipt
