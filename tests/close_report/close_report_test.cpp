// The day-close printouts as rows: labels and their order per print
// language, the sections' rows and numbers, and the layout at the paper width.
#include "support/test_support.h"
#include "common/components/app_fonts.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/printer/close_report/close_report_rows.h"
#include "modules/printer/close_report/close_report_views.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Builds one sample day-close report and checks it twice: first as rows of text, then as widgets
// drawn at a paper width. The small builders make payment rows, and input() gathers them with the
// names, balances and shift into the structure that both layout functions take. Row tests compare
// the strip's texts, where the cells of a row are joined by " | " and the two languages of a
// bilingual cell by a line break. The last test puts the same sample values into registered
// controllers, because the views are given only a width and read the rest from there.
SaleDetails mode(const QString& code, int count, double value) {
    SaleDetails row;
    row.paymentMode = code;
    row.paymentModeAr = code;
    row.saleCount = count;
    row.saleValue = value;
    return row;
}

// A bank row carries its own printed name in each language and clears isPaymentMode. Rows from
// mode() hold a code in both name fields instead, and that code is turned into a label: CSH prints
// as CASH in English, while MADA prints as given.
SaleDetails bank(const QString& en, const QString& ar, int count, double value) {
    SaleDetails row = mode(en, count, value);
    row.paymentModeAr = ar;
    row.isPaymentMode = false;
    return row;
}

// The language only fills printLanguage; both names and all amounts are set whatever it is, so a
// layout has to choose for itself what to show.
CloseReportInput input(const QString& language) {
    CloseReportInput in;
    in.printLanguage = language;
    in.merchantNameEn = QStringLiteral("Palm Cafe");
    in.merchantNameAr = QString::fromUtf8("مقهى النخلة");
    in.terminalNameEn = QStringLiteral("Counter 1");
    in.cashierName = QStringLiteral("Sara");
    in.openingBalanceText = QStringLiteral("100.00");
    // One decimal here, yet 412.50 is expected on paper, which shows that the balance text is read
    // as a number and formatted again, not copied.
    in.closingBalanceText = QStringLiteral("412.5");
    close_terminal_report_model::Data report;
    report.orderBankPgWiseArr = QList<SaleDetails>{bank("MADA", QString::fromUtf8("مدى"), 2, 40),
                                                   bank("VISA", "VISA", 1, 15.25)};
    // The TOT row agrees with the rows around it: 4 + 2 + 1 = 7 sales and 12.5 + 40 + 15.25 =
    // 67.75. Change one amount and this row, together with the expected texts, must change too.
    report.saleDetails = QList<SaleDetails>{mode("CSH", 4, 12.5), mode("TOT", 7, 67.75)};
    // The split lists are present but empty, which differs from the case with no report at all
    // that a later test covers.
    report.saleDetailsSplit = QList<SaleDetails>();
    report.orderBankPgSplitWiseArr = QList<SaleDetails>();
    SaleReturnDetails ret;
    ret.paymentMode = QStringLiteral("CSH");
    ret.saleCount = 1;
    ret.saleValue = 5;
    report.saleReturnDetails = QList<SaleReturnDetails>{ret};
    OrderDelCompWiseArr company;
    company.delCompanyName = QStringLiteral("FastGo");
    company.delCompanyNameAr = QString::fromUtf8("فاست قو");
    company.saleCount = 2;
    company.saleValue = 30;
    report.orderDelCompWiseArr = QList<OrderDelCompWiseArr>{company};
    report.cashTransferDetails = CashTransferDetails();
    TerminalShiftDetails shift;
    shift.openingDate = QStringLiteral("2026-12-14 08:05");
    // A value that appears in no expected row, so a layout that took the closing balance from the
    // shift would fail the check on the last row.
    shift.currentBalance = 999;
    report.terminalShiftDetails = shift;
    in.report = report;
    return in;
}

