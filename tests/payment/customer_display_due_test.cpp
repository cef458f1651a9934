// The customer display beside the payment screen: every adjustment made
// through the entries the payment panel's actions call (the discount, a
// promo code, a coupon, loyalty points, their removal) and a charge picked
// before the save reach the second screen at once, so the display asks the
// amount due the till asks at every step; the paid block's rows are the
// receipt's; and a payment's QR is its own or none.

#include "payment/payment_fixture.h"

#include "common/components/common_input_field.h"
#include "common/components/text_view.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/customerscreen/screen/customer_screen_parts.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/screens/sub_screens/sundry_list_view.h"
#include "platform/secondary_display.h"
#include "support/typing.h"
#include "utils/number_text.h"

#include <QLineEdit>

namespace {

class CustomerDisplayDueTest : public PaymentTest {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        if (HasFatalFailure()) return;
        auto recording = std::make_unique<RecordingDisplayChannel>(QStringList{"Till", "Customer"});
        channel = recording.get();
        SecondaryDisplayChannel::setInstance(std::move(recording));
        ensureRegistered<CustomerScreenController>();
        runTask(auth->getDisplay());
        auth->isPresentationEnabled = true;
        // The page opens with the first push and has its first message.
        runTask(auth->showPresentationDataCustomer());
        ASSERT_EQ(auth->presentationState, 1);
        ASSERT_TRUE(waitUntil([&] { return !channel->transfers().isEmpty(); }));
        page = std::make_unique<CustomerScreenPage>(CustomerPageKind::English);
        page->resize(1366, 768);
    }
    void TearDown() override {
        page.reset();
        auth->isPresentationEnabled = false;
        QCoreApplication::processEvents();
        SecondaryDisplayChannel::setInstance(nullptr);
        PaymentTest::TearDown();
    }

    // What the display received last, shown on the customer page.
    CustomerScreenPage& shown() {
        waitUntil([&] { return channel->waitingTransfers() == 0; });
        QCoreApplication::processEvents();
        page->receive(channel->transfers().last());
        return *page;
    }
    // The amount due the display shows, as it shows it.
    QString displayedDue() {
        auto* total = shown().findChild<TextView*>(QStringLiteral("customerGrandTotal"));
        return total ? total->text().section(QStringLiteral(" : "), -1) : QStringLiteral("(none)");
    }
    // The amount due the till asks: the payment screen's amount to collect.
    QString tillDue() const { return fmt2(payment->paymentRequest.amountToBeCollected.value_or(-1)); }
    qsizetype transfers() const { return channel->transfers().size(); }

    RecordingDisplayChannel* channel = nullptr;
    std::unique_ptr<CustomerScreenPage> page;
};

// The label and value of each row of the totals card of that kind
// ("customerTotalsRow", "customerTaxRow", "customerPaymentRow"), in order.
QList<std::pair<QString, QString>> totalsRows(QWidget& page, const char* kind = "customerTotalsRow") {
    QList<std::pair<QString, QString>> rows;
    for (QWidget* row : page.findChildren<QWidget*>(QString::fromLatin1(kind))) {
        auto* label = row->findChild<TextView*>(QStringLiteral("customerRowLabel"));
        auto* value = row->findChild<TextView*>(QStringLiteral("customerRowValue"));
        if (label && value) rows << std::pair{label->text(), value->text()};
    }
    return rows;
}

