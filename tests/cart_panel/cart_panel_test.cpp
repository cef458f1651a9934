// The cart panel on a signed-in till against the backend double: the bars by
// status, the lines newest first with their swipes, make payment, cancel
// under the merchant rule, the supervisor prompt, the item pages, gallery.

#include "sales_dialogs/dialogs_fixture.h"

#include "common/components/common_button.h"
#include "modules/authentication/models/user_data.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/sales/screens/sub_screens/right_card_view/supervisor_prompt.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Tests describe a state in sales and auth, call showPanel to build a panel from it, then tap or
// drag and read back the widgets and the controller. The order matters: savedOrder empties the
// added lines and replaces the order, so further changes come after it and before showPanel.
class CartPanelTest : public SalesDialogsTest {
protected:
    void beforeSales() override {
        // The controller is handed to the Registry; home is a plain pointer, and the fixture
        // doesn't delete it.
        home = Registry::instance().putPermanent<HomeController>(new HomeController());
        common->isMobile = false;
    }
    void SetUp() override {
        SalesDialogsTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone. Without this check
        // the next lines would go through pointers that may not be set.
        if (HasFatalFailure()) return;
        // With a capture pending the bar shows the inactive print button, so the flag is lowered
        // for the tests that expect a live one.
        sales->receiptCapturePending = false;
        // Leaves out 737, so a test that taps cancel has no cancel permission unless it grants it.
        auth->permissionCodes = {368};
    }

