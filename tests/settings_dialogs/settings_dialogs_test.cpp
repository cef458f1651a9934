#include "settings_dialogs/settings_fixture.h"

#include "common/components/common_drop_down_tile.h"
#include "common/components/common_input_field.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/printer_setup_alerts.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "support/narrow_layout.h"

#include <QCheckBox>
#include <QScrollArea>

namespace {

class SettingsDialogsTest : public SettingsTest {
protected:
    // The dialog of that name is the only one open.
    void expectOnly(const char* name) {
        ASSERT_TRUE(waitForDialog(QString::fromLatin1(name))) << "expected " << name;
    }
    void expectNone() { ASSERT_TRUE(waitUntil([&] { return dialogs->count() == 0; })); }
    void openSaved() {
        runTask(savedPrintersAlert());
        expectOnly("SavedPrintersAlert");
    }
    QList<QWidget*> visible(const QString& name) { return findAll<QWidget>(name); }
    QStringList labelsOf(const QString& name) {
        QStringList out;
        for (QWidget* w : visible(name))
            if (auto* t = w->findChild<TextView*>(QStringLiteral("tileLabel"))) out << t->text();
        return out;
    }
    QStringList categoryNames() {
        QStringList out;
        for (TextView* t : findAll<TextView>(QStringLiteral("categoryName"))) out << t->text();
        return out;
    }
    QList<bool> categoryChecks() {
        QList<bool> out;
        for (QCheckBox* c : findAll<QCheckBox>(QStringLiteral("categoryCheck"))) out << c->isChecked();
        return out;
    }
    // Opens the detail dialog of the saved printer at index from the saved-printers dialog.
    void openDetailOf(int index) {
        openSaved();
        auto tiles = visible(QStringLiteral("savedPrinterTile"));
        ASSERT_GT(tiles.size(), index);
        tapWidget(tiles[index]);
        expectOnly("SavedPrinterDetails");
    }
    void showAndSave(const QString& name) {
        ASSERT_TRUE(dialogs->count() == 1);
        saveGallery(name);
    }
};

// The sizes by layout and window width, at the bounds where they change.
TEST_F(SettingsDialogsTest, DialogSizesFollowTheLayoutAndTheWindowWidth) {
    using namespace settings_dialogs;
    struct Case {
        QSize window;
        bool mobile;
        QSizeF settings, detail;
    };
    const std::vector<Case> cases = {
        {{1501, 900}, false, {600.4, 600.4}, {975.65, 750.5}},
        {{1500, 900}, false, {900, 825}, {900, 882}},
        {{1366, 768}, false, {819.6, 751.3}, {819.6, 752.64}},
        {{400, 800}, true, {360, 480}, {360, 629}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        const QSizeF s = settingsDialogSize(c.window, c.mobile);
        const QSizeF d = printerDetailSize(c.window, c.mobile);
        EXPECT_NEAR(s.width(), c.settings.width(), 1e-9);
        EXPECT_NEAR(s.height(), c.settings.height(), 1e-9);
        EXPECT_NEAR(d.width(), c.detail.width(), 1e-9);
        EXPECT_NEAR(d.height(), c.detail.height(), 1e-9);
    }
    // The dialog shown takes the size of the window in force.
    setWindow(QSize(1501, 900));
    homeSettingsAlert();
    QWidget* frame = page()->findChild<QWidget*>(QStringLiteral("HomeSettingsAlert"))->parentWidget();
    EXPECT_EQ(frame->size(), QSize(600, 600));
}

// Printer and Change Password always; Customer Screen only with the display
// on and exactly two displays. A tap outside keeps the dialog; the close icon
// closes it.
TEST_F(SettingsDialogsTest, SettingsTilesAndTheirDoors) {
    struct Case {
        bool enabled;
        QStringList displays;
        QStringList tiles;
    };
    const QStringList two = {tr("printer_label"), tr("change_password_label")};
    const std::vector<Case> cases = {
        {false, {"A", "B"}, two},
        {true, {"A"}, two},
        {true, {"A", "B", "C"}, two},
        {true, {"A", "B"}, two + QStringList{tr("customer_screen_label")}},
    };
    for (const Case& c : cases) {
        auth->isPresentationEnabled = c.enabled;
        auth->displays = c.displays;
        homeSettingsAlert();
        EXPECT_EQ(labelsOf("printerTile") + labelsOf("passwordTile") + labelsOf("customerScreenTile"), c.tiles);
        tapOutside();
        EXPECT_EQ(dialogs->count(), 1);
        tap("dialogClose");
        expectNone();
    }
    // The customer screen tile closes the dialog and opens the display's own.
    homeSettingsAlert();
    tap("customerScreenTile");
    expectOnly("CustomerSettings");
    tap("gradientClose");
    expectNone();
    homeSettingsAlert();
    tap("passwordTile");
    expectOnly("ChangePasswordAlert");
    tap("backButton");
    expectOnly("HomeSettingsAlert");
    tap("printerTile");
    expectOnly("SavedPrintersAlert");
}

// In Arabic the title bar and the tiles run right to left.
TEST_F(SettingsDialogsTest, SettingsDialogMirrorsInArabic) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        const bool rtl = QString::fromLatin1(locale) == "ar_SA";
        homeSettingsAlert();
        EXPECT_EQ(find<TextView>("dialogTitle")->text(), tr("settings_label"));
        const int icon = centreX(find("dialogIcon")), title = centreX(find("dialogTitle")), close = centreX(find("dialogClose"));
        EXPECT_EQ(icon > title, rtl);
        EXPECT_EQ(close < title, rtl);
        EXPECT_EQ(centreX(find("printerTile")) > centreX(find("passwordTile")), rtl);
        saveGallery(rtl ? "settings_ar" : "settings_en");
        tap("dialogClose");
    }
}

