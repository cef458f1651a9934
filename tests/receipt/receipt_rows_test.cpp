// The rules of the template-1 strips, read from their row models.
#include "modules/printer/receipt/receipt_template1.h"
#include "receipt/receipt_fixture.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace receipt_fixture;

namespace {

// The two Arabic invoice titles. The title tests compare them as exact text, so a change of
// wording in the views has to be made here as well. fromUtf8 reads the literal's bytes as UTF-8,
// so the file has to stay in that encoding.
const QString kDraftAr = QString::fromUtf8("مسودة الفاتورة");
const QString kFinalAr = QString::fromUtf8("فاتورة ضريبية مبسطة");

// find gives a pointer to the matching text, or null when the strip has none. The tests that write
// find(...)->style read through that pointer directly, so they need the text to be present; use
// this helper where its absence is a valid answer.
bool hasText(const ReceiptStrip& strip, const QString& text) {
    return strip.find(text) != nullptr;
}

// Every text of a strip, cells and lines apart.
QStringList allTexts(const ReceiptStrip& strip) {
    // Differs from strip.texts(), which gives one entry per row, with cells joined by " | " and
    // the lines of a cell by a newline. Here each line is an entry of its own, so a check on a
    // single text is not blurred by its neighbours.
    QStringList out;
    for (const ReceiptRow& row : strip.rows)
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines)
                out << line.text;
    return out;
}

} // namespace

// The language matters only under template 1: EN picks the English views, while AR, BT and an
// unset language all pick the Arabic ones. Template numbers 2 and 0, and a missing number, lead to
// Template2 even when the language is EN.
TEST(ReceiptComposition, TemplateAndLanguageChooseTheViews) {
    struct Case {
        std::optional<qint64> templateNo;
        std::optional<QString> language;
        ReceiptTemplate expected;
    } cases[] = {
        {1, QStringLiteral("EN"), ReceiptTemplate::EnglishTemplate1},
        {1, QStringLiteral("AR"), ReceiptTemplate::ArabicTemplate1},
        {1, QStringLiteral("BT"), ReceiptTemplate::ArabicTemplate1},
        {1, std::nullopt, ReceiptTemplate::ArabicTemplate1},
        {2, QStringLiteral("EN"), ReceiptTemplate::Template2},
        {0, QStringLiteral("AR"), ReceiptTemplate::Template2},
        {std::nullopt, QStringLiteral("EN"), ReceiptTemplate::Template2},
    };
    for (const Case& c : cases) {
        // The language handed to the fixture is overwritten on the next line, so the table row
        // alone decides both settings. Assigning the optionals whole carries the unset case over
        // too.
        MerchantDetails m = merchant(QString());
        m.setting->printLanguage = c.language;
        m.setting->posPrintTemplate = c.templateNo;
        // The fallbacks -1 and "-" merely label a failure whose template number or language is
        // unset; they take no part in the comparison.
        EXPECT_EQ(chooseReceiptTemplate(m), c.expected)
            << c.templateNo.value_or(-1) << " " << c.language.value_or("-").toStdString();
    }
    // A merchant as constructed, with no setting assigned to it. The choice still has to come out
    // as Template2, so chooseReceiptTemplate cannot count on a setting being there.
    MerchantDetails none;
    EXPECT_EQ(chooseReceiptTemplate(none), ReceiptTemplate::Template2);
}

// Pages are filled to 18 before the next one opens: 40 lines give 18, 18 and 4. At the edges, no
// lines give no page at all instead of one empty page, and exactly 18 or 36 lines do not open a
// further empty page.
TEST(ReceiptComposition, ItemLinesAreCutIntoPagesOf18) {
    struct Case {
        int lines;
        QList<int> pages;
    } cases[] = {{0, {}}, {1, {1}}, {18, {18}}, {19, {18, 1}}, {36, {18, 18}}, {40, {18, 18, 4}}};
    for (const Case& c : cases) {
        QList<OrderItems> lines;
        // Each line is named after its index, so a name found on a page tells which position it
        // had in the order.
        for (int i = 0; i < c.lines; ++i)
            lines << line(QString::number(i), "1", "1", 1);
        const auto pages = splitItemPages(lines);
        QList<int> sizes;
        for (const auto& page : pages)
            sizes << int(page.size());
        EXPECT_EQ(sizes, c.pages) << c.lines;
        // With 19 lines, indexes 0 to 17 fill the first page, so the second has to begin with the
        // line named "18". This checks that the cut keeps the order and neither repeats nor drops
        // the line at the boundary, which the sizes alone would not show.
        if (c.lines == 19) { EXPECT_EQ(pages[1].first().itemName, QStringLiteral("18")); }
    }
}

// The first two checks pair each cart-panel case with the payment status that points the other
// way: a paid order gives no strip while the second flag is off, and an unpaid one gives it when
// the flag is on. With the first flag on, the payment status decides.
TEST(ReceiptComposition, WhichHostsLayOutThePaymentAndAmountsStrips) {
    OrderInitResponseModel unpaid = order();
    unpaid.paymentStatus = QStringLiteral("A");
    const OrderInitResponseModel paid = order();
    EXPECT_FALSE(receiptHasPaymentStrip(false, false, paid));  // cart panel, a fresh order
    EXPECT_TRUE(receiptHasPaymentStrip(false, true, unpaid));  // cart panel, a reprint
    EXPECT_FALSE(receiptHasPaymentStrip(true, false, unpaid)); // live order awaiting payment
    EXPECT_TRUE(receiptHasPaymentStrip(true, false, paid));

    // The sign counts differently from field to field: a promo of -1 still makes the amounts show,
    // while customer points of -2 do not. An unset coupon counts as none.
    struct Case {
        const char* name;
        std::function<void(OrderInitResponseModel&)> change;
        bool shows;
    } cases[] = {
        {"nothing", [](OrderInitResponseModel&) {}, false},
        {"discount", [](OrderInitResponseModel& o) { o.totalDiscountAmt = 5; }, true},
        {"negative promo", [](OrderInitResponseModel& o) { o.promoAmount = -1; }, true},
        {"points", [](OrderInitResponseModel& o) { o.totalCustomerPointAmt = 2; }, true},
        {"negative points", [](OrderInitResponseModel& o) { o.totalCustomerPointAmt = -2; }, false},
        {"coupon", [](OrderInitResponseModel& o) { o.couponAmount = 3; }, true},
        {"missing coupon", [](OrderInitResponseModel& o) { o.couponAmount.reset(); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh order, so a discount or promo set by an earlier row cannot
        // make a later one show its amounts.
        OrderInitResponseModel o = order();
        c.change(o);
        EXPECT_EQ(paymentDialogShowsAmounts(o), c.shows) << c.name;
    }
}

// What decides the title depends on the host. A live order goes by its payment status, so it is a
// draft with "A" and final with "P", whatever the sales status says. A cart order goes by the
// sales status: SAVEORDER and ADDMORE are drafts, INITORDER and PAYORDER are not. A reprint is
// final even while the sales status is still SAVEORDER, since that status belongs to another
// order.
TEST(ReceiptTitles, FollowTheOrderStateInBothLanguages) {
    struct Case {
        const char* name;
        bool live;
        bool invoiceList;
        QString salesStatus;
        QString paymentStatus;
        bool draft;
    } cases[] = {
        {"saved", false, false, "SAVEORDER", "A", true},
        {"adding lines", false, false, "ADDMORE", "A", true},
        {"new cart", false, false, "INITORDER", "A", false},
        {"paying", false, false, "PAYORDER", "A", false},
        {"reprint while the engine holds a saved order", false, true, "SAVEORDER", "P", false},
        {"unpaid live order", true, false, "INITORDER", "A", true},
        {"paid live order while a saved order is open", true, false, "SAVEORDER", "P", false},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure inside the loop body. The checks below run for two
        // languages and several views, so the failing line alone would not tell which case it was.
        SCOPED_TRACE(c.name);
        for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("BT")}) {
            ReceiptData d = data(lang);
            d.isLiveOrder = c.live;
            d.isInvoiceList = c.invoiceList;
            d.salesOrderStatus = c.salesStatus;
            d.order.paymentStatus = c.paymentStatus;
            const QString en = c.draft ? "Draft Invoice" : "Simplified Tax Invoice";
            if (lang == "EN") {
                const ReceiptStrip s = receiptLogoSectionEnglishRows(d, 370);
                // The title has to be the last text of the strip. The next check makes sure the
                // other title is not printed somewhere above it as well.
                EXPECT_EQ(s.texts().last(), en);
                EXPECT_FALSE(hasText(s, c.draft ? "Simplified Tax Invoice" : "Draft Invoice"));
            } else {
                const ReceiptStrip s = receiptLogoSectionRows(d, 370);
                const QStringList t = s.texts();
                // For BT the title takes the last two rows, Arabic first and English below it, so
                // the two rows have to agree on draft or final.
                EXPECT_EQ(t.mid(t.size() - 2), (QStringList{c.draft ? kDraftAr : kFinalAr, en}));
            }
        }
    }
}

