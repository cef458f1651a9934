// The order's adjustments: discount, promo code, coupon and points. Every
// expected value is worked out here from the rules: an adjustment is an amount
// of the order amount (200 in the sample), its percentage of that amount, and
// that percentage of the exclusive tax (15) as its tax share; the amount due
// is the payable amount (240) less the adjustments and their tax shares.

#include "common/controllers/common_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_init_response_model.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"
#include "utils/number_text.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in the global
// one, where QString lives, and not in the unnamed one below. Without it a failed comparison would
// not show the string as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Far below a halala, so a rounding at the wrong step is not hidden. Sums of separately rounded
// VAT shares use the wider 0.011 instead.
constexpr double kEps = 1e-9;
constexpr double kOrder = 200;   // totalOrderAmt of the sample
constexpr double kPayable = 240; // totalPayableAmt of the sample
// The one tax that comes on top of the price, so an adjustment of p percent also takes p percent
// of 15 off the amount due. The inclusive tax of 20 is already in the price and adds no share.
constexpr double kExclusive = 15; // the tax of its exclusive summary

// December 2026 encloses the fixture's clock, so a code with these dates is valid unless a case
// changes them. Neither text names a zone, so both are read as local time.
const QString kStart = QStringLiteral("2026-12-01T00:00:00");
const QString kEnd = QStringLiteral("2026-12-31T23:59:59");

// The first letter of the type picks the category id: 2 for "I", otherwise 1. The shown tax starts
// equal to the tax itself, so a revoke has to bring it back to that value.
TaxDetails summary(const char* type, double taxable, double tax, std::optional<double> base) {
    TaxCategories c;
    c.taxId = type[0] == 'I' ? 2 : 1;
    c.taxType = QString::fromLatin1(type);
    c.taxPercentage = Json(15);
    TaxDetails s;
    s.taxCategory = c;
    s.totalTaxableAmount = taxable;
    s.totalTaxAmount = tax;
    s.displayTaxAmount = tax;
    s.baseTaxableAmount = base;
    return s;
}

// A sundry whose calculation type comes from its master (as the builder makes
// it) or only from its own field (as a stored order reads back).
OrderSundries sundry(const char* name, double amount, const char* masterType, const char* ownType) {
    OrderSundries s;
    s.billSundryName = QString::fromLatin1(name);
    s.amount = amount;
    // A null type leaves billSundry unset and not merely empty, so code that asks the master for
    // its type has to cope with there being no master.
    if (masterType) {
        BillsSundryPosAffectDetails p;
        p.sundryCalcType = QString::fromLatin1(masterType);
        BillSundry b;
        b.billsSundryPosAffectDetails = p;
        s.billSundry = b;
    }
    if (ownType) s.sundryCalcType = QString::fromLatin1(ownType);
    return s;
}

// An order of 200: an exclusive summary (taxable 100, tax 15, base kept by
// the builder) and an inclusive one (taxable 80, tax 20, no base, as from the
// backend); a 10 % charge of 18, a fixed charge of 5 and a stored 5 % charge
// of 9; payable 240.
OrderInitResponseModel sampleOrder() {
    // Built anew on each call, so it serves both as the order that is changed and as the untouched
    // reference for a revoke. The taxable total of 180 is the 100 and 80 of the two summaries.
    OrderInitResponseModel o;
    o.totalOrderAmt = kOrder;
    o.totalPayableAmt = kPayable;
    o.totalTaxableAmt = 180.0;
    // Without adjustments the subtotal equals the order amount and the shown total the payable
    // amount. They then fall by different sums: a discount of 30 gives a subtotal of 170 but 240 -
    // 30 - 2.25 = 207.75 due, because the second also loses the tax share.
    o.subTotal = kOrder;
    o.totalDisplayAmt = kPayable;
    o.taxDetails = QList<TaxDetails>{summary("E", 100, kExclusive, 100.0), summary("I", 80, 20, std::nullopt)};
    o.orderSundries = QList<OrderSundries>{sundry("service", 18, "PE", "PE"), sundry("packing", 5, "AM", "AM"),
                                           sundry("stored", 9, nullptr, "PE")};
    return o;
}

// Keeps the name beside the value, so a failed comparison in a loop can say which total is wrong.
struct Figure {
    std::string name;
    double value;
};

