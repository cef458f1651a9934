// A split payment with a card part, tapped on the desktop payment screen, with
// a payment-terminal agent and with none (a stand-alone card terminal), and
// a whole card payment without an agent.

#include "payment_card/card_fixture.h"
#include "payment_screens/screens_fixture.h"

#include "modules/payment/screens/payment_home.h"

#include <QTcpServer>

using namespace screens_test;

namespace {

// A port on the loopback host that nothing listens on: a connection to it is
// refused, as on a till with no agent installed.
int closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class SplitCardScreenTest : public PaymentScreenTest {
protected:
    void TearDown() override {
        InstallationSettings::instance().cardAgentPort = 7000;
        InstallationSettings::instance().cardAgentCertSha256.clear();
        PaymentScreenTest::TearDown();
        agent.reset();
    }

    // The payment screen over an order of 100.00 (a tray of 77.00 with its
    // VAT inside the price, and the fixture's two teas of 23.00), with the
    // agent double listening or with nothing listening on the agent's port.
    void showOrderOf100(bool withAgent) {
        if (withAgent) {
            agent = std::make_unique<PaymentTerminalAgent>();
            ASSERT_TRUE(agent->start(certificatePath("agent.crt"), certificatePath("agent.key")));
            InstallationSettings::instance().cardAgentPort = agent->port();
            InstallationSettings::instance().cardAgentCertSha256 = fingerprintOf("agent.crt");
        } else {
            const int port = closedPort();
            ASSERT_GT(port, 0);
            InstallationSettings::instance().cardAgentPort = port;
        }
        OrderItems tray = cartLine("1002", "Tray", "77", "1");
        (*tray.taxDetails)[0].taxType = QStringLiteral("I");
        tray.taxAmount = 0.0;
        tray.totalAmount = 77.0;
        sales->cartItems << tray;
        showScreen<PaymentHome>();
        if (HasFatalFailure()) return;
        ASSERT_EQ(textOf(*view, "amountToCollect"), "100.00");
    }

    // Split mode with 40.00 in notes, then the bank kind with the second
    // card brand chosen and 60 typed as the card part.
    void cashFortyThenCardSixty() {
        tap(kind("multiple_label"));
        for (int i = 0; i < 4; ++i) tap(noteButton("10"));
        EXPECT_EQ(textOf(*view, "amountReceived"), "40.00");
        tap(kind("bank_label"));
        ASSERT_TRUE(shown(*view, "BankTile"));
        ASSERT_TRUE(waitUntil([&] { return payment->bankListResponse.data && payment->bankListResponse.data->size() > 1; }));
        brand = payment->bankListResponse.data->at(1);
        tap(brandButton(english ? *brand.paymentBrand : *brand.paymentBrandAr));
        ASSERT_EQ(payment->selectedPgChargeId, brand.chargeIdText());
        auto* field = shown<QLineEdit>(*view, "bankAmountField");
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, "60");
        EXPECT_EQ(payment->bankAmountController, "60");
        // Nothing is due from the card until its part is added.
        EXPECT_FALSE(payShown());
    }

    // The payment the backend received last (of posts) carries the card part
    // with the chosen brand, then the cash part.
    void expectPaidWithBothParts(int posts = 1) {
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kPayPath) == posts && !payment->isPaymentLoading; }));
        EXPECT_TRUE(payment->isPaymentSuccess);
        const Json body = lastBody(kPayPath);
        EXPECT_EQ(body.value("paymentType", std::string()), "MULTI");
        const QString parts = QStringLiteral(R"([{"paymentMode":"BNK","paymentAmount":"60.0","pgChargeId":"%1"},)"
                                             R"({"paymentMode":"CSH","paymentAmount":"40.0","pgChargeId":null}])")
                                  .arg(brand.chargeIdText());
        EXPECT_EQ(body.value("orderPaymentSplit", Json()).dump(), parts.toStdString());
    }

    CurrencyNoteButton* noteButton(const QString& text) {
        for (auto* n : view->findChildren<CurrencyNoteButton*>())
            if (n->isVisible() && n->text() == text) return n;
        return nullptr;
    }
    SecondaryButton* brandButton(const QString& name) {
        for (auto* b : view->findChildren<SecondaryButton*>())
            if (b->isVisible() && b->label() && b->label()->text() == name) return b;
        return nullptr;
    }
    bool toastShown(const char* titleKey, const char* textKey) const {
        for (const auto& c : feedback.calls())
            if (c.title == t(titleKey) && c.text == t(textKey)) return true;
        return false;
    }

    std::unique_ptr<PaymentTerminalAgent> agent;
    BankTypeModel brand;
};

