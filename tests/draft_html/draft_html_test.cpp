// The draft invoice page: read back as text and by its markup, the barcode
// drawing decoded again.
#include "support/test_support.h"
#include "common/models/delivery_type.h"
#include "common/services/installation_settings.h"
#include "modules/printer/receipt/html/draft_print.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "receipt/receipt_fixture.h"
#include "support/sales_till_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>

#include <ZXing/ReadBarcode.h>

using namespace receipt_fixture;

namespace {

// The tests look for this address in the stylesheet link, so page() and the skeleton test have to
// share it.
const QString kFont = QStringLiteral("https://fonts.example/draft.css");

// lang is the upper-case print language: AR, EN or BT for both. The Arabic display name is set
// here so that a test can tell the two merchant names apart: the EN page must lack it, and the AR
// page must lack "Qamar Kitchen".
DraftHtmlInput input(const QString& lang) {
    DraftHtmlInput in;
    in.receipt = data(lang);
    in.receipt.merchant.globalMerchant->displayName = QString::fromUtf8("مطبخ قمر");
    return in;
}

// The stylesheet address lives in a shared settings instance that outlasts a test, so it is set
// again before each render here. A test that wants another address has to call draftHtml() itself,
// or this line overwrites it.
QString page(const DraftHtmlInput& in) {
    InstallationSettings::instance().draftFontStylesheetUrl = kFont;
    return draftHtml(in);
}

// Qt's HTML reader drops the tags and turns entities back into characters, so the result is
// compared with what a reader sees, while the cell helpers below compare raw markup.
QString plain(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The inner texts of the cells of a row of the first table after marker.
QStringList cellsAfter(const QString& html, const QString& marker, int row = 0) {
    const qsizetype at = html.indexOf(marker);
    // A missing marker gives one odd cell instead of an empty list, since an empty list already
    // means "no such row" and a test expecting that would pass on a page without the table.
    if (at < 0) return {QStringLiteral("<marker missing>")};
    // The slice starts at the marker, often an id inside a tag, and ends at the first closing
    // table tag, so rows of later tables are not counted.
    const QString table = html.mid(at, html.indexOf(QStringLiteral("</table>"), at) - at);
    // The lazy group stops at the first closing tag, and the dot does not match a line break, so a
    // row has to be written on one line to be found.
    static const QRegularExpression tr(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression td(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"));
    auto rows = tr.globalMatch(table);
    // Row 0 is the first row, the header in the item table. For row 2 the loop drops two matches
    // and the third is read below.
    for (int i = 0; i < row && rows.hasNext(); ++i)
        rows.next();
    // Asking past the last row gives an empty list, which the item test uses to show that nothing
    // follows the expected rows.
    if (!rows.hasNext()) return {};
    const QString inner = rows.next().captured(1);
    QStringList cells;
    // The captured text stays raw: a line break tag or an entity within a cell shows up in the
    // comparison.
    for (auto it = td.globalMatch(inner); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

// Every row of the amount table: label cell and value cell.
QList<QStringList> amountRows(const QString& html) {
    // The search runs from this id to the end of the page, not to the end of its table, so the
    // amount table has to hold the last rows of the page.
    const qsizetype from = html.indexOf(QStringLiteral("id=\"amount_details\""));
    static const QRegularExpression tr(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression td(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QList<QStringList> rows;
    for (auto it = tr.globalMatch(html, from); it.hasNext();) {
        QStringList cells;
        for (auto c = td.globalMatch(it.next().captured(1)); c.hasNext();)
            cells << c.next().captured(1);
        rows << cells;
    }
    return rows;
}

// The text a Code 39 reader finds in the page's drawing, or "" when none.
QString decodeBarcode(const QString& html) {
    static const QRegularExpression svgRe(QStringLiteral("<svg.*?</svg>"));
    // Without a drawing the capture is empty, the renderer is invalid and the marker text below
    // comes back, so a missing drawing is not mistaken for one that holds no barcode.
    const QString svg = svgRe.match(html).captured(0);
    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid()) return QStringLiteral("<invalid svg>");
    // The barcode drawing is 250 by 75, so this size enlarges it four times both ways and keeps
    // its proportions, giving the reader wide bars.
    QImage image(1000, 300, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, and the reader needs a light ground wherever the
    // drawing paints nothing.
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, 1000, 300));
    p.end();
    ZXing::DecodeHints hints;
    // Limiting the reader to Code 39 makes a drawing in another symbology count as undecoded.
    hints.setFormats(ZXing::BarcodeFormat::Code39);
    // The view borrows the image's pixels, so the image must live until the read is done. QImage
    // may pad its rows, hence the row length in bytes is passed along with the width.
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(image.constBits(), image.width(), image.height(),
                                            ZXing::ImageFormat::Lum, int(image.bytesPerLine())),
                           hints);
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

// The same receipt is rendered in the three print languages. BT takes the right-to-left direction
// of Arabic and shows both languages, so it has no heading to leave out.
TEST(DraftHtml, PageSkeletonAndTextsFollowThePrintLanguage) {
    const QString ar = QString::fromUtf8("الصنف"), en = QStringLiteral("Item");
    struct Case {
        QString lang;
        QString dir;
        QString itemHead;      // the first header cell
        QString absentHeading; // a heading the language leaves out
    } cases[] = {
        {QStringLiteral("AR"), QStringLiteral("rtl"), ar, QStringLiteral("Draft Invoice")},
        {QStringLiteral("EN"), QStringLiteral("ltr"), en, QString::fromUtf8("مسودة الفاتورة")},
        {QStringLiteral("BT"), QStringLiteral("rtl"), ar + QStringLiteral("<br>") + en, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang.toStdString());
        const QString html = page(input(c.lang));
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html><html dir=\"%1\"><head>").arg(c.dir)));
        EXPECT_TRUE(html.contains(
            QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">").arg(kFont)));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("font-family:'Vazir Code',monospace")));
        EXPECT_TRUE(html.contains(QStringLiteral("</head><body onload=\"window.print();window.close()\">")));
        EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>")));
        // The four blocks, once each and in order.
        qsizetype last = -1;
        // last starts at -1, the value indexOf gives for a missing id, so a missing block fails
        // the "greater than" check as well as the count.
        for (const char* id : {"merch_details", "invoice_head_details", "item_details", "amount_details"}) {
            const QString attr = QStringLiteral("id=\"%1\"").arg(QLatin1String(id));
            EXPECT_EQ(html.count(attr), 1) << id;
            EXPECT_GT(html.indexOf(attr), last) << id;
            last = html.indexOf(attr);
        }
        EXPECT_EQ(cellsAfter(html, QStringLiteral("id=\"item_details\"")).value(0), c.itemHead);
        // An empty string is contained in every text, so the check would fail for BT if it were
        // not skipped.
        if (!c.absentHeading.isEmpty()) {
            EXPECT_FALSE(html.contains(c.absentHeading));
        }
        const QString text = plain(html);
        EXPECT_FALSE(text.contains(QStringLiteral("null")));
        // Comparing two booleans checks both ways at once: the Arabic name must be there for AR
        // and BT, and must be absent for EN. The next two checks do the same for the English
        // texts.
        EXPECT_EQ(text.contains(QString::fromUtf8("'مطبخ قمر'")), c.lang != QLatin1String("EN"));
        EXPECT_EQ(html.contains(QStringLiteral("merch-name\"> Qamar Kitchen</p>")),
                  c.lang != QLatin1String("AR"));
        EXPECT_EQ(text.contains(QStringLiteral("Draft Invoice")), c.lang != QLatin1String("AR"));
    }
}

