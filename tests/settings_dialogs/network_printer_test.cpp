// The network printer dialog: a shop enters its ESC/POS receipt and kitchen
// printers by address and port, tries them with a test print, changes and
// removes them.

#include "settings_dialogs/settings_fixture.h"

#include "common/components/common_drop_down_tile.h"
#include "common/components/common_input_field.h"
#include "modules/home/screens/sub_screens/printer_setup_alerts.h"
#include "support/escpos_reader.h"
#include "support/typing.h"
#include "escpos_printer_double.h"
#include "modules/home/screens/sub_screens/settings_tile.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class NetworkPrinterTest : public SettingsTest {
protected:
    void expectOnly(const char* name) {
        ASSERT_TRUE(waitForDialog(QString::fromLatin1(name))) << "expected " << name;
    }
    void openSaved() {
        runTask(savedPrintersAlert());
        expectOnly("SavedPrintersAlert");
    }
    void openNew() {
        openSaved();
        tap("addNetworkPrinterTile");
        expectOnly("NetworkPrinterAlert");
    }
    QLineEdit* field(const char* name) {
        auto* input = find<InputText>(QString::fromLatin1(name));
        return input ? input->lineEdit() : nullptr;
    }
    void type(const char* name, const QString& text) {
        QLineEdit* line = field(name);
        ASSERT_TRUE(line) << name;
        line->setFocus();
        line->selectAll();
        if (!line->text().isEmpty()) QTest::keyClick(line, Qt::Key_Backspace);
        typeText(line, text);
        flush();
    }
    void fill(const QString& name, const QString& address, const QString& port) {
        type("printerNameField", name);
        type("printerIpField", address);
        type("printerPortField", port);
    }
    QString problemShown() {
        auto* view = find<TextView>(QStringLiteral("networkPrinterProblem"));
        return view && view->isVisibleTo(page()) ? view->text() : QString();
    }
    bool receiptsChecked() { return find<QCheckBox>(QStringLiteral("receiptCheck"))->isChecked(); }
    QStringList tiles() {
        QStringList out;
        for (QWidget* w : findAll<QWidget>(QStringLiteral("savedPrinterTile")))
            if (auto* t = w->findChild<TextView*>(QStringLiteral("tileLabel"))) out << t->text();
        return out;
    }
};