// Every total the adjustments touch, named.
std::vector<Figure> figures(const OrderInitResponseModel& o) {
    // An unset optional is listed as -1, so it cannot pass for a total that is really 0.
    std::vector<Figure> f = {
        {"totalOrderAmt", o.totalOrderAmt.value_or(-1)},
        {"totalPayableAmt", o.totalPayableAmt.value_or(-1)},
        {"totalTaxableAmt", o.totalTaxableAmt.value_or(-1)},
        {"subTotal", o.subTotal.value_or(-1)},
        {"totalDisplayAmt", o.totalDisplayAmt},
        {"totalDiscountAmt", o.totalDiscountAmt},
        {"discountPerc", o.discountPerc.value_or(-1)},
        {"discountTax", o.discountTax},
        {"promoAmount", o.promoAmount},
        {"promoPerc", o.promoPerc},
        {"promoTax", o.promoTax},
        {"couponAmount", o.couponAmount.value_or(-1)},
        {"couponPerc", o.couponPerc.value_or(-1)},
        {"couponTax", o.couponTax.value_or(-1)},
        {"totalCustomerPointAmt", o.totalCustomerPointAmt},
        {"customerPointPerc", o.customerPointPerc.value_or(-1)},
        {"customerPointTax", o.customerPointTax},
    };
    // Both lists are read without a check, so an order given to this function must have them, even
    // if empty. The order of amount zero near the end carries an empty sundry list for that.
    for (qsizetype i = 0; i < o.taxDetails->size(); ++i) {
        const TaxDetails& s = o.taxDetails->at(i);
        const std::string n = "tax[" + std::to_string(i) + "].";
        f.push_back({n + "totalTaxableAmount", s.totalTaxableAmount.value_or(-1)});
        f.push_back({n + "totalTaxAmount", s.totalTaxAmount.value_or(-1)});
        f.push_back({n + "displayTaxAmount", s.displayTaxAmount});
    }
    for (qsizetype i = 0; i < o.orderSundries->size(); ++i)
        f.push_back({"sundry[" + std::to_string(i) + "].amount", o.orderSundries->at(i).amount.value_or(-1)});
    return f;
}

// Compares pair by pair, so the lengths are asserted first: one summary or sundry more would shift
// the pairs or run past the end. A failed ASSERT in a helper leaves the helper alone, and the
// calling test goes on.
void expectSameFigures(const OrderInitResponseModel& actual, const OrderInitResponseModel& expected,
                       const std::string& where) {
    const auto a = figures(actual);
    const auto e = figures(expected);
    ASSERT_EQ(a.size(), e.size()) << where;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].value, e[i].value, kEps) << where << ": " << a[i].name;
}

// A sales controller with the sample order open and a payment being taken; the
// clock stands at 2026-12-14 12:00 local time.
class AdjustmentsTest : public ::testing::Test {
public:
    void SetUp() override {
        Feedback::setInstance(&feedback);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        // The expected toasts are English texts, so the locale is fixed here; TearDown sets the
        // Arabic one again for whatever runs next.
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        // Has to come before the controllers are registered, so that none from an earlier test is
        // found in their place.
        Registry::instance().reset();
        auto& registry = Registry::instance();
        common = registry.putPermanent<CommonController>(new CommonController());
        // The lambda reads the fixture's own `now`, so the date checks do not depend on the day
        // the tests run. It holds a pointer to the fixture and must not be called after the
        // fixture is gone.
        common->clock = [this] { return now; };
        payment = registry.put<PaymentController>(new PaymentController());
        // Made after the two controllers it works with and, unlike them, owned by the fixture and
        // not by the registry.
        sales = std::make_unique<SalesController>();
        sales->orderResponse.data = sampleOrder();
        // The controller is its own context object, so the connection ends with it. Tags of
        // separate updates run together in one list: it can show that a tag came, but not which
        // update brought it.
        QObject::connect(sales.get(), &Controller::updated, sales.get(),
                         [this](const QStringList& t) { salesTags << t; });
        QObject::connect(payment, &Controller::updated, payment, [this](const QStringList& t) { paymentTags << t; });
    }

    // The sales controller goes first, while the registry still holds the others. The feedback
    // pointer has to be taken back as well, since the object it points to is a member and dies
    // with the fixture.
    void TearDown() override {
        sales.reset();
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }

    // A reference to the open order and not a copy: tests read results through it and also set an
    // amount to 0 before a revoke. There must be an open order, as the optional is not checked.
    OrderInitResponseModel& order() { return *sales->orderResponse.data; }

    // "title / text" of each toast, in order.
    QStringList toasts() const {
        // Feedback of other kinds is left out, so it neither adds to the list nor fails a
        // comparison.
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == QLatin1String("okToast")) out << c.title + " / " + c.text;
        return out;
    }

    // This helper and coupon() hide that the two calls order their arguments differently:
    // calculatePromo takes the value last, calculateCoupon takes it before the eligible amount and
    // the maximum. The arguments are plain strings and doubles, so a swap would compile. The
    // defaults of 0 mean no cap and no minimum order.
    void promo(const char* type, double value, double maximum = 0, double eligible = 0) {
        sales->calculatePromo(QString::fromLatin1(type), kEnd, QStringLiteral("P1"), kStart, eligible, maximum, value);
    }
    void coupon(const char* type, double value, double maximum = 0, double eligible = 0) {
        sales->calculateCoupon(QStringLiteral("C1"), QString::fromLatin1(type), kEnd, kStart, value, eligible,
                               maximum);
    }

    // The amount due worked out from the order's adjustments.
    double expectedDue() {
        const OrderInitResponseModel& o = order();
        // Adds up the percentages first and takes the tax share once. With a promo of 120 and a
        // discount of 80 these are 60 + 40 = 100 percent, so 240 - 200 - 15 = 25 is due.
        const double percent = o.discountPerc.value_or(0) + o.promoPerc + *o.couponPerc + *o.customerPointPerc;
        // The amount due is shown, and kept, in halalas.
        return round2(kPayable - adjustmentsTotal(o) - kExclusive * percent / 100);
    }

    QDateTime now{QDate(2026, 12, 14), QTime(12, 0)};
    RecordingFeedback feedback;
    // The registry was given this object and the payment controller; the fixture merely borrows
    // both pointers, which must not be used after the reset in TearDown.
    CommonController* common = nullptr;
    PaymentController* payment = nullptr;
    std::unique_ptr<SalesController> sales;
    QStringList salesTags;
    QStringList paymentTags;
};

