// The end of the counter's day: an order with a promo code and a discount, a
// return of a line of the first order with its credit note, and the day's
// close from the menu, whose report must add up to what the day took.
#include "counter_day.h"

#include <QDate>

#include "common/components/common_button.h"
#include "modules/terminal/controllers/terminal_controller.h"

namespace counter_day {

void CounterDay::promoAndDiscountPaidInCash() {
    // 5. A take-out order with a promo code and a discount within the
    // cashier's limit, paid in cash.
    const int receiptsBefore = receipts();
    ASSERT_TRUE(till.tapNamed("orderTabTakeOut")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    till.scan(QStringLiteral("6282002"));
    ASSERT_TRUE(till.waitForCartRows(1));
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(till.waitForCartRows(2));
    // Two lines whose prices hold their VAT, and the 10 % service charge on
    // their taxable amount with its VAT.
    const Halalas lines = 6000 + 1200;
    const Due order = dueOf(lines);
    const Halalas due = order.total;
    const Halalas vat = order.vat;
    saveAndOpenPayment(due);
    if (HasFatalFailure()) return;
    // The amount a card of the payment page shows; none while it is rebuilt.
    const auto shown = [this](const char* name) {
        const TextView* view = till.named<TextView>(QString::fromLatin1(name));
        return view ? view->text() : QString();
    };
    // The promo code takes its 5.00 off.
    const Halalas promo = 500;
    ASSERT_TRUE(till.typeInto("promoField", "SUMMER"));
    ASSERT_TRUE(till.tapNamed("applyPromo"));
    ASSERT_TRUE(waitUntil([&] { return shown("amountToCollect") == money(due - promo); }))
        << shown("amountToCollect").toStdString();
    // A discount above the cashier's limit of 25.00 is refused; one within it is taken.
    ASSERT_TRUE(till.typeInto("discountField", "30"));
    ASSERT_TRUE(till.tapNamed("addDiscount"));
    EXPECT_TRUE(till.waitForText(tr("max_discount_exceeded_label"))) << till.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(shown("amountToCollect"), money(due - promo));
    const Halalas discount = 1000;
    ASSERT_TRUE(till.typeInto("discountField", "10"));
    ASSERT_TRUE(till.tapNamed("addDiscount"));
    const Halalas paid = due - promo - discount;
    ASSERT_TRUE(waitUntil([&] { return shown("amountToCollect") == money(paid); }))
        << shown("amountToCollect").toStdString();
    EXPECT_TRUE(till.waitForText(tr("grand_total_label") + " : " + money(paid))) << till.shownTexts().join(" | ").toStdString();
    // The VAT charged is what the amount paid holds at 15 %.
    const Halalas paidVat = paid - qRound64(paid / 1.15);
    Q_UNUSED(vat);
    // The customer hands over 50 and 20.
    ASSERT_TRUE(till.tapText(QStringLiteral("50")));
    ASSERT_TRUE(till.tapText(QStringLiteral("20")));
    EXPECT_EQ(shown("amountReceived"), "70.00");
    EXPECT_EQ(shown("amountBalance"), money(7000 - paid));
    shot();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }));
    shot();
    const auto payments = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"));
    ASSERT_FALSE(payments.isEmpty());
    const auto body = payments.back().json();
    EXPECT_EQ(body.value("paymentMode", std::string()), "CSH");
    EXPECT_EQ(body.value("promoId", std::string()), "PR-7");
    EXPECT_EQ(QString::fromStdString(body.value("totalDiscountAmt", std::string())).toDouble(), discount / 100.0);
    checkReceipt(int(till.receiptPrinter.connections().size()) - 1, paid, paidVat);
    bookPaidOrder({{QStringLiteral("CSH"), paid}});
}

