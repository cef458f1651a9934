// A restaurant's day on a phone-sized window (400 by 800, the mobile layout):
// the counter opened from the mobile counter view, a take-out order paid in
// cash with its receipt, then the day closed and the cashier signed out
// through the app bar's menu, the only road to both on this layout. Arabic
// first, then English, each from a fresh home folder.
#include "counter_day.h"

#include "common/services/dio_services.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/mobile_sales.h"

namespace counter_day {

class NarrowDay : public CounterDay {
public:
    NarrowDay() {
        windowSize = QSize(400, 800);
        galleryName = QStringLiteral("day_mobile");
        setsUpPrinters = false;
    }
    void signInAndOpenCounterOnAPhone();
    void pendingThenEatInOnAPhone();
    void takeOutPaidInCashOnAPhone();
    void closeTheDayAndSignOutFromTheMenu();

protected:

    // Opens the app bar's menu and taps one of its rows.
    void tapMenuRow(const char* row) {
        ASSERT_TRUE(till.tapNamed("AlertPopup")) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(till.tapNamed(QString::fromLatin1(row))) << row << ": " << till.shownTexts().join(" | ").toStdString();
    }
    // Types into the field of that name, scrolled into sight first.
    bool typeInSight(const char* name, const QString& text) {
        const QString field = QString::fromLatin1(name);
        if (!waitUntil([&] { return till.root->findChild<QWidget*>(field) != nullptr; })) return false;
        for (QWidget* w : till.root->findChildren<QWidget*>(field))
            if (w->isVisible()) day::bringIntoSight(w);
        return till.typeInto(field, text);
    }
    // The texts of the closed cart panel's header: the lines and the amount.
    QString panelText(const char* name) const {
        auto* view = till.named(QString::fromLatin1(name));
        return view ? day::shownText(view) : QString();
    }