TEST_P(SplitCardScreenTest, WithoutAnAgentTheCardPartIsRecordedByHandAndPaidWithTheCash) {
    showOrderOf100(false);
    if (HasFatalFailure()) return;
    cashFortyThenCardSixty();
    if (HasFatalFailure()) return;

    tap(shown(*view, "addCardPart"));
    // The agent cannot be reached: the cashier is told, and the part taken on
    // the stand-alone terminal is recorded with the chosen brand.
    ASSERT_TRUE(waitUntil([&] { return payment->paymentRequest.orderPaymentSplit.value_or(QList<OrderPaymentSplit>()).size() == 1; }))
        << failedToasts().join(" | ").toStdString();
    EXPECT_TRUE(toastShown("payment_device_unreachable_label", "card_part_by_hand_label"));
    EXPECT_EQ(textOf(*view, "amountReceived"), "100.00");
    EXPECT_EQ(textOf(*view, "amountBalance"), "0.00");
    EXPECT_FALSE(payment->isCardPaymentOpen());
    saveGallery(*view, "payment_home_split_card_by_hand_" + lang());

    // Cash and card now make the amount due: the cashier pays. The backend
    // refuses the first try; the card parts listed stay the card part alone.
    ASSERT_TRUE(waitUntil([&] { return payShown(); }));
    EXPECT_EQ(requestsTo(kPayPath), 0);
    backend->state()["paymentInitFailure"] = "refuse";
    tap(shown(*view, "makePaymentButton"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPayPath) == 1 && !payment->isPaymentLoading; }));
    ASSERT_FALSE(payment->isPaymentSuccess);
    ASSERT_TRUE(waitUntil([&] { return payShown(); }));
    int cardRows = 0;
    for (QWidget* w : view->findChildren<QWidget*>("deleteSplitLine")) cardRows += w->isVisible() ? 1 : 0;
    EXPECT_EQ(cardRows, 1);
    backend->state()["paymentInitFailure"] = nullptr;
    tap(shown(*view, "makePaymentButton"));
    expectPaidWithBothParts(2);
}

TEST_P(SplitCardScreenTest, WithAnAgentTheApprovedCardPartPaysTheOrder) {
    showOrderOf100(true);
    if (HasFatalFailure()) return;
    cashFortyThenCardSixty();
    if (HasFatalFailure()) return;

    tap(shown(*view, "addCardPart"));
    // The terminal takes the card part; its approval records it and, with
    // the cash, pays the order.
    expectPaidWithBothParts();
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
    EXPECT_EQ(agent->commands().value(1), QStringLiteral(R"({"Command":"SALE","Amount":"60.00","AdditionalData":"%1"})")
                                              .arg(*sales->orderResponse.data->displayOrderId));
    EXPECT_FALSE(toastShown("payment_device_unreachable_label", "card_part_by_hand_label"));
}

TEST_P(SplitCardScreenTest, AWholeCardPaymentWithoutAnAgentIsToldAndMadeByHand) {
    showOrderOf100(false);
    if (HasFatalFailure()) return;
    tap(kind("bank_label"));
    ASSERT_TRUE(waitUntil([&] { return toastShown("payment_device_unreachable_label", "card_payment_by_hand_label"); }))
        << failedToasts().join(" | ").toStdString();
    EXPECT_FALSE(payment->isCardPaymentOpen());
    ASSERT_TRUE(payShown());
    tap(shown(*view, "makePaymentButton"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPayPath) == 1 && !payment->isPaymentLoading; }));
    const Json body = lastBody(kPayPath);
    EXPECT_EQ(body.value("paymentType", std::string()), "SINGL");
    EXPECT_EQ(body.value("paymentMode", std::string()), "BNK");
    EXPECT_EQ(body.value("pgChargeId", std::string()), payment->selectedPgChargeId.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Languages, SplitCardScreenTest, ::testing::Values("en_EN", "ar_SA"));

} // namespace