TEST(DraftHtml, BothLanguagesPutArabicALineBreakThenEnglishInEveryLabel) {
    const QString html = page(input(QStringLiteral("BT")));
    EXPECT_EQ(cellsAfter(html, QStringLiteral("id=\"item_details\"")),
              (QStringList{QString::fromUtf8("الصنف<br>Item"), QString::fromUtf8("السعر<br>Price"),
                           QString::fromUtf8("الكمية<br>Qty"), QString::fromUtf8("القيمة<br>Amount")}));
    EXPECT_EQ(amountRows(html).value(0).value(0), QString::fromUtf8("مبلغ الطلب<br>Order Amount"));
    // The tax line differs from the labels above: both languages share one line, with the number
    // between them and no line break.
    EXPECT_TRUE(html.contains(QString::fromUtf8("الرقم الضريبي :300011122200003:VAT ")));
}

// The place cell and the type cell depend on each other. With table T5, an EFR order of a
// restaurant names the table in the place cell, a FUEL merchant leaves that cell empty and names
// it as the machine in the type cell, and a SERVICE merchant has the table in the first and a
// label in the second.
TEST(DraftHtml, PlaceAndTypeCellsFollowTheOrderTypeAndTheMerchantType) {
    // The expected names come from the delivery type tables, so rewording a name there does not
    // break the test, while picking the wrong entry does. An unknown code falls back to an empty
    // text.
    const QString eatInEn = DeliveryType::deliveryTypesEn().value(QStringLiteral("EFR")).value_or(QString());
    const QString takeOutAr =
        DeliveryType::deliveryTypesAr().value(QStringLiteral("PFS")).value_or(QString());
    const QString deliveryEn =
        DeliveryType::deliveryTypesEn().value(QStringLiteral("HDL")).value_or(QString());
    const QString driveEn = DeliveryType::deliveryTypesEn().value(QStringLiteral("DRT")).value_or(QString());
    // SERVICE merchants have their own table of names, so their HDL case is compared with this
    // one.
    const QString serviceHdl =
        DeliveryTypeService::deliveryTypesEn().value(QStringLiteral("HDL")).value_or(QString());
    // An empty name here would let the eat-in cases pass with an empty type cell.
    ASSERT_FALSE(eatInEn.isEmpty());
    struct Case {
        QString merchantType, code, lang;
        bool table;
        QStringList cells; // after the date cell
    } cases[] = {
        {"RESTAURANT",
         "EFR",
         "BT",
         true,
         {QString::fromUtf8("Table/الطاولة <br>T5"),
          eatInEn + "<br>" + DeliveryType::deliveryTypesAr().value("EFR").value_or(QString())}},
        {"RESTAURANT", "EFR", "EN", false, {"", eatInEn}},
        {"FUEL", "EFR", "EN", true, {"", "Machine<br>T5"}},
        {"FUEL", "EFR", "AR", true, {"", QString::fromUtf8("ماكينة الوقود <br>T5")}},
        {"SERVICE", "EFR", "EN", true, {"Table<br>T5", "Service Provider"}},
        {"SERVICE",
         "EFR",
         "AR",
         true,
         {QString::fromUtf8("الطاولة <br>T5"), QString::fromUtf8("إسم الطاولة")}},
        {"SERVICE", "HDL", "EN", true, {"Swift Couriers", serviceHdl}},
        {"RESTAURANT",
         "HDL",
         "AR",
         true,
         {QString::fromUtf8("سويفت"), DeliveryType::deliveryTypesAr().value("HDL").value_or(QString())}},
        {"RESTAURANT",
         "HDL",
         "BT",
         true,
         {QString::fromUtf8("Swift Couriers<br>سويفت"),
          deliveryEn + "<br>" + DeliveryType::deliveryTypesAr().value("HDL").value_or(QString())}},
        {"RESTAURANT", "HDL", "EN", false, {"", deliveryEn}},
        {"RESTAURANT", "DRT", "EN", false, {"CAR 12", driveEn}},
        {"RESTAURANT", "PFS", "AR", false, {"  ", takeOutAr}},
        {"RESTAURANT", "XYZ", "EN", false, {""}}, // no place cell, an empty name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.merchantType + " " + c.code + " " + c.lang).toStdString());
        DraftHtmlInput in = input(c.lang);
        in.receipt.merchantType = c.merchantType;
        in.receipt.order.deliveryType = c.code;
        // The description is set in every case but expected just for DRT, so the other cases also
        // show that it does not slip into their place cell.
        in.receipt.order.description = QStringLiteral("CAR 12");
        if (c.table) {
            TableDetails t;
            t.tableName = QStringLiteral("T5");
            in.receipt.order.tableDetails = t;
        }
        // The courier is set in every case too. The restaurant's HDL case without a table still
        // expects an empty place cell, while those with a table show the courier and not T5.
        in.receipt.order.deliveryCompanyDetails =
            DeliveryCompanyDetails{QStringLiteral("Swift Couriers"), QString::fromUtf8("سويفت")};
        const QStringList cells = cellsAfter(page(in), QStringLiteral("<table class=\"wid-100\""));
        ASSERT_FALSE(cells.isEmpty());
        // The date cell is dropped because it has a test of its own. For the unknown code XYZ one
        // empty cell is left, as the place cell is not written at all.
        EXPECT_EQ(cells.mid(1), c.cells);
    }
}

