// The desktop payment screen as a cashier uses it, in both languages.

#include "payment_screens/screens_fixture.h"

#include "modules/payment/screens/payment_home.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_drop_down_tile.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "common/services/dio_services.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QGuiApplication>
#include <QHash>
#include <QInputMethod>
#include <QImage>
#include <cmath>

using namespace screens_test;

namespace {

CurrencyNoteButton* noteOf(QWidget& root, const QString& text) {
    for (auto* n : root.findChildren<CurrencyNoteButton*>())
        if (n->isVisible() && n->text() == text) return n;
    return nullptr;
}

TEST_P(PaymentScreenTest, CashWithChangeIsPaidOnceWhateverTheTaps) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    const QString due = fmt2(sales->orderResponse.data->totalDisplayAmt);
    EXPECT_EQ(due, "23.00");
    EXPECT_EQ(textOf(*view, "amountToCollect"), due);
    EXPECT_EQ(textOf(*view, "amountReceived"), "0.00");
    EXPECT_EQ(textOf(*view, "amountBalance"), "-23.00");
    EXPECT_TRUE(shown(*view, "CashTile"));
    EXPECT_TRUE(kind("cash_label")->property("chosen").toBool());
    // Nothing received yet: no payment can be made.
    EXPECT_FALSE(payShown());
    EXPECT_TRUE(shown(*view, "resetButton"));
    saveGallery(*view, "payment_home_cash_" + lang());

    tap(noteOf(*view, "10"));
    EXPECT_FALSE(payShown());
    tap(noteOf(*view, "50"));
    EXPECT_EQ(textOf(*view, "amountReceived"), "60.00");
    EXPECT_EQ(textOf(*view, "amountBalance"), "37.00");
    ASSERT_TRUE(payShown());

    tap(shown(*view, "makePaymentButton"));
    // While the payment runs the button gives way, and a second submission
    // asks nothing more of the backend.
    EXPECT_TRUE(payment->isPaymentLoading);
    EXPECT_FALSE(payShown());
    EXPECT_TRUE(shown(*view, "payLoading"));
    payment_screens::makePayment(payment, view.get());
    ASSERT_TRUE(waitUntil([&] { return !payment->isPaymentLoading; }));
    EXPECT_TRUE(payment->isPaymentSuccess);
    EXPECT_EQ(requestsTo(kPayPath), 1);
    EXPECT_EQ(lastBody(kPayPath).value("paymentMode", std::string()), "CSH");
}

TEST_P(PaymentScreenTest, NotesTakenWhileTheCardBrandsLoadStayAndPayCanBeTapped) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    // The screen shows as the payment starts; the brands' reply comes late.
    // Only the first list asked for is held.
    auto heldOnce = std::make_shared<bool>(true);
    backend->route("POST", QStringLiteral("api/auth/erp/master/pg-brands/list"), [heldOnce](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::ok(TestBackend::Json::array());
        r.held = std::exchange(*heldOnce, false);
        return r;
    });
    runDetached(payment->paymentinitialisation(), "the payment start-up");
    QApplication::processEvents();
    tap(noteOf(*view, "10"));
    tap(noteOf(*view, "10"));
    EXPECT_FALSE(payShown());
    tap(noteOf(*view, "10"));
    EXPECT_EQ(textOf(*view, "amountReceived"), "30.00");
    EXPECT_TRUE(payShown());
    ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() > 0; }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    QApplication::processEvents();
    // What the screen shows is what the payment holds, and covering the
    // total offers the pay button.
    EXPECT_EQ(textOf(*view, "amountReceived"), "30.00");
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 30.0);
    EXPECT_EQ(payment->selectedPaymentType, "cash_label");
    // No brand came: the card tile is off.
    EXPECT_TRUE(payment->paymentTypeDisabled[1]);
    EXPECT_TRUE(payShown());
    tap(shown(*view, "makePaymentButton"));
    ASSERT_TRUE(waitUntil([&] { return !payment->isPaymentLoading; }));
    EXPECT_TRUE(payment->isPaymentSuccess);
    EXPECT_EQ(lastBody(kPayPath).value("paymentMode", std::string()), "CSH");
}