// The moves between the printer dialogs, as a cashier makes them.
TEST_F(SettingsDialogsTest, MovesBetweenThePrinterDialogs) {
    storeList(Json::array({record("Front", "Y", "N", Json::array({"G2"}))}));
    systemPrinters = QStringList({"Front", "Kitchen"});
    openSaved();
    tap("backButton");
    expectOnly("HomeSettingsAlert");
    tap("printerTile");
    expectOnly("SavedPrintersAlert");
    tap("dialogClose");
    expectNone();

    // Add: discovery, then its dialog; Back empties it and reopens the list.
    openSaved();
    tap("addPrinterTile");
    expectOnly("ScanPrinterAlert");
    EXPECT_EQ(home->discoveredPrinters.size(), 2);
    tap("backButton");
    expectOnly("SavedPrintersAlert");
    EXPECT_TRUE(home->discoveredPrinters.isEmpty());
    tap("addPrinterTile");
    expectOnly("ScanPrinterAlert");
    tapOutside();
    EXPECT_EQ(dialogs->count(), 1);
    tap("dialogClose");
    expectNone();

    // A printer tile: its categories are loaded before its dialog opens.
    openDetailOf(0);
    EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/list-company-inventory-item-group").size(), 1);
    EXPECT_EQ(categoryChecks(), QList<bool>({false, true, false}));
    tapOutside();
    EXPECT_EQ(dialogs->count(), 1);
    tap("backButton");
    expectOnly("SavedPrintersAlert");
    tapWidget(visible("savedPrinterTile")[0]);
    expectOnly("SavedPrinterDetails");
    tap("dialogClose");
    expectNone();
    openDetailOf(0);
    tap("saveButton");
    expectNone();
    EXPECT_EQ(stored()[0]["categoryids"], Json::array({"G2"}));
    openDetailOf(0);
    tap("removePrinterButton");
    expectOnly("SavedPrintersAlert");
    EXPECT_EQ(stored(), Json::array());
    EXPECT_TRUE(visible("savedPrinterTile").isEmpty());
}