TEST(DraftHtml, OrderNumbersAndTheCustomerOfAReservation) {
    DraftHtmlInput in = input(QStringLiteral("BT"));
    // Without a token the order number cell is expected to keep its "#" with nothing after it.
    in.receipt.order.tokenNo.reset();
    QString html = page(in);
    const QString head = QStringLiteral("<table class=\"wid-100\"");
    // Rows 2 to 4 are the Arabic labels, the English labels and the values, in three columns with
    // an empty middle one. The invoice column is there because this receipt has no barcode drawn.
    EXPECT_EQ(cellsAfter(html, head, 2),
              (QStringList{QString::fromUtf8("رقم الطلب"), "", QString::fromUtf8("رقم الفاتورة")}));
    EXPECT_EQ(cellsAfter(html, head, 3), (QStringList{"Order No", "", " Invoice No"}));
    EXPECT_EQ(cellsAfter(html, head, 4), (QStringList{"#", "", "INV-0042"}));
    EXPECT_EQ(cellsAfter(html, head, 5), (QStringList{"", ""})); // not from a reservation
    // The customer is part of the page's input and not of the order, so the same order is rendered
    // again. The two texts fill row 5, which was there with empty cells before.
    in.reservationCustomerMobile = QStringLiteral("0551234567");
    in.reservationCustomerName = QStringLiteral("Huda");
    EXPECT_EQ(cellsAfter(page(in), head, 5), (QStringList{"0551234567", "Huda"}));
}

