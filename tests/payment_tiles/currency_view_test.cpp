// The notes and coins view, as a cashier sees and taps it, in both languages.

#include "support/test_support.h"

#include "modules/payment/components/payment_currency_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one entry of the currency list. The default colour "#" is no valid colour, so such an
// entry shows the view's fallback.
CurrencyListResponseModal entry(const char* type, std::optional<double> value, const char* colour = "#") {
    CurrencyListResponseModal m;
    m.currencyType = QString::fromLatin1(type);
    m.noteValue = value;
    m.currencyColor = QString::fromLatin1(colour);
    return m;
}

// Notes and coins are mixed on purpose, so the view has to sort them into two grids and keep their
// order within each. The last note has no value and must show as 0.
QList<CurrencyListResponseModal> riyals() {
    return {entry("N", 500, "#E8F5E9"), entry("N", 100), entry("C", 1), entry("N", 50, "#FFE0B2"),
            entry("C", 0.5), entry("N", 10), entry("C", 0.25), entry("N", std::nullopt)};
}

// Runs each test once per locale. Translator, layout direction and registry are shared by the
// process, so SetUp sets them and TearDown puts them back.
class CurrencyViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QString::fromLatin1(GetParam()));
        english = QString::fromLatin1(GetParam()) == QLatin1String("en_EN");
        // Set before a view is built: widgets inherit the application's direction, and the grids
        // mirror from it.
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        Registry::instance().reset();
    }
    void TearDown() override {
        Registry::instance().reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }
    // Returns the buttons of one type in the order they were added to the grid, so an index stands
    // for the place in the list, not on the screen. Grid items that hold no widget of this type
    // are passed over.
    template <typename B> static QList<B*> cells(QGridLayout* grid) {
        QList<B*> out;
        for (int i = 0; i < grid->count(); ++i)
            if (auto* b = qobject_cast<B*>(grid->itemAt(i)->widget())) out << b;
        return out;
    }
    static void save(QWidget& view, const QString& name) {
        const QString dir = galleryDir();
        EXPECT_TRUE(view.grab().save(dir + "/" + name + ".png"));
    }
    bool english = false;
};

TEST_P(CurrencyViewTest, NotesAndCoinsShowTheirFacesInOrderAndMirrorInArabic) {
    QList<double> taps;
    PaymentCurrencyView::Options options;
    options.tapOnCurrencyNote = [&](double v) { taps << v; };
    // Coins are noted with a minus sign, so one list shows both the order of the taps and which
    // callback was called.
    options.tapOnCurrencyCoin = [&](double v) { taps << -v; };
    PaymentCurrencyView view(riyals(), options);
    view.resize(750, 560);
    view.show();
    QApplication::processEvents();

    const auto notes = cells<CurrencyNoteButton>(view.notesGrid());
    const auto coins = cells<CurrencyCoinButton>(view.coinsGrid());
    QStringList noteTexts, coinTexts;
    for (auto* n : notes) noteTexts << n->text();
    for (auto* c : coins) coinTexts << c->text() + " " + trKey(c->unit());
    // The note without a value comes last and reads "0".
    EXPECT_EQ(noteTexts, (QStringList{"500", "100", "50", "10", "0"}));
    // A coin below one is shown in halalas: 0.5 becomes 50 and 0.25 becomes 25, while 1 stays a
    // riyal.
    EXPECT_EQ(coinTexts, (QStringList{"1 " + trKey("riyal_label"), "50 " + trKey("halala_label"),
                                      "25 " + trKey("halala_label")}));
    if (english) { EXPECT_EQ(trKey("halala_label"), "Halala"); }
    EXPECT_EQ(notes[0]->colour(), QColor(0xE8, 0xF5, 0xE9));
    // This entry has the colour "#", so it gets the fallback yellow.
    EXPECT_EQ(notes[1]->colour(), QColor(0xFF, 0xF9, 0xC4));
    // Four notes a row; the first stands at the start of the reading direction.
    EXPECT_EQ(notes[4]->y() > notes[3]->y(), true);
    EXPECT_EQ(notes[0]->x() < notes[1]->x(), english);
    EXPECT_EQ(coins[0]->x() < coins[1]->x(), english);

    QTest::mouseClick(notes[0], Qt::LeftButton);
    QTest::mouseClick(coins[1], Qt::LeftButton);
    QTest::mouseClick(notes[4], Qt::LeftButton);
    // The callback gets the value, not the face: the coin reading 50 reports 0.5. The note without
    // a value reports 0.
    EXPECT_EQ(taps, (QList<double>{500, -0.5, 0}));
    save(view, QStringLiteral("payment_currency_1000_%1").arg(english ? "en" : "ar"));

    PaymentCurrencyView::Options narrow;
    // Gives the width as an option, apart from the widget's real size. This view is only saved as
    // a picture, with nothing checked on it.
    narrow.screenWidth = 600;
    PaymentCurrencyView small(riyals(), narrow);
    small.resize(450, 520);
    small.show();
    QApplication::processEvents();
    save(small, QStringLiteral("payment_currency_600_%1").arg(english ? "en" : "ar"));
}

