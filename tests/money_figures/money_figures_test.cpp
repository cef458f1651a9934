// The money a cashier sees adds up to the halala: orders of the demo merchant
// (items priced with their 15 % inside, an add-on with its 15 % on top, the
// merchant's 10 % service charge) are built in the cart, saved online against
// the backend double and offline with the panel's save button, adjusted in the
// payment panel, and read back from the cart panel and the printed amounts:
// taxable + charges - allowances + taxes = total.

#include "sales_dialogs/dialogs_fixture.h"

#include "common/components/common_input_field.h"
#include "common/controllers/language_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/sales/screens/sub_screens/sundry_list_view.h"
#include "support/typing.h"
#include "utils/number_text.h"

#include <QLineEdit>
#include <QMap>
#include <QSet>

namespace {

using MJson = TestBackend::Json;

class MoneyFiguresTest : public SalesDialogsTest {
protected:
    void beforeSales() override {
        Registry::instance().putPermanent<HomeController>(new HomeController());
        common->isMobile = false;
    }
    void SetUp() override {
        SalesDialogsTest::SetUp();
        if (HasFatalFailure()) return;
        sales->receiptCapturePending = false;
        bindNotesToCartDialog(sales);
        auth->permissionCodes = {368}; // may save orders
        // The cashier may give a discount of up to 50.00 in the payment panel.
        TerminalController* terminal = ensureRegistered<TerminalController>();
        terminal->discountPermission = true;
        terminal->maxDiscountAmount = 50.0;
        // The terminal brings the language controller, which reads the stored
        // language (Arabic when none is stored): the cashier chose English.
        ensureRegistered<LanguageController>()->languageId = LanguageController::kEnglishId;
        useLanguage("en_EN");
    }
    void TearDown() override {
        delete paymentPanel;
        delete panel;
        SalesDialogsTest::TearDown();
    }

    void loadMasters() {
        runTask(sales->fetchBillSundryList());
        ProductRequestModal r = catalogueRequest();
        r.selType = QStringLiteral("NRM");
        runTask(sales->fetchProducts(r));
        ASSERT_FALSE(sales->restaurantItems.isEmpty());
    }
    MJson& sundryMaster(int index) { return backend->state()["sales_masters"]["billSundries"][size_t(index)]; }

