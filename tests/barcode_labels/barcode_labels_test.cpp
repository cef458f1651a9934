// The item label for goods sold by weight: the search, the label's texts in
// each print language, the device helper's calls, the amount, and the label
// printed on the printer double or refused with a toast.
#include "support/test_support.h"
#include "support/sales_till_fixture.h"
#include "support/escpos_reader.h"
#include "support/typing.h"

#include "escpos_printer_double.h"
#include "modules/printer/barcode/barcode_label.h"
#include "modules/printer/barcode/print_barcode_screen.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/screens/category.h"
#include "common/components/app_fonts.h"
#include "platform/device_channels/native_helper_channel.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

namespace {

// Builds a catalogue entry with just the parts a case needs. A null QString for master or
// masterUnit leaves that whole optional struct unset, which is different from setting it with an
// empty name; `{}` and `QString()` in the calls below both mean null. A price of `{}` likewise
// leaves the sale price unset.
StoreItemsModel entry(const QString& name, const QString& master, const QString& unit, const QString& masterUnit,
                      std::optional<double> price) {
    StoreItemsModel e;
    e.itemName = name;
    e.isCombo = QStringLiteral("N");
    if (!master.isNull()) e.globalInventoryItemMaster = GlobalInventoryItemMaster{master};
    SelectedUnits u;
    u.salesPrice = price;
    SelectedUnitDetails d;
    d.unitName = unit;
    // The sale unit's own name is set in each case; its master name goes in on request, so a case
    // can tell a missing master unit from an empty one.
    if (!masterUnit.isNull()) {
        GlobalinventoryUnits g;
        g.unitName = masterUnit;
        d.globalinventoryUnits = g;
    }
    u.selectedUnitDetails = d;
    e.selectedUnit = u;
    return e;
}

// An entry without a name still adds an empty string, so the result has as many items as the input
// and a size mismatch can't hide.
QStringList names(const QList<StoreItemsModel>& entries) {
    QStringList out;
    for (const StoreItemsModel& e : entries) out << e.itemName.value_or(QString());
    return out;
}

// English search compares the item name by prefix and ignores case: "ch" finds "CHICKEN" but
// leaves out "Rich cheese", where the letters stand in the middle. Arabic search compares the
// master name instead, while the results are still listed here by item name.
TEST(BarcodeLabelRules, SearchByPrefixInEachLanguage) {
    const QList<StoreItemsModel> store = {entry("Cheese", {}, "kg", {}, 30), entry("CHICKEN", {}, "kg", {}, 20),
                                          entry("chips", {}, "g", {}, 1), entry("Rich cheese", {}, "kg", {}, 2),
                                          entry("Cheese", {}, "g", {}, 0.03)};
    // Differs from the store list on purpose: the Arabic matches come from here, yet empty Arabic
    // text returns the store list, so the last case would fail if the two sources were mixed up.
    // Milk has no master name and so can't match "m".
    const QList<StoreItemsModel> catalogue = {entry("Cheese", QString::fromUtf8("جبن"), "kg", {}, 30),
                                              entry("Milk", QString(), "l", {}, 4),
                                              entry("Cake", QString::fromUtf8("جبنة كيك"), "kg", {}, 9)};
    const struct {
        const char* text;
        bool english;
        QStringList found;
    } cases[] = {
        {"ch", true, {"Cheese", "CHICKEN", "chips", "Cheese"}}, // one tile per sale unit
        {"CHEESE", true, {"Cheese", "Cheese"}},
        {"", true, names(store)},
        {"   ", true, names(store)}, // blanks list everything
        {"جبن", false, {"Cheese", "Cake"}},
        {"m", false, {}}, // no master name never matches
        {"", false, names(store)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(barcodeSearch(QString::fromUtf8(c.text), c.english, store, CatalogueEntries::whole(catalogue))), c.found) << c.text;
}

// One label feeds two outputs that differ in detail. The strip writes the price as "32.50" and
// leaves it out in AR; the helper lines write "32.5" and keep it in AR. In BT the strip puts the
// Arabic name first, the helper lines the English one.
TEST(BarcodeLabelRules, LabelTextsAndHelperLinesByLanguage) {
    const StoreItemsModel e = entry("Cheese", QString::fromUtf8("جبن"), "kg", QString::fromUtf8("كغ"), 32.5);
    // One-digit hour, minute and second prove the zero padding: 9, 4, 5 must read "09:04:05".
    const QDateTime at(QDate(2026, 12, 15), QTime(9, 4, 5));
    // The date line has one more blank after this gap, 16 in total, while the unit and price line
    // has exactly 15.
    const QString gap(15, QLatin1Char(' '));
    const struct {
        const char* language;
        Qt::LayoutDirection direction;
        QStringList texts;
        QList<BarcodeLabelLine> lines;
    } cases[] = {
        {"EN",
         Qt::LeftToRight,
         {"Cheese", " |  09:04:05\nkg |  | 2026-12-15\n\n32.50 | "},
         {{"Cheese", 28}, {"2026-12-15" + gap + " 09:04:05", 22}, {"kg" + gap + "32.5", 24}}},
        {"AR",
         Qt::RightToLeft,
         {QString::fromUtf8("جبن"), QString::fromUtf8(" |  09:04:05\nكغ |  | 2026-12-15 | ")},
         {{QString::fromUtf8("جبن"), 28}, {"2026-12-15" + gap + " 09:04:05", 22}, {QString::fromUtf8("كغ") + gap + "32.5", 24}}},
        {"BT",
         Qt::RightToLeft,
         {QString::fromUtf8("جبن"), "Cheese", QString::fromUtf8(" |  09:04:05\nكغ\nkg |  | 2026-12-15\n\n32.50 | ")},
         {{"Cheese", 28},
          {QString::fromUtf8("جبن"), 28},
          {"2026-12-15" + gap + " 09:04:05", 22},
          {"kg" + gap + "32.5", 24},
          {QString::fromUtf8("كغ") + gap + "32.5", 24}}},
    };
    // Both outputs are read from the same label, made with a fixed time, so the expected texts
    // don't depend on the clock.
    for (const auto& c : cases) {
        const BarcodeLabel label = BarcodeLabel::of(e, QString::fromLatin1(c.language), at);
        const ReceiptStrip strip = barcodeLabelRows(label);
        EXPECT_EQ(strip.direction, c.direction) << c.language;
        EXPECT_EQ(strip.width, 320);
        EXPECT_EQ(strip.texts(), c.texts) << c.language;
        EXPECT_EQ(barcodeLabelLines(label), c.lines) << c.language;
    }
    // Without a unit or price the texts stay empty, never "null" or "0".
    StoreItemsModel bare;
    // The last EN line is unit, gap, price. With both ends missing, nothing but the 15 blanks may
    // remain.
    bare.itemName = QStringLiteral("Loose");
    const QList<BarcodeLabelLine> lines = barcodeLabelLines(BarcodeLabel::of(bare, QStringLiteral("EN"), at));
    EXPECT_EQ(lines.last().text, gap);
}

// A till set up to print in English, with three goods sold by the kilo and a recording helper in
// place of the device's own. Tests choose the route by the type passed to saveLabelPrinter: "NP"
// ends at the network printer double, "IM" at the helper.
class BarcodeTill : public SalesTillTest<SalesController> {
protected:
    // The base set-up goes first because the lines after it write through auth and sales.
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        AppFonts::install();
        Setting setting;
        setting.printLanguage = QStringLiteral("EN");
        auth->merchantDetailsModel.setting = setting;
        sales->storeUnitItems = {entry("Cheese", QString::fromUtf8("جبن"), "kg", QString::fromUtf8("كغ"), 40),
                                 entry("Chicken", QString::fromUtf8("دجاج"), "kg", QString::fromUtf8("كغ"), 20),
                                 entry("Dates", QString::fromUtf8("تمر"), "kg", QString::fromUtf8("كغ"), 12)};
        // Catalogue, store list and search list start out with the same three entries, so an
        // English or an Arabic search can find each of them, and the grid is full before a key is
        // typed.
        sales->restaurantItems = CatalogueEntries::whole(sales->storeUnitItems);
        sales->storeSearchItems = sales->storeUnitItems;
        sales->barcodeCaptureDelayMs = 0;
        NativeHelperChannel::setInstance(&helper);
    }
    // The channel holds a plain pointer to a member of this fixture. It is cleared before the
    // fixture goes away, or the next user of the channel would call a destroyed object.
    void TearDown() override {
        NativeHelperChannel::setInstance(nullptr);
        SalesTillTest<SalesController>::TearDown();
    }

    // Stores two printers, both flagged for labels, with the wanted one last. An ASSERT in here
    // ends this helper and not the calling test.
    void saveLabelPrinter(const QString& type, quint16 port) {
        Json record = Json::object();
        record["printerName"] = "Labels";
        record["printerIp"] = "127.0.0.1";
        record["printerType"] = type.toStdString();
        record["printerPort"] = std::to_string(port);
        record["isBarcodePrinter"] = "Y";
        // Copied after the flag is set, so the decoy is flagged as well and differs in address and
        // type.
        Json other = record;
        other["printerIp"] = "10.0.0.9";
        other["printerType"] = "WMP";
        // The later record flagged is the label printer.
        ASSERT_TRUE(runTask(printer_list::store(Json::array({other, record}))));
    }

    // Keeps the whole call rather than a count, so a test can also look at the title. The text
    // must match exactly.
    QList<RecordingFeedback::Call> toasts(const QString& text) const {
        QList<RecordingFeedback::Call> out;
        for (const auto& call : feedback.calls())
            if (call.kind == QLatin1String("okToast") && call.text == text) out << call;
        return out;
    }

    // Made anew with the fixture for each test, so its recorded calls start empty.
    RecordingNativeHelperChannel helper;
};

QString gallery(const QString& name) {
    const QString dir = galleryDir() + QStringLiteral("/");
    return dir + name;
}

// Follows one label from the search field to the paper: typing narrows the grid, a tap fills the
// preview and side panel, and Print sends the captured picture to the printer double.
TEST_F(BarcodeTill, ScreenSearchesChoosesAndPrintsOnTheNetworkPrinter) {
    EscPosPrinterDouble printer;
    ASSERT_TRUE(printer.start());
    saveLabelPrinter(QStringLiteral("NP"), printer.port());
    // Set before the screen exists; the weight field is expected to show it once an entry is
    // chosen.
    common->scaleWeight = 0.75;

    PrintBarcodeScreen screen;
    screen.resize(1366, 700);
    screen.show();
    auto* search = screen.findChild<QWidget*>(QStringLiteral("barcodeSearch"))->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, QStringLiteral("ch"));
    ASSERT_EVENTUALLY_EQ(names(sales->storeSearchItems), (QStringList{"Cheese", "Chicken"}));
    auto* grid = screen.findChild<Category*>(QStringLiteral("barcodeGrid"));
    ASSERT_NE(grid, nullptr);
    // The grid is looked up again on each try and once more after the wait, so the test doesn't
    // lean on the same widget surviving the search.
    ASSERT_EVENTUALLY_EQ(screen.findChild<Category*>(QStringLiteral("barcodeGrid"))->items().size(), 2);
    grid = screen.findChild<Category*>(QStringLiteral("barcodeGrid"));