TEST_P(PaymentScreenTest, AnOnScreenKeyboardOpensTheSpacerAndLiftsTheList) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    QRectF covered;
    common->keyboardRectangle = [&covered] { return covered; };
    QWidget* spacer = view->findChild<QWidget*>(QStringLiteral("keyboardSpacer"));
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->maximumHeight(), 0);

    covered = QRectF(0, 468, 1366, 300);
    emit QGuiApplication::inputMethod()->keyboardRectangleChanged();
    EXPECT_TRUE(common->keyboardInset());
    EXPECT_EQ(spacer->maximumHeight(), 150);
    const double lift = ViewMetrics::windowHeight() * 0.10;
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(common->scrollController(), lift); }))
        << "the list stands at " << common->scrollController() << ", not lifted by " << lift;

    // A physical keyboard covers nothing: the spacer goes.
    covered = QRectF();
    emit QGuiApplication::inputMethod()->keyboardRectangleChanged();
    EXPECT_FALSE(common->keyboardInset());
    EXPECT_EQ(spacer->maximumHeight(), 0);
    common->keyboardRectangle = {};
}

TEST_P(PaymentScreenTest, CreditNeedsACustomerWhoseLimitCoversTheOrder) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    // The brand grid of the bank kind, for the gallery.
    payment->selectedPaymentType = QStringLiteral("bank_label");
    payment->update({QStringLiteral("payment-types")});
    QApplication::processEvents();
    EXPECT_TRUE(shown(*view, "BankTile"));
    saveGallery(*view, "payment_home_bank_" + lang());
    payment->selectedPaymentType = QStringLiteral("cash_label");
    tap(kind("credit_label"));
    EXPECT_EQ(payment->selectedPaymentType, "credit_label");
    EXPECT_TRUE(shown(*view, "CreditTile"));
    EXPECT_FALSE(shown(*view, "resetButton"));
    EXPECT_FALSE(payShown());
    saveGallery(*view, "payment_home_credit_" + lang());

    CustomerByMobileResponse customer;
    customer.customerName = QStringLiteral("Salem");
    customer.creditLimit = 100.0;
    customer.accountDetails = customer_by_mobile::AccountDetails();
    customer.accountDetails->accountCode = QStringLiteral("AC-9");
    payment->customerListResponse.data = QList<CustomerByMobileResponse>{customer};
    payment->chooseCreditCustomer(0);
    QApplication::processEvents();
    EXPECT_EQ(textOf(*view, "amountReceived"), "23.00");
    EXPECT_TRUE(payShown());
}

// A delivery order's credit goes to its company, whether the order was
// typed as a delivery or opened from the pending list (chosen type
// "pending_label", the opened order's own type delivery, the company known
// by the names the opening put in the request).
TEST_P(PaymentScreenTest, ADeliveryOrdersCreditShowsItsCompanyAndNoCustomerSearch) {
    struct Case {
        const char* chosen;
        const char* opened;
        bool delivery;
    };
    const Case cases[] = {
        {"pending_label", "delivery_label", true},
        {"delivery_label", "pending_label", true},
        {"pending_label", "eat_in_label", false},
        // A take-out started after the delivery order was opened: the
        // pending tab's label outlives the visit and names nothing now.
        {"take_out_label", "delivery_label", false},
    };
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " / " + c.opened);
        sales->selectedOrderType = QString::fromLatin1(c.chosen);
        sales->pendingTabLabel = QString::fromLatin1(c.opened);
        sales->orderRequest.deliveryId.reset();
        sales->orderRequest.tableName = QStringLiteral("Fast Riders");
        sales->orderRequest.tableNameArabic = QStringLiteral("المندوب السريع");
        payment->selectedPaymentType = QStringLiteral("cash_label");
        payment->update({QStringLiteral("payment-types")});
        QApplication::processEvents();
        tap(kind("credit_label"));
        ASSERT_TRUE(shown(*view, "CreditTile"));
        if (c.delivery) {
            EXPECT_EQ(textOf(*view, "deliveryCompany"), english ? "Fast Riders" : "المندوب السريع");
            EXPECT_FALSE(shown(*view, "mobileField"));
            // The name sits under its label at the top of the tile, in sight.
            QWidget* tile = shown(*view, "CreditTile");
            QWidget* name = shown(*view, "deliveryCompany");
            ASSERT_TRUE(tile && name);
            EXPECT_LT(name->mapTo(tile, QPoint(0, 0)).y(), 100);
        } else {
            EXPECT_EQ(textOf(*view, "deliveryCompany"), "<none>");
            EXPECT_TRUE(shown(*view, "mobileField"));
        }
    }
}

