// The payment success dialog as the cashier meets it after a payment: its
// size, the order id and report QR, buttons held while printing is handed
// over, no way out but a new order, and what the new order resets.

#include "payment_card/card_fixture.h"
#include "sales_dialogs/dialogs_fixture.h"

#include "common/components/common_button.h"
#include "modules/payment/screens/sub_screens/payment_success.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "support/backend_payment.h"

// Has to stand before the ZXing include: with it Result::text() returns a UTF-8 std::string, the
// type decodedQr hands to QString::fromStdString, and not a wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Records the reprints the print button asks for.
class ReprintPayment : public PaymentController {
public:
    int reprints = 0;
    // Stands in for the real reprint: it only counts. The co_return makes the body a coroutine
    // that ends without waiting on anything, so a tap on the print button has raised the count
    // once the task has run.
    QCoro::Task<> printRecipt() override {
        ++reprints;
        co_return;
    }
};

// Reads a QR code back out of rendered pixels, so a test checks what a scanner would see and not
// just the text given to the widget. An image without a readable code gives a null string, which
// then fails the caller's comparison.
QString decodedQr(const QImage& image) {
    // The view below borrows these pixels without copying them, so the converted image must stay
    // alive until ReadBarcode has returned.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads every row to a multiple of four bytes, so the row length is passed on its own: a
    // grey image 350 pixels wide takes 352 bytes a row. Taking the width as the row length would
    // skew the picture.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// The one text used on both sides: SetUp puts it into the payment response, and the tests compare
// it with what decodedQr reads from the screen.
const QString kReportQr = QStringLiteral("AQxRb3J2ZWwgU3RvcmUCDzMxMDEyMzQ1NjcwMDAwMw==");

// Puts the controllers in the state right after a successful payment whose receipt is still
// printing. A test changes what it needs, opens the dialog with openDialog, and calls
// printingHandedOver when it wants the real buttons.
class PaymentSuccessTest : public SalesDialogsTest {
protected:
    void SetUp() override {
        SalesDialogsTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the
        // lines below from using controllers that were not set up.
        if (HasFatalFailure()) return;
        useSetting("A", "EN");
        sales->orderResponse.data = OrderInitResponseModel();
        sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-31");
        // Registered under the base type, so a lookup of PaymentController meets the counting
        // subclass. The typed pointer taken on the next line serves only to read the count.
        payment = Registry::instance().put<PaymentController>(new ReprintPayment());
        reprint = static_cast<ReprintPayment*>(payment);
        // The start-up reset has loaded the card brands.
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        flush();
        // Set after the start-up transfers have ended, so that none of their answers can overwrite
        // it. The success flag is what lets the payment strip be laid out; the loading flag holds
        // the buttons.
        payment->isPaymentSuccess = true;
        payment->isPrintLoading = true;
        payment->paymentResponse.data = PaymentResponseModel();
        payment->paymentResponse.data->reportsQrStr = kReportQr;
    }

    // Replaces the whole setting, so fields not named here fall back to their defaults. In these
    // tests "A" shows the QR and "D" leaves it out; the language picks the strip: "EN" the plain
    // one, "AR" and "BT" the Arabic one. Call it before openDialog.
    void useSetting(const QString& qr, const QString& language) {
        Setting setting;
        setting.showSuccessQrInPos = qr;
        setting.posPrintTemplate = 1;
        setting.printLanguage = language;
        auth->merchantDetailsModel.setting = setting;
    }

    // Opens the dialog the way the program does and returns the content now on top. Tests assert
    // the pointer before they use it.
    QWidget* openDialog() {
        openPaymentSuccessDialog(&window);
        flush();
        return dialogs->topContent();
    }
    // The flag is changed before the update is sent, so whatever redraws on "print-wait" reads the
    // new value. Afterwards the two loading buttons have given way to New Order and Print.
    void printingHandedOver() {
        payment->isPrintLoading = false;
        payment->update({QStringLiteral("print-wait")});
        flush();
    }
    // A missing button gives an empty text, so the comparison in the test fails with a message
    // instead of the test crashing on a null pointer.
    QString buttonText(const QString& name) {
        auto* b = find<SecondaryColoredButton>(name);
        return b ? b->label()->text() : QString();
    }

    PaymentController* payment = nullptr;
    ReprintPayment* reprint = nullptr;
};

// Pins the size rule with numbers, since the other tests take their expected size from the same
// function. Fractions are dropped: a window 1366 wide gives 0.2 * 1366 + 190 = 463.2, so 463.
// Without the QR the height is 200 in each layout.
TEST(PaymentSuccessSizeTest, FollowsTheLayoutTheWindowAndTheQrSetting) {
    struct Case {
        QSize window;
        bool mobile;
        const char* qr;
        QSize size;
    };
    const Case cases[] = {
        {{1920, 1080}, false, "A", {864, 810}}, // wide desktop: 0.45 W, then 0.75 H with the QR
        {{1920, 1080}, false, "D", {864, 200}},
        {{1500, 900}, false, "A", {490, 675}}, // 1500 is not above 1500: 0.2 W + 190
        {{1366, 768}, false, "D", {463, 200}},
        {{400, 800}, true, "A", {320, 590}}, // mobile keeps 0.65 H + 70 with the QR
        {{400, 800}, true, "D", {320, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 %3 %4")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.mobile)
                         .arg(c.qr)
                         .toStdString());
        EXPECT_EQ(paymentSuccessSize(c.window, c.mobile, QString::fromLatin1(c.qr)), c.size);
    }
}

// Adds the locale as a parameter to the existing fixture. WithParamInterface is used because
// PaymentSuccessTest already brings its own test base.
class PaymentSuccessLanguageTest : public PaymentSuccessTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(PaymentSuccessLanguageTest, ShowsTheOrderAndItsQrAndHoldsTheButtonsUntilPrintingIsHandedOver) {
    const bool english = QString::fromLatin1(GetParam()) == QLatin1String("en_EN");
    // The language is set before the dialog is opened, so its texts and its layout direction are
    // built for it.
    useLanguage(QString::fromLatin1(GetParam()));
    QWidget* page = openDialog();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), paymentSuccessSize(window.size(), false, "A"));

    auto* orderId = find<TextView>("displayOrderId");
    ASSERT_TRUE(orderId);
    EXPECT_EQ(orderId->text(), "ORD-31");
    QWidget* qr = find("reportQr");
    ASSERT_TRUE(qr);
    // On a desktop window the code has its full 350 pixels; the phone test below covers the case
    // where the dialog is narrower than that.
    EXPECT_EQ(qr->size(), QSize(350, 350));
    EXPECT_EQ(decodedQr(qr->grab().toImage()), kReportQr);

    // The payment strip is laid out hidden and bound to its capture; no
    // amounts strip for an order without reductions.
    EXPECT_TRUE(qobject_cast<PaymentSectionReceipt*>(payment->paymentScreenshotController->view()));
    EXPECT_FALSE(find("amountStripHolder"));

    // Printing not yet handed over: two loading buttons and nothing to tap.
    EXPECT_FALSE(find("newOrderButton"));
    EXPECT_FALSE(find("printButton"));
    ASSERT_TRUE(find("printLoading"));
    // Taps on both loading buttons must do nothing: no reprint is counted and the dialog stays
    // open, so the cashier can't start a new order while the receipt is being handed over.
    tap("printLoading");
    tap("newOrderLoading");
    EXPECT_EQ(reprint->reprints, 0);
    EXPECT_TRUE(dialogs->isOpen());
    saveGallery(QStringLiteral("payment_success_printing_") + (english ? "en" : "ar"));

    printingHandedOver();
    EXPECT_EQ(buttonText("newOrderButton"), english ? "New Order" : QStringLiteral("طلب جديد"));
    EXPECT_EQ(buttonText("printButton"), english ? "Print" : QStringLiteral("طباعة"));
    // New order stands first in the reading direction, the two equally wide.
    QWidget* newOrder = find("newOrderButton");
    QWidget* print = find("printButton");
    EXPECT_EQ(newOrder->width(), print->width());
    EXPECT_EQ(newOrder->x() < print->x(), english);
    saveGallery(QStringLiteral("payment_success_qr_") + (english ? "en" : "ar"));
    tap("printButton");
    // Exactly one reprint for one tap. The earlier tap on the loading button left the count at 0,
    // so this 1 comes from the real button, and printing again doesn't end the dialog.
    EXPECT_EQ(reprint->reprints, 1);
    EXPECT_TRUE(dialogs->isOpen());

    // Without the QR setting: the short dialog.
    dialogs->closeTop();
    flush();
    // The setting changes between two openings, so the second dialog has to read it afresh and not
    // keep the QR of the first.
    useSetting("D", "EN");
    page = openDialog();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->height(), 200);
    EXPECT_FALSE(find("reportQr"));
    // The loading flag is still false from printingHandedOver, so the second dialog shows its real
    // buttons at once.
    EXPECT_TRUE(find("newOrderButton"));
    saveGallery(QStringLiteral("payment_success_no_qr_") + (english ? "en" : "ar"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentSuccessLanguageTest, ::testing::Values("en_EN", "ar_SA"));

TEST_F(PaymentSuccessTest, AnOfflinePaymentWithoutReportTextShowsNoQr) {
    // A text that is present but empty. The order id must still show, so only the QR is left out.
    payment->paymentResponse.data->reportsQrStr = QString();
    ASSERT_TRUE(openDialog());
    EXPECT_TRUE(find("displayOrderId"));
    EXPECT_FALSE(find("reportQr"));
    dialogs->closeTop();
    flush();
    // The other way to have no text: the optional holds no value at all. Both cases have to end in
    // a dialog without a QR.
    payment->paymentResponse.data->reportsQrStr.reset();
    ASSERT_TRUE(openDialog());
    EXPECT_FALSE(find("reportQr"));
}

// A payment the backend took: the dialog's QR reads the address of the
// invoice's page, which the backend serves with the order's total.
TEST_F(PaymentSuccessTest, TheQrOfAPaymentTheBackendTookReadsTheAddressOfItsInvoicePage) {
    const DioResult paid = payTwoPlatesAtTheBackend();
    ASSERT_EQ(paid.statusCode(), 200);
    // The response is read from the backend's own answer and replaces the fixed text from SetUp,
    // so the QR now carries what the backend sent.
    payment->paymentResponse.data = PaymentResponseModel::fromJson(paid.data()["data"]);
    ASSERT_TRUE(openDialog());
    QWidget* qr = find("reportQr");
    ASSERT_TRUE(qr);
    const QUrl address(decodedQr(qr->grab().toImage()));
    // The address is decoded from the screen and compared with the response. An unset text counts
    // as empty here, so it can't bring the comparison down.
    ASSERT_EQ(address.toString(), payment->paymentResponse.data->reportsQrStr.value_or(""));
    // Checked before the request below, so the test only ever fetches a page from its own backend.
    ASSERT_TRUE(address.toString().startsWith(backend->baseUrl() + "invoice/"));
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(address));
    // The reply arrives through the event loop, so the body may be read only after it has
    // finished.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    // The two amounts belong together: 50.60 less 6.60 VAT is 44.00, and 6.60 is 15 percent of
    // that.
    EXPECT_TRUE(page.contains("Total 50.60") && page.contains("VAT 6.60")) << page.toStdString();
}

