// The rules of the template-2 title, order-details and item-page strips, read
// from their row models as they stand on the paper.
#include "modules/printer/receipt/T2/receipt_template2.h"
#include "modules/printer/receipt/T2/template2const.h"
#include "receipt_t2/t2_support.h"

#include <gtest/gtest.h>

using namespace t2_support;
using namespace template2const;

namespace {

// The Arabic texts the title cases expect: merchant name, address, VAT label and final-invoice
// title. They are named so that the expected rows stay readable in mixed right-to-left lines.
const QString kAr = QString::fromUtf8("مطبخ قمر");
const QString kAddrAr = QString::fromUtf8("طريق الملك فهد، الرياض");
const QString kVatAr = QString::fromUtf8("الرقم الضريبي");
const QString kFinalAr = QString::fromUtf8("فاتورة ضريبية مبسطة");

} // namespace

TEST(Template2Styles, BodyWeightFollowsTheTemplateAndEveryStyleIsMonospaced) {
    // Templates 1 and 2 print their body at weight 400. Other numbers, 0 among them, and a missing
    // number fall to 700, so an unset template comes out bold.
    const struct {
        std::optional<qint64> templateNo;
        int weight;
    } cases[] = {{1, 400}, {2, 400}, {3, 700}, {0, 700}, {std::nullopt, 700}};
    for (const auto& c : cases) {
        const ReceiptStyle body = normalTextfn(c.templateNo);
        // value_or(-1) merely labels the failure; -1 stands for the case without a template
        // number.
        EXPECT_EQ(body.weight, c.weight) << c.templateNo.value_or(-1);
        EXPECT_EQ(body.size, 14);
        EXPECT_TRUE(body.mono);
    }
    for (const ReceiptStyle& s : {normalText, normalBold, headderText})
        EXPECT_TRUE(s.mono);
}

TEST(Template2Styles, DashedRulesFollowThePaperWidth) {
    // Dashes start at 0, 15, 30 and so on while the start lies inside the width. Width 15
    // therefore has one dash, as a start at 15 would be outside, and 16 has a second one at 15.
    const struct {
        int width;
        int dashes;
    } cases[] = {{370, 25}, {340, 23}, {240, 16}, {15, 1}, {16, 2}};
    for (const auto& c : cases) {
        const QList<int> starts = dashStarts(c.width);
        EXPECT_EQ(starts.size(), c.dashes) << c.width;
        // Together with the count this pins the spacing: for 240 the sixteenth dash must start at
        // 15 x 15 = 225.
        EXPECT_EQ(starts.last(), (c.dashes - 1) * 15) << c.width;
    }
}

TEST(Template2LogoSection, PrintsTheLabelsOfThePrintLanguage) {
    // BT prints the Arabic text above the English one, AR and EN their own language alone. An
    // unknown code such as "XX" prints no names or titles, but the VAT row keeps its number
    // between two empty labels.
    const struct {
        QString lang;
        bool englishUi;
        QStringList rows;
    } cases[] = {
        {"BT",
         true,
         {kAr, "Qamar Kitchen", kAddrAr, "King Fahd Road, Riyadh", "VAT | 300011122200003 | " + kVatAr,
          kFinalAr, "Simplified Tax Invoice"}},
        // An Arabic interface: "VAT" stands at the right edge, the Arabic label at the left.
        {"BT",
         false,
         {kAr, "Qamar Kitchen", kAddrAr, "King Fahd Road, Riyadh", kVatAr + " | 300011122200003 | VAT",
          kFinalAr, "Simplified Tax Invoice"}},
        {"AR", false, {kAr, kAddrAr, kVatAr + " | 300011122200003 | ", kFinalAr}},
        {"EN", true, {"Qamar Kitchen", "King Fahd Road, Riyadh", "VAT | 300011122200003 | "}},
        {"XX", true, {" | 300011122200003 | "}},
    };
    for (const auto& c : cases) {
        ReceiptStrip s = receiptTemplate2LogoSectionRows(t2Data(c.lang, c.englishUi), 370);
        QStringList expected = c.rows;
        // The English title is appended here and not in the table, so the EN entry above lists one
        // row fewer than the strip has.
        if (c.lang == "EN") expected << "Simplified Tax Invoice";
        EXPECT_EQ(printedRows(s), expected) << c.lang.toStdString() << c.englishUi;
        EXPECT_EQ(s.width, 370);
    }
    // Draft while the order is saved; a reprint from the invoice list is final all the same.
    ReceiptData saved = t2Data("EN", true);
    // SAVEORDER turns the last row into the draft title. The status stays set when isInvoiceList
    // follows, which shows that the flag outranks it.
    saved.salesOrderStatus = QStringLiteral("SAVEORDER");
    EXPECT_EQ(printedRows(receiptTemplate2LogoSectionRows(saved, 370)).last(), "Draft Invoice");
    saved.isInvoiceList = true;
    EXPECT_EQ(printedRows(receiptTemplate2LogoSectionRows(saved, 370)).last(), "Simplified Tax Invoice");
    // A merchant without names or addresses prints empty texts, not a failure.
    ReceiptData bare = t2Data("BT", true);
    // The Arabic name and both addresses become empty rows but keep their places, so the VAT row
    // is still the fifth. The English name remains, as it does not come from globalMerchant.
    bare.merchant.globalMerchant.reset();
    bare.merchant.merchantAddressList.reset();
    bare.merchant.tinNo.reset();
    EXPECT_EQ(printedRows(receiptTemplate2LogoSectionRows(bare, 240)).mid(0, 5),
              (QStringList{"", "Qamar Kitchen", "", "", "VAT |  | " + kVatAr}));
}

