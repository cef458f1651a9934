// Promo codes, coupons and the customer calls of a payment against the
// backend double: the exact bodies, what the order and the request carry
// after each outcome, and what the cashier is shown.

#include "support/test_support.h"
#include "payment/payment_fixture.h"

#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "modules/payment/screens/sub_screens/add_customer_alert.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs a payment controller through promo codes, coupons, customer search and customer adding, and
// compares what was sent, stored and shown. The fixtures build on one another: an open order
// first, then a search helper, then the customer dialog in two languages. A test fills a
// controller field, starts the call, waits for it to end, and then reads the recorded requests,
// the payment request, the order and the toasts. Requests and toasts pile up within a test, and
// the body lookup gives the first request sent to a path, or null when there was none.
Json bodyOf(const TestBackend& backend, const QString& path) {
    for (const auto& r : backend.requests())
        if (r.path == path) return r.json();
    return nullptr;
}

// Joins title and text as "title / text" in the order shown, so that one list comparison checks
// the wording, the number and the order of the toasts.
QStringList toastsOf(const RecordingFeedback& feedback) {
    QStringList out;
    for (const auto& c : feedback.calls()) out << c.title + " / " + c.text;
    return out;
}

// Starts from an open order of 20 plus 15 % tax, so 23 is due before a discount or points are
// applied.
class CodesTest : public PaymentTest {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the flag has to be
        // checked before an order is opened on a half-built fixture.
        if (HasFatalFailure()) return;
        openOrder();
    }
    // An unset amount reads as -1, which fails the comparison in a test instead of reading an
    // empty optional.
    double due() const { return payment->paymentRequest.amountToBeCollected.value_or(-1); }
    QStringList toasts() const { return toastsOf(feedback); }
    static QString t(const char* key) { return trKey(QString::fromLatin1(key)); }
};

const QString kPromoPath = QStringLiteral("api/auth/erp/master/promo/details");
const QString kCouponPath = QStringLiteral("api/auth/erp/master/coupons/validate-coupon-code");

TEST_F(CodesTest, AnAcceptedPromoLowersTheAmountDueAndIsRecordedOnThePayment) {
    payment->promoCodeController = QStringLiteral("SUMMER");
    runTask(payment->checkPromo());
    // The promo body carries branch and language besides the company and the code; the coupon body
    // further down has neither of the two.
    EXPECT_EQ(bodyOf(*backend, kPromoPath),
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","promoCode":"SUMMER","languageId":"3"})"));
    EXPECT_EQ(toasts(), QStringList{t("success_label") + " / " + t("promo_applied_label")});
    EXPECT_EQ(payment->paymentRequest.promoId, "PR-7");
    EXPECT_EQ(payment->paymentRequest.discountCalcType, "AM");
    // The promo amount on the order is held before tax, while the amount due falls by the promo
    // and its tax.
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->promoAmount, 5.0);
    // 5 of the 20 ordered, with its share of the 15 % tax: 23 - 5.75.
    EXPECT_DOUBLE_EQ(due(), 17.25);
    EXPECT_EQ(payment->promoResponse.data->promoCode, "SUMMER");

    // A percentage promo without a ceiling replaces it; its calc type is the
    // payment's.
    payment->promoCodeController = QStringLiteral("HALF");
    runTask(payment->checkPromo());
    EXPECT_EQ(payment->paymentRequest.promoId, "PR-8");
    EXPECT_EQ(payment->paymentRequest.discountCalcType, "PE");
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->promoAmount, 10.0);
    // Half of 20 is 10, or 11.5 with tax, and 23 - 11.5 = 11.5. Had the first promo stayed in
    // force beside it, 5.75 would be due.
    EXPECT_DOUBLE_EQ(due(), 11.5);
}