    // Lines share item id, unit and price and differ by name and quantity. The Arabic item name is
    // left empty on purpose, so the Arabic layout has to fall back on the English one.
    static OrderItems line(const QString& name, const char* quantity) {
        OrderItems l;
        l.itemId = "1001";
        l.unitId = "U1";
        l.itemName = name;
        l.itemNamewithtAR = "";
        l.unit = "Plate";
        l.itemNameUnittAR = "طبق";
        l.itemPrice = "10.0";
        l.purchaseCount = quantity;
        // Price times quantity: "2" gives 20.0.
        l.totalAmount = 10.0 * QString(quantity).toDouble();
        l.itemNotes = QList<AdditionalNotes>();
        return l;
    }
    // A saved order of the given lines, in status.
    void savedOrder(const char* status, int lines = 2, const char* paymentStatus = "A") {
        // Fills the cart with "Dish 1", "Dish 2" and so on, then copies it into the order, so the
        // panel and the saved order agree on the lines.
        sales->cartItems.clear();
        for (int i = 0; i < lines; ++i) sales->cartItems << line(QString("Dish %1").arg(i + 1), "1");
        sales->addMoreItems.clear();
        OrderInitResponseModel order;
        order.orderId = "ORD-1";
        order.displayOrderId = "D-1";
        order.paymentStatus = paymentStatus;
        // The amounts are fixed and don't follow the number of lines: 20.00 before tax plus 3.00
        // VAT makes 23.00, even with 19 lines or none.
        order.totalTaxableAmt = 20.0;
        order.subTotal = 20.0;
        order.totalOrderAmt = 23.0;
        order.orderItemList = sales->cartItems;
        TaxDetails vat;
        vat.taxCategory = TaxCategories();
        vat.taxCategory->taxName = "VAT";
        vat.taxCategory->taxNameArabic = "ضريبة";
        vat.displayTaxAmount = 3.0;
        order.taxDetails = QList<TaxDetails>{vat};
        sales->orderResponse.data = order;
        sales->orderRequest.orderStatus = status;
        sales->orderRequest.amount = 23.0;
    }
    SalesRightView* showPanel() {
        // The old panel is destroyed first, so widget pointers taken from it are dead after this
        // call and must be looked up again. On the first call the pointer is null and the delete
        // does nothing.
        delete panel;
        panel = new SalesRightView(&window);
        // The panel takes the right 40 percent of the window, starting at 60 percent of its width.
        panel->setGeometry(int(window.width() * 0.6), 0, int(window.width() * 0.4), panel->panelHeight());
        panel->show();
        flush();
        return panel;
    }
    // The bar's buttons that show, by name.
    QStringList barButtons() {
        flush();
        QStringList out;
        // The result follows the order of this list and not the buttons' places on screen, so
        // expected lists must be written in the same order.
        for (const char* name : {"saveOrderButton", "panelPrint", "panelPrintInactive", "panelCancel",
                                 "panelMakePayment", "panelAddMore"}) {
            QWidget* w = panel->findChild<QWidget*>(name);
            // Visibility is judged relative to the panel, so the result doesn't depend on whether
            // the window itself is shown.
            if (w && w->isVisibleTo(panel)) out << name;
        }
        return out;
    }
    void tap(const QString& name) {
        // Hides the base class's tap to add the button's name to failure messages, then calls it.
        SCOPED_TRACE(name.toStdString());
        SalesDialogsTest::tap(name);
    }
    void tapPanel(const char* name) {
        flush();
        QWidget* w = nullptr;
        // More than one widget can carry the name, so hidden ones are passed over and the last
        // visible one is tapped.
        for (QWidget* c : panel->findChildren<QWidget*>(name))
            if (c->isVisibleTo(panel)) w = c;
        ASSERT_TRUE(w) << name;
        tapWidget(w);
    }
    QStringList rowNames() {
        QStringList out;
        // Reads the list's model from top to bottom, which is the reverse of the cart's order.
        for (const CartRow& r : panel->lineList()->lines()->rows()) out << r.name;
        return out;
    }
    // A drag along the top row by dx pixels (in screen direction).
    void dragTopRow(int dx) {
        CartLineList* list = panel->lineList();
        const QRect r = list->visualRect(list->lines()->index(0));
        // Starts at the row's centre, so the same helper serves drags in both directions.
        const QPoint from = r.center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            // The moves are built by hand so that each one carries the left button as held. The
            // distance is split into four: -120 goes through -30, -60, -90 and -120.
            QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx * step / 4, 0)),
                             list->viewport()->mapToGlobal(QPointF(from + QPoint(dx * step / 4, 0))), Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(list->viewport(), &move);
        }
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        flush();
    }
    void setCancelRule(std::optional<QString> rule) {
        // Starts from a fresh Setting, so values set earlier in the same test are dropped. An
        // empty rule means that the merchant has none.
        auth->merchantDetailsModel.setting = Setting();
        auth->merchantDetailsModel.setting->posCancelSuperPermission = rule;
    }
    // Translates at the time of the call, so expected texts must be built after the language has
    // been chosen.
    QString t(const char* key) { return trKey(QString::fromLatin1(key)); }
    bool settled() {
        // The three conditions must hold at the same moment: no request under way, no loading, and
        // no panel action still running. The result has to be checked, since the wait can end
        // without them.
        return waitUntil([&] {
            return DioServices::transfersInFlight() == 0 && !sales->isLoading && !sales->cartPanelActionRunning;
        });
    }

    HomeController* home = nullptr;
    // Becomes null by itself if the window destroys the panel first, so a later delete can't hit
    // it twice.
    QPointer<SalesRightView> panel;
};