TEST(DraftHtml, DateIsTheOrdersOrNowWhenAwaitingPaymentInTheMerchantsPattern) {
    struct Case {
        QString paymentStatus;
        std::optional<QString> addDate, pattern;
        QString shown;
    } cases[] = {
        {"P", QString("2026-03-05 14:07:09"), std::nullopt, "05/03/2026 02:07"},
        {"P", QString("2026-03-05 14:07:09"), QString("yyyy-MM-dd HH:mm a"), "2026-03-05 14:07 PM"},
        {"A", QString("2026-03-05 14:07:09"), std::nullopt, "06/03/2026 09:30"},
        {"P", std::nullopt, QString("dd MMM yyyy kk:mm"), "06 Mar 2026 09:30"},
    };
    // Status A ignores the order's own date and shows the present time, and so does status P when
    // the order has no date. Both expect 6 March 2026, 09:30, so the test clock has to stand at
    // that moment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        DraftHtmlInput in = input(QStringLiteral("EN"));
        in.receipt.order.paymentStatus = c.paymentStatus;
        in.receipt.order.addDate = c.addDate;
        // Without a pattern the date is day first on a 12-hour clock with no AM or PM, so 14:07:09
        // reads 02:07. The second case's pattern keeps 14:07 and adds PM.
        in.receipt.merchant.setting->userDateTimeFormat = c.pattern;
        EXPECT_EQ(cellsAfter(page(in), QStringLiteral("<table class=\"wid-100\"")).value(0), c.shown);
    }
}

