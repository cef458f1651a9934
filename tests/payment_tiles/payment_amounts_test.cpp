// The received amount, the balance, the bank field's text and the split parts
// as the cashier enters notes, typed amounts and card parts.

#include "support/test_support.h"

#include "modules/payment/controllers/payment_controller.h"
#include "platform/feedback.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <gtest/gtest.h>

namespace {

// Drives the controller directly, without any widget. Each test sets the amount due, enters
// amounts and reads back the request fields, the bank field's text and the recorded toasts.
class AmountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Feedback::setInstance(&feedback);
    }
    void TearDown() override {
        // The feedback object dies with the fixture, so the shared pointer to it has to be cleared
        // before that.
        Feedback::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }
    // A payment of due in one kind, split or not.
    void start(double due, const QString& kind, bool split = false) {
        p.paymentRequest.amountToBeCollected = due;
        p.selectedPaymentType = kind;
        p.paymentRequest.multiple = split;
        p.selectedPgChargeId = QStringLiteral("7");
    }
    QStringList toasts() const {
        QStringList out;
        for (const auto& c : feedback.calls()) out << c.title + " / " + c.text;
        return out;
    }
    // Flattens each split line to mode, amount and charge id, so whole lists can be compared. An
    // unset list counts as empty, but each line must have all three fields set, as they are read
    // without a check.
    QList<QStringList> splitLines() const {
        QList<QStringList> out;
        for (const auto& l : p.paymentRequest.orderPaymentSplit.value_or(QList<OrderPaymentSplit>()))
            out << QStringList{*l.paymentMode, *l.paymentAmount, *l.pgChargeId};
        return out;
    }
    // Declared before the controller and so destroyed after it: the controller can still report
    // while it is being taken down.
    RecordingFeedback feedback;
    PaymentController p;
};

const QString kCash = QStringLiteral("cash_label");
const QString kBank = QStringLiteral("bank_label");

TEST_F(AmountsTest, NotesAddUpToReceivedBalanceAndTheAmountStillDue) {
    struct Case {
        double due;
        QList<double> taps;
        double received, balance;
        const char* bankText;
    };
    // The balance is received less due, and the bank field shows the opposite, what is still to
    // pay: 60 on 57.5 gives 2.5 and "-2.50"; 50 gives -7.5 and "7.50".
    const QList<Case> cases{
        {57.5, {50, 10}, 60.0, 2.5, "-2.50"},
        {57.5, {50}, 50.0, -7.5, "7.50"},
        // The amount due counts with two decimals: 57.499 is 57.50.
        {57.499, {50, 5, 2, 0.5}, 57.5, 0.0, "0.00"},
        // Sums of binary fractions that miss zero by a hair are exactly zero.
        {0.3, {0.1, 0.2}, 0.1 + 0.2, 0.0, "0.00"},
        {10.0, {5, 5, -5}, 5.0, -5.0, "5.00"},
    };
    for (const Case& c : cases) {
        // A new controller for each row, because the taps add up.
        PaymentController q;
        q.paymentRequest.amountToBeCollected = c.due;
        for (double t : c.taps) q.amountUpdate(t);
        SCOPED_TRACE(c.bankText);
        EXPECT_DOUBLE_EQ(q.paymentRequest.amountReceived, c.received);
        EXPECT_DOUBLE_EQ(*q.paymentRequest.amountBalance, c.balance);
        // Minus zero equals zero in a comparison, so the sign is checked on its own. A minus zero
        // would otherwise slip through and could print as "-0.00".
        if (c.balance == 0.0) { EXPECT_FALSE(std::signbit(*q.paymentRequest.amountBalance)); }
        EXPECT_EQ(q.bankAmountController, c.bankText);
    }
    // Paying more than is due outside a split is no mistake, so none of the rows may raise a
    // toast.
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(AmountsTest, AnUnsetAmountDueCountsAsZero) {
    p.paymentRequest.amountToBeCollected.reset();
    p.amountUpdate(20);
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, 20.0);
    EXPECT_EQ(p.bankAmountController, "-20.00");
}