TEST_F(CodesTest, ARefusedPromoChangesNeitherTheOrderNorThePromoId) {
    payment->promoCodeController = QStringLiteral("SUMMER");
    runTask(payment->checkPromo());
    struct Case {
        const char* code;
        QString toast;
    };
    // The expiry date follows its label with nothing added between them. The text for NOPE is
    // compared as it stands, without a translation key.
    const QList<Case> cases{
        {"BIGSPEND", t("error_label") + " / " + t("not_eligible_promo")},
        {"OLD", t("error_label") + " / " + t("promo_expired_label") + "2021-06-30 23:59:59"},
        {"NOPE", t("error_label") + " / Invalid promo code"},
        // "promoId" as a number: the record does not read and nothing applies.
        {"BROKEN", t("error_label") + " / " + t("failed_label")},
    };
    for (const Case& c : cases) {
        // The recorder keeps earlier toasts, and the comparison below allows exactly one.
        feedback.clear();
        payment->promoCodeController = QString::fromLatin1(c.code);
        runTask(payment->checkPromo());
        EXPECT_EQ(toasts(), QStringList{c.toast}) << c.code;
        EXPECT_EQ(payment->paymentRequest.promoId, "PR-7") << c.code;
        EXPECT_DOUBLE_EQ(due(), 17.25) << c.code;
        EXPECT_DOUBLE_EQ(sales->orderResponse.data->promoAmount, 5.0) << c.code;
    }
    // A call that does not get through is shown too.
    feedback.clear();
    // With another company in the backend's state, the C101 in the request no longer matches. The
    // code field still holds BROKEN, so the merchant message, and not the failed label, shows that
    // the failed call itself is reported.
    backend->state()["loyalty"]["companyCode"] = "OTHER";
    runTask(payment->checkPromo());
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / Unknown merchant"});
}

// CPN10 is accepted first, and the refused codes are then tried against it, so a refusal that
// overwrote the kept coupon would show up in its id.
TEST_F(CodesTest, ACouponIsKeptOnlyWhenTheOrderTookIt) {
    payment->couponCodeController = QStringLiteral("CPN10");
    runTask(payment->checkCoupon());
    EXPECT_EQ(bodyOf(*backend, kCouponPath), Json::parse(R"({"companyCode":"C101","barcode":"CPN10"})"));
    EXPECT_EQ(toasts(), QStringList{t("success_label") + " / " + t("coupon_applied_label")});
    // The lines below read through the response, so the test has to stop here if it is not set.
    ASSERT_TRUE(payment->couponResponse);
    EXPECT_EQ(payment->couponResponse->couponId, 41);
    // The response holds the coupon id as a number, the payment request as a string.
    EXPECT_EQ(payment->paymentRequest.couponId, "41");
    EXPECT_DOUBLE_EQ(*sales->orderResponse.data->couponAmount, 2.0);

    struct Case {
        const char* code;
        QString toast;
        // Whether the code field is empty after the refusal. In the table below, the two codes
        // refused with a translated text empty it; the two refused with a plain message leave the
        // code standing.
        bool fieldEmptied;
    };
    const QList<Case> cases{
        {"CPNBIG", t("error_label") + " / " + t("not_eligible_coupon_label"), true},
        {"CPNOLD", t("error_label") + " / " + t("coupon_expired_label") + "2021-06-30 23:59:59", true},
        {"CPNNULL", t("error_label") + " / Coupon usage limit reached", false},
        {"NOPE", t("error_label") + " / Invalid coupon code", false},
    };
    for (const Case& c : cases) {
        feedback.clear();
        payment->couponCodeController = QString::fromLatin1(c.code);
        runTask(payment->checkCoupon());
        EXPECT_EQ(toasts(), QStringList{c.toast}) << c.code;
        // The kept response is still the one from CPN10: a refused code neither clears it nor puts
        // its own in place.
        EXPECT_EQ(payment->couponResponse->couponId, 41) << c.code;
        EXPECT_EQ(payment->paymentRequest.couponId, "41") << c.code;
        EXPECT_EQ(payment->couponCodeController.isEmpty(), c.fieldEmptied) << c.code;
        EXPECT_EQ(payment->paymentRequest.discountCalcType, "AM") << c.code;
    }

    // A capped percentage: 50 % of 20 is held to 3.
    payment->couponCodeController = QStringLiteral("CPNCAP");
    runTask(payment->checkCoupon());
    EXPECT_EQ(payment->couponResponse->couponId, 42);
    // The capped coupon replaces the first one. Were the two added up, the order would show 2 + 3
    // = 5.
    EXPECT_DOUBLE_EQ(*sales->orderResponse.data->couponAmount, 3.0);
}