TEST(DraftHtml, ItemAddOnAndNoteRowsByLanguage) {
    OrderItems global = line(QStringLiteral("Burger"), QStringLiteral("40"), QStringLiteral("2"), 80);
    global.itemDetails = ItemDetails{};
    // The Arabic item name comes from this global record and the Arabic unit from the one below,
    // which gives "برجر-حبة" beside "Burger-Piece".
    global.itemDetails->globalInventoryItemMaster = GlobalInventoryItemMaster{QString::fromUtf8("برجر")};
    global.unitDetails->globalinventoryUnits = GlobalinventoryUnits{};
    global.unitDetails->globalinventoryUnits->unitName = QString::fromUtf8("حبة");
    // Three kinds of extra: an add-on with an Arabic name (2.5 times 2 is 5.00), one without,
    // whose Arabic row falls back to "Sauce", and a note, which gets a minus sign, blank price and
    // count, and 0.00.
    global.itemNotes = QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2.5, 2),
                                              addon("Sauce", QString(), 1, 1), note("No ice", "")};
    OrderItems bare; // no item, no unit: the Arabic texts of the line
    bare.itemName = QStringLiteral("Tea");
    bare.itemNamewithtAR = QString::fromUtf8("شاي");
    bare.itemNameUnittAR = QString::fromUtf8("كوب");
    bare.itemPrice = QStringLiteral("7.5");
    // The count is text and prints as given, so 1.5 stays 1.5 and the burger's 2 stays 2, while an
    // add-on's count of 2 prints as 2.0. Here 7.5 times 1.5 is the 11.25 set below.
    bare.purchaseCount = QStringLiteral("1.5");
    bare.totalAmount = 11.25;
    const QString item = QStringLiteral("id=\"item_details\"");
    struct Case {
        QString lang;
        QList<QStringList> rows; // after the header
    } cases[] = {
        {"AR",
         {{QString::fromUtf8("برجر-حبة"), "40.00", "2", "80.00"},
          {QString::fromUtf8("جبن +"), "2.50", "2.0", "5.00"},
          {"Sauce +", "1.00", "1.0", "1.00"},
          {"No ice -", " ", " ", " 0.00"},
          {QString::fromUtf8("شايكوب"), "7.50", "1.5", "11.25"}}},
        {"EN",
         {{"Burger-Piece", "40.00", "2", "80.00"},
          {"Cheese-Cup +", "2.50", "2.0", "5.00"},
          {"Sauce-Cup +", "1.00", "1.0", "1.00"},
          {"No ice -", " ", " ", " 0.00"},
          {QString::fromUtf8("Teaكوب"), "7.50", "1.5", "11.25"}}},
        {"BT",
         {{QString::fromUtf8("برجر-حبة<br>Burger-Piece"), "40.00", "2", "80.00"},
          {QString::fromUtf8("جبن +<br>Cheese-Cup +"), "2.50", "2.0", "5.00"},
          {"Sauce +<br>Sauce-Cup +", "1.00", "1.0", "1.00"},
          {"No ice -<br>No ice -", " ", " ", " 0.00"},
          {QString::fromUtf8("شايكوب<br>Teaكوب"), "7.50", "1.5", "11.25"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang.toStdString());
        DraftHtmlInput in = input(c.lang);
        // The first line's three extras must come before the second line, so two lines make five
        // rows under the header.
        in.receipt.order.orderItemList = QList<OrderItems>{global, bare};
        const QString html = page(in);
        for (int i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(cellsAfter(html, item, i + 1), c.rows[i]) << i;
        // The row after the last expected one must not exist; otherwise an extra row would go
        // unnoticed.
        EXPECT_TRUE(cellsAfter(html, item, int(c.rows.size()) + 1).isEmpty());
    }
}

// A line's row reads what the line is charged, not its stored amount: 1.245 kg
// at 14.60 with its VAT on top is 20.91, with or without an add-on; a line
// holding its VAT reads as before. The add-on reads what the cart shows for
// it: its 5.00 with its VAT on top, 5.75.
TEST(DraftHtml, ALineReadsWhatItIsCharged) {
    DraftHtmlInput in = input(QStringLiteral("EN"));
    in.receipt.order.orderItemList = QList<OrderItems>{tomatoesOnTop(), tomatoesWithAnAddOnOnTop(), cheeseInside()};
    const QString html = page(in);
    const QString item = QStringLiteral("id=\"item_details\"");
    // 1.245 times 14.60 is 18.177. Rounded to 18.18 and with 15% on top it is 20.907, shown as
    // 20.91, whereas 15% on the unrounded amount would show 20.90. The last line holds its VAT:
    // 62.50 times 0.395 is 24.6875, shown as 24.69.
    const QList<QStringList> rows{{"Tomatoes-Piece", "14.60", "1.245", "20.91"},
                                  {"Tomatoes-Piece", "14.60", "1.245", "20.91"},
                                  {"Cheese-Cup +", "5.00", "1.0", "5.75"},
                                  {"Cheese-Piece", "62.50", "0.395", "24.69"}};
    // Three lines make four rows, as the add-on of the second has its own. That line still reads
    // 20.91, so the add-on's 5.75 is not counted into it.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(cellsAfter(html, item, i + 1).join(" | ").toStdString(), rows[i].join(" | ").toStdString()) << i;
}

TEST(DraftHtml, AmountRowsShowNonZeroDeductionsSundriesInSubTotalTaxesAndNet) {
    OrderSundries service;
    service.billSundryName = QStringLiteral("Service");
    service.billSundryNameAr = QString::fromUtf8("خدمة");
    service.amount = 5;
    struct Case {
        QString name;
        double discount, points, promo, coupon;
        std::optional<double> payable;
        QList<QStringList> rows;
    } cases[] = {
        {"no deductions",
         0,
         0,
         0,
         0.004,
         115.0,
         {{"Order Amount", "100.00"},
          {"Service", "5.00"},
          {"Sub Total", "100.00"},
          {"VAT 15%", "15.00"},
          {"Net Amount", "115.00"}}},
        {"every deduction",
         10,
         2,
         -3,
         4,
         std::nullopt,
         // Nothing is due: what the deductions take off the taxable amount is
         // shared over them by their amounts.
         {{"Order Amount", "100.00"},
          {"Discount", "75.00"},
          {"Point Redeem", "15.00"},
          {"Promo", "0.00"},
          {"Coupon applied", "30.00"},
          {"Service", "5.00"},
          {"Sub Total", "-15.00"},
          {"VAT 15%", "15.00"},
          {"Net Amount", "0.00"}}},
    };
    // The first coupon, 0.004, rounds to 0.00 and gets no row. In the second case the rows must
    // lead from 100.00 plus 5.00 service to a sub total of -15.00, so 120.00 is shared by 10, 2
    // and 4 of 16: 75.00, 15.00 and 30.00. The negative promo takes no share but keeps its row.
    // Sub total and VAT then cancel out to 0.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        DraftHtmlInput in = input(QStringLiteral("EN"));
        OrderInitResponseModel& o = in.receipt.order;
        o.orderSundries = QList<OrderSundries>{service};
        o.totalDiscountAmt = c.discount;
        o.totalCustomerPointAmt = c.points;
        o.promoAmount = c.promo;
        o.couponAmount = c.coupon;
        // The payable amount is held by the order and by the request, and both are set so that
        // they agree. An unset value stands for nothing due.
        o.totalPayableAmt = c.payable;
        in.receipt.request.amount = c.payable;
        const QString html = page(in);
        // The whole table is compared, so a row for a zero deduction or a change of order fails
        // too.
        EXPECT_EQ(amountRows(html), c.rows);
        EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"text-left net-amt\"")));
        EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"txt-right net-amt\"")));
    }
    const QList<QStringList> arabic = amountRows(page(input(QStringLiteral("AR"))));
    EXPECT_EQ(
        arabic.last(),
        (QStringList{QString::fromUtf8("<span style=\"direction:rtl;\">المبلغ المستحق</span>"), "115.00"}));
    // The row before the net amount is the tax. Its Arabic label carries no rate, unlike "VAT 15%"
    // in English.
    EXPECT_EQ(arabic.value(arabic.size() - 2).value(0), QString::fromUtf8("ضريبة القيمة المضافة"));
}