// Goes through the order's states in both languages. Payment status "P" takes away cancel and
// payment, PAYORDER offers no print, and in ADDMORE a single added line replaces the whole bar
// with the save button.
TEST_F(CartPanelTest, EachStatusShowsItsBarAndAPaidOrderNoCancelOrPayment) {
    struct Case {
        const char* status;
        int addMore;
        const char* paymentStatus;
        QStringList bar;
    };
    const QList<Case> cases = {
        {"SAVEORDER", 0, "A", {"panelPrint", "panelCancel", "panelMakePayment"}},
        {"SAVEORDER", 0, "P", {"panelPrint"}},
        {"PAYORDER", 0, "A", {"panelCancel", "panelAddMore"}},
        {"PAYORDER", 0, "P", {}},
        {"ADDMORE", 0, "A", {"panelPrint", "panelCancel", "panelMakePayment"}},
        {"ADDMORE", 1, "A", {"saveOrderButton"}},
    };
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        for (const Case& c : cases) {
            savedOrder(c.status, 2, c.paymentStatus);
            // Must follow savedOrder, which empties this list.
            for (int i = 0; i < c.addMore; ++i) sales->addMoreItems << line("Added", "1");
            showPanel();
            EXPECT_EQ(barButtons(), c.bar) << locale << " " << c.status << " " << c.paymentStatus;
            auto* id = panel->findChild<QLabel*>("panelDisplayId");
            ASSERT_TRUE(id);
            EXPECT_EQ(id->text(), "D-1");
            // The total is the saved order's in each case, so an added line worth 10.00 leaves it
            // at 23.00 until it is saved.
            EXPECT_EQ(panel->findChild<TextView*>("panelGrandTotal")->text(), t("grand_total_label") + " : 23.00");
        }
        // A new order: the save button only with lines; the total reads 0.00 when empty.
        sales->clearItemsFromCart();
        showPanel();
        EXPECT_EQ(barButtons(), QStringList());
        EXPECT_EQ(panel->findChild<TextView*>("panelGrandTotal")->text(), t("grand_total_label") + " : 0.00");
        sales->cartItems = {line("Kebab", "2")};
        sales->calculateTotalnew();
        // The panel is not rebuilt here; the update has to bring the new total, count and save
        // button into the one already shown.
        sales->update({"cart-update"});
        EXPECT_EQ(barButtons(), QStringList{"saveOrderButton"});
        // The header counts lines, not pieces: one line of two kebabs reads 1.
        EXPECT_EQ(panel->findChild<TextView*>("panelHeaderCount")->text(), t("items_label") + " : 1");
    }
}

// Goes through the swipes in both directions, in each language, on an unsaved cart, then tries the
// delete swipe on a saved order.
TEST_F(CartPanelTest, LinesShowNewestFirstAndOnlyTheDeleteDialogRemovesOne) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        sales->clearItemsFromCart();
        sales->cartItems = {line("First", "1"), line("Second", "1"), line("Third", "1")};
        sales->calculateTotalnew();
        showPanel();
        // The Arabic layout shows the English name of a line without an Arabic one.
        EXPECT_EQ(rowNames(), (QStringList{"Third", "Second", "First"}));
        // Turns reading direction into screen direction. `-rtl * 120` is 120 pixels to the left in
        // English and to the right in Arabic, which is a drag from the end edge in both.
        const int rtl = QApplication::layoutDirection() == Qt::RightToLeft ? -1 : 1;
        // A short drag does nothing; a long drag from the end edge asks first.
        dragTopRow(-rtl * 20);
        EXPECT_FALSE(dialogs->isOpen());
        // 20 pixels stay under the swipe's threshold and 120 pass it. The line must still be in
        // the cart while the question is open.
        dragTopRow(-rtl * 120);
        ASSERT_TRUE(dialogs->isOpen());
        EXPECT_EQ(sales->cartItems.size(), 3);
        // No row may stay swiped aside behind the dialog.
        EXPECT_EQ(panel->lineList()->swipedRow(), -1);
        // Cancel keeps the line.
        ASSERT_TRUE(dialogs->closeTop());
        flush();
        EXPECT_EQ(sales->cartItems.size(), 3);
        dragTopRow(-rtl * 120);
        ASSERT_TRUE(dialogs->isOpen());
        EXPECT_TRUE(shownTexts().contains(t("Are_you_sure_you_want_to_delete_label")));
        // The top row is the last line of the cart, so confirming removes "Third".
        tap("okButton");
        EXPECT_EQ(rowNames(), (QStringList{"Second", "First"})) << locale;
        // A drag from the start edge opens the number pad of that line.
        dragTopRow(rtl * 120);
        EXPECT_TRUE(topDialog<QWidget>() && dialogs->topContent()->findChild<QWidget*>("key_1"));
        // closeTop returns false once no dialog is left, so the empty loop closes them one after
        // another.
        while (dialogs->closeTop()) {
        }
        // A saved order's lines take no swipe.
        savedOrder("SAVEORDER", 2);
        showPanel();
        dragTopRow(-rtl * 120);
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_EQ(sales->cartItems.size(), 2);
    }
}