TEST_F(AmountsTest, ASplitTakesNoMoreThanIsDueAndKeepsItsCashPart) {
    start(100.0, kCash, true);
    p.amountUpdate(50);
    p.amountUpdate(40);
    // 90 and 20 would make 110, more than the 100 due. The tap is refused as a whole and not cut
    // down to 10, so the received amount stays at 90.
    p.amountUpdate(20);
    EXPECT_EQ(toasts(), QStringList{"Mismatch / " + trKey("amount_should_not_be_exceed_label")});
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 90.0);
    EXPECT_DOUBLE_EQ(p.multipleCashAmount, 90.0);
    // The limit itself is allowed: 90 and 10 make exactly 100, with no further toast needed and a
    // balance of zero.
    p.amountUpdate(10);
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 100.0);
    EXPECT_DOUBLE_EQ(p.multipleCashAmount, 100.0);
    EXPECT_EQ(*p.paymentRequest.amountBalance, 0.0);

    // Outside a split more than is due is change.
    PaymentController single;
    single.paymentRequest.amountToBeCollected = 100.0;
    single.amountUpdate(500);
    EXPECT_DOUBLE_EQ(*single.paymentRequest.amountBalance, 400.0);
}

TEST_F(AmountsTest, ACardPartIsASplitLineAndItsDeleteTakesItsAmountBack) {
    start(100.0, kBank, true);
    p.bankAmountController = QStringLiteral("40");
    p.addManualCardPart();
    p.bankAmountController = QStringLiteral("12.5");
    p.addManualCardPart();
    // The amount "40" is stored as "40.0", always with a decimal.
    EXPECT_EQ(splitLines(), (QList<QStringList>{{"BNK", "40.0", "7"}, {"BNK", "12.5", "7"}}));
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 52.5);
    // The controller refills the field with what is left, 100 less 52.5. That is why the test
    // typed over it before adding the second part.
    EXPECT_EQ(p.bankAmountController, "47.50");

    // Removes by position and takes the line's amount back: 52.5 less 40 leaves 12.5, so 87.50 is
    // due again.
    p.removeSplitLine(0);
    EXPECT_EQ(splitLines(), (QList<QStringList>{{"BNK", "12.5", "7"}}));
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 12.5);
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, -87.5);
    EXPECT_EQ(p.bankAmountController, "87.50");
    // A position outside the list changes nothing.
    p.removeSplitLine(5); // no such line
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 12.5);
}

TEST_F(AmountsTest, ACardPartOfZeroANegativeOrNoNumberIsRefused) {
    start(100.0, kBank, true);
    // Besides zero, negative and unreadable texts, an amount with three decimals is refused too.
    // Both ways of adding a card part are tried, and neither may leave a line or an amount.
    for (const char* text : {"0", "-5", "", "abc", "1.234", "."}) {
        p.bankAmountController = QString::fromLatin1(text);
        p.addManualCardPart();
        p.addSplitCardPart();
    }
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 0.0);
    EXPECT_TRUE(splitLines().isEmpty());
    // A part above what is due is refused with the split's toast.
    p.bankAmountController = QStringLiteral("100.01");
    // Drops whatever the refused texts above have reported, so the next check sees only the toast
    // for 100.01, one hundredth too much.
    feedback.clear();
    p.addManualCardPart();
    EXPECT_EQ(toasts(), QStringList{"Mismatch / " + trKey("amount_should_not_be_exceed_label")});
    EXPECT_TRUE(splitLines().isEmpty());
    // Arabic-Indic digits are an amount.
    p.bankAmountController = QStringLiteral("٤٠٫٥");
    p.addManualCardPart();
    EXPECT_EQ(splitLines(), (QList<QStringList>{{"BNK", "40.5", "7"}}));
}

// Typing sets the received amount where a note adds to it. A refused text keeps the last good
// amount, here 60.
TEST_F(AmountsTest, TheCashFieldSetsTheReceivedAmountAndRefusesWhatIsNoPositiveAmount) {
    start(57.5, kCash);
    p.cashAmountTyped(QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 60.0);
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, 2.5);
    for (const char* text : {"-", ".", "-5", "0", "1.2.3", "x"}) {
        p.cashAmountTyped(QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 60.0) << text;
    }
    // An emptied field is not a refused one: it sets the received amount to 0, whereas the typed
    // "0" above left it at 60.
    p.cashAmountTyped(QString());
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 0.0);
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, -57.5);
}

TEST_F(AmountsTest, ResetClearsWhatWasReceivedButKeepsTheSplitAndBrand) {
    start(80.0, kBank, true);
    p.bankAmountController = QStringLiteral("30");
    p.addManualCardPart();
    // Switching to cash within the same split leaves a card part of 30 and a cash part of 20, so
    // the reset has both kinds to clear.
    p.selectedPaymentType = kCash;
    p.amountUpdate(20);
    p.creditMobileController = QStringLiteral("0501234567");
    p.cashAmountController = QStringLiteral("20");
    p.amountReset();
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 0.0);
    // The balance goes back to the whole amount due as a minus, not to zero.
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, -80.0);
    EXPECT_TRUE(splitLines().isEmpty());
    EXPECT_EQ(p.multipleCashAmount, 0.0);
    EXPECT_TRUE(p.creditMobileController.isEmpty() && p.bankAmountController.isEmpty() &&
                p.cashAmountController.isEmpty());
    EXPECT_TRUE(*p.paymentRequest.multiple);
    EXPECT_EQ(p.selectedPgChargeId, "7");
}