TEST(DraftHtml, Code39DrawingOfTheInvoiceNumberOrTheEmptyArea) {
    // The area keeps its place without a barcode, but at height 15 instead of 75.
    const QString empty =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250\" height=\"15\"></svg>");
    struct Case {
        QString setting;
        std::optional<QString> invoice;
        QString decoded; // "" when no barcode is drawn
        bool numberAsText;
    } cases[] = {
        {"A", QString("INV-0042"), "INV-0042", false},
        {"A", QString("2026/77 $+%"), "2026/77 $+%", false},
        {"N", QString("INV-0042"), "", true},
        {"A", QString("inv-42"), "", true}, // outside the symbology's set
        {"A", QString::fromUtf8("فاتورة1"), "", true},
        {"A", std::nullopt, "", true},
    };
    // Code 39 holds upper-case letters, digits, the space and a few signs, so "2026/77 $+%" can be
    // drawn, while lower-case or Arabic letters cannot. Those cases, the setting N and a missing
    // number share one fallback: the empty area, with the number as text.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.setting + " " + c.invoice.value_or("none")).toStdString());
        DraftHtmlInput in = input(QStringLiteral("EN"));
        in.receipt.merchant.setting->posPrintShowBarCode = c.setting;
        in.receipt.order.displayOrderId = c.invoice;
        const QString html = page(in);
        const QString area = QStringLiteral("<div class=\"col-md-12 mt-4 text-center\">");
        if (c.decoded.isEmpty()) {
            EXPECT_TRUE(html.contains(area + empty));
        } else {
            // The check stops at the height because the bars follow; what they say is left to the
            // decoder below.
            EXPECT_TRUE(html.contains(
                area +
                QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250\" height=\"75\"")));
            EXPECT_EQ(decodeBarcode(html), c.decoded);
        }
        const QString head = QStringLiteral("<table class=\"wid-100\"");
        // With a barcode the invoice column goes away and the head rows have two cells; without
        // one they have three.
        EXPECT_EQ(cellsAfter(html, head, 2).size(), c.numberAsText ? 3 : 2);
        if (c.numberAsText) {
            EXPECT_EQ(cellsAfter(html, head, 3).value(2), c.invoice.value_or(QString()).toHtmlEscaped());
        }
    }
}