// On a desktop window the customers a credit search finds are listed in
// sight under the search, without scrolling.
TEST_P(PaymentScreenTest, TheCreditSearchListsItsCustomersInSight) {
    showScreen<PaymentHome>(QSize(1366, 768));
    if (HasFatalFailure()) return;
    tap(kind("credit_label"));
    auto* field = shown<QLineEdit>(*view, "mobileField");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "0551112222");
    tap(shown(*view, "creditSearch"));
    SecondaryButton* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = shown<SecondaryButton>(*view, "creditCustomer")) != nullptr; }));
    const QRect inView(row->mapTo(view.get(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(view->rect().contains(inView)) << inView.y() << " + " << inView.height() << " in " << view->height();
    for (QWidget* header : view->findChildren<QWidget*>(QStringLiteral("creditHeader")))
        EXPECT_LT(header->height(), 60);
    tap(row);
    EXPECT_EQ(payment->paymentRequest.creditorAccount, "CUST-502");
    EXPECT_TRUE(payShown());
    saveGallery(*view, "payment_home_credit_found_" + lang());
}

TEST_P(PaymentScreenTest, SplitTakesCashAndCardAndHoldsCreditBack) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    tap(kind("multiple_label"));
    EXPECT_TRUE(payment->paymentRequest.multiple.value_or(false));
    EXPECT_EQ(payment->selectedPaymentType, "cash_label");
    EXPECT_FALSE(kind("credit_label")->isEnabled());
    EXPECT_FALSE(kind("wallet_label")->isEnabled());

    tap(noteOf(*view, "10"));
    EXPECT_EQ(textOf(*view, "splitCashTotal"), t("total_label") + " : 10.00");
    EXPECT_FALSE(payShown());
    saveGallery(*view, "payment_home_split_" + lang());

    // The card part stays in split mode without a terminal check.
    tap(kind("bank_label"));
    EXPECT_EQ(payment->selectedPaymentType, "bank_label");
    EXPECT_DOUBLE_EQ(payment->paymentRequest.amountReceived, 10.0);
    EXPECT_FALSE(shown(*view, "splitCashTotal"));
    payment->bankAmountController = QStringLiteral("13");
    payment->addManualCardPart();
    QApplication::processEvents();
    EXPECT_EQ(textOf(*view, "amountBalance"), "0.00");
    EXPECT_TRUE(payShown());

    // Leaving split mode keeps the chosen kind.
    tap(kind("multiple_label"));
    EXPECT_FALSE(payment->paymentRequest.multiple.value_or(false));
    EXPECT_EQ(payment->selectedPaymentType, "bank_label");
    EXPECT_TRUE(kind("credit_label")->isEnabled());
}

TEST_P(PaymentScreenTest, UnavailableKindsAreGreyAndChangeNothing) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    payment->hidePaymentTypes({1});
    QApplication::processEvents();
    // Without card brands neither bank nor the split can be used.
    for (const char* key : {"bank_label", "wallet_label", "multiple_label"})
        EXPECT_FALSE(kind(key)->isEnabled()) << key;
    PaymentTypeSelectionView::tap(payment, "bank_label", false);
    PaymentTypeSelectionView::tap(payment, "multiple_label", false);
    EXPECT_EQ(payment->selectedPaymentType, "cash_label");
    EXPECT_FALSE(payment->paymentRequest.multiple.value_or(false));
    // Each entry carries its picture: white on the chosen one, grey on an
    // unusable one, the label's colour otherwise.
    const struct {
        const char* key;
        const char* glyph;
        QColor color;
    } pictures[] = {
        {"cash_label", "cash", AppColors::white()},
        {"bank_label", "bank_card", AppColors::muted()},
        {"credit_label", "credit_account", AppColors::slate()},
        {"wallet_label", "wallet", AppColors::muted()},
        {"multiple_label", "split_payment", AppColors::muted()},
    };
    for (const auto& c : pictures) {
        auto* glyph = kind(c.key)->findChild<IconView*>(QStringLiteral("kindIcon"));
        ASSERT_TRUE(glyph) << c.key;
        EXPECT_EQ(glyph->iconName(), c.glyph) << c.key;
        EXPECT_EQ(glyph->iconColor(), c.color) << c.key;
        EXPECT_FALSE(glyph->pixmap().isNull()) << c.key;
    }
}