TEST_F(PaymentSuccessTest, OnAPhoneTheQrShrinksToTheDialogAndStillReads) {
    // The phone flag and the window size are set before the opening, because the dialog takes its
    // size from both.
    phone = true;
    setWindow(QSize(400, 800));
    QWidget* page = openDialog();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(320, 590));
    QWidget* qr = find("reportQr");
    ASSERT_TRUE(qr);
    // The dialog is 320 wide, less than the usual 350, so the code shrinks to 320 in both
    // directions and stays square. The next check proves that it still decodes at that size.
    EXPECT_EQ(qr->size(), QSize(320, 320));
    EXPECT_EQ(decodedQr(qr->grab().toImage()), kReportQr);
    printingHandedOver();
    // The row of buttons takes the dialog's width less 25 pixels.
    EXPECT_EQ(find("successButtons")->width(), 320 - 25);
    saveGallery(QStringLiteral("payment_success_phone_en"));
}

TEST_F(PaymentSuccessTest, TheStripsFollowTheTemplateAndTheOrdersReductions) {
    struct Case {
        const char* language;
        double discount;
        bool arabicStrip;
        bool amounts;
    };
    // The two strips depend on different things: the language alone picks the payment strip, a
    // discount alone brings the amounts strip. "BT" with 5 has both, "EN" with 2.5 only the
    // amounts.
    for (const Case& c : {Case{"EN", 0, false, false}, Case{"AR", 0, true, false}, Case{"BT", 5, true, true},
                          Case{"EN", 2.5, false, true}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.discount));
        useSetting("A", c.language);
        sales->orderResponse.data->totalDiscountAmt = c.discount;
        ASSERT_TRUE(openDialog());
        EXPECT_EQ(qobject_cast<PAymentSectionArabic*>(payment->paymentScreenshotController->view()) !=
                      nullptr,
                  c.arabicStrip);
        EXPECT_EQ(find("amountStripHolder") != nullptr, c.amounts);
        if (c.amounts) {
            ASSERT_TRUE(sales->amountCapture->view());
            // The captured view must sit directly in the holder. The holder measures 0 by 0 while
            // the view inside keeps its full size, which is how it can be captured without
            // showing.
            EXPECT_EQ(find("amountStripHolder"), sales->amountCapture->view()->parentWidget());
            // Laid out whole at the paper width, taking no room in the dialog.
            EXPECT_EQ(sales->amountCapture->view()->width(), payment->paperWidth);
            EXPECT_GT(sales->amountCapture->view()->height(), 0);
            EXPECT_EQ(find("amountStripHolder")->size(), QSize(0, 0));
        }
        dialogs->closeTop();
        flush();
    }
    // The payment strip is laid out only after a successful payment.
    payment->isPaymentSuccess = false;
    // Drops the view bound by the last opening in the loop. Without this a leftover view could be
    // taken for one laid out by the opening below.
    payment->paymentScreenshotController->attach(nullptr);
    ASSERT_TRUE(openDialog());
    EXPECT_FALSE(payment->paymentScreenshotController->view());
    EXPECT_FALSE(find("paymentStripHolder"));
}