// A change to one line must reach the list as a change of one row. A model reset would give the
// same picture but rebuild all 30 rows.
TEST_F(CartPanelTest, AQuantityChangeAnnouncesOnlyItsRow) {
    sales->clearItemsFromCart();
    for (int i = 0; i < 30; ++i) sales->cartItems << line(QString("Dish %1").arg(i), "1");
    showPanel();
    QList<std::pair<int, int>> changed;
    int resets = 0;
    CartLineModel* model = panel->lineList()->lines();
    // Connected after the panel is built, so the first filling isn't counted.
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex& a, const QModelIndex& b) { changed << std::pair{a.row(), b.row()}; });
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&] { ++resets; });
    sales->numberPadQuantity = "4";
    // Takes the cart's index, while the model counts from the newest line: with 30 lines, cart
    // index 10 is row 30 - 1 - 10 = 19.
    ASSERT_TRUE(sales->calcualteFromNumberPad(10));
    flush();
    EXPECT_EQ(changed, (QList<std::pair<int, int>>{{19, 19}}));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->row(19).quantity, "4");
}

// Delivery must start on credit with the other payment types disabled, while take-out starts on
// cash. The second half checks that taps made during a running payment start-up have no effect.
TEST_F(CartPanelTest, ADeliveryOrderReachesPaymentWithCreditOnlyAndASecondTapIsIgnored) {
    for (const char* type : {"delivery_label", "take_out_label"}) {
        savedOrder("SAVEORDER");
        sales->selectedOrderType = type;
        showPanel();
        tapPanel("panelMakePayment");
        ASSERT_TRUE(settled());
        EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
        auto* payment = registered<PaymentController>();
        ASSERT_TRUE(payment);
        const bool delivery = QString(type) == "delivery_label";
        EXPECT_EQ(payment->selectedPaymentType, delivery ? "credit_label" : "cash_label") << type;
        // One flag for each of the five payment types, true meaning disabled; the third, credit,
        // is the one left open.
        if (delivery) { EXPECT_EQ(payment->paymentTypeDisabled, (QList<bool>{true, true, false, true, true})); }
        EXPECT_EQ(barButtons(), (QStringList{"panelCancel", "panelAddMore"}));
    }
    // Add more, then make payment from the add-more bar: the payment start-up
    // is awaited there, and a second tap meanwhile starts nothing.
    tapPanel("panelAddMore");
    ASSERT_TRUE(settled());
    EXPECT_EQ(sales->orderRequest.orderStatus, "ADDMORE");
    tapPanel("panelMakePayment");
    // Checked without waiting, because the flag must go up within the tap itself; that is what
    // holds back the taps that follow.
    ASSERT_TRUE(sales->cartPanelActionRunning);
    // Kept so its address can be compared later: a second start-up would put another controller in
    // its place.
    auto* first = registered<PaymentController>();
    QWidget* second = panel->findChild<QWidget*>("panelMakePayment");
    // The button may already be gone if the bar shows its waiting state, which also means that a
    // second tap can't land.
    if (second) tapWidget(second);
    // The bar may already show its waiting state; a cancel still on it is ignored.
    for (QWidget* cancel : panel->findChildren<QWidget*>("panelCancel"))
        if (cancel->isVisibleTo(panel)) {
            tapWidget(cancel);
            // Stops after one tap, since handling it may rebuild the bar and leave the rest of the
            // list pointing at deleted widgets.
            break;
        }
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(registered<PaymentController>(), first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
}

// Each case sets connection, merchant rule, permission and order status, taps cancel and expects
// one of three outcomes: the confirm question, the supervisor prompt, or a refusal by toast with
// no dialog.
TEST_F(CartPanelTest, CancelFollowsTheMerchantRuleAndPermission737OnlineAndOffline) {
    struct Case {
        bool online;
        std::optional<QString> rule;
        bool permitted;
        const char* status;
        const char* outcome; // "confirm", "prompt", "refused"
    };
    // Rule "N" refuses even a cashier with the permission. With "Y", the permission leads to the
    // question; without it the prompt opens online, but offline the cancel is refused. A missing
    // rule also leads to the prompt when the permission is lacking.
    const QList<Case> cases = {
        {true, "Y", true, "SAVEORDER", "confirm"},   {true, "Y", false, "SAVEORDER", "prompt"},
        {true, std::nullopt, false, "PAYORDER", "prompt"}, {true, "N", true, "SAVEORDER", "refused"},
        {true, "Y", false, "ADDMORE", "prompt"},     {false, "Y", true, "SAVEORDER", "confirm"},
        {false, "Y", false, "SAVEORDER", "refused"}, {false, "Y", false, "ADDMORE", "refused"},
        {false, "N", true, "ADDMORE", "refused"},
    };
    for (const Case& c : cases) {
        common->isOnline = c.online;
        setCancelRule(c.rule);
        auth->permissionCodes = c.permitted ? QList<qint64>{737} : QList<qint64>{};
        savedOrder(c.status);
        // A leftover from an earlier prompt; opening a new one must empty it.
        sales->supervisorUserId = "stale";
        showPanel();
        // Cleared for each case, so the toasts compared below come from this one tap.
        widgets->okToasts.clear();
        widgets->failed.clear();
        tapPanel("panelCancel");
        // Names the failing case, for example "1 Y 0 SAVEORDER" for online, rule Y, not permitted.
        const QString what = QString("%1 %2 %3 %4").arg(c.online).arg(c.rule.value_or("-")).arg(c.permitted).arg(c.status);
        const QString outcome = c.outcome;
        EXPECT_EQ(dialogs->isOpen(), outcome != "refused") << what.toStdString();
        EXPECT_EQ(topDialog<SupervisorPrompt>() != nullptr, outcome == "prompt") << what.toStdString();
        if (outcome == "prompt") { EXPECT_EQ(sales->supervisorUserId, ""); }
        if (outcome == "confirm") { EXPECT_TRUE(shownTexts().contains(t("cancel_order_label") + " ??")); }
        EXPECT_EQ(widgets->failedToasts(),
                  outcome == "refused" ? QStringList{t("error_label") + " / " + t("permission_required_label")}
                                       : QStringList())
            << what.toStdString();
        while (dialogs->closeTop()) {
        }
    }
    // The last cases leave the till offline, so the connection is restored.
    common->isOnline = true;
}

// Passes through the prompt's answers in order: user id missing, password missing, wrong password,
// reset, accepted. Toasts are collected over the first two, so their order is checked too.
TEST_F(CartPanelTest, TheSupervisorPromptSaysWhatIsMissingAndCancelsWhenAccepted) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        setCancelRule("Y");
        // Rule "Y" without permission 737 on an online till is the combination that opens the
        // prompt.
        savedOrder("ADDMORE");
        showPanel();
        tapPanel("panelCancel");
        ASSERT_TRUE(topDialog<SupervisorPrompt>());
        auto* pw = find<QLineEdit>("supervisorPassword");
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
        tap("supervisorEye");
        // The field is looked up again after the tap instead of using pw, in case the prompt has
        // been rebuilt.
        EXPECT_EQ(find<QLineEdit>("supervisorPassword")->echoMode(), QLineEdit::Normal);
        widgets->okToasts.clear();
        widgets->failed.clear();
        tap("supervisorContinue");
        ASSERT_TRUE(settled());
        QTest::keyClicks(find<QLineEdit>("supervisorUserId"), "900");
        tap("supervisorContinue");
        ASSERT_TRUE(settled());
        ASSERT_TRUE(waitUntil([&] { return find("supervisorContinue") != nullptr; }));
        // With both fields empty only the user id is reported; the password gets its own message
        // once the id is there.
        EXPECT_EQ(widgets->failedToasts(),
                  (QStringList{t("field_missing_label") + " / " + t("user_id_label"),
                               t("error_label") + " / " + t("enter_transaction_password_label")}));
        // A wrong password keeps the prompt; reset empties both fields.
        QTest::keyClicks(find<QLineEdit>("supervisorPassword"), "wrong");
        tap("supervisorContinue");
        ASSERT_TRUE(settled());
        EXPECT_TRUE(topDialog<SupervisorPrompt>());
        ASSERT_TRUE(waitUntil([&] { return find("supervisorContinue") != nullptr; }));
        tap("supervisorReset");
        EXPECT_EQ(find<QLineEdit>("supervisorUserId")->text(), "");
        // Reset must also empty the value held by the controller, or the wrong password would be
        // sent again behind an empty field.
        EXPECT_EQ(sales->supervisorPassword, "");
        QTest::keyClicks(find<QLineEdit>("supervisorUserId"), "900");
        QTest::keyClicks(find<QLineEdit>("supervisorPassword"), "Txn@900");
        tap("supervisorContinue");
        ASSERT_TRUE(settled());
        flush();
        // Acceptance closes the prompt but doesn't yet cancel the order: the usual confirm
        // question still follows.
        EXPECT_FALSE(topDialog<SupervisorPrompt>());
        // The question's marks follow the language.
        const QString marks = QString(locale) == "ar_SA" ? QString::fromUtf8(" ؟؟") : QString(" ??");
        EXPECT_TRUE(shownTexts().contains(t("cancel_order_label") + marks));
        while (dialogs->closeTop()) {
        }
    }
}