// The texts of the strip's cell rows that follow the row whose first text is
// after, up to the next row whose first text is until.
QStringList between(const ReceiptStrip& strip, const QString& after, const QString& until) {
    const QStringList texts = strip.texts();
    QStringList out;
    bool in = false;
    for (const QString& t : texts) {
        // The order of the three steps matters: the end is tested before adding and the start
        // after it, so neither heading lands in the result. Without a matching end the rows run to
        // the last one; without a matching start the list is empty.
        if (t.startsWith(until) && in) break;
        if (in) out << t;
        if (t.startsWith(after)) in = true;
    }
    return out;
}

// Matches by prefix, so a heading is found whatever its other cells hold. The first match wins,
// and -1 means that no row starts with the text.
int indexOf(const ReceiptStrip& strip, const QString& start) {
    const QStringList texts = strip.texts();
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].startsWith(start)) return i;
    return -1;
}

// Banks are the second argument but come out first, ahead of the payment modes. In BT each name
// cell holds the Arabic line and then the English one, even where both are the same, as with VISA.
TEST(CloseReportRows, SalesRowsPutBanksFirstAndNameModesByLanguage) {
    const struct {
        const char* language;
        QStringList rows;
    } cases[] = {
        {"EN", {"MADA | 2.00 | 40.00", "VISA | 1.00 | 15.25", "CASH | 4.00 | 12.50", "TOTAL | 7.00 | 67.75"}},
        {"AR",
         {QString::fromUtf8("مدى | 2.00 | 40.00"), "VISA | 1.00 | 15.25", QString::fromUtf8("نقداً | 4.00 | 12.50"),
          QString::fromUtf8("الاجمالي | 7.00 | 67.75")}},
        {"BT",
         {QString::fromUtf8("مدى\nMADA | 2.00 | 40.00"), "VISA\nVISA | 1.00 | 15.25",
          QString::fromUtf8("نقداً\nCASH | 4.00 | 12.50"), QString::fromUtf8("الاجمالي\nTOTAL | 7.00 | 67.75")}},
    };
    // One report serves all three cases, since the language that counts here is the one passed to
    // the function from the table.
    const CloseReportInput in = input("EN");
    for (const auto& c : cases) {
        QStringList texts;
        for (const ReceiptRow& row :
             closeReportSalesDetailsItem(*in.report->saleDetails, *in.report->orderBankPgWiseArr, c.language))
            texts << row.text();
        EXPECT_EQ(texts, c.rows) << c.language;
    }
}