// A receipt printer and a kitchen printer of a print server on one address:
// each entered through the dialog, in both languages, stored as network
// records that the print paths read.
TEST_F(NetworkPrinterTest, EntersReceiptAndKitchenPrinters) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        const bool arabic = QString::fromLatin1(locale) == "ar_SA";
        useLanguage(locale);
        storeList(Json::array());
        openSaved();
        EXPECT_EQ(find<SettingsTile>("addNetworkPrinterTile")->label()->text(), tr("add_new_printer_label"));
        tap("addNetworkPrinterTile");
        expectOnly("NetworkPrinterAlert");
        // What the cashier reads: the title, the labelled fields, a new
        // printer on port 9100 that takes the receipts of a till without a
        // default printer, and the item groups to choose for the kitchen.
        EXPECT_EQ(find<TextView>("dialogTitle")->text(), tr("add_new_printer_label"));
        const QStringList shown = shownTexts();
        for (const char* key : {"printer_name_label", "ip_label", "port_label", "paper_size_label",
                                "receipt_printer_label", "kitchen_groups_label", "test_print_label",
                                "save_printer_label", "back_label"})
            EXPECT_TRUE(shown.contains(tr(key))) << key;
        EXPECT_FALSE(find("removePrinterButton"));
        EXPECT_EQ(field("printerPortField")->text(), QStringLiteral("9100"));
        EXPECT_EQ(find<DropDownTile>("paperSizeDropDown")->hintView()->text(), QStringLiteral("80 mm"));
        EXPECT_TRUE(receiptsChecked());
        EXPECT_EQ(findAll<QWidget>("categoryRow").size(), 3);
        // Labels before their fields in the reading direction; typed text
        // starts where the hint does.
        EXPECT_EQ(centreX(field("printerIpField")) < centreX(findAll<TextView>("categoryName")[0]), arabic);
        EXPECT_EQ(field("printerIpField")->alignment() & Qt::AlignHorizontal_Mask,
                  field("printerNameField")->alignment() & Qt::AlignHorizontal_Mask);

        fill(QStringLiteral("Counter"), QStringLiteral("192.168.1.50"), QStringLiteral("9100"));
        find<DropDownTile>("paperSizeDropDown")->choose(QStringLiteral("58 mm"));
        saveGallery(arabic ? "network_printer_ar" : "network_printer_en");
        widgets->clear();
        tap("savePrinterButton");
        expectOnly("SavedPrintersAlert");
        EXPECT_TRUE(waitUntil([&] { return widgets->snacks.contains(tr("printer_saved_label")); }));
        ASSERT_EQ(stored().size(), 1u);
        const Json receipt = stored()[0];
        EXPECT_EQ(receipt["printerName"], "Counter");
        EXPECT_EQ(receipt["printerIp"], "192.168.1.50");
        EXPECT_EQ(receipt["printerType"], "NP");
        EXPECT_EQ(receipt["printerPort"], "9100");
        EXPECT_EQ(receipt["defaultFlag"], "Y");
        EXPECT_EQ(receipt["paperWidth"], "240");
        EXPECT_EQ(receipt["categoryids"], Json::array());
        EXPECT_EQ(receipt["isBarcodePrinter"], "N");
        EXPECT_EQ(tiles(), QStringList({"Counter"}));
        EXPECT_EQ(findAll<QWidget>("defaultBadge").size(), 1);
        // The application and payment controllers print receipts on it.
        EXPECT_TRUE(waitUntil([&] { return common->defaultPrinter && payment->defaultPrinter; }));
        EXPECT_EQ(printer_list::port(*common->defaultPrinter), QStringLiteral("9100"));
        EXPECT_EQ(common->paperWidth, 240);

        // The kitchen printer: the second port of the same print server,
        // receipts left to the counter printer, grills and desserts.
        tap("addNetworkPrinterTile");
        expectOnly("NetworkPrinterAlert");
        EXPECT_FALSE(receiptsChecked());
        fill(QStringLiteral("مطبخ"), QStringLiteral("192.168.1.50"), QStringLiteral("9101"));
        tapWidget(findAll<QWidget>("categoryRow")[0]);
        tapWidget(findAll<QWidget>("categoryCheck")[2]);
        tap("savePrinterButton");
        expectOnly("SavedPrintersAlert");
        ASSERT_EQ(stored().size(), 2u);
        const Json kitchen = stored()[1];
        EXPECT_EQ(kitchen["printerName"], "مطبخ");
        EXPECT_EQ(kitchen["printerPort"], "9101");
        EXPECT_EQ(kitchen["defaultFlag"], "N");
        EXPECT_EQ(kitchen["paperWidth"], "370");
        EXPECT_EQ(kitchen["categoryids"], Json::array({"G1", "G3"}));
        EXPECT_EQ(texts(stored(), "defaultFlag"), QStringList({"Y", "N"}));
        EXPECT_EQ(tiles(), QStringList({"Counter", QStringLiteral("مطبخ")}));
        tap("dialogClose");
    }
}