// Which kind shows "make_payment_label" for what was received.
TEST_P(PaymentScreenTest, MakePaymentFollowsTheKindAndWhatWasReceived) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    struct Case {
        const char* kind;
        double received;
        bool split;
        const char* creditor;
        bool shown;
    };
    const Case cases[] = {
        {"cash_label", 22.99, false, "", false}, {"cash_label", 23.0, false, "", true},
        {"cash_label", 30.0, false, "", true},   {"bank_label", 0.0, false, "", true},
        {"credit_label", 23.0, false, "", false}, {"credit_label", 22.0, false, "AC-1", false},
        {"credit_label", 23.0, false, "AC-1", true}, {"cash_label", 20.0, true, "", false},
        {"bank_label", 23.0, true, "", true},
    };
    for (const Case& c : cases) {
        payment->selectedPaymentType = QString::fromLatin1(c.kind);
        payment->paymentRequest.multiple = c.split;
        payment->paymentRequest.amountReceived = c.received;
        payment->paymentRequest.creditorAccount = QString::fromLatin1(c.creditor);
        payment->update({QStringLiteral("payment-amount")});
        QApplication::processEvents();
        EXPECT_EQ(payShown(), c.shown) << c.kind << " " << c.received << (c.split ? " split" : "");
    }
    // A delivery order's credit is not held back by the account or the amount.
    sales->selectedOrderType = QStringLiteral("delivery_label");
    payment->selectedPaymentType = QStringLiteral("credit_label");
    payment->paymentRequest.multiple = false;
    payment->paymentRequest.creditorAccount = QStringLiteral("");
    payment->paymentRequest.amountReceived = 0.0;
    payment->update({QStringLiteral("payment-amount")});
    QApplication::processEvents();
    EXPECT_TRUE(payShown());
}