// Discovery rows: a stored printer shows a check, the others Add; Add stores
// at once, the first of an empty list as the default, whose tile then
// carries the badge. No printer, or a failed listing: "No printer available".
TEST_F(SettingsDialogsTest, DiscoveryDialogAddsPrinters) {
    systemPrinters = QStringList();
    openSaved();
    tap("addPrinterTile");
    expectOnly("ScanPrinterAlert");
    EXPECT_EQ(find<TextView>("noPrinterAvailable")->text(), tr("no_printer_available_label"));
    tap("backButton");
    systemPrinters = std::nullopt;
    expectOnly("SavedPrintersAlert");
    tap("addPrinterTile");
    expectOnly("ScanPrinterAlert");
    EXPECT_TRUE(find("noPrinterAvailable"));
    tap("backButton");
    expectOnly("SavedPrintersAlert");
    tap("dialogClose");
    expectNone();

    systemPrinters = QStringList({"Kitchen", "Office PDF", "Kitchen", "Bar"});
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        storeList(Json::array());
        openSaved();
        tap("addPrinterTile");
        expectOnly("ScanPrinterAlert");
        QStringList names;
        for (TextView* t : findAll<TextView>("discoveredName")) names << t->text();
        EXPECT_EQ(names, QStringList({"Kitchen", "Office PDF", "Bar"}));
        EXPECT_EQ(findAll<InputText>("discoveredField")[1]->hint(), QStringLiteral("Office PDF"));
        EXPECT_EQ(visible("addPrinterButton").size(), 3);
        tapWidget(visible("addPrinterButton")[1]);
        ASSERT_TRUE(waitUntil([&] { return stored().size() == 1; }));
        tapWidget(visible("addPrinterButton")[1]); // now Bar
        ASSERT_TRUE(waitUntil([&] { return stored().size() == 2; }));
        EXPECT_EQ(texts(stored(), "printerName"), QStringList({"Office PDF", "Bar"}));
        EXPECT_EQ(texts(stored(), "defaultFlag"), QStringList({"Y", "N"}));
        EXPECT_EQ(texts(stored(), "printerType"), QStringList({"WMP", "WMP"}));
        EXPECT_EQ(visible("addedCheck").size(), 2);
        EXPECT_EQ(visible("addPrinterButton").size(), 1);
        // The Add button sits at the end of its row.
        QWidget* row = visible("discoveredRow")[0];
        EXPECT_EQ(centreX(visible("addPrinterButton")[0]) > centreX(row), QString::fromLatin1(locale) == "en_EN");
        saveGallery(QString::fromLatin1(locale) == "en_EN" ? "printer_scan_en" : "printer_scan_ar");
        tap("backButton");
        expectOnly("SavedPrintersAlert");
        QStringList tiles = labelsOf("savedPrinterTile");
        EXPECT_EQ(tiles, QStringList({"Office PDF", "Bar"}));
        auto badges = visible("defaultBadge");
        ASSERT_EQ(badges.size(), 1);
        EXPECT_EQ(badges[0]->parentWidget(), visible("savedPrinterTile")[0]);
        saveGallery(QString::fromLatin1(locale) == "en_EN" ? "printers_saved_en" : "printers_saved_ar");
        tap("dialogClose");
        expectNone();
    }
}