TEST_F(CartPanelTest, RevokeTapsTakeTheAdjustmentOffAndACompletedOrderHasNoRevoke) {
    savedOrder("SAVEORDER");
    // Set after savedOrder, which puts a new order in place.
    sales->orderResponse.data->promoAmount = 2.0;
    sales->orderResponse.data->couponAmount = 1.0;
    showPanel();
    QWidget* card = panel->findChild<QWidget*>("summaryCard");
    ASSERT_TRUE(card);
    tapPanel("revoke2"); // promo
    EXPECT_EQ(sales->orderResponse.data->promoAmount, 0.0);
    showPanel();
    tapPanel("revoke3"); // coupon
    // The fallback of -1 makes an unset amount fail: a revoked coupon must leave an explicit zero.
    EXPECT_EQ(sales->orderResponse.data->couponAmount.value_or(-1), 0.0);
    // The promo is put back so that the missing revoke button can be due only to the completed
    // state and not to a zero amount.
    sales->orderResponse.data->promoAmount = 2.0;
    sales->isCompletedOrder = true;
    showPanel();
    EXPECT_FALSE(panel->findChild<QWidget*>("revoke2"));
    sales->isCompletedOrder = false;
}

TEST_F(CartPanelTest, ItemPagesHoldEighteenLinesEachWithTheirOwnCapture) {
    auth->merchantDetailsModel.setting = Setting();
    auth->merchantDetailsModel.setting->posPrintTemplate = 1;
    auth->merchantDetailsModel.setting->printLanguage = "EN";
    // The edges of a page of 18: 19 lines need a second page, 18 fill one exactly, and an order
    // without lines has none.
    for (const auto& [lines, pages] : QList<std::pair<int, int>>{{19, 2}, {18, 1}, {0, 0}}) {
        savedOrder("SAVEORDER", lines);
        showPanel();
        EXPECT_EQ(sales->itemPageCaptureControllers.size(), pages) << lines;
        const auto views = panel->findChildren<QWidget*>("itemPageStrip");
        EXPECT_EQ(views.size(), pages);
        // A failed EXPECT above doesn't stop the test, so the smaller count keeps the index inside
        // the controller list. Each controller must capture the strip of its own page, in order.
        for (int i = 0; i < std::min<int>(pages, sales->itemPageCaptureControllers.size()); ++i)
            EXPECT_EQ(sales->itemPageCaptureControllers[i]->view(), views[i]);
        EXPECT_TRUE(sales->titleCapture->view());
        // The strips exist to be captured and must take no height in the panel the cashier sees.
        EXPECT_EQ(panel->findChild<QWidget*>("receiptStrips")->height(), 0);
    }
    // A new order lays out no strip; the payment strip only for the invoice list.
    sales->clearItemsFromCart();
    showPanel();
    EXPECT_TRUE(panel->findChildren<QWidget*>("itemPageStrip").isEmpty());
    savedOrder("SAVEORDER");
    sales->invoiceListMode = true;
    showPanel();
    EXPECT_TRUE(sales->paymentCapture->view());
    sales->invoiceListMode = false;
}

