/*
 * Tests the receive-cash form as it is shown, in its mobile and its desktop layout, in Arabic and
 * English. The tests set a window size, build the page on till A, wait for its terminal list,
 * choose counter 2, and then read texts and geometry from the widgets. Changes to the controller
 * can rebuild parts of a page, so flushRebuilds comes before the widgets are looked up. The window
 * size is shared state and is reset after each test.
 */
#include "support/test_support.h"
#include "cash_fixture.h"

#include "common/components/common_drop_down_tile.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/payment/components/payment_currency_view.h"
#include "modules/receivecash/views/receive_cash_popup.h"
#include "modules/receivecash/views/receivecash_screen.h"
#include "modules/receivecash/views/receivecash_ui_mobile.h"
#include "support/narrow_layout.h"
#include "support/typing.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
using Json = TestBackend::Json;
constexpr const char* kTransferRoute = "api/auth/erp/inventory/pos/cash-transfer";

// Lets rebuilt regions go: the content they replaced is deleted later.
void flushRebuilds() {
    QCoreApplication::processEvents();
    // processEvents does not carry out deleteLater when no event loop is running, so the deletions
    // are sent explicitly. Without this, findChild could still return a widget that has been
    // replaced. It comes second because the rebuild itself may be what posts them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


// Texts on screen that are translation keys rather than their translations.
QStringList rawKeysShown(QWidget* screen) {
    // The English table serves as the list of keys for both languages. Hidden widgets are passed
    // over, and a field is judged by its placeholder, not by what was typed into it.
    const auto keys = Languages::keys().value(QStringLiteral("en_EN"));
    QStringList raw;
    for (TextView* text : screen->findChildren<TextView*>())
        if (text->isVisibleTo(screen) && keys.contains(text->text())) raw << text->text();
    for (QLineEdit* field : screen->findChildren<QLineEdit*>())
        if (field->isVisibleTo(screen) && keys.contains(field->placeholderText())) raw << field->placeholderText();
    return raw;
}

QString shownText(QWidget* screen, const char* name) {
    auto* text = screen->findChild<TextView*>(QString::fromLatin1(name));
    // A missing widget gives "(none)", so the comparison fails with a readable text instead of a
    // null pointer being followed.
    return text ? text->text() : QStringLiteral("(none)");
}

} // namespace

class ReceiveCashScreensTest : public CashTransferTest {
protected:
    void TearDown() override {
        // Done here and not at the end of a test, because a failed ASSERT leaves the test early
        // and the size would carry over to the next one.
        ViewMetrics::setWindowSizeOverride(QSize());
        CashTransferTest::TearDown();
    }

    // Till A's mobile page in a phone's window, with counter 2 chosen as the giver.
    std::unique_ptr<ReceiveCashMobile> phonePage() {
        activate(a);
        // The size is set before the page is built, so that the page is laid out for a phone from
        // the start.
        ViewMetrics::setWindowSizeOverride(QSize(360, 740));
        auto page = std::make_unique<ReceiveCashMobile>();
        page->setAutoFillBackground(true);
        page->resize(360, 740);
        page->show();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return !a.cash()->isLoading && !a.cash()->terminalList.isEmpty(); }));
        a.cash()->setTerminalData(QStringLiteral("2"));
        // Choosing the giver may rebuild the form, so callers get the page only after the old
        // parts are gone.
        flushRebuilds();
        return page;
    }
    QStringList failedToasts() const { return toasts(a, ToastType::FAILED); }
    qsizetype requests() const { return backend->requestsTo(QString::fromLatin1(kTransferRoute)).size(); }
};

