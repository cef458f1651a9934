// The order's tax and sundry arithmetic. Every expected value is worked out
// here from the tax rules: an inclusive rate r holds x - x*100/(100+r) inside
// x, an exclusive one adds x*r/100 on top.

#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"

#include <gtest/gtest.h>
#include <ostream>

// Builds small orders and sundries by hand, runs them through computeNewOrderTotals and
// calculateItemTaxableAmount, and compares the resulting totals, tax summaries and order sundries
// with figures worked out in the test. The builder functions come first; most tests feed their
// requests through built(), and the two sundry tables go through checkCases(), which looks up the
// summary of tax id 1 with summaryOf(). Tests of rejected input call computeNewOrderTotals
// directly instead, because they must look at the order after the exception. PrintTo stays outside
// the unnamed namespace so that GoogleTest finds it by argument-dependent lookup and prints
// strings, Arabic ones included, as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// An absolute tolerance that absorbs floating-point noise but is far smaller than a halala (0.01),
// so a tax left at 1.4985 where 1.50 is due still fails.
constexpr double kEps = 1e-9;
// These codes differ on purpose from the CAT-CO and CAT-BR that cat() writes, so a sundry filled
// from its tax category instead of the merchant shows up in the checks.
const MerchantCodes kMerchant{QStringLiteral("C1"), QStringLiteral("B1")};

// Builds a category whose names and basicTaxId derive from the id, so two categories in one order
// stay distinguishable: id 2 gives "VAT 2" and basicTaxId 92. Type "I" means the rate is inside
// the price, "E" that it comes on top.
TaxCategories cat(qint64 id, const char* type, std::optional<double> rate) {
    TaxCategories t;
    t.taxId = id;
    t.taxType = QString::fromLatin1(type);
    // An absent rate becomes a null Json, not 0, which gives the tests a category that has a type
    // but no percentage.
    t.taxPercentage = rate ? Json(*rate) : Json();
    t.taxName = QStringLiteral("VAT %1").arg(id);
    t.taxNameArabic = QStringLiteral("ضريبة %1").arg(id);
    t.companyCode = QStringLiteral("CAT-CO");
    t.branchCode = QStringLiteral("CAT-BR");
    t.basicTaxId = 90 + id;
    t.commonTag = QStringLiteral("tag");
    t.status = QStringLiteral("A");
    t.taxCategoryCode = QStringLiteral("S");
    t.bid = QStringLiteral("bid");
    return t;
}

// Price and quantity are passed as text because the model holds them as text; that lets a test
// supply a quantity such as "two" that cannot be read as a number. An absent tax list and an empty
// one stay different inputs.
OrderItems line(const char* price, const char* qty, OptList<TaxCategories> taxes) {
    OrderItems l;
    l.itemId = QStringLiteral("11");
    l.itemPrice = QString::fromLatin1(price);
    l.purchaseCount = QString::fromLatin1(qty);
    l.taxDetails = std::move(taxes);
    return l;
}

AdditionalNotes addon(double price, double qty, std::optional<TaxCategories> tax) {
    AdditionalNotes a;
    a.noteType = QStringLiteral("ADDON");
    a.price = price;
    a.quantity = qty;
    a.itemTotal = price * qty;
    // Without a tax, taxDetails is left as the model has it rather than set to an empty list;
    // AddonWithoutTaxStopsTheOrderAndChangesNothing relies on this form being rejected.
    if (tax) {
        TaxDetails d;
        d.taxCategory = *tax;
        a.taxDetails = QList<TaxDetails>{d};
    }
    return a;
}

// Builds a merchant sundry. Type "A" adds to the order and "S" takes off; calc "PE" reads value as
// a percentage and "AM" as an amount. The defaults for fixed and affect describe a sundry that is
// applied, and the table in MerchantSundries expects an "N" in either one to leave the order at
// 230.
BillSundryListResponseModel master(const char* id, const char* type, const char* calc, double value,
                                   std::optional<TaxCategories> tax, const char* fixed = "Y",
                                   const char* affect = "Y") {
    BillSundryListResponseModel r;
    r.billsSundryId = QString::fromLatin1(id);
    r.sundryName = QStringLiteral("Sundry %1").arg(QString::fromLatin1(id));
    r.sundryType = QString::fromLatin1(type);
    GlobalBillsSundry ar;
    ar.sundryName = QStringLiteral("رسوم %1").arg(QString::fromLatin1(id));
    r.globalBillsSundry = QList<GlobalBillsSundry>{ar};
    BillsSundryPOSAffectDetails p;
    p.isFixed = QString::fromLatin1(fixed);
    p.affectAccounting = QString::fromLatin1(affect);
    p.sundryCalcType = QString::fromLatin1(calc);
    p.sundryCalcValue = value;
    p.taxCategories = std::move(tax);
    r.billsSundryPosAffectDetails = p;
    return r;
}