TEST_F(PaymentSuccessTest, NeitherATapOutsideNorBackNorEscapeEndsIt) {
    QWidget* page = openDialog();
    ASSERT_TRUE(page);
    tapOutside();
    EXPECT_TRUE(dialogs->isShowing(page));
    EXPECT_TRUE(dialogs->back()); // taken, so the screen beneath stays
    EXPECT_TRUE(dialogs->isShowing(page));
    QWidget* dialog = find("PaymentSuccess");
    ASSERT_TRUE(dialog);
    // The key goes to the dialog widget itself, since that is where Escape would normally close
    // it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    flush();
    EXPECT_TRUE(dialogs->isShowing(page));
    // A second announcement of the payment opens no second dialog.
    openPaymentSuccessDialog(&window);
    EXPECT_EQ(dialogs->count(), 1);

    // Other dialogs still close on back.
    AlertFrame frame;
    // Opened on top of the payment dialog. back() returns true for both, but here it closes the
    // upper one, and the payment dialog beneath has to survive it.
    QWidget* other = widgets->alert(new QWidget(), frame);
    ASSERT_TRUE(other);
    EXPECT_TRUE(dialogs->back());
    EXPECT_FALSE(dialogs->isShowing(other));
    EXPECT_TRUE(dialogs->isShowing(page));
}

