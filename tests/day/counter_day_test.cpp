// A restaurant's day at the counter, driven through the real till's screens
// against the test backend, its printers and card agent: Arabic first, then
// English, each from a fresh home folder.
#include "counter_day.h"

namespace counter_day {

TEST_P(CounterDay, ARestaurantDayAtTheCounter) {
    for (auto step : {&CounterDay::signInAndOpenCounter, &CounterDay::takeOutPaidInCash, &CounterDay::eatInOnATable,
                      &CounterDay::deliveryOnCredit, &CounterDay::splitCardAndCash, &CounterDay::declinedCardThenCredit,
                      &CounterDay::promoAndDiscountPaidInCash, &CounterDay::returnOfTheFirstOrder,
                      &CounterDay::closeTheDayAndSignOut}) {
        (this->*step)();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CounterDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

void CounterDay::signInAndOpenCounter() {
    // 1. Sign in without an open day and open Counter 1 from the counter list.
    ASSERT_TRUE(till.signIn(QStringLiteral("cashier1"), english, [&] { shot(); }));
    const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
    ASSERT_TRUE(till.waitForText(counter)) << till.shownTexts().join(" | ").toStdString();
    shot();
    ASSERT_TRUE(till.tapText(counter));
    ASSERT_TRUE(till.tapText(QStringLiteral("100")));
    ASSERT_TRUE(till.tapText(QStringLiteral("50")));
    shot();
    ASSERT_TRUE(till.tapText(tr("open_terminal_label")));
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    const auto openings = till.backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/opening-day"));
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].json().value("openingbalance", std::string()), "150.00");
    shot();

    // The shop's receipt and kitchen printers, set up from the settings.
    ASSERT_TRUE(till.setUpPrinters(till.services(), english)) << till.shownTexts().join(" | ").toStdString();
    const Json printers = printer_list::decode(SettingsStore::instance().string(QString::fromLatin1(printer_list::kSettingsKey)));
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0]["printerPort"], std::to_string(till.receiptPrinter.port()));
    EXPECT_EQ(printers[0]["defaultFlag"], "Y");
    EXPECT_EQ(printers[1]["printerPort"], std::to_string(till.kitchenPrinter.port()));
    EXPECT_EQ(printers[1]["defaultFlag"], "N");
    EXPECT_EQ(printers[1]["categoryids"], Json::array({"G1", "G2"}));
    for (const Json& p : printers) EXPECT_EQ(p["printerType"], "NP");
    ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; }));
}

void CounterDay::takeOutPaidInCash() {
    // 2. A take-out order: two items by barcode, one by tap with an add-on and a note.
    ASSERT_TRUE(till.tapNamed("orderTabTakeOut"));
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(till.waitForCartRows(1));
    till.scan(QStringLiteral("6282002"));
    ASSERT_TRUE(till.waitForCartRows(2));
    ASSERT_TRUE(till.tapTile(name("CHICKEN KEBAB", "كباب دجاج"))) << till.tileNames().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(name("Extra Cheese", "جبنة إضافية")));
    ASSERT_TRUE(till.tapText(name("No onions", "بدون بصل")));
    // A code scanned while the item's dialog is open is not added beneath it.
    till.scan(QStringLiteral("6282001"));
    QCoreApplication::processEvents();
    EXPECT_EQ(till.find<SalesController>()->cartItems.size(), 2);
    shot();
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(till.waitForCartRows(3));
    shot();
    ASSERT_TRUE(till.tapNamed("saveOrderButton"));
    ASSERT_TRUE(till.tapNamed("panelMakePayment")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentHome") != nullptr; }));
    // The lines' prices hold their VAT; the add-on's VAT comes on top, and the
    // merchant's 10 % service charge on the taxable amount with its VAT.
    const Halalas takeOutLines = 2800 + 6000 + 1200 + 350 + vatOn(350);
    const Halalas takeOutVat = vatIn(2800 + 6000 + 1200) + vatOn(350);
    const Halalas service = percentOf(takeOutLines - takeOutVat, 10);
    const Halalas takeOutDue = takeOutLines + service + vatOn(service);
    ASSERT_EQ(money(takeOutDue), "114.44");
    EXPECT_EQ(till.named<TextView>("amountToCollect")->text(), money(takeOutDue));
    // The customer hands over 100 and then 20.
    ASSERT_TRUE(till.tapText(QStringLiteral("100")));
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), "100.00");
    EXPECT_EQ(till.named("makePaymentButton"), nullptr);
    ASSERT_TRUE(till.tapText(QStringLiteral("20")));
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), "120.00");
    EXPECT_EQ(till.named<TextView>("amountBalance")->text(), money(12000 - takeOutDue));
    shot();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == 1; }));
    shot();
    const auto payments = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].json().value("paymentMode", std::string()), "CSH");
    checkReceipt(0, takeOutDue, takeOutVat + vatOn(service));
    ledger.sales += takeOutDue;
    ledger.byMode[QStringLiteral("CSH")] += takeOutDue;
    ledger.orderIds << day::shownText(till.named("displayOrderId"));
    // The take-out order's kitchen ticket, though the cashier went straight
    // on to the payment.
    ASSERT_TRUE(waitUntil([&] { return kitchenTickets() == 1; }));
    checkKitchenTicket(0);
    ASSERT_TRUE(till.tapText(tr("new_order_label")));
}