// ------------------------------------------------------- apply, then revoke

TEST_F(AdjustmentsTest, EachAdjustmentThenItsRevokeRestoresEveryTotal) {
    // Each case pairs one way to lower the amount due with the way to take it back. Every figure
    // is compared afterwards, so a revoke that forgets a percentage or a tax share fails even when
    // the total is right.
    struct Case {
        const char* name;
        std::function<void(AdjustmentsTest&)> apply;
        std::function<void(AdjustmentsTest&)> revoke;
    };
    const Case cases[] = {
        {"discount amount", [](auto& t) { t.sales->calculateDiscount("AM", 30); },
         [](auto& t) { t.sales->revokeDiscount(); }},
        {"discount percent", [](auto& t) { t.sales->calculateDiscount("PE", 12.5); },
         [](auto& t) { t.sales->revokeDiscount(); }},
        {"discount changed before its revoke",
         [](auto& t) {
             // The second percentage replaces the first. The revoke must then return to the
             // amounts before any discount, not to those the 10 percent had left.
             t.sales->calculateDiscount("PE", 10);
             t.sales->calculateDiscount("PE", 20);
         },
         [](auto& t) { t.sales->revokeDiscount(); }},
        {"capped promo", [](auto& t) { t.promo("PE", 10, 15); },
         [](auto& t) {
             // Revoking a promo takes two steps: the caller sets the amount to 0 and
             // revokePromocode() then clears the percentage and tax share and works out the
             // totals. The coupon below needs the same, while revokeDiscount() needs no
             // preparation and points are taken off by applying 0.
             t.order().promoAmount = 0;
             t.sales->revokePromocode();
         }},
        {"coupon", [](auto& t) { t.coupon("AM", 30); },
         [](auto& t) {
             t.order().couponAmount = 0;
             t.sales->revokeCouponcode();
         }},
        {"points", [](auto& t) { t.sales->calculateCustomerPoint(50); },
         [](auto& t) { t.sales->calculateCustomerPoint(0); }},
    };
    for (const Case& c : cases) {
        sales->orderResponse.data = sampleOrder();
        // Less than the amount due, so the balance is 100 - 240 = -140 after the revoke, which
        // shows that the payment was worked out again too.
        payment->paymentRequest.amountReceived = 100;
        c.apply(*this);
        // Shows that the adjustment did something; otherwise the comparison after the revoke would
        // pass without any work. Even the smallest, the promo capped at 15, takes more than 16
        // off.
        EXPECT_LT(order().totalDisplayAmt, kPayable - 1) << c.name;
        c.revoke(*this);
        expectSameFigures(order(), sampleOrder(), c.name);
        EXPECT_NEAR(sales->orderRequest.amount.value_or(-1), kPayable, kEps) << c.name;
        EXPECT_NEAR(payment->paymentRequest.amountToBeCollected.value_or(-1), kPayable, kEps) << c.name;
        EXPECT_NEAR(payment->paymentRequest.amountBalance.value_or(-1), 100 - kPayable, kEps) << c.name;
    }
}