// Checks one strip in three ways: the texts by language, the styles by paper width, and the
// left-to-right English counterpart. AR and BT share one view, and the language setting decides
// whether the English rows are added.
TEST(ReceiptTitleStrip, ArabicPrintsEnglishOnlyForBothAndTakesItsPaperStyles) {
    ReceiptData ar = data("AR");
    const ReceiptStrip arabic = receiptLogoSectionRows(ar, 370);
    EXPECT_EQ(arabic.direction, Qt::RightToLeft);
    EXPECT_EQ(arabic.texts(),
              (QStringList{QString::fromUtf8("مطبخ قمر"), QString::fromUtf8("طريق الملك فهد، الرياض"),
                           QString::fromUtf8("الرقم الضريبي") + " | : | 300011122200003", kFinalAr}));
    // For BT each Arabic row is followed by its English one, except the VAT row. That one stays a
    // single row and grows from three cells to five, with the number in the middle and a label on
    // each side.
    const ReceiptStrip both = receiptLogoSectionRows(data("BT"), 370);
    EXPECT_EQ(both.texts(),
              (QStringList{QString::fromUtf8("مطبخ قمر"), "Qamar Kitchen",
                           QString::fromUtf8("طريق الملك فهد، الرياض"), "King Fahd Road, Riyadh",
                           QString::fromUtf8("الرقم الضريبي") + " | : | 300011122200003 | : | VAT", kFinalAr,
                           "Simplified Tax Invoice"}));

    // Two separate width limits are at work. The paper styles change between 370 and 340, so 340
    // and 240 share the 2-inch ones, while the VAT label keeps size 16 at 340 and drops to 13 at
    // 240.
    struct Case {
        double width;
        int vatLabel;
        ReceiptStyle name, tin, title, englishTitle;
    } cases[] = {
        {370, 16, ReceiptStyles::normalTextStyleAR25, ReceiptStyles::normalTextStyle16,
         ReceiptStyles::normalTextStyleAR28, ReceiptStyles::normalTextStyleAR22},
        {340, 16, ReceiptStyles::normalTextStyleAR25for2inch, ReceiptStyles::normalTextStyle14for2inch,
         ReceiptStyles::normalTextStyleAR28for2inch, ReceiptStyles::normalTextStyle25for2inch},
        {240, 13, ReceiptStyles::normalTextStyleAR25for2inch, ReceiptStyles::normalTextStyle14for2inch,
         ReceiptStyles::normalTextStyleAR28for2inch, ReceiptStyles::normalTextStyle25for2inch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const ReceiptStrip s = receiptLogoSectionRows(data("BT"), c.width);
        // The third value of the style is true for the Arabic label and false for the English one,
        // although both have the same size and weight. Comparing whole styles catches a mix-up of
        // the two.
        EXPECT_EQ(s.find(QString::fromUtf8("الرقم الضريبي"))->style, (ReceiptStyle{c.vatLabel, 400, true}));
        EXPECT_EQ(s.find("VAT")->style, (ReceiptStyle{c.vatLabel, 400, false}));
        EXPECT_EQ(s.find(QString::fromUtf8("مطبخ قمر"))->style, c.name);
        EXPECT_EQ(s.find("300011122200003")->style, c.tin);
        EXPECT_EQ(s.find(kFinalAr)->style, c.title);
        EXPECT_EQ(s.find("Simplified Tax Invoice")->style, c.englishTitle);
    }

    const ReceiptStrip english = receiptLogoSectionEnglishRows(data("EN"), 370);
    EXPECT_EQ(english.direction, Qt::LeftToRight);
    EXPECT_EQ(english.texts(), (QStringList{"Qamar Kitchen", "King Fahd Road, Riyadh",
                                            "VAT | : | 300011122200003", "Simplified Tax Invoice"}));
    // rows and texts() do not share an index: texts() gives four entries here, yet there is a
    // rows[4], so at least one row is left out of texts(). Count in rows when picking a cell's
    // width or alignment.
    EXPECT_EQ(english.rows[4].cells[0].fixedWidth, 180);
    EXPECT_EQ(english.rows[4].cells[0].align, Qt::AlignRight);
}

// The order's own date is printed when the order is paid and has one; otherwise the receipt's
// current time is used, which the fixture fixes at 6 March 2026, 09:30, so that the result does
// not depend on the clock.
TEST(ReceiptOrderDate, PaidOrdersPrintTheirDateUnpaidOnesTheCurrentTime) {
    // The default pattern prints a 12-hour clock with no AM or PM, so 14:07 reads 02:07. A
    // merchant's pattern replaces it, and "kk" counts hours from 1 to 24, which turns 00:07 into
    // 24:07. A stored date in a form that is not understood, such as "05-03-2026", is printed as
    // it stands.
    struct Case {
        QString paymentStatus;
        std::optional<QString> addDate;
        std::optional<QString> pattern;
        QString expected;
    } cases[] = {
        {"P", "2026-03-05 14:07:09", std::nullopt, "05/03/2026 02:07"},
        {"P", "2026-03-05 14:07:09", "yyyy-MM-dd HH:mm", "2026-03-05 14:07"},
        {"P", "2026-03-05 00:07:09", "dd/MM/yyyy kk:mm a", "05/03/2026 24:07 AM"},
        {"A", "2026-03-05 14:07:09", std::nullopt, "06/03/2026 09:30"},
        {"P", std::nullopt, std::nullopt, "06/03/2026 09:30"},
        {"P", "05-03-2026", std::nullopt, "05-03-2026"},
    };
    for (const Case& c : cases) {
        ReceiptData d = data("EN");
        d.order.paymentStatus = c.paymentStatus;
        d.order.addDate = c.addDate;
        d.merchant.setting->userDateTimeFormat = c.pattern;
        EXPECT_EQ(receiptOrderDate(d), c.expected) << c.addDate.value_or("none").toStdString();
        // section takes the text before the first " | ", which is the first cell of the first row.
        // It ties the strip to receiptOrderDate, so the view cannot drift into a date format of
        // its own.
        EXPECT_EQ(receiptPrintPreviewRows(d, 370).texts().first().section(" | ", 0, 0), c.expected);
    }
}

// The second cell of the first row depends on the order type, and for EFR also on the merchant
// type, which picks the label Table Name, Machine Name or Service Provider. A missing table prints
// "-", and a code that is not known leaves the cell empty but keeps the row.
TEST(ReceiptOrderDetails, EnglishRowsByOrderType) {
    struct Case {
        const char* name;
        QString merchantType;
        QString code;
        QString first;
    } cases[] = {
        {"take out", "RESTAURANT", "PFS", "05/03/2026 02:07 | TAKE OUT"},
        {"eat in without a table", "RESTAURANT", "EFR", "05/03/2026 02:07 | Table Name \n-"},
        {"fuel eat in", "FUEL", "EFR", "05/03/2026 02:07 | Machine Name \n-"},
        {"service eat in", "SERVICE", "EFR", "05/03/2026 02:07 | Service Provider \n-"},
        {"delivery", "RESTAURANT", "HDL", "05/03/2026 02:07 | DELIVERY\nT5"},
        {"drive thru", "RESTAURANT", "DRT", "05/03/2026 02:07 | DRIVE THRU\nWhite car"},
        {"unknown code", "RESTAURANT", "XYZ", "05/03/2026 02:07 | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptData d = data("EN");
        d.merchantType = c.merchantType;
        d.order.deliveryType = c.code;
        // Set for each case, though only drive thru expects it in its text. The other cases
        // thereby check that the description does not leak into their cell.
        d.order.description = QStringLiteral("White car");
        // Only the delivery case is given a table. The eat-in cases have to stay without one, as
        // they check the "-" printed in its place.
        if (c.code == "HDL") {
            TableDetails table;
            table.tableName = QStringLiteral("T5");
            d.order.tableDetails = table;
        }
        const ReceiptStrip s = receiptPrintPreviewRows(d, 370);
        // The English view puts the labels in one row and the numbers in the next. The space after
        // "Order No " is part of the printed text, so it must stay in the comparison.
        EXPECT_EQ(s.texts(), (QStringList{c.first, "Invoice No | Order No ", "INV-0042 | 17",
                                          "Item | Price | Qty | Amount"}));
    }
    // The second half takes values away. The reservation type adds a row at index 1, with an empty
    // name and "#", which moves the number row to index 3, where both unset numbers read "#". The
    // barcode setting "A" is switched on to show that it does not blank the invoice cell in this
    // view.
    ReceiptData d = data("EN");
    d.order.displayOrderId.reset();
    d.order.tokenNo.reset();
    d.order.orderType = QStringLiteral("RES");
    d.merchant.setting->posPrintShowBarCode = QStringLiteral("A");
    const QStringList t = receiptPrintPreviewRows(d, 240).texts();
    EXPECT_EQ(t[1], " | #");
    EXPECT_EQ(t[3], "# | #");
    const ReceiptStrip heads = receiptPrintPreviewRows(d, 240);
    const ReceiptRow& headRow = heads.rows.last();
    // Only the heading row is checked for layout: the item column takes a share of 3, the quantity
    // is centred and the amount stands at the right edge.
    EXPECT_EQ(headRow.cells[0].share, 3);
    EXPECT_EQ(headRow.cells[2].align, Qt::AlignHCenter);
    EXPECT_EQ(headRow.cells[3].align, Qt::AlignRight);
}

// Against the English view, the order type comes before the date, and each number stands under its
// label in the same cell instead of in a row below. For BT the English label goes on a further
// line of that cell. The fuel case is the exception in line order: its English label comes before
// the Arabic one.
TEST(ReceiptOrderDetails, ArabicRowsByLanguageMerchantAndBarcode) {
    struct Case {
        const char* name;
        QString lang;
        QString merchantType;
        QString code;
        QString barcode;
        QStringList texts;
    } cases[] = {
        {"service take out, both",
         "BT",
         "SERVICE",
         "PFS",
         "",
         {QString::fromUtf8("خدمة خارجية/EXTERNAL SERVICE | 05/03/2026 02:07"),
          QString::fromUtf8("رقم الفاتورة\nInvoice No\nINV-0042 | رقم الطلب\nOrder No \n17"),
          QString::fromUtf8("الصنف\nItem | السعر\nPrice | الكمية\nQty | القيمة\nAmt")}},
        {"eat in, Arabic only",
         "AR",
         "RESTAURANT",
         "EFR",
         "",
         {QString::fromUtf8("إسم الطاولة\n- | 05/03/2026 02:07"),
          QString::fromUtf8("رقم الفاتورة\nINV-0042 | رقم الطلب\n17"),
          QString::fromUtf8("الصنف | السعر | الكمية | القيمة")}},
        {"fuel eat in, both",
         "BT",
         "FUEL",
         "EFR",
         "",
         {QString::fromUtf8("Machine Name \nإسم الطاولة\n- | 05/03/2026 02:07"),
          QString::fromUtf8("رقم الفاتورة\nInvoice No\nINV-0042 | رقم الطلب\nOrder No \n17"),
          QString::fromUtf8("الصنف\nItem | السعر\nPrice | الكمية\nQty | القيمة\nAmt")}},
        {"delivery with barcode, both",
         "BT",
         "RESTAURANT",
         "HDL",
         "A",
         {QString::fromUtf8("توصيل/DELIVERY\nطاولة ٥\nTable 5 | 05/03/2026 02:07"),
          QString::fromUtf8(" | رقم الطلب\nOrder No \n17"),
          QString::fromUtf8("الصنف\nItem | السعر\nPrice | الكمية\nQty | القيمة\nAmt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptData d = data(c.lang);
        d.merchantType = c.merchantType;
        d.order.deliveryType = c.code;
        // With "A" the invoice cell loses label and number but stays in the row as an empty cell,
        // so the order number keeps its place: " | " followed by the order cell. An empty setting
        // prints both.
        d.merchant.setting->posPrintShowBarCode = c.barcode;
        // The request names a table in each case, yet only the delivery case prints it. The eat-in
        // cases still expect "-", so the request's table names must not be used to fill in an
        // eat-in order's missing table.
        d.request.tableName = QStringLiteral("Table 5");
        d.request.tableNameArabic = QString::fromUtf8("طاولة ٥");
        const ReceiptStrip s = receiptPrintPreviewArabicRows(d, 370);
        EXPECT_EQ(s.direction, Qt::RightToLeft);
        EXPECT_EQ(s.texts(), c.texts);
        // The English view prints the invoice number whatever the barcode setting.
        d.merchant.setting->printLanguage = QStringLiteral("EN");
        EXPECT_TRUE(hasText(receiptPrintPreviewRows(d, 370), "INV-0042"));
    }
    // A service merchant's order-type names print at 12 at any width; others take 15/12.
    ReceiptData service = data("AR");
    service.merchantType = QStringLiteral("SERVICE");
    EXPECT_EQ(receiptPrintPreviewArabicRows(service, 370).find(QString::fromUtf8("خدمة خارجية"))->style.size,
              12);
    EXPECT_EQ(receiptPrintPreviewArabicRows(data("AR"), 370).find(QString::fromUtf8("طلب خارجي"))->style.size,
              15);
    EXPECT_EQ(receiptPrintPreviewArabicRows(data("AR"), 340).find(QString::fromUtf8("طلب خارجي"))->style.size,
              12);
    // A reservation order without its record: an empty name and "#".
    ReceiptData res = data("AR");
    res.order.orderType = QStringLiteral("RES");
    const ReceiptStrip s = receiptPrintPreviewArabicRows(res, 370);
    EXPECT_EQ(s.texts()[1], " | #");
    EXPECT_EQ(s.rows[1].cells[0].align, Qt::AlignRight);
    // The "#" carries its own left-to-right direction although the strip as a whole runs right to
    // left, so the direction has to be read from the text and not from the strip.
    EXPECT_EQ(s.rows[1].cells[1].lines[0].direction, Qt::LeftToRight);
}

// Three lines cover the shapes a line can take: add-ons together with a note, a list of notes that
// is there but empty, and a line without a total. The same list is then laid out by the English
// view and by the Arabic view in AR and BT, so that differences between them come from the views.
TEST(ReceiptItemPages, LinesWithAddonsAndNotesInEachLanguage) {
    OrderItems burger = line("Burger", "7", "2", 14);
    // The sauce has no Arabic name and a quantity of 1.5. It checks both the fallback to the
    // English name and the amount as price times quantity, 1 × 1.5 = 1.50.
    burger.itemNotes = QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2.5, 1),
                                              addon("Sauce", QString(), 1, 1.5),
                                              note("No onion", QString::fromUtf8("بدون بصل"))};
    OrderItems tea = line("Tea", "3.5", "1", 3.5);
    // A list that is set but empty has to add no rows: the tea is followed directly by the water.
    tea.itemNotes = QList<AdditionalNotes>{};
    OrderItems water = line("Water", "1", "1", 1);
    // A missing total is worded differently by the two views: the English one prints "0.00", the
    // Arabic one a bare "0". Both are fixed below, so giving them one shared formatter would
    // change a receipt.
    water.totalAmount.reset();
    water.itemNotes = QList<AdditionalNotes>{note("Cold", QString())};
    const QList<OrderItems> lines{burger, tea, water};

    const ReceiptStrip en = itemDetailSectionWindowsEnRows(370, lines);
    // A line's quantity is printed as the text it came in, "2", while an add-on's is a number with
    // one decimal, "1.0". A note leaves price and quantity empty but still reads 0.00 as its
    // amount, so the four columns stay in place.
    EXPECT_EQ(en.texts(),
              (QStringList{"Burger-Piece  | 7.00 | 2 | 14.00", "Cheese-Piece  | 2.50 | 1.0 | 2.50",
                           "Sauce-Piece  | 1.00 | 1.5 | 1.50", "No onion - |  |  | 0.00",
                           "Tea-Piece  | 3.50 | 1 | 3.50", "Water-Piece  | 1.00 | 1 | 0.00",
                           "Cold - |  |  | 0.00"}));
    EXPECT_EQ(itemDetailSectionWindowsEnRows(240, lines).find("7.00")->style,
              ReceiptStyles::normalTextStyle14);

    const ReceiptStrip ar = itemsDetailSectionRows("AR", 370, lines);
    EXPECT_EQ(ar.direction, Qt::RightToLeft);
    // The "+ " and "- " marks come with the Arabic name. The sauce and the water's note have none,
    // so they fall back to the English form, without a mark in front: "Sauce-Cup" and "Cold - ".
    // The unit of an add-on is Cup here, where the English view says Piece.
    EXPECT_EQ(ar.texts(),
              (QStringList{QString::fromUtf8("صنف Burger-حبة | 7.00 | 2 | 14.00"),
                           QString::fromUtf8("+ جبن-كوب | 2.50 | 1.0 | 2.50"),
                           "Sauce-Cup | 1.00 | 1.5 | 1.50", QString::fromUtf8("- بدون بصل |  |  | 0.00"),
                           QString::fromUtf8("صنف Tea-حبة | 3.50 | 1 | 3.50"),
                           QString::fromUtf8("صنف Water-حبة | 1.00 | 1 | 0"), "Cold - |  |  | 0.00"}));
    const ReceiptStrip both = itemsDetailSectionRows("BT", 370, lines);
    // In BT both names share the first cell, the Arabic line above the English, and the price,
    // quantity and amount are printed once. For an add-on the "+" stands before the Arabic name
    // but after the English one.
    EXPECT_EQ(both.texts()[0], QString::fromUtf8("صنف Burger-حبة\nBurger-Piece  | 7.00 | 2 | 14.00"));
    EXPECT_EQ(both.texts()[1], QString::fromUtf8("+ جبن-كوب\nCheese-Cup + | 2.50 | 1.0 | 2.50"));
    EXPECT_EQ(both.texts()[3], QString::fromUtf8("- بدون بصل\nNo onion - |  |  | 0.00"));
    EXPECT_EQ(both.find("Burger-Piece ")->style, ReceiptStyles::normalTextStyle14);
    EXPECT_EQ(both.rows[0].cells[0].align, Qt::AlignRight);

    const ReceiptStrip narrow = itemsDetailSectionRows("BT", 340, lines);
    // At 340 the English item name takes the 2-inch style from the Arabic set, while the price
    // beside it takes the plain 2-inch one. The two cells cannot be given one common style.
    EXPECT_EQ(narrow.find("Burger-Piece ")->style, ReceiptStyles::normalTextStyleAR14for2inch);
    EXPECT_EQ(narrow.find("7.00")->style, ReceiptStyles::normalTextStyle14for2inch);
    EXPECT_EQ(itemsDetailSectionRows("AR", 370, lines).find("7.00")->style, ReceiptStyles::normalTextStyle14);
}

// A line's row prints what the line is charged, not its stored amount: a
// weighed line with its VAT on top is charged its VAT on what it comes to.
// An add-on's row prints what the cart shows for it: the cheese's 5.00 with
// its VAT on top, 5.75.
TEST(ReceiptItemPages, ALineReadsWhatItIsCharged) {
    // Worked through for the tomatoes: 14.60 × 1.245 = 18.177, which is 18.18 as money; 15 % of
    // that is 2.73, together 20.91. Without the rounding in between, 18.177 × 1.15 would give
    // 20.90. The cheese sold by weight holds its VAT already, so 62.50 × 0.395 = 24.6875 just
    // becomes 24.69.
    const QList<OrderItems> lines{tomatoesOnTop(), tomatoesWithAnAddOnOnTop(), cheeseInside()};
    const ReceiptStrip en = itemDetailSectionWindowsEnRows(370, lines);
    // The second tomato line has an add-on and still reads 20.91: the add-on's 5.75 stands in its
    // own row and is not counted into the line's. Joining to a std::string lets a failed check
    // print the rows as readable text.
    EXPECT_EQ(en.texts().join(" / ").toStdString(),
              "Tomatoes-Piece  | 14.60 | 1.245 | 20.91 / Tomatoes-Piece  | 14.60 | 1.245 | 20.91 / "
              "Cheese-Piece  | 5.00 | 1.0 | 5.75 / Cheese-Piece  | 62.50 | 0.395 | 24.69");
    for (const char* lang : {"AR", "BT"}) {
        SCOPED_TRACE(lang);
        QStringList amounts;
        // Names and units differ by language, so only the last cell of each row, the amount, is
        // collected. It has to match the English view figure for figure.
        for (const ReceiptRow& row : itemsDetailSectionRows(QString::fromLatin1(lang), 370, lines).rows)
            amounts << row.cells.last().text();
        EXPECT_EQ(amounts.join(" ").toStdString(), "20.91 20.91 5.75 24.69");
    }
}

// The add-on rows of a line add up to what the cart shows for its add-ons:
// three sauces of 1.02 with 15 % on top come to 3.06 and 0.46, 3.52; each
// alone would round to 1.17 (3.51). A sauce whose price holds its VAT reads
// its price, on every view.
TEST(ReceiptItemPages, AddOnRowsAddUpToTheLinesAddOnFigure) {
    OrderItems line = tomatoesOnTop();
    QList<AdditionalNotes> notes;
    for (const char* name : {"Red", "Green", "White"}) {
        AdditionalNotes sauce = addon(QString::fromLatin1(name), QString::fromLatin1(name), 1.02, 1);
        TaxDetails tax;
        // Category "E" puts the 15 % on top of the price; "I", used for the garlic below, means
        // the price holds it already.
        tax.taxCategory = vat15("E");
        sauce.taxDetails = QList<TaxDetails>{tax};
        notes << sauce;
    }
    AdditionalNotes inside = addon(QStringLiteral("Garlic"), QStringLiteral("Garlic"), 2.3, 1);
    TaxDetails tax;
    tax.taxCategory = vat15("I");
    inside.taxDetails = QList<TaxDetails>{tax};
    // The garlic and the note follow the three sauces to check that neither takes a share of their
    // rounding: the garlic stays at its price of 2.30 and the note at 0.00.
    notes << inside << note(QStringLiteral("No salt"), QStringLiteral("No salt"));
    line.itemNotes = notes;
    // The expected figures are the steps between rounded running totals. The sauces come to 1.173,
    // 2.346 and 3.519, rounded 1.17, 2.35 and 3.52, so the rows read 1.17, 1.18 and 1.17. The
    // extra cent falls on the second row, which makes the order of the rows matter.
    const QStringList expected{"1.17", "1.18", "1.17", "2.30", "0.00"};
    QStringList en;
    // mid(1) drops the line's own row, so that just the add-on rows are compared. getaddonList
    // below returns the add-on rows alone and needs no such cut.
    for (const ReceiptRow& row : itemDetailSectionWindowsEnRows(370, {line}).rows.mid(1)) en << row.cells.last().text();
    EXPECT_EQ(en, expected);
    for (const char* lang : {"AR", "BT"}) {
        QStringList ar;
        for (const ReceiptRow& row : getaddonList(line, QString::fromLatin1(lang), 370)) ar << row.cells.last().text();
        EXPECT_EQ(ar, expected) << lang;
    }
}

// The sums behind the expected rows: 100.00 plus 10.00 for the service less 2.50 for the rebate
// gives the sub total of 107.50, and 15.00 VAT brings it to the net amount of 122.50. Discount and
// promo keep their rows here although both read 0.00.
TEST(ReceiptAmounts, RowsOfEachViewWithSundriesDiscountsAndTaxes) {
    ReceiptData d = data("BT");
    d.order.totalDiscountAmt = -5;
    d.order.promoAmount = 3;
    OrderSundries service;
    service.billSundryName = QStringLiteral("Service");
    service.billSundryNameAr = QString::fromUtf8("خدمة");
    service.amount = 10;
    // Copied from the service, then given its own names and a negative amount. Its row prints 2.50
    // without the sign, while the sub total takes it off, so the printed figures cannot simply be
    // added up.
    OrderSundries rebate = service;
    rebate.billSundryName = QStringLiteral("Rebate");
    rebate.billSundryNameAr = QString::fromUtf8("حسم");
    rebate.amount = -2.5;
    // A sundry with neither name nor amount is not skipped: it prints an empty label and 0.00. In
    // the Arabic view for BT its label still has two lines, both empty.
    OrderSundries blank;
    d.order.orderSundries = QList<OrderSundries>{service, rebate, blank};
    // The net amount is read from the request and not summed from the rows, so it has to be set to
    // agree with them.
    d.request.amount = 122.5;

    EXPECT_EQ(amountSectionWindowsEnRows(d, 370).texts(),
              (QStringList{"Order Amount | 100.00", "Discount | 0.00", "Promo | 0.00", "Service | 10.00",
                           "Rebate | 2.50", " | 0.00", "Sub Total | 107.50", "VAT 15% | 15.00",
                           "Net Amount | 122.50"}));
    const ReceiptStrip ar = amountSectionReceiptWindowsRows(d, 370);
    // The Arabic view has three cells per row, the middle one without text. It also adds a row
    // under the promo, empty in this order; in the coupon case further down, the row in that place
    // holds the coupon code.
    EXPECT_EQ(ar.texts(), (QStringList{QString::fromUtf8("مبلغ الطلب\nOrder Amount |  | 100.00"),
                                       QString::fromUtf8("مبلغ الخصم\nDiscount |  | 0.00"),
                                       QString::fromUtf8("الرمز الترويجي\nPromo |  | 0.00"), "\n |  | ",
                                       QString::fromUtf8("خدمة\nService |  | 10.00"),
                                       QString::fromUtf8("حسم\nRebate |  | 2.50"), "\n |  | 0.00",
                                       QString::fromUtf8("الإجمالي\nSub Total |  | 107.50"),
                                       QString::fromUtf8("ضريبة القيمة المضافة\nVAT 15% |  | 15.00"),
                                       QString::fromUtf8("المبلغ المستحق\nNet Amount |  | 122.50")}));
    // Counted from the end, because the number of rows above changes with the discounts, sundries
    // and taxes an order has. The fixed width of this cell shrinks from 78 to 66 on the narrow
    // paper.
    EXPECT_EQ(ar.rows.at(ar.rows.size() - 2).cells[1].fixedWidth, 78);
    EXPECT_EQ(ar.find(QString::fromUtf8("مبلغ الطلب"))->style, (ReceiptStyle{15, 400, false}));
    EXPECT_EQ(ar.find(QString::fromUtf8("المبلغ المستحق"))->style, ReceiptStyles::normalTextStyleAR25);

    const ReceiptStrip narrow = amountSectionReceiptWindowsRows(d, 240);
    EXPECT_EQ(narrow.rows.at(narrow.rows.size() - 2).cells[1].fixedWidth, 66);
    // On narrow paper the Arabic label has the third style value set, while at 370 the same label
    // has it off. The amount beside it keeps it off at this width, so label and amount need
    // separate styles.
    EXPECT_EQ(narrow.find(QString::fromUtf8("مبلغ الطلب"))->style, (ReceiptStyle{12, 400, true}));
    EXPECT_EQ(narrow.find("100.00")->style, (ReceiptStyle{12, 400, false}));
    EXPECT_EQ(narrow.find("122.50")->style, (ReceiptStyle{18, 700, false}));

    // The Arabic-only counterpart: the labels lose their second line and no sundry rows appear.
    // The coupon takes two rows, its label with the amount and its code below. The label ends in a
    // space, hence the two spaces before the separator.
    ReceiptData arabicOnly = data("AR");
    arabicOnly.order.couponAmount = 4;
    arabicOnly.order.couponCode = QStringLiteral("SAVE4");
    EXPECT_EQ(amountSectionReceiptWindowsRows(arabicOnly, 370).texts(),
              (QStringList{QString::fromUtf8("مبلغ الطلب |  | 100.00"),
                           QString::fromUtf8("تم تنفيذ القسيمة الشرائية  |  | 0.00"), "SAVE4 |  | ",
                           QString::fromUtf8("الإجمالي |  | 100.00"),
                           QString::fromUtf8("ضريبة القيمة المضافة |  | 15.00"),
                           QString::fromUtf8("المبلغ المستحق |  | 115.00")}));

    // An order with nothing but its amount.
    ReceiptData bare = data("EN");
    // Without tax details there is no VAT row at all, whereas a missing sub total and request
    // amount still keep their rows and read 0.00.
    bare.order.taxDetails.reset();
    bare.order.subTotal.reset();
    bare.request.amount.reset();
    EXPECT_EQ(amountSectionWindowsEnRows(bare, 370).texts(),
              (QStringList{"Order Amount | 100.00", "Sub Total | 0.00", "Net Amount | 0.00"}));
}

namespace {

// A fresh cash sale whose figures agree: 50 received less 23 to collect leaves 27. The balance is
// a field of its own, so a test that changes one of the three has to set the others to match.
ReceiptData cashSale(const QString& lang) {
    ReceiptData d = data(lang);
    d.selectedPaymentType = QStringLiteral("cash_label");
    d.payment.paymentMode = QStringLiteral("CSH");
    d.payment.amountToBeCollected = 23;
    d.payment.amountReceived = 50;
    d.payment.amountBalance = 27;
    return d;
}

} // namespace

TEST(ReceiptPayment, FreshSalesByKind) {
    // The English view prints the collected and received amounts with one decimal but the balance
    // with two. The Arabic view below uses two for all of them.
    EXPECT_EQ(paymentSectionReceiptRows(cashSale("EN"), 370).texts().mid(0, 6),
              (QStringList{"Payment Mode: | Cash", "Cash | 23.0", "Received Total: | 50.0",
                           "Balance: | 27.00", "Cashier : | Sara", "-------:Thank you:-------"}));
    const QStringList ar = paymentSectionArabicRows(cashSale("BT"), 370).texts();
    EXPECT_EQ(ar.mid(0, 4), (QStringList{QString::fromUtf8("المستحق\nPayment Mode |  | نقداً\nCASH"),
                                         QString::fromUtf8("نقداً\nCASH |  | 23.00"),
                                         QString::fromUtf8("إجمالي المدفوع\nReceived Total  |  | 50.00"),
                                         QString::fromUtf8("الرصيد\nBalance |  | 27.00")}));

    ReceiptData card = cashSale("BT");
    card.selectedPaymentType = QStringLiteral("bank_label");
    card.payment.paymentMode = QStringLiteral("BNK");
    // A bank sale arrives with nothing received and a balance of -23. The receipt must not print
    // that as money owed: the amount collected, 23, is shown as received and the balance as 0.00.
    card.payment.amountReceived = 0;
    card.payment.amountBalance = -23;
    card.paymentBrand = QStringLiteral("VISA");
    card.paymentBrandAr = QString::fromUtf8("فيزا");
    EXPECT_EQ(
        paymentSectionReceiptRows(card, 370).texts().mid(0, 4),
        (QStringList{"Payment Mode: | Bank", "Bank | 23.0", "Received Total: | 23.0", "Balance: | 0.00"}));
    // mid(1, 3) skips the payment mode row. Where the English view names the payment Bank, the
    // Arabic one names the card's brand, in both languages for BT.
    EXPECT_EQ(paymentSectionArabicRows(card, 370).texts().mid(1, 3),
              (QStringList{QString::fromUtf8("فيزا\nVISA |  | 23.00"),
                           QString::fromUtf8("إجمالي المدفوع\nReceived Total  |  | 23.00"),
                           QString::fromUtf8("الرصيد\nBalance |  | 0.00")}));

    ReceiptData split = cashSale("BT");
    split.selectedPaymentType = QStringLiteral("multiple_label");
    split.payment.multiple = true;
    split.payment.paymentMode = QStringLiteral("MULTI");
    split.payment.amountToBeCollected = 50;
    split.payment.amountBalance = 0;
    // The parts carry their amounts as text. The English view prints that text unchanged, "20",
    // while the Arabic one formats it as money, "20.00".
    split.payment.orderPaymentSplit =
        QList<OrderPaymentSplit>{{QStringLiteral("CSH"), QStringLiteral("20"), std::nullopt},
                                 {QStringLiteral("BNK"), QStringLiteral("30"), QStringLiteral("4")}};
    // In the Arabic view the brand takes the place of the bank part's name; the cash part keeps
    // its own.
    split.paymentBrand = QStringLiteral("mada");
    split.paymentBrandAr = QString::fromUtf8("مدى");
    EXPECT_EQ(paymentSectionReceiptRows(split, 370).texts().mid(0, 3),
              (QStringList{"Payment Mode: | Multiple", "CASH | 20", "BANK | 30"}));
    const ReceiptStrip splitAr = paymentSectionArabicRows(split, 370);
    EXPECT_EQ(
        splitAr.texts().mid(0, 3),
        (QStringList{QString::fromUtf8("المستحق\nPayment Mode |  | دفع متعدد\nMULTI"),
                     QString::fromUtf8("نقداً\nCASH |  | 20.00"), QString::fromUtf8("مدى\nmada |  | 30.00")}));
    EXPECT_EQ(splitAr.rows[3].cells[2].align, Qt::AlignLeft);
}

TEST(ReceiptPayment, ReprintsAndLiveOrdersReadTheOrder) {
    // Builds a paid order that holds a single payment and a split at the same time. The parts, 15
    // in cash and 100 by card, add up to the 115 charged, and 150 was handed over. Which of these
    // the receipt reads is thus settled by the mode and type, not by what happens to be filled in.
    auto paid = [](const QString& lang, const QString& mode) {
        ReceiptData d = data(lang);
        d.isInvoiceList = true;
        // The same mode goes into both fields by default. The case of a payment in parts sent
        // under its card's mode later changes the type alone, to pull them apart.
        d.order.paymentMode = mode;
        d.order.paymentType = mode;
        d.order.totalPayableAmt = 115;
        // The order records what it was charged; its payment, what was
        // handed over.
        d.order.netCollectedAmt = 115;
        PaymentDetails details;
        details.paymentAmount = 150;
        MerchantPgChargeDetails charge;
        charge.paymentBrand = QStringLiteral("VISA");
        charge.paymentBrandAr = QString::fromUtf8("فيزا");
        details.merchantPgChargeDetails = charge;
        OrderPaymentSplitDetails cash;
        cash.paymentMode = QStringLiteral("CSH");
        cash.paymentAmount = 15;
        OrderPaymentSplitDetails card;
        card.paymentMode = QStringLiteral("BNK");
        card.paymentAmount = 100;
        card.merchantPgChargeDetails = charge;
        details.orderPaymentSplit = QList<OrderPaymentSplitDetails>{cash, card};
        d.order.paymentDetails = details;
        return d;
    };
    // Received is what was handed over, the balance the change given back,
    // as the receipt printed them.
    EXPECT_EQ(
        paymentSectionReceiptRows(paid("EN", "CSH"), 370).texts().mid(0, 4),
        (QStringList{"Payment Mode: | CASH", "CSH | 115.0", "Received Total: | 150.0", "Balance: | 35.00"}));
    EXPECT_EQ(paymentSectionArabicRows(paid("BT", "CSH"), 370).texts().mid(0, 4),
              (QStringList{QString::fromUtf8("المستحق\nPayment Mode |  | نقداً\nCASH"),
                           QString::fromUtf8("نقداً\nCASH |  | 115.00"),
                           QString::fromUtf8("إجمالي المدفوع\nReceived Total  |  | 150.00"),
                           QString::fromUtf8("الرصيد\nBalance |  | 35.00")}));
    // The order still records 150 as paid, but for a bank payment the receipt shows the 115
    // charged as received and no change. Only the cash cases above print 150 and the balance of
    // 35.
    EXPECT_EQ(
        paymentSectionArabicRows(paid("AR", "BNK"), 370).texts().mid(1, 3),
        (QStringList{QString::fromUtf8("فيزا |  | 115.00"), QString::fromUtf8("إجمالي المدفوع |  | 115.00"),
                     QString::fromUtf8("الرصيد |  | 0.00")}));
    ReceiptData split = paid("BT", "MULTI");
    // Moves the order from a reprint to a live order. The split rows have to come from the order's
    // payment details there too, with amounts in two decimals because these are numbers and not
    // the text of a fresh sale.
    split.isInvoiceList = false;
    split.isLiveOrder = true;
    EXPECT_EQ(paymentSectionReceiptRows(split, 370).texts().mid(0, 3),
              (QStringList{"Payment Mode: | MULTI", "CASH | 15.00", "BANK | 100.00"}));
    EXPECT_EQ(paymentSectionArabicRows(split, 370).texts().mid(1, 2),
              (QStringList{QString::fromUtf8("نقداً\nCASH |  | 15.00"),
                           QString::fromUtf8("فيزا\nVISA |  | 100.00")}));
    // A payment in parts sent under its card part's mode is printed as the
    // split it was, its mode named as its receipt names it.
    ReceiptData parts = paid("BT", "BNK");
    parts.order.paymentType = QStringLiteral("MULTI");
    // Brought down from 150 to the amount charged, so that the received total equals the two parts
    // and the balance, 115 less 115, is 0.00.
    parts.order.paymentDetails->paymentAmount = 115;
    EXPECT_EQ(paymentSectionArabicRows(parts, 370).texts().mid(0, 5),
              (QStringList{QString::fromUtf8("المستحق\nPayment Mode |  | دفع متعدد\nMULTI"),
                           QString::fromUtf8("نقداً\nCASH |  | 15.00"), QString::fromUtf8("فيزا\nVISA |  | 100.00"),
                           QString::fromUtf8("إجمالي المدفوع\nReceived Total  |  | 115.00"),
                           QString::fromUtf8("الرصيد\nBalance |  | 0.00")}));
    // A split order without payment details prints no split line, and the
    // amount the order records as collected.
    split.order.paymentDetails.reset();
    EXPECT_EQ(paymentSectionReceiptRows(split, 370).texts().mid(1, 2),
              (QStringList{"Received Total: | 115.0", "Balance: | 0.00"}));
    // Collected as text counts as its number.
    ReceiptData text = paid("EN", "CSH");
    // With no payment amount the received total falls back to what the order records as collected.
    // The balance is then worked out from it: 120.5 less the 115 payable is 5.50.
    text.order.paymentDetails->paymentAmount.reset();
    text.order.netCollectedAmt = "120.5";
    EXPECT_EQ(paymentSectionReceiptRows(text, 370).texts().mid(2, 2),
              (QStringList{"Received Total: | 120.5", "Balance: | 5.50"}));
}

// Checks what follows the four payment rows: customer, cashier, footer message and return policy.
// Each part can be missing or switched off without disturbing the others.
TEST(ReceiptPayment, CustomersCashierFooterAndPolicy) {
    ReceiptData d = cashSale("AR");
    d.payment.creditCustomerName = QStringLiteral("Omar");
    d.payment.creditCustomerMobile = QStringLiteral("0551234567");
    d.payment.mobileNo = QStringLiteral("0559876543");
    const QStringList ar = paymentSectionArabicRows(d, 370).texts();
    // Both mobile numbers are printed under the same label, the payment's own before the credit
    // customer's. The cashier row is the one that keeps an English label in the Arabic-only
    // receipt.
    EXPECT_EQ(
        ar.mid(4),
        (QStringList{
            QString::fromUtf8("اسم الزبون | Omar"), QString::fromUtf8("رقم الجوال | 0559876543"),
            QString::fromUtf8("رقم الجوال | 0551234567"), QString::fromUtf8("البائع | Sara | Cashier "),
            QString::fromUtf8("شكراً لزيارتكم"), QString::fromUtf8("سياسة الإسترجاع والإستبدال "),
            QString::fromUtf8("عدد ايام الاستبدال |  | 7"), QString::fromUtf8("الاسترجاع خلال سبعة أيام"),
            QString::fromUtf8("-------:شكراً لزيارتكم:-------")}));
    // Arabic only: no English text but the cashier's label.
    for (const QString& text : allTexts(paymentSectionArabicRows(d, 370)))
        EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]")) && text != "Omar" && text != "Sara" &&
                     text != "Cashier ")
            << text.toStdString();

    ReceiptData en = cashSale("EN");
    en.payment.creditCustomerName = QStringLiteral("Omar");
    en.payment.mobileNo = QStringLiteral("0559876543");
    // Without a footer message the closing row keeps its frame, with nothing between the colons.
    // The expected rows also show that this view prints the customer's name but not the mobile
    // number set above.
    en.merchant.setting->posPrintFooterMsg.reset();
    const QStringList english = paymentSectionReceiptRows(en, 370).texts();
    EXPECT_EQ(english.mid(4), (QStringList{"Customer name: | Omar", "Cashier : | Sara", "-------::-------",
                                           "Return & Exchange Policy ", "Number of Return Days    |  | 7",
                                           QString::fromUtf8("الاسترجاع خلال سبعة أيام")}));

    ReceiptData both = cashSale("BT");
    // "N" drops the whole policy block at once: its title, the number of days and the policy text.
    // The footer then prints both languages twice, first together in one cell and then framed in a
    // row for each.
    both.merchant.setting->returnPolicyPrintFlag = QStringLiteral("N");
    const QStringList bt = paymentSectionArabicRows(both, 370).texts();
    EXPECT_EQ(bt.mid(4),
              (QStringList{QString::fromUtf8("البائع | Sara | Cashier "),
                           QString::fromUtf8("شكراً لزيارتكم\nThank you"),
                           QString::fromUtf8("-------:شكراً لزيارتكم:-------"), "-------:Thank you:-------"}));
    en.merchant.setting->returnPolicyPrintFlag = QStringLiteral("N");
    EXPECT_FALSE(hasText(paymentSectionReceiptRows(en, 370), "Return & Exchange Policy "));

    // On the right-to-left page the label's space still stands between
    // "Cashier" and the name beside it.
    for (const ReceiptData& page : {d, both})
        EXPECT_EQ(paymentSectionArabicRows(page, 370).find("Cashier ")->direction, Qt::LeftToRight);

    // The balance row is used to check how the style follows the paper: at 370 the Arabic label
    // takes the full-width style, at 240 the 2-inch one. At 240 the English label under it has a
    // 2-inch style of its own.
    EXPECT_EQ(paymentSectionArabicRows(both, 370).find(QString::fromUtf8("الرصيد"))->style,
              ReceiptStyles::fontsize14NormalAr);
    EXPECT_EQ(paymentSectionArabicRows(both, 240).find(QString::fromUtf8("الرصيد"))->style,
              ReceiptStyles::fontsize14Normalfor2inchAr);
    EXPECT_EQ(paymentSectionArabicRows(both, 240).find("Balance")->style,
              ReceiptStyles::fontSize14Normalfor2Inch);
}

// Lays out an order with nothing filled in through the ten row builders, for two languages, four
// pairs of host flags and three widths. It checks no wording, just that each builder copes with
// missing values and that no text contains "null".
TEST(ReceiptMissingValues, AnEmptyOrderLaysOutWithoutNull) {
    ReceiptData empty;
    // An order without a payment prints the current time, so it is fixed here; the layout then
    // does not depend on when the test runs.
    empty.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("BT")}) {
        // A setting has to exist before its language can be assigned through the arrow on the next
        // line. A new one for each language also keeps its other fields unset.
        empty.merchant.setting = Setting{};
        empty.merchant.setting->printLanguage = lang;
        for (bool live : {false, true})
            for (bool invoice : {false, true}) {
                empty.isLiveOrder = live;
                empty.isInvoiceList = invoice;
                for (double width : {370.0, 340.0, 240.0}) {
                    // The builders are called whatever the language is, so the English views also
                    // run under BT and the Arabic ones under EN, pairs that chooseReceiptTemplate
                    // would not give under template 1.
                    const QList<ReceiptStrip> strips{receiptLogoSectionEnglishRows(empty, width),
                                                     receiptLogoSectionRows(empty, width),
                                                     receiptPrintPreviewRows(empty, width),
                                                     receiptPrintPreviewArabicRows(empty, width),
                                                     itemDetailSectionWindowsEnRows(width, {}),
                                                     itemsDetailSectionRows(lang, width, {}),
                                                     amountSectionWindowsEnRows(empty, width),
                                                     amountSectionReceiptWindowsRows(empty, width),
                                                     paymentSectionReceiptRows(empty, width),
                                                     paymentSectionArabicRows(empty, width)};
                    for (const ReceiptStrip& s : strips)
                        for (const QString& text : allTexts(s))
                            EXPECT_FALSE(text.contains("null")) << s.view.toStdString();
                }
            }
    }
    // Goes a step further than the loop above: this one has no setting assigned at all. The fixed
    // rows still appear, with an empty payment mode and zero amounts, in the same mix of one and
    // two decimals as a filled receipt.
    ReceiptData none;
    none.isInvoiceList = true;
    EXPECT_EQ(paymentSectionReceiptRows(none, 370).texts().mid(0, 4),
              (QStringList{"Payment Mode: | ", " | 0.0", "Received Total: | 0.0", "Balance: | 0.00"}));
    EXPECT_EQ(amountSectionWindowsEnRows(none, 370).texts(),
              (QStringList{"Order Amount | 0.00", "Sub Total | 0.00", "Net Amount | 0.00"}));
}