TEST_F(CodesTest, ARemovedCouponIsNotSentWithThePayment) {
    payment->couponCodeController = QStringLiteral("CPN10");
    runTask(payment->checkCoupon());
    ASSERT_TRUE(payment->couponResponse);
    // The coupon is revoked on the sales side, yet the payment's own response has to go with it,
    // since both hold a part of the coupon.
    sales->revokeCouponcode();
    EXPECT_FALSE(payment->couponResponse);
    // The received amount is set to what is due, so that the payment is covered when it is sent.
    payment->paymentRequest.amountReceived = due();
    runTask(payment->payInit());
    const Json body = bodyOf(*backend, kPayPath);
    // A payment that was never sent gives a null body here, and the lookup by key below needs an
    // object.
    ASSERT_TRUE(body.is_object());
    // The key stays in the body without a coupon and carries "#" in place of an id.
    EXPECT_EQ(body["couponId"], "#");
}

// The customer dialog's road through the controller.
class CustomersTest : public CodesTest {
protected:
    // Returns once the list is no longer loading and the network layer has no transfer left, so
    // the caller can read the result at once. An ASSERT that fails in here ends the helper, not
    // the test that called it.
    void search(const char* mobile) {
        payment->customerMobileController = QString::fromUtf8(mobile);
        payment->searchLoyaltyCustomer();
        ASSERT_TRUE(waitUntil([&] { return !payment->customerListResponse.isLoading; }));
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }
};

TEST_F(CustomersTest, AFoundCustomerIsRecordedWithOrWithoutPoints) {
    payment->prepareCustomerDialog();
    search("0501234567");
    EXPECT_EQ(bodyOf(*backend, "api/auth/erp/counter/customer/get"),
              Json::parse(R"({"companyCode":"C101","mobileNo":"0501234567"})"));
    // A match keeps the dialog in search mode; a search without one switches to add mode.
    EXPECT_FALSE(payment->isAddCustomer);
    EXPECT_EQ(payment->customerDetails.customerId, "501");
    EXPECT_EQ(payment->customerDetails.customerNameAr, QString::fromUtf8("سارة أحمد"));
    EXPECT_EQ(payment->customerDetails.mobileNo, "0501234567");

    // Unticked: the customer is the payment's, without points.
    EXPECT_TRUE(payment->selectCustomer());
    EXPECT_EQ(payment->paymentRequest.counterCustId, "501");
    // The details hold the Arabic name as well, but the payment is given the Latin one.
    EXPECT_EQ(payment->paymentRequest.counterCustName, "Sara Ahmed");
    EXPECT_EQ(payment->paymentRequest.mobileNo, "0501234567");
    EXPECT_FALSE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(due(), 23.0);

    // Ticking the box for the payment's customer spends the points at once,
    // held to the order amount of 20.
    EXPECT_TRUE(payment->isPaymentCustomer());
    payment->toggleCustomerPoints();
    EXPECT_TRUE(payment->paymentRequest.pointsRedeem);
    // 20 is the order amount before tax. Spending it takes the tax of 3 along, so the 23 due falls
    // to 0 and not to 3.
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalCustomerPointAmt, 20.0);
    EXPECT_DOUBLE_EQ(due(), 0.0);
    payment->toggleCustomerPoints();
    EXPECT_FALSE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(due(), 23.0);

    // The other way to spend points: the box is ticked before the customer is selected, and
    // selecting applies them in one step.
    payment->customerDetails.usePoints = true;
    EXPECT_TRUE(payment->selectCustomer());
    EXPECT_TRUE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(due(), 0.0);

    payment->customerDialogReset();
    // A reset writes "0" as the customer id, whereas a new search leaves the id empty. Code that
    // asks whether a payment has a customer has to reckon with both.
    EXPECT_EQ(payment->paymentRequest.counterCustId, "0");
    EXPECT_EQ(payment->paymentRequest.counterCustName, "");
    EXPECT_FALSE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(due(), 23.0);
    // Feedback was not cleared in this test, so this covers the whole way from search to reset:
    // none of it shows a toast.
    EXPECT_TRUE(feedback.calls().isEmpty());
}