TEST_F(AdjustmentsTest, StackedAdjustmentsNeverExceedTheOrderNorLeaveANegativeAmountDue) {
    // Asked together they come to 80 + 100 + 70 + 60 = 310 of an order of
    // 200: whatever the order, they fill the order amount exactly.
    std::array<int, 4> steps = {0, 1, 2, 3};
    const std::function<void(AdjustmentsTest&)> ops[] = {
        [](auto& t) { t.sales->calculateDiscount("AM", 80); },
        [](auto& t) { t.promo("PE", 50); },
        [](auto& t) { t.coupon("AM", 70); },
        [](auto& t) { t.sales->calculateCustomerPoint(60); },
    };
    // An allowance of 90 leaves a payable amount of 150, below the order amount.
    for (const double payable : {kPayable, 150.0}) {
        // next_permutation reaches all 24 orders only when it starts from the sorted one, and
        // returns false once it has been through them.
        std::sort(steps.begin(), steps.end());
        do {
            const std::string name = "payable " + std::to_string(payable) + " order " + std::to_string(steps[0]) +
                                     std::to_string(steps[1]) + std::to_string(steps[2]) + std::to_string(steps[3]);
            sales->orderResponse.data = sampleOrder();
            order().totalPayableAmt = payable;
            // Each step gets what the earlier ones left. In the order 0123 the discount takes 80
            // and the promo 100, the coupon gets 20 of its 70 and the points nothing. In the order
            // 3210 the points take 60, the coupon 70 and the promo the last 70, so the discount
            // gets nothing.
            for (int s : steps) ops[s](*this);
            const OrderInitResponseModel& o = order();
            EXPECT_NEAR(adjustmentsTotal(o), kOrder, kEps) << name;
            EXPECT_NEAR(o.subTotal.value_or(-1), 0, kEps) << name;
            // The four percentages add up to 100, so together the shares must use up the exclusive
            // tax, no more and no less, however the cap split the amounts.
            const double shares = o.discountTax + o.promoTax + *o.couponTax + o.customerPointTax;
            EXPECT_NEAR(shares, kExclusive, kEps) << name;
            // 240 - 200 - 15; 150 - 200 - 15 would be owed to the customer.
            EXPECT_NEAR(o.totalDisplayAmt, payable == kPayable ? 25 : 0, kEps) << name;
            // What is still due (the sundries beyond the order amount) holds
            // its VAT; nothing due holds none.
            double vat = 0;
            for (const TaxDetails& s : *o.taxDetails) vat += s.displayTaxAmount;
            // Of the 25 still due, 25 / 1.15 = 21.74 is net, which leaves 3.26 of VAT. The
            // tolerance lets the two separately rounded summaries miss that by one halala.
            if (payable == kPayable) EXPECT_NEAR(vat, 25 - std::round(25 / 1.15 * 100) / 100, 0.011) << name;
            else EXPECT_NEAR(vat, 0, kEps) << name;
        } while (std::next_permutation(steps.begin(), steps.end()));
    }
}

// ------------------------------------------------------------------ discount

TEST_F(AdjustmentsTest, DiscountIsCappedByWhatTheOthersLeaveAndTheFieldShowsTheLoweredValue) {
    struct Case {
        const char* name;
        double promoAmount; // applied first, as a fixed promo
        double points;
        double couponAmount;
        const char* type;
        double value;
        double amount;
        double percent;
        const char* field; // the discount field afterwards; it held "typed"
    };
    // The cap is what the other adjustments leave: after a promo of 120 it is 80, which is 40
    // percent of 200. A discount of 100 is then lowered to 80, and one of 50 percent, which would
    // also be 100, to 40 percent. The field is rewritten only when the value was lowered, as an
    // amount ("80.0") or a percentage ("40"), whichever was typed.
    const Case cases[] = {
        {"amount within the order", 0, 0, 0, "AM", 30, 30, 15, "typed"},
        {"amount capped by the promo", 120, 0, 0, "AM", 100, 80, 40, "80.0"},
        {"amount capped by promo and points", 100, 50, 0, "AM", 80, 50, 25, "50.0"},
        {"amount capped by the coupon too", 0, 0, 150, "AM", 100, 50, 25, "50.0"},
        {"percent within 100", 0, 0, 0, "PE", 12.5, 25, 12.5, "typed"},
        {"percent above 100", 0, 0, 0, "PE", 150, 200, 100, "100"},
        {"percent capped by the promo", 120, 0, 0, "PE", 50, 80, 40, "40"},
    };
    for (const Case& c : cases) {
        sales->orderResponse.data = sampleOrder();
        // A zero in the table means that the adjustment is not applied at all, not that it is
        // applied with 0.
        if (c.promoAmount) promo("AM", c.promoAmount);
        if (c.points) sales->calculateCustomerPoint(c.points);
        if (c.couponAmount) coupon("AM", c.couponAmount);
        // Filled after the promo and the coupon, because an accepted code empties this field. Set
        // earlier, the text would be gone before the discount is tried.
        payment->discountController = QStringLiteral("typed");
        sales->calculateDiscount(QString::fromLatin1(c.type), c.value);
        const OrderInitResponseModel& o = order();
        EXPECT_NEAR(o.totalDiscountAmt, c.amount, kEps) << c.name;
        EXPECT_NEAR(o.discountPerc.value_or(-1), c.percent, kEps) << c.name;
        EXPECT_NEAR(o.discountTax, kExclusive * c.percent / 100, kEps) << c.name;
        EXPECT_EQ(payment->discountController, QString::fromLatin1(c.field)) << c.name;
        EXPECT_NEAR(o.subTotal.value_or(-1), kOrder - c.promoAmount - c.points - c.couponAmount - c.amount, kEps)
            << c.name;
        EXPECT_NEAR(o.totalDisplayAmt, expectedDue(), kEps) << c.name;
    }
}

