// The English and Arabic kitchen tickets: their rows, texts and order by
// merchant type, order type and print language, and gallery images.
#include "support/test_support.h"
#include "kitchen_tickets/kitchen_fixture.h"

#include "modules/printer/category/category_print_view.h"
#include "modules/printer/receipt/receipt_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

using namespace kitchen_fixture;

namespace {

// Builds order lines and receipt data by hand, has them laid out as rows, and compares the texts,
// with the cells of a row joined by " | ". The print language picks the builder: EN goes to the
// English one, AR and BT to the Arabic one, which adds English texts for BT. The row tests need no
// till; the gallery test sets the till's state instead, captures each view and saves it as a PNG.
OrderItems dishWithExtras() {
    OrderItems l = line(QStringLiteral("Chicken Mandi"), QStringLiteral("G1"), QStringLiteral("2"));
    GlobalInventoryItemMaster master;
    master.itemName = QString::fromUtf8("مندي دجاج");
    // Writing through itemDetails, and through unitDetails below, relies on line() having filled
    // them.
    l.itemDetails->globalInventoryItemMaster = master;
    GlobalinventoryUnits unitMaster;
    unitMaster.unitName = QString::fromUtf8("صحن");
    l.unitDetails->globalinventoryUnits = unitMaster;
    // The unit master is put on the line itself as well as under its unit; a later test covers a
    // line that has it under the unit alone.
    l.globalinventoryUnits = unitMaster;
    AdditionalNotes addon;
    addon.noteType = QStringLiteral("ADDON");
    addon.addOnItemName = QStringLiteral("Cheese");
    addon.addOnItemNameAr = QString::fromUtf8("جبن");
    addon.addOnUnitName = QStringLiteral("Cup");
    // An add-on's quantity is a number and prints as 2.0, while the dish's own is handed over as
    // text and prints as 2.
    addon.quantity = 2;
    AdditionalNotes note;
    note.noteType = QStringLiteral("NOTE");
    note.noteEn = QStringLiteral("No onion");
    // A note without an Arabic text falls back to its English one, so BT prints No onion twice in
    // one cell.
    note.noteAr = QString();
    l.itemNotes = QList<AdditionalNotes>{addon, note};
    return l;
}

ReceiptData ticketData(const QString& language, const QString& merchantType, const QString& orderType,
                       bool withTable = false, bool withToken = true) {
    ReceiptData d;
    Setting s;
    s.printLanguage = language;
    d.merchant.setting = s;
    d.merchantType = merchantType;
    d.order.displayOrderId = QStringLiteral("INV-0042");
    if (withToken) d.order.tokenNo = QStringLiteral("17");
    d.order.deliveryType = orderType;
    if (withTable) {
        TableDetails t;
        t.tableName = QStringLiteral("T4");
        d.order.tableDetails = t;
    }
    return d;
}

ReceiptStrip ticket(const ReceiptData& d, double width = 370) {
    // Tea has no notes and no Arabic names, so each ticket also shows a plain line and, on the
    // Arabic ones, the fallback to English.
    const QList<OrderItems> items{dishWithExtras(), line(QStringLiteral("Tea"), QStringLiteral("G1"))};
    return d.english() ? categoryPrintViewRows(d, width, items) : categoryPrintArabicRows(d, width, items);
}

bool hasLatinLetter(const QStringList& texts) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString& t : texts)
        if (t.contains(latin)) return true;
    return false;
}

// The rows before the invoice headings: the order-type block.
QStringList orderTypeBlock(const ReceiptStrip& s) {
    // Rows are gathered until one starts with the invoice heading in either language. A ticket
    // that opens with that heading, such as the Arabic STORE one, gives an empty list.
    QStringList out;
    for (const QString& t : s.texts()) {
        if (t.startsWith(QStringLiteral("Invoice No")) || t.startsWith(QString::fromUtf8("رقم الفاتورة")))
            break;
        out << t;
    }
    return out;
}