// Refusing the points does not refuse the customer: selecting still returns true and records id
// 503, with a toast and no point amount on the order.
TEST_F(CustomersTest, PointsWithoutABalanceAreRefusedButTheCustomerIsKept) {
    payment->prepareCustomerDialog();
    search("+966509998888");
    payment->customerDetails.usePoints = true;
    EXPECT_TRUE(payment->selectCustomer());
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / " + t("not_eligible_reward_points")});
    EXPECT_EQ(payment->paymentRequest.counterCustId, "503");
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalCustomerPointAmt, 0.0);
}

TEST_F(CustomersTest, SearchesAreCheckedBeforeTheyAreSent) {
    struct Case {
        const char* mobile;
        QString toast;
    };
    // Both cases show the same text and differ in the title: an empty number counts as a missing
    // field, a short one as an error.
    const QList<Case> cases{{"", t("field_missing_label") + " / " + t("mobile_number_valid_label")},
                            {"05012", t("error_label") + " / " + t("mobile_number_valid_label")}};
    for (const Case& c : cases) {
        feedback.clear();
        payment->customerMobileController = QString::fromLatin1(c.mobile);
        payment->searchLoyaltyCustomer();
        // There is no wait before this check, because the number is refused within the call
        // itself.
        EXPECT_EQ(toasts(), QStringList{c.toast}) << c.mobile;
        EXPECT_FALSE(payment->customerSearched);
    }
    // Neither refused number caused a request, and opening the order left none behind either.
    EXPECT_TRUE(backend->requests().isEmpty());
    search("050123"); // six digits are enough to ask
    EXPECT_TRUE(payment->customerSearched);
    // Nobody has this number, so the accepted search ends in add mode.
    EXPECT_TRUE(payment->isAddCustomer);
}

TEST_F(CustomersTest, NobodyFoundOpensTheAddModeWhichAddsAndShowsTheCustomer) {
    payment->prepareCustomerDialog();
    // A customer is put on the payment by hand so that the search has one to drop.
    payment->paymentRequest.counterCustId = QStringLiteral("501");
    search("0561234567");
    EXPECT_TRUE(payment->isAddCustomer);
    EXPECT_EQ(payment->customerMobileController, "0561234567");
    // The new search dropped the payment's customer.
    EXPECT_EQ(payment->paymentRequest.counterCustId, "");

    // In add mode the same call adds the customer instead of selecting one. The number found by
    // the search is still filled in, so the missing name is what gets refused.
    EXPECT_FALSE(payment->selectCustomer());
    EXPECT_EQ(toasts(), QStringList{t("field_missing_label") + " / " + t("name_missing_label")});
    feedback.clear();
    payment->customerNameController = QString::fromUtf8("نورة");
    payment->customerMobileController = QStringLiteral("12345");
    EXPECT_FALSE(payment->selectCustomer());
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / " + t("mobile_number_valid_label")});
    // A null body means that nothing was sent to this path, so both refusals came before the
    // request.
    EXPECT_TRUE(bodyOf(*backend, "api/auth/erp/counter/customer/add").is_null());

    feedback.clear();
    payment->customerMobileController = QStringLiteral("+966561234567");
    // False is returned although the input is valid: the add is still under way, and nobody is
    // selected yet. The end of add mode marks its success.
    EXPECT_FALSE(payment->selectCustomer());
    ASSERT_TRUE(waitUntil([&] { return !payment->isAddCustomer; }));
    EXPECT_EQ(bodyOf(*backend, "api/auth/erp/counter/customer/add"),
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","mobileNo":"+966561234567",)"
                          R"("customerName":"نورة","languageId":"3"})"));
    EXPECT_EQ(toasts(), QStringList{t("success_label") + " / Customer added successfully"});
    EXPECT_EQ(payment->customerDetails.customerNameAr, QString::fromUtf8("نورة"));

    // Adding the same number again is refused and stays in add mode.
    feedback.clear();
    payment->isAddCustomer = true;
    payment->selectCustomer();
    // A refused add leaves the add mode flag as it is, so the toast is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / Customer already exists"});
    EXPECT_TRUE(payment->isAddCustomer);
}