    StoreItemsModel entry(const char* itemId, const char* unitId) const {
        for (const StoreItemsModel& e : sales->restaurantItems)
            if (e.itemId == QString::fromLatin1(itemId) && e.selectedUnit &&
                e.selectedUnit->selectedUnitDetails->unitId == QString::fromLatin1(unitId))
                return e;
        ADD_FAILURE() << "no entry " << itemId << "/" << unitId;
        return {};
    }
    // An empty cart for a take-out order.
    void startTakeOut() {
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_away_label");
    }
    // A tile's item without its notes dialog.
    void add(const char* itemId, const char* unitId) {
        StoreItemsModel e = entry(itemId, unitId);
        e.notes.reset();
        runTask(sales->addItemsTocart(e));
    }
    // The plate with the demo's add-on of 3.50 (its 15 % on top), picked in
    // the dialog the plate's tile opens.
    void addPlateWithCheese() {
        const qsizetype before = sales->cartItems.size();
        runTask(sales->addItemsTocart(entry("1001", "U1")));
        ASSERT_TRUE(topDialog<NotesAlertToCart>());
        QWidget* row = find("addonRow_0");
        ASSERT_TRUE(row);
        auto* name = row->findChild<TextView*>("addonName");
        ASSERT_TRUE(name && name->text() == "Extra Cheese") << (name ? name->text().toStdString() : "no name");
        tapWidget(row);
        tap("addToCartButton");
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == before + 1; }));
        ASSERT_FALSE(dialogs->isOpen());
    }
    // The cashier's discount picked under "add charges": the demo's
    // allowance by percentage, under its own name.
    void counterDiscount(double percent) {
        const BillSundryListResponseModel& master = sales->billSundries.at(1);
        CounterOrderSundries s;
        s.billSundryId = QStringLiteral("13");
        s.billSundryName = master.sundryName;
        s.sundryType = QStringLiteral("S");
        s.sundryCalcType = QStringLiteral("PE");
        s.sundryCalcValue = percent;
        s.amount = plainNum(percent);
        s.percentage = plainNum(percent);
        s.taxCategories = master.billsSundryPosAffectDetails->taxCategories;
        sales->orderRequest.counterOrderSundries = QList<CounterOrderSundries>{s};
    }

    SalesRightView* showPanel() {
        delete panel;
        panel = new SalesRightView(&window);
        panel->setGeometry(int(window.width() * 0.6), 0, int(window.width() * 0.4), panel->panelHeight());
        panel->show();
        flush();
        return panel;
    }
    static double valueOf(const QString& text) { return text.section(QStringLiteral(" : "), -1).toDouble(); }
    QString grandTotal() {
        showPanel();
        return shownTotal();
    }
    // The grand total of the panel as it is, not built again.
    QString shownTotal() {
        flush();
        auto* total = panel->findChild<TextView*>("panelGrandTotal");
        return total ? total->text().section(QStringLiteral(" : "), -1) : QString();
    }
    // The summary rows the panel shows, label to value, in order.
    QList<std::pair<QString, QString>> summary() {
        showPanel();
        return shownRows();
    }
    QList<std::pair<QString, QString>> shownRows() {
        flush();
        QList<std::pair<QString, QString>> rows;
        for (TextView* row : panel->findChildren<TextView*>("summaryRow"))
            if (row->isVisibleTo(panel))
                rows << std::pair{row->text().section(QStringLiteral(" : "), 0, 0),
                                  row->text().section(QStringLiteral(" : "), -1)};
        return rows;
    }

    // The panel's rows add up to its grand total, to the halala; returns the
    // rows by label.
    QMap<QString, double> checkPanelAddsUp(const std::string& what) {
        SCOPED_TRACE(what);
        QMap<QString, double> by;
        const auto rows = summary();
        const OrderInitResponseModel& o = *sales->orderResponse.data;
        const QList<OrderSundries> sundries = o.orderSundries.value_or(QList<OrderSundries>());
        const qsizetype taxes = o.taxDetails.value_or(QList<TaxDetails>()).size();
        // The rows: the taxable amount, the adjustments (taken off it), the
        // sub-total, the sundries and the taxes last.
        EXPECT_GE(rows.size(), 1 + sundries.size() + taxes);
        EXPECT_EQ(rows.value(0).first, trKey("taxable_amount_label"));
        // No two rows share a name: each names one figure.
        QStringList labels;
        for (const auto& row : rows) labels << row.first;
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(" | ").toStdString();
        qint64 halalas = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const auto& [label, value] = rows[i];
            by[label] = value.toDouble();
            EXPECT_TRUE(value.contains(QLatin1Char('.')) && value.section('.', -1).size() == 2) << label.toStdString()
                                                                                               << " " << value.toStdString();
            const qint64 h = qRound64(value.toDouble() * 100);
            const qsizetype sundry = i - (rows.size() - taxes - sundries.size());
            if (i == 0 || i >= rows.size() - taxes) halalas += h;
            else if (sundry >= 0) halalas += sundries[sundry].billSundry->sundryType == "S" ? -h : h;
            else if (label != trKey("sub_total_label")) halalas -= h; // an adjustment
        }
        const QString total = grandTotal();
        EXPECT_EQ(fmt2(halalas / 100.0), total) << "rows: " << [&] {
            QStringList l;
            for (const auto& [a, b] : rows) l << a + "=" + b;
            return l.join(", ").toStdString();
        }();
        // The printed amounts show the same sundries and taxes, and the same total.
        const ReceiptData data = ReceiptData::read(false, false);
        QMap<QString, QString> printed;
        for (const ReceiptRow& r : amountSectionWindowsEnRows(data, 370).rows)
            if (r.kind == ReceiptRow::Kind::Cells && r.cells.size() == 2)
                printed[r.cells[0].lines.value(0).text] = r.cells[1].lines.value(0).text;
        EXPECT_EQ(printed.value("Net Amount"), total);
        for (const auto& [label, value] : rows) {
            if (label != trKey("taxable_amount_label") && label != trKey("sub_total_label")) {
                EXPECT_EQ(printed.value(label), value) << label.toStdString();
            }
        }
        return by;
    }

    // The cashier taps the panel's save button and the order is saved.
    void save(bool online) {
        common->isOnline = online;
        showPanel();
        QWidget* button = panel->findChild<QWidget*>("saveOrderButton");
        ASSERT_TRUE(button && button->isVisibleTo(panel));
        tapWidget(button);
        ASSERT_TRUE(waitUntil([&] {
            return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER") && !sales->isLoading &&
                   DioServices::transfersInFlight() == 0;
        })) << widgets->failedToasts().join("; ").toStdString();
        ASSERT_TRUE(sales->orderResponse.data);
    }

    // The cashier goes to payment from the panel and gives a discount of that
    // amount in the payment panel's discount entry.
    void discountInPaymentPanel(const char* amount) {
        showPanel();
        QWidget* pay = panel->findChild<QWidget*>("panelMakePayment");
        ASSERT_TRUE(pay && pay->isVisibleTo(panel));
        tapWidget(pay);
        ASSERT_TRUE(waitUntil([&] {
            return sales->orderRequest.orderStatus == QStringLiteral("PAYORDER") && DioServices::transfersInFlight() == 0;
        }));
        delete paymentPanel;
        paymentPanel = new PaymentHome(&window);
        paymentPanel->move(0, 0);
        paymentPanel->show();
        flush();
        auto* field = paymentPanel->findChild<QLineEdit*>("discountField");
        ASSERT_TRUE(field && field->isVisibleTo(paymentPanel));
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(amount));
        QWidget* add = paymentPanel->findChild<QWidget*>("addDiscount");
        ASSERT_TRUE(add);
        tapWidget(add);
        EXPECT_TRUE(widgets->failedToasts().isEmpty()) << widgets->failedToasts().join("; ").toStdString();
    }

    QPointer<SalesRightView> panel;
    QPointer<PaymentHome> paymentPanel;
};