// The eat-in order of two plates and a juice with the merchant's 10 %
// service charge, saved and opened for payment: each step of the payment
// panel, and each removal from the cart panel, moves the display's amount
// due with the till's.
TEST_F(CustomerDisplayDueTest, EveryAdjustmentAndItsRemovalReachTheDisplay) {
    billServiceCharge();
    runTask(sales->fetchBillSundryList());
    ASSERT_NO_FATAL_FAILURE(openOrder(QStringLiteral("eat_in_label"), QStringLiteral("3")));
    PaymentRequestModel& r = payment->paymentRequest;
    r.amountToBeCollected = sales->orderResponse.data->totalDisplayAmt;
    EXPECT_EQ(displayedDue(), tillDue());
    const QString before = tillDue();

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const QList<Step> steps = {
        {"a 12 % discount", [&] {
             r.discountCalcType = QStringLiteral("PE");
             sales->calculateDiscount(QStringLiteral("PE"), 12);
         }},
        {"the promo code", [&] {
             payment->promoCodeController = QStringLiteral("SUMMER");
             runTask(payment->checkPromo());
         }},
        {"the coupon", [&] {
             payment->couponCodeController = QStringLiteral("CPN10");
             runTask(payment->checkCoupon());
         }},
        {"loyalty points", [&] { sales->calculateCustomerPoint(3.0); }},
        {"the points taken off", [&] { sales->calculateCustomerPoint(0.0); }},
        {"the coupon revoked", [&] {
             sales->orderResponse.data->couponAmount = 0.0;
             sales->revokeCouponcode();
         }},
        {"the promo revoked", [&] {
             sales->orderResponse.data->promoAmount = 0.0;
             sales->revokePromocode();
         }},
        {"the discount revoked", [&] { sales->revokeDiscount(); }},
    };
    QStringList dues;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype sent = transfers();
        step.act();
        ASSERT_TRUE(waitUntil([&] { return transfers() > sent; })) << "nothing reached the display";
        EXPECT_EQ(fmt2(sales->orderResponse.data->totalDisplayAmt), tillDue());
        EXPECT_EQ(displayedDue(), tillDue());
        dues << tillDue();
    }
    // The steps did change the amount due, and their removal gave it back.
    EXPECT_NE(dues.value(0), before);
    EXPECT_NE(dues.value(1), dues.value(0));
    EXPECT_NE(dues.value(2), dues.value(1));
    EXPECT_EQ(dues.last(), before);
}

// A charge picked in the charges dialog before the order is saved: the
// display's amount due takes it in at once, as the cart panel does.
TEST_F(CustomerDisplayDueTest, AChargePickedBeforeTheSaveReachesTheDisplay) {
    billServiceCharge();
    runTask(sales->fetchBillSundryList());
    ASSERT_GE(sales->billSundries.size(), 2);
    sales->selectedOrderType = QStringLiteral("take_out_label");
    sales->orderRequest.orderStatus = QStringLiteral("INITORDER"); // a new sale
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    sales->calculateTotalnew();
    ASSERT_TRUE(waitUntil([&] { return displayedDue() == fmt2(sales->shownOrderAmount()); }, 5000))
        << displayedDue().toStdString() << " / " << fmt2(sales->shownOrderAmount()).toStdString() << " after "
        << transfers() << " transfers";
    const QString cart = fmt2(sales->shownOrderAmount());

    SundryListView view(sales);
    view.pick(sales->billSundries.at(1));
    view.setCalcType(QStringLiteral("PE"));
    QLineEdit* field = view.amountField()->lineEdit();
    ASSERT_TRUE(field);
    typeText(field, "20");
    const qsizetype sent = transfers();
    view.confirm();
    ASSERT_TRUE(sales->orderRequest.counterOrderSundries) << "the charge was not taken";
    ASSERT_TRUE(waitUntil([&] { return transfers() > sent; })) << "nothing reached the display";
    EXPECT_NE(fmt2(sales->shownOrderAmount()), cart);
    EXPECT_EQ(displayedDue(), fmt2(sales->shownOrderAmount()));
}

