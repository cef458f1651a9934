// The template-2 amounts and payment strips: rows, exact amounts, the label
// columns of each print language and what a missing value prints.
#include "modules/printer/receipt/T2/receipt_template2.h"
#include "modules/printer/receipt/T2/template2const.h"
#include "receipt_t2/t2_support.h"

#include <gtest/gtest.h>

using namespace t2_support;

namespace {

// The Arabic cash label, shared by the expected rows below. In the first payment case it appears
// both as the value of the mode row and as the right-hand label of the amount row.
const QString kCashAr = QString::fromUtf8("نقداً");

// The Arabic name is the English one with a prefix, so the two always differ and a label in the
// wrong column shows up. A missing amount is allowed and is expected to print as 0.00.
OrderSundries sundry(const QString& name, std::optional<double> amount) {
    OrderSundries s;
    s.billSundryName = name;
    s.billSundryNameAr = QString::fromUtf8("رسوم ") + name;
    s.amount = amount;
    return s;
}

// The amount is text here, as in the payment request, so a test can also pass something that is
// not a number.
OrderPaymentSplit split(const QString& mode, const QString& amount) {
    OrderPaymentSplit p;
    p.paymentMode = mode;
    p.paymentAmount = amount;
    return p;
}

// A fresh cash sale of 23.00 paid with 50.00.
ReceiptData cashSale(const QString& lang) {
    ReceiptData d = t2Data(lang);
    d.payment.paymentMode = QStringLiteral("CSH");
    d.payment.amountToBeCollected = 23;
    d.payment.amountReceived = 50;
    // The change, 50.00 less 23.00. It is stored and not worked out by the strip: with the stored
    // value missing, the strip prints 0.00 even though 50.00 was received.
    d.payment.amountBalance = 27;
    d.selectedPaymentType = QStringLiteral("cash_label");
    return d;
}

} // namespace

// Each case changes a fresh "EN" order, and its rows are compared as "left | middle | right" with
// an empty third column, because English prints no Arabic label.
TEST(Template2AmountSection, RowsAndExactAmounts) {
    const struct {
        const char* name;
        std::function<void(OrderInitResponseModel&)> change;
        QStringList rows; // "EN" rows as printed, the net amount left out
    } cases[] = {
        {"plain",
         [](OrderInitResponseModel&) {},
         {"Order Amount | 100.00 | ", "Sub Total | 100.00 | ", "VAT 15% | 15.00 | "}},
        {"sundries add to the sub total",
         [](OrderInitResponseModel& o) {
             // A negative amount prints without its sign, so -2.5 becomes 2.50, and a missing one
             // prints as 0.00 instead of dropping the row.
             o.orderSundries = QList<OrderSundries>{sundry("Service", 10), sundry("Rebate", -2.5),
                                                    sundry("Empty", std::nullopt)};
         },
         {"Order Amount | 100.00 | ", "Service | 10.00 | ", "Rebate | 2.50 | ", "Empty | 0.00 | ",
          "Sub Total | 100.00 | ", "VAT 15% | 15.00 | "}},
        {"discount, points, promo and coupon with their codes",
         [](OrderInitResponseModel& o) {
             // A negative discount prints as 0.00. The other reductions print negative and divided
             // by 0.7: 3 gives -4.29, 5 gives -7.14 and 2.5 gives -3.57.
             o.totalDiscountAmt = -5;
             o.totalCustomerPointAmt = 3;
             o.promoAmount = 5;
             o.promoCode = QStringLiteral("EID5");
             o.couponAmount = 2.5;
             // A coupon without a code still prints its code row, only blank. Likewise the missing
             // sub total is expected as 115.00, and the empty tax entry as a row with no label and
             // 0.00.
             o.couponCode.reset();
             o.subTotal.reset();
             o.taxDetails = QList<TaxDetails>{TaxDetails{}};
         },
         {"Order Amount | 100.00 | ", "Discount | 0.00 | ", "Points Redeem | -4.29 | ", "Promo | -7.14 | ",
          "EID5 |  | ", "Coupon applied | -3.57 | ", " |  | ", "Sub Total | 115.00 | ", " | 0.00 | "}},
    };
    for (const auto& c : cases) {
        ReceiptData d = t2Data("EN");
        c.change(d.order);
        const ReceiptStrip s = receiptTemplate2AmountSectionRows(d, 340);
        QStringList rows = printedRows(s);
        // takeLast() removes the net amount row while checking it, which leaves exactly the rows
        // the case lists.
        EXPECT_EQ(rows.takeLast(), "Net Amount | 115.00 | ") << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(s.direction, Qt::LeftToRight);
        EXPECT_EQ(dashRules(s), 2);
    }
}