TEST_F(AdjustmentsTest, DiscountRecomputesTaxableAmountsFromTheirUndiscountedAmountsAndKeepsTheSundriesWhole) {
    // 10 % then 20 %: the second is taken from the amounts before any
    // discount (100 -> 80, not 90 -> 72).
    sales->calculateDiscount("PE", 10);
    sales->calculateDiscount("PE", 20);
    // Refers to the live order, so the checks after the points further down see the new figures
    // without fetching it again.
    const OrderInitResponseModel& o = order();
    EXPECT_NEAR(*o.taxDetails->at(0).totalTaxableAmount, 100 * 0.8, kEps);
    // This summary came without a base amount, so its 80 has to be kept when the first discount is
    // taken: 80 x 0.8 = 64. Discounting the lowered amount again would give 80 x 0.9 x 0.8 = 57.6.
    EXPECT_NEAR(*o.taxDetails->at(1).totalTaxableAmount, 80 * 0.8, kEps);
    // The amount due keeps every sundry whole, and so does its row: the
    // percentage sundries are not lowered by the discount.
    EXPECT_NEAR(*o.orderSundries->at(0).amount, 18, kEps);
    EXPECT_NEAR(*o.orderSundries->at(1).amount, 5, kEps);
    EXPECT_NEAR(*o.orderSundries->at(2).amount, 9, kEps);
    // Points leave the sundries and taxable amounts as they were.
    sales->calculateCustomerPoint(20);
    EXPECT_NEAR(*o.orderSundries->at(0).amount, 18, kEps);
    EXPECT_NEAR(*o.taxDetails->at(1).totalTaxableAmount, 80 * 0.8, kEps);
}

TEST_F(AdjustmentsTest, DisplayTaxesAreTheVatTheAmountDueHolds) {
    // 10 % off: 240 - 20 - 1.50 = 218.50 due, every part of it at 15 %:
    // 190.00 and 28.50 of VAT, shared over the two summaries.
    sales->calculateDiscount(QStringLiteral("PE"), 10);
    EXPECT_NEAR(order().totalDisplayAmt, 218.5, kEps);
    // The two shares are rounded to halalas one by one, so their sum may miss 28.50 by one.
    // vatDue() has to come to the same VAT for the whole order.
    EXPECT_NEAR(order().taxDetails->at(0).displayTaxAmount + order().taxDetails->at(1).displayTaxAmount, 28.5, 0.011);
    EXPECT_NEAR(vatDue(order()), 28.5, 0.011);
    EXPECT_TRUE(salesTags.contains(QStringLiteral("cart-update")));
    EXPECT_TRUE(salesTags.contains(QStringLiteral("cart-update-customer")));
}

// ------------------------------------------------------ promo code and coupon