TEST_F(ReceiveCashScreensTest, TheMobileAmountTakesTypedDecimalsAndEnterAsksForIt) {
    auto page = phonePage();
    QLineEdit* field = page->findChild<QLineEdit*>("amountField");
    ASSERT_TRUE(field);
    const QString refusal = trKey("error_label") + " / " + trKey("enter_amount_label");

    // Enter on an empty field asks for nothing.
    QTest::keyClick(field, Qt::Key_Return);
    // This refusal stays in the list of toasts, and the end of the test compares against it again.
    EXPECT_EQ(failedToasts(), QStringList{refusal});
    EXPECT_EQ(requests(), 0);

    // Arabic-Indic digits and the Arabic separator; a third decimal is refused.
    typeText(field, QString::fromUtf8("٧٥٫٥٠٣"));
    flushRebuilds();
    // The typed text is 75.503 in Arabic-Indic digits. The field drops the final 3 and keeps the
    // digits as typed, the controller holds 75.5, and the total is written in Latin digits as
    // 75.50.
    EXPECT_EQ(field->text(), QString::fromUtf8("٧٥٫٥٠"));
    EXPECT_EQ(a.cash()->amount, 75.5);
    EXPECT_EQ(shownText(page.get(), "totalAmount"), "75.50");
    ASSERT_TRUE(page->findChild<QWidget*>("requestButton"));

    // Key_Enter is the one on the keypad and Key_Return the main one; between them the two steps
    // cover both.
    QTest::keyClick(field, Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return requests() == 1 && !a.cash()->isLoading; }));
    EXPECT_EQ(lastBody(kTransferRoute)["amount"], 75.5);
    // Still the single refusal from the empty field, so the accepted request raised no failure
    // toast.
    EXPECT_EQ(failedToasts(), QStringList{refusal});
}

TEST_F(ReceiveCashScreensTest, TheScreensShowTranslatedTextsAndTwoDecimalsAndTheMobileOneFitsAPhone) {
    // One request sent by A, so the request panel has a row.
    activate(a);
    ReceiveCashController* cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
    runTask(cash->getTerminalList());
    cash->setTerminalData(QStringLiteral("2"));
    // 150 differs from the amounts entered later, so "150.00" on the desktop screen can only be
    // the request's row.
    cash->amountUpdate(150);
    runTask(cash->receiveCashApi());
    ASSERT_TRUE(waitUntil([&] { return cash->sentRequestList.size() == 1; }));

    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        const QString lang = locale.left(2);
        {
            auto page = phonePage();
            typeText(page->findChild<QLineEdit*>("amountField"), "1250.5");
            flushRebuilds();
            EXPECT_EQ(shownText(page.get(), "totalAmount"), "1250.50");
            // The longest total used here has to fit the phone's width without wrapping.
            EXPECT_EQ(page->findChild<TextView*>("totalAmount")->shownLines(), 1);
            EXPECT_EQ(rawKeysShown(page.get()), QStringList());
            EXPECT_EQ(narrowLayoutFaults(page.get()), QStringList());
            EXPECT_TRUE(page->grab().save(galleryDir() + "/receive_cash_mobile_" + lang + ".png"));
        }
        {
            // In a phone's window of 400 by 700 every control can be reached.
            QWidget phone;
            // A fixed size keeps the window from growing to suit the page, which would hide
            // controls that do not fit.
            phone.setFixedSize(400, 700);
            auto* fill = new QVBoxLayout(&phone);
            fill->setContentsMargins(0, 0, 0, 0);
            activate(a);
            ViewMetrics::setWindowSizeOverride(QSize(400, 700));
            auto page = std::make_unique<ReceiveCashMobile>();
            fill->addWidget(page.get());
            phone.show();
            ASSERT_TRUE(waitUntil([&] { return !a.cash()->isLoading && !a.cash()->terminalList.isEmpty(); }));
            a.cash()->setTerminalData(QStringLiteral("2"));
            flushRebuilds();
            EXPECT_EQ(unreachableControls(&phone), QStringList());
            // addWidget made the phone widget the page's parent, while the unique_ptr owns the
            // page too. Detaching it leaves the unique_ptr as the sole owner.
            fill->removeWidget(page.get());
            page->setParent(nullptr);
        }
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        ReceiveCash screen;
        screen.setAutoFillBackground(true);
        screen.resize(1366, 608);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return !a.cash()->isLoading && !a.cash()->terminalList.isEmpty(); }));
        a.cash()->setTerminalData(QStringLiteral("2"));
        // amountUpdate adds to the amount already held, so the reset is needed for the total to be
        // exactly 100.00.
        a.cash()->amountReset();
        a.cash()->amountUpdate(100);
        flushRebuilds();
        EXPECT_EQ(shownText(&screen, "totalAmount"), "100.00");
        EXPECT_EQ(rawKeysShown(&screen), QStringList());
        QStringList shown;
        for (TextView* text : screen.findChildren<TextView*>()) shown << text->text();
        EXPECT_TRUE(shown.contains("150.00")) << shown.join(" | ").toStdString(); // the sent request's amount
        EXPECT_TRUE(screen.grab().save(galleryDir() + "/receive_cash_desktop_" + lang + ".png"));
    }
}

