// The day's card and credit payments: a delivery company's order on credit,
// an order split between notes and a card, and a card the bank declines,
// after which the order is paid on a customer's credit.
#include "counter_day.h"

#include "common/components/common_button.h"

#include <string>

namespace counter_day {

namespace {

const QString kCardsAndCreditPaymentPath = QStringLiteral("api/auth/erp/counter/payment/init");

} // namespace

void CounterDay::saveAndOpenPayment(Halalas due) {
    const int tickets = kitchenTickets();
    ASSERT_TRUE(till.tapNamed("saveOrderButton")) << till.shownTexts().join(" | ").toStdString();
    // Each save sends the kitchen its own ticket.
    ASSERT_TRUE(waitUntil([&] { return kitchenTickets() == tickets + 1; }))
        << "tickets " << kitchenTickets() << " of " << till.kitchenPrinter.connections().size() << ": "
        << till.shownTexts().join(" | ").toStdString();
    checkKitchenTicket(tickets);
    ASSERT_TRUE(till.tapNamed("panelMakePayment")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentHome") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = till.named<TextView>(QStringLiteral("amountToCollect"));
        return shown && shown->text() == money(due);
    })) << "due " << money(due).toStdString() << ", shown: " << till.shownTexts().join(" | ").toStdString();
    // The cart panel beside it shows the same total.
    EXPECT_TRUE(till.waitForText(day::tr("grand_total_label") + " : " + money(due))) << till.shownTexts().join(" | ").toStdString();
}

void CounterDay::payByCardAgent(Halalas due) {
    const auto paymentsBefore = till.backend->requestsTo(kCardsAndCreditPaymentPath).size();
    const int receiptsBefore = receipts();
    const int commandsBefore = int(till.agent.commands().size());
    ASSERT_TRUE(till.tapNamed("kind_bank_label"));
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }))
        << till.agent.commandNames().join(" ").toStdString() << " | " << till.shownTexts().join(" | ").toStdString();
    // The terminal was asked once for the amount due, named by the order.
    const QStringList commands = till.agent.commands().mid(commandsBefore);
    ASSERT_EQ(commands.size(), 2) << commands.join(" ").toStdString();
    const QString orderId = day::shownText(till.named("displayOrderId"));
    EXPECT_EQ(commands[0], QStringLiteral(R"({"Command":"CHECK_STATUS"})"));
    EXPECT_EQ(commands[1], QStringLiteral(R"({"Command":"SALE","Amount":"%1","AdditionalData":"%2"})").arg(money(due), orderId));
    // One payment, by card, with the brand of the card's scheme.
    const auto payments = till.backend->requestsTo(kCardsAndCreditPaymentPath);
    ASSERT_EQ(payments.size(), paymentsBefore + 1);
    const auto body = payments.back().json();
    EXPECT_EQ(body.value("paymentMode", std::string()), "BNK");
    EXPECT_EQ(body.value("paymentType", std::string()), "SINGL");
    EXPECT_EQ(body.value("pgChargeId", std::string()), "13");
}

void CounterDay::bookPaidOrder(const QMap<QString, Halalas>& byMode) {
    QWidget* shownId = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shownId = till.named("displayOrderId")) != nullptr; }));
    const QString orderId = day::shownText(shownId);
    EXPECT_FALSE(orderId.isEmpty());
    EXPECT_FALSE(ledger.orderIds.contains(orderId)) << orderId.toStdString();
    shot();
    ledger.orderIds << orderId;
    for (auto part = byMode.cbegin(); part != byMode.cend(); ++part) {
        ledger.sales += part.value();
        ledger.byMode[part.key()] += part.value();
    }
    ASSERT_TRUE(till.tapNamed("newOrderButton"));
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentHome") == nullptr && till.named("PaymentSuccess") == nullptr; }));
}