// The address and port are checked before anything is stored; the dialog
// says what is wrong and keeps what was typed. An Arabic keyboard's digits
// are stored as Latin ones.
TEST_F(NetworkPrinterTest, ChecksTheAddressAndPortBeforeSaving) {
    PrinterModel saved;
    saved.printerName = QStringLiteral("Counter");
    saved.printerIp = QStringLiteral("10.0.0.7");
    saved.printerType = QStringLiteral("NP");
    saved.printerPort = QStringLiteral("9100");
    saved.defaultFlag = QStringLiteral("Y");
    const Json one = Json::array({saved.toJson()});
    struct Case {
        const char* name;
        QString address;
        QString port;
        const char* problem; // null: saved
    };
    const std::vector<Case> cases = {
        {"Bar", "", "9100", "printer_ip_not_valid_label"},
        {"   ", "10.0.0.8", "9100", "printer_name_required_label"},
        {"Bar", "10.0.0", "9100", "printer_ip_not_valid_label"},
        {"Bar", "10.0.0.256", "9100", "printer_ip_not_valid_label"},
        {"Bar", "kitchen.local", "9100", "printer_ip_not_valid_label"},
        {"Bar", "255.255.255.255", "9100", "printer_ip_not_valid_label"},
        {"Bar", "0.0.0.0", "9100", "printer_ip_not_valid_label"},
        {"Bar", "10.0.0.8", "0", "printer_port_not_valid_label"},
        {"Bar", "10.0.0.8", "65536", "printer_port_not_valid_label"},
        {"Bar", "10.0.0.8", "", "printer_port_not_valid_label"},
        {"Bar", " 10.0.0.7 ", "9100", "printer_already_saved_label"},
        {"Bar", QStringLiteral("١٠.٠.٠.٨"), QStringLiteral("٩١٠٠"), nullptr},
        {"Bar", "fe80::1", "9100", nullptr},
    };
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.address.toStdString() + ":" + c.port.toStdString());
            storeList(one);
            openNew();
            fill(QString::fromUtf8(c.name), c.address, c.port);
            tap("savePrinterButton");
            if (c.problem) {
                EXPECT_TRUE(waitUntil([&] { return problemShown() == tr(c.problem); })) << problemShown().toStdString();
                EXPECT_EQ(find("NetworkPrinterAlert") != nullptr, true);
                EXPECT_EQ(stored(), one);
                EXPECT_EQ(field("printerIpField")->text(), c.address);
            } else {
                expectOnly("SavedPrintersAlert");
                ASSERT_EQ(stored().size(), 2u);
                EXPECT_EQ(stored()[1]["printerIp"], c.address.startsWith(QStringLiteral("fe80")) ? "fe80::1" : "10.0.0.8");
                EXPECT_EQ(stored()[1]["printerPort"], "9100");
            }
            tap("dialogClose");
        }
    }
}

// A saved network printer opens in its own dialog: it is changed in place
// (the receipts move to it) and removed from there.
TEST_F(NetworkPrinterTest, ChangesAndRemovesASavedPrinter) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        storeList(Json::array());
        openNew();
        fill(QStringLiteral("Counter"), QStringLiteral("10.0.0.7"), QStringLiteral("9100"));
        tap("savePrinterButton");
        expectOnly("SavedPrintersAlert");
        tap("addNetworkPrinterTile");
        expectOnly("NetworkPrinterAlert");
        fill(QStringLiteral("Kitchen"), QStringLiteral("10.0.0.7"), QStringLiteral("9101"));
        tapWidget(findAll<QWidget>("categoryRow")[1]);
        tap("savePrinterButton");
        expectOnly("SavedPrintersAlert");
        ASSERT_EQ(stored().size(), 2u);

        tapWidget(findAll<QWidget>("savedPrinterTile")[1]);
        expectOnly("NetworkPrinterAlert");
        EXPECT_EQ(find<TextView>("dialogTitle")->text(), tr("network_printer_label"));
        EXPECT_EQ(field("printerNameField")->text(), QStringLiteral("Kitchen"));
        EXPECT_EQ(field("printerIpField")->text(), QStringLiteral("10.0.0.7"));
        EXPECT_EQ(field("printerPortField")->text(), QStringLiteral("9101"));
        EXPECT_FALSE(receiptsChecked());
        QList<bool> checks;
        for (QCheckBox* c : findAll<QCheckBox>("categoryCheck")) checks << c->isChecked();
        EXPECT_EQ(checks, QList<bool>({false, true, false}));
        // Its own address and port are no clash; the other printer's are.
        type("printerPortField", QStringLiteral("9100"));
        tap("savePrinterButton");
        EXPECT_TRUE(waitUntil([&] { return problemShown() == tr("printer_already_saved_label"); }));
        type("printerPortField", QStringLiteral("9102"));
        type("printerNameField", QStringLiteral("Grill"));
        tap("receiptRow");
        tap("savePrinterButton");
        expectOnly("SavedPrintersAlert");
        ASSERT_EQ(stored().size(), 2u);
        EXPECT_EQ(texts(stored(), "printerName"), QStringList({"Counter", "Grill"}));
        EXPECT_EQ(texts(stored(), "printerPort"), QStringList({"9100", "9102"}));
        EXPECT_EQ(texts(stored(), "defaultFlag"), QStringList({"N", "Y"}));
        EXPECT_EQ(stored()[1]["categoryids"], Json::array({"G2"}));
        EXPECT_TRUE(waitUntil([&] { return common->defaultPrinter && printer_list::port(*common->defaultPrinter) == "9102"; }));

        // Remove: only that printer, though the other shares its address;
        // the counter printer takes the receipts again.
        tapWidget(findAll<QWidget>("savedPrinterTile")[1]);
        expectOnly("NetworkPrinterAlert");
        tap("removePrinterButton");
        expectOnly("SavedPrintersAlert");
        EXPECT_EQ(texts(stored(), "printerName"), QStringList({"Counter"}));
        EXPECT_EQ(texts(stored(), "defaultFlag"), QStringList({"Y"}));
        EXPECT_EQ(tiles(), QStringList({"Counter"}));
        tap("dialogClose");
    }
}