TEST_F(AdjustmentsTest, PromoAndCouponEligibilityValidityMaximumAndToasts) {
    struct Case {
        const char* name;
        bool isCoupon;
        const char* type;
        QString start;
        QString end;
        double eligible;
        double maximum;
        double value;
        double amount; // < 0: refused
        double percent;
        const char* toast;
    };
    const QString past = QStringLiteral("2026-12-10T00:00:00");
    const QString future = QStringLiteral("2027-01-31T23:59:59");
    // Eligibility is measured against the payable amount: 240 passes and 240.01 does not. The
    // start must lie before the clock, so a code that starts at 12:00 sharp is refused. Any
    // refusal over dates names the end date just as it was received, even when it is empty,
    // unreadable or not the date at fault.
    const Case cases[] = {
        {"promo amount", false, "AM", kStart, kEnd, 0, 0, 30, 30, 15, "Success / Promo Applied"},
        {"promo percent, maximum 0 caps nothing", false, "PE", kStart, kEnd, 0, 0, 10, 20, 10,
         "Success / Promo Applied"},
        // The capped amount's own percentage: 100 x 15 / 200.
        {"promo percent capped", false, "PE", kStart, kEnd, 0, 15, 10, 15, 7.5, "Success / Promo Applied"},
        {"promo eligible at exactly the payable amount", false, "AM", kStart, kEnd, kPayable, 0, 30, 30, 15,
         "Success / Promo Applied"},
        {"promo above the order amount", false, "AM", kStart, kEnd, 0, 0, 500, 200, 100, "Success / Promo Applied"},
        {"promo dates with a space and a zone", false, "AM", QStringLiteral("2026-12-01 00:00:00"),
         QStringLiteral("2026-12-31T23:59:59Z"), 0, 0, 30, 30, 15, "Success / Promo Applied"},
        {"promo not eligible", false, "AM", kStart, kEnd, kPayable + 0.01, 0, 30, -1, 0,
         "Error / Not eligible for Promo"},
        {"promo not started", false, "AM", future, future, 0, 0, 30, -1, 0,
         "Error / Promo code expired on 2027-01-31T23:59:59"},
        {"promo starting now", false, "AM", QStringLiteral("2026-12-14T12:00:00"), kEnd, 0, 0, 30, -1, 0,
         "Error / Promo code expired on 2026-12-31T23:59:59"},
        {"promo ended", false, "AM", kStart, past, 0, 0, 30, -1, 0,
         "Error / Promo code expired on 2026-12-10T00:00:00"},
        {"promo with an unreadable date", false, "AM", QStringLiteral("soon"), kEnd, 0, 0, 30, -1, 0,
         "Error / Promo code expired on 2026-12-31T23:59:59"},
        {"promo without an end date", false, "AM", kStart, QString(), 0, 0, 30, -1, 0,
         "Error / Promo code expired on "},
        {"promo with a negative value", false, "AM", kStart, kEnd, 0, 0, -30, -1, 0, "Error / Amount not valid"},
        {"coupon amount capped", true, "AM", kStart, kEnd, 0, 25, 30, 25, 12.5, "Success / Coupon Applied"},
        {"coupon percent", true, "PE", kStart, kEnd, 0, 0, 5, 10, 5, "Success / Coupon Applied"},
        {"coupon not eligible", true, "AM", kStart, kEnd, 300, 0, 30, -1, 0, "Error / Not eligible for Coupon"},
        {"coupon ended", true, "AM", kStart, past, 0, 0, 30, -1, 0,
         "Error / Coupon code expired on 2026-12-10T00:00:00"},
        {"coupon with an unreadable date", true, "AM", kStart, QStringLiteral("31/12/2026"), 0, 0, 30, -1, 0,
         "Error / Coupon code expired on 31/12/2026"},
        {"coupon with a negative maximum", true, "AM", kStart, kEnd, 0, -5, 30, -1, 0, "Error / Amount not valid"},
    };
    for (const Case& c : cases) {
        sales->orderResponse.data = sampleOrder();
        feedback.clear();
        // Both fields and the calculation type get a value first, so it shows afterwards which of
        // them were cleared, changed or left alone.
        payment->discountController = QStringLiteral("12");
        payment->couponCodeController = QStringLiteral("CODE");
        payment->paymentRequest.discountCalcType = QStringLiteral("PE");
        const QString type = QString::fromLatin1(c.type);
        if (c.isCoupon) sales->calculateCoupon(QStringLiteral("C1"), type, c.end, c.start, c.value, c.eligible, c.maximum);
        else sales->calculatePromo(type, c.end, QStringLiteral("P1"), c.start, c.eligible, c.maximum, c.value);

        EXPECT_EQ(toasts(), QStringList{QString::fromLatin1(c.toast)}) << c.name;
        // Goes back to "AM" whether the code was accepted or refused, and also when the code
        // itself is a percentage.
        EXPECT_EQ(payment->paymentRequest.discountCalcType, QStringLiteral("AM")) << c.name;
        const OrderInitResponseModel& o = order();
        if (c.amount < 0) {
            // A refusal must leave every total as it was and store no code on the order.
            expectSameFigures(o, sampleOrder(), c.name);
            EXPECT_FALSE(c.isCoupon ? o.couponCode : o.promoCode) << c.name;
            EXPECT_EQ(payment->discountController, QStringLiteral("12")) << c.name;
            // A refused coupon empties its own input field. A refused promo does not touch the
            // coupon field, and neither does a code that was accepted.
            EXPECT_EQ(payment->couponCodeController, c.isCoupon ? QString() : QStringLiteral("CODE")) << c.name;
            continue;
        }
        const double amount = c.isCoupon ? *o.couponAmount : o.promoAmount;
        const double percent = c.isCoupon ? *o.couponPerc : o.promoPerc;
        const double tax = c.isCoupon ? *o.couponTax : o.promoTax;
        EXPECT_NEAR(amount, c.amount, kEps) << c.name;
        EXPECT_NEAR(percent, c.percent, kEps) << c.name;
        EXPECT_NEAR(tax, kExclusive * c.percent / 100, kEps) << c.name;
        EXPECT_EQ(c.isCoupon ? o.couponCode : o.promoCode, c.isCoupon ? QStringLiteral("C1") : QStringLiteral("P1"))
            << c.name;
        EXPECT_NEAR(o.subTotal.value_or(-1), kOrder - c.amount, kEps) << c.name;
        // The tax share follows the percentage of the amount really granted. For the promo capped
        // at 15 that is 7.5 percent of 15 = 1.125, not the 1.50 its nominal 10 percent would give.
        EXPECT_NEAR(o.totalDisplayAmt, round2(kPayable - c.amount - kExclusive * c.percent / 100), kEps) << c.name;
        // The VAT shown is what the amount due holds at 15 %, within the
        // halala each of the two summaries rounds its share to.
        const double due = o.totalDisplayAmt;
        EXPECT_NEAR(o.taxDetails->at(0).displayTaxAmount + o.taxDetails->at(1).displayTaxAmount,
                    round2(due - round2(due / 1.15)), 0.011)
            << c.name;
        // An accepted code clears the typed discount, while the refusals above left the "12" in
        // place.
        EXPECT_EQ(payment->discountController, QString()) << c.name;
        EXPECT_EQ(payment->couponCodeController, QStringLiteral("CODE")) << c.name;
    }
}

