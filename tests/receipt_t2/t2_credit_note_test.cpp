// The template-2 credit note: the returned lines matched to the order on
// copies, add-ons scaled by the returned share, and the document's rows.
#include "modules/printer/receipt/T2/template2const.h"
#include "modules/printer/return/return_receipt_t2.h"
#include "receipt_t2/t2_support.h"

#include <gtest/gtest.h>

using namespace t2_support;

namespace {

// Builds an order line whose total is price times count, so "40" and "2" give 80, and repeats it
// in itemTotal. The id is what a returned item is matched by. Without notes, itemNotes stays as
// line() left it.
OrderItems orderLine(const QString& id, const QString& name, const QString& price, const QString& count,
                     QList<AdditionalNotes> notes = {}) {
    OrderItems l = receipt_fixture::line(name, price, count, price.toDouble() * count.toDouble());
    l.orderItemId = id;
    l.itemTotal = l.totalAmount;
    if (!notes.isEmpty()) l.itemNotes = notes;
    return l;
}

// Burger: 2 at 40.00 with a cheese add-on of 2 x 2.00; Tea: 2 at 10.00 with a
// milk add-on of 1 x 3.00 and a note; Juice: 1 at 7.00.
QList<OrderItems> creditOrderLines() {
    return {orderLine("L1", "Burger", "40", "2",
                      {receipt_fixture::addon("Cheese", QString::fromUtf8("جبن"), 2, 2)}),
            orderLine("L2", "Tea", "10", "2",
                      {receipt_fixture::addon("Milk", QString::fromUtf8("حليب"), 3, 1),
                       receipt_fixture::note("No sugar", QString::fromUtf8("بدون سكر"))}),
            orderLine("L3", "Juice", "7", "1")};
}

// The order lines with the tea's Arabic item and unit names.
QList<OrderItems> creditOrderLinesWithArabic() {
    // Only the tea, at index 1, gets Arabic names, so the burger and the juice still show the
    // fallback. Its unitDetails must already be filled by line(), since the unit is assigned
    // through it.
    QList<OrderItems> lines = creditOrderLines();
    ItemDetails item;
    GlobalInventoryItemMaster master;
    master.itemName = QString::fromUtf8("شاي");
    item.globalInventoryItemMaster = master;
    lines[1].itemDetails = item;
    GlobalinventoryUnits unit;
    unit.unitName = QString::fromUtf8("كوب");
    lines[1].unitDetails->globalinventoryUnits = unit;
    return lines;
}

// The quantity stays text, as in the return request, which lets a case pass something like "abc".
// Price and name are not set here: the note takes them from the order line with the same id.
Items returned(const QString& id, const QString& qty) {
    Items i;
    i.orderItemId = id;
    i.returnQty = qty;
    return i;
}

// The figures are fixed and deliberately unrelated to the returned lines. The totals rows take
// them as they are, with the sub total as 40 less 6, or 34.
SaveReturnResponseModel savedReturn() {
    SaveReturnResponseModel r;
    r.returnId = QStringLiteral("CN-0009");
    r.totalAmount = 40;
    r.taxAmount = 6;
    return r;
}

// Joins the JSON of the lines into one byte string, so that a single comparison covers every field
// toJson writes, add-ons and notes included, and also the order of the lines.
QByteArray linesJson(const QList<OrderItems>& lines) {
    QByteArray out;
    for (const OrderItems& l : lines)
        out += QByteArray::fromStdString(l.toJson().dump());
    return out;
}

} // namespace

TEST(CreditNoteT2Lines, MatchesReturnedItemsOnCopiesAndScalesTheirAddOns) {
    // Expected lines follow the order's sequence, not that of the request: L2 before L1 still
    // gives Burger, then Tea. Add-ons scale by returned over bought: the cheese is 2 x 2.00 on two
    // burgers, so one burger carries 2 and both carry 4, which with the milk's 3 makes 7.
    const struct {
        const char* name;
        QList<Items> items;
        QStringList lines; // name, returned quantity, total
        double addOns;
    } cases[] = {
        {"one of two burgers", {returned("L1", "1")}, {"Burger 1 40.00"}, 2},
        {"two whole lines", {returned("L2", "2"), returned("L1", "2")}, {"Burger 2 80.00", "Tea 2 20.00"}, 7},
        {"a line returned in two items counts once",
         {returned("L1", "1"), returned("L1", "1")},
         {"Burger 2 80.00"},
         4},
        {"an item naming no line adds nothing",
         {returned("ZZ", "3"), returned("L3", "1")},
         {"Juice 1 7.00"},
         0},
        {"a quantity that is not a number", {returned("L3", "abc")}, {"Juice 0 0.00"}, 0},
        {"nothing returned", {}, {}, 0},
    };
    const QList<OrderItems> order = creditOrderLines();
    const QByteArray before = linesJson(order);
    for (const auto& c : cases) {
        // Built twice from the same order: a first build that left its quantities or scaled
        // add-ons behind in the shared lines would make the second one differ.
        for (int build = 0; build < 2; ++build) {
            const CreditNoteT2Lines out = creditNoteT2Lines(order, c.items, savedReturn());
            QStringList lines;
            for (const OrderItems& l : out.lines)
                lines << QStringLiteral("%1 %2 %3")
                             .arg(*l.itemName, *l.returnQuantity, QString::number(*l.itemTotal, 'f', 2));
            EXPECT_EQ(lines, c.lines) << c.name;
            // The add-on share is reported beside the lines and is not added to the total, which
            // stays at the saved 40 even when nothing is returned.
            EXPECT_DOUBLE_EQ(out.addOnTotal, c.addOns) << c.name;
            // The add-ons are part of the refund: the note prints the refund.
            EXPECT_DOUBLE_EQ(out.total, 40) << c.name;
        }
    }
    // The order's own lines keep their quantities, totals and add-ons.
    EXPECT_EQ(linesJson(order), before);
}