TEST_F(AmountsTest, HiddenTilesStayHidden) {
    p.hidePaymentTypes({0, 1, 3, 4});
    // Hiding adds to what is hidden already: the second call names only tile 1, yet 0, 3 and 4
    // stay hidden. Positions 9 and -1 lie outside the five tiles and are ignored.
    p.hidePaymentTypes({1, 9, -1});
    EXPECT_EQ(p.paymentTypeDisabled, (QList<bool>{true, true, false, true, true}));
}

TEST_F(AmountsTest, TheChosenBrandStaysUntilItLeavesTheList) {
    auto brand = [](qint64 id, const char* name) {
        BankTypeModel b;
        b.merchPgChargeId = id;
        b.paymentBrand = QString::fromLatin1(name);
        return b;
    };
    // With no brand chosen, keepCardBrandChosen takes the first of the list, here 11.
    p.selectedPgChargeId.clear();
    p.bankListResponse.data = QList<BankTypeModel>{brand(11, "Visa"), brand(12, "Mastercard"), brand(13, "mada")};
    p.keepCardBrandChosen();
    EXPECT_EQ(p.selectedPgChargeId, "11");
    p.chooseCardBrand(p.bankListResponse.data->at(2));
    p.keepCardBrandChosen();
    EXPECT_EQ(p.selectedPgChargeId, "13");
    EXPECT_EQ(p.paymentBrand, "mada");
    // Brand 13 is gone from the new list, so the choice falls to its first entry, 12, and not back
    // to 11, which had been chosen before.
    p.bankListResponse.data = QList<BankTypeModel>{brand(12, "Mastercard"), brand(11, "Visa")};
    p.keepCardBrandChosen();
    EXPECT_EQ(p.selectedPgChargeId, "12");
    EXPECT_EQ(p.paymentBrand, "Mastercard");
}

TEST_F(AmountsTest, ACreditCustomerWithinTheLimitPaysTheWholeAmount) {
    auto customer = [](std::optional<double> limit, const char* account) {
        CustomerByMobileResponse c;
        c.customerName = QStringLiteral("Sara");
        c.creditLimit = limit;
        c.mobile = 501234567;
        // A null account leaves the details unset, which later has to read as an empty creditor
        // account.
        if (account) c.accountDetails = customer_by_mobile::AccountDetails{QString::fromLatin1(account)};
        return c;
    };
    start(650.0, QStringLiteral("credit_label"));
    // The balance as it stands with nothing received, so the test can tell that a refused customer
    // leaves it alone.
    p.paymentRequest.amountBalance = -650.0;
    p.customerListResponse.data = QList<CustomerByMobileResponse>{customer(500.0, "CUST-1"), customer(700, nullptr),
                                                                  customer(std::nullopt, nullptr)};
    // A limit of 500 doesn't cover the 650 due, so nothing is received. The customer's account and
    // mobile are taken over all the same, as the checks below show.
    p.chooseCreditCustomer(0);
    EXPECT_EQ(toasts(), QStringList{trKey("amount_should_not_be_exceed_label") + " / " +
                                    trKey("maximum_credit_limit_label") + " 500.0"});
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 0.0);
    EXPECT_DOUBLE_EQ(*p.paymentRequest.amountBalance, -650.0);
    EXPECT_EQ(p.paymentRequest.creditorAccount, "CUST-1");
    EXPECT_EQ(p.paymentRequest.creditCustomerMobile, "501234567");
    // 700 covers the 650, so the whole amount counts as received at once. This customer has no
    // account, and the one left by the first choice must be gone.
    p.chooseCreditCustomer(1);
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 650.0);
    EXPECT_EQ(*p.paymentRequest.amountBalance, 0.0);
    EXPECT_EQ(p.paymentRequest.creditCustomerLimit, "700.0");
    EXPECT_EQ(p.paymentRequest.creditorAccount, "");
    // Without a limit the customer counts as having 0.0, so 650 is too much. The amount received
    // through the customer before is taken back to 0.
    p.chooseCreditCustomer(2);
    EXPECT_EQ(p.paymentRequest.creditCustomerLimit, "0.0");
    EXPECT_DOUBLE_EQ(p.paymentRequest.amountReceived, 0.0);
}

} // namespace