TEST_F(CustomersTest, TheCreditSearchNeedsSevenDigitsAndKeepsItsListOnARefusal) {
    // Six digits, which the loyalty search accepts, are one too few here, and nothing is sent.
    payment->creditMobileController = QStringLiteral("050123");
    payment->searchCreditCustomer();
    EXPECT_EQ(toasts(), QStringList{t("field_missing_label") + " / " + t("mobile_number_valid_label")});
    EXPECT_TRUE(backend->requests().isEmpty());

    payment->creditMobileController = QStringLiteral("0501234");
    payment->searchCreditCustomer();
    ASSERT_TRUE(waitUntil([&] { return payment->customerListResponse.data.has_value(); }));
    EXPECT_EQ(bodyOf(*backend, "api/auth/erp/inventory/list-customer/by-mobile"),
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","mobileNo":"0501234","languageId":"3"})"));
    // Guards the access to the first entry below.
    ASSERT_EQ(payment->customerListResponse.data->size(), 1);
    EXPECT_EQ(payment->customerListResponse.data->at(0).accountDetails->accountCode, "CUST-501");

    feedback.clear();
    // The list is emptied but stays set, so it can still be read after the refusal, which must not
    // fill it or take it away.
    payment->customerListResponse.data->clear();
    backend->state()["loyalty"]["refuse"] = "Not allowed";
    payment->searchCreditCustomer();
    // The list has been set since the first search, so waiting for it again would return at once;
    // the toast marks the second answer.
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    EXPECT_TRUE(payment->customerListResponse.data->isEmpty());
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / Not allowed"});
}

// The customer dialog driven as the cashier does, in both languages.
class CustomerDialogTest : public CustomersTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Locale and layout direction are set before the dialog is built, so that its texts and layout
    // start out in the language under test.
    void SetUp() override {
        CustomersTest::SetUp();
        english = QString::fromLatin1(GetParam()) == QLatin1String("en_EN");
        Translator::instance().setLocale(QString::fromLatin1(GetParam()));
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        payment->prepareCustomerDialog();
        dialog = std::make_unique<AddCustomerAlert>(payment);
        dialog->resize(500, 400);
        dialog->show();
        QApplication::processEvents();
    }
    // The dialog was given the payment, so it is destroyed before the base fixture is torn down.
    // The layout direction belongs to the whole application and has to be set back for later
    // tests.
    void TearDown() override {
        dialog.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        CustomersTest::TearDown();
    }
    // Children are filtered by visibility, since a hidden one may bear the same name. Null means
    // that none is on show, which the tests also use to check that a button is absent.
    SecondaryButton* visibleButton(const char* name) const {
        for (auto* b : dialog->findChildren<SecondaryButton*>(QString::fromLatin1(name)))
            if (b->isVisible()) return b;
        return nullptr;
    }
    template <typename W> W* visible(const char* name) const {
        for (auto* w : dialog->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }
    bool shows(const QString& text) const {
        for (auto* t : dialog->findChildren<TextView*>())
            if (t->isVisible() && t->text() == text) return true;
        return false;
    }
    // Clicks with a real mouse event, then waits until no transfer is running. The event loop runs
    // afterwards so that the dialog has taken up the answer when the caller looks at it.
    void click(const char* name) {
        SecondaryButton* b = visibleButton(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void type(const char* field, const QString& text) {
        QLineEdit* f = visible<QLineEdit>(field);
        ASSERT_TRUE(f) << field;
        // Emptied first, so that the typed text replaces what the field held and is not added to
        // it.
        f->clear();
        // Typed key by key, as the field's filter sees it; QTest types Latin keys only.
        for (QChar c : text) {
            if (c.unicode() < 128) QTest::keyClicks(f, QString(c));
            else f->insert(QString(c));
        }
    }
    // The language is part of the file name, so the two runs of a test do not overwrite each
    // other's picture.
    void save(const QString& name) {
        const QString dir = galleryDir();
        EXPECT_TRUE(dialog->grab().save(dir + "/" + name + (english ? "_en" : "_ar") + ".png"));
    }
    bool english = false;
    std::unique_ptr<AddCustomerAlert> dialog;
};

TEST_P(CustomerDialogTest, SearchSelectWithPointsThenResetByClicks) {
    EXPECT_TRUE(shows(t("no_data_found_label")));
    EXPECT_FALSE(visibleButton("customerSelect"));
    type("customerMobile", "05012");
    click("customerSearch");
    EXPECT_EQ(toasts(), QStringList{t("error_label") + " / " + t("mobile_number_valid_label")});
    type("customerMobile", "0501234567");
    click("customerSearch");
    // The dialog shows the customer's name in the language of the interface.
    EXPECT_TRUE(shows(english ? "Sara Ahmed" : QString::fromUtf8("سارة أحمد")));
    QCheckBox* box = visible<QCheckBox>("usePoints");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), t("use_customer_point_label"));
    box->click();
    QApplication::processEvents();
    save("payment_customer_found");
    click("customerSelect");
    EXPECT_EQ(payment->paymentRequest.counterCustId, "501");
    EXPECT_TRUE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalCustomerPointAmt, 20.0);
    // The payment's customer carries the mark and no select button.
    payment->update({QStringLiteral("payment-add-customer")});
    QApplication::processEvents();
    EXPECT_TRUE(visible<QWidget>("paymentCustomerMark"));
    EXPECT_FALSE(visibleButton("customerSelect"));

    // The reset button has to undo the whole selection: customer, redeem flag and point amount,
    // back to the empty result.
    click("customerReset");
    EXPECT_EQ(payment->paymentRequest.counterCustId, "0");
    EXPECT_FALSE(payment->paymentRequest.pointsRedeem);
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalCustomerPointAmt, 0.0);
    EXPECT_TRUE(shows(t("no_data_found_label")));
}