void CounterDay::deliveryOnCredit() {
    // 4. A delivery order for a delivery company, whose delivery price list
    // prices the lines: the company pays later, on credit.
    ASSERT_TRUE(till.tapNamed("orderTabDelivery")) << till.shownTexts().join(" | ").toStdString();
    const QString company = name("Fast Riders", "الراكب السريع");
    ASSERT_TRUE(till.tapText(company)) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    // The plate's add-ons are offered: none is taken.
    till.scan(QStringLiteral("6281001"));
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(till.waitForCartRows(1));
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(till.waitForCartRows(2));
    shot();
    // The company's prices: 25.20 for the kebab plate and 10.80 for the drink.
    const Due delivery = dueOf(2520 + 1080);
    saveAndOpenPayment(delivery.total);
    if (HasFatalFailure()) return;
    const auto orders = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/order/init"));
    ASSERT_FALSE(orders.isEmpty());
    EXPECT_EQ(orders.back().json().value("deliveryCompanyId", std::string()), "1");
    // Credit is the one way, to the company named on its tile, with the
    // whole amount taken.
    ASSERT_TRUE(waitUntil([&] { return till.named("CreditTile") != nullptr; }));
    auto* shownCompany = till.named<TextView>(QStringLiteral("deliveryCompany"));
    ASSERT_TRUE(shownCompany);
    EXPECT_EQ(shownCompany->text(), company);
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), money(delivery.total));
    EXPECT_EQ(till.named<TextView>("amountBalance")->text(), "0.00");
    shot();
    const int receiptsBefore = receipts();
    const auto paymentsBefore = till.backend->requestsTo(kCardsAndCreditPaymentPath).size();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }));
    const auto payments = till.backend->requestsTo(kCardsAndCreditPaymentPath);
    ASSERT_EQ(payments.size(), paymentsBefore + 1);
    EXPECT_EQ(payments.back().json().value("paymentMode", std::string()), "CRD");
    checkReceipt(receipts() - 1, delivery.total, delivery.vat);
    bookPaidOrder({{QStringLiteral("CRD"), delivery.total}});
}

void CounterDay::splitCardAndCash() {
    // A take-out order paid with a 50 note and the rest by card.
    ASSERT_TRUE(till.tapNamed("orderTabTakeOut")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    till.scan(QStringLiteral("6282002"));
    ASSERT_TRUE(till.waitForCartRows(1));
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(till.waitForCartRows(2));
    const Due split = dueOf(6000 + 1200);
    saveAndOpenPayment(split.total);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(till.tapNamed("kind_multiple_label"));
    ASSERT_TRUE(till.tapText(QStringLiteral("50")));
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), "50.00");
    const Halalas cardPart = split.total - 5000;
    ASSERT_TRUE(till.tapNamed("kind_bank_label"));
    // The card field offers what is still due.
    ASSERT_TRUE(waitUntil([&] {
        auto* field = till.named<QLineEdit>(QStringLiteral("bankAmountField"));
        return field && field->text() == money(cardPart);
    })) << till.shownTexts().join(" | ").toStdString();
    shot();
    const int receiptsBefore = receipts();
    const int commandsBefore = int(till.agent.commands().size());
    const auto paymentsBefore = till.backend->requestsTo(kCardsAndCreditPaymentPath).size();
    ASSERT_TRUE(till.tapNamed("addCardPart"));
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }))
        << till.agent.commandNames().join(" ").toStdString() << " | " << till.shownTexts().join(" | ").toStdString();
    const QStringList commands = till.agent.commands().mid(commandsBefore);
    ASSERT_EQ(commands.size(), 2) << commands.join(" ").toStdString();
    EXPECT_EQ(commands[1], QStringLiteral(R"({"Command":"SALE","Amount":"%1","AdditionalData":"%2"})")
                               .arg(money(cardPart), day::shownText(till.named("displayOrderId"))));
    // One payment of both parts: the card's with its brand, then the notes.
    const auto payments = till.backend->requestsTo(kCardsAndCreditPaymentPath);
    ASSERT_EQ(payments.size(), paymentsBefore + 1);
    const auto body = payments.back().json();
    EXPECT_EQ(body.value("paymentType", std::string()), "MULTI");
    const auto parts = body.value("orderPaymentSplit", TestBackend::Json::array());
    ASSERT_EQ(parts.size(), 2u) << parts.dump();
    EXPECT_EQ(parts[0].value("paymentMode", std::string()), "BNK");
    EXPECT_DOUBLE_EQ(std::stod(parts[0].value("paymentAmount", std::string("0"))), cardPart / 100.0);
    EXPECT_EQ(parts[1].value("paymentMode", std::string()), "CSH");
    EXPECT_DOUBLE_EQ(std::stod(parts[1].value("paymentAmount", std::string("0"))), 50.0);
    checkReceipt(receipts() - 1, split.total, split.vat);
    bookPaidOrder({{QStringLiteral("BNK"), cardPart}, {QStringLiteral("CSH"), 5000}});
}