// The shares divide the width among the left label, the amount and the right label. "BT" fills
// both label columns, "EN" and "AR" shrink the unused one to a share of 1, and an unknown language
// prints the amounts without labels in equal columns.
TEST(Template2AmountSection, LanguagesChooseLabelsAndColumnShares) {
    const struct {
        QString lang;
        QList<int> rowShares;
        QList<int> netShares;
        QString promoCode;
        QString net;
    } cases[] = {
        {"BT",
         {50, 30, 70},
         {50, 30, 70},
         "EID5 |  | EID5",
         QString::fromUtf8("Net Amount | 0.00 | المبلغ المستحق")},
        {"EN", {70, 30, 1}, {70, 50, 1}, "EID5 |  | ", "Net Amount | 0.00 | "},
        {"AR", {1, 20, 80}, {1, 20, 80}, " |  | EID5", QString::fromUtf8(" | 0.00 | المبلغ المستحق")},
        {"XX", {10, 10, 10}, {10, 10, 10}, " |  | ", " | 0.00 | "},
    };
    for (const auto& c : cases) {
        ReceiptData d = t2Data(c.lang);
        // The promo code makes the row at index 2 predictable: order amount, promo, then the code.
        // That row is used for both the text and the column checks.
        d.order.promoAmount = 5;
        d.order.promoCode = QStringLiteral("EID5");
        // Without a requested amount the net amount row still prints, with 0.00.
        d.request.amount.reset();
        const ReceiptStrip s = receiptTemplate2AmountSectionRows(d, 370);
        const QStringList rows = printedRows(s);
        EXPECT_EQ(rows[2], c.promoCode) << c.lang.toStdString();
        EXPECT_EQ(rows.last(), c.net) << c.lang.toStdString();
        QList<int> row;
        QList<int> net;
        for (const ReceiptCell& cell : s.rows[2].cells)
            row << cell.share;
        // The net amount is the last printed row but the third from the end in the strip itself,
        // since printedRows() does not list the two strip rows after it. A new row at the end of
        // the strip would shift this index.
        for (const ReceiptCell& cell : s.rows[s.rows.size() - 3].cells)
            net << cell.share;
        EXPECT_EQ(row, c.rowShares) << c.lang.toStdString();
        EXPECT_EQ(net, c.netShares) << c.lang.toStdString();
        // English labels at the left, Arabic labels at the right and right to left.
        EXPECT_EQ(s.rows[2].cells[0].align, Qt::AlignLeft);
        EXPECT_EQ(s.rows[2].cells[2].align, Qt::AlignRight);
        EXPECT_EQ(s.rows[2].cells[2].lines[0].direction, Qt::RightToLeft);
        EXPECT_EQ(s.find(QStringLiteral("115.00"))->style, template2const::normalTextfn(2));
    }
}

