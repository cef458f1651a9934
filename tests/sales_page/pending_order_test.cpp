// An eat-in order saved at a table and opened again from the pending list,
// as a cashier does it on the sales page against the backend double: the
// opened order shows the lines, quantities, names, table and total it was
// saved with, and payment asks for that total. An order whose amount due did
// not come is refused payment.

#include "page_fixture.h"

#include "common/controllers/language_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "utils/languages/app_locale.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"

#include <QListView>
#include <QRegularExpression>

namespace {

const QString kDetailsRoute = QStringLiteral("pos/v1/erp/counter/order/details");
const QString kOrderListRoute = QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite");

// The cart panel's rows as the cashier reads them: "name | unit(price) | quantity | amount".
QStringList panelRows(SalesRightView* panel) {
    QStringList out;
    for (const CartRow& r : panel->lineList()->lines()->rows())
        out << r.name + " | " + r.unit + " | " + r.quantity + " | " + r.amount;
    return out;
}

class PendingOrderTest : public SalesPageTest {
protected:
    void SetUp() override {
        SalesPageTest::SetUp();
        if (HasFatalFailure()) return;
        loadCatalogue();
        // The merchant's sundries, loaded beside the catalogue as the page
        // does: the demo's 10 % service charge joins every order.
        runTask(sales->fetchBillSundryList());
        ASSERT_FALSE(sales->billSundries.isEmpty());
    }

    // The cashier's choice of language, kept as the till keeps it.
    void chooseLanguage(const QString& locale) {
        const bool arabic = locale.startsWith(QStringLiteral("ar"));
        ensureRegistered<LanguageController>()->languageId =
            arabic ? LanguageController::kArabicId : LanguageController::kEnglishId;
        setAppLocale(locale);
        useLanguage(locale);
    }

    // The widget of that name shown on the page (waits for rebuilt regions).
    QWidget* onPage(const QString& name) {
        QWidget* found = nullptr;
        waitUntil([&] {
            flush();
            found = shownChild(page, name);
            return found != nullptr;
        });
        return found;
    }
    void tapOnPage(const QString& name) {
        QWidget* w = onPage(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    void tapCatalogueTile(int row) {
        auto* view = page->findChild<SalesProductView*>();
        ASSERT_TRUE(view);
        QListView* grid = view->currentPage()->grid();
        const QRect r = grid->visualRect(view->currentPage()->model()->index(row, 0));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        flush();
        // An eat-in entry with add-ons and notes asks for them first: none are chosen.
        if (dialogs->topContent()) tap(dialogs->topContent(), "addToCartButton");
    }
    SalesRightView* panel() const { return page->findChild<SalesRightView*>(); }
    QString panelText(const char* name) {
        auto* t = qobject_cast<TextView*>(onPage(QString::fromLatin1(name)));
        return t ? t->text() : QString("(no %1)").arg(name);
    }

    // Saves an eat-in order of two catalogue entries at a free table (the
    // card of that index); the rows the cart showed, and the total and
    // summary rows the panel shows once the order is saved (the merchant's
    // service charge and its tax are in them).
    void saveAtTable(int tableCard, const QString& tableName, QStringList& rows, QString& total, QStringList& summary) {
        tapOnPage("orderTabEatIn");
        ASSERT_TRUE(waitUntil([&] { return sales->tableListResponse.data && !sales->tableListResponse.data->isEmpty(); }));
        tapOnPage(QStringLiteral("tableCard_%1").arg(tableCard));
        ASSERT_EQ(sales->orderRequest.tableName.value_or(""), tableName);
        tapCatalogueTile(1);
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        tapCatalogueTile(2);
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 2; }));
        flush();
        rows = panelRows(panel());
        tapOnPage("saveOrderButton");
        ASSERT_TRUE(waitUntil([&] {
            return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER") && !sales->isLoading &&
                   DioServices::transfersInFlight() == 0;
        }));
        flush();
        total = panelText("panelGrandTotal");
        summary = summaryTexts();
    }
    // The summary rows of the panel, "label : value", in order.
    QStringList summaryTexts() {
        QStringList out;
        waitUntil([&] {
            flush();
            out.clear();
            for (TextView* row : page->findChildren<TextView*>("summaryRow"))
                if (row->isVisibleTo(window.get())) out << row->text();
            return !out.isEmpty();
        });
        return out;
    }