// The panel outlives the controllers it reads from. It must empty itself when they go, and a later
// session must not show the old one's lines.
TEST_F(CartPanelTest, APanelOfAGoneSessionShowsNothingAndANewSessionStartsEmpty) {
    savedOrder("SAVEORDER");
    showPanel();
    ASSERT_FALSE(rowNames().isEmpty());
    // The sign-out takes the session's controllers away.
    Registry::instance().reset();
    // These plain pointers named controllers the Registry has just dropped; they are nulled so
    // nothing goes through them by mistake.
    sales = nullptr;
    auth = nullptr;
    common = nullptr;
    flush();
    // Read from the same panel, which has not been rebuilt.
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_FALSE(panel->findChild<QWidget*>("cartPanelBody")->isVisibleTo(panel));
    auto* next = new DialogSales();
    // Registered under the base type, since that is the type the panel's code looks up.
    Registry::instance().putPermanent<SalesController>(next);
    sales = next;
    showPanel();
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(barButtons(), QStringList());
}

// Saves pictures of the panel's states and of both forms of the supervisor prompt, in each
// language. Apart from the prompts opening, no content is checked.
TEST_F(CartPanelTest, Gallery) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        const QString lang = QString(locale).left(2);
        sales->clearItemsFromCart();
        sales->cartItems = {line("Kebab", "2"), line("Hummus", "1")};
        // One line with an Arabic name and one without, so the Arabic picture shows both the name
        // and the fallback.
        sales->cartItems[1].itemNamewithtAR = "حمص";
        sales->calculateTotalnew();
        showPanel();
        saveGallery("cart_panel_init_" + lang);
        savedOrder("SAVEORDER");
        // Shown in the saved picture alone, because the next savedOrder replaces the order and
        // drops the discount.
        sales->orderResponse.data->totalDiscountAmt = 2.0;
        showPanel();
        saveGallery("cart_panel_saved_" + lang);
        savedOrder("ADDMORE");
        sales->addMoreItems = {line("Added", "1")};
        showPanel();
        saveGallery("cart_panel_addmore_" + lang);
        savedOrder("PAYORDER");
        showPanel();
        saveGallery("cart_panel_payorder_" + lang);
        ASSERT_TRUE(showSupervisorPrompt(sales, false));
        saveGallery("cart_panel_prompt_a_" + lang);
        dialogs->closeTop();
        ASSERT_TRUE(showSupervisorPrompt(sales, true));
        saveGallery("cart_panel_prompt_b_" + lang);
        dialogs->closeTop();
        flush();
    }
}

} // namespace