// The kinds of discount open in a list drawn on the page itself (a window of
// its own stood black on an X server without a compositor), readable in the
// light and the dark theme; a tap on a kind chooses it and closes the list.
TEST_P(PaymentScreenTest, TheDiscountKindListOpensOnThePageAndReadsInBothThemes) {
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 50.0;
    struct KeepMode {
        ThemeMode mode = AppTheme::instance().mode();
        ~KeepMode() { AppTheme::instance().setMode(mode); }
    } keep;
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    // Light: the percentage is chosen; dark: the amount again.
    const struct {
        ThemeMode mode;
        int row;
        const char* kind;
        const char* hint;
    } cases[] = {{ThemeMode::Light, 1, "PE", "percentage_label"}, {ThemeMode::Dark, 0, "AM", "amount_label"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode == ThemeMode::Dark ? "dark" : "light");
        AppTheme::instance().setMode(c.mode);
        QApplication::processEvents();
        auto* kindTile = shown<DropDownTile>(*view, "discountKind");
        ASSERT_TRUE(kindTile);
        tap(kindTile);
        QWidget* list = kindTile->openedList();
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->isWindow());
        EXPECT_EQ(list->window(), view.get());
        EXPECT_TRUE(view->rect().contains(QRect(list->mapTo(view.get(), QPoint()), list->size())));
        QList<QWidget*> rows;
        QStringList names;
        for (QWidget* row : list->findChildren<QWidget*>("dropDownItem")) {
            auto* text = row->findChild<TextView*>("dropDownItemText");
            ASSERT_TRUE(text);
            rows << row;
            names << text->text();
        }
        ASSERT_EQ(names, (QStringList{t("amount_label"), t("percentage_label")}));
        // Each row stands on the theme's page colour under text that reads on it.
        QApplication::processEvents();
        const QImage shot = view->grab().toImage();
        const QColor canvas = AppTheme::instance().current().canvas;
        for (QWidget* row : rows) {
            const QColor back = shot.pixelColor(row->mapTo(view.get(), QPoint(3, row->height() / 2)));
            EXPECT_LE(std::abs(back.lightness() - canvas.lightness()), 3) << back.name().toStdString();
            int most = 0;
            const QRect r(row->mapTo(view.get(), QPoint()), row->size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    most = std::max(most, std::abs(shot.pixelColor(x, y).lightness() - back.lightness()));
            EXPECT_GE(most, 120);
        }
        tap(rows[c.row]);
        EXPECT_EQ(payment->paymentRequest.discountCalcType, QString::fromLatin1(c.kind));
        EXPECT_TRUE(waitUntil([&] { return view->findChildren<QWidget*>("dropDownList").isEmpty(); }));
        DropDownTile* again = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (again = shown<DropDownTile>(*view, "discountKind")) != nullptr; }));
        EXPECT_EQ(again->hintView()->text(), t(c.hint));
        // Opened again, a tap beside it closes it and chooses nothing.
        tap(again);
        ASSERT_TRUE(again->openedList());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(5, view->height() - 5));
        EXPECT_TRUE(waitUntil([&] { return view->findChildren<QWidget*>("dropDownList").isEmpty(); }));
        EXPECT_EQ(payment->paymentRequest.discountCalcType, QString::fromLatin1(c.kind));
    }
}

TEST_P(PaymentScreenTest, ADiscountAboveTheCeilingIsRefusedWithTheToast) {
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 5.0;
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    ASSERT_DOUBLE_EQ(sales->orderResponse.data->totalOrderAmt.value_or(0), 20.0);
    const double before = sales->orderResponse.data->totalDisplayAmt;
    const QString refused = t("max_discount_exceeded_label") + " / " + t("max_discount_amount_label") + " 5.0";
    const QString invalid = t("error_label") + " / " + t("amount_not_valid_label");
    struct Case {
        bool percent;
        const char* typed;
        QString toast; // empty: applied
    };
    const QList<Case> cases{
        {false, "5.01", refused}, {false, "0", invalid}, {true, "26", refused},
        {true, "101", invalid},   {true, "25", {}},       {false, "5", {}},
    };
    for (const Case& c : cases) {
        sales->revokeDiscount();
        QApplication::processEvents();
        // The kind drop-down, as the cashier chooses it.
        auto* kindTile = shown<DropDownTile>(*view, "discountKind");
        ASSERT_TRUE(kindTile);
        kindTile->choose(t(c.percent ? "percentage_label" : "amount_label"));
        QApplication::processEvents();
        auto* field = shown<QLineEdit>(*view, "discountField");
        ASSERT_TRUE(field);
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        feedback.clear();
        tap(shown(*view, "addDiscount"));
        const bool applied = sales->orderResponse.data->totalDisplayAmt < before;
        EXPECT_EQ(applied, c.toast.isEmpty()) << c.typed;
        EXPECT_EQ(failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast}) << c.typed;
    }
    // The amount to collect follows the discounted order; no sign can be typed.
    EXPECT_EQ(textOf(*view, "amountToCollect"), fmt2(sales->orderResponse.data->totalDisplayAmt));
    auto* field = shown<QLineEdit>(*view, "discountField");
    field->clear();
    QTest::keyClicks(field, "-3");
    EXPECT_EQ(field->text(), "3");
}