TEST_F(MoneyFiguresTest, AnAddOnsFigureIsTheOneTheTotalAddsUp) {
    ASSERT_NO_FATAL_FAILURE(loadMasters());
    ASSERT_NO_FATAL_FAILURE(addPlateWithCheese());
    // 3.50 and its 0.525 of tax: 4.03, and 28.00 + 4.03 is what is due.
    const CartRow row = showPanel()->lineList()->lines()->rows().value(0);
    EXPECT_EQ(row.amount, "28.00");
    EXPECT_EQ(row.addonAmount, "4.03");
    EXPECT_EQ(grandTotal(), "32.03");
}

TEST_F(MoneyFiguresTest, SavedOrdersAddUpOnlineAndOffline) {
    ASSERT_NO_FATAL_FAILURE(loadMasters());
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Take-out: a plate with an add-on.
        startTakeOut();
        ASSERT_NO_FATAL_FAILURE(addPlateWithCheese());
        ASSERT_NO_FATAL_FAILURE(save(online));
        checkPanelAddsUp("add-on");

        // Eat-in: 35.50 + 15.50 hold a taxable 44.35; the service charge is
        // 10 % of it, 4.43, and the tax is 15 % of both.
        sales->clearItemsFromCart(QString(), QStringLiteral("1"), QStringLiteral("T1"), QStringLiteral("ط1"));
        sales->selectedOrderType = QStringLiteral("eat_in_label");
        add("1002", "U3");
        add("1001", "U2");
        ASSERT_NO_FATAL_FAILURE(save(online));
        QMap<QString, double> rows = checkPanelAddsUp("eat-in");
        EXPECT_DOUBLE_EQ(rows.value(trKey("taxable_amount_label")), 44.35);
        EXPECT_DOUBLE_EQ(rows.value("Service charge"), 4.43);
        EXPECT_DOUBLE_EQ(rows.value("VAT 15%"), 7.32);
        EXPECT_EQ(grandTotal(), "56.10");

        // The cashier's 10 % discount under "add charges" takes 10 % of the
        // taxable amount and its tax off.
        startTakeOut();
        add("1002", "U3");
        add("1001", "U1");
        add("2002", "U5");
        counterDiscount(10);
        ASSERT_NO_FATAL_FAILURE(save(online));
        rows = checkPanelAddsUp("discount picked under add charges");
        const double taxable = rows.value(trKey("taxable_amount_label"));
        EXPECT_DOUBLE_EQ(rows.value("Staff discount"), round2(taxable / 10));
        EXPECT_DOUBLE_EQ(rows.value("VAT 15%"), round2(taxable * 0.15));
        EXPECT_EQ(grandTotal(), fmt2(taxable + round2(taxable * 0.15)));

        // A further 5.00 off in the payment panel: 5.00 less to pay, and the
        // rows still add up. The menu's prices hold their VAT, and so does
        // the 5.00: the panel shows, as the receipt prints, what it takes off
        // the taxable amount.
        const double before = grandTotal().toDouble();
        ASSERT_NO_FATAL_FAILURE(discountInPaymentPanel("5"));
        rows = checkPanelAddsUp("discount by amount");
        EXPECT_NEAR(rows.value(trKey("discount_label")), 5.0 / 1.15, 0.011);
        EXPECT_EQ(grandTotal(), fmt2(before - 5));
    }
}

