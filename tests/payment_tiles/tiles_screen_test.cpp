// The payment tiles as a cashier sees them, in both languages.

#include "support/test_support.h"

#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/components/payment_currency_view.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/sub_screens/payment_tiles.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds the payment tiles over a controller that lives in the fixture, drives them with mouse and
// keyboard, and checks both the widgets and the payment state behind them. The fixture sets
// language, layout direction, window size and feedback before a tile is built and puts them back
// afterwards, because they are shared by the whole process. A test fills the controller, shows a
// tile, acts on it, and lets the event loop run before it looks at the result. Pictures of the
// tiles are saved along the way under names that end in the language.
BankTypeModel brandOf(qint64 id, const char* en, const char* ar) {
    BankTypeModel b;
    b.merchPgChargeId = id;
    b.paymentBrand = QString::fromLatin1(en);
    b.paymentBrandAr = QString::fromUtf8(ar);
    return b;
}

class TilesTest : public ::testing::TestWithParam<const char*> {
protected:
    // The translation tables are loaded before the locale is chosen. The window is set wider than
    // tall, which gives the cash tile its note buttons, and five brands and 100 due are the
    // starting point of the tests.
    void SetUp() override {
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QString::fromLatin1(GetParam()));
        english = QString::fromLatin1(GetParam()) == QLatin1String("en_EN");
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        ViewMetrics::setWindowSizeOverride(QSize(1000, 700));
        Feedback::setInstance(&feedback);
        Registry::instance().reset();
        payment.bankListResponse.data = QList<BankTypeModel>{
            brandOf(11, "Visa", "فيزا"), brandOf(12, "Mastercard", "ماستركارد"), brandOf(13, "mada", "مدى"),
            brandOf(14, "Amex", "أمريكان إكسبريس"), brandOf(15, "STC Pay", "إس تي سي")};
        payment.paymentRequest.amountToBeCollected = 100.0;
    }
    // The feedback recorder is a member of the fixture and dies after this, so the global pointer
    // to it is cleared here.
    void TearDown() override {
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        ViewMetrics::setWindowSizeOverride(QSize());
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }
    QString lang() const { return english ? "en" : "ar"; }
    static void save(QWidget& view, const QString& name) {
        const QString dir = galleryDir();
        EXPECT_TRUE(view.grab().save(dir + "/" + name + ".png"));
    }
    static void show(QWidget& w, QSize size = {700, 420}) {
        w.resize(size);
        w.show();
        QApplication::processEvents();
    }
    // Reads the labels of the visible buttons with this name; hidden ones are skipped, so an empty
    // list means that none is on show.
    static QStringList texts(const QWidget& w, const char* name) {
        QStringList out;
        for (auto* b : w.findChildren<SecondaryButton*>(QString::fromLatin1(name)))
            if (b->isVisible()) out << b->label()->text();
        return out;
    }
    static bool shows(const QWidget& w, const QString& text) {
        for (auto* t : w.findChildren<TextView*>())
            if (t->isVisible() && t->text() == text) return true;
        return false;
    }
    static void click(SecondaryButton* b) {
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    }
    bool english = false;
    RecordingFeedback feedback;
    PaymentController payment;
};

TEST_P(TilesTest, TheBrandGridKeepsTheChosenBrandAndGivesWayToTheCardPrompt) {
    // Registered before the tile is built; its terminal flag is what later switches the tile
    // between brands and card prompt.
    HomeController* home = Registry::instance().put<HomeController>(new HomeController());
    ASSERT_TRUE(home);
    payment.selectedPaymentType = QStringLiteral("bank_label");
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(paymentTileFor(&payment, &host));
    show(host);
    ASSERT_TRUE(host.findChild<BankTile*>());
    const QString first = english ? "Visa" : QString::fromUtf8("فيزا");
    // Nobody has clicked yet: the first brand of the list is chosen from the start, and its id 11
    // is on the payment.
    EXPECT_EQ(texts(host, "chosenBrand"), QStringList{first});
    EXPECT_EQ(payment.selectedPgChargeId, "11");
    // Four a row, the first at the start of the reading direction.
    auto cells = host.findChildren<SecondaryButton*>(QStringLiteral("brand"));
    // Five brands were loaded, and the chosen one stands under its own name, which leaves four.
    ASSERT_EQ(cells.size(), 4);
    save(host, "payment_bank_tile_" + lang());

    for (auto* b : host.findChildren<SecondaryButton*>(QStringLiteral("brand")))
        if (b->label()->text() == (english ? "mada" : QString::fromUtf8("مدى"))) click(b);
    EXPECT_EQ(payment.selectedPgChargeId, "13");
    // The click alone changes the id on the payment; the chosen brand's label is read after this
    // update.
    payment.update({QStringLiteral("bank-type")});
    QApplication::processEvents();
    EXPECT_EQ(texts(host, "chosenBrand"), QStringList{english ? "mada" : QString::fromUtf8("مدى")});
    // A tap anywhere on a brand, above its label where its picture stands,
    // chooses it as its label does.
    QWidget* visa = nullptr;
    for (QWidget* cell : host.findChildren<QWidget*>(QStringLiteral("brandCell")))
        if (auto* b = cell->findChild<SecondaryButton*>(); b && b->label()->text() == first) visa = cell;
    ASSERT_TRUE(visa);
    // The click goes to the cell itself, two pixels below its top edge, and not to the button
    // inside it.
    QTest::mouseClick(visa, Qt::LeftButton, {}, QPoint(visa->width() / 2, 2));
    QApplication::processEvents();
    EXPECT_EQ(payment.selectedPgChargeId, "11");
    payment.update({QStringLiteral("bank-type")});
    QApplication::processEvents();

    // Setting the flag is enough to swap the brands for the prompt, with no update call on the
    // payment; clearing it brings the chosen brand back.
    home->isTerminalReady.set(true);
    QApplication::processEvents();
    EXPECT_TRUE(host.findChild<QWidget*>(QStringLiteral("cardPrompt")));
    EXPECT_TRUE(texts(host, "brand").isEmpty());
    save(host, "payment_card_prompt_" + lang());
    home->isTerminalReady.set(false);
    QApplication::processEvents();
    EXPECT_EQ(texts(host, "chosenBrand").size(), 1);
}