TEST(KitchenTicketViews, OrderTypeBlockFollowsOrderTypeMerchantTypeAndLanguage) {
    struct Case {
        const char *language, *merchantType, *orderType;
        bool withTable;
        QStringList block;
    };
    // English label rows lead with an empty cell and Arabic rows end with one, hence the " | " at
    // opposite ends. EFR prints the table name, or - without a table. The last two cases expect no
    // block: Arabic STORE prints none where the English one prints TAKE OUT, and FUEL prints none
    // even with a table set.
    const Case cases[] = {
        {"EN", "RESTAURANT", "EFR", true, {" | Table Name \nT4"}},
        {"EN", "RESTAURANT", "EFR", false, {" | Table Name \n-"}},
        {"EN", "RESTAURANT", "HDL", false, {" | Delivery company\n-"}},
        {"EN", "SERVICE", "HDL", false, {" | Home delivery\n-"}},
        {"EN", "SERVICE", "EFR", true, {" | Service Provider \nT4"}},
        {"EN", "STORE", "PFS", false, {"TAKE OUT"}},
        {"EN", "SERVICE", "DRT", false, {"DRIVE THRU"}},
        {"AR", "RESTAURANT", "EFR", false, {QString::fromUtf8("إسم الطاولة\n-") + " | "}},
        {"BT", "RESTAURANT", "EFR", true, {QString::fromUtf8("Table Name\nإسم الطاولة\nT4") + " | "}},
        {"AR", "SERVICE", "HDL", false, {QString::fromUtf8("توصيل\n-") + " | "}},
        {"BT", "SERVICE", "HDL", false, {QString::fromUtf8("Delivery\nتوصيل\n-") + " | "}},
        {"BT", "SERVICE", "EFR", false, {QString::fromUtf8("Service Provider \nمقدم الخدمة\n-") + " | "}},
        {"AR", "RESTAURANT", "PFS", false, {QString::fromUtf8("طلب خارجي | ")}},
        {"BT", "SERVICE", "PFS", false, {QString::fromUtf8("خدمة خارجية / EXTERNAL SERVICE | ")}},
        {"AR", "STORE", "PFS", false, {}},
        {"BT", "FUEL", "EFR", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.language, c.merchantType, c.orderType).toStdString());
        const ReceiptStrip s = ticket(ticketData(c.language, c.merchantType, c.orderType, c.withTable));
        EXPECT_EQ(orderTypeBlock(s), c.block);
    }
}

TEST(KitchenTicketViews, EnglishTicketReadsLeftToRightWithItsLinesNotesAndAddOns) {
    // The last false leaves the token out, which is what puts # under Order No.
    const ReceiptStrip s = ticket(ticketData("EN", "RESTAURANT", "PFS", false, false));
    EXPECT_EQ(s.view, "CategoryPrintView");
    EXPECT_EQ(s.direction, Qt::LeftToRight);
    // The add-on and the note follow their dish as rows of their own, before Tea; the note has
    // neither unit nor quantity, so its last two cells are empty.
    EXPECT_EQ(s.texts(), QStringList({"TAKE OUT", "Invoice No | Order No ", "INV-0042 | #",
                                      "Item | Unit | Qty", "Chicken Mandi | Plate | 2", "Cheese+ | Cup | 2.0",
                                      "No onion+ |  | ", "Tea | Plate | 1"}));
    EXPECT_EQ(s.find("Item")->style, (ReceiptStyle{18, 700, false}));
    EXPECT_EQ(s.find("Unit")->style, (ReceiptStyle{14, 700, false}));
    EXPECT_EQ(s.find("Chicken Mandi")->style, (ReceiptStyle{18, 400, false}));
    EXPECT_EQ(s.find("Cheese+")->style, (ReceiptStyle{15, 400, false}));
}