// A fresh sale takes its figures from the payment request, while reprints and live orders take
// them from the stored order. Each case builds its own data, so that only the source under test is
// filled in.
TEST(Template2PaymentSection, FreshSalesReprintsAndLiveOrders) {
    const struct {
        const char* name;
        QString lang;
        std::function<ReceiptData()> make;
        QStringList rows; // as printed, footers left out
    } cases[] = {
        {"cash fresh sale",
         "BT",
         [] { return cashSale("BT"); },
         {"Payment Mode | " + kCashAr + QString::fromUtf8(" | المستحق"), "CASH | 23.00 | " + kCashAr,
          QString::fromUtf8("Received Total | 50.00 | إجمالي المدفوع"),
          QString::fromUtf8("Balance | 27.00 | الرصيد")}},
        {"card fresh sale",
         "EN",
         [] {
             ReceiptData d = cashSale("EN");
             // The data still says 50 received and 27 change from the cash sale, but a card
             // payment is expected to print the 23.00 collected as received and a balance of 0.00.
             // The card brand takes the place of the mode in the amount row.
             d.payment.paymentMode = QStringLiteral("BNK");
             d.selectedPaymentType = QStringLiteral("bank_label");
             d.paymentBrand = QStringLiteral("mada");
             d.paymentBrandAr = QString::fromUtf8("مدى");
             return d;
         },
         {"Payment Mode | BANK | ", "mada | 23.00 | ", "Received Total | 23.00 | ", "Balance | 0.00 | "}},
        {"split fresh sale",
         "AR",
         [] {
             ReceiptData d = cashSale("AR");
             d.payment.multiple = true;
             d.payment.paymentMode = QStringLiteral("MULTI");
             // Each part gets a row of its own, 20.00 in cash and 30.00 under the card's brand,
             // followed by a row with their total of 50.00.
             d.payment.orderPaymentSplit = QList<OrderPaymentSplit>{split("CSH", "20"), split("BNK", "30")};
             d.paymentBrand = QStringLiteral("mada");
             d.paymentBrandAr = QString::fromUtf8("مدى");
             d.payment.amountToBeCollected = 50;
             d.payment.amountBalance = 0;
             return d;
         },
         {QString::fromUtf8(" | دفع متعدد | المستحق"), " | 20.00 | " + kCashAr,
          QString::fromUtf8(" | 30.00 | مدى"), QString::fromUtf8(" | 50.00 | متعدد"),
          QString::fromUtf8(" | 50.00 | إجمالي المدفوع"), QString::fromUtf8(" | 0.00 | الرصيد")}},
        {"card reprint: the card paid what was charged, whatever the order records as collected",
         "BT",
         [] {
             ReceiptData d = t2Data("BT");
             d.isInvoiceList = true;
             d.order.paymentMode = QStringLiteral("BNK");
             PaymentDetails details;
             MerchantPgChargeDetails charge;
             charge.paymentBrand = QStringLiteral("VISA");
             charge.paymentBrandAr = QString::fromUtf8("فيزا");
             details.merchantPgChargeDetails = charge;
             d.order.paymentDetails = details;
             // Differs from the payable 115.00 on purpose, so the expected rows show which of the
             // two is printed. It is also text, where other cases store a number.
             d.order.netCollectedAmt = "120";
             return d;
         },
         {QString::fromUtf8("Payment Mode | بنك | المستحق"), QString::fromUtf8("VISA | 115.00 | فيزا"),
          QString::fromUtf8("Received Total | 115.00 | إجمالي المدفوع"),
          QString::fromUtf8("Balance | 0.00 | الرصيد")}},
        {"cash reprint: the notes handed over and the change",
         "EN",
         [] {
             ReceiptData d = t2Data("EN");
             d.isInvoiceList = true;
             d.order.paymentMode = QStringLiteral("CSH");
             d.order.netCollectedAmt = 115;
             PaymentDetails details;
             // The notes handed over. The balance is worked out from them: 200.00 less the 115.00
             // collected gives 85.00.
             details.paymentAmount = 200;
             d.order.paymentDetails = details;
             return d;
         },
         {"Payment Mode | CASH | ", "CASH | 115.00 | ", "Received Total | 200.00 | ", "Balance | 85.00 | "}},
        {"split live order",
         "EN",
         [] {
             ReceiptData d = t2Data("EN");
             d.isLiveOrder = true;
             d.order.paymentMode = QStringLiteral("MULTI");
             PaymentDetails details;
             OrderPaymentSplitDetails cash;
             cash.paymentMode = QStringLiteral("CSH");
             cash.paymentAmount = 100;
             OrderPaymentSplitDetails card;
             // With no brand to print, the label of this row stays blank, but its 15.00 is still
             // shown so that the parts add up to 115.00.
             card.paymentMode = QStringLiteral("BNK"); // no charge details: no brand
             card.paymentAmount = 15;
             details.orderPaymentSplit = QList<OrderPaymentSplitDetails>{cash, card};
             d.order.paymentDetails = details;
             d.order.netCollectedAmt = 115;
             return d;
         },
         {"Payment Mode | MULTI | ", "CASH | 100.00 | ", " | 15.00 | ", "MULTI | 115.00 | ",
          "Received Total | 115.00 | ", "Balance | 0.00 | "}},
    };
    for (const auto& c : cases) {
        const ReceiptStrip s = receiptTemplate2PaymentSectionRows(c.make(), 240);
        QStringList rows = printedRows(s);
        // Table rows contain the column separator and footers do not, so this keeps the table rows
        // only.
        rows.removeIf([](const QString& r) { return !r.contains(" | "); });
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(s.direction, Qt::LeftToRight);
    }
}