    // Opens the order of that number from the pending list by its card.
    void openPending(const QString& number) {
        tapOnPage("orderTabMore");
        QWidget* menu = dialogs->topContent() ? dialogs->topContent()->findChild<SalesMoreMenu*>() : nullptr;
        ASSERT_TRUE(menu);
        tap(menu, "menuPending");
        ASSERT_TRUE(waitUntil([&] { return !sales->pendingListLoading && !sales->pendingOrdersShown.isEmpty(); }));
        backend->clearLog();
        sales->pendingOrderOpen = false;
        QWidget* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            flush();
            for (QWidget* c : page->findChildren<QWidget*>(QRegularExpression("^orderCard_\\d+$"))) {
                auto* no = c->findChild<TextView*>("cardOrderNo");
                if (c->isVisibleTo(window.get()) && no && no->text() == number) card = c;
            }
            return card != nullptr;
        })) << "no card of order " << number.toStdString();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            return !backend->requestsTo(kDetailsRoute).isEmpty() && sales->pendingOrderOpen &&
                   !sales->cartItems.isEmpty() && !sales->orderResponse.isLoading &&
                   DioServices::transfersInFlight() == 0;
        }));
        flush();
    }

    Sales* page = nullptr;
};

TEST_F(PendingOrderTest, AnOrderOpenedFromThePendingListShowsWhatWasSavedAndPaymentAsksForItsTotal) {
    struct Case {
        QString locale;
        int tableCard; // a free table of the demo restaurant
        QString table;
    };
    for (const Case& c : {Case{"en_EN", 0, "T1"}, Case{"ar_SA", 2, "Terrace 1"}}) {
        const QString& locale = c.locale;
        SCOPED_TRACE(locale.toStdString());
        chooseLanguage(locale);
        clearWindow();
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_out_label");
        page = show<Sales>();
        QStringList savedRows, savedSummary;
        QString savedTotal;
        saveAtTable(c.tableCard, c.table, savedRows, savedTotal, savedSummary);
        ASSERT_EQ(savedRows.size(), 2);
        // Priced lines and a total that is not nothing.
        for (const QString& row : savedRows) EXPECT_FALSE(row.endsWith(" | 0.00")) << row.toStdString();
        EXPECT_FALSE(savedTotal.endsWith(" 0.00"));
        const QString savedName = sales->cartItems[0].itemName.value_or("");
        const QString savedArabicName = sales->cartItems[0].itemNamewithtAR.value_or("");
        ASSERT_NE(savedName, savedArabicName);

        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->displayOrderId);
        const QString number = *sales->orderResponse.data->displayOrderId;
        sales->clearItemsFromCart();
        openPending(number);
        ASSERT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
        EXPECT_EQ(panelRows(panel()), savedRows);
        // The amount due and the summary (taxable amount, service charge,
        // VAT) are those the panel showed once the order was saved.
        EXPECT_EQ(panelText("panelGrandTotal"), savedTotal);
        EXPECT_EQ(summaryTexts(), savedSummary);
        EXPECT_EQ(savedSummary.size(), 4) << savedSummary.join(" | ").toStdString();
        EXPECT_EQ(panelText("panelHeaderTable"), c.table);
        const bool arabic = locale == QStringLiteral("ar_SA");
        EXPECT_TRUE(panelRows(panel()).last().startsWith((arabic ? savedArabicName : savedName) + " | "));
        // The order's time is the time it was saved, not a date of the past.
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->addDate);
        const QDateTime saved = QDateTime::fromString(*sales->orderResponse.data->addDate, Qt::ISODate);
        EXPECT_LT(std::llabs(saved.secsTo(QDateTime::currentDateTime())), 600) << sales->orderResponse.data->addDate->toStdString();

        // Make payment asks for the order's total.
        tapOnPage("panelMakePayment");
        QWidget* due = onPage("amountToCollect");
        ASSERT_TRUE(due);
        EXPECT_TRUE(savedTotal.endsWith(" " + qobject_cast<TextView*>(due)->text()))
            << savedTotal.toStdString() << " / " << qobject_cast<TextView*>(due)->text().toStdString();
        sales->clearItemsFromCart();
    }
}

