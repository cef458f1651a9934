/*
 * Builds the day-close printout as a widget of labels in one pass of the constructor, from top to
 * bottom. The title, counter, cashier and balances come from the registered terminal controller,
 * and the sales, returns, transfer and delivery sections from its report. Values are read once, so
 * a later change in the controller does not show in a layout already built. Without a controller
 * the widget stays blank; without report data it ends after the balances.
 */
#include "modules/printer/layouts/close_terminal_report_layout.h"

#include "common/components/app_fonts.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "utils/number_text.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The printout's own texts in both languages, whatever the screen's language.
QString word(const char* key, bool arabic) {
    // English comes first and Arabic second in each pair. The upper-case keys are payment mode
    // codes, so a row's code can be looked up here directly.
    static const QHash<QString, QPair<QString, QString>> words = {
        {"title", {"Day Close Report", QString::fromUtf8("تقرير إغلاق اليوم")}},
        {"terminal", {"Terminal", QString::fromUtf8("الجهاز")}},
        {"cashier", {"Cashier", QString::fromUtf8("الكاشير")}},
        {"opening", {"Opening Balance", QString::fromUtf8("الرصيد الافتتاحي")}},
        {"closing", {"Closing Balance", QString::fromUtf8("الرصيد الختامي")}},
        {"sales", {"Sales Details", QString::fromUtf8("تفاصيل المبيعات")}},
        {"split", {"Multiple Payment Details", QString::fromUtf8("تفاصيل الدفع المتعدد")}},
        {"returns", {"Sales Return", QString::fromUtf8("مرتجع المبيعات")}},
        {"transfer", {"Cash Transfer", QString::fromUtf8("تحويل نقدي")}},
        {"received", {"Cash Received", QString::fromUtf8("النقد المستلم")}},
        {"transferred", {"Cash Transferred", QString::fromUtf8("النقد المحول")}},
        {"delivery", {"Delivery Details", QString::fromUtf8("تفاصيل التوصيل")}},
        {"CSH", {"Cash", QString::fromUtf8("نقدي")}},
        {"BNK", {"Bank", QString::fromUtf8("بنك")}},
        {"CRD", {"Credit", QString::fromUtf8("آجل")}},
        {"TOT", {"Total", QString::fromUtf8("الإجمالي")}},
        {"DWT", {"Wallet", QString::fromUtf8("المحفظة")}},
        {"CUC", {"Coupon", QString::fromUtf8("كوبون")}},
        {"MULTI", {"Multiple", QString::fromUtf8("متعدد")}},
    };
    const auto it = words.find(QString::fromLatin1(key));
    // An unlisted key prints as it stands, so a payment mode code with no entry still shows on
    // paper.
    if (it == words.end()) return QString::fromLatin1(key);
    return arabic ? it->second : it->first;
}

// With isPaymentMode set, paymentMode holds a code to translate through word(); otherwise it is
// already a name to print, with its Arabic form beside it.
QString modeName(const SaleDetails& row, bool arabic) {
    if (row.isPaymentMode) return word(row.paymentMode.toLatin1().constData(), arabic);
    return arabic ? row.paymentModeAr : row.paymentMode;
}

// The label has no parent here; the layout it is added to hands it to the widget. The colours are
// fixed so that the application's theme cannot tint the print.
QLabel* label(const QString& text, const QFont& font, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return l;
}

} // namespace

// The order matters: bold is copied from normal and title from bold, so family and weight carry
// over and only the size changes last.
PrintTextStyles PrintTextStyles::standard() {
    PrintTextStyles s;
    s.normal = QFont(AppFonts::kDefault);
    s.normal.setPixelSize(18);
    s.bold = s.normal;
    s.bold.setBold(true);
    s.title = s.bold;
    s.title.setPixelSize(30);
    return s;
}