TEST_P(CurrencyViewTest, WithoutACallbackATapAddsToTheOpeningBalance) {
    // The controller has to be in the registry before the taps, as a view without callbacks writes
    // to it.
    TerminalController* terminal = Registry::instance().put<TerminalController>(new TerminalController());
    ASSERT_TRUE(terminal);
    terminal->openTerminalRequest.openingbalance = QStringLiteral("0.00");
    PaymentCurrencyView::Options side;
    side.isRight = true;
    PaymentCurrencyView view(riyals(), side);
    view.resize(300, 700);
    view.show();
    QApplication::processEvents();
    // The second coin is the 0.5 one. Three taps give 1.50, and the note of 100 then makes 101.50;
    // the balance is kept as text with two decimals.
    auto* half = cells<CurrencyCoinButton>(view.coinsGrid()).at(1);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(half, Qt::LeftButton);
    EXPECT_EQ(terminal->openTerminalRequest.openingbalance, "1.50");
    QTest::mouseClick(cells<CurrencyNoteButton>(view.notesGrid()).at(1), Qt::LeftButton);
    EXPECT_EQ(terminal->openTerminalRequest.openingbalance, "101.50");
}

INSTANTIATE_TEST_SUITE_P(Languages, CurrencyViewTest, ::testing::Values("en_EN", "ar_SA"));

TEST(CurrencyViewLayout, ColumnsAndColoursFollowTheRules) {
    PaymentCurrencyView::Options o;
    o.screenWidth = 1000;
    EXPECT_EQ(PaymentCurrencyView::coinColumns(o), 5);
    o.screenWidth = 900;
    EXPECT_EQ(PaymentCurrencyView::coinColumns(o), 4);
    // The side layout overrides the width: at 900 the coins would take 4 columns, but here they
    // take 2, as do the notes.
    o.isRight = true;
    EXPECT_EQ(PaymentCurrencyView::coinColumns(o), 2);
    EXPECT_EQ(PaymentCurrencyView::noteColumns(o), 2);
    EXPECT_EQ(PaymentCurrencyView::noteColour("#"), QColor(0xFF, 0xF9, 0xC4));
    EXPECT_EQ(PaymentCurrencyView::noteColour("#e8f5e9"), QColor(0xE8, 0xF5, 0xE9));
    // Five digits make no valid colour, so the fallback is used here just as for a bare "#".
    EXPECT_EQ(PaymentCurrencyView::noteColour("#12345"), QColor(0xFF, 0xF9, 0xC4));
    EXPECT_EQ(PaymentCurrencyView::coinFace(0.5), qMakePair(QString("50"), QString("halala_label")));
    // From one riyal up only the whole part is shown, so 2.75 reads as 2.
    EXPECT_EQ(PaymentCurrencyView::coinFace(2.75), qMakePair(QString("2"), QString("riyal_label")));
}

} // namespace