namespace {

// The print button hands the receipt to the print dispatch: with no printer
// saved the cashier is told so, and the printing flag ends.
TEST_F(CartPanelTest, ThePrintButtonReachesThePrintDispatch) {
    savedOrder("SAVEORDER");
    showPanel();
    tapPanel("panelPrint");
    const QString missing = trKey(QStringLiteral("default_printer_not_added_label"));
    EXPECT_TRUE(waitUntil([&] {
        for (const QString& toast : widgets->okToasts)
            if (toast.endsWith(missing)) return true;
        return false;
    }));
    // The flag must also fall when nothing could be printed.
    EXPECT_TRUE(waitUntil([&] { return !common->isPrinting; }));
}

// An order opened from the pending list has its receipt taken again once the
// panel lays out its strips (the details' own capture ran before they were),
// and the print button waits for that capture.
TEST_F(CartPanelTest, AnOrderOpenedFromThePendingListIsCapturedWithItsStrips) {
    showPanel();
    // Counted from here on: one capture by the details themselves and a second after the strips
    // are laid out give the expected 2.
    sales->receiptCaptures = 0;
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5002")));
    ASSERT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_EQ(sales->receiptCaptures, 2);
    EXPECT_TRUE(sales->titleCapture->view() && sales->headerCapture->view());
    // Still raised, so print stays inactive until the second capture has ended.
    EXPECT_TRUE(sales->receiptCapturePending);
}

} // namespace