TEST(ReturnReceiptT2Rows, HeaderNumbersLinesAndTotalsByLanguage) {
    // One of the two teas goes back. Its line prints 10.00, half of the bought 20.00, and its milk
    // add-on of 3.00 prints 1.50.
    const QList<Items> items{returned("L2", "1")};
    // Rows are written as printed, left to right, so in BT and AR the total comes first and the
    // name last, and in EN the other way round. A language that lacks a label keeps its cell empty
    // rather than dropping it.
    const struct {
        QString lang;
        bool englishUi;
        QStringList head; // title lines, then the number rows
        QString lineRow;
        QString noteRow;
        QStringList totals;
    } cases[] = {
        {"BT",
         true,
         {QString::fromUtf8("إشعار دائن"), "Credit Note",
          QString::fromUtf8("Sales Invoice No | / | رقم فاتورة المبيعات"), "INV-0042",
          QString::fromUtf8("Invoice No | / | رقم الفاتورة"), "CN-0009"},
         QString::fromUtf8("10.00 | 10.00 | شاي-كوب\nTea-Piece x1"),
         QString::fromUtf8("0.00 | 0.00 | (-)بدون سكر\n(-)No sugar"),
         {QString::fromUtf8("Sub Total | 34.00 | الإجمالي"), QString::fromUtf8("Tax | 6.00 | الضريبة"),
          QString::fromUtf8("Grand Total | 40.00 | الإجمالي الكلي")}},
        // An Arabic interface keeps the English labels at the left.
        {"AR",
         false,
         {QString::fromUtf8("إشعار دائن"), QString::fromUtf8(" |  | رقم فاتورة المبيعات"), "INV-0042",
          QString::fromUtf8(" |  | رقم الفاتورة"), "CN-0009"},
         QString::fromUtf8("10.00 | 10.00 | X1شاي-كوب"),
         QString::fromUtf8("0.00 | 0.00 | (-)بدون سكر"),
         {QString::fromUtf8(" | 34.00 | الإجمالي"), QString::fromUtf8(" | 6.00 | الضريبة"),
          QString::fromUtf8(" | 40.00 | الإجمالي الكلي")}},
        {"EN",
         false,
         {"Credit Note", "Sales Invoice No |  | ", "INV-0042", "Invoice No |  | ", "CN-0009"},
         "1xTea-Piece  | 10.00 | 10.00",
         "(-)No sugar | 0.00 | 0.00",
         {"Sub Total | 34.00 | ", "Tax | 6.00 | ", "Grand Total | 40.00 | "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang.toStdString());
        ReceiptData d = t2Data(c.lang, c.englishUi);
        d.order.orderItemList = creditOrderLinesWithArabic();
        const ReceiptStrip s = returnReceiptT2Rows(d, savedReturn(), items, 240);
        EXPECT_EQ(s.view, "ReturnReceiptT2");
        EXPECT_EQ(s.width, 240);
        const QStringList rows = printedRows(s);
        // The title is searched for rather than expected at a fixed index, so the rows above it
        // may change. The assertion stops the case before -1 could be used as a position.
        const qsizetype titleAt = rows.indexOf(c.head.first());
        ASSERT_GE(titleAt, 0);
        EXPECT_EQ(rows.mid(titleAt, c.head.size()), c.head);
        // Heads, then the line, its add-on scaled to half and its note, then the totals.
        const QStringList body = rows.mid(titleAt + c.head.size());
        const qsizetype lineAt = body.indexOf(c.lineRow);
        ASSERT_GE(lineAt, 0);
        EXPECT_TRUE(body[lineAt + 1].contains("1.50")) << body[lineAt + 1].toStdString();
        EXPECT_EQ(body[lineAt + 2], c.noteRow);
        // mid without a length runs to the end of the strip, so this also proves that nothing is
        // printed after the grand total.
        EXPECT_EQ(body.mid(lineAt + 3), c.totals);
        EXPECT_EQ(dashRules(s), 5);
    }
}

TEST(ReturnReceiptT2Rows, AbsentTaxAndTotalPrintZero) {
    ReceiptData d = t2Data("EN", true);
    d.order.orderItemList = creditOrderLines();
    // Neither total nor tax is set. The juice line still prints its 7.00, yet the three totals
    // read 0.00: they come from the saved return and are not summed from the lines.
    SaveReturnResponseModel bare;
    const QStringList rows = printedRows(returnReceiptT2Rows(d, bare, {returned("L3", "1")}, 370));
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{"Sub Total | 0.00 | ", "Tax | 0.00 | ", "Grand Total | 0.00 | "}));
    EXPECT_TRUE(rows.contains("1xJuice-Piece  | 7.00 | 7.00"));
    // Without the item's Arabic names the Arabic line takes the English text.
    const QStringList arabic =
        printedRows(returnReceiptT2Rows(t2Data("AR"), bare, {returned("L3", "1")}, 370));
    ReceiptData ar = t2Data("AR");
    ar.order.orderItemList = creditOrderLines();
    EXPECT_TRUE(printedRows(returnReceiptT2Rows(ar, bare, {returned("L3", "1")}, 370))
                    .contains("7.00 | 7.00 | X1Juice-Piece "));
    // These rows were built from t2Data's own order, without creditOrderLines. The returned item
    // carries just the id L3 and a quantity, so with no juice in the order there is no name to
    // print.
    EXPECT_FALSE(arabic.join("\n").contains("Juice"));
}