TEST(CloseReportRows, ArabicLayoutInEachLanguage) {
    const ReceiptStrip both = closeTerminalReportArabic(input("BT"));
    EXPECT_EQ(both.direction, Qt::RightToLeft);
    EXPECT_EQ(both.texts().first(), QString::fromUtf8("مقهى النخلة\nPalm Cafe"));
    EXPECT_TRUE(both.texts().contains(QString::fromUtf8("النوع | كمية المبيعات | قيمة المبيعات")));
    EXPECT_TRUE(both.texts().contains(QStringLiteral("Type | Sales Count | Sales Volume")));
    EXPECT_TRUE(both.texts().contains(QString::fromUtf8("أسم المنفذ \nTerminal Name | Counter 1")));
    EXPECT_TRUE(both.texts().contains(QString::fromUtf8("استلام النقد \nCash Received | 0.00")));
    // Returns come before delivery; the thin rule precedes the cash transfer.
    EXPECT_LT(indexOf(both, QString::fromUtf8("استرجاع")), indexOf(both, QString::fromUtf8("تفاصيل التوصيل")));

    // With AR the English half of each label must be gone. VISA is not among the words looked for,
    // because the sample bank has that as its Arabic name too.
    const ReceiptStrip arabic = closeTerminalReportArabic(input("AR"));
    for (const QString& text : arabic.texts())
        for (const char* english : {"Terminal Name", "Sales Details", "Cash Received", "Type", "Palm Cafe", "CASH"})
            EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
    // The terminal is named in English in both layouts; the opening time is
    // the shift's date as received, written left to right.
    EXPECT_TRUE(arabic.texts().contains(QString::fromUtf8("أسم المنفذ  | Counter 1")));
    const ReceiptText* date = arabic.find(QStringLiteral("2026-12-14 08:05"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->direction, Qt::LeftToRight);
}

// Here delivery comes before returns, the reverse of the Arabic layout, so a change to the section
// order has to be made for each layout separately.
TEST(CloseReportRows, EnglishLayoutOrderAndLabels) {
    const ReceiptStrip strip = closeTerminalReportEnglish(input("EN"));
    EXPECT_EQ(strip.texts().mid(0, 4), (QStringList{"Palm Cafe", "Terminal Name : | Counter 1", "Cashier Name : | Sara",
                                                     "Closing Date : | 2026-12-14 08:05"}));
    EXPECT_LT(indexOf(strip, "Delivery Details"), indexOf(strip, "Sales Return"));
    EXPECT_EQ(between(strip, "Delivery Details", "Sales Return"), QStringList{"FastGo | 2.00 | 30.00"});
    EXPECT_EQ(between(strip, "Sales Return", "Cash Transfer"), QStringList{"CASH | 1.00 | 5.00"});
    // The sample's transfer details are default-constructed, and both rows still print, with 0.00.
    EXPECT_EQ(between(strip, "Cash Transfer", "Closing Balance"),
              (QStringList{"Cash Received | 0.00", "Cash transferred | 0.00"}));
    // The closing balance is the terminal's current-balance text, not the shift's field.
    EXPECT_EQ(strip.texts().last(), QStringLiteral("Closing Balance  | 412.50"));
    EXPECT_TRUE(strip.texts().contains(QStringLiteral("Opening Balance  | 100.00")));
    // The lookup is for the amount alone, not the joined row text, so the weight checked is that
    // of the amount and not of its label.
    const ReceiptText* balance = strip.find(QStringLiteral("412.50"));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->style.weight, 700);
}

// With no report the headings stay, the closing date is blank, and a balance that is not a number,
// "abc", prints as 0.00.
TEST(CloseReportRows, EmptyAndMissingValuesStillPrintTheirSections) {
    CloseReportInput in = input("EN");
    in.report = std::nullopt;
    in.openingBalanceText = QStringLiteral("abc");
    const ReceiptStrip strip = closeTerminalReportEnglish(in);
    EXPECT_EQ(between(strip, "Sales Details", "Multi Payment Details"), QStringList());
    // An empty result from between() can also mean that the heading is missing, so the presence of
    // each heading is checked on its own.
    for (const char* heading : {"Sales Details", "Multi Payment Details", "Delivery Details", "Sales Return", "Cash Transfer"})
        EXPECT_GE(indexOf(strip, heading), 0) << heading;
    EXPECT_TRUE(strip.texts().contains(QStringLiteral("Opening Balance  | 0.00")));
    EXPECT_TRUE(strip.texts().contains(QStringLiteral("Closing Date : | ")));

    // A code the name tables do not hold prints as received.
    QStringList texts;
    for (const ReceiptRow& row : closeReportSalesDetailsItem({mode("XYZ", 1, 2)}, {}, QStringLiteral("AR"))) texts << row.text();
    EXPECT_EQ(texts, QStringList{"XYZ | 1.00 | 2.00"});
}

// A label of natural width drawn partly in a fallback font stands as tall as
// the same label in a shared cell: its second line never overlaps the first.
TEST(CloseReportViews, NaturalCellsAreAsTallAsTheirTexts) {
    AppFonts::install();
    // Lays out a single two-line label, Arabic above Latin, and returns its height at width 370. A
    // share of 0 gives the cell its natural width; a share of 1 makes it a shared cell.
    auto height = [](int share) {
        ReceiptCell label;
        label.lines = {ReceiptText{QString::fromUtf8("أسم المنفذ "), ReceiptStyle{18, 400, false}},
                       ReceiptText{QStringLiteral("Terminal Name"), ReceiptStyle{18, 400, false}}};
        label.share = share;
        ReceiptStrip strip;
        strip.direction = Qt::RightToLeft;
        strip.rows = {ReceiptRow::of({label})};
        ReceiptStripView view;
        view.setStrip(strip);
        return view.heightForWidth(370);
    };
    EXPECT_EQ(height(0), height(1));
}