// The detail dialog: the default, the paper size stored when chosen and kept
// after Back, categories by layout, the barcode flag and SAVE.
TEST_F(SettingsDialogsTest, DetailDialogStoresWhatItShould) {
    storeList(Json::array({record("Front", "Y", "N", Json::array({"G1"})), record("Back", "N", "Y", Json::array(), "240")}));
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        const bool arabic = QString::fromLatin1(locale) == "ar_SA";
        useLanguage(locale);
        openDetailOf(1);
        EXPECT_EQ(home->paperWidthName, QStringLiteral("58 mm"));
        EXPECT_TRUE(find<QCheckBox>("barcodeCheck")->isChecked());
        EXPECT_EQ(find<TextView>("barcodeName")->text(), QStringLiteral("Barcode label print"));
        EXPECT_EQ(categoryNames(), arabic ? QStringList({QStringLiteral("المشويات"), QStringLiteral("المشروبات"), "Desserts"})
                                          : QStringList({"Grills", "Drinks", "Desserts"}));
        EXPECT_EQ(categoryChecks(), QList<bool>({false, false, false}));
        // The name stands before its checkbox in the reading direction.
        EXPECT_EQ(centreX(findAll<QWidget>("categoryName")[0]) > centreX(findAll<QWidget>("categoryCheck")[0]), arabic);
        saveGallery(arabic ? "printer_detail_ar" : "printer_detail_en");

        // Paper size: stored at once, kept after Back.
        find<DropDownTile>("paperSizeDropDown")->choose(QStringLiteral("72 mm"));
        EXPECT_EQ(stored()[1]["paperWidth"], "340");
        EXPECT_EQ(find<DropDownTile>("paperSizeDropDown")->hintView()->text(), QStringLiteral("72 mm"));
        // Categories and barcode are stored by SAVE only.
        tapWidget(findAll<QWidget>("categoryRow")[2]);
        tapWidget(findAll<QWidget>("categoryCheck")[0]);
        EXPECT_EQ(categoryChecks(), QList<bool>({true, false, true}));
        tapWidget(find("barcodeCheck"));
        EXPECT_FALSE(find<QCheckBox>("barcodeCheck")->isChecked());
        tap("backButton");
        expectOnly("SavedPrintersAlert");
        EXPECT_EQ(stored()[1]["paperWidth"], "340");
        EXPECT_EQ(stored()[1]["categoryids"], Json::array());
        EXPECT_EQ(texts(stored(), "isBarcodePrinter"), QStringList({"N", "Y"}));
        tap("dialogClose");

        // Again, then SAVE.
        openDetailOf(1);
        EXPECT_EQ(home->paperWidthName, QStringLiteral("72 mm"));
        tapWidget(findAll<QWidget>("categoryRow")[1]);
        tapWidget(find("barcodeRow"));
        tap("saveButton");
        expectNone();
        ASSERT_TRUE(waitUntil([&] { return stored()[1]["categoryids"] == Json::array({"G2"}); }));
        EXPECT_EQ(texts(stored(), "isBarcodePrinter"), QStringList({"N", "N"}));

        // Set as Default stores the flags and says so; the dialog stays.
        widgets->clear();
        openDetailOf(1);
        tap("setDefaultButton");
        ASSERT_TRUE(waitUntil([&] { return texts(stored(), "defaultFlag") == QStringList({"N", "Y"}); }));
        EXPECT_EQ(dialogs->count(), 1);
        EXPECT_TRUE(waitUntil([&] { return widgets->snacks.contains(tr("set_as_default_updated_message_label")); }));
        tap("backButton");
        expectOnly("SavedPrintersAlert");
        EXPECT_EQ(visible("defaultBadge")[0]->parentWidget(), visible("savedPrinterTile")[1]);
        tap("dialogClose");
        // Back to the start for the other language.
        storeList(Json::array({record("Front", "Y", "N", Json::array({"G1"})), record("Back", "N", "Y", Json::array(), "240")}));
    }
}

// A failed category request shows the failure; SAVE keeps the printer's
// stored categories.
TEST_F(SettingsDialogsTest, FailedCategoriesAreShownAndKept) {
    storeList(Json::array({record("Front", "Y", "N", Json::array({"G1", "G3"}))}));
    for (const char* failure : {"500", "badGroup"}) {
        SCOPED_TRACE(failure);
        backend->state()["itemGroupFailure"] = failure;
        openDetailOf(0);
        EXPECT_EQ(find<TextView>("categoryFailed")->text(), tr("failed_label"));
        EXPECT_TRUE(findAll<QWidget>("categoryRow").isEmpty());
        tapWidget(find("barcodeRow"));
        tap("saveButton");
        expectNone();
        ASSERT_TRUE(waitUntil([&] { return printer_list::text(stored()[0], "isBarcodePrinter") == "Y"; }));
        EXPECT_EQ(stored()[0]["categoryids"], Json::array({"G1", "G3"}));
        storeList(Json::array({record("Front", "Y", "N", Json::array({"G1", "G3"}))}));
    }
}

// The pictures for people, at the widths the cashiers use.
TEST_F(SettingsDialogsTest, GalleryAtOtherWidths) {
    storeList(Json::array({record("Front", "Y", "N", Json::array({"G1"})), record("Back", "N")}));
    systemPrinters = QStringList({"Front", "Kitchen", "Bar"});
    struct Size {
        const char* name;
        QSize window;
        bool mobile;
    };
    for (const Size& s : {Size{"1920", {1920, 1080}, false}, Size{"mobile", {400, 800}, true}}) {
        phone = s.mobile;
        common->isMobile = s.mobile;
        setWindow(s.window);
        for (const char* lang : {"en", "ar"}) {
            useLanguage(QString::fromLatin1(lang) == "en" ? "en_EN" : "ar_SA");
            const QString suffix = QStringLiteral("_%1_%2").arg(QString::fromLatin1(s.name), QString::fromLatin1(lang));
            homeSettingsAlert();
            showAndSave("settings" + suffix);
            tap("printerTile");
            expectOnly("SavedPrintersAlert");
            showAndSave("printers_saved" + suffix);
            tap("addPrinterTile");
            expectOnly("ScanPrinterAlert");
            showAndSave("printer_scan" + suffix);
            tap("backButton");
            expectOnly("SavedPrintersAlert");
            tapWidget(visible("savedPrinterTile")[0]);
            expectOnly("SavedPrinterDetails");
            showAndSave("printer_detail" + suffix);
            tap("dialogClose");
            expectNone();
        }
    }
}

