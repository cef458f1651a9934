// The return screens as a cashier sees them, in English and in Arabic: the
// invoice number row, the lines with their ticks and quantities, the refund
// tabs, and the mobile pages; gallery images of each.

#include "support/test_support.h"
#include "sales_returns/returns_fixture.h"
#include "support/narrow_layout.h"

#include "common/components/common_input_field.h"
#include "common/controllers/language_controller.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"
#include "platform/barcode_listener.h"
#include "modules/sales/mobile_screens/mobile_return.h"
#include "modules/sales/screens/return_screen.h"
#include "modules/sales/screens/return_views.h"

#include <QApplication>
#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace returns_test;

class ReturnScreensTest : public SalesReturnsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SalesReturnsTest::SetUp();
        if (HasFatalFailure()) return;
        locale = QString::fromLatin1(GetParam());
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void TearDown() override {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SalesReturnsTest::TearDown();
    }
    bool arabic() const { return locale == QLatin1String("ar_SA"); }
    QString tr(const char* key) const { return trKey(QString::fromLatin1(key)); }

    static QStringList texts(QWidget* root, const QString& name) {
        QStringList out;
        for (QLabel* label : root->findChildren<QLabel*>(name))
            if (label->isVisibleTo(root)) out << label->text();
        return out;
    }
    static QList<QWidget*> shown(QWidget* root, const QString& name) {
        QList<QWidget*> out;
        for (QWidget* w : root->findChildren<QWidget*>(name))
            if (w->isVisibleTo(root)) out << w;
        return out;
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // The one shown widget of that name.
    static QWidget* one(QWidget* root, const QString& name) {
        const QList<QWidget*> found = shown(root, name);
        return found.size() == 1 ? found.first() : nullptr;
    }
    void saveGallery(QWidget* w, const QString& name) {
        // Views made since the last turn of the event loop show at its next turn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        const QString dir = galleryDir();
        EXPECT_TRUE(w->grab().save(dir + "/" + name + (arabic() ? "_ar" : "_en") + ".png"));
    }

    QString locale;
};