TEST(KitchenTicketViews, ArabicTicketPrintsNoEnglishAndBothLanguagesAddAnEnglishLineToEveryText) {
    const ReceiptStrip ar = ticket(ticketData("AR", "STORE", "PFS"));
    EXPECT_EQ(ar.view, "CategoryPrintArabic");
    EXPECT_EQ(ar.direction, Qt::RightToLeft);
    EXPECT_EQ(
        ar.texts(),
        QStringList({QString::fromUtf8("رقم الفاتورة | رقم الطلب"), "INV-0042 | 17",
                     QString::fromUtf8("الصنف | الوحدة | الكمية"),
                     QString::fromUtf8("مندي دجاج |  | صحن | 2"), QString::fromUtf8("+ جبن | Cup | 2.0"),
                     QString::fromUtf8("- No onion |  | "), QString::fromUtf8("Tea |  | Plate  | 1")}));
    // Only the order's id, the add-on's unit and the texts that have no
    // Arabic form are Latin.
    QStringList arabicTexts = ar.texts();
    // Whole rows are dropped from a copy, four of the seven; the two heading rows and the Chicken
    // Mandi row remain, and these must be free of Latin letters.
    arabicTexts.removeIf([](const QString& t) {
        return t.contains("INV-0042") || t.contains("Cup") || t.contains("No onion") || t.contains("Tea");
    });
    EXPECT_FALSE(hasLatinLetter(arabicTexts));

    // With BT each of the two heading rows gains an English row below it, which turns seven rows
    // into nine, while item and note cells hold both languages split by a line break.
    const ReceiptStrip bt = ticket(ticketData("BT", "STORE", "PFS"));
    EXPECT_EQ(bt.texts(), QStringList({QString::fromUtf8("رقم الفاتورة | رقم الطلب"),
                                       "Invoice No | Order No ", "INV-0042 | 17",
                                       QString::fromUtf8("الصنف | الوحدة | الكمية"), "Item |  | Unit | Qty",
                                       QString::fromUtf8("مندي دجاج\nChicken Mandi |  | صحن\nPlate  | 2"),
                                       QString::fromUtf8("+ جبن\n+ Cheese | Cup | 2.0"),
                                       QString::fromUtf8("- No onion\n- No onion |  | "),
                                       QString::fromUtf8("Tea\nTea |  | Plate \nPlate  | 1")}));
}

// A line added to a saved order reaches the kitchen as the cart holds it,
// without an item master: its own Arabic name is printed, not the English.
TEST(KitchenTicketViews, ALineAsTheCartHoldsItPrintsItsOwnArabicName) {
    // The only Arabic text this line gets is the item name set next, so its unit falls back to
    // Plate.
    OrderItems added = line(QStringLiteral("Chicken Kebab"));
    added.itemNamewithtAR = QString::fromUtf8("كباب دجاج");
    const QList<OrderItems> items{added};
    EXPECT_EQ(categoryPrintArabicRows(ticketData("AR", "RESTAURANT", "PFS"), 370, items).texts().last(),
              QString::fromUtf8("كباب دجاج |  | Plate  | 1"));
    EXPECT_EQ(categoryPrintArabicRows(ticketData("BT", "RESTAURANT", "PFS"), 370, items).texts().last(),
              QString::fromUtf8("كباب دجاج\nChicken Kebab |  | Plate \nPlate  | 1"));
}

