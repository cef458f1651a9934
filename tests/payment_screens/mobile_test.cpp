// The mobile payment screen and its bar's cancel, in both languages.

#include "payment_screens/screens_fixture.h"

#include "modules/payment/screens/payment_mobile/payment_mobile.h"
#include "support/narrow_layout.h"
#include "common/components/common_button.h"
#include "utils/theme_settings/app_theme.h"

#include <QVBoxLayout>

using namespace screens_test;

namespace {

// Each test calls showMobile(), which opens the fixture's order and puts a PaymentMobile into
// view, then finds widgets by object name, taps them and checks the payment and sales controllers.
// The screen is owned by view, which the base TearDown resets.
class MobilePaymentTest : public PaymentScreenTest {
protected:
    // The base SetUp runs first because it sets a 1280 by 800 window override; set earlier, the
    // phone size would be overwritten. A failed ASSERT leaves only its own function, so callers
    // check HasFatalFailure() themselves.
    void SetUp() override {
        PaymentScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ViewMetrics::setWindowSizeOverride(QSize(400, 800));
        common->isMobile = true;
    }
    void showMobile() { showScreen<PaymentMobile>(QSize(400, 1100)); }
};

TEST_P(MobilePaymentTest, TheDiscountCardOpensOnATapAndTheAmountsComeFromThePayableTotal) {
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 50.0;
    showMobile();
    if (HasFatalFailure()) return;
    // showScreen leaves amountToBeCollected at 0.0, so the screen has to fill in the payable total
    // itself. Nothing is received yet, so the balance is that total negated.
    const double payable = sales->orderResponse.data->totalPayableAmt.value_or(0);
    EXPECT_EQ(textOf(*view, "amountToCollect"), fmt2(payable));
    EXPECT_EQ(textOf(*view, "amountBalance"), fmt2(-payable));
    // Four kinds, no wallet, each named whole on a phone's width.
    EXPECT_FALSE(kind("wallet_label"));
    EXPECT_TRUE(kind("multiple_label"));
    for (const char* key : {"cash_label", "bank_label", "credit_label", "multiple_label"}) {
        // The cast gives null both for a hidden entry and for one of another class, so a single
        // assertion covers both.
        auto* entry = qobject_cast<SecondaryButton*>(kind(key));
        ASSERT_TRUE(entry) << key;
        EXPECT_FALSE(entry->label()->isCut()) << key << " " << entry->label()->text().toStdString();
        // Its picture stands above its name.
        const QWidget* icon = entry->findChild<QWidget*>("kindIcon");
        ASSERT_TRUE(icon) << key;
        // Both positions are mapped into the entry's coordinates. The 2 allows one pixel of
        // overlap: an icon ending at 30 passes with a label starting at 29 and fails with one at
        // 28.
        EXPECT_LT(icon->mapTo(entry, QPoint(0, 0)).y() + icon->height(),
                  entry->label()->mapTo(entry, QPoint(0, 0)).y() + 2) << key;
    }
    for (const char* name : {"discountField", "promoField", "couponField", "applyPromo"})
        EXPECT_FALSE(shown(*view, name)) << name;
    saveGallery(*view, "payment_mobile_" + lang());

    tap(shown(*view, "discountCardHeader"));
    for (const char* name : {"discountField", "promoField", "couponField", "applyPromo", "applyCoupon", "addDiscount"})
        EXPECT_TRUE(shown(*view, name)) << name;
    saveGallery(*view, "payment_mobile_discounts_" + lang());

    // An amount already set is not overwritten by the next rebuild.
    payment->paymentRequest.amountToBeCollected = 7.0;
    // Unlike the 0.0 that showScreen left, 7.0 counts as set, so the rebuild must show it and not
    // the payable total.
    payment->update({QStringLiteral("payment-amount")});
    QApplication::processEvents();
    EXPECT_EQ(textOf(*view, "amountToCollect"), "7.00");

    // Credit does not clear what was received on this layout.
    payment->amountUpdate(5);
    tap(kind("credit_label"));
    EXPECT_EQ(payment->selectedPaymentType, "credit_label");
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 5.0);
}