TEST(Template2OrderDetails, NumberRowsKeepEnglishLeftAndArabicRightInEitherInterface) {
    for (const bool englishUi : {true, false}) {
        SCOPED_TRACE(englishUi);
        ReceiptData d = t2Data("BT", englishUi);
        // The code EFR selects the table row. No table details are set in this test, and the value
        // expected is "-"; with a table named T4 the same row prints T4.
        d.order.deliveryType = QStringLiteral("EFR");
        const ReceiptStrip s = receiptTemplate2OrderDetailsRows(d, 340);
        const QStringList rows = printedRows(s);
        EXPECT_EQ(rows[0], "Invoice No | INV-0042 | " + QString::fromUtf8("رقم الفاتورة"));
        EXPECT_EQ(rows[2], "Order No | 17 | " + QString::fromUtf8("رقم الطلب"));
        // The order type keeps its cell order: in an Arabic interface the English
        // label stands at the right, against the value.
        const QStringList type{"Table Name ", "-", QString::fromUtf8("إسم الطاولة")};
        // The expected cells are written in English order and reversed for an Arabic interface,
        // since this row is mirrored with the layout while the number rows around it are not.
        EXPECT_EQ(rows[1], (englishUi ? type : QStringList{type[2], type[1], type[0]}).join(" | "));
        // The date at the start, the cashier at the end.
        const ReceiptRow& dateRow = s.rows[4];
        ASSERT_EQ(dateRow.cells.size(), 2);
        EXPECT_EQ(dateRow.cells[0].text(), "05/03/2026 02:07");
        // The date is the first cell, so its alignment follows the interface's starting edge: left
        // in English, right in Arabic. The cashier's name in the second cell takes the other end.
        EXPECT_EQ(dateRow.cells[0].align, englishUi ? Qt::AlignLeft : Qt::AlignRight);
        EXPECT_EQ(dateRow.cells[1].text(), "Sara");
        // Body 14 in English, 12 bold in Arabic.
        const ReceiptStyle invoiceStyle = s.find("INV-0042")->style;
        EXPECT_EQ(invoiceStyle, englishUi ? normalTextfn(2) : normalBold);
        EXPECT_TRUE(s.rows[3].boxed);
        // The order number keeps the header style in both interfaces, unlike the invoice number
        // above, whose style changes with the interface language.
        EXPECT_EQ(s.find("17")->style, headderText);
        EXPECT_EQ(dashRules(s), 2);
    }
}