void CounterDay::returnOfTheFirstOrder() {
    // 6. The family meal of the first (take-out) order comes back: refunded in
    // cash, with its credit note printed.
    // Its number as its receipt and success dialog showed it.
    const QString invoice = ledger.orderIds.value(0);
    ASSERT_FALSE(invoice.isEmpty());
    const int receiptsBefore = receipts();

    ASSERT_TRUE(till.tapNamed("salesReturnButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("SalesReturnScreen") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.typeInto("returnInvoiceField", invoice));
    ASSERT_TRUE(till.tapNamed("getDetailsButton"));
    const auto rows = [&] {
        QList<QWidget*> out;
        for (QWidget* w : till.shownViews())
            if (w->objectName() == QLatin1String("returnLine")) out << w;
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 3; })) << till.shownTexts().join(" | ").toStdString();
    const QString meal = name("Family Meal", "وجبة عائلية");
    QWidget* mealRow = nullptr;
    for (QWidget* row : rows())
        for (QLabel* label : row->findChildren<QLabel*>(QStringLiteral("returnLineName")))
            if (label->text() == meal) mealRow = row;
    ASSERT_NE(mealRow, nullptr) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tap(mealRow));
    // Ticked, the line is to be returned whole (one of one).
    ASSERT_TRUE(waitUntil([&] { return till.named("refundSave") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapNamed("cashTab"));
    auto* reason = till.named<QPlainTextEdit>(QStringLiteral("reasonField"));
    ASSERT_NE(reason, nullptr);
    reason->setFocus();
    QTest::keyClicks(reason, QStringLiteral("Cold"));
    shot();
    ASSERT_TRUE(till.tapNamed("refundSave"));
    ASSERT_TRUE(till.waitForText(tr("returned_successfully_label"))) << till.shownTexts().join(" | ").toStdString();
    shot();
    ASSERT_TRUE(till.tapText(tr("ok_label")));
    // The credit note reaches the receipt printer.
    ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }));

    // The refund: the line's taxable part and its VAT, and the service charge
    // in proportion to the taxable part returned, with its own VAT.
    const Halalas mealTaxable = 6000 - vatIn(6000);
    const Halalas mealService = percentOf(mealTaxable, 10);
    const Halalas refund = mealTaxable + vatIn(6000) + mealService + vatOn(mealService);
    const auto returns = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/return"));
    ASSERT_EQ(returns.size(), 1);
    const auto body = returns[0].json();
    EXPECT_EQ(body.value("paymentMode", std::string()), "CSH");
    EXPECT_EQ(body.value("reason", std::string()), "Cold");
    EXPECT_EQ(body.value("displayOrderId", std::string()), invoice.toStdString());
    EXPECT_EQ(qRound64(body.value("taxInclusiveAmount", 0.0) * 100), refund);
    ledger.returns += refund;
    ledger.returnsByMode[QStringLiteral("CSH")] += refund;

    // The credit note: a picture with a cut, and no e-invoice QR of the sale.
    const int note = int(till.receiptPrinter.connections().size()) - 1;
    const QList<EscPosCommand> commands = EscPosReader::read(till.receiptPrinter.connections()[note].bytes);
    EXPECT_EQ(EscPosReader::names(commands).count("GS V"), 1);
    const QImage paper = day::printedPaper(commands);
    EXPECT_GT(paper.width(), 100);
    EXPECT_GT(paper.height(), 100);
    paper.save(galleryDir() + QStringLiteral("/day_%1_credit_note.png").arg(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(day::qrCommandsIn(commands).isEmpty());
    EXPECT_TRUE(day::qrTextsIn(paper).isEmpty());
}

void CounterDay::closeTheDayAndSignOut() {
    // 7. Close the day from the menu: the report adds up to what the day took.
    ASSERT_TRUE(till.tapNamed("HomeActionButton"));
    ASSERT_TRUE(till.tapNamed("menuCloseTerminal")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("CloseTerminalScreen") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    const TerminalController* terminal = till.find<TerminalController>();
    ASSERT_TRUE(waitUntil([&] { return !terminal->isCloseLoading && !terminal->isReportImagePending; }));
    ASSERT_TRUE(terminal->closeTerminalReport.data && terminal->closeTerminalReport.data->data);
    const close_terminal_report_model::Data& report = *terminal->closeTerminalReport.data->data;

    // Sales by mode as the report gives them: its mode rows, a card payment by
    // its brand, and a split payment's parts under their own modes.
    QMap<QString, Halalas> byMode;
    Halalas total = 0;
    const auto cents = [](const OptReal& v) { return qRound64(v.value_or(0.0) * 100); };
    for (const SaleDetails& row : report.saleDetails.value_or(QList<SaleDetails>())) {
        if (row.paymentMode == QLatin1String("TOT")) total = cents(row.saleValue);
        else if (row.paymentMode != QLatin1String("MULTI")) byMode[row.paymentMode] += cents(row.saleValue);
    }
    for (const SaleDetails& row : report.orderBankPgWiseArr.value_or(QList<SaleDetails>()))
        byMode[QStringLiteral("BNK")] += cents(row.saleValue);
    for (const SaleDetails& row : report.saleDetailsSplit.value_or(QList<SaleDetails>()))
        byMode[row.paymentMode] += cents(row.saleValue);
    for (const SaleDetails& row : report.orderBankPgSplitWiseArr.value_or(QList<SaleDetails>()))
        if (row.paymentMode != QLatin1String("MULTI") && row.paymentMode != QLatin1String("TOT"))
            byMode[QStringLiteral("BNK")] += cents(row.saleValue);
    QMap<QString, Halalas> returnsByMode;
    for (const SaleReturnDetails& row : report.saleReturnDetails.value_or(QList<SaleReturnDetails>()))
        returnsByMode[row.paymentMode.value_or(QString())] += cents(row.saleValue);
    QMap<QString, Halalas> expected;
    for (auto it = ledger.byMode.cbegin(); it != ledger.byMode.cend(); ++it)
        if (it.value() != 0) expected[it.key()] = it.value();
    EXPECT_EQ(total, ledger.sales);
    EXPECT_EQ(byMode, expected);
    EXPECT_EQ(returnsByMode, ledger.returnsByMode);
    // The drawer: the day opened today with 150.00, and closes with that and
    // the cash taken, less the cash given back.
    const Halalas drawer = 15000 + ledger.byMode.value(QStringLiteral("CSH")) - ledger.returnsByMode.value(QStringLiteral("CSH"));
    EXPECT_EQ(terminal->openingBalanceText, QStringLiteral("150.00"));
    EXPECT_EQ(terminal->closingBalanceText, money(drawer));
    EXPECT_TRUE(till.withText(money(drawer))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(report.terminalShiftDetails);
    EXPECT_TRUE(report.terminalShiftDetails->openingDate.value_or(QString()).startsWith(QDate::currentDate().toString(Qt::ISODate)));
    // What the screen shows of it: the day's sales and the cash returns.
    EXPECT_TRUE(till.withText(tr("sale_volume_label") + ": " + money(ledger.sales)))
        << till.shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(till.withText(money(ledger.returnsByMode.value("CSH")))) << till.shownTexts().join(" | ").toStdString();
    shot();

    // The printout reaches the receipt printer and reads back as a picture.
    const int printsBefore = receipts();
    ASSERT_TRUE(till.tapText(tr("print_label")));
    ASSERT_TRUE(waitUntil([&] { return receipts() == printsBefore + 1; }));
    const QList<EscPosCommand> printout =
        EscPosReader::read(till.receiptPrinter.connections()[till.receiptPrinter.connections().size() - 1].bytes);
    EXPECT_EQ(EscPosReader::names(printout).count("GS V"), 1);
    EXPECT_TRUE(day::qrCommandsIn(printout).isEmpty());
    const QImage paper = day::printedPaper(printout);
    EXPECT_GT(paper.width(), 100);
    EXPECT_GT(paper.height(), 100);
    paper.save(galleryDir() + QStringLiteral("/day_%1_day_close.png").arg(QString::fromLatin1(GetParam())));

    // Close: the counter list comes back with the counter closed.
    QWidget* closeButton = nullptr;
    for (QWidget* w : till.shownViews())
        if (day::shownText(w) == tr("close_terminal_label"))
            for (QWidget* up = w; up && !closeButton; up = up->parentWidget())
                if (qobject_cast<SecondaryButton*>(up)) closeButton = w;
    ASSERT_NE(closeButton, nullptr) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tap(closeButton));
    ASSERT_TRUE(till.waitForText(tr("are_you_sure_want_to_close_terminal")));
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    ASSERT_TRUE(waitUntil([&] { return till.backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/closing-day")).size() == 1; }));
    const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
    ASSERT_TRUE(till.waitForText(counter)) << till.shownTexts().join(" | ").toStdString();
    shot();

    // Sign out from the menu, onto the sign-in page.
    ASSERT_TRUE(till.tapNamed("HomeActionButton"));
    ASSERT_TRUE(till.tapNamed("menuSignOut")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    ASSERT_TRUE(waitUntil([&] { return till.named("loginForm") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    shot();
    checkRequestLog();
}

void CounterDay::checkRequestLog() {
    const TestBackend::Json& orders = till.backend->state()["orders"];
    const auto heldOnce = [&](const TestBackend::Json& orderId) {
        int held = 0;
        for (const TestBackend::Json& order : orders) held += order.value("orderId", TestBackend::Json()) == orderId ? 1 : 0;
        return held == 1;
    };
    // Each payment pays an order of its own, saved once and marked paid.
    QSet<QString> paidOrders;
    for (const auto& payment : till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"))) {
        const TestBackend::Json orderId = payment.json().value("txnRefNo", TestBackend::Json());
        const QString id = QString::fromStdString(orderId.is_string() ? orderId.get<std::string>() : orderId.dump());
        EXPECT_FALSE(paidOrders.contains(id)) << "paid twice: " << id.toStdString();
        paidOrders.insert(id);
        EXPECT_TRUE(heldOnce(orderId)) << id.toStdString();
    }
    // The backend's invoices of those payments: the sales, by mode.
    QMap<QString, Halalas> byMode;
    Halalas sales = 0;
    const auto cents = [](const TestBackend::Json& v) {
        return qRound64((v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble()
                                       : v.is_number() ? v.get<double>() : 0.0) * 100);
    };
    const TestBackend::Json& invoices = till.backend->state()["paidInvoices"];
    ASSERT_TRUE(invoices.is_array());
    EXPECT_EQ(qsizetype(invoices.size()), paidOrders.size());
    // The orders paid are those the success dialogs showed, each once.
    QStringList paidNumbers;
    for (const TestBackend::Json& invoice : invoices)
        paidNumbers << QString::fromStdString(invoice.value("displayOrderId", TestBackend::Json()).is_string()
                                                  ? invoice["displayOrderId"].get<std::string>()
                                                  : invoice.value("displayOrderId", TestBackend::Json()).dump());
    QStringList shownNumbers = ledger.orderIds;
    paidNumbers.sort();
    shownNumbers.sort();
    EXPECT_EQ(paidNumbers, shownNumbers);
    for (const TestBackend::Json& invoice : invoices) {
        sales += cents(invoice.value("total", TestBackend::Json()));
        if (invoice.value("paymentType", std::string()) == "MULTI") {
            for (const TestBackend::Json& part : invoice.value("orderPaymentSplit", TestBackend::Json::array()))
                byMode[QString::fromStdString(part.value("paymentMode", std::string()))] +=
                    cents(part.value("paymentAmount", TestBackend::Json()));
        } else {
            byMode[QString::fromStdString(invoice.value("paymentMode", std::string()))] +=
                cents(invoice.value("total", TestBackend::Json()));
        }
    }
    QMap<QString, Halalas> ledgerModes;
    for (auto it = ledger.byMode.cbegin(); it != ledger.byMode.cend(); ++it)
        if (it.value() != 0) ledgerModes[it.key()] = it.value();
    EXPECT_EQ(sales, ledger.sales);
    EXPECT_EQ(byMode, ledgerModes);
    // Each return names a paid order, is saved once, and refunds what the
    // ledger counted.
    const auto returns = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/return"));
    const TestBackend::Json& saved = till.backend->state()["order_lists"]["returns"];
    EXPECT_EQ(qsizetype(saved.size()), returns.size());
    QMap<QString, Halalas> refunds;
    for (const auto& request : returns) {
        const TestBackend::Json body = request.json();
        EXPECT_TRUE(paidOrders.contains(QString::fromStdString(body.value("orderId", std::string()))));
        refunds[QString::fromStdString(body.value("paymentMode", std::string()))] +=
            cents(body.value("taxInclusiveAmount", TestBackend::Json()));
    }
    EXPECT_EQ(refunds, ledger.returnsByMode);
}

} // namespace counter_day