TEST_P(ReturnScreensTest, DesktopScreenListsTheInvoiceTicksALineAndSavesTheReturn) {
    common->isMobile = false;
    SalesReturnScreen screen;
    screen.resize(1366, 768);
    screen.show();
    EXPECT_EQ(screen.layoutDirection(), arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(texts(&screen, "returnHeading"),
              (QStringList{tr("item_name_label"), tr("unit_label"), tr("price_label"), tr("return_qty_label"),
                           tr("purchased_qty_label"), tr("returned_qty_label")}));
    // The headings run from the reading side: in Arabic the item name stands right.
    const QList<QLabel*> headings = screen.findChildren<QLabel*>("returnHeading");
    ASSERT_EQ(headings.size(), 6);
    EXPECT_EQ(headings[0]->mapTo(&screen, QPoint()).x() > headings[1]->mapTo(&screen, QPoint()).x(), arabic());
    EXPECT_EQ(texts(&screen, "returnNoData"), QStringList{tr("no_data_found_label")});
    EXPECT_TRUE(shown(&screen, "refundSave").isEmpty());

    // Get Details with no number loads nothing.
    click(one(&screen, "getDetailsButton"));
    EXPECT_TRUE(backend->requestsTo("pos/v1/erp/counter/order/details").isEmpty());

    auto* field = screen.findChild<InputText*>("returnInvoiceField");
    ASSERT_TRUE(field);
    QTest::keyClicks(field->lineEdit(), "ORD-5001");
    click(one(&screen, "getDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return texts(&screen, "returnLineName").size() == 2; }));
    EXPECT_EQ(texts(&screen, "returnLineName").value(0),
              arabic() ? QString::fromUtf8("كباب دجاج") : QStringLiteral("Chicken Kebab"));
    EXPECT_EQ(texts(&screen, "returnLineUnit").value(0), arabic() ? QString::fromUtf8("طبق") : QStringLiteral("Plate"));
    EXPECT_EQ(texts(&screen, "returnLinePrice"), (QStringList{"56.00", "12.00"}));
    EXPECT_EQ(texts(&screen, "returnLinePurchased"), (QStringList{"2", "1"}));
    for (QWidget* q : shown(&screen, "returnQuantity")) EXPECT_FALSE(q->isEnabled());

    // A tap ticks the line: quantity 1, the refund section shows the cash account.
    click(shown(&screen, "returnLine").value(0));
    ASSERT_TRUE(waitUntil([&] { return !shown(&screen, "refundSave").isEmpty(); }));
    auto* quantity = qobject_cast<QLineEdit*>(shown(&screen, "returnQuantity").value(0));
    ASSERT_TRUE(quantity);
    EXPECT_TRUE(quantity->isEnabled());
    EXPECT_EQ(quantity->text(), "1");
    EXPECT_EQ(texts(&screen, "accountName").value(0), arabic() ? QString::fromUtf8("مرتجعات نقدية") : "Cash refunds");
    const QStringList tabs = {qobject_cast<QPushButton*>(one(&screen, "cashTab"))->text(),
                              qobject_cast<QPushButton*>(one(&screen, "bankTab"))->text()};
    EXPECT_EQ(tabs, (QStringList{tr("cashC_label"), tr("bankC_label")}));
    // Only a leading run of digits with one point is kept.
    quantity->clear();
    QTest::keyClicks(quantity, "2x");
    EXPECT_EQ(quantity->text(), "2");
    EXPECT_EQ(lines()[0].returnQuantity, "2");
    QTest::keyClicks(qobject_cast<QPlainTextEdit*>(shown(&screen, "reasonField").value(0)), "Burnt");
    saveGallery(&screen, "return_desktop");

    click(shown(&screen, "refundSave").value(0));
    ASSERT_TRUE(waitUntil([&] { return prints->prints.size() == 1; }));
    const BJson body = BJson::parse(backend->requestsTo(kReturnPath).value(0).body.toStdString());
    EXPECT_EQ(body["reason"], "Burnt");
    EXPECT_EQ(body["items"][0]["returnQty"], "2");
    EXPECT_EQ(body["paymentMode"], "CSH");
    ASSERT_TRUE(waitUntil([&] { return texts(&screen, "returnNoData").size() == 1; }));
    EXPECT_TRUE(shown(&screen, "refundSave").isEmpty());
    EXPECT_EQ(feedback.lastAlert().text, tr("returned_successfully_label"));
    EXPECT_TRUE(field->text().isEmpty());

    // The next return on the same screen sends its own reason, not the last
    // one's with this one's typed after it.
    QTest::keyClicks(field->lineEdit(), "ORD-5001");
    click(one(&screen, "getDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return texts(&screen, "returnLineName").size() == 2; }));
    click(shown(&screen, "returnLine").value(1));
    ASSERT_TRUE(waitUntil([&] { return !shown(&screen, "refundSave").isEmpty(); }));
    auto* reason = qobject_cast<QPlainTextEdit*>(shown(&screen, "reasonField").value(0));
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->toPlainText().isEmpty());
    QTest::keyClicks(reason, "wrong item");
    click(shown(&screen, "refundSave").value(0));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kReturnPath).size() == 2; }));
    EXPECT_EQ(BJson::parse(backend->requestsTo(kReturnPath).value(1).body.toStdString())["reason"], "wrong item");
}

// A ticked line stands out in the theme's own shade, and its texts stay
// readable on it in both themes (a fixed pale blue held white texts on the
// dark theme).
TEST_P(ReturnScreensTest, ATickedLineIsReadableInBothThemes) {
    common->isMobile = false;
    // The theme goes back as it was, however the test ends.
    struct KeepMode {
        ThemeMode mode = AppTheme::instance().mode();
        ~KeepMode() { AppTheme::instance().setMode(mode); }
    } keep;
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        AppTheme::instance().setMode(mode);
        SalesReturnScreen screen;
        screen.resize(1366, 768);
        screen.show();
        loadOnlineInvoice();
        sales->update({"return-load"});
        sales->toggleReturnLine(0);
        ASSERT_TRUE(waitUntil([&] {
            const QList<QWidget*> rows = shown(&screen, "returnLine");
            return !rows.isEmpty() && rows.first()->property("selected").toBool();
        }));
        QWidget* row = shown(&screen, "returnLine").first();
        auto* name = qobject_cast<QLabel*>(row->findChild<QLabel*>("returnLineName"));
        ASSERT_TRUE(name);
        QCoreApplication::processEvents();
        // The shade beside the cells, against the colour the texts are drawn in.
        const QColor shade = row->grab().toImage().pixelColor(2, row->height() / 2);
        const QColor text = name->palette().color(QPalette::WindowText);
        EXPECT_GE(std::abs(shade.lightness() - text.lightness()), 100)
            << shade.name().toStdString() << " under " << text.name().toStdString();
    }
}