// Builds a sundry entered at the counter. Unlike master(), it carries an amount as text beside the
// numeric value, and the value may be absent, so a test can break either one alone. The names
// start with "Counter" to keep them apart from the merchant's.
CounterOrderSundries counter(const char* id, const char* type, const char* calc, std::optional<double> value,
                             const char* amount, std::optional<TaxCategories> tax) {
    CounterOrderSundries s;
    s.billSundryId = QString::fromLatin1(id);
    s.billSundryName = QStringLiteral("Counter %1").arg(QString::fromLatin1(id));
    s.billSundryNameAr = QStringLiteral("خصم %1").arg(QString::fromLatin1(id));
    s.sundryType = QString::fromLatin1(type);
    s.sundryCalcType = QString::fromLatin1(calc);
    s.sundryCalcValue = value;
    s.amount = QString::fromLatin1(amount);
    s.percentage = QStringLiteral("0.0");
    s.taxCategories = std::move(tax);
    return s;
}

// 2 x 100 under an exclusive 15 %: gross 200, taxable 200, tax 30, cart amount 230.
OrderInitRequestModel exclusiveOrder() {
    OrderInitRequestModel r;
    r.orderItems = QList<OrderItems>{line("100.0", "2", QList<TaxCategories>{cat(1, "E", 15)})};
    // The cart amount is given, not derived from the line, so it must be changed together with
    // price, quantity or rate: 2 x 100 + 30 = 230.
    r.amount = 230.0;
    return r;
}

// 1 x 230 under an inclusive 15 %: gross 230, tax 30 inside, taxable 200, amount 230.
OrderInitRequestModel inclusiveOrder() {
    OrderInitRequestModel r;
    r.orderItems = QList<OrderItems>{line("230.0", "1", QList<TaxCategories>{cat(1, "I", 15)})};
    r.amount = 230.0;
    return r;
}

// Starts from a fresh order, so nothing carries over between cases. An OrderTaxError passes
// through to the caller and the partly handled order is lost, which is why the tests of failures
// do not use this.
OrderInitResponseModel built(const OrderInitRequestModel& request, const QList<BillSundryListResponseModel>& masters) {
    OrderInitResponseModel order;
    computeNewOrderTotals(order, request, masters, kMerchant);
    return order;
}

// The result refers into the order passed in, so that order must outlive it; a temporary would
// leave it dangling. The order must already have its tax summaries, and an id without one throws,
// which fails the test instead of comparing some other summary.
const TaxDetails& summaryOf(const OrderInitResponseModel& o, qint64 taxId) {
    for (const TaxDetails& s : *o.taxDetails)
        if (s.taxCategory->taxId == taxId) return s;
    throw std::runtime_error("no summary");
}

// ------------------------------------------------------ taxable part of lines