// At a phone's width every printer set-up dialog (settings, saved printers,
// discovery, a new network printer, a saved one's edit, a system printer's
// detail) lies wholly inside the window, each control whole: opened there, and
// opened on a wide window then made narrow.
TEST_F(SettingsDialogsTest, PrinterDialogsFitAPhoneWindowAndFollowASwitch) {
    Json network = record("Kitchen", "N");
    network["printerType"] = "NP";
    network["printerIp"] = "127.0.0.1";
    network["printerPort"] = "9100";
    storeList(Json::array({record("Front", "Y", "N", Json::array({"G1"})), network}));
    systemPrinters = QStringList({"Front", "Kitchen", "Bar Printer of the Back Room"});
    struct Door {
        const char* dialog;
        std::function<void()> open;
    };
    const std::vector<Door> doors = {
        {"HomeSettingsAlert", [] { homeSettingsAlert(); }},
        {"SavedPrintersAlert", [] {}},
        {"ScanPrinterAlert", [this] { tap("addPrinterTile"); }},
        {"NetworkPrinterAlert", [this] { tap("addNetworkPrinterTile"); }},
        {"NetworkPrinterAlert", [this] { tapWidget(visible("savedPrinterTile")[1]); }},
        {"SavedPrinterDetails", [this] { tapWidget(visible("savedPrinterTile")[0]); }},
    };
    const auto useWidth = [this](QSize size) {
        phone = CommonController::isMobileSize(size);
        common->isMobile = phone;
        setWindow(size);
        flush();
    };
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        for (const bool switched : {false, true}) {
            for (const Door& door : doors) {
                SCOPED_TRACE(std::string(locale) + " " + door.dialog + (switched ? " opened wide" : " opened narrow"));
                useWidth(switched ? QSize(1366, 768) : QSize(400, 800));
                if (std::string_view(door.dialog) != "HomeSettingsAlert") openSaved();
                door.open();
                expectOnly(door.dialog);
                if (switched) useWidth(QSize(400, 800));
                EXPECT_EQ(narrowLayoutFaults(&window), QStringList());
                EXPECT_EQ(unreachableControls(&window), QStringList());
                // Wide again: the dialog takes its desktop size back.
                if (switched) {
                    useWidth(QSize(1366, 768));
                    const int width = page()->width();
                    EXPECT_TRUE(width == qRound(settings_dialogs::currentSettingsDialogSize().width()) ||
                                width == qRound(settings_dialogs::currentPrinterDetailSize().width()))
                        << width;
                }
                while (dialogs->closeTop()) {
                }
                flush();
            }
        }
    }
}

// Removing the default printer, with no other default stored, makes the first
// printer that remains the default: the reopened list shows its badge.
TEST_F(SettingsDialogsTest, RemovingTheDefaultMovesTheBadge) {
    storeList(Json::array({record("Front", "N"), record("Back", "Y"), record("Bar", "N")}));
    openDetailOf(1);
    tap("removePrinterButton");
    expectOnly("SavedPrintersAlert");
    EXPECT_EQ(labelsOf("savedPrinterTile"), QStringList({"Front", "Bar"}));
    EXPECT_EQ(texts(stored(), "defaultFlag"), QStringList({"Y", "N"}));
    auto badges = visible("defaultBadge");
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges[0]->parentWidget(), visible("savedPrinterTile")[0]);
    // Badge in the top corner at the end of the reading direction.
    EXPECT_GT(badges[0]->x(), visible("savedPrinterTile")[0]->width() / 2);
}

} // namespace