// The controllers must be registered and filled before a view is made. Each view is then compared
// with the same data passed straight to the layout function, so a field read from the wrong place
// shows up as a differing text.
TEST(CloseReportViews, LaidOutAtThePaperWidthFromTheControllers) {
    AppFonts::install();
    auto* auth = Registry::instance().put<AuthController>(new AuthController());
    auto* terminal = Registry::instance().put<TerminalController>(new TerminalController());
    const CloseReportInput in = input("BT");
    Setting setting;
    setting.printLanguage = QStringLiteral("BT");
    auth->merchantDetailsModel.setting = setting;
    auth->merchantDetailsModel.displayName = in.merchantNameEn;
    // The merchant's two names come from different objects: the English one from the merchant
    // details, the Arabic one from the global merchant inside them.
    GlobalMerchant global;
    global.displayName = in.merchantNameAr;
    auth->merchantDetailsModel.globalMerchant = global;
    terminal->terminalNameEnglish = in.terminalNameEn;
    terminal->cashierName = in.cashierName;
    terminal->openingBalanceText = in.openingBalanceText;
    terminal->closingBalanceText = in.closingBalanceText;
    CloseTerminalReportModel reply;
    reply.data = in.report;
    terminal->closeTerminalReport.data = reply;

    const QString gallery = galleryDir() + QStringLiteral("/");
    for (int width : {370, 340, 240}) {
        CloseTerminalReportArabic arabic(width);
        // The copy takes the width under test, so that both sides of the comparison are built for
        // the same paper.
        CloseReportInput at = in;
        at.paperWidth = width;
        EXPECT_EQ(arabic.strip().texts(), closeTerminalReportArabic(at).texts());
        CloseTerminalReportEnglish english(width);
        // The casts give both views one element type, which the braced list needs before the loop
        // can deduce it.
        for (QWidget* view : {static_cast<QWidget*>(&arabic), static_cast<QWidget*>(&english)}) {
            const QImage image = captureReceiptStrip(view);
            EXPECT_EQ(image.width(), width);
            EXPECT_GT(image.height(), 0);
        }
        // Pictures are saved at one width only; the file names carry no width, so saving at each
        // would overwrite the earlier ones.
        if (width == 370) {
            EXPECT_TRUE(captureReceiptStrip(&arabic).save(gallery + QStringLiteral("day_close_bt.png")));
            EXPECT_TRUE(captureReceiptStrip(&english).save(gallery + QStringLiteral("day_close_en.png")));
        }
    }
    // Narrow paper keeps the text sizes: the printout wraps and grows taller.
    EXPECT_GT(CloseTerminalReportArabic(240).heightForWidth(240), CloseTerminalReportArabic(370).heightForWidth(370));
    // Replaces the whole setting and then builds a new view, so the strip checked below is made
    // under the new language.
    Setting arabicOnly;
    arabicOnly.printLanguage = QStringLiteral("AR");
    auth->merchantDetailsModel.setting = arabicOnly;
    CloseTerminalReportArabic arabic(370);
    EXPECT_FALSE(arabic.strip().texts().join(QLatin1Char(' ')).contains(QLatin1String("Sales Details")));
    EXPECT_TRUE(captureReceiptStrip(&arabic).save(gallery + QStringLiteral("day_close_ar.png")));
    // The registry is shared by the whole process, so it is emptied here to keep these controllers
    // from reaching tests that run later.
    Registry::instance().reset();
}

} // namespace
