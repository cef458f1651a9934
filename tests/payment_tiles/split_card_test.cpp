// Card parts of a split payment through the terminal agent double: a part is
// recorded only when its sale is approved, and the payment goes when the
// parts reach the amount due.

#include "payment_card/card_fixture.h"

namespace {

class SplitCardTest : public CardLinkTest {
protected:
    void SetUp() override {
        CardLinkTest::SetUp();
        if (HasFatalFailure()) return;
        payment->paymentRequest.multiple = true;
        payment->chooseCardBrand(payment->bankListResponse.data->at(1));
    }
    QStringList lines() const {
        QStringList out;
        for (const auto& l : payment->paymentRequest.orderPaymentSplit.value_or(QList<OrderPaymentSplit>()))
            out << *l.paymentMode + " " + *l.paymentAmount + " " + *l.pgChargeId;
        return out;
    }
    // Adds a card part and waits for the terminal's last answer to be taken.
    void addPart(const char* amount, int commandsAfter) {
        payment->bankAmountController = QString::fromUtf8(amount);
        payment->addSplitCardPart();
        ASSERT_TRUE(commandsReach(commandsAfter)) << agent->commands().join("|").toStdString() << " toast "
                                                  << (feedback.calls().isEmpty() ? QString() : feedback.calls()[0].text).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !payment->isCardPaymentOpen(); }));
    }
};

TEST_F(SplitCardTest, AnApprovedPartIsRecordedAndThePaymentWaitsForTheRest) {
    addPart("40", 2);
    if (HasFatalFailure()) return;
    EXPECT_EQ(agent->commands()[1], QStringLiteral(R"({"Command":"SALE","Amount":"40.00","AdditionalData":"ORD-7"})"));
    EXPECT_EQ(lines(), QStringList{"BNK 40.0 12"});
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 40.0);
    EXPECT_EQ(payment->bankAmountController, "17.50");
    EXPECT_TRUE(recorder->submitted.isEmpty());

    // The rest in cash does not submit by itself; a card part that reaches
    // the amount due does.
    payment->selectedPaymentType = QStringLiteral("cash_label");
    payment->amountUpdate(10);
    EXPECT_TRUE(recorder->submitted.isEmpty());
    payment->selectedPaymentType = QStringLiteral("bank_label");
    addPart("7.5", 4);
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(lines(), (QStringList{"BNK 40.0 12", "BNK 7.5 12"}));
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 57.5);
    EXPECT_EQ(*payment->paymentRequest.amountBalance, 0.0);
}

TEST_F(SplitCardTest, ACardPartTypedWithArabicDigitsGoesToTheTerminal) {
    addPart("\u0664\u0660\u066B\u0665", 2); // ٤٠٫٥ from an Arabic keyboard
    if (HasFatalFailure()) return;
    EXPECT_EQ(agent->commands()[1], QStringLiteral(R"({"Command":"SALE","Amount":"40.50","AdditionalData":"ORD-7"})"));
    EXPECT_EQ(lines(), QStringList{"BNK 40.5 12"});
}

TEST_F(SplitCardTest, ADeclinedOrUnansweredPartIsDropped) {
    agent->onSale = {PaymentTerminalAgent::action(), PaymentTerminalAgent::declined()};
    addPart("40", 2);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 0.0);

    payment->cardAnswerTimeout = std::chrono::milliseconds(50);
    agent->onSale = {};
    addPart("40", 4);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 0.0);
    EXPECT_TRUE(recorder->submitted.isEmpty());

    // A part above what is due never reaches the terminal.
    const qsizetype before = agent->commands().size();
    payment->bankAmountController = QStringLiteral("60");
    payment->addSplitCardPart();
    EXPECT_FALSE(payment->isCardPaymentOpen());
    EXPECT_EQ(agent->commands().size(), before);
}

} // namespace