CloseTerminalReportLayout::CloseTerminalReportLayout(bool arabic, int paperWidth, const PrintTextStyles& styles,
                                                     QWidget* parent)
    : QWidget(parent), arabic_(arabic) {
    // Right to left puts the first label of a row on the right, and Qt mirrors the leading and
    // trailing alignment with it, so the rows below need no Arabic variant.
    setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // With the width fixed, long texts wrap and the printout grows in height instead.
    setFixedWidth(paperWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 12);
    column->setSpacing(4);

    auto& registry = Registry::instance();
    TerminalController* terminal = registry.isRegistered<TerminalController>() ? registry.find<TerminalController>() : nullptr;
    if (!terminal) return;
    const auto& report = terminal->closeTerminalReport.data;
    // A missing report and a report without data both end as none here.
    const std::optional<close_terminal_report_model::Data> data = report ? report->data : std::nullopt;

    column->addWidget(label(word("title", arabic), styles.title, Qt::AlignHCenter));
    // Both labels stretch by 1, so name and value share the row in halves.
    auto pair = [&](const QString& name, const QString& value, bool bold = false) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(name, bold ? styles.bold : styles.normal, Qt::AlignLeading), 1);
        row->addWidget(label(value, bold ? styles.bold : styles.normal, Qt::AlignTrailing), 1);
        column->addLayout(row);
    };
    auto heading = [&](const char* key) {
        column->addSpacing(6);
        column->addWidget(label(word(key, arabic), styles.bold, Qt::AlignHCenter));
    };
    // The balance texts are printed as numbers with two decimals.
    auto amount = [](const QString& textValue) {
        bool ok = false;
        const double v = textValue.toDouble(&ok);
        return fmt2(ok ? v : 0.0);
    };
    pair(word("terminal", arabic), terminal->terminalNameEnglish);
    pair(word("cashier", arabic), terminal->cashierName);
    pair(word("opening", arabic), amount(terminal->openingBalanceText), true);
    pair(word("closing", arabic), amount(terminal->closingBalanceText), true);
    if (!data) return;
    // Prints two lists under one heading, which appears even when both are absent. A row reads
    // like "Cash (3)" against its value; a missing count or value prints as 0.
    auto sales = [&](const char* key, const std::optional<QList<SaleDetails>>& first,
                     const std::optional<QList<SaleDetails>>& second) {
        heading(key);
        for (const auto* list : {&first, &second})
            if (*list)
                for (const SaleDetails& row : **list)
                    pair(modeName(row, arabic) + QStringLiteral(" (") + QString::number(row.saleCount.value_or(0)) +
                             QStringLiteral(")"),
                         fmt2(row.saleValue.value_or(0)));
    };
    sales("sales", data->orderBankPgWiseArr, data->saleDetails);
    // The bank list goes last here but first in the sales section; the argument order is the print
    // order.
    sales("split", data->saleDetailsSplit, data->orderBankPgSplitWiseArr);
    // Rows with mode "CRD" are left out. A row with no mode differs from "CRD", so it is printed,
    // with an empty label.
    heading("returns");
    if (data->saleReturnDetails)
        for (const SaleReturnDetails& row : *data->saleReturnDetails)
            if (row.paymentMode != QStringLiteral("CRD"))
                pair(word(row.paymentMode.value_or(QString()).toLatin1().constData(), arabic),
                     fmt2(row.saleValue.value_or(0)));
    heading("transfer");
    pair(word("received", arabic), fmt2(data->cashTransferDetails ? data->cashTransferDetails->cashReceived.value_or(0) : 0));
    pair(word("transferred", arabic),
         fmt2(data->cashTransferDetails ? data->cashTransferDetails->cashTransfered.value_or(0) : 0));
    // Unlike the sections above, this one drops its heading too when there are no rows.
    if (data->orderDelCompWiseArr && !data->orderDelCompWiseArr->isEmpty()) {
        heading("delivery");
        for (const OrderDelCompWiseArr& row : *data->orderDelCompWiseArr)
            pair(arabic ? row.delCompanyNameAr : row.delCompanyName, fmt2(row.saleValue));
    }
}