// The cards take the theme's card colour, lines and all, and the column
// headings read on their shade, desktop and phone, light and dark (the
// cards stayed white on the dark theme, under white headings on a pale
// shade).
TEST_P(ReturnScreensTest, CardsAndHeadingsFollowTheTheme) {
    struct KeepMode {
        ThemeMode mode = AppTheme::instance().mode();
        ~KeepMode() { AppTheme::instance().setMode(mode); }
    } keep;
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    // The greatest lightness step between the headings' shade and a dot of
    // their texts, on the page as drawn.
    const auto headingContrast = [](QWidget* page, const QImage& shot) {
        QWidget* headings = page->findChild<QWidget*>("returnHeadings");
        if (!headings) return -1;
        const QColor shade = shot.pixelColor(headings->mapTo(page, QPoint(12, headings->height() / 2)));
        int most = 0;
        for (QLabel* label : headings->findChildren<QLabel*>("returnHeading")) {
            const QRect r(label->mapTo(page, QPoint()), label->size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    most = std::max(most, std::abs(shot.pixelColor(x, y).lightness() - shade.lightness()));
        }
        return most;
    };
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        AppTheme::instance().setMode(mode);
        const QColor card = AppTheme::instance().current().card;
        {
            common->isMobile = false;
            SalesReturnScreen screen;
            screen.resize(1366, 768);
            screen.show();
            QCoreApplication::processEvents();
            const QImage shot = screen.grab().toImage();
            for (const char* name : {"returnLinesCard", "returnRefundCard"}) {
                SCOPED_TRACE(name);
                QWidget* box = one(&screen, name);
                ASSERT_TRUE(box);
                // Inside its padding, and low in the card, where the empty
                // list lies.
                for (const QPoint at : {QPoint(5, box->height() / 2), QPoint(box->width() / 2, box->height() - 20)}) {
                    const QColor seen = shot.pixelColor(box->mapTo(&screen, at));
                    EXPECT_TRUE(near(seen, card)) << seen.name().toStdString() << " for " << card.name().toStdString();
                }
            }
            EXPECT_GE(headingContrast(&screen, shot), 120);
        }
        {
            MobileReturn page;
            page.resize(400, 800);
            page.show();
            QCoreApplication::processEvents();
            const QImage shot = page.grab().toImage();
            QWidget* panel = one(&page, "returnPanel");
            ASSERT_TRUE(panel);
            const QColor seen = shot.pixelColor(panel->mapTo(&page, QPoint(panel->width() / 2, panel->height() - 80)));
            EXPECT_TRUE(near(seen, card)) << seen.name().toStdString() << " for " << card.name().toStdString();
            EXPECT_GE(headingContrast(&page, shot), 120);
        }
    }
}

