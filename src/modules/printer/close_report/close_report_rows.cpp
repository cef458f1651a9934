/*
 * Builds the rows of the day-close printout as receipt strips, one laid out right to left and one
 * left to right. CloseReportInput::read() copies what is needed from the auth and terminal
 * controllers; the strip builders then work from that input alone and append rows in printed
 * order. The section functions turn the report's lists into three-column rows and share the cell
 * helpers, which settle texts, sides and number form. The language code steers them: "EN" gives
 * English names, other codes give Arabic ones, and "BT" puts the English under the Arabic.
 */
#include "modules/printer/close_report/close_report_rows.h"

#include "common/models/payment_mode/payment_mode.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "utils/number_text.h"

namespace {

const ReceiptStyle kBody{18, 400, false};
const ReceiptStyle kBodyBold{18, 700, false};
const ReceiptStyle kHeading{22, 700, false};
const ReceiptStyle kMerchant{30, 700, false};
constexpr int kRule = 2;
constexpr int kThinRule = 1;
constexpr int kBlockGap = 5;

// The comparison is exact. Every other code, an empty one included, takes the Arabic names and
// right-to-left sides in the section rows.
bool isEnglish(const QString& language) {
    return language == QLatin1String("EN");
}
// "BT" is not English by the test above, so the Arabic text comes first and the English second.
bool isBoth(const QString& language) {
    return language == QLatin1String("BT");
}

// Counts and amounts are printed as numbers with two decimals, whatever form
// they came in; a text that is no number prints as 0.00.
QString amountText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) qWarning("Day-close printout: \"%s\" is no number; printed as 0.00", qUtf8Printable(text));
    return fmt2(ok ? value : 0.0);
}
// For optional numbers: a missing value prints as 0.00 without a warning. A QString argument takes
// the overload above, as a plain function wins over a template that fits equally well.
template <typename Optional>
QString amountText(const Optional& value) {
    return fmt2(value ? static_cast<double>(*value) : 0.0);
}

// The side a cell's text stands on as printed: start and end follow the
// strip's direction.
Qt::Alignment startSide(bool rtl) {
    return rtl ? Qt::AlignRight : Qt::AlignLeft;
}
// Numbers stand on this side: right in an English row, left in the others.
Qt::Alignment endSide(bool rtl) {
    return rtl ? Qt::AlignLeft : Qt::AlignRight;
}

// A label: the first text, and in "BT" the second under it.
ReceiptCell labelCell(const QString& first, const QString& second, bool both, const ReceiptStyle& style,
                      Qt::Alignment align, int share = 1) {
    ReceiptCell cell;
    cell.lines.append(ReceiptText{first, style});
    // Callers pass the second text in any case; it is added only here, so outside "BT" a label has
    // one line.
    if (both) cell.lines.append(ReceiptText{second, style});
    cell.share = share;
    cell.align = align;
    return cell;
}

// Holds exactly one line of text, even when the text is empty, so callers may use lines.first() on
// the result.
ReceiptCell valueCell(const QString& text, const ReceiptStyle& style, Qt::Alignment align, int share = 1) {
    ReceiptCell cell;
    cell.lines.append(ReceiptText{text, style});
    cell.share = share;
    cell.align = align;
    return cell;
}

// One row of a section: name, count and value in three equal columns.
ReceiptRow sectionRow(const QString& name, const QString& secondName, const QString& language, const QString& count,
                      const QString& value) {
    // The sides follow the language given here, not the direction set on the strip the row ends up
    // in.
    const bool rtl = !isEnglish(language);
    return ReceiptRow::of({labelCell(name, secondName, isBoth(language), kBody, startSide(rtl)),
                           valueCell(count, kBody, endSide(rtl)), valueCell(value, kBody, endSide(rtl))});
}

// A code the table does not know is printed as it stands, so the row keeps a name and its amounts
// stay on the report.
QString modeName(const PaymentModeTable& table, const QString& code) {
    return table.value(code).value_or(code);
}

// A heading: centred, with its English line under it in "BT".
ReceiptRow heading(const QString& text, const QString& english, bool both) {
    return ReceiptRow::of({labelCell(text, english, both, kHeading, Qt::AlignHCenter)});
}

// A list missing from the report becomes an empty one: its section then has a heading and no rows.
template <typename T>
QList<T> listOf(const OptList<T>& list) {
    return list.value_or(QList<T>());
}

} // namespace