    Halalas takeOutDue = 0;
};

TEST_P(NarrowDay, ARestaurantDayOnAPhone) {
    for (auto step : {&NarrowDay::signInAndOpenCounterOnAPhone, &NarrowDay::pendingThenEatInOnAPhone,
                      &NarrowDay::takeOutPaidInCashOnAPhone,
                      &NarrowDay::closeTheDayAndSignOutFromTheMenu}) {
        (this->*step)();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NarrowDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

void NarrowDay::signInAndOpenCounterOnAPhone() {
    ASSERT_TRUE(till.signIn(QStringLiteral("cashier1"), english, [&] { shot(); }));
    // Without an open day the phone lands on its counter view.
    ASSERT_TRUE(waitUntil([&] { return till.named("MobileTerminal") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
    ASSERT_TRUE(till.waitForText(counter)) << till.shownTexts().join(" | ").toStdString();
    shot();
    ASSERT_TRUE(till.tapText(counter));
    ASSERT_TRUE(till.typeInto("openingAmount", "150"));
    shot();
    ASSERT_TRUE(till.tapNamed("openTerminalButton"));
    ASSERT_TRUE(waitUntil([&] { return till.named("MobileSales") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    const auto openings = till.backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/opening-day"));
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].json().value("openingbalance", std::string()), "150.00");
    shot();
}

void NarrowDay::pendingThenEatInOnAPhone() {
    // The pending list from the more menu, then the eat-in tab: the panel
    // names each type as it is chosen. What the sign-in started has come
    // first, so nothing late redraws the panel.
    ASSERT_TRUE(waitUntil([&] { return !till.find<SalesController>()->billSundries.isEmpty(); }));
    const auto settled = [] { return waitUntil([] { return DioServices::transfersInFlight() == 0; }); };
    ASSERT_TRUE(settled());
    ASSERT_TRUE(till.tapNamed("mobileMore"));
    ASSERT_TRUE(till.tapNamed("menuPending")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return panelText("panelOrderType") == tr("pending_label"); }))
        << panelText("panelOrderType").toStdString();
    // The list has come before the cashier moves on.
    ASSERT_TRUE(waitUntil([&] { return till.named("pendingGrid") || till.named("pendingEmpty"); }))
        << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(till.tapNamed("mobileTabEatIn"));
    ASSERT_TRUE(till.waitForText(QStringLiteral("T1"))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(settled());
    EXPECT_EQ(panelText("panelOrderType"), tr("eat_in_label"));
    shot();
}

void NarrowDay::takeOutPaidInCashOnAPhone() {
    // Two items by barcode, one by tap with an add-on and a note.
    ASSERT_TRUE(till.tapNamed("mobileTabTakeOut"));
    ASSERT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !till.find<SalesController>()->billSundries.isEmpty(); }));
    const QString oneLine = QStringLiteral("1 ") + tr("item_label");
    till.scan(QStringLiteral("6282001"));
    ASSERT_TRUE(waitUntil([&] { return panelText("panelLineCount") == oneLine; }))
        << panelText("panelLineCount").toStdString();
    EXPECT_EQ(panelText("panelAmount"), "12.00");
    till.scan(QStringLiteral("6282002"));
    ASSERT_TRUE(waitUntil([&] { return panelText("panelLineCount") == QStringLiteral("2 ") + tr("item_label"); }))
        << panelText("panelLineCount").toStdString();
    EXPECT_EQ(panelText("panelAmount"), "72.00");
    ASSERT_TRUE(till.tapTile(name("CHICKEN KEBAB", "كباب دجاج"))) << till.tileNames().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(name("Extra Cheese", "جبنة إضافية"))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(till.tapText(name("No onions", "بدون بصل")));
    shot();
    ASSERT_TRUE(till.tapNamed("addToCartButton"));
    ASSERT_TRUE(waitUntil([&] { return panelText("panelLineCount") == QStringLiteral("3 ") + tr("item_label"); }))
        << panelText("panelLineCount").toStdString();
    shot();
    // The panel opens to the cart with a tap on its header.
    ASSERT_TRUE(till.tapNamed("panelLineCount"));
    ASSERT_TRUE(waitUntil([&] {
        auto* panel = till.named<SlidingCartPanel>(QStringLiteral("SlidingCartPanel"));
        return panel && panel->panelHeight() == panel->openHeight();
    }));
    ASSERT_TRUE(till.waitForCartRows(3)) << till.shownTexts().join(" | ").toStdString();
    shot();
    ASSERT_TRUE(till.tapNamed("saveOrderButton"));
    ASSERT_TRUE(till.tapNamed("panelMakePayment")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return till.named("PaymentMobile") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    const Halalas lines = 2800 + 6000 + 1200 + 350 + vatOn(350);
    const Halalas vat = vatIn(2800 + 6000 + 1200) + vatOn(350);
    const Halalas service = percentOf(lines - vat, 10);
    takeOutDue = lines + service + vatOn(service);
    ASSERT_EQ(money(takeOutDue), "114.44");
    // The panel goes down over the payment page.
    ASSERT_TRUE(waitUntil([&] {
        auto* panel = till.named<SlidingCartPanel>(QStringLiteral("SlidingCartPanel"));
        return panel && panel->panelHeight() == SlidingCartPanel::kClosedHeight;
    }));
    ASSERT_TRUE(waitUntil([&] { return till.named<TextView>("amountToCollect") != nullptr; }));
    EXPECT_EQ(till.named<TextView>("amountToCollect")->text(), money(takeOutDue));
    shot();
    // On a phone the cash tile is a field for the amount handed over: first
    // short of the amount due, then 120.
    ASSERT_TRUE(typeInSight("cashAmountField", "100"));
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), "100.00");
    EXPECT_EQ(till.named("makePaymentButton"), nullptr);
    ASSERT_TRUE(typeInSight("cashAmountField", "120"));
    EXPECT_EQ(till.named<TextView>("amountReceived")->text(), "120.00");
    EXPECT_EQ(till.named<TextView>("amountBalance")->text(), money(12000 - takeOutDue));
    shot();
    ASSERT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == 1; }));
    shot();
    const auto orders = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/order/init"));
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].json().value("deliveryType", std::string()), "PFS");
    const auto payments = till.backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].json().value("paymentMode", std::string()), "CSH");
    checkReceipt(0, takeOutDue, vat + vatOn(service));
    ledger.sales += takeOutDue;
    ledger.byMode[QStringLiteral("CSH")] += takeOutDue;
    ASSERT_TRUE(till.tapText(tr("new_order_label")));
    ASSERT_TRUE(waitUntil([&] { return till.named("mobileTabTakeOut") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
}

void NarrowDay::closeTheDayAndSignOutFromTheMenu() {
    ASSERT_NO_FATAL_FAILURE(tapMenuRow("closeTerminalRow"));
    ASSERT_TRUE(waitUntil([&] { return till.named("CloseTerminalMobile") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    // The report is in once its printout can be printed: the day's opening
    // count as the cashier typed it.
    ASSERT_TRUE(waitUntil([&] { QWidget* w = till.withText(tr("print_label")); return w && w->isEnabled(); }))
        << till.shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(till.withText(QStringLiteral("150.00"))) << till.shownTexts().join(" | ").toStdString();
    // The day-close printout reaches the receipt printer.
    ASSERT_TRUE(till.tapText(tr("print_label"))) << till.shownTexts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return receipts() == 2; })) << till.shownTexts().join(" | ").toStdString();
    shot();
    const QList<EscPosCommand> printout = EscPosReader::read(till.receiptPrinter.connections()[1].bytes);
    const QImage picture = EscPosReader::rasterImage(printout);
    EXPECT_GT(picture.width(), 100);
    EXPECT_GT(picture.height(), 100);
    picture.save(galleryDir() + QStringLiteral("/%1_%2_close_report.png").arg(galleryName, QString::fromLatin1(GetParam())));
    ASSERT_TRUE(till.tapNamed("closeTerminalButton"));
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    // Closed, the phone is back on its counters.
    ASSERT_TRUE(waitUntil([&] { return till.named("MobileTerminal") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(till.backend->requestsTo(QStringLiteral("api/auth/erp/inventory/pos/closing-day")).size(), 1);
    ASSERT_TRUE(till.waitForText(english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1")))
        << till.shownTexts().join(" | ").toStdString();
    shot();
    ASSERT_NO_FATAL_FAILURE(tapMenuRow("signOutRow"));
    ASSERT_TRUE(till.tapText(tr("yes_label")));
    ASSERT_TRUE(waitUntil([&] { return till.named("loginForm") != nullptr; }))
        << till.shownTexts().join(" | ").toStdString();
    shot();
}

} // namespace counter_day