// The discount card's header reads clearly in both themes, closed and open.
TEST_P(MobilePaymentTest, TheDiscountHeaderIsReadableInBothThemes) {
    showMobile();
    if (HasFatalFailure()) return;
    // AppTheme is a shared instance, so the destructor puts the mode back even when an ASSERT
    // leaves the test early; otherwise later tests would inherit the last theme.
    struct KeepMode {
        ThemeMode mode = AppTheme::instance().mode();
        ~KeepMode() { AppTheme::instance().setMode(mode); }
    } keep;
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        const char* name = mode == ThemeMode::Dark ? "dark" : "light";
        AppTheme::instance().setMode(mode);
        QApplication::processEvents();
        for (const bool open : {false, true}) {
            auto* header = shown<SecondaryButton>(*view, "discountCardHeader");
            ASSERT_TRUE(header) << name;
            // The ratio is taken from the painted pixels and runs from 1 for equal colours to 21
            // for black on white.
            EXPECT_GE(paintedContrast(*view, header->label()), 4.5) << name << (open ? " open" : " closed");
            // Only the closed pass taps, so the second pass measures the open header. The tap
            // after the inner loop closes the card again for the next theme.
            if (!open) tap(header);
            QApplication::processEvents();
        }
        saveGallery(*view, QStringLiteral("payment_mobile_discount_header_%1_").arg(QLatin1String(name)) + lang());
        tap(shown(*view, "discountCardHeader"));
    }
}

TEST_P(MobilePaymentTest, ADeliveryOrderIsReceivedInFull) {
    showMobile();
    if (HasFatalFailure()) return;
    // The old screen goes before the state changes; assigning the new one directly would build it
    // while the old one still existed.
    view.reset();
    sales->selectedOrderType = QStringLiteral("delivery_label");
    // A fresh request drops the amounts the first screen filled in, so those checked below come
    // from the delivery order type.
    payment->paymentRequest = PaymentRequestModel();
    // Built by hand because showMobile() would open the order again.
    view = std::make_unique<PaymentMobile>();
    view->resize(400, 1100);
    view->show();
    QApplication::processEvents();
    EXPECT_EQ(textOf(*view, "amountReceived"), textOf(*view, "amountToCollect"));
    EXPECT_EQ(textOf(*view, "amountBalance"), "0.00");
}

TEST_P(MobilePaymentTest, OfflinePromoCouponAndLoyaltyAnswerWithTheOfflineToast) {
    showMobile();
    if (HasFatalFailure()) return;
    common->isOnline = false;
    // The promo and coupon fields are hidden until the card opens, and shown() returns null for
    // hidden widgets.
    tap(shown(*view, "discountCardHeader"));
    QTest::keyClicks(shown<QLineEdit>(*view, "promoField"), "SAVE10");
    QTest::keyClicks(shown<QLineEdit>(*view, "couponField"), "C-1");
    tap(shown(*view, "applyPromo"));
    tap(shown(*view, "applyCoupon"));
    tap(shown(*view, "loyaltyButton"));
    // Three equal entries, one for each of promo, coupon and loyalty.
    EXPECT_EQ(failedToasts(), QStringList(3, t("error_label") + " / " + t("you_are_offline_label")));
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalDisplayAmt, 23.0);
}

// Offline the card brands loaded while online stay, so the phone's bank entry
// answers and a split of cash and card can be taken. A till that never
// reached its backend knows no brand and greys the entry, as on the desktop.
TEST_P(MobilePaymentTest, OfflineTheBankEntryAnswersWhileTheBrandsAreKnown) {
    showMobile();
    if (HasFatalFailure()) return;
    // The rest of the test relies on brands having been loaded while online.
    ASSERT_TRUE(payment->bankListResponse.data && !payment->bankListResponse.data->isEmpty());
    common->isOnline = false;
    // The next payment opens offline.
    runTask(payment->paymentinitialisation());
    view.reset();
    view = std::make_unique<PaymentMobile>();
    view->resize(400, 1100);
    view->show();
    QApplication::processEvents();
    tap(kind("multiple_label"));
    ASSERT_TRUE(payment->paymentRequest.multiple.value_or(false));
    ASSERT_TRUE(kind("bank_label"));
    EXPECT_TRUE(kind("bank_label")->isEnabled());
    tap(kind("bank_label"));
    // The selection may settle after the tap returns, so it is polled. Choosing bank must not end
    // the split.
    ASSERT_TRUE(waitUntil([&] { return payment->selectedPaymentType == QLatin1String("bank_label"); }));
    EXPECT_TRUE(payment->paymentRequest.multiple.value_or(false));
    EXPECT_TRUE(backend->requestsTo("api/auth/erp/master/pg-brands/list").size() <= 1);

    // An empty list stands for the till that never loaded its brands. Initialising again must grey
    // the bank entry, not remove it, and select cash.
    payment->bankListResponse.data = QList<BankTypeModel>();
    runTask(payment->paymentinitialisation());
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return kind("bank_label") && !kind("bank_label")->isEnabled(); }));
    EXPECT_EQ(payment->selectedPaymentType, QLatin1String("cash_label"));
}