// Used for both the plain and the split payment sections. The banks are printed first although
// they are the second argument, so take care with the order when calling it.
QList<ReceiptRow> closeReportSalesDetailsItem(const QList<SaleDetails>& paymentModes, const QList<SaleDetails>& banks,
                                              const QString& language) {
    QList<ReceiptRow> rows;
    auto add = [&](const SaleDetails& row) {
        QString english = row.paymentMode;
        QString arabic = row.paymentModeAr;
        // Only rows flagged as a payment mode carry a code to look up in the tables. The others,
        // such as a row with its own name, print the two names they came with.
        if (row.isPaymentMode) {
            english = modeName(PaymentMode::paymentModeEn(), row.paymentMode);
            arabic = modeName(PaymentMode::paymentModeAR(), row.paymentMode);
        }
        const QString name = isEnglish(language) ? english : arabic;
        // The English name is passed in every language, but sectionRow() shows it as a second line
        // only in "BT".
        rows.append(sectionRow(name, english, language, amountText(row.saleCount), amountText(row.saleValue)));
    };
    for (const SaleDetails& row : banks) add(row);
    for (const SaleDetails& row : paymentModes) add(row);
    return rows;
}

// Unlike the sales rows, these have no flag: paymentMode is always looked up as a code, for both
// languages. A missing one is looked up as an empty text.
QList<ReceiptRow> closeReportSalesReturnItem(const QList<SaleReturnDetails>& returns, const QString& language) {
    QList<ReceiptRow> rows;
    for (const SaleReturnDetails& row : returns) {
        const QString code = row.paymentMode.value_or(QString());
        const QString english = modeName(PaymentMode::paymentModeEn(), code);
        const QString name = isEnglish(language) ? english : modeName(PaymentMode::paymentModeAR(), code);
        rows.append(sectionRow(name, english, language, amountText(row.saleCount), amountText(row.saleValue)));
    }
    return rows;
}

QList<ReceiptRow> closeReportDeliveryDetailsTile(const QList<OrderDelCompWiseArr>& companies, const QString& language) {
    QList<ReceiptRow> rows;
    for (const OrderDelCompWiseArr& row : companies) {
        const QString name = isEnglish(language) ? row.delCompanyName : row.delCompanyNameAr;
        // The conversion to std::optional<double> gives amountText() a type it can test and
        // dereference.
        rows.append(sectionRow(name, row.delCompanyName, language, amountText(std::optional<double>(row.saleCount)),
                               amountText(std::optional<double>(row.saleValue))));
    }
    return rows;
}

// Returns both rows even when the report has no transfer block: an empty block stands in, and its
// missing amounts print as 0.00.
QList<ReceiptRow> closeTerminalCashTransferListView(const std::optional<CashTransferDetails>& transfers,
                                                    const QString& language) {
    const bool english = isEnglish(language);
    const bool rtl = !english;
    const CashTransferDetails block = transfers.value_or(CashTransferDetails());
    auto line = [&](const QString& en, const QString& ar, const std::optional<double>& amount) {
        // Two columns here, label and amount, where the other sections have three. In "BT" the
        // first text is the Arabic one, with the English under it.
        return ReceiptRow::of({labelCell(english ? en : ar, en, isBoth(language), kBody, startSide(rtl)),
                               valueCell(amountText(amount), kBody, endSide(rtl))});
    };
    return {line(QStringLiteral("Cash Received"), QString::fromUtf8("استلام النقد "), block.cashReceived),
            line(QStringLiteral("Cash transferred"), QString::fromUtf8("النقد المحول "), block.cashTransfered)};
}

// Each source is optional. Without a controller, or without the merchant's setting or global
// merchant, the fields concerned keep their defaults, so a report can still be built from what is
// there.
CloseReportInput CloseReportInput::read(double paperWidth) {
    CloseReportInput input;
    input.paperWidth = paperWidth;
    if (AuthController* auth = registered<AuthController>()) {
        const MerchantDetails& merchant = auth->merchantDetailsModel;
        if (merchant.setting) input.printLanguage = merchant.setting->printLanguage.value_or(QString());
        // The two names come from different records: the English from the merchant itself, the
        // Arabic from its global merchant.
        input.merchantNameEn = merchant.displayName.value_or(QString());
        if (merchant.globalMerchant) input.merchantNameAr = merchant.globalMerchant->displayName.value_or(QString());
    }
    if (TerminalController* terminal = registered<TerminalController>()) {
        input.terminalNameEn = terminal->terminalNameEnglish;
        input.cashierName = terminal->cashierName;
        input.openingBalanceText = terminal->openingBalanceText;
        input.closingBalanceText = terminal->closingBalanceText;
        // The outer data is tested before it is followed; without it the report stays unset and
        // the strip builders use an empty one.
        if (terminal->closeTerminalReport.data) input.report = terminal->closeTerminalReport.data->data;
    }
    return input;
}