TEST_F(PaymentSuccessTest, ANewOrderTakesTheMerchantsOrderTypeAndEmptiesThePayment) {
    struct Case {
        const char* merchantType;
        const char* orderType;
    };
    // Each merchant type leads to its own order type; "FUEL" ends at eat in.
    for (const Case& c : {Case{"RESTAURANT", "take_out_label"}, Case{"SERVICE", "external_service_label"},
                          Case{"FUEL", "eat_in_label"}}) {
        SCOPED_TRACE(c.merchantType);
        auth->merchantType = QString::fromLatin1(c.merchantType);
        // Each round first dirties the state again with values that none of the cases expects, so
        // a field the reset forgot shows up in every round and not only in the first.
        sales->selectedOrderType = QStringLiteral("delivery_label");
        sales->selectedCategoryIndex = 3;
        sales->receiptPageImages << QImage(10, 10, QImage::Format_RGB32);
        payment->paymentBrand = QStringLiteral("Visa");
        payment->paymentBrandAr = QStringLiteral("فيزا");
        payment->paymentRequest.amountToBeCollected = 23.0;
        payment->customerDetails.usePoints = true;
        runTask(payment->newOrderAfterPayment());
        EXPECT_EQ(sales->selectedOrderType, c.orderType);
        EXPECT_EQ(sales->selectedCategoryIndex, 0);
        EXPECT_TRUE(sales->receiptPageImages.isEmpty());
        EXPECT_EQ(payment->paymentBrand, "");
        EXPECT_EQ(payment->paymentBrandAr, "");
        // Compared with a fresh model, not with a number, so the test follows the model's default
        // if that changes.
        EXPECT_EQ(payment->paymentRequest.amountToBeCollected, PaymentRequestModel().amountToBeCollected);
        EXPECT_FALSE(payment->customerDetails.usePoints);
    }
}