TEST_P(TilesTest, ASplitShowsItsCardPartsWithTheirDeleteIcons) {
    payment.selectedPaymentType = QStringLiteral("bank_label");
    payment.paymentRequest.multiple = true;
    payment.selectedPgChargeId = QStringLiteral("12");
    // A part of 40 out of 100 leaves 60, which the field then offers for the next part. The
    // recorded part is shown with one decimal, the field with two.
    payment.bankAmountController = QStringLiteral("40");
    payment.addManualCardPart();
    BankTile tile(&payment);
    show(tile, {700, 520});
    EXPECT_TRUE(shows(tile, trKey("bank_reference_number_label")));
    EXPECT_TRUE(shows(tile, "40.0"));
    auto* field = tile.findChild<QLineEdit*>(QStringLiteral("bankAmountField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "60.00");
    // No sign can be typed.
    QTest::keyClicks(field, "-");
    EXPECT_EQ(field->text(), "60.00");
    save(tile, "payment_bank_split_" + lang());
    click(tile.findChild<SecondaryButton*>(QStringLiteral("deleteSplitLine")));
    // Deleting the line also takes its 40 back from the received amount.
    EXPECT_DOUBLE_EQ(payment.paymentRequest.amountReceived, 0.0);
    EXPECT_FALSE(shows(tile, "40.0"));
}

TEST_P(TilesTest, TheCreditTileSearchesFromSevenDigits) {
    payment.selectedPaymentType = QStringLiteral("credit_label");
    CreditTile tile(&payment);
    show(tile);
    EXPECT_TRUE(shows(tile, trKey("no_data_found_label")));
    auto* field = tile.findChild<QLineEdit*>(QStringLiteral("mobileField"));
    ASSERT_TRUE(field);
    // The letters are dropped while the leading plus and the digits stay: "+966abc50123" becomes
    // "+96650123".
    QTest::keyClicks(field, "+966abc50123");
    EXPECT_EQ(field->text(), "+96650123");
    field->clear();
    // Six digits, one short of the limit, so the click ends in a toast.
    QTest::keyClicks(field, "050123");
    click(tile.findChild<SecondaryButton*>(QStringLiteral("creditSearch")));
    ASSERT_EQ(feedback.calls().size(), 1);
    EXPECT_EQ(feedback.calls()[0].text, trKey("mobile_number_valid_label"));
    save(tile, "payment_credit_tile_" + lang());
}

TEST_P(TilesTest, CashAndWalletTiles) {
    CurrencyListResponseModal note;
    note.currencyType = QStringLiteral("N");
    note.noteValue = 50;
    payment.currencyResponse.data = QList<CurrencyListResponseModal>{note};
    // A leftover customer name is planted here, so that the check below can see it cleared for the
    // cash tile.
    payment.customerDetails.customerName = QStringLiteral("Sara");
    auto* cash = paymentTileFor(&payment);
    // The tile was made without a parent, so this pointer has to delete it.
    std::unique_ptr<QWidget> owner(cash);
    show(*cash);
    EXPECT_TRUE(payment.customerDetails.customerName.isEmpty());
    auto* noteButton = cash->findChild<CurrencyNoteButton*>();
    ASSERT_TRUE(noteButton);
    QTest::mouseClick(noteButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(payment.paymentRequest.amountReceived, 50.0);
    save(*cash, "payment_cash_tile_" + lang());

    // A window taller than wide types the amount.
    ViewMetrics::setWindowSizeOverride(QSize(400, 800));
    CashTile upright(&payment);
    show(upright, {380, 200});
    auto* field = upright.findChild<QLineEdit*>(QStringLiteral("cashAmountField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), trKey("enter_amount_label"));
    // The sign and the third decimal are refused, so "-12.505" leaves "12.50". The typed amount
    // replaces the 50 from the note; added to it, the sum would be 62.5.
    QTest::keyClicks(field, "-12.505");
    EXPECT_EQ(field->text(), "12.50");
    EXPECT_DOUBLE_EQ(payment.paymentRequest.amountReceived, 12.5);

    // The wallet tile is built without the payment controller.
    WalletTile wallet;
    show(wallet);
    EXPECT_TRUE(shows(wallet, trKey("seconds_left_label")));
    save(wallet, "payment_wallet_tile_" + lang());
}

// Runs the tile tests once in each reading direction.
INSTANTIATE_TEST_SUITE_P(Languages, TilesTest, ::testing::Values("en_EN", "ar_SA"));

} // namespace