TEST_F(MoneyFiguresTest, ADiscountPickedUnderAddChargesShowsBeforeTheOrderIsSaved) {
    using Rows = QList<std::pair<QString, QString>>;
    struct Case {
        const char* what;
        bool serviceCharge; // the merchant's own 10 %
        Rows rows;          // the summary once the discount is picked, and once saved
        QString total;
    };
    // A cart of 123.50 (107.39 and its 16.11 of tax); the discount is 10 %
    // of the taxable amount, 10.74, with its tax.
    const QList<Case> cases = {
        {"the merchant's service charge and the cashier's discount",
         true,
         {{"Taxable Amount", "107.39"},
          {"Sub Total", "107.39"},
          {"Service charge", "10.74"},
          {"Staff discount", "10.74"},
          {"VAT 15%", "16.11"}},
         "123.50"},
        {"the cashier's discount alone",
         false,
         {{"Taxable Amount", "107.39"}, {"Sub Total", "96.65"}, {"Staff discount", "10.74"}, {"VAT 15%", "14.50"}},
         "111.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sundryMaster(0)["billsSundryPosAffectDetails"]["affectAccounting"] = c.serviceCharge ? "Y" : "N";
        sales->billSundries.clear();
        ASSERT_NO_FATAL_FAILURE(loadMasters());
        for (const bool online : {true, false}) {
            SCOPED_TRACE(online ? "online" : "offline");
            startTakeOut();
            add("1002", "U3");
            add("1001", "U1");
            add("2002", "U5");
            showPanel();
            EXPECT_EQ(shownTotal(), "123.50");
            EXPECT_TRUE(shownRows().isEmpty());

            // The cashier picks the 10 % discount under "add charges".
            auto* link = panel->findChild<AddSundryTextWidget*>();
            ASSERT_TRUE(link);
            tapWidget(link);
            ASSERT_TRUE(waitUntil([&] { return topDialog<SundryListView>() != nullptr; }));
            tap("sundryCard_0");
            tap("percentageButton");
            typeText(topDialog<SundryListView>()->amountField()->lineEdit(), "10");
            tap("sundryOk");
            ASSERT_FALSE(dialogs->isOpen());

            // At once, on the same panel: the rows the saved order will have,
            // and the total they add up to.
            EXPECT_EQ(shownRows(), c.rows);
            EXPECT_EQ(shownTotal(), c.total);

            // Saving changes none of it.
            ASSERT_NO_FATAL_FAILURE(save(online));
            EXPECT_EQ(shownRows(), c.rows);
            EXPECT_EQ(shownTotal(), c.total);
            checkPanelAddsUp("saved");
        }
    }
}

TEST_F(MoneyFiguresTest, AFixedAllowanceLargerThanTheOrderLeavesNothingDue) {
    // The merchant's own allowance of 50 with its 15 % on top, and no
    // service charge, on a drink of 12.00 (10.43 and its 1.57 of tax).
    sundryMaster(0)["billsSundryPosAffectDetails"]["isFixed"] = "N";
    MJson& pos = sundryMaster(1)["billsSundryPosAffectDetails"];
    pos["isFixed"] = "Y";
    pos["sundryCalcValue"] = 50.0;
    pos["taxCategories"]["taxType"] = "E";
    ASSERT_NO_FATAL_FAILURE(loadMasters());
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        startTakeOut();
        add("2001", "U4");
        ASSERT_NO_FATAL_FAILURE(save(online));
        const QMap<QString, double> rows = checkPanelAddsUp("allowance");
        EXPECT_EQ(grandTotal(), "0.00");
        EXPECT_DOUBLE_EQ(rows.value(trKey("taxable_amount_label")), 10.43);
        EXPECT_DOUBLE_EQ(rows.value("Staff discount"), 10.43);
        EXPECT_DOUBLE_EQ(rows.value("VAT 15%"), 0.0);
    }
}