TEST_P(ReturnScreensTest, DesktopCancelOnEitherTabEmptiesTheListAndAScanLoadsTheInvoice) {
    common->isMobile = false;
    SalesReturnScreen screen;
    screen.resize(1366, 768);
    screen.show();
    for (const char* tab : {"cashTab", "bankTab"}) {
        SCOPED_TRACE(tab);
        loadOnlineInvoice();
        sales->update({"return-load"});
        sales->toggleReturnLine(1);
        ASSERT_TRUE(waitUntil([&] { return !shown(&screen, "refundCancel").isEmpty(); }));
        click(one(&screen, tab));
        QWidget* cancel = nullptr;
        for (QWidget* w : shown(&screen, "refundCancel"))
            if (w->isVisible()) cancel = w;
        click(cancel);
        ASSERT_TRUE(waitUntil([&] { return texts(&screen, "returnNoData").size() == 1; }));
        EXPECT_TRUE(shown(&screen, "refundCancel").isEmpty());
        EXPECT_FALSE(sales->returnLinesSelected);
    }
    // The keyboard-wedge scanner types the number and Enter within 100 ms:
    // the listener's clock stands still, as a loaded machine may hand the
    // keys over more slowly than the scanner sent them.
    backend->clearLog();
    screen.scanner()->setClock([] { return qint64(1000); });
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    for (char key : std::string("ORD-5001")) QTest::keyClick(screen.windowHandle(), key);
    EXPECT_EQ(screen.scanner()->buffer(), "ORD-5001");
    QTest::keyClick(screen.windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(screen.scanner()->buffer().isEmpty());
    EXPECT_EQ(sales->detailsAsked, QStringList{"ORD-5001 return"});
}

TEST_P(ReturnScreensTest, MobilePagesReturnAnInvoiceFoundOffline) {
    storeOfflineInvoice();
    common->isOnline = false;
    MobileReturn page;
    page.resize(400, 800);
    page.show();
    EXPECT_EQ(page.layoutDirection(), arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    // The app bar stands on the phone pages' blue backdrop, as on sales.
    {
        QWidget* bar = page.findChild<QWidget*>("appBarMain");
        ASSERT_TRUE(bar);
        QCoreApplication::processEvents();
        const QImage shot = page.grab().toImage();
        const QPoint inBar = bar->mapTo(&page, QPoint(bar->width() / 2, 3));
        EXPECT_EQ(shot.pixelColor(inBar).rgb(), AppTheme::instance().current().splash.rgb());
    }
    auto* field = page.findChild<InputText*>("returnInvoiceField");
    ASSERT_TRUE(field);

    // Offline an unknown number lists nothing.
    QTest::keyClicks(field->lineEdit(), "404");
    click(one(&page, "getDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return texts(&page, "returnNoData").size() == 1; }));

    field->setText(kOfflineInvoice);
    click(one(&page, "getDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return texts(&page, "returnLineName").size() == 2; }));
    EXPECT_EQ(texts(&page, "returnLinePrice"), (QStringList{"34.50", "23.00"}));
    click(shown(&page, "returnLine").value(0));
    ASSERT_TRUE(waitUntil([&] { return sales->returnLinesSelected; }));
    // The scanner tile opens the camera view in its framed dialog; Back
    // closes it and nothing is loaded.
    {
        auto* toasts = new ToastHost(&page);
        auto* dialogs = new DialogHost(&page);
        WidgetFeedback framed(&page, toasts, dialogs);
        Feedback::setInstance(&framed);
        click(one(&page, "returnScannerTile"));
        QWidget* dialog = dialogs->topContent();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->findChild<CameraScannerView*>());
        auto* back = dialog->findChild<SecondaryButton*>("scannerBack");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->label()->text(), tr("back_label"));
        saveGallery(&page, "return_mobile_scanner");
        click(back);
        ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(); }));
        Feedback::setInstance(&feedback);
        delete dialogs;
        delete toasts;
    }
    saveGallery(&page, "return_mobile_lines");
    EXPECT_EQ(narrowLayoutFaults(&page), QStringList());

    ASSERT_TRUE(waitUntil([&] { return one(&page, "returnProceed"); }));
    click(one(&page, "returnProceed"));
    ASSERT_EQ(page.pageIndex(), 1) << failedToasts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shown(&page, "refundSave").isEmpty(); }));
    saveGallery(&page, "return_mobile_refund");
    EXPECT_EQ(narrowLayoutFaults(&page), QStringList());
    click(one(&page, "bankTab"));
    QWidget* save = nullptr;
    for (QWidget* w : shown(&page, "refundSave"))
        if (w->isVisible()) save = w;
    click(save);
    // The page closes at once; the save goes on behind it.
    EXPECT_EQ(page.pageIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return storedReturns().size() == 1; }));
    EXPECT_EQ(storedReturns()[0].paymentMode, "BNK");
    EXPECT_EQ(storedReturns()[0].items->first().returnQty, "1");
    ASSERT_TRUE(waitUntil([&] { return texts(&page, "returnNoData").size() == 1; }));
}

