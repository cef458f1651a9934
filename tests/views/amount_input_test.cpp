/*
 * Checks amounts of money as they are typed and read. The parser turns a finished text into a
 * number or nothing, while the formatter acts on each key inside a live input field. The last test
 * covers what Enter does in such a field.
 */
#include "views_fixture.h"

#include "common/components/amount_input.h"
#include "common/components/common_input_field.h"
#include "support/typing.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

TEST(AmountText, ReadsLatinAndArabicIndicDigitsWithOneSeparatorAndTwoDecimals) {
    struct Case {
        QString text;
        std::optional<double> value;
    };
    // A refused text gives nullopt and not 0, so "" and "." stay distinct from a typed "0". The
    // accepted fractions, such as 250.75, are exact in binary, so plain equality holds.
    const QList<Case> cases{
        {"250.75", 250.75},
        {QString::fromUtf8("٢٥٠٫٧٥"), 250.75},
        {QString::fromUtf8("٢٥٠.٥"), 250.5},
        {QString::fromUtf8("۱۲۳"), 123.0}, // the Eastern forms some Arabic keyboards give
        {"1500", 1500.0},
        {"0", 0.0},
        {"250.", 250.0},
        {".5", 0.5},
        {"", std::nullopt},
        {".", std::nullopt},
        {QString::fromUtf8("٫"), std::nullopt},
        {"-3", std::nullopt},
        {"1.2.3", std::nullopt},
        {QString::fromUtf8("1.2٫3"), std::nullopt},
        {"250.755", std::nullopt},
        {"25,0", std::nullopt},
        {" 25", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(amount_input::parseAmount(c.text), c.value);
    }
    // The Arabic decimal separator becomes a point along with the digits.
    EXPECT_EQ(amount_input::toLatin(QString::fromUtf8("٢٥٠٫٧٥")), "250.75");
}

// The typing a cashier does, key by key, through the common input field.
TEST_F(ViewsTest, AnAmountFieldKeepsOneSeparatorAndTwoDecimalsAsTyped) {
    struct Case {
        QString typed;
        QString shown;
    };
    // Unlike the parser, which refuses "250.755" whole, the field drops just the key that breaks
    // the rule: the third decimal is lost and 250.75 stays. Arabic digits are shown as typed, not
    // turned into Latin ones.
    const QList<Case> cases{
        {"250.75", "250.75"},
        {QString::fromUtf8("٢٥٠٫٧٥"), QString::fromUtf8("٢٥٠٫٧٥")},
        {"12..5", "12.5"},
        {QString::fromUtf8("12.5٫"), "12.5"},
        {"250.755", "250.75"},
        {"-3a", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Declared before the field, so it outlives the callback that writes to it.
        QStringList changes;
        InputTextNoIcon field("amount", {.onChangeFunction = [&](const QString& t) { changes << t; }, .width = 200,
                                         .inputFormatters = {amount_input::formatter()}});
        settle(&field);
        typeText(field.lineEdit(), c.typed);
        EXPECT_EQ(field.text(), c.shown);
        // The last change reported must be the text after formatting, not the raw keys.
        EXPECT_EQ(changes.isEmpty() ? QString() : changes.last(), c.shown);
    }
}

TEST_F(ViewsTest, EnterInAnAmountFieldSubmitsInPlaceOfMovingOn) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* field = new InputTextNoIcon("amount", {.width = 200, .inputFormatters = {amount_input::formatter()}});
    auto* next = new QLineEdit();
    layout->addWidget(field);
    layout->addWidget(next);
    int submits = 0;
    field->setOnSubmit([&] { ++submits; });
    settle(&page);
    page.activateWindow();
    field->lineEdit()->setFocus();
    // Return and the keypad's Enter are separate key codes in Qt, so both are pressed, and each
    // must submit once.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QTest::keyClick(field->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(submits, 2);
    EXPECT_FALSE(next->hasFocus());
}

} // namespace