// Both codes are applied and then taken off one after the other, so a revoke that clears more than
// its own part shows up. Each time the test sets the amount to 0 first, as the revoke expects.
TEST_F(AdjustmentsTest, RevokingThePromoLeavesTheCouponAndTheCodes) {
    promo("AM", 20);
    coupon("AM", 30);
    payment->paymentRequest.promoId = QStringLiteral("7");
    payment->paymentRequest.couponId = QStringLiteral("9");
    order().promoAmount = 0;
    sales->revokePromocode();
    const OrderInitResponseModel& o = order();
    EXPECT_NEAR(o.promoPerc, 0, kEps);
    EXPECT_NEAR(o.promoTax, 0, kEps);
    // The code text stays on the order after the revoke; what is cleared is the id in the payment
    // request.
    EXPECT_EQ(o.promoCode, QStringLiteral("P1"));
    EXPECT_NEAR(o.subTotal.value_or(-1), kOrder - 30, kEps);
    // The coupon of 30 remains, 15 percent of the order, with a tax share of 2.25: 240 - 30 - 2.25
    // = 207.75. With the promo still counted it would be 240 - 50 - 3.75 = 186.25.
    EXPECT_NEAR(o.totalDisplayAmt, kPayable - 30 - kExclusive * 15 / 100, kEps);
    EXPECT_EQ(payment->paymentRequest.promoId, QStringLiteral(""));
    EXPECT_EQ(payment->paymentRequest.couponId, QStringLiteral("9"));

    order().couponAmount = 0;
    sales->revokeCouponcode();
    EXPECT_NEAR(o.subTotal.value_or(-1), kOrder, kEps);
    EXPECT_NEAR(o.totalDisplayAmt, kPayable, kEps);
    EXPECT_EQ(o.couponCode, QStringLiteral("C1"));
    EXPECT_EQ(payment->paymentRequest.couponId, QStringLiteral(""));
}

// A second code of the same kind must first give back what the earlier one took, both from the
// totals and from the cap. Otherwise scanning a code twice would lower the amount due twice.
TEST_F(AdjustmentsTest, ACodeAppliedAgainReplacesItsEarlierAmount) {
    promo("AM", 30);
    promo("PE", 10); // 10 % of 200, not 30 + 20
    coupon("AM", 40);
    coupon("AM", 25);
    const OrderInitResponseModel& o = order();
    EXPECT_NEAR(o.promoAmount, 20, kEps);
    EXPECT_NEAR(o.promoPerc, 10, kEps);
    EXPECT_NEAR(*o.couponAmount, 25, kEps);
    EXPECT_NEAR(*o.couponPerc, 12.5, kEps);
    EXPECT_NEAR(o.subTotal.value_or(-1), kOrder - 45, kEps);
    // The promo of 20 and the coupon of 25 make 45, or 22.5 percent, with a tax share of 3.375.
    // That leaves 191.625, which is no whole halala, so the expected value is rounded as the shown
    // one is.
    EXPECT_NEAR(o.totalDisplayAmt, round2(kPayable - 45 - kExclusive * 22.5 / 100), kEps);
}

// -------------------------------------------------------------------- points

