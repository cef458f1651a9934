// The bank kind through the terminal agent double, and the new order after it.

#include "payment_card/card_fixture.h"

#include "modules/payment/screens/payment_home.h"
#include "screens_fixture.h"

using namespace screens_test;

namespace {

// Puts a visible payment screen on top of the card link fixture. The order, the chosen kind and
// the terminal state are set before the screen is built, so it opens on cash with 57.5 due and the
// terminal not ready.
class BankScreenTest : public CardLinkTest {
protected:
    void SetUp() override {
        CardLinkTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this return the
        // lines below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        ViewMetrics::setWindowSizeOverride(QSize(1280, 800));
        sales->orderResponse.data->totalDisplayAmt = 57.5;
        sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
        payment->selectedPaymentType = QStringLiteral("cash_label");
        home->isTerminalReady.set(false);
        view = std::make_unique<PaymentHome>();
        view->resize(1000, 720);
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The screen goes first, while the base fixture it was built on still stands.
        view.reset();
        ViewMetrics::setWindowSizeOverride(QSize());
        CardLinkTest::TearDown();
    }
    bool payShown() { return shown(*view, "makePaymentButton") != nullptr; }
    std::unique_ptr<QWidget> view;
};

TEST_F(BankScreenTest, TheBankKindAsksTheTerminalAndNewOrderClosesTheLink) {
    agent->onSale = {PaymentTerminalAgent::action()};
    tap(shown(*view, "kind_bank_label"));
    EXPECT_EQ(payment->selectedPaymentType, "bank_label");
    EXPECT_TRUE(shown(*view, "BankTile"));
    // Fatal on purpose: commands()[1] is read below and needs both commands to have arrived.
    ASSERT_TRUE(commandsReach(2)) << agent->commands().join("|").toStdString();
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
    EXPECT_EQ(agent->commands()[1], QStringLiteral(R"({"Command":"SALE","Amount":"57.50","AdditionalData":"ORD-7"})"));
    // While the terminal takes the card, the cashier cannot pay by hand.
    ASSERT_TRUE(waitUntil([&] { return home->isTerminalReady(); }));
    QApplication::processEvents();
    EXPECT_FALSE(payShown());
    EXPECT_TRUE(shown(*view, "cardPrompt"));
    saveGallery(*view, "payment_home_bank_card_prompt_en");

    tap(shown(*view, "newOrderButton"));
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
    EXPECT_FALSE(home->isTerminalReady());
    EXPECT_FALSE(home->isTerminalResponse());
    EXPECT_FALSE(payment->paymentRequest.multiple.value_or(false));
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 0.0);
    // The link closes through the event loop, so its end is waited for and not read at once.
    EXPECT_TRUE(waitUntil([&] { return !payment->paymentSocket; }));
    EXPECT_TRUE(recorder->submitted.isEmpty());
}

TEST_F(BankScreenTest, ApprovedCardIsSubmittedAndTheButtonShowsBeforeTheTerminalIsReady) {
    // With no status reply scripted, the exchange stops after CHECK_STATUS. That holds the screen
    // in the state before readiness, until the test sets the flag itself and SALE follows.
    agent->onStatus = {};
    tap(shown(*view, "kind_bank_label"));
    ASSERT_TRUE(commandsReach(1));
    // Bank outside split mode may be paid whatever was received.
    EXPECT_TRUE(payShown());
    // The terminal reports "READY" (as the dispatcher sets it): the sale goes.
    home->isTerminalReady.set(true);
    QApplication::processEvents();
    EXPECT_FALSE(payShown());
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
}

} // namespace