// Each gap is expected to show as a blank label or 0.00 in a row that is still printed. Only the
// leading rows are compared, which leaves the footers out.
TEST(Template2PaymentSection, MissingValuesPrintTheDefaultsNeverAnEmptyStrip) {
    // A fresh sale whose request lost its split flag, amounts and a split's mode.
    ReceiptData fresh = cashSale("EN");
    // With the flag missing, the parts in the list still print, so the expected rows have a line
    // for the split ahead of the cash line.
    fresh.payment.multiple.reset();
    fresh.payment.amountToBeCollected.reset();
    fresh.payment.amountBalance.reset();
    // The part has an amount that is not a number and, after the next line, no mode at all, as
    // distinct from an empty one. It is expected as a blank label with 0.00.
    fresh.payment.orderPaymentSplit = QList<OrderPaymentSplit>{split(QString(), "x")};
    fresh.payment.orderPaymentSplit->first().paymentMode.reset();
    QStringList rows = printedRows(receiptTemplate2PaymentSectionRows(fresh, 370));
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"Payment Mode | CASH | ", " | 0.00 | ", "CASH | 0.00 | ",
                                           "Received Total | 50.00 | ", "Balance | 0.00 | "}));
    // A reprint without its collected amount or payable total.
    ReceiptData reprint = t2Data("AR");
    reprint.isInvoiceList = true;
    reprint.order.paymentMode.reset();
    reprint.order.totalPayableAmt.reset();
    // A JSON null and not an absent value, so the strip has to cope with a field that is there but
    // holds no amount.
    reprint.order.netCollectedAmt = nullptr;
    rows = printedRows(receiptTemplate2PaymentSectionRows(reprint, 370));
    EXPECT_EQ(rows.mid(0, 4), (QStringList{QString::fromUtf8(" |  | المستحق"), " | 0.00 | ",
                                           QString::fromUtf8(" | 0.00 | إجمالي المدفوع"),
                                           QString::fromUtf8(" | 0.00 | الرصيد")}));
}

// A footer that is empty and one that is not set are treated alike: neither prints a line. If both
// languages are set, the Arabic message comes first.
TEST(Template2PaymentSection, FootersArabicFirstAndOnlyWhenSet) {
    const struct {
        std::optional<QString> ar;
        std::optional<QString> en;
        QStringList footers;
    } cases[] = {
        {QString::fromUtf8("شكراً"), QStringLiteral("Thanks"), {QString::fromUtf8("شكراً"), "Thanks"}},
        {QString(), std::nullopt, {}},
        {std::nullopt, QStringLiteral("Thanks"), {"Thanks"}},
    };
    for (const auto& c : cases) {
        ReceiptData d = cashSale("EN"); // footers print whatever the language
        // The setting is dereferenced without a check, so the data from t2Data() must come with
        // one.
        d.merchant.setting->posPrintFooterMsgAr = c.ar;
        d.merchant.setting->posPrintFooterMsg = c.en;
        QStringList rows = printedRows(receiptTemplate2PaymentSectionRows(d, 370));
        // The reverse of the filter in the payment rows test: rows with a column separator are
        // dropped and only the footers remain. A footer text containing " | " would be lost here.
        rows.removeIf([](const QString& r) { return r.contains(" | "); });
        EXPECT_EQ(rows, c.footers);
    }
}