// The desktop form as a cashier reads it in both languages: the chosen giver
// is named whole in its chooser, every note and coin of the riyal can be seen
// and tapped without scrolling a box, and the requests this counter made are
// headed as requests, not as cash it sent.
TEST_F(ReceiveCashScreensTest, TheDesktopFormNamesTheGiverWholeAndShowsEveryNoteAndCoin) {
    activate(a);
    ReceiveCashController* cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
    runTask(cash->getTerminalList());
    cash->setTerminalData(QStringLiteral("2"));
    cash->amountUpdate(40);
    runTask(cash->receiveCashApi());
    ASSERT_TRUE(waitUntil([&] { return cash->sentRequestList.size() == 1; }));
    QList<CurrencyListResponseModal> riyal;
    for (double v : {500.0, 200.0, 100.0, 50.0, 20.0, 10.0, 5.0, 1.0, 0.5, 0.25, 0.1, 0.05, 0.01}) {
        CurrencyListResponseModal entry;
        // Values from 1 up are entered as "N" and those below as "C", which makes eight notes, 500
        // to 1, and five coins, 0.5 to 0.01.
        entry.currencyType = v >= 1 ? QStringLiteral("N") : QStringLiteral("C");
        entry.noteValue = v;
        riyal << entry;
    }
    // The currencies are in place before a screen is built, so both languages draw the same
    // pieces.
    cash->currencyListResponse.data = riyal;

    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        ReceiveCash screen;
        screen.setAutoFillBackground(true);
        screen.resize(1366, 608);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return !cash->isLoading && !cash->terminalList.isEmpty(); }));
        cash->setTerminalData(QStringLiteral("2"));
        cash->amountReset();
        flushRebuilds();

        auto* chooser = screen.findChild<DropDownTile*>(QStringLiteral("terminalChooser"));
        ASSERT_NE(chooser, nullptr);
        // The full name has to be set as the text and also be drawn without being cut; either
        // check alone would miss the other fault.
        EXPECT_EQ(chooser->hintView()->text(), cash->selectedTerminalName);
        EXPECT_FALSE(chooser->hintView()->isCut()) << chooser->hintView()->text().toStdString();

        QList<QAbstractButton*> pieces;
        for (auto* b : screen.findChildren<CurrencyNoteButton*>()) pieces << b;
        for (auto* b : screen.findChildren<CurrencyCoinButton*>()) pieces << b;
        // All 13 entries must have a button, or the loop below would pass over a missing one
        // unnoticed.
        ASSERT_EQ(pieces.size(), 13);
        for (QAbstractButton* piece : pieces) {
            // visibleRegion leaves out what a parent clips, so the two rectangles agree only when
            // the whole button shows. A 40 pixel button half scrolled out of a box would give 20.
            EXPECT_EQ(piece->visibleRegion().boundingRect(), piece->rect()) << piece->text().toStdString();
            // A button may not be squeezed below the height its width asks for; one pixel less is
            // allowed.
            EXPECT_GE(piece->height(), piece->heightForWidth(piece->width()) - 1) << piece->height();
        }

        QStringList headings;
        for (TextView* text : screen.findChildren<TextView*>()) headings << text->text();
        EXPECT_TRUE(headings.contains(trKey(QStringLiteral("cash_sent_label"))));
        // The wording is checked as well, since the line above would hold for whatever the key is
        // translated to.
        EXPECT_EQ(trKey(QStringLiteral("cash_sent_label")), locale == QLatin1String("en_EN") ? QStringLiteral("Requests Sent")
                                                                           : QString::fromUtf8("الطلبات المرسلة"));
        EXPECT_TRUE(screen.grab().save(galleryDir() + "/receive_cash_riyal_" + locale.left(2) + ".png"));
    }
}