// A details reply that carries priced lines but no amount due: the cashier
// is told, and no payment can start for 0.00.
TEST_F(PendingOrderTest, AnOpenedOrderWhoseAmountDueDidNotComeIsRefusedPayment) {
    backend->route("POST", kDetailsRoute, [](const TestBackend::Request& request) {
        TestBackend::Json line = {
            {"orderItemId", "OI-1"}, {"itemId", "1001"}, {"itemName", "Chicken Kebab"}, {"itemPrintName", "Chicken Kebab"},
            {"itemGlobalName", "كباب دجاج"}, {"itemGlobalPrintName", "كباب دجاج"}, {"itemUnitPrice", 15.5},
            {"purchaseCount", 2.0}, {"totalTax", 4.65}, {"itemTotal", 35.65}, {"orderStatus", "A"},
            {"paymentStatus", "A"}, {"deliveryStatus", 1}, {"deliveryType", "PFS"}, {"paymentMode", ""},
            {"taxableAmount", 31.0}, {"unitId", "U1"}, {"unitName", "Plate"}, {"symbolName", "PL"},
            {"unitDesc", "Plate"}, {"unitGlobalName", "طبق"}, {"itemNotes", TestBackend::Json::array()},
            {"orderItemTaxes", TestBackend::Json::array()}};
        TestBackend::Json order = {{"orderId", request.json().value("orderId", TestBackend::Json())},
                                   {"displayOrderId", "77"}, {"deliveryType", "PFS"}, {"paymentStatus", "A"},
                                   {"totalOrderAmt", 0}, {"totalPayableAmt", 0}, {"totalTaxableAmt", 0},
                                   {"totalTaxAmt", 0}, {"orderReadyTime", "2026-12-15T10:00:00"},
                                   {"orderDeliveryTime", "2026-12-15T10:00:00"},
                                   {"orderItemList", TestBackend::Json::array({line})},
                                   {"sundryTaxes", TestBackend::Json::array()}, {"taxDetails", TestBackend::Json::array()},
                                   {"orderSundries", TestBackend::Json::array()}};
        return TestBackend::Reply::ok(order);
    });
    backend->route("POST", kOrderListRoute, [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(TestBackend::Json::array(
            {{{"orderNo", "77"}, {"orderId", "ORD-77"}, {"deliveryType", "PFS"}, {"addDate", "2026-12-15T10:00:00"},
              {"payableAmount", 0.0}}}));
    });
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        chooseLanguage(locale);
        clearWindow();
        pageFeedback->failed.clear();
        sales->clearItemsFromCart();
        page = show<Sales>();
        openPending("77");
        EXPECT_EQ(panelRows(panel()).size(), 1);
        const QString refusal = tr("error_label") + " / " + tr("order_amount_missing_label");
        EXPECT_NE(tr("order_amount_missing_label"), "order_amount_missing_label");
        EXPECT_EQ(pageFeedback->failed, QStringList({refusal}));
        flush();
        EXPECT_FALSE(shownChild(page, "panelMakePayment"));
        // Neither the panel's action nor the store's starts a payment.
        PaymentController* before = registered<PaymentController>();
        runTask(sales->panelMakePayment(false));
        runTask(sales->storeActionTap());
        EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
        EXPECT_EQ(registered<PaymentController>(), before);
        EXPECT_EQ(pageFeedback->failed, QStringList({refusal, refusal, refusal}));
    }
}

} // namespace