TEST(Template2OrderDetails, BarcodeReservationAndLanguageChooseTheRows) {
    ReceiptData d = t2Data("AR", false);
    // With this setting at "A" the strip leaves out the row with the invoice number, which moves
    // the order-type row's neighbours but not its index: it is still read at 1 below.
    d.merchant.setting->posPrintShowBarCode = QStringLiteral("A");
    d.order.orderType = QStringLiteral("RES");
    // Only the name is filled in. The missing mobile number must come out as "#" in the last cell,
    // with the middle cell empty.
    CounterReservation res;
    res.customerName = QStringLiteral("Huda");
    d.order.counterReservation = res;
    const QStringList rows = printedRows(receiptTemplate2OrderDetailsRows(d, 240));
    // No invoice row; the reservation without a mobile prints "#"; no English
    // label, its cell kept empty at the left.
    EXPECT_EQ(rows[1], "Huda |  | #");
    EXPECT_EQ(rows[2], " | 17 | " + QString::fromUtf8("رقم الطلب"));
    EXPECT_FALSE(rows.join("\n").contains("Invoice"));
    // This is the check that proves the invoice row is gone: in an Arabic print the English word
    // "Invoice" would be absent even if the row were there, but its number would not.
    EXPECT_FALSE(rows.join("\n").contains("INV-0042"));
}

TEST(Template2OrderDetails, OrderTypeRowByMerchantAndCode) {
    // Merchant type and code choose the row together: HDL is DELIVERY for a restaurant but
    // RESERVATION for a service. STORE, FUEL and the unknown code ZZZ give three empty cells.
    const struct {
        QString merchantType;
        QString code;
        QStringList cells; // English label, value, Arabic label
    } cases[] = {
        {"STORE", "EFR", {"", "", ""}},
        {"FUEL", "HDL", {"", "", ""}},
        {"SERVICE", "EFR", {"Service Provider ", "T4", QString::fromUtf8("مقدم الخدمة")}},
        {"RESTAURANT", "EFR", {"Table Name ", "T4", QString::fromUtf8("إسم الطاولة")}},
        {"RESTAURANT", "HDL", {"DELIVERY", QString::fromUtf8("هنقر"), QString::fromUtf8("توصيل")}},
        {"SERVICE", "HDL", {"RESERVATION", QString::fromUtf8("هنقر"), QString::fromUtf8("الحجز")}},
        {"SERVICE", "DRT", {"DRIVE THRU", "Blue car", QString::fromUtf8("طلب سيارة")}},
        {"RESTAURANT", "ZZZ", {"", "", ""}},
    };
    for (const auto& c : cases) {
        ReceiptData d = t2Data("BT", true);
        d.merchantType = c.merchantType;
        d.order.deliveryType = c.code;
        // The three possible values are set in every case: table name for EFR, tableNameArabic for
        // HDL, description for DRT. A row that read the wrong source would print a visibly
        // different text.
        TableDetails table;
        table.tableName = QStringLiteral("T4");
        d.order.tableDetails = table;
        d.request.tableNameArabic = QString::fromUtf8("هنقر");
        d.request.description = QStringLiteral("Blue car");
        // The row is read at index 1 even when its cells are empty, so a strip that dropped an
        // empty order-type row would fail the STORE, FUEL and ZZZ cases.
        EXPECT_EQ(printedRows(receiptTemplate2OrderDetailsRows(d, 370))[1], c.cells.join(" | "))
            << c.merchantType.toStdString() << c.code.toStdString();
    }
}

TEST(Template2OrderDetails, ItemHeadsRunInTheDirectionOfTheLanguage) {
    // The print language sets the direction, not the interface: both BT entries expect the same
    // heads. Where Arabic is printed the amount stands leftmost, also in the English row of BT; EN
    // alone starts with the item.
    const struct {
        QString lang;
        bool englishUi;
        QStringList heads; // as printed, left to right
    } cases[] = {
        {"BT", true, {QString::fromUtf8("القيمة | السعر | الصنف"), "Amt | Price | Item"}},
        {"BT", false, {QString::fromUtf8("القيمة | السعر | الصنف"), "Amt | Price | Item"}},
        {"AR", true, {QString::fromUtf8("القيمة | السعر | الصنف")}},
        {"EN", false, {"Item | Price | Amt"}},
    };
    for (const auto& c : cases) {
        const QStringList rows =
            printedRows(receiptTemplate2OrderDetailsRows(t2Data(c.lang, c.englishUi), 370));
        // Takes as many rows from the end as the case expects, which also requires the heads to be
        // the last rows of the strip, directly above the item pages.
        EXPECT_EQ(rows.mid(rows.size() - c.heads.size()), c.heads) << c.lang.toStdString() << c.englishUi;
    }
}