// Points redeemed first leave room for less than the amount typed: the
// discount is lowered to that room and its field shows the amount applied,
// not the one typed.
TEST_P(PaymentScreenTest, ADiscountLoweredBesidePointsShowsTheAmountApplied) {
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 50.0;
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    ASSERT_DOUBLE_EQ(sales->orderResponse.data->totalOrderAmt.value_or(0), 20.0);
    sales->calculateCustomerPoint(15.0);
    QApplication::processEvents();
    auto* field = shown<QLineEdit>(*view, "discountField");
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, "8");
    tap(shown(*view, "addDiscount"));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(sales->orderResponse.data->totalDiscountAmt, 5.0);
    EXPECT_EQ(shown<QLineEdit>(*view, "discountField")->text(), "5.0");
}

TEST_P(PaymentScreenTest, WithoutDiscountRightOrOfflineTheEntriesAreInactive) {
    terminal->discountPermission = false;
    common->isOnline = false;
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(shown(*view, "discountField"));
    EXPECT_FALSE(shown(*view, "addDiscount"));
    EXPECT_EQ(view->findChildren<QWidget*>("inactiveBox").size(), 3);
    EXPECT_FALSE(shown(*view, "applyPromo")->isEnabled());
    EXPECT_FALSE(shown(*view, "applyCoupon")->isEnabled());
    // Enter in the promo field does what its button does: the offline toast.
    auto* promo = shown<QLineEdit>(*view, "promoField");
    QTest::keyClicks(promo, "SAVE10");
    QTest::keyClick(promo, Qt::Key_Return);
    tap(shown(*view, "customerButton"));
    EXPECT_EQ(failedToasts(), QStringList(2, t("error_label") + " / " + t("you_are_offline_label")));
    // Nothing asked of the backend (the merchant's logo, a picture, aside).
    for (const auto& request : backend->requests())
        EXPECT_TRUE(request.path.startsWith(QLatin1String("logo/"))) << request.path.toStdString();
    saveGallery(*view, "payment_home_offline_" + lang());
}

TEST_P(PaymentScreenTest, AnUnusableKindIsGreyedButStaysReadableInBothThemes) {
    showScreen<PaymentHome>();
    if (HasFatalFailure()) return;
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        AppTheme::instance().setMode(mode);
        QApplication::processEvents();
        // The wallet entry is never usable on the desktop.
        QWidget* wallet = kind("wallet_label");
        ASSERT_TRUE(wallet);
        EXPECT_FALSE(wallet->isEnabled());
        EXPECT_GE(paintedContrast(*view, wallet), 4.5) << (mode == ThemeMode::Dark ? "dark" : "light");
        // A usable entry for comparison, which the cashier reads well.
        EXPECT_GE(paintedContrast(*view, kind("credit_label")), 4.5);
        saveGallery(*view, QStringLiteral("payment_home_kinds_") + (mode == ThemeMode::Dark ? "dark_" : "light_") + lang());
    }
    AppTheme::instance().setMode(ThemeMode::Light);
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentScreenTest, ::testing::Values("en_EN", "ar_SA"));

} // namespace
