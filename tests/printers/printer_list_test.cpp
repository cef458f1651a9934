/*
 * Checks how the saved printer list, kept as JSON text, changes under the home controller's
 * operations and how the common and payment controllers follow it. A test usually stores a list,
 * starts the controllers so that they load it, runs an operation and compares what is stored
 * afterwards. The common and payment controllers each hold their own copy of the default printer
 * with its paper width and size, so both are looked at. Tests that loop over several cases reset
 * the registry after each pass, so that one case's controllers do not reach the next.
 */
#include "printers/printers_fixture.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/models/paper_width_model.h"

#include <functional>

namespace {

using ListOp = std::function<QCoro::Task<>(HomeController*)>;

// One row of the operations table: the stored list before and after, and the step between them.
// The text in what is more than a label, since the loop picks from its wording which cases also
// check the controllers' copies.
struct ListCase {
    const char* what;
    Json before;
    // Takes the controller as an argument because each case runs on a newly started one, which
    // does not exist yet when the table is built.
    ListOp op;
    Json after;
    const char* defaultAfter; // printerName of both controllers' default, "" for none
};

} // namespace

TEST_F(PrintersTest, NewRecordIsWrittenWithItsKeysInOrderAndFixedWidth) {
    PrinterModel model;
    model.printerName = QStringLiteral("Kitchen HP");
    model.printerIp = QStringLiteral("Kitchen HP");
    model.printerType = QStringLiteral("WMP");
    model.printerPort = QStringLiteral("");
    model.isSelected = true;
    model.paperWidth = QStringLiteral("240"); // never stored: a new record is 80 mm
    // Compared as text and not as parsed JSON, so the order of the keys counts as well. isSelected
    // is carried over from the model, while the width of 240 comes out as 370 and the default flag
    // starts at N.
    EXPECT_EQ(wire::dump(model.toJson()).toStdString(),
              QStringLiteral(
                  "{\"printerId\":null,\"printerName\":\"Kitchen HP\",\"printerIp\":\"Kitchen HP\","
                  "\"printerType\":\"WMP\",\"printerPort\":\"\",\"defaultFlag\":\"N\",\"isSelected\":true,"
                  "\"isLE\":false,\"isBarcodePrinter\":\"N\",\"paperWidth\":\"370\",\"categoryids\":[]}")
                  .toStdString());
}

TEST_F(PrintersTest, FirstPrinterAddedBecomesTheDefaultAndTheSecondDoesNot) {
    startControllers();
    int listTags = 0;
    onUpdate(home, {QStringLiteral("printer-list")}, home, [&] { ++listTags; });
    PrinterModel first;
    first.printerName = first.printerIp = QStringLiteral("Front");
    first.printerType = QStringLiteral("WMP");
    first.printerPort = QStringLiteral("");
    runTask(home->storePrintertoShared(first));
    // Copied from the first printer, so only name and address differ; the N it is stored with
    // comes from the list already holding a printer.
    PrinterModel second = first;
    second.printerName = second.printerIp = QStringLiteral("Back");
    runTask(home->storePrintertoShared(second));

    EXPECT_EQ(storedText().toStdString(),
              QStringLiteral("[{\"printerId\":null,\"printerName\":\"Front\",\"printerIp\":\"Front\","
                             "\"printerType\":\"WMP\",\"printerPort\":\"\",\"defaultFlag\":\"Y\","
                             "\"isSelected\":false,\"isLE\":false,\"isBarcodePrinter\":\"N\","
                             "\"paperWidth\":\"370\",\"categoryids\":[]},"
                             "{\"printerId\":null,\"printerName\":\"Back\",\"printerIp\":\"Back\","
                             "\"printerType\":\"WMP\",\"printerPort\":\"\",\"defaultFlag\":\"N\","
                             "\"isSelected\":false,\"isLE\":false,\"isBarcodePrinter\":\"N\","
                             "\"paperWidth\":\"370\",\"categoryids\":[]}]")
                  .toStdString());
    // One "printer-list" update for each of the two additions.
    EXPECT_EQ(listTags, 2);
    // The list in memory must match the stored text, because a later change such as a new paper
    // width is made in memory first and written from there.
    EXPECT_EQ(home->printerList, stored());
    // Adding reloads the payment controller's copy, not the application's.
    EXPECT_EQ(name(payment->defaultPrinter), QStringLiteral("Front"));
    EXPECT_EQ(common->defaultPrinter, nullptr);
}