void CounterDay::eatInOnATable() {
    // 3. An eat-in order on a table with two kitchen groups: one ticket per kitchen printer.
    ASSERT_TRUE(till.tapNamed("orderTabEatIn")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(QStringLiteral("T1"))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapTile(name("LAMB KOFTA", "كفتة لحم")));
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(till.waitForCartRows(1));
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(till.waitForCartRows(2));
    shot();
    ASSERT_TRUE(till.tapNamed("saveOrderButton"));
    // The kitchen printer takes both groups: the order's one ticket reaches
    // it, after the take-out order's own.
    ASSERT_TRUE(waitUntil([&] { return kitchenTickets() == 2; }));
    checkKitchenTicket(1);
    const Halalas eatInLines = 3550 + 1200;
    const Halalas eatInVat = vatIn(eatInLines);
    const Halalas eatInService = percentOf(eatInLines - eatInVat, 10);
    const Halalas eatInDue = eatInLines + eatInService + vatOn(eatInService);
    EXPECT_EQ(money(eatInDue), "52.25");
    EXPECT_TRUE(till.waitForText(tr("grand_total_label") + " : " + money(eatInDue))) << till.shownTexts().join(" | ").toStdString();
    shot();
    const auto orders = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/order/init"));
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[1].json().value("deliveryType", std::string()), "EFR");
    EXPECT_EQ(till.backend->state()["orders"].back().value("totalPayableAmt", 0.0), eatInDue / 100.0);

    // The table orders more: from the payment the order goes back to take
    // lines, whose own ticket reaches the kitchen when they are saved.
    ASSERT_TRUE(till.tapNamed("panelMakePayment")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentHome") != nullptr; }));
    ASSERT_TRUE(till.tapNamed("panelAddMore")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    // The half plate's barcode: its add-ons are offered, none is taken.
    till.scan(QStringLiteral("6281002"));
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(till.waitForCartRows(3)) << till.shownTexts().join(" | ").toStdString();
    shot();
    const Due eatIn = dueOf(eatInLines + 1550);
    saveAndOpenPayment(eatIn.total);
    if (HasFatalFailure()) return;
    EXPECT_EQ(till.backend->state()["orders"].back().value("totalPayableAmt", 0.0), eatIn.total / 100.0);
    EXPECT_EQ(till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/order/init")).size(), 2);
    // Paid by card on the terminal.
    payByCardAgent(eatIn.total);
    if (HasFatalFailure()) return;
    checkReceipt(receipts() - 1, eatIn.total, eatIn.vat);
    bookPaidOrder({{QStringLiteral("BNK"), eatIn.total}});
}

} // namespace counter_day