TEST_F(AdjustmentsTest, PointsAreCappedByWhatPromoDiscountAndCouponLeave) {
    struct Case {
        const char* name;
        double promoAmount;
        double discount;
        double points;
        double amount;
    };
    // In the second row the promo of 100 and the discount of 60 leave 40 of the 200, so 70 points
    // are cut to 40. In the third nothing else is applied and the order amount itself is the cap.
    const Case cases[] = {
        {"within the order", 0, 0, 50, 50},
        {"above what promo and discount leave", 100, 60, 70, 40},
        {"above the order", 0, 0, 1000, 200},
        {"zero takes them off", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sales->orderResponse.data = sampleOrder();
        if (c.promoAmount) promo("AM", c.promoAmount);
        if (c.discount) sales->calculateDiscount("AM", c.discount);
        sales->calculateCustomerPoint(120); // replaced by the next call
        // The points given before must not count against the cap. In the second row the first call
        // already takes the 40 that are left; if they counted, this call would find nothing and
        // end at 0.
        sales->calculateCustomerPoint(c.points);
        const OrderInitResponseModel& o = order();
        EXPECT_NEAR(o.totalCustomerPointAmt, c.amount, kEps) << c.name;
        EXPECT_NEAR(*o.customerPointPerc, 100 * c.amount / kOrder, kEps) << c.name;
        EXPECT_NEAR(o.customerPointTax, kExclusive * c.amount / kOrder, kEps) << c.name;
        EXPECT_NEAR(o.subTotal.value_or(-1), kOrder - c.promoAmount - c.discount - c.amount, kEps) << c.name;
        EXPECT_NEAR(o.totalDisplayAmt, expectedDue(), kEps) << c.name;
    }
}

// ------------------------------------------------------ where the results go

TEST_F(AdjustmentsTest, TheAmountDueReachesTheRequestAndThePayment) {
    payment->paymentRequest.amountReceived = 100;
    sales->calculateDiscount("AM", 40);
    // 40 is 20 percent of the order, so the tax share is 3 and 240 - 40 - 3 = 197 is due. With 100
    // received the balance is -97; a negative balance is what the customer still owes.
    const double due = kPayable - 40 - kExclusive * 20 / 100;
    EXPECT_NEAR(order().totalDisplayAmt, due, kEps);
    EXPECT_NEAR(sales->orderRequest.amount.value_or(-1), due, kEps);
    EXPECT_NEAR(payment->paymentRequest.amountToBeCollected.value_or(-1), due, kEps);
    EXPECT_NEAR(payment->paymentRequest.amountBalance.value_or(0), 100 - due, kEps); // still owed
    // Compared whole, so the payment controller must be notified exactly once for one discount.
    // The sales tags are only looked up, as other updates may stand beside them.
    EXPECT_EQ(paymentTags, QStringList{QStringLiteral("payment-amount")});
    EXPECT_TRUE(salesTags.contains(QStringLiteral("cart-update")));
    EXPECT_TRUE(salesTags.contains(QStringLiteral("cart-update-customer")));
}

// ----------------------------------------------------------------- bad input

TEST_F(AdjustmentsTest, NegativeOrNonFiniteValuesAreRefusedAndChangeNothing) {
    // Applies two adjustments first, so that "nothing changed" is tested on an order with figures
    // to lose and not on an untouched one.
    promo("AM", 20);
    sales->calculateDiscount("AM", 10);
    // A copy and not a reference, since it has to keep the figures from before the refused calls.
    const OrderInitResponseModel before = order();
    payment->discountController = QStringLiteral("-5");
    // The accepted promo has already shown a toast, and the list below must hold the four refusals
    // alone.
    feedback.clear();
    sales->calculateDiscount("AM", -5);
    // NaN compares false with everything, so a test for "less than zero" would let it through, and
    // infinity passes such a test too. Both would then spread into every total.
    sales->calculateDiscount("PE", std::nan(""));
    sales->calculateCustomerPoint(-1);
    sales->calculateCustomerPoint(INFINITY);
    expectSameFigures(order(), before, "after the refusals");
    // The refused text stays in the field, unlike a discount that is too high, whose field is
    // rewritten with the lowered value.
    EXPECT_EQ(payment->discountController, QStringLiteral("-5"));
    EXPECT_EQ(toasts(), QStringList(4, QStringLiteral("Error / Amount not valid")));
}

// A percentage is the amount divided by the order amount, which would be 0 / 0 here and give NaN.
// As there is nothing to take from, each adjustment has to end as 0 in amount, percentage and tax
// share.
TEST_F(AdjustmentsTest, AnOrderAmountOfZeroDividesNothing) {
    OrderInitResponseModel empty;
    empty.totalOrderAmt = 0.0;
    empty.totalPayableAmt = 0.0;
    empty.taxDetails = QList<TaxDetails>{summary("E", 0, 0, 0.0)};
    empty.orderSundries = QList<OrderSundries>();
    sales->orderResponse.data = empty;
    sales->calculateDiscount("AM", 10);
    sales->calculateDiscount("PE", 10);
    promo("PE", 10);
    coupon("AM", 5);
    sales->calculateCustomerPoint(5);
    for (const Figure& f : figures(order())) {
        EXPECT_TRUE(std::isfinite(f.value)) << f.name;
        // The three totals named here are only checked to be finite. All other figures must be
        // exactly 0; an unset one is listed as -1 and would fail.
        if (f.name != "totalOrderAmt" && f.name != "totalPayableAmt" && f.name != "totalTaxableAmt") {
            EXPECT_EQ(f.value, 0) << f.name;
        }
    }
}

TEST(CodeDates, ReadAsIsoDateTimesInLocalTimeUnlessZoned) {
    // The same clock reading twice, once in the machine's zone and once in UTC. The two are
    // different instants unless the machine itself runs in UTC.
    const QDateTime local(QDate(2026, 12, 14), QTime(10, 0));
    const QDateTime utc(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // A space may stand for the T, and a fraction of a second is accepted. An offset is taken into
    // account: 13:00 at +03:00 is 10:00 UTC. Month 13 and the form 14/12/2026 give no date at all,
    // not one that was adjusted to fit.
    const Case cases[] = {
        {"2026-12-14T10:00:00", local},
        {"2026-12-14 10:00:00", local},
        {"2026-12-14T10:00:00.000", local},
        {"2026-12-14T10:00:00Z", utc},
        {"2026-12-14T13:00:00+03:00", utc},
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"2026-13-01T00:00:00", std::nullopt},
        {"14/12/2026", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> read = readCodeDate(QString::fromLatin1(c.text));
        // Both sides must agree on whether there is a date before either is dereferenced below. A
        // mismatch ends the test, so the rows after it are not tried.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read) {
            // Compares instants and not the dates themselves, so a result kept with its offset
            // equals the same moment written in UTC.
            EXPECT_EQ(read->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.text;
        }
    }
}

} // namespace