// The fixed labels are Arabic whatever the language code, with the English under them in "BT". The
// merchant's name, the section rows and the cash transfer labels are chosen by the code.
ReceiptStrip closeTerminalReportArabic(const CloseReportInput& input) {
    const QString language = input.printLanguage;
    const bool both = isBoth(language);
    const bool english = isEnglish(language);
    // An empty report stands in for a missing one, so the sections below need no check of their
    // own; they come out without rows and the transfers as 0.00.
    const close_terminal_report_model::Data report = input.report.value_or(close_terminal_report_model::Data());
    const QString openingDate =
        report.terminalShiftDetails ? report.terminalShiftDetails->openingDate.value_or(QString()) : QString();

    ReceiptStrip strip;
    strip.view = QStringLiteral("CloseTerminalReportArabic");
    strip.direction = Qt::RightToLeft;
    strip.width = input.paperWidth;
    // A reference into the strip, so rows appended by the lambdas and by the code below land in
    // the strip that is returned.
    QList<ReceiptRow>& rows = strip.rows;
    auto gap = [&] { rows.append(ReceiptRow::gap(kBlockGap)); };

    rows.append(ReceiptRow::of({labelCell(english ? input.merchantNameEn : input.merchantNameAr, input.merchantNameEn,
                                          both, kMerchant, Qt::AlignHCenter)}));
    gap();
    // The terminal and cashier names fill the rest of their lines.
    rows.append(ReceiptRow::of({labelCell(QString::fromUtf8("أسم المنفذ "), QStringLiteral("Terminal Name"), both, kBody,
                                          Qt::AlignRight, 0),
                                valueCell(input.terminalNameEn, kBody, Qt::AlignLeft)}));
    rows.append(ReceiptRow::of({labelCell(QString::fromUtf8("اسم أمين الصندوق"), QStringLiteral("Cashier Name"), both,
                                          kBody, Qt::AlignRight, 0),
                                valueCell(input.cashierName, kBody, Qt::AlignLeft)}));
    ReceiptCell date = valueCell(openingDate, kBody, Qt::AlignLeft);
    // Forced left to right: in a right-to-left strip the digit groups of a date could otherwise be
    // shown in another order.
    date.lines.first().direction = Qt::LeftToRight;
    rows.append(ReceiptRow::of(
        {labelCell(QString::fromUtf8("وقت الأفتتاح"), QStringLiteral("Opening Time"), both, kBody, Qt::AlignRight), date}));
    gap();
    rows.append(ReceiptRow::rule(kRule));
    rows.append(ReceiptRow::of({labelCell(QString::fromUtf8("الرصيد الافتتاحي"), QStringLiteral("Opening Balance"), both,
                                          kBodyBold, Qt::AlignRight),
                                valueCell(amountText(input.openingBalanceText), kBodyBold, Qt::AlignLeft)}));
    rows.append(ReceiptRow::rule(kRule));
    gap();
    // The type stands on the right and both numbers' titles on the left, the same sides
    // sectionRow() gives its cells when the language is not English.
    auto header = [&](const QString& type, const QString& count, const QString& volume) {
        rows.append(ReceiptRow::of({valueCell(type, kBodyBold, Qt::AlignRight), valueCell(count, kBodyBold, Qt::AlignLeft),
                                    valueCell(volume, kBodyBold, Qt::AlignLeft)}));
    };
    header(QString::fromUtf8("النوع"), QString::fromUtf8("كمية المبيعات"), QString::fromUtf8("قيمة المبيعات"));
    // In "BT" the English titles form a second row of their own, not a second line within each
    // cell as the labels have.
    if (both) header(QStringLiteral("Type"), QStringLiteral("Sales Count"), QStringLiteral("Sales Volume"));
    gap();
    rows.append(heading(QString::fromUtf8("تفاصيل المبيعات "), QStringLiteral("Sales Details"), both));
    rows.append(closeReportSalesDetailsItem(listOf(report.saleDetails), listOf(report.orderBankPgWiseArr), language));
    gap();
    rows.append(heading(QString::fromUtf8("تفاصيل الدفع المتعدد"), QStringLiteral("Multi Payment Details"), both));
    // The same function as for the plain sales, fed with the split lists; banks come first here
    // too.
    rows.append(
        closeReportSalesDetailsItem(listOf(report.saleDetailsSplit), listOf(report.orderBankPgSplitWiseArr), language));
    gap();
    rows.append(heading(QString::fromUtf8("استرجاع المبيعات "), QStringLiteral("Sales Return"), both));
    rows.append(closeReportSalesReturnItem(listOf(report.saleReturnDetails), language));
    gap();
    rows.append(heading(QString::fromUtf8("تفاصيل التوصيل"), QStringLiteral("Delivery Details"), both));
    rows.append(closeReportDeliveryDetailsTile(listOf(report.orderDelCompWiseArr), language));
    gap();
    rows.append(ReceiptRow::rule(kThinRule));
    rows.append(heading(QString::fromUtf8("تحويل النقد"), QStringLiteral("Cash Transfer"), both));
    rows.append(closeTerminalCashTransferListView(report.cashTransferDetails, language));
    gap();
    rows.append(ReceiptRow::rule(kRule));
    rows.append(ReceiptRow::of({labelCell(QString::fromUtf8(" الرصيد الختامي  "), QStringLiteral("Closing Balance "), both,
                                          kBodyBold, Qt::AlignRight),
                                valueCell(amountText(input.closingBalanceText), kBodyBold, Qt::AlignLeft)}));
    rows.append(ReceiptRow::rule(kRule));
    return strip;
}