TEST(Template2ItemPage, NameCellsJoinTheQuantityByLanguage) {
    OrderItems burger = receipt_fixture::line("Burger", "5", "2", 10);
    burger.unit = QStringLiteral("Large");
    // The Arabic name and unit are given on the item itself, so the Arabic half reads them instead
    // of falling back to the English "Burger" and "Large".
    burger.itemNamewithtAR = QString::fromUtf8("برجر");
    burger.itemNameUnittAR = QString::fromUtf8("كبير");
    burger.itemTotal = 10;
    // The place of the quantity depends on the language: after the English line in BT as " x2", in
    // front in AR as "X2" and in EN as "2x". The English name in EN also ends in a space.
    const struct {
        QString lang;
        QString name;
        Qt::LayoutDirection direction;
        QString printed;
    } cases[] = {
        {"BT", QString::fromUtf8("برجر-كبير\nBurger-Large x2"), Qt::RightToLeft, "10.00 | 5.00 | "},
        {"AR", QString::fromUtf8("X2برجر-كبير"), Qt::RightToLeft, "10.00 | 5.00 | "},
        {"EN", "2xBurger-Large ", Qt::LeftToRight, " | 5.00 | 10.00"},
    };
    for (const auto& c : cases) {
        const ReceiptStrip s = itemDetailsFortemplate2Rows(t2Data(c.lang), 240, {burger});
        ASSERT_EQ(s.rows.size(), 1);
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(s.width, 240);
        const ReceiptCell& name = s.rows[0].cells[0];
        EXPECT_EQ(name.text(), c.name) << c.lang.toStdString();
        // The name cell sits at the start edge of the page, right for BT and AR and left for EN,
        // although its text lines are set right to left in all three.
        EXPECT_EQ(name.align, c.lang == "EN" ? Qt::AlignLeft : Qt::AlignRight);
        for (const ReceiptText& line : name.lines)
            EXPECT_EQ(line.direction, Qt::RightToLeft);
        // Names at the start edge, totals at the other.
        const QString row = printed(s, s.rows[0]).join(" | ");
        // Compares just the amount side of the row, the name having been checked above. In a
        // right-to-left page the total is printed first, 10.00 then 5.00; in EN it comes last.
        EXPECT_TRUE(c.lang == "EN" ? row.endsWith(c.printed) : row.startsWith(c.printed))
            << row.toStdString();
    }
}

TEST(Template2ItemPage, NotesAndAddOnsFollowTheirLineInOrder) {
    OrderItems line = receipt_fixture::line("Tea", "not a price", "1", 0);
    // Cleared because line() may have filled it; the first row must show an empty total while the
    // unreadable price becomes 0.00.
    line.itemTotal.reset();
    AdditionalNotes plainNote = receipt_fixture::note("No sugar", QString::fromUtf8("بدون سكر"));
    line.itemNotes =
        QList<AdditionalNotes>{receipt_fixture::addon("Milk", QString::fromUtf8("حليب"), 1.5, 1), plainNote};
    const ReceiptStrip bt = itemDetailsFortemplate2Rows(t2Data("BT"), 370, {line});
    const QStringList btRows = printedRows(bt);
    // One row for the item and one each for the add-on and the note, in the order of itemNotes.
    // Asserted, as the checks below index all three.
    ASSERT_EQ(btRows.size(), 3);
    // A price that is not a number prints 0.00; a line without a total an empty cell.
    EXPECT_EQ(btRows[0], " | 0.00 | " + QString::fromUtf8("صنف Tea-حبة\nTea-Piece x1"));
    EXPECT_EQ(btRows[1], "1.50 | 1.50 | " + QString::fromUtf8("(+) حليب-كوب\n(+) Milk-Cupx1.0"));
    // On an item page a note leaves its price and total cells empty, whereas the credit note
    // prints 0.00 in both for the same kind of note.
    EXPECT_EQ(btRows[2], QString::fromUtf8(" |  | (-)بدون سكر\n(-)No sugar"));
    const QStringList en = printedRows(itemDetailsFortemplate2Rows(t2Data("EN"), 370, {line}));
    // The add-on's quantity is printed as a decimal, 1.0, where the item's own is printed as the
    // text it came in, "1". Price and total are both 1.50, as one is taken.
    EXPECT_EQ(en[1], "1.0x(+) Milk-Cup | 1.50 | 1.50");
    EXPECT_EQ(en[2], "(-)No sugar |  | ");
    // Every text of a page uses the body style.
    for (const ReceiptRow& row : bt.rows)
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& text : cell.lines)
                EXPECT_EQ(text.style, normalTextfn(2));
}