// Test Print sends a page to the address and port as typed, before the
// printer is saved; a printer that cannot be reached says so.
TEST_F(NetworkPrinterTest, TestPrintReachesThePrinter) {
    EscPosPrinterDouble printer;
    ASSERT_TRUE(printer.start());
    storeList(Json::array());
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        openNew();
        fill(QStringLiteral("Counter"), printer.host(), QString::number(printer.port()));
        const int before = int(printer.connections().size());
        tap("testPrintButton");
        ASSERT_TRUE(waitUntil([&] {
            return printer.connections().size() == before + 1 && printer.connections().last().isClosed();
        }));
        const QList<EscPosCommand> commands = EscPosReader::read(printer.connections().last().bytes);
        const QStringList names = EscPosReader::names(commands);
        EXPECT_TRUE(names.contains("GS v 0"));
        EXPECT_EQ(names.last(), QStringLiteral("GS V"));
        const QImage paper = EscPosReader::rasterImage(commands);
        EXPECT_GT(paper.height(), 40);
        EXPECT_TRUE(stored().empty()); // a test print stores nothing
        EXPECT_EQ(dialogs->count(), 1);

        // A refused connection: the failed toast names the printer and says
        // it refused; nothing stored.
        const QString where = printer.host() + " : " + QString::number(printer.port());
        widgets->clear();
        ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Refuse));
        tap("testPrintButton");
        EXPECT_TRUE(waitUntil([&] {
            return widgets->failedToasts().contains("Counter (" + where + ") / " + tr("printer_refused_label"));
        })) << widgets->okToasts.join("|").toStdString();
        ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Accept));
        // A printer that does not answer within the connect time: it cannot
        // be reached.
        widgets->clear();
        ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Silent));
        tap("testPrintButton");
        EXPECT_TRUE(waitUntil([&] {
            return widgets->failedToasts().contains("Counter (" + where + ") / " + tr("printer_not_reachable_label"));
        })) << widgets->okToasts.join("|").toStdString();
        EXPECT_TRUE(stored().empty());
        ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Accept));
        // A bad port is named before any connection.
        type("printerPortField", QStringLiteral("99999"));
        const int count = int(printer.connections().size());
        tap("testPrintButton");
        EXPECT_EQ(problemShown(), tr("printer_port_not_valid_label"));
        EXPECT_EQ(int(printer.connections().size()), count);
        tap("dialogClose");
    }
}

} // namespace
