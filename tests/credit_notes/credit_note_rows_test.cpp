// The credit notes' lines, totals and rows, read from plain values.
#include "credit_notes/credit_note_fixture.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/printer/return/credit_note_rows.h"
#include "modules/printer/return/return_receipt_t2.h"
#include "utils/number_text.h"

#include <gtest/gtest.h>

using namespace credit_note_fixture;

namespace {

// The texts of the rows between the table heading and the first total.
QStringList itemRows(const ReceiptStrip& s, const QString& lastHead) {
    const QStringList texts = s.texts();
    QStringList out;
    bool in = false;
    // The order of the checks keeps both ends out: a total stops the loop before it is added, and
    // the flag goes up only after the heading has passed. "BT" prints an Arabic heading and then
    // an English one ending in "Amt", so passing "Amt" starts below both.
    for (const QString& t : texts) {
        if (t.startsWith(QStringLiteral("Sub Total")) || t.startsWith(QString::fromUtf8("الإجمالي"))) break;
        if (in) out << t;
        if (t.endsWith(lastHead)) in = true;
    }
    return out;
}

struct ReturnCase {
    const char* name;
    QList<QPair<QString, QString>> returned;
    QStringList rows; // as the English note prints them
    // The returned part of the add-ons, by quantity returned over quantity bought: juice 1 of 4
    // takes (3 + 1) x 1/4 = 1; burger 1 of 2 with juice 4 of 4 takes 2 x 1/2 + 4 = 5.
    double noteTotal;
};

// Quantities are summed per line before printing: burger returned as 1 and 1 gives one row of 2 at
// 80.00. An unknown id is dropped, while a known line with an unreadable quantity keeps its row,
// with 0 and 0.00.
const ReturnCase kReturns[] = {
    {"full return of one line with an add-on", {{"L1", "2"}}, {"Burger-Piece  | 40.00 | 2 | 80.00"}, 2},
    {"partial return takes its part of the add-ons", {{"L3", "1"}}, {"Juice-Piece  | 12.50 | 1 | 12.50"}, 1},
    {"a line returned in two items is listed once, its notes counted once",
     {{"L1", "1"}, {"L2", "2"}, {"L1", "1"}},
     {"Burger-Piece  | 40.00 | 2 | 80.00", "Tea-Piece  | 10.00 | 2 | 20.00"},
     2},
    {"lines follow the order, not the request",
     {{"L3", "4"}, {"L1", "1"}},
     {"Burger-Piece  | 40.00 | 1 | 40.00", "Juice-Piece  | 12.50 | 4 | 50.00"},
     1 + 4},
    {"an item naming no line adds no row and nothing",
     {{"L2", "1"}, {"NOPE", "3"}, {"", "1"}},
     {"Tea-Piece  | 10.00 | 1 | 10.00"},
     0},
    {"a quantity that is not a number returns nothing",
     {{"L1", "two"}},
     {"Burger-Piece  | 40.00 | 0 | 0.00"},
     0},
};

TEST(CreditNoteLines, ReturnedQuantitiesAmountsAndTotalsInEveryLayout) {
    for (const ReturnCase& c : kReturns) {
        SCOPED_TRACE(c.name);
        const CreditNoteData d = data(QStringLiteral("EN"), c.returned);
        const OrderInitResponseModel before = d.order;
        // Two calls on the same input must agree: a call that scaled the add-ons inside the order
        // itself would take a share of a share the second time. The copy taken before shows
        // whether the order was touched.
        const CreditNoteFigures first = prepareCreditNote(d);
        const CreditNoteFigures again = prepareCreditNote(d);
        EXPECT_DOUBLE_EQ(first.noteTotal, c.noteTotal);
        // The saved refund holds the returned add-ons: the note prints it.
        EXPECT_DOUBLE_EQ(first.total, 46);
        EXPECT_DOUBLE_EQ(again.total, first.total);
        EXPECT_EQ(d.order.toJson(), before.toJson());

        const QString total = fmt2(46);
        // The sub-total is the refund before its tax: with the tax, the grand total.
        const QString beforeTax = fmt2(46 - 6);
        // The totals stay 40.00, 6.00 and 46.00 in each case, even where the quantity returned is
        // 0, since they come from the saved refund and not from the rows above them.
        const ReceiptStrip en = returnReceiptPrintPreviewEnRows(d, 370);
        EXPECT_EQ(itemRows(en, QStringLiteral("Amt")), c.rows);
        EXPECT_TRUE(en.texts().contains("Sub Total | " + beforeTax));
        EXPECT_TRUE(en.texts().contains(QStringLiteral("Tax | 6.00")));
        EXPECT_TRUE(en.texts().contains("Grand Total | " + total));
        EXPECT_EQ(returnReceiptPrintPreviewEnRows(d, 370).texts(), en.texts());

        // One builder serves both languages and reads the merchant's language to choose between
        // them, so replacing the merchant in the copy is enough.
        for (const QString& lang : {QStringLiteral("AR"), QStringLiteral("BT")}) {
            SCOPED_TRACE(lang.toStdString());
            CreditNoteData ar = d;
            ar.merchant = receipt_fixture::merchant(lang);
            const ReceiptStrip s = returnReceiptPrintPreviewArRows(ar, 370);
            const bool both = lang == QLatin1String("BT");
            // Each line row, followed by its notes' rows.
            QStringList expected;
            for (const QString& row : c.rows) {
                // The Arabic note names a line by the Arabic names the line carries; both
                // languages put the English name below it.
                const QString english = row.section(QStringLiteral(" | "), 0, 0);
                const QString arabic = QString::fromUtf8("صنف ") + english.section(QLatin1Char('-'), 0, 0) +
                                       QString::fromUtf8("-حبة");
                const QString figures = row.section(QStringLiteral(" | "), 1);
                // For "BT" the Arabic name stands above a line break with the whole English row
                // after it, all in one text, so it still counts as a single row. In "AR" the name
                // and the figures share one line.
                expected << (both ? arabic + "\n" + row : arabic + " | " + figures);
                const QString id = row.startsWith(QStringLiteral("Burger")) ? "L1"
                                   : row.startsWith(QStringLiteral("Tea"))  ? "L2"
                                                                            : "L3";
                // Its notes print the part that goes back with the quantity returned.
                double qty = 0;
                for (const auto& [item, typed] : c.returned)
                    if (item == id) qty += typed.toDouble();
                // The line is taken by value, so the scaling below changes this copy's notes and
                // leaves ar.order whole.
                for (OrderItems line : *ar.order.orderItemList)
                    if (line.orderItemId == id) {
                        // One burger of 2 gives 0.5, so the cheese's 2 becomes 1; one juice of 4
                        // gives 0.25, so ice goes from 3 to 0.75 and mint from 1 to 0.25. The
                        // unreadable "two" counts as 0 and gives a share of 0.
                        const double share = qty / line.purchaseCount->toDouble();
                        if (line.itemNotes)
                            for (AdditionalNotes& n : *line.itemNotes) {
                                if (n.itemTotal) *n.itemTotal *= share;
                                if (n.quantity) *n.quantity *= share;
                            }
                        // The expected rows come from getaddonList itself, so this checks the
                        // scaling and the notes' place right after their line, not how a note is
                        // worded.
                        for (const ReceiptRow& note : getaddonList(line, lang, 370)) expected << note.text();
                    }
            }
            EXPECT_EQ(itemRows(s, both ? QStringLiteral("Amt") : QString::fromUtf8("القيمة")), expected);
            // The checks below compare whole rows, so spacing in these labels counts: the Arabic
            // tax label has two spaces before the bar, the two-language one a space before the
            // line break.
            const QString sub =
                both ? QString::fromUtf8("الإجمالي\nSub Total | ") : QString::fromUtf8("الإجمالي | ");
            const QString tax =
                both ? QString::fromUtf8("الضريبة \nTax | ") : QString::fromUtf8("الضريبة  | ");
            const QString grand = both ? QString::fromUtf8("الإجمالي الكلي\nGrand Total | ")
                                       : QString::fromUtf8("الإجمالي الكلي | ");
            EXPECT_TRUE(s.texts().contains(sub + beforeTax));
            EXPECT_TRUE(s.texts().contains(tax + QStringLiteral("6.00")));
            EXPECT_TRUE(s.texts().contains(grand + total));
        }
    }
}

// A bad or absent value prints as zero and keeps its row: the price "ten" makes the tea row 0.00 x
// 1 = 0.00, and the reset saved amounts make all three totals 0.00.
TEST(CreditNoteLines, ValuesThatAreNotNumbersPrintZero) {
    CreditNoteData d = data(QStringLiteral("EN"), {{"L2", "1"}});
    (*d.order.orderItemList)[1].itemPrice = QStringLiteral("ten");
    d.saved.totalAmount.reset();
    d.saved.taxAmount.reset();
    const QStringList en = returnReceiptPrintPreviewEnRows(d, 370).texts();
    EXPECT_TRUE(en.contains(QStringLiteral("Tea-Piece  | 0.00 | 1 | 0.00")));
    EXPECT_TRUE(en.contains(QStringLiteral("Sub Total | 0.00")));
    EXPECT_TRUE(en.contains(QStringLiteral("Tax | 0.00")));
    EXPECT_TRUE(en.contains(QStringLiteral("Grand Total | 0.00")));
    // Without a saved total nothing is printed as refunded, add-ons or not.
    d.request.items = items({{"L1", "2"}});
    const QStringList ar = returnReceiptPrintPreviewArRows(d, 370).texts();
    EXPECT_TRUE(ar.contains(QString::fromUtf8("الإجمالي | 0.00")));
    EXPECT_TRUE(ar.contains(QString::fromUtf8("الإجمالي الكلي | 0.00")));
}

// The top and bottom rows are compared in full and in order, so a row added or moved there fails
// the test. The item rows and totals between them are not compared here.
TEST(CreditNoteLayout, HeaderFooterAndRefundModeInEachLanguage) {
    struct Case {
        QString lang;
        QString mode;
        QStringList head;
        QStringList tail;
    } cases[] = {
        {"EN",
         "BNK",
         {"Qamar Kitchen", "King Fahd Road, Riyadh", "VAT |  :  | 300011122200003", "Credit Note",
          QString::fromUtf8("2026-03-06 – 09:30"), "Sales Invoice No", "INV-0042", "Invoice No ", "CN-0009",
          "Item | Price | Qty | Amt"},
         {"Payment Mode: | BANK", "Cashier : |  Sara", "-------:Thank you visit again:-------"}},
        {"AR",
         "CSH",
         {QString::fromUtf8("مطبخ قمر"), QString::fromUtf8("طريق الملك فهد، الرياض"),
          QString::fromUtf8("الرقم الضريبي |  :  | 300011122200003"), QString::fromUtf8("إشعار دائن"),
          QString::fromUtf8("2026-03-06 – 09:30"), QString::fromUtf8("رقم فاتورة المبيعات"), "INV-0042",
          QString::fromUtf8("رقم الفاتورة"), "CN-0009", QString::fromUtf8("الصنف | السعر | الكمية | القيمة")},
         {QString::fromUtf8("المستحق | نقداً"), QString::fromUtf8("البائع |  Sara  | Cashier "),
          QString::fromUtf8("----:شكراً لك أعد زيارتك:----")}},
        {"BT",
         "BNK",
         {QString::fromUtf8("مطبخ قمر"), "Qamar Kitchen", QString::fromUtf8("طريق الملك فهد، الرياض"),
          "King Fahd Road, Riyadh", QString::fromUtf8("الرقم الضريبي |  :  | 300011122200003 |  VAT :"),
          QString::fromUtf8("إشعار دائن"), "Credit Note", QString::fromUtf8("2026-03-06 – 09:30"),
          QString::fromUtf8("رقم فاتورة المبيعات |  /  | Sales Invoice No"), "INV-0042",
          QString::fromUtf8("رقم الفاتورة |  /  | Invoice No"), "CN-0009",
          QString::fromUtf8("الصنف | السعر | الكمية | القيمة"), "Item | Price | Qty | Amt"},
         {QString::fromUtf8("المستحق\nPayment Mode | البنك\nBANK"),
          QString::fromUtf8("البائع |  Sara  | Cashier "), QString::fromUtf8("----:شكراً لك أعد زيارتك:----"),
          "-------:Thank you visit again:-------"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang.toStdString());
        CreditNoteData d = data(c.lang, {{"L2", "1"}});
        d.request.paymentMode = c.mode;
        const ReceiptStrip s = c.lang == "EN" ? returnReceiptPrintPreviewEnRows(d, 370)
                                              : returnReceiptPrintPreviewArRows(d, 370);
        EXPECT_EQ(s.direction, c.lang == "EN" ? Qt::LeftToRight : Qt::RightToLeft);
        EXPECT_EQ(s.texts().mid(0, c.head.size()), c.head);
        EXPECT_EQ(s.texts().mid(s.texts().size() - c.tail.size()), c.tail);
        // The search is case-sensitive, so the "Cashier " label passes while "CASH" would be
        // caught; the CSH mode must print its Arabic word.
        if (c.lang == "AR") {
            // Arabic only, but for the cashier's label and the figures.
            for (const QString& t : s.texts())
                for (const char* en : {"Sub Total", "Tax", "Grand Total", "Credit Note", "CASH", "Item"})
                    EXPECT_FALSE(t.contains(QLatin1String(en))) << t.toStdString();
        }
    }
}

// Two limits are at work: the item name and figures change style between 340 and 370, the VAT
// label its size between 240 and 340. The middle width tells them apart, with the narrow name but
// still the label size of 16.
TEST(CreditNoteLayout, PaperWidthChoosesTheStyles) {
    struct Case {
        double width;
        int vatLabel;
        ReceiptStyle name;
        ReceiptStyle figures;
    } cases[] = {
        // A wide note names the line in Arabic in the bold Arabic style, as a master's name.
        {370, 16, {14, 700, true}, {13, 400, false}},
        {340, 16, {12, 400, true}, {12, 400, false}},
        {240, 13, {12, 400, true}, {12, 400, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const ReceiptStrip s =
            returnReceiptPrintPreviewArRows(data(QStringLiteral("AR"), {{"L2", "1"}}), c.width);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.find(QString::fromUtf8("الرقم الضريبي"))->style.size, c.vatLabel);
        const ReceiptText* tea = s.find(QString::fromUtf8("صنف Tea-حبة"));
        ASSERT_NE(tea, nullptr);
        EXPECT_EQ(tea->style, c.name);
        // One tea at 10 prints 10.00 as price and as amount, and the totals are 40.00, 6.00 and
        // 46.00, so this text belongs to that line's figures.
        EXPECT_EQ(s.find(QStringLiteral("10.00"))->style, c.figures);
    }
    // An item with a global master prints the master's and the global unit's names.
    CreditNoteData d = data(QStringLiteral("AR"), {{"L2", "1"}});
    // A reference, so the names set below land in d.order itself. The line must already carry
    // unitDetails, as only its global unit is filled in here.
    OrderItems& tea = (*d.order.orderItemList)[1];
    ItemDetails details;
    GlobalInventoryItemMaster master;
    master.itemName = QString::fromUtf8("شاي");
    details.globalInventoryItemMaster = master;
    tea.itemDetails = details;
    GlobalinventoryUnits unit;
    unit.unitName = QString::fromUtf8("كوب");
    tea.unitDetails->globalinventoryUnits = unit;
    const ReceiptStrip strip = returnReceiptPrintPreviewArRows(d, 370);
    const ReceiptText* name = strip.find(QString::fromUtf8("شاي-كوب"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->style, (ReceiptStyle{14, 700, true}));
}

TEST(CreditNoteLayout, DateIsWrittenWithHoursOneToTwentyFour) {
    // The hour after midnight is written as 24 and the date stays that of the given day, so 00:05
    // on 2 January does not move to 1 January.
    EXPECT_EQ(creditNoteDate(QDateTime(QDate(2026, 1, 2), QTime(0, 5))),
              QString::fromUtf8("2026-01-02 – 24:05"));
    // An afternoon hour is kept as it is: 13 does not become 1.
    EXPECT_EQ(creditNoteDate(QDateTime(QDate(2026, 12, 31), QTime(13, 7))),
              QString::fromUtf8("2026-12-31 – 13:07"));
}

} // namespace

namespace {

// Both items carry the tea's offline id, but only the first, without an orderItemId, finds the
// line. The second also names L9, which no line has, and must not fall back to the offline id:
// that would make the quantity 4 and the amount 40 instead of 2 and 20.
TEST(CreditNoteLines, AnOfflineReturnNamesItsLinesByTheOfflineLineId) {
    CreditNoteData d = data(QStringLiteral("EN"), {});
    (*d.order.orderItemList)[1].offlineOrderItemId = QStringLiteral("OID-2");
    Items offline;
    offline.offlineOrderItemId = QStringLiteral("OID-2");
    offline.returnQty = QStringLiteral("2");
    // An item with an "orderItemId" is found by it alone.
    Items online = offline;
    online.orderItemId = QStringLiteral("L9");
    d.request.items = QList<Items>{offline, online};
    const CreditNoteFigures figures = prepareCreditNote(d);
    ASSERT_EQ(figures.lines.size(), 1);
    EXPECT_EQ(figures.lines[0].line.itemName, QStringLiteral("Tea"));
    EXPECT_DOUBLE_EQ(figures.lines[0].quantity, 2);
    EXPECT_DOUBLE_EQ(figures.lines[0].amount, 20);
}

} // namespace

namespace {

// Whether a row of the strip reads as the label and amount, in either order of cells.
bool hasTotal(const QStringList& texts, const QString& label, const QString& amount) {
    // A match within the row, looser than the whole-row checks elsewhere: the Arabic sub-total
    // label also begins the grand total's, so the amount has to tell the two rows apart, 13.20
    // from 15.18.
    for (const QString& t : texts)
        if (t.contains(label) && t.contains(amount)) return true;
    return false;
}

} // namespace

// One of two lines of an order with a service charge comes back: every layout
// lists that line and its share of the charge, and its rows add up to the
// refund (lines and charge = sub total; sub total + VAT = grand total).
TEST(CreditNoteTotals, APartialReturnsRowsAddUpToTheRefund) {
    using namespace receipt_fixture;
    OrderInitResponseModel o = order();
    OrderItems kebab = line(QStringLiteral("Kebab"), QStringLiteral("12"), QStringLiteral("1"), 12);
    kebab.orderItemId = QStringLiteral("K1");
    kebab.itemTotal = 12.0;
    OrderItems rice = line(QStringLiteral("Rice"), QStringLiteral("20"), QStringLiteral("1"), 20);
    rice.orderItemId = QStringLiteral("R1");
    rice.itemTotal = 20.0;
    o.orderItemList = QList<OrderItems>{kebab, rice};
    OrderSundries service;
    service.billSundryName = QStringLiteral("Service charge");
    service.billSundryNameAr = QString::fromUtf8("رسوم الخدمة");
    service.amount = 3.20; // 10 % of the whole order
    o.orderSundries = QList<OrderSundries>{service};

    // The refund adds up from the kebab alone: 12.00 + 1.20 of charge = 13.20, and 1.98 of tax (15
    // %) makes 15.18. K1 is a line of the order set just below, not of the one data() builds.
    CreditNoteData d = data(QStringLiteral("EN"), {{"K1", "1"}}, 15.18, 1.98);
    d.order = o;
    AllowancesList share; // 10 % of the returned 12.00
    share.billSundryName = QStringLiteral("Service charge");
    share.amount = 1.20;
    // The request carries the returned share of the charge, so 1.20 must print and not the 3.20
    // held by the order.
    d.request.chargesList = QList<AllowancesList>{share};
    d.request.allowancesList = QList<AllowancesList>{};

    const QStringList en = returnReceiptPrintPreviewEnRows(d, 370).texts();
    EXPECT_TRUE(hasTotal(en, QStringLiteral("Kebab"), QStringLiteral("12.00")));
    EXPECT_FALSE(hasTotal(en, QStringLiteral("Rice"), QStringLiteral("20.00")));
    EXPECT_TRUE(en.contains(QStringLiteral("Service charge | 1.20")));
    EXPECT_TRUE(en.contains(QStringLiteral("Sub Total | 13.20")));
    EXPECT_TRUE(en.contains(QStringLiteral("Tax | 1.98")));
    EXPECT_TRUE(en.contains(QStringLiteral("Grand Total | 15.18")));

    for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("AR"), QStringLiteral("BT")}) {
        SCOPED_TRACE(lang.toStdString());
        // Template 2 is given the whole order, with both lines and the full charge; what came back
        // reaches it through the request items and creditNoteAmounts(d). Only t2 takes the
        // language under test, while d keeps its "EN" merchant.
        ReceiptData t2;
        t2.merchant = merchant(lang, 2);
        t2.order = o;
        const QStringList rows =
            returnReceiptT2Rows(t2, d.saved, *d.request.items, 370, creditNoteAmounts(d)).texts();
        // "BT" counts as English here because its rows hold both languages and finding the English
        // label is enough. For "AR" the charge's Arabic name is set on the order's sundry alone;
        // the request's share has just the English one.
        const bool english = lang != QLatin1String("AR");
        const QString name = english ? QStringLiteral("Service charge") : QString::fromUtf8("رسوم الخدمة");
        EXPECT_TRUE(hasTotal(rows, name, QStringLiteral("1.20"))) << rows.join('\n').toStdString();
        EXPECT_TRUE(hasTotal(rows, english ? QStringLiteral("Sub Total") : QString::fromUtf8("الإجمالي"),
                             QStringLiteral("13.20")))
            << rows.join('\n').toStdString();
        EXPECT_TRUE(hasTotal(rows, english ? QStringLiteral("Grand Total") : QString::fromUtf8("الإجمالي الكلي"),
                             QStringLiteral("15.18")));
        EXPECT_FALSE(hasTotal(rows, QStringLiteral("Rice"), QStringLiteral("20.00")));
    }
}