    // Nothing chosen: the capture frame is empty and Print prints nothing.
    EXPECT_EQ(screen.findChild<BarcodePrintPreview*>(), nullptr);
    // Positions count from zero in the filtered grid: 0 is Cheese, 1 is Chicken.
    grid->tapEntry(1);
    ASSERT_TRUE(waitUntil([&] { return screen.findChild<BarcodePrintPreview*>() != nullptr; }));
    EXPECT_EQ(names(sales->barcodeItems), QStringList{"Chicken"});
    QLabel* name = nullptr;
    // The lambda also stores the label it finds, so name points at a visible widget once the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] {
        return (name = screen.findChild<QLabel*>(QStringLiteral("barcodeEntryName"))) && name->isVisible();
    }));
    EXPECT_EQ(name->text(), QStringLiteral("Chicken"));
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("barcodeEntryPrice"))->text(), QStringLiteral("20.00"));
    EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("scaleWeight"))->text(), QStringLiteral("0.75"));
    EXPECT_TRUE(screen.grab().save(gallery(QStringLiteral("barcode_screen_en.png"))));

    auto* print = screen.findChild<QWidget*>(QStringLiteral("print_label"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    // The bytes are read after the connection has closed; earlier, the job might be there only in
    // part.
    ASSERT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && printer.connections().first().isClosed(); }));
    EXPECT_FALSE(sales->barcodeBytes.isEmpty());
    const QList<EscPosCommand> commands = EscPosReader::read(printer.connections().first().bytes);
    const QStringList sent = EscPosReader::names(commands);
    ASSERT_TRUE(sent.contains(QStringLiteral("GS v 0")));
    // The job must hold a raster image (GS v 0) and end with the paper cut (GS V); a cut sent
    // sooner would leave part of the label behind.
    EXPECT_EQ(sent.last(), QStringLiteral("GS V"));
    // The raster must be as wide as the captured picture, which shows that its width isn't scaled
    // or cropped on the way to the printer.
    EXPECT_EQ(EscPosReader::rasterImage(commands).width(), QImage::fromData(sales->barcodeBytes).width());
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(BarcodeTill, DeviceHelperGetsTheLabelLinesInOrder) {
    saveLabelPrinter(QStringLiteral("IM"), 9100);
    Setting setting;
    setting.printLanguage = QStringLiteral("BT");
    auth->merchantDetailsModel.setting = setting;
    sales->chooseBarcodeItem(sales->storeUnitItems.first());
    runTask(common->printBarcode());
    // Start-up and a status query come before the first line. BT then gives five lines: two names,
    // date and time, and two unit and price lines.
    EXPECT_EQ(helper.methods(), (QStringList{"sdkInit", "getStatus", "printBarcodeLabel", "printBarcodeLabel",
                                             "printBarcodeLabel", "printBarcodeLabel", "printBarcodeLabel"}));
    QList<int> sizes;
    // Skips sdkInit and getStatus, which carry no label line. Below, call 2 is therefore the first
    // line, call 4 the date and call 6 the Arabic unit.
    for (const auto& call : helper.calls().mid(2)) {
        sizes << call.arguments.value(QStringLiteral("size")).toInt();
        EXPECT_EQ(call.arguments.value(QStringLiteral("alignment")).toInt(), 1);
    }
    EXPECT_EQ(sizes, (QList<int>{28, 28, 22, 24, 24}));
    EXPECT_EQ(helper.calls()[2].arguments.value(QStringLiteral("text")).toString(), QStringLiteral("Cheese"));
    // The label takes the current time here, so its shape is checked and not its value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d {15} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(helper.calls()[4].arguments.value(QStringLiteral("text")).toString())
                    .hasMatch());
    // A whole price keeps one decimal in the helper's text: 40 gives "40.0".
    EXPECT_EQ(helper.calls()[6].arguments.value(QStringLiteral("text")).toString(),
              QString::fromUtf8("كغ") + QString(15, QLatin1Char(' ')) + QStringLiteral("40.0"));
}