// Paid: the totals card keeps its rows and labels and shows the receipt's
// figures, the service charge inside the sub-total, so that sub-total and
// VAT add up to the net amount; each figure is the one the receipt prints.
TEST_F(CustomerDisplayDueTest, ThePaidBlockShowsTheReceiptsFigures) {
    billServiceCharge();
    runTask(sales->fetchBillSundryList());
    ASSERT_NO_FATAL_FAILURE(openOrder(QStringLiteral("eat_in_label"), QStringLiteral("3")));
    PaymentRequestModel& r = payment->paymentRequest;
    for (const bool discounted : {false, true}) {
        SCOPED_TRACE(discounted ? "with a discount" : "as saved");
        if (discounted) sales->calculateDiscount(QStringLiteral("AM"), 2.0);
        r.amountToBeCollected = sales->orderResponse.data->totalDisplayAmt;
        payment->selectedPaymentType = QStringLiteral("cash_label");
        sales->orderRequest.amount = sales->orderResponse.data->totalDisplayAmt;
        // The push the payment makes once it is taken.
        sales->SalesController::changePresentation(QStringLiteral("PAYORDER"));
        ASSERT_TRUE(waitUntil([&] { return channel->waitingTransfers() == 0; }));
        const auto rows = totalsRows(shown());
        QMap<QString, QString> byLabel;
        for (const auto& [label, value] : rows) byLabel[label] = value;
        // The receipt's rows of the same order and amount due.
        auth->merchantDetailsModel.setting = auth->merchantDetailsModel.setting.value_or(Setting());
        auth->merchantDetailsModel.setting->posPrintTemplate = 1;
        auth->merchantDetailsModel.setting->printLanguage = QStringLiteral("EN");
        const QStringList receipt = amountSectionWindowsEnRows(ReceiptData::read(false, false), 370).texts();
        // A printed row's figure by its label ("Order Amount | 20.00").
        const auto printed = [&](const char* label) {
            for (const QString& row : receipt)
                if (row.section(QStringLiteral(" | "), 0, 0).trimmed() == QLatin1String(label))
                    return row.section(QStringLiteral(" | "), -1).trimmed();
            return QStringLiteral("(none)");
        };
        SCOPED_TRACE(receipt.join(QLatin1Char('|')).toStdString());
        QStringList shownRows;
        for (const char* kind : {"customerTotalsRow", "customerTaxRow", "customerPaymentRow"})
            for (const auto& [label, value] : totalsRows(*page, kind)) shownRows << label + " = " + value;
        SCOPED_TRACE(shownRows.join(QLatin1Char('|')).toStdString());
        const QString subTotal = byLabel.value(trKey(QStringLiteral("sub_total_label")));
        const QString orderAmount = byLabel.value(trKey(QStringLiteral("order_amount_label")));
        EXPECT_EQ(orderAmount, printed("Order Amount"));
        EXPECT_EQ(subTotal, printed("Sub Total"));
        if (discounted) {
            EXPECT_EQ(byLabel.value(trKey(QStringLiteral("discount_label"))), printed("Discount"));
        }
        // Sub-total and VAT add up to the net amount shown.
        qint64 vat = 0;
        for (const auto& [label, value] : totalsRows(*page, "customerTaxRow")) vat += qRound64(value.toDouble() * 100);
        EXPECT_GT(vat, 0);
        const auto net = totalsRows(*page, "customerPaymentRow");
        ASSERT_FALSE(net.isEmpty());
        EXPECT_EQ(net.first().second, tillDue());
        EXPECT_EQ(qRound64(subTotal.toDouble() * 100) + vat, qRound64(net.first().second.toDouble() * 100));
        EXPECT_EQ(displayedDue(), tillDue());
    }
}

// An online payment's QR card is the backend's invoice page of that sale; a
// later payment taken offline has no invoice page: its paid screen shows no
// QR rather than the earlier customer's.
TEST_F(CustomerDisplayDueTest, AnOfflinePaymentNeverShowsTheEarlierSalesQr) {
    ASSERT_NO_FATAL_FAILURE(openOrder());
    payment->selectedPaymentType = QStringLiteral("cash_label");
    payment->paymentRequest.amountReceived = 50.0;
    runTask(payment->payInit());
    ASSERT_TRUE(payment->paymentResponse.data && payment->paymentResponse.data->reportsQrStr);
    const QString firstQr = *payment->paymentResponse.data->reportsQrStr;
    ASSERT_FALSE(firstQr.isEmpty());
    sales->SalesController::changePresentation(QStringLiteral("PAYORDER"));
    CustomerScreenPage& paidOnline = shown();
    ASSERT_TRUE(paidOnline.qrView());
    ASSERT_TRUE(paidOnline.qrCode());
    EXPECT_EQ(paidOnline.qrCode()->dark, encodeQr(firstQr.toUtf8(), 6)->dark);

    // The next order is taken and paid offline.
    Registry::instance().remove<PaymentController>();
    payment = nullptr;
    sales->clearItemsFromCart();
    common->isOnline = false;
    ASSERT_NO_FATAL_FAILURE(openOrder());
    payment->selectedPaymentType = QStringLiteral("cash_label");
    payment->paymentRequest.amountReceived = 50.0;
    runTask(payment->payInit());
    ASSERT_TRUE(payment->paymentResponse.data) << "the offline payment was not taken";
    sales->SalesController::changePresentation(QStringLiteral("PAYORDER"));
    CustomerScreenPage& paidOffline = shown();
    EXPECT_FALSE(paidOffline.qrView());
    EXPECT_FALSE(paidOffline.qrCode());
    auto* noQr = paidOffline.findChild<TextView*>(QStringLiteral("customerNoQr"));
    ASSERT_TRUE(noQr);
    EXPECT_TRUE(noQr->isVisibleTo(&paidOffline));
}

} // namespace