TEST_F(PrintersTest, ListOperationsChangeTheStoredListAndBothCopiesOfTheDefault) {
    // The two category cases below capture this helper by value and fill printerCategories before
    // they create the task, because getSelectedCategory takes only the address and finds the
    // choice on the controller.
    auto categories = [](std::initializer_list<std::pair<const char*, bool>> marks) {
        QList<PrinterCategoryResponse> out;
        for (const auto& [id, on] : marks) {
            PrinterCategoryResponse category;
            category.itemgroupId = QString::fromLatin1(id);
            category.isSelected = on;
            out.append(category);
        }
        return out;
    };
    // Several records can share an address, and the operations treat that differently. Setting the
    // default and choosing categories touch every record of the address, but removing takes only
    // the later one. Where several records carry Y the later one is the default, so X1 and X2 both
    // at Y give X2. Removing moves the default to the first remaining record only when no Y is
    // left: A at Y, B and C at N becomes B at Y, C at N.
    const QList<ListCase> cases = {
        {"set default: the address gets Y, every other record N",
         {record("A", "A", "Y"), record("B", "B", "N"), record("C", "C", "Y")},
         [](HomeController* h) { return h->setdefaultPrinter(QStringLiteral("B")); },
         {record("A", "A", "N"), record("B", "B", "Y"), record("C", "C", "N")},
         "B"},
        {"set default on a shared address: both get Y, the later one is the default",
         {record("A", "A", "Y"), record("X1", "X", "N"), record("X2", "X", "N")},
         [](HomeController* h) { return h->setdefaultPrinter(QStringLiteral("X")); },
         {record("A", "A", "N"), record("X1", "X", "Y"), record("X2", "X", "Y")},
         "X2"},
        {"removing the default with no other default: the first that remains becomes it",
         {record("A", "A", "Y"), record("B", "B", "N"), record("C", "C", "N")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("A")); },
         {record("B", "B", "Y"), record("C", "C", "N")},
         "B"},
        {"removing a later printer with no default at all: the first becomes it",
         {record("A", "A", "N"), record("B", "B", "N")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("B")); },
         {record("A", "A", "Y")},
         "A"},
        {"removing a printer while another is the default keeps every flag",
         {record("A", "A", "N"), record("B", "B", "Y"), record("C", "C", "N")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("A")); },
         {record("B", "B", "Y"), record("C", "C", "N")},
         "B"},
        {"removing a shared address removes only the later record",
         {record("X1", "X", "N"), record("B", "B", "Y"), record("X2", "X", "N")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("X")); },
         {record("X1", "X", "N"), record("B", "B", "Y")},
         "B"},
        {"removing the only printer stores an empty list and leaves no default",
         {record("A", "A", "Y")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("A")); },
         Json::array(),
         ""},
        {"removing an address that is not saved changes nothing",
         {record("A", "A", "Y")},
         [](HomeController* h) { return h->updateLocalSavedPrinter(QStringLiteral("Z")); },
         {record("A", "A", "Y")},
         "A"},
        {"barcode on: only that address carries Y",
         {record("A", "A", "Y", "Y"), record("B", "B", "N", "N"), record("C", "C", "N", "Y")},
         [](HomeController* h) { return h->saveBarcodePrinter(QStringLiteral("B"), true); },
         {record("A", "A", "Y", "N"), record("B", "B", "N", "Y"), record("C", "C", "N", "N")},
         "A"},
        {"barcode off: the other records keep their flags",
         {record("A", "A", "Y", "Y"), record("B", "B", "N", "Y")},
         [](HomeController* h) { return h->saveBarcodePrinter(QStringLiteral("A"), false); },
         {record("A", "A", "Y", "N"), record("B", "B", "N", "Y")},
         "A"},
        {"chosen categories go to every record of the address, in list order",
         {record("X1", "X", "Y"), record("B", "B", "N"), record("X2", "X", "N")},
         [categories](HomeController* h) {
             h->printerCategories = categories({{"g1", true}, {"g2", false}, {"g3", true}});
             return h->getSelectedCategory(QStringLiteral("X"));
         },
         {record("X1", "X", "Y", "N", "370", {"g1", "g3"}), record("B", "B", "N"),
          record("X2", "X", "N", "N", "370", {"g1", "g3"})},
         "X1"},
        {"no category chosen stores an empty list",
         {record("A", "A", "Y", "N", "370", {"g1"})},
         [categories](HomeController* h) {
             h->printerCategories = categories({{"g1", false}});
             return h->getSelectedCategory(QStringLiteral("A"));
         },
         {record("A", "A", "Y")},
         "A"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The list has to be stored before the controllers start, because starting them already
        // loads the default printer from it.
        storeText(wire::dump(c.before));
        startControllers();
        // The setup dialog opens on a fresh read, as the barcode step expects.
        runTask(home->getSavedPrinters());
        feedback.clear();
        runTask(c.op(home));
        EXPECT_EQ(stored(), c.after) << storedText().toStdString();
        const QString expected = QString::fromLatin1(c.defaultAfter);
        // Setting the default and removing a printer reload both copies.
        const QString what = QString::fromLatin1(c.what);
        // The wording of the case steers this: an entry that no longer begins with "set default"
        // or "removing" would lose the two checks below without any failure. Removing an address
        // that is not saved is left out, so its copies are not checked here.
        const bool reloads =
            (what.startsWith(QLatin1String("set default")) || what.startsWith(QLatin1String("removing"))) &&
            !what.contains(QLatin1String("not saved"));
        if (reloads) {
            EXPECT_EQ(name(common->defaultPrinter), expected);
            EXPECT_EQ(name(payment->defaultPrinter), expected);
        }
        // Asked for in each case, also where no reload is expected, so category and barcode
        // changes are shown to leave the default alone. With no default the name reads as empty,
        // which matches the "" in the table.
        EXPECT_EQ(name(runTask(common->getDefaultPrinter())), expected);
        Registry::instance().reset();
    }
}