// Two failures, two messages: with no printer stored the cashier hears that none was added, and
// with a stored printer that refuses the connection, that printing failed.
TEST_F(BarcodeTill, MissingOrUnreachablePrinterSaysSo) {
    sales->chooseBarcodeItem(sales->storeUnitItems.first());
    runTask(common->printBarcode());
    ASSERT_EQ(toasts(trKey(QStringLiteral("default_printer_not_added_label"))).size(), 1);
    EXPECT_EQ(toasts(trKey(QStringLiteral("default_printer_not_added_label"))).first().title, trKey(QStringLiteral("error_label")));

    EscPosPrinterDouble printer;
    ASSERT_TRUE(printer.start());
    ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Refuse));
    saveLabelPrinter(QStringLiteral("NP"), printer.port());
    // No screen is open in this test to capture a label from, so a blank picture stands in for it.
    sales->barcodeImage = QImage(320, 80, QImage::Format_RGB32);
    sales->barcodeImage.fill(Qt::white);
    runTask(common->printBarcode());
    EXPECT_EQ(toasts(trKey(QStringLiteral("failed_label"))).size(), 1);
    // After the failed attempt no network printer object may be left behind.
    EXPECT_EQ(sales->barcodeNetworkPrinter, nullptr);
}

// Language and direction are set before the screen is built, so it is laid out from right to left
// at once.
TEST_F(BarcodeTill, ArabicScreenAndLabels) {
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    PrintBarcodeScreen screen;
    screen.resize(1366, 700);
    screen.show();
    auto* search = screen.findChild<QWidget*>(QStringLiteral("barcodeSearch"))->findChild<QLineEdit*>();
    // Matches the master name of Chicken alone; the expected list shows its English item name
    // because names() reads that field.
    typeText(search, QString::fromUtf8("د"));
    ASSERT_EVENTUALLY_EQ(names(sales->storeSearchItems), QStringList{"Chicken"});
    ASSERT_EVENTUALLY_EQ(screen.findChild<Category*>(QStringLiteral("barcodeGrid"))->items().size(), 1);
    screen.findChild<Category*>(QStringLiteral("barcodeGrid"))->tapEntry(0);
    ASSERT_TRUE(waitUntil([&] { return screen.findChild<BarcodePrintPreview*>() != nullptr; }));
    QLabel* name = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (name = screen.findChild<QLabel*>(QStringLiteral("barcodeEntryName"))) && name->isVisible();
    }));
    EXPECT_EQ(screen.layoutDirection(), Qt::RightToLeft);
    // The panel stands at the end side: left in Arabic.
    EXPECT_LT(name->mapTo(&screen, QPoint(0, 0)).x(), screen.width() / 2);
    EXPECT_TRUE(screen.grab().save(gallery(QStringLiteral("barcode_screen_ar.png"))));

    // The label's language comes from the merchant setting and not from the screen, which stays
    // Arabic throughout. Each round makes a new preview after changing the setting; the chosen
    // item is still Chicken at 20.
    for (const char* language : {"AR", "EN", "BT"}) {
        Setting setting;
        setting.printLanguage = QString::fromLatin1(language);
        auth->merchantDetailsModel.setting = setting;
        BarcodePrintPreview label;
        // Arabic prints the master names and no price.
        const QString texts = label.strip().texts().join(QLatin1Char('|'));
        // Expected results: AR has the Arabic name without a price, EN the price without the
        // Arabic name, and BT both.
        EXPECT_EQ(texts.contains(QStringLiteral("20.00")), QLatin1String(language) != QLatin1String("AR")) << language;
        EXPECT_EQ(texts.contains(QString::fromUtf8("دجاج")), QLatin1String(language) != QLatin1String("EN")) << language;
        EXPECT_TRUE(captureReceiptStrip(&label).save(gallery(QStringLiteral("label_%1.png").arg(QString::fromLatin1(language).toLower()))));
    }
    // The layout direction belongs to the whole application, so it is put back for the tests that
    // follow.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