// The new order with the card terminal's link open.
class PaymentSuccessLinkTest : public PaymentSuccessTest {
protected:
    // The agent has to be running before its port can be read, and the settings must name that
    // port and the fingerprint of the certificate it was started with before a test connects.
    void SetUp() override {
        PaymentSuccessTest::SetUp();
        if (HasFatalFailure()) return;
        agent = std::make_unique<PaymentTerminalAgent>();
        ASSERT_TRUE(agent->start(certificatePath("agent.crt"), certificatePath("agent.key")));
        InstallationSettings::instance().cardAgentPort = agent->port();
        InstallationSettings::instance().cardAgentCertSha256 = fingerprintOf("agent.crt");
        home = ensureRegistered<HomeController>();
        ASSERT_TRUE(home);
    }
    // The installation settings are shared by the whole process, so the port and the fingerprint
    // are put back for later tests. The agent is released last and so outlives the controllers'
    // teardown, which may still hold the link.
    void TearDown() override {
        InstallationSettings::instance().cardAgentPort = 7000;
        InstallationSettings::instance().cardAgentCertSha256.clear();
        PaymentSuccessTest::TearDown();
        agent.reset();
    }
    std::unique_ptr<PaymentTerminalAgent> agent;
    HomeController* home = nullptr;
};

TEST_F(PaymentSuccessLinkTest, NewOrderClosesTheLinkClearsTheFlagsAndResetsTheCart) {
    payment->paymentConnectSocket();
    // Waits until the agent itself has seen the connection. Otherwise New Order could run before
    // there is a link to close.
    ASSERT_TRUE(waitUntil([&] { return agent->connectionCount() == 1; }));
    // From here to the opening, everything a new order must clear is given a value other than its
    // cleared one: terminal flags, cart, order status, print and reservation flags, reservation
    // fields and the payment's amount.
    home->isTerminalReady.set(true);
    home->isTerminalResponse.set(true);
    flush();
    sales->cartItems << OrderItems();
    sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
    common->isPrinting = true;
    common->isReservationOrder = true;
    common->reservationOrderView = true;
    ReservationController* reservations = ensureRegistered<ReservationController>();
    reservations->nameController = QStringLiteral("Sara");
    reservations->mobileController = QStringLiteral("0551234567");
    reservations->reservationList << ReservationListModel();
    payment->paymentRequest.amountToBeCollected = 23.0;

    ASSERT_TRUE(openDialog());
    printingHandedOver();
    // Goes through the real button, unlike the test above that calls newOrderAfterPayment
    // directly, so the closing of the dialog is covered too.
    tap("newOrderButton");
    ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(); }));

    EXPECT_EQ(sales->orderRequest.orderStatus, QStringLiteral("INITORDER"));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_FALSE(home->isTerminalReady());
    EXPECT_FALSE(home->isTerminalResponse());
    // The whole list is compared, so a second close or another code fails as well. The agent
    // learns of the close over the connection, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return agent->closeCodes() == QList<int>{1000}; }));
    // The controller lets go of its socket at its own time, so this is waited for apart from the
    // agent's side.
    EXPECT_TRUE(waitUntil([&] { return !payment->paymentSocket; }));
    EXPECT_EQ(payment->paymentRequest.amountToBeCollected, PaymentRequestModel().amountToBeCollected);
    EXPECT_FALSE(common->isPrinting);
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_FALSE(common->reservationOrderView);
    EXPECT_EQ(reservations->nameController, "");
    EXPECT_EQ(reservations->mobileController, "");
    EXPECT_TRUE(reservations->reservationList.isEmpty());
}

} // namespace