TEST_F(PrintersTest, SettingTheDefaultToastsOncePerRecordOfTheAddress) {
    // Two records share X, so two toasts are expected; B losing its Y brings none.
    storeText(wire::dump(Json{record("X1", "X", "N"), record("X2", "X", "N"), record("B", "B", "Y")}));
    startControllers();
    runTask(home->setdefaultPrinter(QStringLiteral("X")));
    // An assertion that ends the test, because the next line takes the first call and needs the
    // list not to be empty.
    ASSERT_EQ(feedback.kinds(), QStringList({QStringLiteral("toast"), QStringLiteral("toast")}));
    EXPECT_EQ(feedback.calls().first().text, QStringLiteral("Default printer updated"));
}

TEST_F(PrintersTest, PaperWidthChangeLoadsWidthAndPaperIntoBothControllers) {
    struct Row {
        const char* width;
        int number;
        PaperSize paper;
    };
    // Number and paper are separate outcomes: 999 is no known width, yet it is loaded as the
    // number 999 while the paper falls back to 80 mm.
    for (const Row& row : {Row{"340", 340, PaperSize::mm72}, Row{"240", 240, PaperSize::mm58},
                           Row{"999", 999, PaperSize::mm80}, Row{"370", 370, PaperSize::mm80}}) {
        SCOPED_TRACE(row.width);
        storeText(wire::dump(Json{record("A", "A", "N"), record("B", "B", "Y")}));
        startControllers();
        runTask(home->getSavedPrinters());
        // A narrow width first, so that each row's outcome differs from the start.
        common->paperSize = payment->paperSize = PaperSize::mm58;
        // Changes the list in memory at index 1, which is B, the default record.
        // setPrinterPaperWidth then has to write it out and bring the new width to both
        // controllers.
        home->printerList[1]["paperWidth"] = row.width;
        runTask(home->setPrinterPaperWidth());
        EXPECT_EQ(stored()[1]["paperWidth"], row.width);
        EXPECT_EQ(common->paperWidth, row.number);
        EXPECT_EQ(payment->paperWidth, row.number);
        EXPECT_EQ(common->paperSize, row.paper);
        EXPECT_EQ(payment->paperSize, row.paper);
        Registry::instance().reset();
    }
}

TEST_F(PrintersTest, NoDefaultPrinterClearsTheCopyAndKeepsWidthAndPaper) {
    storeText(wire::dump(Json{record("A", "A", "Y", "N", "240")}));
    startControllers();
    // Start-up loads the default printer asynchronously, so reading the copy straight away could
    // still find null.
    EXPECT_TRUE(waitUntil([&] { return common->defaultPrinter != nullptr; }));
    EXPECT_EQ(common->paperWidth, 240);
    runTask(payment->loadCapabiltyProfileAndDefaultPrinter());
    // 58 mm differs from the 80 mm that a record without a width gets, so the last check can tell
    // a kept value from one put back to the default.
    EXPECT_EQ(payment->paperSize, PaperSize::mm58);
    EXPECT_TRUE(payment->profile.has_value());
    storeText(wire::dump(Json{record("A", "A", "N", "370")}));
    // No stored record carries Y any more. Both loads must clear their copy of the default but
    // leave what the earlier printer set, so the width stays 240 and the paper 58 mm.
    runTask(common->loadDefaultPrinter());
    runTask(payment->loadCapabiltyProfileAndDefaultPrinter());
    EXPECT_EQ(common->defaultPrinter, nullptr);
    EXPECT_EQ(payment->defaultPrinter, nullptr);
    EXPECT_EQ(common->paperWidth, 240);
    EXPECT_EQ(payment->paperSize, PaperSize::mm58);
}