// The fuel station's cancel: the right to cancel, a supervisor, or neither.
TEST_P(MobilePaymentTest, CancelFollowsTheSupervisorRule) {
    auth->merchantType = QStringLiteral("FUEL");
    struct Case {
        const char* setting;
        bool right;
        const char* expected; // what the cashier meets
    };
    // With "Y" the right leads to the confirmation and its absence to the supervisor; with "N"
    // even a cashier holding the right is refused.
    const Case cases[] = {{"Y", true, "confirmation"}, {"Y", false, "supervisor"}, {"N", true, "refused"}};
    showMobile();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        Setting setting;
        setting.posCancelSuperPermission = QString::fromLatin1(c.setting);
        auth->merchantDetailsModel.setting = setting;
        auth->permissionCodes = c.right ? QList<qint64>{737} : QList<qint64>{};
        // Filled beforehand so that the supervisor case can show the tap empties both fields.
        sales->supervisorUserId = QStringLiteral("old");
        sales->supervisorPassword = QStringLiteral("old");
        feedback.clear();
        tap(shown(*view, "cancelOrderButton"));
        // The supervisor outcome is inferred: neither an alert nor a failed toast was recorded.
        // Clearing feedback before each tap keeps an earlier case from deciding this one.
        QString met = "supervisor";
        if (feedback.kinds().contains("alert")) met = "confirmation";
        else if (!failedToasts().isEmpty()) met = "refused";
        EXPECT_EQ(met, c.expected) << c.setting << c.right;
        if (QString(c.expected) == "supervisor") {
            EXPECT_TRUE(sales->supervisorUserId.isEmpty());
            EXPECT_TRUE(sales->supervisorPassword.isEmpty());
        }
        if (QString(c.expected) == "refused") {
            EXPECT_EQ(failedToasts(), QStringList{t("error_label") + " / " + t("permission_required_label")});
        }
    }
    // None of the three taps alone may change the order's status.
    EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
}

TEST_P(MobilePaymentTest, OnlyFuelStationsSeeTheCancelButton) {
    showMobile();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(shown(*view, "cancelOrderButton"));
    EXPECT_FALSE(shown(*view, "customerButton"));
    EXPECT_TRUE(shown(*view, "loyaltyButton"));
}

// In a phone's window of 400 by 700 every control of the payment page can
// be reached (the page scrolls).
TEST_P(MobilePaymentTest, EveryControlIsReachableOnAPhone) {
    ViewMetrics::setWindowSizeOverride(QSize(400, 700));
    showMobile();
    if (HasFatalFailure()) return;
    QWidget window;
    window.setFixedSize(400, 700);
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    // The layout makes window the parent of view while the unique_ptr still owns it.
    fill->addWidget(view.get());
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(unreachableControls(&window), QStringList());
    tap(shown(*view, "discountCardHeader"));
    QApplication::processEvents();
    EXPECT_EQ(unreachableControls(&window), QStringList());
    // The view must be detached before window goes out of scope, or window would delete it as a
    // child and TearDown would delete it again.
    fill->removeWidget(view.get());
    view->setParent(nullptr);
}

// Every test runs once per locale; the fixture turns the layout right to left for ar_SA.
INSTANTIATE_TEST_SUITE_P(Languages, MobilePaymentTest, ::testing::Values("en_EN", "ar_SA"));

} // namespace