// Goods sold by weight: the cashier reaches for the quantity box of an
// unticked line and types the weight. The tap ticks the line and leaves the
// caret in its box, and the typed weight, not a whole unit, is refunded.
TEST_P(ReturnScreensTest, AWeightTypedIntoAnUntickedLineIsWhatIsRefunded) {
    OrderInitResponseModel o;
    o.orderId = o.displayOrderId = o.offlineDisplayId = kOfflineInvoice;
    o.isOnlineOrder = false;
    o.paymentStatus = QStringLiteral("P");
    o.addDate = QStringLiteral("2024-05-12 12:00:00");
    o.orderItemList = QList<OrderItems>{storedLine(QStringLiteral("30"), QStringLiteral("8.00"), QStringLiteral("1.25")),
                                        storedLine(QStringLiteral("31"), QStringLiteral("11.50"), QStringLiteral("3"))};
    runTask(runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser))->add(o));
    common->isOnline = false;
    common->isMobile = false;
    SalesReturnScreen screen;
    screen.resize(1366, 768);
    screen.show();
    QApplication::setActiveWindow(&screen);
    auto* field = screen.findChild<InputText*>("returnInvoiceField");
    ASSERT_TRUE(field);
    field->setText(kOfflineInvoice);
    click(one(&screen, "getDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return texts(&screen, "returnLineName").size() == 2; }));

    const auto box = [&](int row) { return qobject_cast<QLineEdit*>(shown(&screen, "returnQuantity").value(row)); };
    // Each line is ticked through its quantity box, then its quantity typed.
    const struct {
        int row;
        const char* typed;
        const char* kept;
    } cases[] = {{0, "0.5", "0.5"}, {1, "2", "2"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(box(c.row));
        EXPECT_FALSE(box(c.row)->isEnabled());
        click(box(c.row));
        ASSERT_TRUE(waitUntil([&] { return box(c.row) && box(c.row)->isEnabled() && box(c.row)->hasFocus(); }))
            << c.typed;
        EXPECT_TRUE(lines()[c.row].isSelected.value_or(false));
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(box(c.row)->text(), c.kept);
        EXPECT_EQ(lines()[c.row].returnQuantity, c.kept);
    }
    // A tap on the row itself still ticks a whole unit.
    const auto row = [&](int i) {
        return waitUntil([&] { return shown(&screen, "returnLine").size() == 2; }) ? shown(&screen, "returnLine").value(i)
                                                                                  : nullptr;
    };
    click(row(1));
    ASSERT_FALSE(lines()[1].isSelected.value_or(false));
    click(row(1));
    EXPECT_EQ(lines()[1].returnQuantity, "1");
    ASSERT_TRUE(waitUntil([&] { return box(1) && box(1)->text() == "1"; }));
    EXPECT_FALSE(box(1)->hasFocus());

    click(shown(&screen, "refundSave").value(0));
    ASSERT_TRUE(waitUntil([&] { return storedReturns().size() == 1; })) << failedToasts().join(" | ").toStdString();
    const ReturnRequestModel sent = storedReturns()[0];
    ASSERT_EQ(sent.items->size(), 2);
    EXPECT_EQ(sent.items->at(0).returnQty, "0.5");
    EXPECT_EQ(sent.items->at(1).returnQty, "1");
    // Half a kilo at 8.00 and one at 11.50.
    EXPECT_DOUBLE_EQ(sent.totalPayableAmt.value_or(0.0), 15.50);
}

TEST_P(ReturnScreensTest, MobileContinueAndSaveStopAtTheirChecks) {
    storeOfflineInvoice();
    common->isOnline = false;
    MobileReturn page;
    page.resize(400, 800);
    page.show();
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    sales->update({"return-load"});
    sales->toggleReturnLine(0);
    lines()[0].returnQuantity = QString();
    ASSERT_TRUE(waitUntil([&] { return one(&page, "returnProceed"); }));
    click(one(&page, "returnProceed"));
    EXPECT_EQ(page.pageIndex(), 0);
    EXPECT_EQ(failedToasts(), QStringList{tr("please_select_item_to_return_label")});

    // The return period holds on the mobile page too.
    feedback.clear();
    lines()[0].returnQuantity = "1";
    sales->orderResponse.data->addDate = "2024-05-01 10:00:00";
    click(one(&page, "returnProceed"));
    ASSERT_EQ(page.pageIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return !shown(&page, "refundSave").isEmpty(); }));
    click(shown(&page, "refundSave").value(0));
    EXPECT_EQ(failedToasts(), QStringList{tr("date_exceeded_label")});
    EXPECT_EQ(page.pageIndex(), 1);
    EXPECT_TRUE(storedReturns().empty());
}