TEST_F(MoneyFiguresTest, AScannedLineCountsLikeATappedOne) {
    ASSERT_NO_FATAL_FAILURE(loadMasters());
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("6282002")));
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("6282002")));
    add("1002", "U3");
    sales->numberPadQuantity = QStringLiteral("3");
    ASSERT_TRUE(sales->calcualteFromNumberPad(1));
    QStringList shown;
    for (const CartRow& r : showPanel()->lineList()->lines()->rows()) shown << r.quantity;
    shown.sort();
    EXPECT_EQ(shown, QStringList({"2", "3"}));
    ASSERT_NO_FATAL_FAILURE(save(true));
    QStringList saved;
    for (const OrderItems& l : sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>()))
        saved << l.purchaseCount.value_or(QString());
    saved.sort();
    EXPECT_EQ(saved, QStringList({"2", "3"}));
}

// The same eat-in cart saved online and offline: goods priced with their VAT
// on top beside goods that hold it, a plate with its add-on, a line taxed in
// a second category, the merchant's service charge and the cashier's
// discount. The backend and the till reckon each category of a line on its
// own, so both saves ask the same amount, with the same VAT and rows, and a
// discount given while paying leaves both the same again.
TEST_F(MoneyFiguresTest, TheSameCartSavedOnlineAndOfflineAsksTheSameToTheHalala) {
    ASSERT_NO_FATAL_FAILURE(loadMasters());
    TaxCategories municipal;
    municipal.taxId = 77;
    municipal.taxName = QStringLiteral("Municipal 5%");
    municipal.taxNameArabic = QStringLiteral("رسوم البلدية 5%");
    municipal.taxType = QStringLiteral("E");
    municipal.taxPercentage = Json(5.0);
    QMap<QString, double> saved[2], paid[2];
    QString due[2], afterDiscount[2];
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        sales->clearItemsFromCart(QString(), QStringLiteral("1"), QStringLiteral("T1"), QStringLiteral("ط1"));
        sales->selectedOrderType = QStringLiteral("eat_in_label");
        ASSERT_NO_FATAL_FAILURE(addPlateWithCheese());
        // Bolts priced 1.02 with their 15 % on top, three of them.
        StoreItemsModel bolt = entry("2002", "U5");
        bolt.notes.reset();
        bolt.taxCategories.edit().taxType = QStringLiteral("E");
        bolt.selectedUnit.edit().salesPrice = 1.02;
        bolt.selectedUnit.edit().offerPrice = 1.02;
        for (int i = 0; i < 3; ++i) runTask(sales->addItemsTocart(bolt));
        add("1002", "U3");
        // The drink is taxed in the municipal category as well.
        QList<TaxCategories> taxes = sales->cartItems.last().taxDetails.value_or(QList<TaxCategories>());
        ASSERT_EQ(taxes.size(), 1);
        taxes << municipal;
        sales->cartItems.last().taxDetails = taxes;
        counterDiscount(10);
        ASSERT_NO_FATAL_FAILURE(save(online));
        saved[online] = checkPanelAddsUp("saved");
        due[online] = grandTotal();
        const TaxDetails* second = nullptr;
        for (const TaxDetails& t : sales->orderResponse.data->taxDetails.value_or(QList<TaxDetails>()))
            if (t.taxCategory && t.taxCategory->taxId == 77) second = &t;
        ASSERT_TRUE(second) << "the municipal category has its summary";
        EXPECT_GT(second->totalTaxAmount.value_or(0.0), 0.0);

        ASSERT_NO_FATAL_FAILURE(discountInPaymentPanel("5"));
        for (const auto& [label, value] : summary()) paid[online][label] = value.toDouble();
        afterDiscount[online] = grandTotal();
        delete paymentPanel;
    }
    EXPECT_EQ(due[true], due[false]);
    EXPECT_EQ(saved[true], saved[false]);
    EXPECT_EQ(afterDiscount[true], afterDiscount[false]);
    EXPECT_EQ(paid[true], paid[false]);
}

} // namespace