namespace {

// The receipt capture a save starts ends on a worker's reply, at any turn of
// the event loop, and rebuilds the bar (the print button comes alive). The
// make-payment button the cashier taps next is shown in that same turn: no
// frame is drawn, and no tap lands, while the bar is missing.
TEST_F(CartPanelTest, TheBarStaysShownInTheTurnTheSavedOrdersCaptureEnds) {
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        savedOrder("SAVEORDER");
        // Raised before the panel is built, so the bar starts with the inactive print button.
        sales->receiptCapturePending = true;
        showPanel();
        ASSERT_EQ(barButtons(), QStringList({"panelPrintInactive", "panelCancel", "panelMakePayment"}));

        // The capture's end, with no event handled after it.
        sales->receiptCapturePending = false;
        // No flush may follow this line: the test is about what the panel shows before control
        // returns to the event loop.
        sales->update({QStringLiteral("cart-update")});
        // Stands in for barButtons and tapPanel, which both flush first and would hide a bar that
        // is missing for one turn.
        auto shownNamed = [&](const char* name) -> QWidget* {
            for (QWidget* w : panel->findChildren<QWidget*>(name))
                if (w->isVisibleTo(panel)) return w;
            return nullptr;
        };
        EXPECT_FALSE(shownNamed("panelPrintInactive"));
        EXPECT_TRUE(shownNamed("panelPrint"));
        QWidget* cancel = shownNamed("panelCancel");
        auto* pay = qobject_cast<SecondaryColoredButton*>(shownNamed("panelMakePayment"));
        ASSERT_TRUE(cancel && pay);
        EXPECT_TRUE(pay->isEnabled());
        EXPECT_EQ(pay->label()->text(), t("make_payment_label"));
        // Laid out where the cashier finds it: after cancel in the reading
        // direction (to its left in Arabic).
        ASSERT_FALSE(pay->geometry().isEmpty());
        // Both positions are taken in the panel's coordinates, so they can be compared even if the
        // buttons have different parents.
        const int payX = pay->mapTo(panel, QPoint(0, 0)).x(), cancelX = cancel->mapTo(panel, QPoint(0, 0)).x();
        if (QString(locale).startsWith("ar"))
            EXPECT_LT(payX, cancelX);
        else
            EXPECT_GT(payX, cancelX);
    }
}

} // namespace