// The language is fixed to "EN" and input.printLanguage is not read, so each label has one line
// and names come from the English fields and tables.
ReceiptStrip closeTerminalReportEnglish(const CloseReportInput& input) {
    const QString language = QStringLiteral("EN");
    const close_terminal_report_model::Data report = input.report.value_or(close_terminal_report_model::Data());
    const QString openingDate =
        report.terminalShiftDetails ? report.terminalShiftDetails->openingDate.value_or(QString()) : QString();

    ReceiptStrip strip;
    strip.view = QStringLiteral("CloseTerminalReportEnglish");
    strip.direction = Qt::LeftToRight;
    strip.width = input.paperWidth;
    QList<ReceiptRow>& rows = strip.rows;
    auto gap = [&] { rows.append(ReceiptRow::gap(kBlockGap)); };
    // For the balances: label on the left edge, amount on the right.
    auto pair = [&](const QString& label, const QString& value, const ReceiptStyle& style) {
        rows.append(ReceiptRow::of({valueCell(label, style, Qt::AlignLeft), valueCell(value, style, Qt::AlignRight)}));
    };
    // For the lines that identify the terminal: the value starts at the left of its own column,
    // not at the right edge as an amount does.
    auto identity = [&](const QString& label, const QString& value) {
        rows.append(ReceiptRow::of({valueCell(label, kBody, Qt::AlignLeft), valueCell(value, kBody, Qt::AlignLeft)}));
    };

    rows.append(ReceiptRow::of({valueCell(input.merchantNameEn, kMerchant, Qt::AlignHCenter)}));
    gap();
    identity(QStringLiteral("Terminal Name :"), input.terminalNameEn);
    identity(QStringLiteral("Cashier Name :"), input.cashierName);
    identity(QStringLiteral("Closing Date :"), openingDate);
    gap();
    rows.append(ReceiptRow::rule(kRule));
    pair(QStringLiteral("Opening Balance "), amountText(input.openingBalanceText), kBodyBold);
    rows.append(ReceiptRow::rule(kRule));
    gap();
    rows.append(ReceiptRow::of({valueCell(QStringLiteral("Type"), kBodyBold, Qt::AlignLeft),
                                valueCell(QStringLiteral("Sales Count"), kBodyBold, Qt::AlignRight),
                                valueCell(QStringLiteral("Sales Volume"), kBodyBold, Qt::AlignRight)}));
    gap();
    // The empty second text is not printed, because the last argument is false.
    rows.append(heading(QStringLiteral("Sales Details"), QString(), false));
    rows.append(closeReportSalesDetailsItem(listOf(report.saleDetails), listOf(report.orderBankPgWiseArr), language));
    gap();
    rows.append(heading(QStringLiteral("Multi Payment Details"), QString(), false));
    rows.append(
        closeReportSalesDetailsItem(listOf(report.saleDetailsSplit), listOf(report.orderBankPgSplitWiseArr), language));
    gap();
    // Deliveries come before returns here, the reverse of the right-to-left strip; a change to the
    // order of sections has to be made in each builder.
    rows.append(heading(QStringLiteral("Delivery Details"), QString(), false));
    rows.append(closeReportDeliveryDetailsTile(listOf(report.orderDelCompWiseArr), language));
    gap();
    rows.append(heading(QStringLiteral("Sales Return"), QString(), false));
    rows.append(closeReportSalesReturnItem(listOf(report.saleReturnDetails), language));
    gap();
    rows.append(ReceiptRow::rule(kThinRule));
    rows.append(heading(QStringLiteral("Cash Transfer"), QString(), false));
    // With "EN" both rows take their English labels, on the left, with the amounts on the right
    // like the balances.
    rows.append(closeTerminalCashTransferListView(report.cashTransferDetails, language));
    gap();
    rows.append(ReceiptRow::rule(kRule));
    pair(QStringLiteral("Closing Balance "), amountText(input.closingBalanceText), kBodyBold);
    rows.append(ReceiptRow::rule(kRule));
    return strip;
}