TEST(ItemTaxableAmount, LastInclusiveCategoryDecidesFromTheGivenAmount) {
    struct Case {
        const char* name;
        OptList<TaxCategories> taxes;
        double amount;
        double expected;
    } cases[] = {
        {"absent list", std::nullopt, 115, 115},
        {"empty list", QList<TaxCategories>{}, 115, 115},
        {"exclusive only", QList<TaxCategories>{cat(1, "E", 15)}, 115, 115},
        {"other non-I type", QList<TaxCategories>{cat(1, "Z", 15)}, 115, 115},
        {"inclusive 15", QList<TaxCategories>{cat(1, "I", 15)}, 115, 100},
        // 105 under 5 % is 100; chaining through 15 % first would give 86.96.
        {"two inclusive: the last", QList<TaxCategories>{cat(1, "I", 15), cat(2, "I", 5)}, 105, 100},
        {"inclusive then exclusive", QList<TaxCategories>{cat(1, "I", 5), cat(2, "E", 15)}, 105, 100},
        {"inclusive without a rate", QList<TaxCategories>{cat(1, "I", std::nullopt)}, 50, 50},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(calculateItemTaxableAmount(c.taxes, c.amount), c.expected, kEps) << c.name;
}

TEST(ItemTaxableAmount, LineFormsReadPriceTimesQuantity) {
    // 2 x 57.50 = 115 holding 15 % inclusive: 100 taxable.
    const OrderItems inclusive = line("57.5", "2", QList<TaxCategories>{cat(1, "E", 5), cat(2, "I", 15)});
    EXPECT_NEAR(calculateItemTaxableAmount(inclusive), 100, kEps);
    EXPECT_NEAR(calculateItemTaxableAmount(line("2.5", "0.4", std::nullopt)), 1, kEps) << "decimal quantity";

    // A missing price counts as 0 and the line goes on, whereas text that is present but not a
    // number is an error.
    OrderItems noPrice = line("1", "3", std::nullopt);
    noPrice.itemPrice.reset();
    EXPECT_EQ(calculateItemTaxableAmount(noPrice), 0.0);
    EXPECT_THROW(calculateItemTaxableAmount(line("10.0", "two", std::nullopt)), OrderTaxError);
}

TEST(AddonSummaries, AddonWithoutTaxStopsTheOrderAndChangesNothing) {
    OrderInitRequestModel r = exclusiveOrder();
    OrderItems l = line("10.0", "1", std::nullopt);
    l.itemNotes = QList<AdditionalNotes>{addon(5, 1, std::nullopt)};
    // The faulty line comes after a valid one, so the order must stay untouched even when the
    // failure is met only after good lines have been read.
    r.orderItems->append(l);
    OrderInitResponseModel order;
    // A value no calculation here would produce, so any write to the total before the exception
    // becomes visible.
    order.totalOrderAmt = 7;
    EXPECT_THROW(computeNewOrderTotals(order, r, {}, kMerchant), OrderTaxError);
    EXPECT_EQ(order.totalOrderAmt, 7.0);
    EXPECT_FALSE(order.taxDetails);

    // A note is no add-on and needs no tax.
    AdditionalNotes note;
    note.noteType = QStringLiteral("NOTE");
    (*r.orderItems)[1].itemNotes = QList<AdditionalNotes>{note};
    // The order object of the failed call is used again, so a rejected attempt must not stop a
    // later one with corrected input. The line itself has no taxes either, which is allowed; only
    // the add-on needed one.
    EXPECT_NO_THROW(computeNewOrderTotals(order, r, {}, kMerchant));
}

TEST(OrderTotals, WithoutSundriesThePayableIsTheCartAmount) {
    const OrderInitResponseModel o = built(exclusiveOrder(), {});
    EXPECT_NEAR(*o.totalOrderAmt, 200, kEps);
    EXPECT_NEAR(*o.totalTaxableAmt, 200, kEps);
    EXPECT_NEAR(*o.totalPayableAmt, 230, kEps);
    EXPECT_NEAR(o.totalDisplayAmt, 230, kEps);
    // This compares an optional with a number, so it demands a tax that is set to 0; an unset one
    // would fail. The sundry list below is likewise expected to be present and empty.
    EXPECT_EQ(o.sundryTotalTax, 0.0);
    ASSERT_TRUE(o.orderSundries);
    EXPECT_TRUE(o.orderSundries->isEmpty());

    const OrderInitResponseModel inc = built(inclusiveOrder(), {});
    EXPECT_NEAR(*inc.totalTaxableAmt, 200, kEps);
    EXPECT_NEAR(*inc.totalPayableAmt, 230, kEps);
}

// --------------------------------------------------------- merchant sundries

struct SundryCase {
    const char* name;
    // A function rather than a finished request, so checkCases can build a new one for each row
    // and add counter sundries to it without touching another row.
    OrderInitRequestModel (*order)();
    QList<BillSundryListResponseModel> masters;
    QList<CounterOrderSundries> counters;
    double payable, sundryTax;
    double tax1, taxable1, base1; // the summary of tax id 1
    int summaries;
};

void checkCases(const QList<SundryCase>& cases) {
    for (const SundryCase& c : cases) {
        OrderInitRequestModel r = c.order();
        // Rows without counter sundries leave the field as the request builder left it, so they
        // also cover an order where no such list was set.
        if (!c.counters.isEmpty()) r.counterOrderSundries = c.counters;
        const OrderInitResponseModel o = built(r, c.masters);
        EXPECT_NEAR(*o.totalPayableAmt, c.payable, kEps) << c.name;
        EXPECT_NEAR(o.totalDisplayAmt, c.payable, kEps) << c.name;
        EXPECT_NEAR(*o.sundryTotalTax, c.sundryTax, kEps) << c.name;
        // ASSERT_EQ returns from this function, so a wrong number of summaries skips the remaining
        // rows as well. The EXPECT checks only record a failure and go on.
        ASSERT_EQ(o.taxDetails->size(), c.summaries) << c.name;
        const TaxDetails& s = summaryOf(o, 1);
        EXPECT_NEAR(*s.totalTaxAmount, c.tax1, kEps) << c.name;
        EXPECT_NEAR(*s.totalTaxableAmount, c.taxable1, kEps) << c.name;
        EXPECT_NEAR(*s.baseTaxableAmount, c.base1, kEps) << c.name;
    }
}

// The payable is 230 plus or minus the sundry and its tax. For the inclusive charge followed by an
// allowance, 230 + 23 - 11.5 = 241.5, the tax is 30 + 3 - 1.5 = 31.5 and the taxable amount is 200
// + 20 - 10 = 210.
TEST(MerchantSundries, ChargesAndAllowancesOnTheTaxableAmount) {
    const auto e15 = cat(1, "E", 15);
    const auto i15 = cat(1, "I", 15);
    checkCases({
        // 10 % of 200 = 20, its tax 3: payable 230 + 23.
        {"percentage charge, exclusive", exclusiveOrder, {master("1", "A", "PE", 10, e15)}, {}, 253, 3, 33, 220, 200, 1},
        // 10 and its 1.5 off: 218.5; the summary's tax 30 - 1.5 on 190.
        {"fixed allowance, exclusive", exclusiveOrder, {master("2", "S", "AM", 10, e15)}, {}, 218.5, -1.5, 28.5, 190, 200, 1},
        {"fixed charge without tax", exclusiveOrder, {master("3", "A", "AM", 10, std::nullopt)}, {}, 240, 0, 30, 200, 200, 1},
        // A new category: its summary holds 20 at 5 %, tax 1.
        {"charge of a new tax id", exclusiveOrder, {master("4", "A", "PE", 10, cat(2, "E", 5))}, {}, 251, 1, 30, 200, 200, 2},
        // An allowance has no tax of its own to show: no summary is made for
        // it, and no tax is taken off that no summary shows.
        {"allowance of a new tax id", exclusiveOrder, {master("5", "S", "AM", 10, cat(2, "E", 5))}, {}, 220, 0, 30, 200, 200, 1},
        // 250 and its 37.5 are more than the 230 due: the allowance takes off
        // 230 (200 and its 30), never turning the order into money owed.
        {"allowance beyond the order", exclusiveOrder, {master("6", "S", "AM", 250, e15)}, {}, 0, -30, 0, 0, 200, 1},
        {"isFixed N is the cashier's", exclusiveOrder, {master("7", "A", "AM", 10, e15, "N")}, {}, 230, 0, 30, 200, 200, 1},
        {"not affecting accounts", exclusiveOrder, {master("8", "A", "AM", 10, e15, "Y", "N")}, {}, 230, 0, 30, 200, 200, 1},
        {"value 0", exclusiveOrder, {master("9", "A", "PE", 0, e15)}, {}, 230, 0, 30, 200, 200, 1},
        // Inclusive: 23 holds 3, so the sundry shows 20 and its 3 goes to the
        // tax: the order still rises by exactly 23.
        {"inclusive charge", inclusiveOrder, {master("10", "A", "AM", 23, i15)}, {}, 253, 3, 33, 220, 200, 1},
        {"inclusive allowance", inclusiveOrder, {master("11", "S", "AM", 23, i15)}, {}, 207, -3, 27, 180, 200, 1},
        {"inclusive allowance after a charge", inclusiveOrder,
         {master("12", "A", "AM", 23, i15), master("13", "S", "AM", 11.5, i15)}, {}, 241.5, 1.5, 31.5, 210, 200, 1},
        // A percentage of the taxable amount is a taxable amount: its tax
        // comes on top whatever the category's type (10 % of 200, tax 3).
        {"inclusive percentage charge", inclusiveOrder, {master("14", "A", "PE", 10, i15)}, {}, 253, 3, 33, 220, 200, 1},
    });
}

TEST(MerchantSundries, ShownTaxIsRoundedAndTheOrderSundryIsFilled) {
    OrderInitRequestModel r;
    // 3 x 3.33 = 9.99 at 15 %: tax 1.4985, shown 1.50; the 10 % charge of
    // 0.999 is 1.00 with a tax of 0.15: every figure in halalas.
    r.orderItems = QList<OrderItems>{line("3.33", "3", QList<TaxCategories>{cat(1, "E", 15)})};
    // The amount is passed unrounded, 11.4885, so the rounding to 11.49 has to happen in the
    // calculation.
    r.amount = 9.99 + 1.4985;
    BillSundryListResponseModel m = master("12", "A", "PE", 10, cat(1, "E", 15));
    // These two fields are set on the first sundry only. The second one goes without them and is
    // expected to show 0 for both percentage and parentBillSundry.
    m.billsSundryPosAffectDetails->reserved14 = 10.0;
    m.billsSundryPosAffectDetails->reserved11 = QStringLiteral("4");
    m.externalSundryId.reset();
    BillSundryListResponseModel noName = master("13", "S", "AM", 1, std::nullopt);
    // An empty list of name records, not an absent one: taking its first element unchecked would
    // break here.
    noName.globalBillsSundry = QList<GlobalBillsSundry>{};
    noName.aliasName.reset();

    const OrderInitResponseModel o = built(r, {m, noName});
    // The line's tax and the sundry's tax are rounded separately and then added, 1.50 + 0.15 =
    // 1.65.
    EXPECT_NEAR(*o.taxDetails->first().totalTaxAmount, 1.65, kEps);
    EXPECT_EQ(o.taxDetails->first().displayTaxAmount, 1.65);

    ASSERT_EQ(o.orderSundries->size(), 2);
    const OrderSundries& a = o.orderSundries->at(0);
    EXPECT_EQ(a.billSundry->billsSundryId, 12);
    EXPECT_EQ(a.billSundry->externalSundryId, 0) << "absent reads as 0";
    EXPECT_EQ(a.billSundry->sundryType, QStringLiteral("A"));
    EXPECT_EQ(a.billSundryName, QStringLiteral("Sundry 12"));
    EXPECT_EQ(a.billSundryNameAr, QStringLiteral("رسوم 12"));
    EXPECT_EQ(a.sundryCalcValue, QStringLiteral("10.0"));
    EXPECT_EQ(a.sundryCalcType, QStringLiteral("PE"));
    EXPECT_EQ(a.percentage, 10.0);
    EXPECT_EQ(a.parentBillSundry, 4);
    EXPECT_NEAR(*a.amount, 1.00, kEps);
    EXPECT_EQ(a.taxCategory->taxPercentage, 15.0);
    EXPECT_EQ(a.taxCategory->taxCategoryCode, QStringLiteral("S"));

    const OrderSundries& b = o.orderSundries->at(1);
    EXPECT_EQ(b.billSundryNameAr, QString()) << "a master without name records keeps the sale going";
    EXPECT_EQ(b.billSundry->aliasName, QString());
    EXPECT_EQ(b.percentage, 0.0);
    EXPECT_EQ(b.parentBillSundry, 0);
    // A sundry without tax still gets a taxCategory object; only the percentage in it is unset, so
    // readers must check the percentage and not the object.
    EXPECT_FALSE(b.taxCategory->taxPercentage);
    // The order's taxable total covers the lines alone: the charge of 1.00 and the allowance of 1
    // do not move it, unlike the taxable amount in a tax summary.
    EXPECT_NEAR(*o.totalTaxableAmt, 9.99, kEps);
    // 11.49 for the cart, plus the charge and its tax, less the untaxed allowance of 1: 11.64.
    EXPECT_NEAR(*o.totalPayableAmt, 11.49 + 1.00 + 0.15 - 1, kEps);
}

// ---------------------------------------------------------- counter sundries

TEST(CounterSundries, ChargesAndAllowancesAndTheirKindOfCharge) {
    const auto e15 = cat(1, "E", 15);
    const auto i15 = cat(1, "I", 15);
    checkCases({
        // 5 % of 200 = 10 with 1.5 tax; the discount base follows the summary.
        {"percentage charge", exclusiveOrder, {}, {counter("3", "A", "PE", 5, "10", e15)}, 241.5, 1.5, 31.5, 210, 200, 1},
        // 20 and its 3 off.
        {"fixed allowance", exclusiveOrder, {}, {counter("4", "S", "AM", 20, "20", e15)}, 207, -3, 27, 180, 200, 1},
        {"charge of a new tax id", exclusiveOrder, {}, {counter("5", "A", "AM", 20, "20", cat(2, "E", 5))}, 251, 1, 30, 200, 200, 2},
        {"inclusive charge", inclusiveOrder, {}, {counter("6", "A", "AM", 23, "23", i15)}, 253, 3, 33, 220, 200, 1},
        // The cashier's allowance takes off the tax it holds after the merchant's charge.
        {"inclusive allowance after a merchant charge", inclusiveOrder, {master("1", "A", "AM", 23, i15)},
         {counter("7", "S", "AM", 11.5, "11.5", i15)}, 241.5, 1.5, 31.5, 210, 200, 1},
        // A 10 % charge and a 5 % allowance: 20 and 10, taxes 3 and 1.5.
        {"merchant and counter together", exclusiveOrder, {master("1", "A", "PE", 10, e15)},
         {counter("8", "S", "PE", 5, "0", e15)}, 230 + 20 + 3 - 10 - 1.5, 1.5, 31.5, 210, 200, 1},
    });
}

TEST(CounterSundries, ShownTaxFollowsAnAllowanceAndTheSundryIsFilled) {
    OrderInitRequestModel r = exclusiveOrder();
    CounterOrderSundries s = counter("21", "S", "AM", 20, "20", cat(1, "E", 15));
    s.percentage = QStringLiteral("2.5");
    r.counterOrderSundries = QList<CounterOrderSundries>{s};
    // The merchant's charge has no tax, so it leaves the summary at 30 and the shown 27 comes from
    // the counter allowance alone, 20 at 15 % being 3.
    const OrderInitResponseModel o = built(r, {master("1", "A", "AM", 10, std::nullopt)});
    EXPECT_NEAR(o.taxDetails->first().displayTaxAmount, 27, kEps) << "the receipt shows the tax after the allowance";

    ASSERT_EQ(o.orderSundries->size(), 2);
    EXPECT_EQ(o.orderSundries->at(0).billSundry->billsSundryId, 1) << "the merchant's come first";
    const OrderSundries& c = o.orderSundries->at(1);
    EXPECT_EQ(c.billSundry->billsSundryId, 21);
    EXPECT_EQ(c.billSundry->sundryName, QStringLiteral("Counter 21"));
    EXPECT_EQ(c.billSundry->aliasName, QStringLiteral("Counter 21"));
    // The codes come from the merchant handed to computeNewOrderTotals, not from the sundry's tax
    // category.
    EXPECT_EQ(c.billSundry->companyCode, QStringLiteral("C1"));
    EXPECT_EQ(c.billSundry->branchCode, QStringLiteral("B1"));
    EXPECT_EQ(c.billSundry->externalSundryFlag, QString());
    EXPECT_EQ(c.billSundryNameAr, QStringLiteral("خصم 21"));
    // A counter sundry names its own id as parent, where a merchant's sundry without a parent
    // shows 0.
    EXPECT_EQ(c.parentBillSundry, 21);
    EXPECT_EQ(c.percentage, 2.5);
    EXPECT_EQ(c.amount, 20.0);
    EXPECT_EQ(c.sundryCalcValue, QStringLiteral("20.0"));
    // The calculation type stays unset here although the request carried "AM"; for a merchant's
    // sundry it is filled in.
    EXPECT_FALSE(c.sundryCalcType);
    EXPECT_EQ(c.taxCategory->taxPercentage, 15.0);
}

TEST(CounterSundries, BadSundryStopsTheOrderAndChangesNothing) {
    // Each entry has a single defect: no calculation value, an amount that is not a number, and an
    // id that is not a number.
    const CounterOrderSundries bad[] = {
        counter("1", "A", "AM", std::nullopt, "10", std::nullopt),
        counter("2", "A", "AM", 10, "ten", std::nullopt),
        counter("x", "A", "AM", 10, "10", std::nullopt),
    };
    for (const CounterOrderSundries& s : bad) {
        OrderInitRequestModel r = exclusiveOrder();
        r.counterOrderSundries = QList<CounterOrderSundries>{s};
        // A new order for each entry, so the unset fields checked below prove that this very call
        // wrote nothing.
        OrderInitResponseModel order;
        EXPECT_THROW(computeNewOrderTotals(order, r, {}, kMerchant), OrderTaxError) << s.billSundryId->toStdString();
        EXPECT_FALSE(order.taxDetails);
        EXPECT_FALSE(order.totalPayableAmt);
    }
}

} // namespace