TEST_F(PrintersTest, StartUpLoadsProfileAndDefaultPrinter) {
    // Both records carry Y as default, and the later one, B, must win; only A carries the barcode
    // flag.
    storeText(wire::dump(Json{record("A", "A", "Y", "Y", "340"), record("B", "B", "Y", "N")}));
    startControllers();
    // Waits for the printer and the profile together, so the test does not depend on which of them
    // is loaded first.
    EXPECT_TRUE(waitUntil([&] { return common->defaultPrinter && common->profile; }));
    EXPECT_EQ(name(common->defaultPrinter), QStringLiteral("B"));
    EXPECT_EQ(common->profile->name, QStringLiteral("default"));
    // The barcode printer is found by its own flag, so it can be another record than the default.
    EXPECT_EQ(name(runTask(common->getBarcodePrinter())), QStringLiteral("A"));
    // Sign-out blanks the session's keys; the printers belong to the PC.
    EXPECT_FALSE(AuthController::kSignOutSettingsKeys.contains(QStringLiteral("PRINTER_LIST")));
}

TEST_F(PrintersTest, StoredTextThatIsNoListCountsAsNoPrintersAndTheNextChangeWritesAFreshOne) {
    // The null string has to stay first: the loop does not store it, so it tests a list that was
    // never written, which holds only until the first pass has stored something. The last text is
    // a proper array, but its entries are no records and must be dropped.
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral("not json"),
                               QStringLiteral("{\"a\":1}"),
                               QStringLiteral("42"),
                               QStringLiteral("[1,\"x\"]")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        if (!text.isNull()) storeText(text);
        startControllers();
        EXPECT_EQ(runTask(home->getSavedPrinters()), Json::array());
        EXPECT_EQ(runTask(home->getDefaultPrinter()), nullptr);
        EXPECT_EQ(runTask(common->getBarcodePrinter()), nullptr);
        EXPECT_EQ(common->defaultPrinter, nullptr);
        PrinterModel model;
        model.printerName = model.printerIp = QStringLiteral("Front");
        // The unusable text is replaced and not added to: only the new record is stored
        // afterwards, and as the first of its list it becomes the default.
        runTask(home->storePrintertoShared(model));
        ASSERT_EQ(stored().size(), 1u);
        EXPECT_EQ(stored()[0]["defaultFlag"], "Y");
        Registry::instance().reset();
        storeText(QStringLiteral(""));
    }
}

TEST_F(PrintersTest, RecordsMissingKeysReadWithTheDefaults) {
    // A hand-edited list: keys missing or of another kind.
    storeText(QStringLiteral("[{\"printerIp\":\"A\",\"defaultFlag\":\"Y\"},"
                             "{\"printerIp\":\"B\",\"defaultFlag\":1,\"paperWidth\":340}]"));
    startControllers();
    EXPECT_TRUE(waitUntil([&] { return common->defaultPrinter != nullptr; }));
    // Compared by address, since these records have no name.
    EXPECT_EQ(printer_list::address(*common->defaultPrinter), QStringLiteral("A"));
    // A has no width, so 370 and 80 mm apply. B's flag is the number 1 and not the text Y, so it
    // does not count, although B comes later and would win with a proper Y.
    EXPECT_EQ(common->paperWidth, 370);
    EXPECT_EQ(common->paperSize, PaperSize::mm80);
    // Setting the default must cope with the flag of the wrong kind and write the text Y over it.
    runTask(home->setdefaultPrinter(QStringLiteral("B")));
    EXPECT_EQ(printer_list::address(*common->defaultPrinter), QStringLiteral("B"));
    EXPECT_EQ(stored()[1]["defaultFlag"], "Y");
    runTask(home->updateLocalSavedPrinter(QStringLiteral("B")));
    // A is the first remaining record and so gets the default back. It still has just its two
    // keys: defaults for missing ones are applied when reading and are not written into the stored
    // list.
    EXPECT_EQ(stored(), Json::parse(R"([{"printerIp":"A","defaultFlag":"Y"}])"));
}

TEST(PaperWidthModel, MapsWidthsNamesAndPaper) {
    EXPECT_EQ(PaperWidthModel::getPaperName(QStringLiteral("340")), QStringLiteral("72 mm"));
    EXPECT_EQ(PaperWidthModel::getPaperWidth(QStringLiteral("58 mm")), QStringLiteral("240"));
    EXPECT_EQ(PaperWidthModel::getPaperSize(QStringLiteral("370")), PaperSize::mm80);
    // 320 is no known width. getPaperSize says so with nullopt, so the caller can tell, while
    // paperSizeOr80 turns it into 80 mm; a caller that must notice a bad width needs the first.
    EXPECT_EQ(PaperWidthModel::getPaperSize(QStringLiteral("320")), std::nullopt);
    EXPECT_EQ(PaperWidthModel::paperSizeOr80(QStringLiteral("320")), PaperSize::mm80);
    EXPECT_EQ(PaperWidthModel::getPaperName(QStringLiteral("999")), std::nullopt);
}