// The menu switches the language over the mobile return page: the page is
// built again in the other language, on the page the cashier was on, and the
// invoice's lines stay listed.
TEST_P(ReturnScreensTest, MobilePagesFollowALanguageSwitch) {
    storeOfflineInvoice();
    common->isOnline = false;
    auto* language = Registry::instance().put<LanguageController>(new LanguageController());
    const QString before = appLocale();
    const auto switchOver = [&] { runTask(arabic() ? language->updateToEnglish() : language->updateToArabic()); };
    const auto switchBack = [&] { runTask(arabic() ? language->updateToArabic() : language->updateToEnglish()); };
    // The language of the run, as the controller's start read the stored one.
    switchBack();
    MobileReturn page;
    page.resize(400, 800);
    page.show();
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    sales->update({"return-load"});
    ASSERT_TRUE(waitUntil([&] { return texts(&page, "returnLineName").size() == 2; }));
    const auto hint = [&] {
        QCoreApplication::processEvents();
        for (InputText* field : page.findChildren<InputText*>("returnInvoiceField"))
            if (field->isVisibleTo(&page)) return field->hint();
        return QStringLiteral("<none>");
    };
    const auto buttonText = [&](const char* name) {
        QCoreApplication::processEvents();
        auto* button = qobject_cast<PrimaryButton*>(shown(&page, QString::fromLatin1(name)).value(0));
        return button ? button->label()->text() : QStringLiteral("<none>");
    };
    const QString hintBefore = hint();
    const QString proceedBefore = buttonText("returnProceed");
    EXPECT_EQ(hintBefore, tr("invoice_no_label"));

    switchOver();
    EXPECT_EQ(hint(), tr("invoice_no_label"));
    EXPECT_NE(hint(), hintBefore);
    EXPECT_NE(buttonText("returnProceed"), proceedBefore);
    EXPECT_EQ(buttonText("returnProceed"), tr("proceed_label"));
    EXPECT_EQ(texts(&page, "returnLineName").size(), 2);
    EXPECT_EQ(page.layoutDirection(), arabic() ? Qt::LeftToRight : Qt::RightToLeft);

    // On the refund page the switch keeps the cashier there.
    sales->toggleReturnLine(0);
    ASSERT_TRUE(waitUntil([&] { return one(&page, "returnProceed"); }));
    click(one(&page, "returnProceed"));
    ASSERT_EQ(page.pageIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return !shown(&page, "refundSave").isEmpty(); }));
    const QString saveBefore = tr("save_label");
    switchBack();
    EXPECT_EQ(page.pageIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return !shown(&page, "refundSave").isEmpty(); }));
    EXPECT_EQ(buttonText("refundSave"), tr("save_label"));
    EXPECT_NE(tr("save_label"), saveBefore);
    page.showLines();
    EXPECT_EQ(hint(), hintBefore);
    EXPECT_EQ(texts(&page, "returnLineName").size(), 2);

    setAppLocale(before);
    Translator::instance().setLocale(locale);
    QApplication::setLayoutDirection(arabic() ? Qt::RightToLeft : Qt::LeftToRight);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReturnScreensTest, ::testing::Values("en_EN", "ar_SA"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

} // namespace