TEST_P(CustomerDialogTest, AnUnknownNumberIsAddedInAddModeAndBackReturnsToSearch) {
    type("customerMobile", "0561234567");
    click("customerSearch");
    ASSERT_TRUE(payment->isAddCustomer);
    QLineEdit* mobile = visible<QLineEdit>("customerMobile");
    ASSERT_TRUE(mobile);
    // The number searched for is carried over into add mode, so the cashier need not type it
    // twice.
    EXPECT_EQ(mobile->text(), "0561234567");
    // One button name serves both modes, and its label tells them apart: add and select here,
    // plain select once the customer exists.
    EXPECT_EQ(visibleButton("customerSelect")->label()->text(), t("add_select_label"));
    click("customerSelect");
    EXPECT_EQ(toasts(), QStringList{t("field_missing_label") + " / " + t("name_missing_label")});
    // The add-mode number can be typed in, in its Saudi forms.
    type("customerMobile", "+966561234567");
    type("customerName", QString::fromUtf8("نورة"));
    save("payment_customer_add");
    feedback.clear();
    click("customerSelect");
    ASSERT_TRUE(waitUntil([&] { return !payment->isAddCustomer; }));
    EXPECT_EQ(toasts(), QStringList{t("success_label") + " / Customer added successfully"});
    QApplication::processEvents();
    EXPECT_EQ(visibleButton("customerSelect")->label()->text(), t("select_label"));

    // The successful add has left add mode, so it is switched on again by hand, and the update
    // brings the dialog in line before the back button is clicked.
    payment->isAddCustomer = true;
    payment->update({QStringLiteral("payment-add-customer")});
    QApplication::processEvents();
    click("customerBack");
    EXPECT_FALSE(payment->isAddCustomer);
    EXPECT_TRUE(visibleButton("customerSearch"));
}

// Runs the dialog tests once per locale: English left to right, Arabic right to left.
INSTANTIATE_TEST_SUITE_P(Languages, CustomerDialogTest, ::testing::Values("en_EN", "ar_SA"));

} // namespace