void CounterDay::declinedCardThenCredit() {
    // A card the bank declines: the cashier is told, nothing is recorded,
    // and the order is paid on the credit of a customer found by mobile.
    ASSERT_TRUE(till.tapNamed("orderTabTakeOut")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    // The plate's add-ons are offered: none is taken.
    till.scan(QStringLiteral("6281001"));
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(till.waitForCartRows(1));
    const Due order = dueOf(2800);
    saveAndOpenPayment(order.total);
    if (HasFatalFailure()) return;
    const int receiptsBefore = receipts();
    const auto paymentsBefore = till.backend->requestsTo(kCardsAndCreditPaymentPath).size();
    const int commandsBefore = int(till.agent.commands().size());
    till.agent.onSale = {PaymentTerminalAgent::action(), PaymentTerminalAgent::declined()};
    ASSERT_TRUE(till.tapNamed("kind_bank_label"));
    ASSERT_TRUE(till.waitForText(english ? QStringLiteral("DECLINED") : QString::fromUtf8("مرفوضة")))
        << till.agent.commandNames().join(" ").toStdString() << " | " << till.shownTexts().join(" | ").toStdString();
    shot();
    till.agent.onSale = {PaymentTerminalAgent::action(), PaymentTerminalAgent::approved("P1")};
    EXPECT_EQ(till.agent.commands().mid(commandsBefore).size(), 2);
    // Nothing recorded: no payment, no receipt, the order unpaid and due.
    EXPECT_EQ(till.backend->requestsTo(kCardsAndCreditPaymentPath).size(), paymentsBefore);
    EXPECT_EQ(receipts(), receiptsBefore);
    EXPECT_NE(till.backend->state()["orders"].back().value("paymentStatus", std::string()), "P");
    ASSERT_TRUE(till.named("PaymentHome"));
    EXPECT_EQ(till.named<TextView>("amountToCollect")->text(), money(order.total));

    ASSERT_TRUE(till.tapNamed("kind_credit_label"));
    ASSERT_TRUE(till.typeInto("mobileField", QStringLiteral("0551112222")));
    ASSERT_TRUE(till.tapNamed("creditSearch"));
    const QString customer = name("Omar Hassan", "عمر حسن");
    // The customer found is listed under the search.
    ASSERT_TRUE(waitUntil([&] {
        auto* row = till.named<SecondaryButton>(QStringLiteral("creditCustomer"));
        return row && row->label()->text() == customer + QStringLiteral("   0551112222");
    })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapNamed("creditCustomer"));
    // The customer's limit of 700.00 covers the order: it is taken whole.
    ASSERT_TRUE(till.waitForText(QStringLiteral("CUST-502"))) << till.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), money(order.total));
    EXPECT_EQ(till.named<TextView>("amountBalance")->text(), "0.00");
    shot();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }));
    const auto payments = till.backend->requestsTo(kCardsAndCreditPaymentPath);
    ASSERT_EQ(payments.size(), paymentsBefore + 1);
    const auto body = payments.back().json();
    EXPECT_EQ(body.value("paymentMode", std::string()), "CRD");
    EXPECT_EQ(body.value("creditorAccount", std::string()), "CUST-502");
    checkReceipt(receipts() - 1, order.total, order.vat);
    bookPaidOrder({{QStringLiteral("CRD"), order.total}});
}

} // namespace counter_day