// The unit's Arabic name reaches the Arabic ticket however the line holds
// it: a saved order's line keeps it under its unit alone (no unit master of
// the line), a line added to a saved order as the cart's own text. A unit
// without an Arabic name prints its English one.
TEST(KitchenTicketViews, TheArabicUnitLinePrintsTheUnitsArabicName) {
    OrderItems saved = line(QStringLiteral("Chicken Mandi"), QStringLiteral("G1"));
    GlobalinventoryUnits arabicUnit;
    arabicUnit.unitName = QString::fromUtf8("صحن");
    saved.unitDetails->globalinventoryUnits = arabicUnit;
    OrderItems added = line(QStringLiteral("Chicken Kebab"));
    // With unitDetails gone, the unit's names can no longer be read from there, which leaves the
    // two texts set next.
    added.unitDetails.reset();
    added.unit = QStringLiteral("Plate");
    added.itemNameUnittAR = QString::fromUtf8("صحن");
    OrderItems blank = line(QStringLiteral("Tea"));
    // The unit master exists but its name is null, so the view has to look at the name and not
    // just at the master's presence, or Tea's unit cell would be blank.
    blank.unitDetails->globalinventoryUnits = GlobalinventoryUnits();
    blank.unitDetails->globalinventoryUnits->unitName = QString();
    const QList<OrderItems> items{saved, added, blank};
    const QStringList ar = categoryPrintArabicRows(ticketData("AR", "RESTAURANT", "PFS"), 370, items).texts();
    // None of the three lines has notes, so each takes one row and the last three rows are exactly
    // these.
    EXPECT_EQ(ar.mid(ar.size() - 3), QStringList({QString::fromUtf8("Chicken Mandi |  | صحن | 1"),
                                                  QString::fromUtf8("Chicken Kebab |  | صحن | 1"),
                                                  QString::fromUtf8("Tea |  | Plate  | 1")}));
    const QStringList bt = categoryPrintArabicRows(ticketData("BT", "RESTAURANT", "PFS"), 370, items).texts();
    // Second from the end is the added line. It has no Arabic item name, so the English one
    // appears twice, while the unit shows both languages.
    EXPECT_EQ(bt[bt.size() - 2], QString::fromUtf8("Chicken Kebab\nChicken Kebab |  | صحن\nPlate  | 1"));
    // The English ticket names the added line's unit too.
    const QStringList en = categoryPrintViewRows(ticketData("EN", "RESTAURANT", "PFS"), 370, items).texts();
    EXPECT_EQ(en.mid(en.size() - 3),
              QStringList({"Chicken Mandi | Plate | 1", "Chicken Kebab | Plate | 1", "Tea | Plate | 1"}));
}

// The views as the printers get them, at 80 and 58 mm, for people to look at.
TEST_F(KitchenTill, GalleryOfTheTickets) {
    const QString dir = galleryDir();
    struct Shot {
        const char *language, *merchantType, *orderType, *name;
    };
    const Shot shots[] = {{"EN", "RESTAURANT", "EFR", "ticket_en_restaurant"},
                          {"AR", "RESTAURANT", "EFR", "ticket_ar_restaurant"},
                          {"BT", "RESTAURANT", "EFR", "ticket_bt_restaurant"},
                          {"EN", "SERVICE", "HDL", "ticket_en_service"},
                          {"AR", "SERVICE", "HDL", "ticket_ar_service"},
                          {"BT", "SERVICE", "PFS", "ticket_bt_service"},
                          {"EN", "STORE", "PFS", "ticket_en_store"},
                          {"AR", "STORE", "PFS", "ticket_ar_store"},
                          {"BT", "STORE", "PFS", "ticket_bt_store"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // makeCategoryTicketView gets only the lines and the width, so language, merchant type,
        // order id and order type must be in the till before it is called. The order type is
        // written into the open order, so it follows useOrder.
        setCounts(1, 0, QString::fromLatin1(shot.language));
        auth->merchantType = QString::fromLatin1(shot.merchantType);
        useOrder(QStringLiteral("INV-0042"), {});
        sales->orderResponse.data->deliveryType = QString::fromLatin1(shot.orderType);
        const QList<OrderItems> items{dishWithExtras(), line(QStringLiteral("Tea"), QStringLiteral("G1"))};
        // The returned view is owned here and freed at the end of each round, after the image has
        // been taken from it.
        std::unique_ptr<ReceiptStripView> view(makeCategoryTicketView(items, 370));
        EXPECT_EQ(view->strip().direction,
                  QLatin1String(shot.language) == QLatin1String("EN") ? Qt::LeftToRight : Qt::RightToLeft);
        const QImage image = captureReceiptStrip(view.get());
        // A wrong width ends the whole test, so the remaining shots are not saved; a failed save
        // is reported and the loop goes on.
        ASSERT_EQ(image.width(), 370);
        EXPECT_TRUE(image.save(dir + "/" + shot.name + ".png"));
    }
}

} // namespace