TEST(DraftHtml, TextsFromDataAreEscapedAndOnlyWebAddressesReachAttributes) {
    // The text joins a tag, both kinds of quote, an ampersand and "%1". The last would be replaced
    // if a text already put into the page went through QString::arg() again.
    const QString evil = QStringLiteral("<script>alert(\"x\")</script>'&%1");
    DraftHtmlInput in = input(QStringLiteral("BT"));
    ReceiptData& d = in.receipt;
    d.merchant.displayName = evil;
    d.merchant.globalMerchant->displayName = evil;
    d.merchant.tinNo = evil;
    d.merchant.merchantAddressList->first().address1 = evil;
    // The quote in this address would end the src attribute and start a handler if it were written
    // as it stands. The logo setting below has to be on for the address to be used.
    d.merchant.logoUrl = QStringLiteral("https://img.example/a.png\" onerror=\"alert(1)");
    d.merchant.setting->posPrintShowLogo = QStringLiteral("A");
    d.order.deliveryType = QStringLiteral("EFR");
    d.order.tableDetails = TableDetails{};
    d.order.tableDetails->tableName = evil;
    d.order.tokenNo = evil;
    d.order.displayOrderId = evil;
    d.order.orderItemList->first().itemName = evil;
    d.order.orderItemList->first().itemPrice = evil;
    d.order.orderItemList->first().itemNotes =
        QList<AdditionalNotes>{note(evil, evil), addon(evil, evil, 1, 1)};
    OrderSundries sundry;
    sundry.billSundryName = evil;
    sundry.amount = 1;
    d.order.orderSundries = QList<OrderSundries>{sundry};
    in.reservationCustomerName = evil;
    in.reservationCustomerMobile = evil;
    const QString html = page(in);
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    // No attribute but the one load handler runs script.
    static const QRegularExpression handler(QStringLiteral("<[^>]*\\son\\w+\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    // The expression finds a space, "on", a name and an equals sign inside a tag. The one match
    // allowed is the onload of the body, which prints the page.
    EXPECT_EQ(html.count(handler), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;'&amp;%1")));
    // The whole text reads back as it was given.
    EXPECT_GE(plain(html).count(evil), 10);

    struct Logo {
        QString address, src;
    } logos[] = {
        {"https://img.example/logo.png", "https://img.example/logo.png"},
        {"http://img.example/a b.png", "http://img.example/a%20b.png"},
        {"javascript:alert(1)", ""},
        {"data:text/html,<script>x</script>", ""},
        {"", ""},
    };
    for (const Logo& l : logos) {
        SCOPED_TRACE(l.address.toStdString());
        DraftHtmlInput withLogo = input(QStringLiteral("EN"));
        withLogo.receipt.merchant.setting->posPrintShowLogo = QStringLiteral("A");
        withLogo.receipt.merchant.logoUrl = l.address;
        // A refused address leaves an empty src and keeps the image tag. An accepted one is
        // encoded, so the space in "a b.png" becomes %20.
        EXPECT_TRUE(page(withLogo).contains(
            QStringLiteral("<img src=\"%1\" class=\"center print-logo\"").arg(l.src)));
    }
    // The address alone brings no image: the logo setting is left as the fixture has it.
    DraftHtmlInput noLogo = input(QStringLiteral("EN"));
    noLogo.receipt.merchant.logoUrl = QStringLiteral("https://img.example/logo.png");
    EXPECT_FALSE(page(noLogo).contains(QStringLiteral("<img")));
    // A stylesheet address that is no web address is left out.
    InstallationSettings::instance().draftFontStylesheetUrl = QStringLiteral("javascript:alert(1)");
    // draftHtml() is called directly, since page() would put the usual stylesheet address back
    // first.
    EXPECT_FALSE(draftHtml(input(QStringLiteral("EN"))).contains(QStringLiteral("<link")));
}

TEST(DraftHtml, MissingSettingsAndMerchantDataPrintEmptyNeverNull) {
    // Just the order is filled in. With no language or merchant the page falls back to right to
    // left, the name shrinks to its two quotes, and the net amount still comes from the order.
    DraftHtmlInput in;
    in.receipt.order = order();
    const QString html = page(in);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html><html dir=\"rtl\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"text-center merch-name\">''</p>")));
    EXPECT_FALSE(plain(html).contains(QStringLiteral("null")));
    EXPECT_EQ(amountRows(html).last().value(1), QStringLiteral("115.00"));
}

// Reads the signed-in till's controllers; leaves the pages in the gallery.
class DraftHtmlTill : public SalesTillTest<SalesController> {};

TEST_F(DraftHtmlTill, ReadsTheControllersAndRendersForTheGallery) {
    const QString dir = galleryDir();
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("bt")}) {
        SCOPED_TRACE(lang.toStdString());
        DraftHtmlInput in = input(lang.toUpper());
        in.receipt.order.orderItemList->first().itemNotes =
            QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2, 1), note("No ice", "")};
        // The same data goes into the controllers this time, because createDraftHtml() takes no
        // input and gathers it from them. They must be filled before it runs.
        auth->merchantDetailsModel = in.receipt.merchant;
        auth->merchantType = QStringLiteral("RESTAURANT");
        sales->orderResponse.data = in.receipt.order;
        common->isReservationOrder = true;
        // The customer's name and mobile come from the reservation controller, so it has to be
        // registered and filled first. The order is marked as a reservation above.
        auto* reservation = ensureRegistered<ReservationController>();
        reservation->nameController = QStringLiteral("Huda");
        reservation->mobileController = QStringLiteral("0551234567");
        const QString html = runTask(createDraftHtml());
        EXPECT_TRUE(html.contains(QStringLiteral("<td>0551234567</td><td>Huda</td>")));
        EXPECT_TRUE(html.contains(QStringLiteral("INV-0042")));

        QTextDocument doc;
        doc.setDefaultTextOption(QTextOption(lang == QLatin1String("en") ? Qt::AlignLeft : Qt::AlignRight));
        doc.setHtml(html);
        // The width has to be set before the size is read, since the line wrapping decides the
        // height.
        doc.setTextWidth(370);
        // The cast cuts off the fraction, so one pixel is added: a height of 812.4 gives 813 rows
        // and the last line is not clipped.
        QImage image(370, int(doc.size().height()) + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        doc.drawContents(&p);
        // Painting has to end before the image is saved.
        p.end();
        EXPECT_TRUE(image.save(dir + QStringLiteral("/draft_html_%1.png").arg(lang)));
    }
}

} // namespace
